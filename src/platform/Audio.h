#ifndef FARRUN_AUDIO_H
#define FARRUN_AUDIO_H

#include <SDL.h>

#include <atomic>

// The game's sound: SDL's audio device, the sound files under Sounds/ and a queue of requests
// that the audio callback takes to the mixer. Every call here returns at once; none waits on
// the device, and with no device (or before AudioOpen) each is a no-op.

enum class Sound {
    Jump,        // a charged jump starts; played higher the longer the charge
    SecondJump,  // the second jump, in the air
    Dash,        // a dash starts
    Hit,         // knocked out by a shot, lives to spare
    LastLife,    // knocked out with no life left: the game ends
    Respawn,     // dropping back in after a knock-out
    Tick,        // a second gone in the last ten
    Start,       // a key accepted on the title screen
    Result,      // the result screen drops in
    PlayTune,    // the tune of play, looped
    TitleTune,   // the tune of the title screen, looped
    BestResult,  // the result screen drops in after a game that set a new best
    Burst,       // a shot bursts on the ground (a comfort): soft, under the tune
    ShotCue,     // a shot enters (the assist shot-cue = on)
    Count
};

// The run's choices about sound and what failed, kept from game to game in the run state; the
// device itself, its sounds and its queue live only while it is open.
struct AudioChoices {
    bool muted = false;                                      // the player's choice (--mute until they make one)
    bool mutedFromOptions = false;                           // --mute has been read into muted
    bool deviceFailed = false;                               // the device could not be opened: silent for the run
    bool fileReported[static_cast<int>(Sound::Count)] = {};  // a bad file has been named this run
};

// The file a sound is read from, relative to the data directory ("./Sounds/jump.wav").
const char* SoundFile(Sound sound);

// Opens the device and reads the sound files, once per game after the window is open, muted as
// the run's choices say. A device that cannot be opened prints "no sound: REASON" (once in a run:
// the choices note it, and the run stays silent); a file that cannot be read prints one line
// naming it (once in a run) and that sound stays silent.
void AudioOpen(AudioChoices* choices);
// Closes the device and frees the sounds; before SDL_Quit.
void AudioClose();

void AudioPlay(Sound sound, float pitch = 1.0f);   // pitch: 1 as written, 2 an octave up
void AudioStartMusic(Sound tune = Sound::PlayTune); // a tune from its start, looped, in place of the one before
void AudioStopMusic();
void AudioPauseMusic(bool paused);                 // a paused tune holds its place
// Mutes or unmutes the sound from the next buffer on.
void AudioSetMuted(bool muted);

// Whether the device is open and playing (false with no device or after a failure).
bool AudioOpened();

#endif
