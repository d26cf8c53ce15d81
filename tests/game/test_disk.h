#pragma once
// A disk for the save writer under test: each write waits while the disk is
// held, takes `delay`, is recorded, and reaches the real file when
// `toFiles`. The folder's check before a save (checkOn) waits the same way,
// is recorded as "(check)" and answers `permission`. A thread named
// `mustNotWait` (the game's) never waits on it: it is only counted. Shared
// with the writer's thread, which may outlive its writer (SaveWriter::stop
// leaves a thread stuck in a write behind).

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "meta/save_writer.h"
#include "support/test_support.h"

struct TestDisk {
    void hold(bool held)
    {
        std::lock_guard<std::mutex> lock(mutex);
        this->held = held;
        changed.notify_all();
    }
    // Waits until `count` writes or checks have begun.
    void waitEntered(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(TestSupport::HANG_SECONDS),
                                     [&] { return entered >= count; }));
    }
    std::vector<std::string> writtenSoFar()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return written;
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    std::chrono::milliseconds delay{0};
    bool toFiles = false;
    SaveWriter::Permission permission;
    std::thread::id mustNotWait;
    int enteredByMustNotWait = 0;
    int entered = 0;
    std::vector<std::string> written;

    // Counts one call and waits while the disk is held; false for the thread
    // that must not wait, which is only counted.
    bool enter()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (std::this_thread::get_id() == mustNotWait) {
            ++enteredByMustNotWait;
            return false;
        }
        ++entered;
        changed.notify_all();
        changed.wait(lock, [&] { return !held; });
        return true;
    }
};

inline SaveWriter::Write writeOn(const std::shared_ptr<TestDisk>& disk)
{
    return [disk](const SaveWriter::File& file, SaveFile::WriteFailure& failure) {
        disk->enter();
        std::this_thread::sleep_for(disk->delay);
        const bool written = !disk->toFiles || SaveFile::writeEncoded(file.path, file.bytes, failure);
        std::lock_guard<std::mutex> lock(disk->mutex);
        disk->written.push_back(file.path);
        return written;
    };
}

inline SaveWriter::Check checkOn(const std::shared_ptr<TestDisk>& disk)
{
    return [disk] {
        disk->enter();
        std::lock_guard<std::mutex> lock(disk->mutex);
        disk->written.push_back("(check)");
        return disk->permission;
    };
}

// Waits until no writer's thread holds the disk any more: a thread left
// behind has then ended.
inline void waitUntilLetGo(const std::shared_ptr<TestDisk>& disk)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TestSupport::HANG_SECONDS);
    while (disk.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(disk.use_count(), 1);
}
