#ifndef FARRUN_MIXER_H
#define FARRUN_MIXER_H

#include <SDL.h>

// Sound playback as arithmetic: a few effect voices and one music track summed into 16-bit
// mono samples, clipped to the sample range. Knows nothing of devices, files or threads, so it
// can be driven and read back on its own; the audio callback is its only user in the game.

constexpr int kMixerVoices = 4;           // effects sounding at once; a fifth takes the oldest's place
constexpr int kPitchOne = 1 << 16;        // a pitch step of 1.0: one source sample per output sample
constexpr int kVolumeFull = 256;          // a voice at its source's own loudness

// A run of samples at the output rate, borrowed: its owner keeps it unchanged while it plays.
struct Clip {
    const Sint16* samples = nullptr;
    int length = 0;                       // samples; 0 is a silent clip
};

class Mixer {
public:
    // Starts an effect on a free voice, or on the one that has played longest when none is free.
    // pitch is the source step per output sample in 16.16 fixed point (kPitchOne: as written).
    void Play(const Clip& clip, int pitch = kPitchOne, int volume = kVolumeFull);
    // The music track: replaced by StartMusic, ended by StopMusic; a paused track holds its place.
    void StartMusic(const Clip& clip, bool loop);
    void StopMusic();
    void PauseMusic(bool paused);
    // While muted the output is silence; voices and music go on unheard, so unmuting resumes
    // the tune where it would be.
    void SetMuted(bool muted);

    // Writes the next count samples of the mix.
    void Mix(Sint16* out, int count);

    int BusyVoices() const;               // voices still sounding
    bool MusicSounding() const;           // a track started, not ended, not paused

private:
    struct Voice {
        Clip clip;                        // empty when the voice is free
        Uint64 position = 0;              // 16.16 place in the clip
        int pitch = kPitchOne;            // 16.16 step per output sample
        int volume = kVolumeFull;         // of kVolumeFull
        Uint32 age = 0;                   // when it started, in Play calls: the smallest is oldest
    };
    Voice voices_[kMixerVoices];          // the effect voices
    Uint32 plays_ = 0;                    // Play calls so far, the voices' clock of age
    Clip music_;                          // the music track; empty when none
    int musicPosition_ = 0;               // next sample of the track
    bool musicLoop_ = false;              // starts again at its end
    bool musicPaused_ = false;            // holds its place, silent
    bool muted_ = false;                  // output silence

    void Advance(int count);
};

#endif
