#include "meta/save_writer.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "fatal_error.h"
#include "log_system.h"

// Shared by the writer and its thread, so that a thread left inside a write
// at the game's end still has it when the write returns.
struct SaveWriter::State {
    struct Save {
        std::deque<File> files;
        Outcome outcome;
        // Its first file was taken: it keeps the rest, so that its outcome
        // is told whole.
        bool begun = false;
    };

    State(Write write, Check check) : write(std::move(write)), check(std::move(check)) {}

    // No save queued and none being written.
    bool idle() const { return pending.empty() && !writing; }
    // The files not written yet: the rest of the save being written, then
    // every one queued.
    std::vector<std::string> unwritten() const
    {
        std::vector<std::string> paths;
        // While the check is asked, the save's files are all still queued.
        if (writing && !writingPath.empty())
            paths.push_back(writingPath);
        for (const Save& save : pending)
            for (const File& file : save.files)
                paths.push_back(file.path);
        return paths;
    }
    // Waits until idle or `deadline`; true when idle.
    bool waitIdle(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline)
    {
        return idleChanged.wait_until(lock, deadline, [this] { return idle(); });
    }

    const Write write;
    const Check check;
    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable idleChanged;
    // The save being written stays at the front until its last file is.
    std::deque<Save> pending;
    std::vector<Outcome> outcomes;
    bool writing = false;
    std::string writingPath;
    // The check refused a save: every save from then on is dropped.
    bool refused = false;
    bool stopping = false;
    // Left behind by stop: ends after the write it is in, saying nothing.
    bool abandoned = false;
    std::thread::id thread;
};

namespace {

// The writers running now, for the fatal report.
std::mutex gRunningMutex;
std::vector<std::shared_ptr<SaveWriter::State>> gRunning;

bool writeToDisk(const SaveWriter::File& file, SaveFile::WriteFailure& failure)
{
    return SaveFile::writeEncoded(file.path, file.bytes, failure);
}

void leaveRunning(const std::shared_ptr<SaveWriter::State>& state)
{
    std::lock_guard<std::mutex> lock(gRunningMutex);
    std::erase(gRunning, state);
}

std::string joinedPaths(const std::vector<std::string>& paths)
{
    std::string text;
    for (const std::string& path : paths)
        text += (text.empty() ? "'" : ", '") + path + "'";
    return text;
}

// Begins the save at the front, asking the check first, without the lock.
// False when it is not to be written (this check or an earlier one refused:
// it is dropped) or the writer was left behind meanwhile.
bool admit(SaveWriter::State& state, std::unique_lock<std::mutex>& lock)
{
    state.pending.front().begun = true;
    if (!state.refused && state.check) {
        state.writing = true;
        state.writingPath.clear();
        lock.unlock();
        const SaveWriter::Permission permission = state.check();
        lock.lock();
        state.writing = false;
        if (state.abandoned)
            return false;
        SaveWriter::Outcome outcome;
        if (SaveWriter::admitted(permission, state.pending.front().files.front().path, outcome))
            return true;
        state.refused = true;
        state.outcomes.push_back(std::move(outcome));
    }
    if (!state.refused)
        return true;
    state.pending.pop_front();
    state.idleChanged.notify_all();
    return false;
}

void run(const std::shared_ptr<SaveWriter::State>& state)
{
    using State = SaveWriter::State;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->thread = std::this_thread::get_id();
    }
    for (;;) {
        SaveWriter::File file;
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->work.wait(lock, [&] { return state->stopping || !state->pending.empty(); });
            // Stopping still writes everything queued: the last save is the
            // game's end.
            if (state->abandoned || state->pending.empty())
                return;
            if (!state->pending.front().begun && !admit(*state, lock))
                continue;
            State::Save& save = state->pending.front();
            file = std::move(save.files.front());
            save.files.pop_front();
            state->writing = true;
            state->writingPath = file.path;
        }
        SaveFile::WriteFailure failure;
        const bool written = state->write(file, failure);
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->writing = false;
            if (state->abandoned)
                return;
            // Logged under the lock: once stop has left the thread behind,
            // the log may be gone.
            State::Save& save = state->pending.front();
            SaveWriter::note(save.outcome, file, written, failure);
            if (save.files.empty()) {
                state->outcomes.push_back(std::move(save.outcome));
                state->pending.pop_front();
            }
        }
        state->idleChanged.notify_all();
    }
}

}  // namespace

