/*
 * Sums up to four effect voices and one music track into clipped 16-bit mono samples. Play fills a
 * free voice or replaces the oldest, and StartMusic replaces the track. Mix then, for each output
 * sample, adds the track's next sample at full volume and each voice's sample scaled by its
 * volume, stepping each voice by its 16.16 pitch. While muted, Advance moves the same state on
 * without producing sound.
 */
#include "Mixer.h"

#include <cstring>

namespace {
constexpr int kPitchShift = 16;           // fraction bits of a 16.16 position
constexpr int kVolumeShift = 8;           // kVolumeFull is 1 << kVolumeShift
constexpr Sint32 kSampleMax = 32767;
constexpr Sint32 kSampleMin = -32768;
}

void Mixer::Play(const Clip& clip, int pitch, int volume)
{
    // An empty clip or a pitch of zero or less is ignored, so Mix never reads a null clip and
    // every voice moves forward.
    if (clip.samples == nullptr || clip.length <= 0 || pitch <= 0) return;
    Voice* chosen = &voices_[0];
    for (Voice& v : voices_) {
        if (v.clip.length == 0) {
            chosen = &v;
            break;
        }
        // The first free voice wins at once; until one is found, the busy voice with the smallest
        // age is kept.
        if (v.age < chosen->age) chosen = &v;
    }
    chosen->clip = clip;
    chosen->position = 0;
    chosen->pitch = pitch;
    chosen->volume = volume;
    chosen->age = ++plays_;
}

void Mixer::StartMusic(const Clip& clip, bool loop)
{
    // A null or empty clip leaves no track at all rather than a track that reads nothing.
    music_ = clip.samples != nullptr && clip.length > 0 ? clip : Clip();
    musicPosition_ = 0;
    musicLoop_ = loop;
    musicPaused_ = false;
}

void Mixer::StopMusic() { music_ = Clip(); }

void Mixer::PauseMusic(bool paused) { musicPaused_ = paused; }

void Mixer::SetMuted(bool muted) { muted_ = muted; }

int Mixer::BusyVoices() const
{
    int busy = 0;
    for (const Voice& v : voices_)
        if (v.clip.length > 0) busy++;
    return busy;
}

bool Mixer::MusicSounding() const { return music_.length > 0 && !musicPaused_; }

void Mixer::Mix(Sint16* out, int count)
{
    if (count <= 0) return;
    if (muted_) {
        std::memset(out, 0, sizeof(Sint16) * static_cast<size_t>(count));
        Advance(count);
        return;
    }
    for (int i = 0; i < count; i++) {
        Sint32 sum = 0;
        if (music_.length > 0 && !musicPaused_) {
            sum += music_.samples[musicPosition_];
            if (++musicPosition_ >= music_.length) {
                musicPosition_ = 0;
                // A track that does not loop ends by being cleared; its position is already back
                // at 0.
                if (!musicLoop_) music_ = Clip();
            }
        }
        for (Voice& v : voices_) {
            if (v.clip.length == 0) continue;
            // The integer part of the 16.16 position: a pitch of 0x8000 (half speed) reads each
            // source sample twice.
            const int at = static_cast<int>(v.position >> kPitchShift);
            // At volume 128 a sample of 1000 adds 1000 * 128 >> 8 = 500.
            sum += (static_cast<Sint32>(v.clip.samples[at]) * v.volume) >> kVolumeShift;
            v.position += static_cast<Uint64>(v.pitch);
            // The voice is freed as soon as its next position passes the clip's end, so the next
            // read is always in range.
            if (static_cast<int>(v.position >> kPitchShift) >= v.clip.length) v.clip = Clip();
        }
        // Two voices at 30000 sum to 60000, which is clipped to 32767.
        if (sum > kSampleMax) sum = kSampleMax;
        if (sum < kSampleMin) sum = kSampleMin;
        out[i] = static_cast<Sint16>(sum);
    }
}

// Moves every voice and the music on by count samples without drawing them.
void Mixer::Advance(int count)
{
    for (Voice& v : voices_) {
        if (v.clip.length == 0) continue;
        v.position += static_cast<Uint64>(v.pitch) * static_cast<Uint64>(count);
        if ((v.position >> kPitchShift) >= static_cast<Uint64>(v.clip.length)) v.clip = Clip();
    }
    if (music_.length == 0 || musicPaused_) return;
    // Widened so that a position plus a large count cannot overflow int.
    const long long next = static_cast<long long>(musicPosition_) + count;
    if (next < music_.length) {
        musicPosition_ = static_cast<int>(next);
    } else if (musicLoop_) {
        // Wraps as Mix would: length 1000, position 900 and count 250 end at 150.
        musicPosition_ = static_cast<int>(next % music_.length);
    } else {
        music_ = Clip();
        musicPosition_ = 0;
    }
}
