#ifndef FARRUN_WAVCHECK_H
#define FARRUN_WAVCHECK_H

#include <string>

// A sound file is untrusted: before SDL's loader sees it, it is read here whole (a regular file
// only, opened without blocking, within a size cap) and its header checked against what the
// mixer uses: uncompressed PCM of 8 or 16 bits, one or two channels, a rate a sound is made at,
// every chunk within the file. What SDL then loads and converts is this copy.
constexpr long long kMaxSoundFileBytes = 4LL << 20;    // 95 s of 16-bit mono at 22050 Hz, the rate played
constexpr int kMinSoundRate = 8000;
constexpr int kMaxSoundRate = 48000;
constexpr int kMaxSoundChannels = 2;

// The file's bytes in *bytes; false with the reason in *why when it is refused.
bool ReadCheckedWav(const char* path, std::string* bytes, std::string* why);

#endif
