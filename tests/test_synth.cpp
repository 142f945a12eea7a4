// The sound build: the text sources, the synthesiser's waves and envelopes, the WAV files it
// writes, and that the same sources give the same bytes.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Audio.h"
#include "TestSupport.h"
#include "soundsynth.h"

#ifndef FARRUN_MAKESOUND
#error "FARRUN_MAKESOUND must name the sound build tool (tests/sounds.cmake sets it)"
#endif

namespace fs = std::filesystem;

namespace {

const fs::path kSoundSources = fs::path(FARRUN_SOURCE_DIR) / "assets" / "sounds";

std::string Text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> Sources(const char* kind)
{
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(kSoundSources / kind))
        if (entry.path().extension() == ".txt") sources.push_back(entry.path());
    return sources;
}

// Rising zero crossings per second over [from, to) of the samples: the pitch of a plain tone.
double Pitch(const std::vector<int16_t>& s, size_t from, size_t to)
{
    int crossings = 0;
    for (size_t i = from + 1; i < to && i < s.size(); i++)
        if (s[i - 1] < 0 && s[i] >= 0) crossings++;
    return crossings * static_cast<double>(kSynthRate) / static_cast<double>(to - from);
}

int Peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX)
{
    int peak = 0;
    for (size_t i = from; i < to && i < s.size(); i++) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

std::vector<int16_t> Render(const std::string& text)
{
    Effect effect;
    std::string error;
    EXPECT_TRUE(ParseEffect(text, &effect, &error)) << error;
    return RenderEffect(effect);
}

double Mean(const std::vector<int16_t>& s)
{
    double sum = 0.0;
    for (int16_t v : s) sum += v;
    return s.empty() ? 0.0 : sum / static_cast<double>(s.size());
}

constexpr double kCentred = 0.002 * 32767;       // the most DC a sound may carry, of full scale
constexpr double kNearlySilent = 0.01 * 32767;   // -40 dB: silence, but for the DC step settling

// The share of the power of s (its first power-of-two samples, Hann-windowed) at or above hz.
double PowerAbove(const std::vector<int16_t>& s, double hz)
{
    size_t n = 1;
    while (n * 2 <= s.size()) n *= 2;
    std::vector<std::complex<double>> x(n);
    for (size_t i = 0; i < n; i++) x[i] = s[i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n)));
    // In-place radix-2 FFT.
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * M_PI / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (size_t k = 0; k < len / 2; k++, wk *= w) {
                const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * wk;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
            }
        }
    }
    double above = 0.0, total = 0.0;
    for (size_t k = 1; k < n / 2; k++) {
        const double power = std::norm(x[k]);
        total += power;
        if (static_cast<double>(k) * kSynthRate / static_cast<double>(n) >= hz) above += power;
    }
    return total > 0.0 ? above / total : 0.0;
}

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; i--) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

}  // namespace

