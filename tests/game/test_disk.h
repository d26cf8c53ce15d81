#pragma once
// A disk for the save writer under test: each write waits while the disk is
// held, takes `delay`, is recorded, and reaches the real file when
// `toFiles`. Shared with the writer's thread, which may outlive its writer
// (SaveWriter::stop leaves a thread stuck in a write behind).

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
    // Waits until `count` writes have begun.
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
    int entered = 0;
    std::vector<std::string> written;
};

inline SaveWriter::Write writeOn(const std::shared_ptr<TestDisk>& disk)
{
    return [disk](const SaveWriter::File& file, SaveFile::WriteFailure& failure) {
        {
            std::unique_lock<std::mutex> lock(disk->mutex);
            ++disk->entered;
            disk->changed.notify_all();
            disk->changed.wait(lock, [&] { return !disk->held; });
        }
        std::this_thread::sleep_for(disk->delay);
        const bool written = !disk->toFiles || SaveFile::writeEncoded(file.path, file.bytes, failure);
        std::lock_guard<std::mutex> lock(disk->mutex);
        disk->written.push_back(file.path);
        return written;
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
