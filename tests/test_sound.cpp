// The game's sound as a whole program: what it says when it cannot sound, bad sound files, the
// mute key and --mute. The stages run on SDL's dummy audio driver unless a test names another.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "Audio.h"
#include "Mixer.h"
#include "RunState.h"
#include "TestSupport.h"

namespace {

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

// What each game of the fall-through data set, which has no sky, says before it reads the terrain.
const std::string kNoSky = "Not Found ./Images/Sky.bmp\n";

}  // namespace

// An audio driver that does not exist: one line, and two whole games play through the retry.
TEST(Sound, NoDeviceSaysSoOnceAndTheGamesPlayOn)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    TempDir dir;
    WriteFallThroughGame(dir);
    bool opened = true;
    const DrivenRun run = DriveProgram(Watched(FullStageGames(2), [&](const DrivenFlip& f) {
        if (f.inGame == kFirstPlayFlip) opened = opened && AudioOpened();
    }));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.flips, 2 * kGameFlips) << "a stage was cut short";
    EXPECT_FALSE(opened);
    EXPECT_EQ(Count(run.output, "no sound: "), 1) << run.output;
    // The line stands after the first game's map list was opened, and is the only addition (the
    // fall-through game has no sky, which each game says first).
    const std::string first = kNoSky + "open\nno sound: ";
    EXPECT_EQ(run.output.rfind(first, 0), 0u) << run.output;
    std::string rest = run.output.substr(run.output.find('\n', first.size()) + 1);
    EXPECT_EQ(rest, kNoSky + "open\nOFF\n");
}

// A missing, an empty and a garbled sound file: each named once in a run of two games, the
// stages play in full, and the rest of the sound still opens.
TEST(Sound, BadSoundFilesAreNamedOnceAndOnlyThoseAreSilent)
{
    TempDir dir;
    WriteFallThroughGame(dir);
    const std::string at = dir.Path() + "/";
    std::filesystem::remove(at + SoundFile(Sound::Jump));
    WriteBytes(at + SoundFile(Sound::Hit), {});
    std::vector<Uint8> garbage(3000);
    for (size_t i = 0; i < garbage.size(); i++) garbage[i] = static_cast<Uint8>(i * 37 + 11);
    WriteBytes(at + SoundFile(Sound::PlayTune), garbage);

    bool opened = true;
    const DrivenRun run = DriveProgram(Watched(FullStageGames(2), [&](const DrivenFlip& f) {
        if (f.inGame == kFirstPlayFlip) opened = opened && AudioOpened();
    }));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.flips, 2 * kGameFlips) << "a stage was cut short";
    EXPECT_TRUE(opened) << "the device did not open for the good files";
    for (Sound bad : {Sound::Jump, Sound::Hit, Sound::PlayTune}) {
        EXPECT_EQ(Count(run.output, std::string("no sound from ") + SoundFile(bad) + ": "), 1)
            << SoundFile(bad) << " in:\n" << run.output;
    }
    EXPECT_EQ(Count(run.output, "no sound"), 3) << run.output;
    EXPECT_EQ(Count(run.output, "\n"), 5 + 3) << run.output;   // no sky, open, no sky, open, OFF and the three
}

namespace {
void PutLe(std::vector<Uint8>& b, size_t at, Uint32 v, int bytes)
{
    for (int i = 0; i < bytes; i++) b[at + i] = static_cast<Uint8>(v >> (8 * i));
}

// A WAVE file: a 16-byte fmt chunk of the fields given, then dataBytes of silence.
std::vector<Uint8> Wave(Uint32 tag, Uint32 channels, Uint32 rate, Uint32 bits, Uint32 align, size_t dataBytes)
{
    std::vector<Uint8> b(44 + dataBytes, 0);
    std::copy_n("RIFF", 4, b.begin());
    PutLe(b, 4, static_cast<Uint32>(b.size() - 8), 4);
    std::copy_n("WAVEfmt ", 8, b.begin() + 8);
    PutLe(b, 16, 16, 4);
    PutLe(b, 20, tag, 2);
    PutLe(b, 22, channels, 2);
    PutLe(b, 24, rate, 4);
    PutLe(b, 28, rate * align, 4);
    PutLe(b, 32, align, 2);
    PutLe(b, 34, bits, 2);
    std::copy_n("data", 4, b.begin() + 36);
    PutLe(b, 40, static_cast<Uint32>(dataBytes), 4);
    return b;
}
}  // namespace

