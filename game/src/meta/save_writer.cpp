#include "meta/save_writer.h"

#include <algorithm>
#include <utility>

SaveWriter::~SaveWriter()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWork.notify_all();
    mThread.join();
}

bool SaveWriter::start(std::string* reason)
{
    return mThread.start([this] { run(); }, reason);
}

void SaveWriter::queue(std::vector<File> files)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (File& file : files) {
            std::erase_if(mPending, [&](const File& waiting) { return waiting.path == file.path; });
            mPending.push_back(std::move(file));
        }
    }
    mWork.notify_one();
}

void SaveWriter::flush()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mIdle.wait(lock, [this] { return mPending.empty() && !mWriting; });
}

std::vector<SaveWriter::Outcome> SaveWriter::takeOutcomes()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return std::exchange(mOutcomes, {});
}

void SaveWriter::run()
{
    for (;;) {
        File file;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWork.wait(lock, [this] { return mStopping || !mPending.empty(); });
            // Stopping still writes everything queued: the last save is the
            // game's end.
            if (mPending.empty())
                return;
            file = std::move(mPending.front());
            mPending.pop_front();
            mWriting = true;
        }
        Outcome outcome;
        outcome.path = file.path;
        outcome.written = SaveFile::writeEncoded(file.path, file.bytes, &outcome.failure);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mWriting = false;
            if (file.reports)
                mOutcomes.push_back(std::move(outcome));
        }
        mIdle.notify_all();
    }
}
