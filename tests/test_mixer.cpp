// The mixer on its own: clips and requests in, samples out, no device and no thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Mixer.h"

namespace {

Clip ClipOf(const std::vector<Sint16>& samples) { return Clip{samples.data(), static_cast<int>(samples.size())}; }

std::vector<Sint16> MixOut(Mixer& mixer, int count)
{
    std::vector<Sint16> out(static_cast<size_t>(count), 12345);  // anything the mix must overwrite
    mixer.Mix(out.data(), count);
    return out;
}

std::vector<Sint16> Ramp(int length, int from, int step)
{
    std::vector<Sint16> samples;
    for (int i = 0; i < length; i++) samples.push_back(static_cast<Sint16>(from + step * i));
    return samples;
}

}  // namespace

TEST(Mixer, OneVoicePlaysItsClipThenFreesTheSlotAndFallsSilent)
{
    const std::vector<Sint16> clip = Ramp(100, -50, 1);
    Mixer mixer;
    EXPECT_EQ(MixOut(mixer, 10), std::vector<Sint16>(10, 0)) << "silence before any request";
    mixer.Play(ClipOf(clip));
    EXPECT_EQ(mixer.BusyVoices(), 1);
    // Across two calls, split inside the clip, then past its end.
    std::vector<Sint16> heard = MixOut(mixer, 60);
    const std::vector<Sint16> rest = MixOut(mixer, 60);
    heard.insert(heard.end(), rest.begin(), rest.end());
    std::vector<Sint16> expected = clip;
    expected.resize(120, 0);
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(mixer.BusyVoices(), 0);
}