// Every source reads, renders to the length its timing gives, is written as 16-bit mono at the
// fixed rate, loads through SDL as that, and is what the build put into the data directory.
// Every sound the game plays has a source.
TEST(Synth, EverySourceRendersToItsLengthAndRate)
{
    std::set<std::string> built;
    for (const char* kind : {"effects", "tunes"}) {
        for (const fs::path& source : Sources(kind)) {
            SCOPED_TRACE(source.string());
            const std::string text = Text(source);
            std::string error;
            std::vector<int16_t> samples;
            double seconds = 0.0;
            if (std::string(kind) == "effects") {
                Effect e;
                ASSERT_TRUE(ParseEffect(text, &e, &error)) << error;
                samples = RenderEffect(e);
                seconds = e.attack + e.sustain + e.decay;
                EXPECT_EQ(static_cast<int>(samples.size()), EffectSamples(e));
                EXPECT_EQ(samples.back(), 0) << "an effect ends in silence";
            } else {
                Tune t;
                ASSERT_TRUE(ParseTune(text, &t, &error)) << error;
                samples = RenderTune(t);
                seconds = t.Steps() / t.stepsPerSecond;
                EXPECT_EQ(static_cast<int>(samples.size()), TuneSamples(t));
                // It loops: both ends are all but silent, so the seam does not click.
                EXPECT_LT(std::abs(samples.front()), kNearlySilent);
                EXPECT_LT(std::abs(samples.back()), kNearlySilent);
            }
            EXPECT_NEAR(static_cast<double>(samples.size()) / kSynthRate, seconds, 2.0 / kSynthRate);
            EXPECT_GT(Peak(samples), 1000) << "silent";
            EXPECT_LT(std::fabs(Mean(samples)), kCentred) << "carries DC";

            const std::vector<uint8_t> wav = EncodeWav(samples);
            ASSERT_EQ(wav.size(), 44 + 2 * samples.size());
            EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
            EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
            EXPECT_EQ(Le(wav, 22, 2), 1u);                          // one channel
            EXPECT_EQ(Le(wav, 24, 4), static_cast<uint32_t>(kSynthRate));
            EXPECT_EQ(Le(wav, 34, 2), 16u);                         // bits per sample
            EXPECT_EQ(Le(wav, 40, 4), 2 * samples.size());

            const fs::path file = fs::path(FARRUN_DATA_DIR) / "Sounds" / (source.stem().string() + ".wav");
            EXPECT_EQ(Bytes(file), wav) << "the built file is stale";
            SDL_AudioSpec wave;
            Uint8* data = nullptr;
            Uint32 length = 0;
            ASSERT_NE(SDL_LoadWAV(file.c_str(), &wave, &data, &length), nullptr) << SDL_GetError();
            EXPECT_EQ(wave.freq, kSynthRate);
            EXPECT_EQ(wave.format, AUDIO_S16LSB);
            EXPECT_EQ(wave.channels, 1);
            EXPECT_EQ(length, 2 * samples.size());
            SDL_FreeWAV(data);
            built.insert("./Sounds/" + file.filename().string());
        }
    }
    for (int i = 0; i < static_cast<int>(Sound::Count); i++)
        EXPECT_EQ(built.count(SoundFile(static_cast<Sound>(i))), 1u) << SoundFile(static_cast<Sound>(i)) << " has no source";
}

