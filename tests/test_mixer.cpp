// The mixer on its own: clips and requests in, samples out, no device and no thread.

#include <gtest/gtest.h>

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

TEST(Mixer, VoicesSumAndTheSumClipsAtBothEnds)
{
    struct Case {
        const char* name;
        std::vector<Sint16> levels;  // one constant clip per voice
        Sint16 expected;
    } cases[] = {
        {"two small", {1000, -300}, 700},
        {"four within range", {8000, 8000, 8000, 8000}, 32000},
        {"over the top", {20000, 20000}, 32767},
        {"under the bottom", {-20000, -20000, -20000}, -32768},
        {"at the limits", {32767, -32768}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<Sint16>> clips;
        for (Sint16 level : c.levels) clips.emplace_back(50, level);
        Mixer mixer;
        for (const auto& clip : clips) mixer.Play(ClipOf(clip));
        EXPECT_EQ(MixOut(mixer, 50), std::vector<Sint16>(50, c.expected));
    }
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

TEST(Mixer, MusicLoopsPausesHoldsItsPlaceAndStops)
{
    const std::vector<Sint16> tune = Ramp(5, 1, 1);  // 1 2 3 4 5
    Mixer mixer;
    mixer.StartMusic(ClipOf(tune), true);
    EXPECT_TRUE(mixer.MusicSounding());
    EXPECT_EQ(MixOut(mixer, 7), (std::vector<Sint16>{1, 2, 3, 4, 5, 1, 2}));
    mixer.PauseMusic(true);
    EXPECT_FALSE(mixer.MusicSounding());
    EXPECT_EQ(MixOut(mixer, 3), std::vector<Sint16>(3, 0));
    mixer.PauseMusic(false);
    EXPECT_EQ(MixOut(mixer, 2), (std::vector<Sint16>{3, 4}));
    // Effects sound over the music.
    const std::vector<Sint16> blip(2, 100);
    mixer.Play(ClipOf(blip));
    EXPECT_EQ(MixOut(mixer, 3), (std::vector<Sint16>{105, 101, 2}));
    mixer.StopMusic();
    EXPECT_FALSE(mixer.MusicSounding());
    EXPECT_EQ(MixOut(mixer, 3), std::vector<Sint16>(3, 0));

    // A jingle plays once.
    mixer.StartMusic(ClipOf(tune), false);
    EXPECT_EQ(MixOut(mixer, 7), (std::vector<Sint16>{1, 2, 3, 4, 5, 0, 0}));
    EXPECT_FALSE(mixer.MusicSounding());
}

TEST(Mixer, MutedIsSilentWhileTimeGoesOn)
{
    const std::vector<Sint16> tune = Ramp(10, 1, 1);
    const std::vector<Sint16> effect(6, 1000);
    Mixer mixer;
    mixer.StartMusic(ClipOf(tune), true);
    mixer.Play(ClipOf(effect));
    mixer.SetMuted(true);
    EXPECT_EQ(MixOut(mixer, 4), std::vector<Sint16>(4, 0));
    mixer.Play(ClipOf(effect));  // heard only for what is left of it when unmuted
    EXPECT_EQ(MixOut(mixer, 3), std::vector<Sint16>(3, 0));
    mixer.SetMuted(false);
    // The tune is at its 8th sample; the first effect ended unheard, the second has 3 left.
    EXPECT_EQ(MixOut(mixer, 5), (std::vector<Sint16>{1008, 1009, 1010, 1, 2}));
    // Muted across the end of the tune: it wraps as it would have.
    mixer.SetMuted(true);
    EXPECT_EQ(MixOut(mixer, 17), std::vector<Sint16>(17, 0));
    mixer.SetMuted(false);
    EXPECT_EQ(MixOut(mixer, 2), (std::vector<Sint16>{10, 1}));
    EXPECT_EQ(mixer.BusyVoices(), 0);
}