// Voices add up; a sum past -1 dBFS is turned down to it at once, never clipped, and the turning
// down lets go within 50 ms, after which a quiet sound is whole again.
TEST(Mixer, VoicesSumAndTheLimiterHoldsTheSumUnderMinusOneDecibel)
{
    struct Case {
        const char* name;
        std::vector<Sint16> levels;  // one constant clip per voice
        int expected;                // the sum as heard; 0: over the limit
    } cases[] = {
        {"two small", {1000, -300}, 700},
        {"four within the limit", {7000, 7000, 7000, 7000}, 28000},
        {"opposite extremes", {32767, -32768}, -1},
        {"four over the top", {8000, 8000, 8000, 8000}, 0},
        {"two over the top", {20000, 20000}, 0},
        {"three under the bottom", {-20000, -20000, -20000}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<Sint16>> clips;
        for (Sint16 level : c.levels) clips.emplace_back(50, level);
        Mixer mixer;
        for (const auto& clip : clips) mixer.Play(ClipOf(clip));
        const std::vector<Sint16> heard = MixOut(mixer, 50);
        if (c.expected != 0) {
            EXPECT_EQ(heard, std::vector<Sint16>(50, static_cast<Sint16>(c.expected)));
            continue;
        }
        for (Sint16 h : heard) {
            EXPECT_LE(std::abs(h), kMixLimit);
            EXPECT_GE(std::abs(h), kMixLimit - 2) << "turned down further than the limit needs";
        }
    }

    const std::vector<Sint16> loud(50, 30000);
    const std::vector<Sint16> quiet(3 * kLimiterRelease, 1000);
    Mixer mixer;
    mixer.Play(ClipOf(loud));
    mixer.Play(ClipOf(quiet));
    MixOut(mixer, static_cast<int>(loud.size()));
    const std::vector<Sint16> after = MixOut(mixer, 2 * kLimiterRelease);
    EXPECT_LT(after.front(), 1000) << "let go at once";
    EXPECT_EQ(after[kLimiterRelease], 1000) << "not let go within 50 ms";
    for (size_t i = 1; i < after.size(); i++) EXPECT_GE(after[i], after[i - 1]) << "letting go goes one way";
}

TEST(Mixer, VolumeAndPitchShapeAVoice)
{
    const std::vector<Sint16> clip = Ramp(8, 100, 100);  // 100, 200, ... 800
    Mixer half;
    half.Play(ClipOf(clip), kPitchOne, kVolumeFull / 2);
    EXPECT_EQ(MixOut(half, 4), (std::vector<Sint16>{50, 100, 150, 200}));

    Mixer octaveUp;  // every other sample: done in half the time
    octaveUp.Play(ClipOf(clip), 2 * kPitchOne);
    EXPECT_EQ(MixOut(octaveUp, 5), (std::vector<Sint16>{100, 300, 500, 700, 0}));
    EXPECT_EQ(octaveUp.BusyVoices(), 0);

    Mixer octaveDown;  // each sample twice
    octaveDown.Play(ClipOf(clip), kPitchOne / 2);
    EXPECT_EQ(MixOut(octaveDown, 6), (std::vector<Sint16>{100, 100, 200, 200, 300, 300}));
}

TEST(Mixer, AFullMixerGivesTheOldestVoiceToTheNewSound)
{
    std::vector<std::vector<Sint16>> clips;
    for (int v = 0; v <= kMixerVoices; v++) clips.emplace_back(1000, static_cast<Sint16>(1 << v));
    Mixer mixer;
    for (int v = 0; v < kMixerVoices; v++) mixer.Play(ClipOf(clips[static_cast<size_t>(v)]));
    EXPECT_EQ(mixer.BusyVoices(), kMixerVoices);
    mixer.Play(ClipOf(clips[kMixerVoices]));
    EXPECT_EQ(mixer.BusyVoices(), kMixerVoices);
    int expected = 0;
    for (int v = 1; v <= kMixerVoices; v++) expected += 1 << v;  // the first sound is gone
    EXPECT_EQ(MixOut(mixer, 1), std::vector<Sint16>(1, static_cast<Sint16>(expected)));

    // Empty clips take no voice.
    mixer.Play(Clip());
    EXPECT_EQ(MixOut(mixer, 1), std::vector<Sint16>(1, static_cast<Sint16>(expected)));
}

// A track's samples come out as they are once its start has ramped in; pausing holds its
// place (resumed, it goes on from there); a jingle plays once; effects sound over the music.
TEST(Mixer, MusicLoopsPausesHoldsItsPlaceAndStops)
{
    const int length = 10 * kRampSamples;
    const std::vector<Sint16> tune = Ramp(length, 1, 1);  // 1 2 3 ...
    Mixer mixer;
    mixer.StartMusic(ClipOf(tune), true);
    EXPECT_TRUE(mixer.MusicSounding());
    std::vector<Sint16> heard = MixOut(mixer, 3 * kRampSamples);
    EXPECT_EQ(heard.front(), 0) << "a track ramps in";
    EXPECT_EQ(std::vector<Sint16>(heard.begin() + 2 * kRampSamples, heard.end()),
              std::vector<Sint16>(tune.begin() + 2 * kRampSamples, tune.begin() + 3 * kRampSamples));
    mixer.PauseMusic(true);
    EXPECT_FALSE(mixer.MusicSounding());
    MixOut(mixer, kRampSamples);  // fading out, still moving
    EXPECT_EQ(MixOut(mixer, 50), std::vector<Sint16>(50, 0));
    mixer.PauseMusic(false);
    heard = MixOut(mixer, 2 * kRampSamples);
    // The fade took kRampSamples of the track; it goes on from there, ramped in again.
    EXPECT_NEAR(heard.back(), tune[static_cast<size_t>(6 * kRampSamples - 1)], 1);
    EXPECT_LT(heard.front(), tune[static_cast<size_t>(4 * kRampSamples)] / 50);

    // Effects sound over the music.
    const std::vector<Sint16> blip(2, 100);
    mixer.Play(ClipOf(blip));
    const Sint16 last = heard.back();
    EXPECT_EQ(MixOut(mixer, 3), (std::vector<Sint16>{static_cast<Sint16>(last + 101), static_cast<Sint16>(last + 102),
                                                     static_cast<Sint16>(last + 3)}));
    mixer.StopMusic();
    EXPECT_FALSE(mixer.MusicSounding());
    MixOut(mixer, kRampSamples);
    EXPECT_EQ(MixOut(mixer, 3), std::vector<Sint16>(3, 0)) << "stopped, after its fade";

    // A jingle plays once.
    mixer.StartMusic(ClipOf(tune), false);
    MixOut(mixer, length);
    EXPECT_FALSE(mixer.MusicSounding());
    EXPECT_EQ(MixOut(mixer, 3), std::vector<Sint16>(3, 0));
}

TEST(Mixer, MutedIsSilentWhileTimeGoesOn)
{
    const int length = 20 * kRampSamples;
    const std::vector<Sint16> tune = Ramp(length, 1, 1);
    const std::vector<Sint16> effect(5 * kRampSamples, 1000);
    Mixer mixer;
    mixer.StartMusic(ClipOf(tune), true);
    MixOut(mixer, 2 * kRampSamples);
    mixer.Play(ClipOf(effect));
    mixer.SetMuted(true);
    MixOut(mixer, kRampSamples);  // fading out
    EXPECT_EQ(MixOut(mixer, 4 * kRampSamples), std::vector<Sint16>(4 * kRampSamples, 0));
    mixer.Play(ClipOf(effect));   // heard only for what is left of it when unmuted
    EXPECT_EQ(MixOut(mixer, 2 * kRampSamples), std::vector<Sint16>(2 * kRampSamples, 0));
    mixer.SetMuted(false);
    MixOut(mixer, kRampSamples);  // fading in
    // The tune is where it would be; the first effect ended unheard, the second is still on.
    const std::vector<Sint16> heard = MixOut(mixer, 2);
    const int at = 10 * kRampSamples;
    EXPECT_EQ(heard, (std::vector<Sint16>{static_cast<Sint16>(tune[at] + 1000), static_cast<Sint16>(tune[at + 1] + 1000)}));
    MixOut(mixer, length);
    EXPECT_EQ(mixer.BusyVoices(), 0);
}

// A mixer muted before its device starts is silent from its first sample, though the tune was
// asked for before the first mix; muted only as the first mix begins, it fades out and is heard.
TEST(Mixer, MutedBeforeTheStartIsSilentFromTheFirstSample)
{
    const std::vector<Sint16> tune(4 * kRampSamples, 8000);
    for (bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "muted before the start" : "muted as the first mix begins");
        Mixer mixer;
        if (atStart) mixer.StartMuted(true);
        mixer.StartMusic(ClipOf(tune), true);
        mixer.SetMuted(true);
        const std::vector<Sint16> first = MixOut(mixer, 2 * kRampSamples);
        const int loudest = std::abs(*std::max_element(first.begin(), first.end(),
                                                       [](Sint16 a, Sint16 b) { return std::abs(a) < std::abs(b); }));
        if (atStart)
            EXPECT_EQ(loudest, 0);
        else
            EXPECT_GT(loudest, 0);
    }
    Mixer unmuted;
    unmuted.StartMuted(false);
    unmuted.StartMusic(ClipOf(tune), false);
    EXPECT_NE(MixOut(unmuted, kRampSamples), std::vector<Sint16>(kRampSamples, 0));
}

