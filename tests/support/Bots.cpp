#include "Bots.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "RunState.h"
#include "SpriteClass.h"

namespace {

constexpr int kBodyFront = kCharaColumn + 27;   // the first column in front of the body
constexpr int kHitBoxWidth = 32;                // both hit boxes: the upper 32x20 of their cells
constexpr int kHitBoxHeight = 20;
constexpr int kWalkClosing = 3;                 // the scroll a shot closes in by while walking
// A dash asked for in frame f (right released) starts in frame f + 1 and protects from f + 2:
// a shot due to arrive from then to the look-ahead is worth a dash.
constexpr int kDashFirstSafeFrame = 2;
constexpr int kDashLookAhead = 10;
// The intermediate player judges a shot by its distance alone: one at the runner's height whose
// front is this close to the runner's body is near enough to dash.
constexpr int kNearShotGap = 40;
// The metronome: a full charge is held this many frames, and a jump begun this often (0.7 s).
constexpr int kFullChargeFrames = 5;
constexpr int kMetronomeFrames = 700 / kFramePeriodMs;

// The list entry on screen at world x: the first two entries are shown twice, then the ring.
int EntryShownAt(int worldX, int entries)
{
    const int shown = worldX / kPanelWidth;
    return shown < 2 ? shown : (shown - 2) % entries;
}

// True when a shot's box meets the runner's within the frames from `first` to `last` ahead.
bool ShotComing(const CChara& chara, const EnemyShot& s, int first, int last)
{
    if (s.active != 1) return false;
    if (!(chara.y + kHitBoxHeight > s.y && s.y + kHitBoxHeight > chara.y)) return false;
    for (int t = first; t <= last; t++) {
        const float sx = s.x - t * (s.speed + kWalkClosing);
        if (chara.x + kHitBoxWidth > sx && sx + kHitBoxWidth > chara.x) return true;
    }
    return false;
}

// True when a shot at the runner's height has its front within kNearShotGap of the runner's body.
bool ShotNear(const CChara& chara, const EnemyShot& s)
{
    if (s.active != 1) return false;
    if (!(chara.y + kHitBoxHeight > s.y && s.y + kHitBoxHeight > chara.y)) return false;
    return s.x + kHitBoxWidth > chara.x && s.x < chara.x + kHitBoxWidth + kNearShotGap;
}

class Bot {
public:
    explicit Bot(BotKind kind) : kind_(kind) {}

    int Keys(const GameBase& game, bool blocked)
    {
        if (kind_ == BotKind::kMetronome) return MetronomeKeys();
        const CChara& chara = game.chara;
        const bool jumpsAgain = kind_ != BotKind::kNovice;
        int keys = KEY_RIGHT;
        const bool rising = chara.y < lastY_;
        lastY_ = chara.y;
        if (chara.jumpState == 0) {
            charging_ = charging_ || blocked;
            if (charging_) keys |= KEY_UP;   // held until the full charge starts the jump
        } else {
            charging_ = false;               // letting go arms the second jump
            if (jumpsAgain && chara.jumpState == 1 && blocked && !rising && chara.secondJumpReady) keys |= KEY_UP;
        }
        if (WantsDash(game)) keys &= ~KEY_RIGHT;   // the tap's release
        return keys;
    }

private:
    bool WantsDash(const GameBase& game) const
    {
        if (kind_ == BotKind::kNovice) return false;
        const CChara& chara = game.chara;
        if (chara.dashDelay != 0 || chara.dashCoolTime != 0 || chara.reviveWait != 0 || chara.invincibleFlg != 0)
            return false;
        for (const EnemyShot& s : game.enemy.shot) {
            if (kind_ == BotKind::kExpert && ShotComing(chara, s, kDashFirstSafeFrame, kDashLookAhead)) return true;
            if (kind_ == BotKind::kIntermediate && ShotNear(chara, s)) return true;
        }
        return false;
    }

    // Right held throughout; up held for a full charge at the start of every beat.
    int MetronomeKeys()
    {
        const int beat = frame_++ % kMetronomeFrames;
        return KEY_RIGHT | (beat < kFullChargeFrames ? KEY_UP : 0);
    }

    BotKind kind_;
    bool charging_ = false;   // a jump's charge is being held
    int lastY_ = 0;           // the runner's y in the previous frame
    int frame_ = 0;           // frames played, for the metronome's beat
};

}  // namespace

const char* BotName(BotKind kind)
{
    switch (kind) {
    case BotKind::kNovice: return "novice";
    case BotKind::kIntermediate: return "intermediate";
    case BotKind::kExpert: return "expert";
    case BotKind::kMetronome: return "metronome";
    }
    return "?";
}

std::string TerrainSpot::Describe() const { return panel + " at x " + std::to_string(x); }

TerrainSpot SpotAtScore(const MapClass& map, int score)
{
    const int worldX = score + kBodyFront;
    return {map.mapNames[EntryShownAt(worldX, map.ListEnd())], worldX % kPanelWidth};
}

