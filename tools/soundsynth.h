#ifndef FARRUN_SOUNDSYNTH_H
#define FARRUN_SOUNDSYNTH_H

// The sound build: effects and tunes written as text (docs/sounds.md) rendered into 16-bit mono
// samples at one fixed rate, and those samples as WAV bytes. Only arithmetic on the text's
// numbers and a fixed noise sequence go into a sample: the same text gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

constexpr int kSynthRate = 22050;  // samples per second of every file the game loads
// No tone has a partial at or above this: the waves are summed from their harmonics below it, so
// nothing folds back from half the rate (no aliasing). The harmonics roll off gently towards it.
constexpr double kBandLimitHz = 10000.0;

enum class Wave { Square, Triangle, Saw, Noise };

// One effect: a single tone (or noise) with a pitch slide, vibrato and a three-part envelope.
struct Effect {
    Wave wave = Wave::Square;
    double duty = 0.5;           // square: the part of each cycle spent high, 0.05 to 0.95
    double startHz = 440.0;      // pitch at the first sample
    double endHz = 440.0;        // pitch at the last sample; the slide between is even in octaves
    double attack = 0.0;         // seconds rising from silence to full volume
    double sustain = 0.1;        // seconds held at full volume
    double decay = 0.1;          // seconds falling to silence; more than 0, so the end never clicks
    double vibratoDepth = 0.0;   // semitones either way
    double vibratoRate = 0.0;    // wobbles per second
    double volume = 0.5;         // 0 to 1 of full scale
    double lowpassHz = 0.0;      // a gentle two-pole low-pass from this pitch; 0 none
};

// One voice of a tune: its instrument and its line of steps.
struct TuneVoice {
    std::string name;            // as the pattern lines name it
    Wave wave = Wave::Square;
    double duty = 0.5;           // square only
    double volume = 0.3;         // 0 to 1 of full scale
    double attack = 0.0;         // seconds a note takes to rise (at least a few ms, so it never clicks)
    double decay = 0.0;          // seconds a note takes to fall to its sustain; 0 holds it full to its end
    double sustain = 0.0;        // 0 to 1: the level a note holds after its decay
    double lowpassHz = 0.0;      // a gentle two-pole low-pass from this pitch; 0 none
    std::vector<double> stepHz;  // per step: the pitch of a note starting there, 0 none
    std::vector<int> stepLength; // per step: steps the note starting there lasts, 0 none
};

// A tune: voices played together, a fixed number of steps per second, its sections already laid
// out in the order they are heard. It loops as a whole.
struct Tune {
    double stepsPerSecond = 8.0;
    std::vector<TuneVoice> voices;
    int Steps() const;           // the length of every voice's line
};

// Read a source; false with "line N: why" in *error when it is not well formed.
bool ParseEffect(const std::string& text, Effect* effect, std::string* error);
bool ParseTune(const std::string& text, Tune* tune, std::string* error);

// The samples of a source at kSynthRate.
std::vector<int16_t> RenderEffect(const Effect& effect);
std::vector<int16_t> RenderTune(const Tune& tune);

// Sample count of an effect (attack + sustain + decay) and of a tune (its steps), rounded.
int EffectSamples(const Effect& effect);
int TuneSamples(const Tune& tune);

// A RIFF WAVE file: PCM, one channel, 16 bits, kSynthRate.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples);

#endif
