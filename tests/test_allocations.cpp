// Play allocates nothing per frame: the only frames that touch the heap are those that read a
// terrain panel from disk. The whole program runs in-process; this executable replaces the C
// allocator with a counting one (operator new and SDL allocate through it too).

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "Demo.h"
#include "MapClass.h"
#include "TestSupport.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
bool counting = false;
long allocations = 0;   // allocations while counting
size_t largest = 0;     // the largest of them, in bytes

void* Counted(void* p, size_t bytes)
{
    if (counting) {
        allocations++;
        if (bytes > largest) largest = bytes;
    }
    return p;
}
}

extern "C" {
void* malloc(size_t n) { return Counted(__libc_malloc(n), n); }
void* calloc(size_t n, size_t size) { return Counted(__libc_calloc(n, size), n * size); }
void* realloc(void* p, size_t n) { return Counted(__libc_realloc(p, n), n); }
void* memalign(size_t align, size_t n) { return Counted(__libc_memalign(align, n), n); }
void* aligned_alloc(size_t align, size_t n) { return Counted(__libc_memalign(align, n), n); }
int posix_memalign(void** out, size_t align, size_t n)
{
    *out = Counted(__libc_memalign(align, n), n);
    return *out != nullptr ? 0 : 12;   // ENOMEM
}
void free(void* p) { __libc_free(p); }

// Which frames read a bitmap: during play, only a panel reload does.
SDL_Surface* SDL_LoadBMP_RW(SDL_RWops* src, int freesrc);
}

namespace {
int panelReads = 0;
}

SDL_Surface* SDL_LoadBMP_RW(SDL_RWops* src, int freesrc)
{
    panelReads++;
    using Real = SDL_Surface* (*)(SDL_RWops*, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_LoadBMP_RW"));
    return real(src, freesrc);
}

namespace {
constexpr int kPlayFrames = 1000;

// The player's hands: right held, a full-charge jump every 50 frames to clear the walls, and a
// double tap of right (a dash) every 200 frames.
void PushKeysFor(int frame)
{
    if (frame == 2) PushKeyDown(SDLK_RIGHT);
    if (frame % 50 == 0) PushKeyDown(SDLK_UP);
    if (frame % 50 == 6) PushKeyUp(SDLK_UP);
    if (frame % 200 == 100) PushKeyUp(SDLK_RIGHT);
    if (frame % 200 == 103) PushKeyDown(SDLK_RIGHT);
}

struct Frame {
    long allocations;
    int panelReads;
};
}

TEST(Allocations, PlayAllocatesOnlyWhenAPanelIsRead)
{
    TempDir dir;
    WriteSampleGameData(dir, 3);
    testClock.delays.reserve(4 * kPlayFrames);   // the clock's own record must not allocate

    std::vector<Frame> frames;
    frames.reserve(kPlayFrames + 1);
    bool done = false;
    // The title's key; or, should the lives run out, E on the result screen.
    DrivePlan plan = ClassicGames(1);
    plan.freshClock = false;
    // Each play flip closes a frame: everything since the flip before belongs to that frame.
    plan.watch = [&](const DrivenFlip& f) {
        if (f.Play() && !done) frames.push_back({allocations, panelReads});
        allocations = 0;
        panelReads = 0;
        counting = !done;
        if (!f.Play()) return;
        if (frames.size() == size_t(kPlayFrames)) {
            done = true;
            counting = false;
            PushQuit();
            return;
        }
        PushKeysFor(static_cast<int>(frames.size()) + 1);
    };
    DriveProgram(plan);
    counting = false;

    ASSERT_EQ(frames.size(), size_t(kPlayFrames)) << "the play ended before a thousand frames";
    int reloads = 0;
    for (size_t i = 0; i < frames.size(); i++) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const Frame& f = frames[i];
        if (f.panelReads > 0) {
            reloads++;
            EXPECT_GT(f.allocations, 0);   // the read itself allocates: the counter works
        } else {
            EXPECT_EQ(f.allocations, 0);
        }
    }
    // The play scrolled far enough to meet several reloads.
    EXPECT_GE(reloads, 3);
}

// The terrain check of a recorded run reads each panel in its own size: no buffer of the largest
// file it would take is allocated (and cleared) for every panel.
TEST(Allocations, TerrainChecksumTakesThePanelsOwnSize)
{
    TempDir dir;
    dir.CopyGameData();
    std::vector<std::string> names;
    {
        MapClass map;
        names = MapListNames(map);
    }
    ASSERT_GE(names.size(), 2u);
    size_t biggest = 0;
    for (const std::string& name : names) biggest = std::max<size_t>(biggest, FileContents(name).size());
    largest = 0;
    counting = true;
    const Uint32 checksum = TerrainChecksum(names);
    counting = false;
    EXPECT_NE(checksum, 0u);
    EXPECT_LE(largest, 2 * biggest + (64u << 10)) << "an allocation of " << largest << " bytes for panels of at most "
                                                 << biggest;
}