namespace {

BotRun PlayHere(BotKind kind, bool shots, unsigned seed, int stopAtScore, int stuckLimit, bool comfort)
{
    // The bot's game draws its shots from a run of its own, seeded for it.
    RunState botRun;
    botRun.random.Seed(seed);
    botRun.options.comfort = comfort;
    UseRun(&botRun);
    auto game = std::make_unique<GameBase>();
    // The game frees a shot's slot as it draws it past the left edge: the shots are drawn here
    // onto a screen of the game's own format that nobody looks at.
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, kScreenDepth, 0xF800,
                                               0x07E0, 0x001F, 0);
    Bot bot(kind);
    BotRun run;
    int stuck = 0;
    bool blocked = false;
    while (game->gameState == kPlaying) {
        if (!shots) {
            if (run.score >= stopAtScore || stuck > stuckLimit) break;
            game->time = kStartTime;        // the clock only paces shots and ends the stage
            game->enemy.shotWait = INT_MAX; // no shot ever spawns
        }
        game->keyState = static_cast<Uint8>(bot.Keys(*game, blocked));
        const int before = game->score;
        const int lives = game->chara.life;
        game->UpdateTask();
        game->enemy.DrawAllShot(screen);
        run.frames++;
        run.score = game->score;
        blocked = game->score == before && game->chara.damageState == 0;
        stuck = game->score == before ? stuck + 1 : 0;
        if (stuck > 0 && run.firstBlockedFrame == 0) {
            run.firstBlockedFrame = run.frames;
            run.firstBlockedAt = SpotAtScore(game->map, game->score);
        }
        PanelStand& stand = run.stands[SpotAtScore(game->map, game->score).panel];
        if (stuck > 0) stand.total++;
        stand.longest = std::max(stand.longest, stuck);
        if (stuck > run.longestStuck) {
            run.longestStuck = stuck;
            run.stuckAt = SpotAtScore(game->map, game->score);
        }
        if (game->chara.life < lives) {
            run.livesLost.push_back(SpotAtScore(game->map, game->score));
            run.livesLostAtFrame.push_back(run.frames);
        }
        if (run.fellOutAtFrame < 0 && game->chara.y + kCharaCell - 1 >= kScreenHeight) run.fellOutAtFrame = run.frames;
    }
    run.gameOver = game->gameState != kPlaying;
    run.finished = run.gameOver && game->chara.life >= 0;
    SDL_FreeSurface(screen);
    game.reset();
    UseRun(nullptr);
    return run;
}

void PutSpot(std::ostream& out, const TerrainSpot& spot) { out << (spot.panel.empty() ? "-" : spot.panel) << ' ' << spot.x << ' '; }

TerrainSpot GetSpot(std::istream& in)
{
    TerrainSpot spot;
    in >> spot.panel >> spot.x;
    if (spot.panel == "-") spot.panel.clear();
    return spot;
}

std::string Encode(const BotRun& run)
{
    std::ostringstream out;
    out << run.score << ' ' << run.frames << ' ' << run.gameOver << ' ' << run.finished << ' ' << run.longestStuck << ' ' << run.fellOutAtFrame
        << ' ' << run.firstBlockedFrame << ' ';
    PutSpot(out, run.stuckAt);
    PutSpot(out, run.firstBlockedAt);
    out << run.livesLost.size() << ' ';
    for (const TerrainSpot& spot : run.livesLost) PutSpot(out, spot);
    for (int frame : run.livesLostAtFrame) out << frame << ' ';
    out << run.stands.size() << ' ';
    for (const auto& [panel, stand] : run.stands) out << panel << ' ' << stand.total << ' ' << stand.longest << ' ';
    return out.str();
}

BotRun Decode(const std::string& text)
{
    std::istringstream in(text);
    BotRun run;
    size_t hits = 0;
    in >> run.score >> run.frames >> run.gameOver >> run.finished >> run.longestStuck >> run.fellOutAtFrame >> run.firstBlockedFrame;
    run.stuckAt = GetSpot(in);
    run.firstBlockedAt = GetSpot(in);
    in >> hits;
    for (size_t i = 0; i < hits && in; i++) run.livesLost.push_back(GetSpot(in));
    for (size_t i = 0; i < hits && in; i++) {
        int frame = 0;
        in >> frame;
        run.livesLostAtFrame.push_back(frame);
    }
    size_t panels = 0;
    in >> panels;
    for (size_t i = 0; i < panels && in; i++) {
        std::string panel;
        PanelStand stand;
        in >> panel >> stand.total >> stand.longest;
        run.stands[panel] = stand;
    }
    return run;
}

}  // namespace

// The ring's position in the map list outlives a game (a retry continues where it stopped), so
// every game is played in a process of its own, which starts at the list's first entry as a
// player's first game does.
BotRun PlayBot(BotKind kind, bool shots, unsigned seed, int stopAtScore, int stuckLimit, bool comfort)
{
    int fds[2];
    if (pipe(fds) != 0) return BotRun();
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::string text = Encode(PlayHere(kind, shots, seed, stopAtScore, stuckLimit, comfort));
        const bool written = write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        BotRun failed;
        failed.frames = -1;   // no game was played
        return failed;
    }
    return Decode(text);
}