// Every change that would step the output ramps instead: around it no step between two samples
// is larger than a ramp's, and the change is whole after 5 to 10 ms. A loop point dips and
// rises the same way. The music is a steady level, so any jump would show.
TEST(Mixer, StartsStopsMutesPausesAndCutsRamp)
{
    constexpr int kLevel = 8000;
    constexpr int kFiveMs = 22050 * 5 / 1000;
    constexpr int kTenMs = 22050 * 10 / 1000;
    static_assert(kRampSamples >= kFiveMs && kRampSamples <= kTenMs, "a ramp takes 5 to 10 ms");
    const std::vector<Sint16> steady(20 * kRampSamples, kLevel);
    const std::vector<Sint16> effect(40 * kRampSamples, kLevel / 2);
    const std::vector<Sint16> quiet(40 * kRampSamples, 0);
    struct Case {
        const char* name;
        std::function<void(Mixer&)> before;  // with the track sounding steadily
        std::function<void(Mixer&)> change;
        int after;                           // the level once the change is whole
        int soonest = kFiveMs;               // samples before which it is not whole yet
    } cases[] = {
        {"start", [](Mixer& m) { m.StopMusic(); }, [&](Mixer& m) { m.StartMusic(ClipOf(steady), true); }, kLevel},
        {"stop", nullptr, [](Mixer& m) { m.StopMusic(); }, 0},
        {"replace", nullptr, [&](Mixer& m) { m.StartMusic(ClipOf(effect), true); }, kLevel / 2},
        {"mute", nullptr, [](Mixer& m) { m.SetMuted(true); }, 0},
        {"unmute", [](Mixer& m) { m.SetMuted(true); }, [](Mixer& m) { m.SetMuted(false); }, kLevel},
        {"pause", nullptr, [](Mixer& m) { m.PauseMusic(true); }, 0},
        {"resume", [](Mixer& m) { m.PauseMusic(true); }, [](Mixer& m) { m.PauseMusic(false); }, kLevel},
        {"duck", nullptr, [&](Mixer& m) { m.Play(ClipOf(quiet), kPitchOne, kVolumeFull, true); }, kLevel / 2,
         kFiveMs / 2},  // half the way down, at a ramp's pace
        {"voice cut short",
         [&](Mixer& m) {
             for (int v = 0; v < kMixerVoices; v++) m.Play(ClipOf(effect));
         },
         [&](Mixer& m) { m.Play(ClipOf(quiet)); },  // a silent sound takes the oldest voice
         kLevel + (kMixerVoices - 1) * kLevel / 2},
    };
    // The steepest step of a ramp: its S curve rises at most 15/8 as fast as a straight one.
    const int rampStep = kLevel * 15 / 8 / kRampSamples + 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer;
        mixer.StartMusic(ClipOf(steady), true);
        MixOut(mixer, 2 * kRampSamples);
        if (c.before) c.before(mixer);
        const std::vector<Sint16> settled = MixOut(mixer, 2 * kRampSamples);
        c.change(mixer);
        std::vector<Sint16> heard = MixOut(mixer, kTenMs);
        heard.insert(heard.begin(), settled.back());
        int largest = 0;
        for (size_t i = 1; i < heard.size(); i++) largest = std::max(largest, std::abs(heard[i] - heard[i - 1]));
        EXPECT_LE(largest, rampStep) << "a step, not a ramp";
        EXPECT_NE(heard[static_cast<size_t>(c.soonest)], c.after) << "whole too soon";
        EXPECT_EQ(heard.back(), c.after) << "not whole after 10 ms";
    }

    // The loop point: down to silence and up again, no larger steps than a ramp's.
    Mixer looped;
    looped.StartMusic(ClipOf(steady), true);
    const std::vector<Sint16> heard = MixOut(looped, 2 * static_cast<int>(steady.size()));
    int largest = 0;
    for (size_t i = 1; i < heard.size(); i++) largest = std::max(largest, std::abs(heard[i] - heard[i - 1]));
    EXPECT_LE(largest, rampStep);
    EXPECT_EQ(heard[steady.size()], 0) << "the seam is silent";
    EXPECT_EQ(heard[steady.size() - kRampSamples * 2], kLevel);
}

