#pragma once
// Writes save files on a thread of its own: a crash-safe write flushes the
// file and its folder to disk, which takes from a few to a hundred
// milliseconds, longer than a frame. Saves (each a few files) are written
// in the order they were handed over, their files in order; a file still
// waiting when a newer one of the same path comes is dropped, since the
// newer holds all it held. Owned by GameProperties while the game runs.
//
// A disk that stops answering holds the thread inside a write for as long
// as it likes, so nothing that must end waits for it without a bound: the
// game's end waits at most EXIT_WAIT (stop), a fatal report at most its
// own bound (finishAll). Whatever else a save asks of its folder (whether
// it is still this copy's) is asked on the same thread, for the same
// reason.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "meta/save_file.h"
#include "platform/thread_posix.h"

class SaveWriter {
public:
    struct File {
        std::string path;
        std::vector<uint8_t> bytes;  // as SaveFile::encode makes them
    };
    // How one save ended: written when every file of it was; otherwise the
    // first file that was not, and why.
    struct Outcome {
        bool written = true;
        std::string path;
        SaveFile::WriteFailure failure;
        // The check refused it: the folder is no longer this copy's, and no
        // save after it is written either.
        bool refused = false;
    };
    // Writes one file (false, with the reason, when the old one is left);
    // SaveFile::writeEncoded unless given.
    using Write = std::function<bool(const File& file, SaveFile::WriteFailure& failure)>;
    // Asked before each save's first file: whether the folder is still this
    // copy's to write. `line`, when not empty, is logged. It may reach the
    // folder (the game's lock check), and so wait as long as a write.
    struct Permission {
        bool granted = true;
        std::string line;
    };
    using Check = std::function<Permission()>;

    // How long the game's end waits for the saves still queued: a save
    // takes at most about a tenth of a second on a busy disk, and a disk
    // that has not finished a few of them by then is taken as not
    // answering.
    static constexpr std::chrono::milliseconds EXIT_WAIT{5000};

    // No check unless given: every save is written.
    explicit SaveWriter(Write write = {}, Check check = {});
    // stop(EXIT_WAIT), unless stopped already.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // False, with the system's reason, when the thread could not start.
    bool start(std::string* reason = nullptr);
    // Queues one save's files, in order, after those already queued.
    void queue(std::vector<File> files);
    // Returns once every file queued so far has been written or has failed.
    void flush();
    // The outcomes of the saves finished since the last call, oldest first.
    std::vector<Outcome> takeOutcomes();

    // Writes what is queued, waiting at most `bound`, and ends the thread.
    // Returns the paths it could not write in that time (empty when all
    // were), which an "ERROR: " line names: the thread is then left inside
    // its write, to end on its own after it, writing and logging nothing
    // more; the files still queued are not written.
    std::vector<std::string> stop(std::chrono::milliseconds bound);

    // Adds how the write of `file`, one of the save `outcome` tells, went:
    // a failure is logged, and the save's first is kept.
    static void note(Outcome& outcome, const File& file, bool written, const SaveFile::WriteFailure& failure);
    // Logs the check's line; false, with `outcome` telling the refusal, when
    // it refused the save whose first file is `path`.
    static bool admitted(const Permission& permission, const std::string& path, Outcome& outcome);

    // For an end without the orderly shut-down (VQ::finishBeforeEnd), on any
    // thread: every running writer writes what it holds, all of them within
    // `bound` together. A writer whose own thread ends the game is not
    // waited for. The paths not written by then are logged, as not written
    // "before <end>".
    static void finishAll(std::chrono::milliseconds bound, const char* end);

    struct State;

private:
    std::shared_ptr<State> mState;
    VQ::Thread mThread;
    bool mStopped = false;
};