SaveWriter::SaveWriter(Write write, Check check)
    : mState(std::make_shared<State>(write ? std::move(write) : Write(writeToDisk), std::move(check)))
{
}

SaveWriter::~SaveWriter()
{
    if (!mStopped)
        stop(EXIT_WAIT);
}

bool SaveWriter::start(std::string* reason)
{
    std::shared_ptr<State> state = mState;
    if (!mThread.start("save-writer", [state] { run(state); }, reason))
        return false;
    {
        std::lock_guard<std::mutex> lock(gRunningMutex);
        gRunning.push_back(mState);
    }
    VQ::setFatalFinishHook(&SaveWriter::finishAll);
    return true;
}

void SaveWriter::queue(std::vector<File> files)
{
    if (files.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(mState->mutex);
        for (State::Save& waiting : mState->pending) {
            if (waiting.begun)
                continue;
            std::erase_if(waiting.files, [&](const File& older) {
                return std::any_of(files.begin(), files.end(), [&](const File& file) { return file.path == older.path; });
            });
        }
        std::erase_if(mState->pending, [](const State::Save& save) { return !save.begun && save.files.empty(); });
        mState->pending.push_back({std::deque<File>(std::make_move_iterator(files.begin()),
                                                    std::make_move_iterator(files.end())),
                                   {}});
    }
    mState->work.notify_one();
}

void SaveWriter::flush()
{
    std::unique_lock<std::mutex> lock(mState->mutex);
    mState->idleChanged.wait(lock, [this] { return mState->idle(); });
}

void SaveWriter::note(Outcome& outcome, const File& file, bool written, const SaveFile::WriteFailure& failure)
{
    if (written)
        return;
    SaveFile::logNotWritten(file.path, file.bytes, failure);
    if (outcome.written)
        outcome = {false, file.path, failure};
}

bool SaveWriter::admitted(const Permission& permission, const std::string& path, Outcome& outcome)
{
    if (!permission.line.empty())
        VQ::logIfPossible(permission.line);
    if (!permission.granted)
        outcome = {false, path, {"the save folder is no longer this copy's", 0}, true};
    return permission.granted;
}

std::vector<SaveWriter::Outcome> SaveWriter::takeOutcomes()
{
    std::lock_guard<std::mutex> lock(mState->mutex);
    return std::exchange(mState->outcomes, {});
}

std::vector<std::string> SaveWriter::stop(std::chrono::milliseconds bound)
{
    if (mStopped)
        return {};
    mStopped = true;
    leaveRunning(mState);
    std::vector<std::string> unwritten;
    {
        std::unique_lock<std::mutex> lock(mState->mutex);
        mState->stopping = true;
        mState->work.notify_all();
        if (!mThread.started() || !mState->waitIdle(lock, std::chrono::steady_clock::now() + bound)) {
            unwritten = mState->unwritten();
            mState->abandoned = true;
            mState->pending.clear();
        }
    }
    mState->work.notify_all();
    if (unwritten.empty()) {
        mThread.join();
        return unwritten;
    }
    mThread.detach();
    VQ::logIfPossible(VQ::formatString("ERROR: The disk did not finish the saves within %lld ms; not written: %s",
                                       static_cast<long long>(bound.count()), joinedPaths(unwritten).c_str()));
    return unwritten;
}

void SaveWriter::finishAll(std::chrono::milliseconds bound, const char* end)
{
    std::vector<std::shared_ptr<State>> running;
    {
        std::lock_guard<std::mutex> lock(gRunningMutex);
        running = gRunning;
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::vector<std::string> unwritten;
    for (const std::shared_ptr<State>& state : running) {
        std::unique_lock<std::mutex> lock(state->mutex);
        if (state->thread == std::this_thread::get_id() || !state->waitIdle(lock, deadline)) {
            for (std::string& path : state->unwritten())
                unwritten.push_back(std::move(path));
        }
    }
    if (!unwritten.empty())
        VQ::logIfPossible(std::string("ERROR: Save files not written before ") + end + ": " +
                          joinedPaths(unwritten));
}