TEST(Synth, ParametersShapeTheSound)
{
    struct Case {
        const char* name;
        const char* source;
        std::function<void(const std::vector<int16_t>&)> check;
    };
    const size_t tenth = kSynthRate / 10;
    const Case cases[] = {
        {"steady triangle", "wave triangle\npitch 440 440\nsustain 0.5\ndecay 0.01\n",
         [&](const std::vector<int16_t>& s) { EXPECT_NEAR(Pitch(s, 0, 10 * tenth / 2), 440.0, 10.0); }},
        {"slide up two octaves", "wave square\npitch 200 800\nsustain 1\ndecay 0.001\n",
         [&](const std::vector<int16_t>& s) {
             EXPECT_NEAR(Pitch(s, 0, tenth), 200.0 * std::exp2(0.1), 25.0);
             EXPECT_NEAR(Pitch(s, 9 * tenth, 10 * tenth), 800.0 / std::exp2(0.1), 50.0);
             EXPECT_NEAR(Pitch(s, 45 * tenth / 10, 55 * tenth / 10), 400.0, 25.0) << "even in octaves: 400 halfway";
         }},
        {"slide down", "wave saw\npitch 1000 250\nsustain 1\ndecay 0.001\n",
         [&](const std::vector<int16_t>& s) {
             EXPECT_GT(Pitch(s, 0, tenth), 850.0);
             EXPECT_LT(Pitch(s, 9 * tenth, 10 * tenth), 300.0);
         }},
        {"noise", "wave noise\npitch 1000 1000\nsustain 1\ndecay 0.001\nvolume 0.5\n",
         [&](const std::vector<int16_t>& s) {
             // Many more sign changes than a tone of its pitch, both signs equally, no short loop.
             EXPECT_GT(Pitch(s, 0, 10 * tenth), 2000.0);
             long sum = 0;
             for (int16_t v : s) sum += v > 0 ? 1 : v < 0 ? -1 : 0;
             EXPECT_LT(std::labs(sum), static_cast<long>(s.size() / 20));
             EXPECT_NE(std::vector<int16_t>(s.begin(), s.begin() + 2000),
                       std::vector<int16_t>(s.begin() + 4000, s.begin() + 6000));
         }},
        {"envelope from and to silence", "wave square\nattack 0.1\nsustain 0.1\ndecay 0.1\nvolume 0.5\n",
         [&](const std::vector<int16_t>& s) {
             EXPECT_EQ(s.front(), 0);
             EXPECT_EQ(s.back(), 0);
             EXPECT_LT(Peak(s, 0, tenth / 10), 3000) << "the attack starts low";
             EXPECT_NEAR(Peak(s, tenth, 2 * tenth), 0.5 * 32767, 0.02 * 32767) << "sustain at the volume";
             EXPECT_LT(Peak(s, s.size() - tenth / 10), 3000) << "the decay ends low";
         }},
        {"no attack is full within a cycle", "wave square\nattack 0\nsustain 0.01\ndecay 0.01\nvolume 1\n",
         [&](const std::vector<int16_t>& s) { EXPECT_GT(Peak(s, 0, kSynthRate / 440), 0.97 * 32767); }},
        {"a low-pass takes the top off", "wave saw\npitch 440 440\nsustain 0.5\ndecay 0.01\nlowpass 1000\n",
         [&](const std::vector<int16_t>& s) { EXPECT_LT(PowerAbove(s, 3000.0), 0.001); }},
        {"vibrato wobbles the pitch", "wave triangle\npitch 440 440\nsustain 1\ndecay 0.001\nvibrato 2 5\n",
         [&](const std::vector<int16_t>& s) {
             // 5 wobbles a second: high in the first twentieth of a wobble after a quarter, low after three.
             const size_t wobble = kSynthRate / 5;
             const double high = Pitch(s, wobble / 8, 3 * wobble / 8);
             const double low = Pitch(s, 5 * wobble / 8, 7 * wobble / 8);
             EXPECT_GT(high, 470.0);
             EXPECT_LT(low, 410.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int16_t> s = Render(c.source);
        ASSERT_FALSE(s.empty());
        c.check(s);
    }
}

// Every wave at pitches from the bass to the top of the lead, and a slide across the band:
// centred, peaking at its volume (the edges of a square overshoot by about 1%), and nothing at
// or above the band limit, so nothing folds back from half the rate. A square drawn sample by
// sample would fail the last: its edges put a fifth of its power up there.
TEST(Synth, OscillatorsAreCentredAtTheirVolumeAndBandLimited)
{
    const char* waves[] = {"triangle", "saw", "square\nduty 0.5", "square\nduty 0.25", "square\nduty 0.125"};
    const int pitches[] = {55, 220, 880, 3520};
    for (const char* wave : waves) {
        for (int hz : pitches) {
            const std::string source = std::string("wave ") + wave + "\npitch " + std::to_string(hz) + " " +
                                       std::to_string(hz) + "\nattack 0.01\nsustain 0.5\ndecay 0.01\nvolume 0.6\n";
            SCOPED_TRACE(source);
            const std::vector<int16_t> s = Render(source);
            EXPECT_LT(std::fabs(Mean(s)), kCentred);
            EXPECT_NEAR(Peak(s), 0.6 * 32767, 0.03 * 0.6 * 32767);
            EXPECT_LT(PowerAbove(std::vector<int16_t>(s.begin() + kSynthRate / 50, s.end()), kBandLimitHz + 200.0), 1e-6);
        }
    }
    const std::vector<int16_t> slide = Render("wave square\nduty 0.25\npitch 200 6000\nsustain 1\ndecay 0.01\nvolume 0.6\n");
    EXPECT_LT(PowerAbove(slide, kBandLimitHz + 200.0), 1e-6);
    EXPECT_LT(std::fabs(Mean(slide)), kCentred);
}

TEST(Synth, TuneStepsNotesHoldsAndRests)
{
    Tune tune;
    std::string error;
    // Two lines for one voice join; a '#' inside a note is its sharp, one starting a word a note.
    ASSERT_TRUE(ParseTune("speed 5\nvoice a triangle volume 0.5\nvoice b square\n"
                          "a C4 - - . | A4 -   # the second bar\n"
                          "a - F#4\n"
                          "b . . . . . . . C5\n",
                          &tune, &error))
        << error;
    ASSERT_EQ(tune.Steps(), 8);
    const TuneVoice& a = tune.voices[0];
    EXPECT_EQ(a.stepLength, (std::vector<int>{3, 0, 0, 0, 3, 0, 0, 1}));
    EXPECT_NEAR(a.stepHz[0], 261.63, 0.01);
    EXPECT_NEAR(a.stepHz[4], 440.0, 1e-9);
    EXPECT_NEAR(a.stepHz[7], 369.99, 0.01);
    EXPECT_EQ(tune.voices[1].stepLength[7], 1);

    const std::vector<int16_t> s = RenderTune(tune);
    const size_t step = kSynthRate / 5;
    ASSERT_EQ(s.size(), 8 * step);
    EXPECT_LT(Peak(s, 3 * step, 4 * step), kNearlySilent) << "the rest is silent";
    EXPECT_NEAR(Pitch(s, step / 2, 5 * step / 2), 261.63, 6.0);
    EXPECT_NEAR(Pitch(s, 4 * step, 6 * step), 440.0, 6.0);
    EXPECT_NEAR(Peak(s, step, 2 * step), 0.5 * 32767, 0.01 * 32767) << "the voice's volume";

    // A hold after a rest, or first, is a rest.
    ASSERT_TRUE(ParseTune("voice a square\na - C4 . - D4\n", &tune, &error)) << error;
    EXPECT_EQ(tune.voices[0].stepLength, (std::vector<int>{0, 1, 0, 0, 1}));
}

// Sections: written once, played in the `play` order; `like` takes another section's lines and
// replaces those of the voices it writes; a voice a section leaves out rests there; a hold
// that opens a section is a rest. Voice settings shape each note.
TEST(Synth, TuneSectionsPlayInOrderAndVary)
{
    Tune tune;
    std::string error;
    ASSERT_TRUE(ParseTune("speed 4\nvoice a square\nvoice b triangle\n"
                          "section A\na C4 - D4 -\nb C3 - - -\n"
                          "section B like A\na E4 . - F4\n"
                          "section C\nb - G3 . .\n"
                          "play A B C A\n",
                          &tune, &error))
        << error;
    ASSERT_EQ(tune.Steps(), 16);
    EXPECT_EQ(tune.voices[0].stepLength, (std::vector<int>{2, 0, 2, 0, 1, 0, 0, 1, 0, 0, 0, 0, 2, 0, 2, 0}));
    EXPECT_EQ(tune.voices[1].stepLength, (std::vector<int>{4, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0, 4, 0, 0, 0}));
    EXPECT_NEAR(tune.voices[0].stepHz[4], 329.63, 0.01);

    // Without a play line the sections play as written, once.
    ASSERT_TRUE(ParseTune("voice a square\nsection X\na C4\nsection Y\na D4 E4\n", &tune, &error)) << error;
    EXPECT_EQ(tune.Steps(), 3);

    // attack, decay to a sustain level, and a low-pass, each heard.
    ASSERT_TRUE(ParseTune("speed 1\nvoice a saw volume 0.5 attack 0.2 decay 0.2 sustain 0.4 lowpass 800\na A4\n", &tune, &error))
        << error;
    const std::vector<int16_t> s = RenderTune(tune);
    const size_t tenth = kSynthRate / 10;
    EXPECT_LT(Peak(s, 0, tenth / 2), 0.2 * 32767) << "rising";
    EXPECT_NEAR(Peak(s, 6 * tenth, 8 * tenth), 0.4 * Peak(s, tenth * 2, tenth * 5 / 2), 0.05 * 32767) << "held at its sustain";
    EXPECT_LT(PowerAbove(s, 3000.0), 0.001) << "the low-pass";
}

TEST(Synth, BadSourcesSayTheLineAndWhy)
{
    struct Case {
        bool tune;
        const char* source;
        const char* error;  // the start of the message
    };
    const Case cases[] = {
        {false, "pitch 200 400\ndecay 0.1\n", "line 2: no wave line"},
        {false, "wave sine\n", "line 1: wave is"},
        {false, "wave square\nloudness 3\n", "line 2: unknown setting \"loudness\""},
        {false, "wave square\nduty 0.99\n", "line 2: duty is"},
        {false, "wave square\npitch 10 400\n", "line 2: pitch is"},
        {false, "wave square\npitch 400\n", "line 2: pitch is"},
        {false, "wave square\nvolume 0.5 0.6\n", "line 2: volume is"},
        {false, "wave square\ndecay 0\n", "line 2: decay must be more than 0"},
        {false, "wave square\nsustain 9\ndecay 2\n", "line 3: longer than 10 seconds"},
        {true, "voice a square\na C4 H4\n", "line 2: \"H4\" is no note"},
        {true, "a C4\n", "line 1: \"a\" is no setting"},
        {true, "voice a square\nvoice b saw\na C4 D4\nb C4\n", "line 4: voice \"b\" has 1 steps"},
        {true, "voice a square\nvoice a saw\n", "line 2: a second voice"},
        {true, "voice a square loud 2\n", "line 1: bad voice setting"},
        {true, "voice a square sustain 2\n", "line 1: bad voice setting"},
        {true, "voice a square\nsection A\nsection A\n", "line 3: a second section \"A\""},
        {true, "voice a square\nsection B like A\n", "line 2: no section \"A\" above"},
        {true, "voice a square\nsection A\na C4\nplay A Z\n", "line 4: no section \"Z\" to play"},
        {true, "voice a square\nvoice b square\nsection A\na C4 C4\nb C4\nsection B\na C4\n", "line 5: voice \"b\" has 1 steps"},
        {true, "speed 0\n", "line 1: speed is"},
        {true, "voice a square\n", "line 1: no steps"},
        {true, "# nothing\n", "line 1: no voice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string error;
        Effect effect;
        Tune tune;
        const bool read = c.tune ? ParseTune(c.source, &tune, &error) : ParseEffect(c.source, &effect, &error);
        EXPECT_FALSE(read);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// Two runs of the sound build write the same bytes, and the build's data directory holds them.
TEST(SoundBuild, SameSourcesGiveSameBytes)
{
    TempDir dir;
    auto build = [&](const std::string& name) {
        const fs::path out = fs::path(dir.Path()) / name;
        const std::string command = std::string("'") + FARRUN_MAKESOUND + "' '" + kSoundSources.string() + "' '" +
                                    out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return out / "Sounds";
    };
    const fs::path a = build("a");
    const fs::path b = build("b");
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(a)) {
        SCOPED_TRACE(entry.path().string());
        const std::vector<uint8_t> bytes = Bytes(entry.path());
        EXPECT_EQ(bytes, Bytes(b / entry.path().filename())) << "two runs differ";
        EXPECT_EQ(bytes, Bytes(fs::path(FARRUN_DATA_DIR) / "Sounds" / entry.path().filename())) << "the built data is stale";
        files++;
    }
    EXPECT_EQ(files, Sources("effects").size() + Sources("tunes").size());
}
