#ifndef FARRUN_MIXER_H
#define FARRUN_MIXER_H

#include <SDL.h>

// Sound playback as arithmetic: a few effect voices and one music track summed into 16-bit
// mono samples, held under -1 dBFS by a limiter. Knows nothing of devices, files or threads, so it
// can be driven and read back on its own; the audio callback is its only user in the game.
//
// Nothing it does steps the output: muting, unmuting, pausing, resuming, stopping or replacing
// the track, the track's loop point and end, and a voice cut short all ramp over kRampSamples, along an S
// curve.

constexpr int kMixerVoices = 4;           // effects sounding at once; a fifth takes the oldest's place
constexpr int kPitchOne = 1 << 16;        // a pitch step of 1.0: one source sample per output sample
constexpr int kVolumeFull = 256;          // a voice at its source's own loudness
constexpr int kRampSamples = 154;         // 7 ms at the output rate of 22,050 a second
constexpr int kGainOne = 1 << 15;         // a ramped gain at full
constexpr int kDuckGain = kGainOne / 2;   // the music under a ducking effect: 6 dB down
// The mix never goes past -1 dBFS: a sum that would is turned down to it at once, and the turning
// down lets go over kLimiterRelease samples, so loud sounds that meet never clip.
constexpr int kMixLimit = 29204;          // 10^(-1/20) of full scale
constexpr int kLimiterRelease = 1102;     // 50 ms at the output rate

// A run of samples at the output rate, borrowed: its owner keeps it unchanged while it plays.
struct Clip {
    const Sint16* samples = nullptr;
    int length = 0;                       // samples; 0 is a silent clip
};

class Mixer {
public:
    // Starts an effect on a free voice, or on the one that has played longest when none is free
    // (which fades out over the ramp beside the new sound). pitch is the source step per output
    // sample in 16.16 fixed point (kPitchOne: as written). A ducking effect holds the music
    // kDuckGain down while it sounds.
    void Play(const Clip& clip, int pitch = kPitchOne, int volume = kVolumeFull, bool duck = false);
    // The music track: replaced by StartMusic (the old one fades out as the new one fades in),
    // ended by StopMusic (it fades out); a paused track fades out and holds its place.
    void StartMusic(const Clip& clip, bool loop);
    void StopMusic();
    void PauseMusic(bool paused);
    // While muted the output fades to silence; voices and music go on unheard, so unmuting
    // resumes the tune where it would be.
    void SetMuted(bool muted);
    // Muted or not from the very next sample, with no ramp: for a mixer whose device has not
    // started, so that a muted start is silent from its first sample.
    void StartMuted(bool muted);

    // Writes the next count samples of the mix.
    void Mix(Sint16* out, int count);

    int BusyVoices() const;               // voices still sounding (a fading cut voice is not one)
    bool MusicSounding() const;           // a track started, not ended, not paused

private:
    struct Voice {
        Clip clip;                        // empty when the voice is free
        Uint64 position = 0;              // 16.16 place in the clip
        int pitch = kPitchOne;            // 16.16 step per output sample
        int volume = kVolumeFull;         // of kVolumeFull
        Uint32 age = 0;                   // when it started, in Play calls: the smallest is oldest
        bool duck = false;                // holds the music down while it sounds
        int fade = kRampSamples;          // samples of its fade-out left; kRampSamples while whole
        Sint32 Next();                    // the next sample at its volume and fade, and moves on
    };
    struct Track {
        Clip clip;                        // empty when none
        int position = 0;                 // next sample
        bool loop = false;                // starts again at its end
        int gain = kGainOne;              // of kGainOne, ramping towards what is asked
        Sint32 Next(bool paused);         // the next sample at its gain and edges (0 when held)
    };
    Voice voices_[kMixerVoices];          // the effect voices
    Voice cut_[kMixerVoices];             // voices cut short, fading out
    Uint32 plays_ = 0;                    // Play calls so far, the voices' clock of age
    Track music_;                         // the music track
    Track oldMusic_;                      // a track stopped or replaced, fading out
    bool musicPaused_ = false;            // fading to, or holding, its place in silence
    bool muted_ = false;                  // fading to, or at, silence
    int masterGain_ = kGainOne;           // of kGainOne: the mute's ramp
    int limiterGain_ = kGainOne;          // of kGainOne: how far a too loud sum is turned down

    int MusicTarget() const;              // the gain the music ramps towards
};

#endif