// Hostile sound files, one in each place: rates SDL's loader and converter crash on, no channels,
// ADPCM with a block align of 0, a file whose conversion would take gigabytes, a FIFO, chunks that
// lie. Each is named once with what is wrong, the stage plays in full and the device opens.
TEST(Sound, HostileSoundFilesAreRefusedBeforeSdlSeesThem)
{
    TempDir dir;
    WriteFallThroughGame(dir);
    const std::string at = dir.Path() + "/";
    struct Case {
        Sound sound;
        std::vector<Uint8> bytes;   // empty: a FIFO
        const char* said;
    };
    std::vector<Uint8> fmtTooLong = Wave(1, 1, 22050, 16, 2, 64);
    PutLe(fmtTooLong, 16, 0xFFFFFFFF, 4);
    std::vector<Uint8> oddChunk = Wave(1, 1, 22050, 16, 2, 64);
    PutLe(oddChunk, 16, 17, 4);
    const Case cases[] = {
        {Sound::Jump, Wave(1, 1, 0, 16, 2, 100), "a rate of 0 Hz"},
        {Sound::SecondJump, Wave(1, 1, 1, 16, 2, 100), "a rate of 1 Hz"},
        {Sound::Dash, Wave(1, 2, 12, 16, 4, 100), "a rate of 12 Hz"},
        {Sound::Hit, Wave(1, 1, 0x80000000u, 16, 2, 100), "a rate of 2147483648 Hz"},
        {Sound::LastLife, Wave(1, 0, 22050, 16, 0, 100), "0 channels"},
        {Sound::Respawn, Wave(0x11, 1, 22050, 4, 0, 100), "encoding 17"},
        {Sound::Tick, Wave(1, 1, 100, 16, 2, 8400000), "larger than"},
        {Sound::Start, {}, "not a regular file"},
        {Sound::Result, fmtTooLong, "longer than the file"},
        {Sound::PlayTune, oddChunk, "odd length"},
    };
    for (const Case& c : cases) {
        const std::string path = at + SoundFile(c.sound);
        std::filesystem::remove(path);
        if (c.bytes.empty()) {
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        } else {
            WriteBytes(path, c.bytes);
        }
    }
    bool opened = true;
    const DrivenRun run = DriveProgram(Watched(FullStageGames(1), [&](const DrivenFlip& f) {
        if (f.inGame == kFirstPlayFlip) opened = opened && AudioOpened();
    }));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.flips, kGameFlips) << "the stage was cut short";
    EXPECT_TRUE(opened);
    for (const Case& c : cases) {
        const std::string line = std::string("no sound from ") + SoundFile(c.sound) + ": ";
        EXPECT_EQ(Count(run.output, line), 1) << line << " in:\n" << run.output;
        const size_t where = run.output.find(line);
        if (where != std::string::npos) {
            EXPECT_NE(run.output.substr(where, run.output.find('\n', where) - where).find(c.said), std::string::npos)
                << run.output;
        }
    }
    EXPECT_EQ(Count(run.output, "\n"), 3 + 10) << run.output;   // no sky, open, OFF and the ten
}

// --mute starts muted; M mutes and unmutes on the title, in play and on the result screen, and
// the choice carries over a retry. The keys change nothing else: the stages run their frames.
TEST(Sound, MuteOptionAndTheMKey)
{
    TempDir dir;
    WriteFallThroughGame(dir);
    std::vector<int> seen;  // SoundMuted() at the flips below, in order
    // Where SoundMuted() is looked at: the title, play, the result and the next game's title.
    struct Look { GamePhase phase; int game; int count; };
    const Look looks[] = {{GamePhase::kTitle, 1, 10}, {GamePhase::kPlay, 1, 11}, {GamePhase::kPlay, 1, 12},
                          {GamePhase::kPlay, 1, 21}, {GamePhase::kResult, 1, 10}, {GamePhase::kTitle, 2, 10}};
    DrivePlan plan = ClassicGames(2, {"--mute"});
    // M on the title (in the lockout), twice in play, once on the result screen.
    for (const Look& m : {looks[0], looks[1], looks[2], looks[4]}) plan.keys.push_back({m.phase, m.game, m.count, SDLK_m});
    // Drawing costs most of a headless frame: nothing is drawn (an empty clip rectangle).
    plan.skipDrawing = true;
    plan.closeAfter = 2 * kGameFlips + 1;
    plan.watch = [&](const DrivenFlip& f) {
        for (const Look& look : looks)
            if (look.phase == f.phase && look.game == f.game && look.count == f.count)
                seen.push_back(SoundMuted(CurrentRun()) ? 1 : 0);
    };
    const DrivenRun run = DriveProgram(plan);
    const int exitCode = run.exitCode;
    const std::string& out = run.output;
    const int flips = run.flips;
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(out, kNoSky + "open\n" + kNoSky + "open\nOFF\n");
    EXPECT_EQ(flips, 2 * kGameFlips) << "a key changed the course of a game";
    // Each look sees the keys read before that flip: muted by --mute, unmuted by the title's M,
    // muted and unmuted again in play, muted on the result screen and still in the next game.
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0, 0, 1}));
}

