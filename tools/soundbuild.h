#ifndef FARRUN_SOUNDBUILD_H
#define FARRUN_SOUNDBUILD_H

// The whole sound build: every SOUND_DIR/effects/<name>.txt and SOUND_DIR/tunes/<name>.txt
// rendered into DATA_DIR/Sounds/<name>.wav. The desktop build runs it as makesound; the page runs
// it as it starts, so that it carries the sounds' text rather than their samples.

#include <string>

// False, with the file and what is wrong with it in *error, at the first source that cannot be
// read or rendered or WAV that cannot be written; sounds rendered before it stay written.
bool BuildSounds(const std::string& soundDir, const std::string& dataDir, std::string* error);

#endif
