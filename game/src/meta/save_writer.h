#pragma once
// Writes save files on a thread of its own: a crash-safe write flushes the
// file and its folder to disk, which takes from a few to a hundred
// milliseconds, longer than a frame. The files are written in the order
// they were handed over; a file still waiting when a newer one of the same
// path comes is dropped, since the newer holds all it held. Owned by
// GameProperties while the game runs.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "meta/save_file.h"
#include "platform/thread_posix.h"

class SaveWriter {
public:
    struct File {
        std::string path;
        std::vector<uint8_t> bytes;  // as SaveFile::encode makes them
        // Whether its outcome is handed back (takeOutcomes).
        bool reports = false;
    };
    struct Outcome {
        std::string path;
        bool written = false;
        SaveFile::WriteFailure failure;
    };

    SaveWriter() = default;
    // Writes what is queued, then ends the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // False, with the system's reason, when the thread could not start.
    bool start(std::string* reason = nullptr);
    // Queues the files, in order, after those already queued.
    void queue(std::vector<File> files);
    // Returns once every file queued so far has been written or has failed.
    void flush();
    // The outcomes of the files that report, oldest first, since the last
    // call.
    std::vector<Outcome> takeOutcomes();

private:
    void run();

    std::mutex mMutex;
    std::condition_variable mWork;
    std::condition_variable mIdle;
    std::deque<File> mPending;
    std::vector<Outcome> mOutcomes;
    bool mWriting = false;
    bool mStopping = false;
    VQ::Thread mThread;
};