// The title tune plays on the title: with SDL's disk driver, what is written while the title
// waits for its key is the title tune itself, sample for sample once its start has ramped in,
// centred and loud enough to hear. Real time is given to the driver on one title pass.
TEST(Sound, TheTitleTunePlaysOnTheTitle)
{
    TempDir dir;
    WriteFallThroughGame(dir);
    const std::string file = dir.Path() + "/disk-audio.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    constexpr long kListenBytes = 22050 * 2 * 2;  // two seconds of the title
    // The device runs from its opening, before the title: only what it writes once the title
    // is up counts.
    long titleFrom = 0, heardOnTitle = 0;
    const DrivenRun run = DriveProgram(Watched(FullStageGames(1), [&](const DrivenFlip& f) {
        if (f.inGame == 1) titleFrom = FileSize(file) & ~1L;
        if (f.inGame != kTitlePasses / 2) return;
        for (int waited = 0; FileSize(file) < titleFrom + kListenBytes && waited < 20000; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        heardOnTitle = FileSize(file);
    }));
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(run.flips, kGameFlips) << run.output;
    ASSERT_GE(heardOnTitle, titleFrom + kListenBytes) << "the disk driver wrote too little";

    std::vector<Sint16> heard = ReadSamples(file);
    heard.resize(static_cast<size_t>(heardOnTitle / 2));
    heard.erase(heard.begin(), heard.begin() + titleFrom / 2);
    const std::vector<Sint16> title = ReadSamples(dir.Path() + "/" + SoundFile(Sound::TitleTune));
    ASSERT_GT(title.size(), 22u + 2 * 22050) << "no title tune";
    const std::vector<Sint16> tune(title.begin() + 22, title.end());  // past the file's header
    // Where the tune begins in what was heard: the stretch from a ramp on matches exactly.
    const size_t from = 2 * kRampSamples, span = 22050;
    bool found = false;
    for (size_t start = 0; !found && start + from + span < heard.size(); start++)
        found = std::equal(tune.begin() + from, tune.begin() + from + span, heard.begin() + start + from);
    EXPECT_TRUE(found) << "what the title played is not the title tune";
    double sum = 0.0;
    for (Sint16 s : heard) sum += s;
    EXPECT_LT(std::fabs(sum / heard.size()), 0.002 * 32767) << "the mix carries DC";
    EXPECT_GT(Loudest(heard, 0, static_cast<long>(heard.size())), 3000);
}

// With the sound off, the device is silent from its first sample however late the game thread
// gets to anything after opening it: here the tune and a sound are asked for at once and the
// game thread then stalls while SDL's disk driver writes on. With the sound on the same start is
// heard.
TEST(Sound, MutedStartIsSilentFromTheFirstBuffer)
{
    TempDir dir;
    dir.CopyGameSounds();
    constexpr long kListen = kDiskAudioBytesPerSecond / 2;
    for (bool muted : {true, false}) {
        SCOPED_TRACE(muted ? "sound off" : "sound on");
        const std::string file = dir.Path() + (muted ? "/muted.raw" : "/heard.raw");
        UseDiskAudio(file);
        RunState run;
        run.options.mute = muted;
        UseRun(&run);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        OpenSound(run);
        const bool opened = AudioOpened();
        AudioStartMusic(Sound::TitleTune);
        AudioPlay(Sound::Start);
        const long written = WaitForAudio(file, kListen);
        AudioClose();
        SDL_Quit();
        UseRun(nullptr);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(opened) << "the disk driver did not open";
        ASSERT_GE(written, kListen);
        const std::vector<Sint16> samples = ReadSamples(file);
        const int loudest = Loudest(samples, 0, static_cast<long>(samples.size()));
        if (muted)
            EXPECT_EQ(loudest, 0);
        else
            EXPECT_GT(loudest, 1000);
    }
}

// A shown playback skips the title, whose key starts the tune of play: the tune starts as the
// playback's game begins. The recorded stage holds no key, so its character falls out of the
// window and nothing else sounds in its first frames; SDL's disk driver writes what is heard.
TEST(Sound, PlaydemoPlaysTheTune)
{
    TempDir dir;
    WriteFallThroughGame(dir);
    const std::string demoPath = dir.Path() + "/run.demo";
    ASSERT_EQ(DriveProgram(ClassicGames(1, {"--record", demoPath})).exitCode, 1);

    const std::string file = dir.Path() + "/disk-audio.raw";
    UseDiskAudio(file);
    constexpr long kListen = kDiskAudioBytesPerSecond * 6 / 10;   // the tune is heard within 0.6 s
    long heard = 0;
    const DrivenRun shown = DriveProgram(ClassicGames(1, {"--playdemo", demoPath}, [&](int, int frame) {
        if (frame == 2) heard = WaitForAudio(file, kListen);
        if (frame == 3) PushQuit();
    }));
    EXPECT_EQ(shown.exitCode, 1) << shown.output;
    ASSERT_GE(heard, kListen) << "the disk driver wrote nothing";
    EXPECT_GT(Loudest(ReadSamples(file), 0, heard / 2), 1000) << "the playback was silent";
}