// Under a sound as loud as the mix allows, the millisecond next to every silence (mute, pause, a
// track's end and start, a voice cut short) is already quiet: below 0.05 of full scale. A straight
// ramp would still be at a seventh of the sound there.
TEST(Mixer, TheMillisecondNextToASilenceIsQuiet)
{
    constexpr int kOneMs = 22050 / 1000;
    constexpr int kQuiet = 32768 / 20;
    const std::vector<Sint16> loud(40 * kRampSamples, 30000);
    const std::vector<Sint16> none(40 * kRampSamples, 0);
    struct Case {
        const char* name;
        std::function<void(Mixer&)> sound;
        std::function<void(Mixer&)> silence;
        std::function<void(Mixer&)> soundAgain;  // nullptr: nothing brings it back
    } cases[] = {
        {"mute", [&](Mixer& m) { m.Play(ClipOf(loud)); }, [](Mixer& m) { m.SetMuted(true); },
         [](Mixer& m) { m.SetMuted(false); }},
        {"pause", [&](Mixer& m) { m.StartMusic(ClipOf(loud), true); }, [](Mixer& m) { m.PauseMusic(true); },
         [](Mixer& m) { m.PauseMusic(false); }},
        {"track stopped and started", [&](Mixer& m) { m.StartMusic(ClipOf(loud), true); },
         [](Mixer& m) { m.StopMusic(); }, [&](Mixer& m) { m.StartMusic(ClipOf(loud), true); }},
        {"voice cut short",
         [&](Mixer& m) {
             m.Play(ClipOf(loud));
             for (int v = 1; v < kMixerVoices; v++) m.Play(ClipOf(none));
         },
         [&](Mixer& m) { m.Play(ClipOf(none)); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer;
        c.sound(mixer);
        MixOut(mixer, 2 * kRampSamples);
        c.silence(mixer);
        const std::vector<Sint16> down = MixOut(mixer, 2 * kRampSamples);
        ASSERT_EQ(down.back(), 0) << "no silence";
        const auto lastSound = std::find_if(down.rbegin(), down.rend(), [](Sint16 h) { return h != 0; });
        ASSERT_NE(lastSound, down.rend());
        for (auto it = lastSound; it != lastSound + kOneMs; ++it) EXPECT_LT(std::abs(*it), kQuiet) << "before the silence";
        if (!c.soundAgain) continue;
        c.soundAgain(mixer);
        const std::vector<Sint16> up = MixOut(mixer, 2 * kRampSamples);
        const auto firstSound = std::find_if(up.begin(), up.end(), [](Sint16 h) { return h != 0; });
        ASSERT_LE(firstSound + kOneMs, up.end()) << "no sound again";
        for (auto it = firstSound; it != firstSound + kOneMs; ++it) EXPECT_LT(std::abs(*it), kQuiet) << "after the silence";
        EXPECT_GE(up.back(), kMixLimit - 2) << "not whole again";
    }
}

namespace {
std::vector<Sint16> GameSound(const char* name)
{
    const std::string path = std::string(FARRUN_DATA_DIR) + "/Sounds/" + name + ".wav";
    SDL_AudioSpec wave;
    Uint8* data = nullptr;
    Uint32 length = 0;
    std::vector<Sint16> samples;
    if (SDL_LoadWAV(path.c_str(), &wave, &data, &length) == nullptr) return samples;
    samples.assign(reinterpret_cast<Sint16*>(data), reinterpret_cast<Sint16*>(data) + length / sizeof(Sint16));
    SDL_FreeWAV(data);
    return samples;
}
}  // namespace

// The game's own sounds mixed: every effect stands at least 6 dB over the play tune wherever in
// the tune it starts (its RMS against the music's in the mix over the same samples, the music
// ducked where the game ducks it), and the mix stays under -1 dBFS without the limiter's help.
TEST(Mixer, EveryEffectStandsSixDecibelsOverTheTune)
{
    const std::vector<Sint16> tune = GameSound("play");
    ASSERT_GT(tune.size(), 30u * 22050) << "the play tune plays at least 30 s before it repeats";
    struct Effect {
        const char* name;
        bool duck;
    } effects[] = {{"jump", false}, {"jump2", false}, {"dash", false},  {"hit", true},
                   {"lastlife", true}, {"respawn", false}, {"tick", false}, {"start", false}};
    constexpr int kEvery = 22050 / 4;  // a start every quarter second across the whole tune
    constexpr int kClip = 32767;
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.name);
        const std::vector<Sint16> effect = GameSound(e.name);
        ASSERT_FALSE(effect.empty());
        double worst = 1e9;
        int peak = 0;
        Mixer mixer;
        mixer.StartMusic(ClipOf(tune), true);
        for (size_t at = 0; at + effect.size() < tune.size();) {
            mixer.Play(ClipOf(effect), kPitchOne, kVolumeFull, e.duck);
            const std::vector<Sint16> heard = MixOut(mixer, static_cast<int>(effect.size()));
            double effectPower = 0.0, musicPower = 0.0;
            for (size_t i = 0; i < effect.size(); i++) {
                const double music = heard[i] - effect[i];
                effectPower += static_cast<double>(effect[i]) * effect[i];
                musicPower += music * music;
                peak = std::max(peak, std::abs(static_cast<int>(heard[i])));
            }
            worst = std::min(worst, 10.0 * std::log10(effectPower / std::max(musicPower, 1.0)));
            // On to the next start, the music whole again after any duck.
            int gap = kEvery - static_cast<int>(effect.size()) % kEvery;
            if (gap < kRampSamples) gap += kEvery;
            MixOut(mixer, gap);
            at += effect.size() + static_cast<size_t>(gap);
        }
        std::printf("%-9s at least %.1f dB over the tune, mix peak %.2f of full scale\n", e.name, worst,
                    static_cast<double>(peak) / kClip);
        EXPECT_GE(worst, 6.0);
        EXPECT_LT(peak, kMixLimit - 2) << "one effect over the tune already needs the limiter";
    }
}
