// Saving a file so that no moment of failure or crash leaves it torn: each of the save's system
// calls in turn fails, or the process stops right after it, and the file on disk must be the old
// one or the new one, whole, with no temporary file left after a failure.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SaveFile.h"
#include "TestSupport.h"

namespace {
const std::string kOld = "the old contents, whole\n";
const std::string kNew = std::string(3000, 'n') + " and the new contents, whole\n";

// The stand-ins: every call counts; the one numbered failAt fails with failErrno, and after the
// one numbered stopAfter the process ends on the spot, as a crash or a kill would end it.
struct Plan {
    int calls = 0;
    int failAt = 0;
    int failErrno = EIO;
    int stopAfter = 0;
    size_t writeChunk = 0;   // when set, a write takes at most this many bytes
    int edits = 0;           // syncs at which another program, taking no lock, saves the file
    std::string edited;      // the file that program saves
};
Plan plan;
const SaveCalls real = RealSaveCalls();

bool Failing()
{
    plan.calls++;
    if (plan.calls != plan.failAt) return false;
    errno = plan.failErrno;
    return true;
}
template <typename R>
R Done(R result)
{
    if (plan.calls == plan.stopAfter) _exit(0);
    return result;
}

SaveCalls StandIns()
{
    SaveCalls c;
    c.mkdir = [](const char* p, mode_t m) { return Failing() ? -1 : Done(real.mkdir(p, m)); };
    c.mkstemp = [](char* t) { return Failing() ? -1 : Done(real.mkstemp(t)); };
    c.fchmod = [](int fd, mode_t m) { return Failing() ? -1 : Done(real.fchmod(fd, m)); };
    c.write = [](int fd, const void* b, size_t n) -> ssize_t {
        if (Failing()) return -1;
        if (plan.writeChunk != 0 && n > plan.writeChunk) n = plan.writeChunk;
        return Done(real.write(fd, b, n));
    };
    c.fsync = [](int fd) {
        if (plan.edits > 0) {
            plan.edits--;
            std::ofstream(plan.edited, std::ios::binary | std::ios::app) << "an editor's line\n";
        }
        return Failing() ? -1 : Done(real.fsync(fd));
    };
    c.close = [](int fd) {
        // A failing close still closes: the descriptor is gone either way on Linux.
        const bool fail = Failing();
        const int result = real.close(fd);
        return fail ? -1 : Done(result);
    };
    c.rename = [](const char* a, const char* b) { return Failing() ? -1 : Done(real.rename(a, b)); };
    c.openDirectory = [](const char* p) { return Failing() ? -1 : Done(real.openDirectory(p)); };
    c.unlink = [](const char* p) { return Done(real.unlink(p)); };
    return c;
}

// The directory's entries other than the file itself.
int OtherEntries(const std::string& dir, const std::string& keep)
{
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename() != keep) n++;
    return n;
}

class SaveFile : public testing::Test {
protected:
    void SetUp() override
    {
        plan = Plan();
        // No save of an earlier test may still be with the worker as the calls change.
        WaitForSaves(std::chrono::steady_clock::now() + std::chrono::seconds(kSaveWaitSeconds));
        SaveFileCalls() = StandIns();
        dir_ = tmp_.Path() + "/saves";
        path_ = dir_ + "/best";
        tmp_.MakeDir("saves");
        std::ofstream(path_, std::ios::binary) << kOld;
    }
    void TearDown() override { SaveFileCalls() = real; }

    // The number of calls a whole save makes.
    int CallsOfASave()
    {
        std::string error;
        EXPECT_TRUE(SaveFileAtomically(path_, kNew, true, &error)) << error;
        const int calls = plan.calls;
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << kOld;
        plan = Plan();
        return calls;
    }

    TempDir tmp_;
    std::string dir_, path_;
};
}

