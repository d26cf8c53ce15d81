#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/single_instance_posix.h"
#include "support/test_support.h"

using namespace VQ;

namespace {

// Points the runtime folder at `path` (null: unset) for the scope's
// lifetime.
class RuntimeDirScope {
public:
    explicit RuntimeDirScope(const char* path)
    {
        if (const char* old = getenv("XDG_RUNTIME_DIR"))
            mOld = old;
        if (path)
            setenv("XDG_RUNTIME_DIR", path, 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    ~RuntimeDirScope()
    {
        if (mOld.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", mOld.c_str(), 1);
    }

private:
    std::string mOld;
};

}  // namespace

TEST(SingleInstance, SecondCopyOnTheFolderAsksTheFirstToRaiseItsWindow)
{
    TestSupport::TempDir dir;
    const std::string saves = dir.file("saves");
    std::filesystem::create_directories(saves);
    {
        SingleInstance first("Lanterra Title/with slash", saves);
        EXPECT_EQ(first.lockPath(), saves + "/Lanterra_Title_with_slash.lock");
        ASSERT_EQ(first.acquire(), SingleInstance::Result::Acquired);
        EXPECT_FALSE(first.takeRaiseRequest());

        SingleInstance second("Lanterra Title/with slash", saves + "/");
        EXPECT_EQ(second.acquire(), SingleInstance::Result::AlreadyRunning);
        EXPECT_EQ(second.failure(), "");
        EXPECT_TRUE(first.takeRaiseRequest());
        EXPECT_FALSE(first.takeRaiseRequest());

        // Another program's name, or another folder, is another lock.
        SingleInstance other("Other", saves);
        EXPECT_EQ(other.acquire(), SingleInstance::Result::Acquired);
        std::filesystem::create_directories(dir.file("other saves"));
        SingleInstance elsewhere("Lanterra Title/with slash", dir.file("other saves"));
        EXPECT_EQ(elsewhere.acquire(), SingleInstance::Result::Acquired);
        EXPECT_FALSE(first.takeRaiseRequest());
    }
    // Released with its holder; the lock file it leaves does not hold the
    // next start.
    ASSERT_TRUE(std::filesystem::exists(saves + "/Lanterra_Title_with_slash.lock"));
    SingleInstance again("Lanterra Title/with slash", saves);
    EXPECT_EQ(again.acquire(), SingleInstance::Result::Acquired);
}

// Starts given other runtime folders (another login, a cron job, a changed
// TMPDIR), or reaching the folder through a link or a path longer than a
// socket's path may be, still meet the copy that runs on it.
TEST(SingleInstance, EveryStartOnTheFolderMeetsTheCopyThatRunsOnIt)
{
    TestSupport::TempDir dir;
    std::string saves = dir.file("saves");
    while (saves.size() < 200)
        saves += "/a-folder-deep-down";
    std::filesystem::create_directories(saves);
    std::filesystem::create_directory_symlink(saves, dir.file("link"));
    TestSupport::writeFile(dir.file("plain_file"), "");
    std::filesystem::create_directories(dir.file("runtime"));

    std::unique_ptr<SingleInstance> first;
    {
        RuntimeDirScope scope(dir.file("runtime").c_str());
        first = std::make_unique<SingleInstance>("Lanterra", saves);
        ASSERT_EQ(first->acquire(), SingleInstance::Result::Acquired);
    }
    const std::string notAFolder = dir.file("plain_file");
    const char* runtimes[] = {nullptr, "", "relative/runtime", "/no/such/runtime/folder", notAFolder.c_str(), "/tmp"};
    for (const char* runtime : runtimes) {
        SCOPED_TRACE(runtime ? runtime : "(unset)");
        RuntimeDirScope scope(runtime);
        for (const std::string& folder : {saves, dir.file("link")}) {
            SingleInstance second("Lanterra", folder);
            EXPECT_EQ(second.acquire(), SingleInstance::Result::AlreadyRunning);
            EXPECT_EQ(second.failure(), "");
            EXPECT_TRUE(first->takeRaiseRequest()) << folder;
        }
    }
}

// A copy on another machine sharing the folder holds the lock but cannot be
// reached: the second start says so.
TEST(SingleInstance, AHolderThatCannotBeReachedIsNamed)
{
    TestSupport::TempDir dir;
    SingleInstance probe("Lanterra", dir.path());
    const int held = open(probe.lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    SingleInstance second("Lanterra", dir.path());
    EXPECT_EQ(second.acquire(), SingleInstance::Result::AlreadyRunning);
    EXPECT_EQ(second.failure(), "no copy on this machine answers");
    close(held);
    EXPECT_EQ(second.acquire(), SingleInstance::Result::Acquired);
}

// A lock file removed while the copy runs would let a second copy start on
// the folder: the check before a save takes the lock again at its path,
// and says when another copy took the new file first.
TEST(SingleInstance, ARemovedLockFileIsTakenAgainOrNamedAsTakenElsewhere)
{
    TestSupport::TempDir dir;
    TestSupport::TempDir runtime;
    RuntimeDirScope scope(runtime.path().c_str());
    SingleInstance first("Lanterra", dir.path());
    ASSERT_EQ(first.acquire(), SingleInstance::Result::Acquired);
    EXPECT_EQ(first.recheck(), SingleInstance::Hold::Held);

    ASSERT_EQ(unlink(first.lockPath().c_str()), 0);
    EXPECT_EQ(first.recheck(), SingleInstance::Hold::Retaken);
    EXPECT_EQ(first.recheck(), SingleInstance::Hold::Held);
    const int probe = open(first.lockPath().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0) << "the new file is held";
    close(probe);

    // Another copy takes a file put in its place before the check.
    ASSERT_EQ(unlink(first.lockPath().c_str()), 0);
    const int other = open(first.lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(first.recheck(), SingleInstance::Hold::Elsewhere);
    close(other);
}
