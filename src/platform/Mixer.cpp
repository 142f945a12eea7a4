#include "Mixer.h"

#include <algorithm>

namespace {
constexpr int kPitchShift = 16;           // fraction bits of a 16.16 position
constexpr int kVolumeShift = 8;           // kVolumeFull is 1 << kVolumeShift
constexpr int kGainShift = 15;            // kGainOne is 1 << kGainShift
constexpr int kGainStep = (kGainOne + kRampSamples - 1) / kRampSamples;  // a ramp's change per sample

constexpr int kLimiterStep = (kGainOne + kLimiterRelease - 1) / kLimiterRelease;  // its letting go per sample

// One step of a ramp from gain towards target.
int Toward(int gain, int target)
{
    if (gain < target) return std::min(target, gain + kGainStep);
    return std::max(target, gain - kGainStep);
}

// What a ramp's place (of kGainOne) gives the sound: an S curve (6x^5 - 15x^4 + 10x^3), flat at
// both ends, so the millisecond next to a silence stays quiet even under a loud sound where a
// straight ramp would already be at a seventh.
Sint64 Shaped(int gain)
{
    const Sint64 x = gain;
    const Sint64 x2 = (x * x) >> kGainShift;
    const Sint64 x3 = (x2 * x) >> kGainShift;
    return (x3 * (6 * x2 - 15 * x + 10 * static_cast<Sint64>(kGainOne))) >> kGainShift;
}

// sample at a ramp's place; most samples are at neither end of a ramp.
Sint32 Ramped(Sint32 sample, int gain)
{
    if (gain >= kGainOne) return sample;
    if (gain <= 0) return 0;
    return static_cast<Sint32>((sample * Shaped(gain)) >> kGainShift);
}
}  // namespace

Sint32 Mixer::Voice::Next()
{
    const int at = static_cast<int>(position >> kPitchShift);
    Sint32 sample = (static_cast<Sint32>(clip.samples[at]) * volume) >> kVolumeShift;
    if (fade < kRampSamples) sample = Ramped(sample, fade * kGainOne / kRampSamples);
    position += static_cast<Uint64>(pitch);
    if (static_cast<int>(position >> kPitchShift) >= clip.length || (fade < kRampSamples && --fade <= 0)) clip = Clip();
    return sample;
}

// The track's ends ramp too, so a loop point or a jingle's end is smooth whatever the file holds.
Sint32 Mixer::Track::Next(bool held)
{
    if (held) return 0;
    const int edge = std::min({kRampSamples, position, clip.length - 1 - position});
    Sint32 sample = Ramped(clip.samples[position], edge * kGainOne / kRampSamples);
    sample = Ramped(sample, gain);
    if (++position >= clip.length) {
        position = 0;
        if (!loop) clip = Clip();
    }
    return sample;
}

void Mixer::Play(const Clip& clip, int pitch, int volume, bool duck)
{
    if (clip.samples == nullptr || clip.length <= 0 || pitch <= 0) return;
    Voice* chosen = &voices_[0];
    for (Voice& v : voices_) {
        if (v.clip.length == 0) {
            chosen = &v;
            break;
        }
        if (v.age < chosen->age) chosen = &v;
    }
    if (chosen->clip.length > 0) {
        Voice& cut = cut_[chosen - voices_];
        cut = *chosen;
        cut.fade = kRampSamples - 1;
    }
    *chosen = Voice();
    chosen->clip = clip;
    chosen->pitch = pitch;
    chosen->volume = volume;
    chosen->duck = duck;
    chosen->age = ++plays_;
}

void Mixer::StartMusic(const Clip& clip, bool loop)
{
    StopMusic();
    if (clip.samples == nullptr || clip.length <= 0) return;
    music_.clip = clip;
    music_.position = 0;
    music_.loop = loop;
    music_.gain = kGainOne;  // its start ramps in by its edge
    musicPaused_ = false;
}

void Mixer::StopMusic()
{
    if (music_.clip.length > 0 && music_.gain > 0) oldMusic_ = music_;
    music_ = Track();
}

void Mixer::PauseMusic(bool paused) { musicPaused_ = paused; }

void Mixer::SetMuted(bool muted) { muted_ = muted; }

void Mixer::StartMuted(bool muted)
{
    muted_ = muted;
    masterGain_ = muted ? 0 : kGainOne;
}

int Mixer::BusyVoices() const
{
    int busy = 0;
    for (const Voice& v : voices_)
        if (v.clip.length > 0) busy++;
    return busy;
}

bool Mixer::MusicSounding() const { return music_.clip.length > 0 && !musicPaused_; }

int Mixer::MusicTarget() const
{
    if (musicPaused_) return 0;
    for (const Voice& v : voices_)
        if (v.duck && v.clip.length > 0) return kDuckGain;
    return kGainOne;
}

void Mixer::Mix(Sint16* out, int count)
{
    for (int i = 0; i < count; i++) {
        Sint32 sum = 0;
        if (music_.clip.length > 0) {
            music_.gain = Toward(music_.gain, MusicTarget());
            // A paused track that has faded out holds its place.
            sum += music_.Next(musicPaused_ && music_.gain == 0);
        }
        if (oldMusic_.clip.length > 0) {
            oldMusic_.gain = Toward(oldMusic_.gain, 0);
            sum += oldMusic_.Next(false);
            if (oldMusic_.gain == 0) oldMusic_ = Track();
        }
        for (int v = 0; v < kMixerVoices; v++) {
            if (voices_[v].clip.length > 0) sum += voices_[v].Next();
            if (cut_[v].clip.length > 0) sum += cut_[v].Next();
        }
        masterGain_ = Toward(masterGain_, muted_ ? 0 : kGainOne);
        const Sint64 heard = Ramped(sum, masterGain_);
        const Sint64 loudness = heard < 0 ? -heard : heard;
        limiterGain_ = std::min(kGainOne, limiterGain_ + kLimiterStep);
        if (loudness * limiterGain_ > static_cast<Sint64>(kMixLimit) << kGainShift)
            limiterGain_ = static_cast<int>((static_cast<Sint64>(kMixLimit) << kGainShift) / loudness);
        out[i] = static_cast<Sint16>(std::clamp<Sint64>((heard * limiterGain_) >> kGainShift, -kMixLimit, kMixLimit));
    }
}