TEST_F(SaveFile, ReplacesTheFileAndLeavesNothingElse)
{
    std::string error;
    ASSERT_TRUE(SaveFileAtomically(path_, kNew, false, &error)) << error;
    EXPECT_EQ(FileContents(path_), kNew);
    EXPECT_EQ(OtherEntries(dir_, "best"), 0);
    // What the umask allows, as any new file.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(SaveFile, ShortWritesAreCarriedOn)
{
    plan.writeChunk = 7;
    std::string error;
    ASSERT_TRUE(SaveFileAtomically(path_, kNew, false, &error)) << error;
    EXPECT_EQ(FileContents(path_), kNew);
}

TEST_F(SaveFile, MakesMissingDirectoriesOnlyWhenAsked)
{
    const std::string deep = tmp_.Path() + "/a/b/c/best";
    std::string error;
    EXPECT_FALSE(SaveFileAtomically(deep, kNew, false, &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    ASSERT_TRUE(SaveFileAtomically(deep, kNew, true, &error)) << error;
    EXPECT_EQ(FileContents(deep), kNew);
    struct stat st {};
    ASSERT_EQ(stat((tmp_.Path() + "/a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Each call failing in turn (an error, a full disk): the save says so, the old file is whole and
// no temporary file is left behind. A failure after the rename leaves the new file.
TEST_F(SaveFile, AFailureAtEveryCallKeepsAWholeFile)
{
    const int calls = CallsOfASave();
    ASSERT_GE(calls, 7);
    for (int at = 1; at <= calls; at++) {
        SCOPED_TRACE("failing call " + std::to_string(at) + " of " + std::to_string(calls));
        for (const int err : {EIO, ENOSPC}) {
            plan = Plan();
            plan.failAt = at;
            plan.failErrno = err;
            std::string error;
            EXPECT_FALSE(SaveFileAtomically(path_, kNew, true, &error));
            EXPECT_NE(error.find(std::strerror(err)), std::string::npos) << error;
            const std::string now = FileContents(path_);
            EXPECT_TRUE(now == kOld || now == kNew) << "torn: " << now.size() << " bytes";
            EXPECT_EQ(OtherEntries(dir_, "best"), 0);
            std::ofstream(path_, std::ios::binary | std::ios::trunc) << kOld;
        }
    }
}

// The process killed right after each call: the file is the old one until the rename and the
// new one from it on, never anything between.
TEST_F(SaveFile, AStopAfterEveryCallKeepsAWholeFile)
{
    const int calls = CallsOfASave();
    bool renamed = false;
    for (int after = 1; after <= calls; after++) {
        SCOPED_TRACE("stopped after call " + std::to_string(after) + " of " + std::to_string(calls));
        fflush(stdout);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            plan = Plan();
            plan.stopAfter = after;
            std::string error;
            SaveFileAtomically(path_, kNew, true, &error);
            _exit(1);   // not reached: the plan stops it first
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::string now = FileContents(path_);
        ASSERT_TRUE(now == kOld || now == kNew) << "torn: " << now.size() << " bytes";
        // Once the new file has appeared, no later stop brings the old one back.
        if (renamed) {
            EXPECT_EQ(now, kNew);
        }
        renamed = now == kNew;
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << kOld;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().filename() != "best") std::filesystem::remove(e.path());
    }
    EXPECT_TRUE(renamed) << "the last call left the old file";
}

// A file replaced keeps its permissions, whatever the umask says; one its owner cannot write is
// left as it is, and the error says why.
TEST_F(SaveFile, KeepsTheModeAndLeavesReadOnlyFiles)
{
    struct Case {
        mode_t mode;
        bool saved;
    };
    const Case cases[] = {{0600, true}, {0640, true}, {0604, true}, {0444, false}, {0400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode));
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << kOld;
        ASSERT_EQ(chmod(path_.c_str(), c.mode), 0);
        std::string error;
        EXPECT_EQ(SaveFileAtomically(path_, kNew, true, &error), c.saved) << error;
        EXPECT_EQ(FileContents(path_), c.saved ? kNew : kOld);
        EXPECT_EQ(OtherEntries(dir_, "best"), 0);
        struct stat st {};
        ASSERT_EQ(stat(path_.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode);
        if (!c.saved) {
            EXPECT_NE(error.find(path_ + " is read-only"), std::string::npos) << error;
        }
        chmod(path_.c_str(), 0600);
    }
}

// Another program (an editor) saves the file, taking no lock, while the save writes its own:
// the change is noticed before the rename and the file is read and edited again, so both stay.
// A file that never holds still is left as it is, for a later try, as a held lock is.
TEST_F(SaveFile, AFileChangedMeanwhileIsEditedAgain)
{
    const auto addOurs = [&](std::string* bytes) {
        *bytes = FileContents(path_) + "our line\n";
        return true;
    };
    struct Case {
        int edits;
        bool saved;
        std::string file;
    };
    const std::string line = "an editor's line\n";
    const Case cases[] = {
        {0, true, kOld + "our line\n"},
        {1, true, kOld + line + "our line\n"},
        {2, true, kOld + line + line + "our line\n"},
        {100, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edits);
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << kOld;
        plan = Plan();
        plan.edits = c.edits;
        plan.edited = path_;
        std::string error;
        bool busy = false;
        EXPECT_EQ(UpdateFileAtomically(path_, true, addOurs, &error, &busy), c.saved) << error;
        EXPECT_EQ(busy, !c.saved);
        if (c.saved) {
            EXPECT_EQ(FileContents(path_), c.file);
        } else {
            EXPECT_EQ(FileContents(path_).find("our line"), std::string::npos);
            EXPECT_NE(error.find(path_ + " kept changing"), std::string::npos) << error;
        }
        EXPECT_EQ(OtherEntries(dir_, "best"), 0);
    }
}

// A symbolic link stays a link: the file it leads to (through any number of links, relative or
// absolute) is replaced beside itself, and nothing is written beside the link. A link to nothing
// or a loop of links is named and left as it is.
TEST_F(SaveFile, LinksStayLinks)
{
    const std::string elsewhere = tmp_.Path() + "/dotfiles";
    tmp_.MakeDir("dotfiles");
    const std::string kept = elsewhere + "/best";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;   // link path in saves/, what it holds
        bool saved;
        std::string error;   // part of the error when not saved
    };
    const Case cases[] = {
        {"absolute link", {{"best", kept}}, true, ""},
        {"relative link", {{"best", "../dotfiles/best"}}, true, ""},
        {"a chain of links", {{"best", "mid"}, {"mid", kept}}, true, ""},
        {"dangling link", {{"best", "../dotfiles/gone"}}, false, "which is not there; it is left as it is"},
        {"loop", {{"best", "mid"}, {"mid", "best"}}, false, "is a loop of links; it is left as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path_);
        std::filesystem::remove(dir_ + "/mid");
        std::ofstream(kept, std::ios::binary | std::ios::trunc) << kOld;
        for (const auto& link : c.links) std::filesystem::create_symlink(link.second, dir_ + "/" + link.first);
        std::string error;
        EXPECT_EQ(SaveFileAtomically(path_, kNew, true, &error), c.saved) << error;
        EXPECT_TRUE(std::filesystem::is_symlink(path_));
        EXPECT_EQ(FileContents(kept), c.saved ? kNew : kOld);
        EXPECT_EQ(OtherEntries(elsewhere, "best"), 0);
        EXPECT_EQ(OtherEntries(dir_, "best"), static_cast<int>(c.links.size()) - 1);
        if (!c.saved) {
            EXPECT_NE(error.find(path_), std::string::npos) << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
        std::string target;
        EXPECT_EQ(SaveTarget(path_, &target, &error), c.saved);
        if (c.saved) {
            EXPECT_EQ(std::filesystem::canonical(target), std::filesystem::canonical(kept));
        }
    }
}
