#pragma once
// Work played on in a copy of the whole process (fork), for state that no
// other way can copy: a level's board, its chips, rules and scripts and the
// one random sequence they draw from. The copy starts with all of this
// process's memory as it stands, changes none of it, and answers with a line
// of text when its work ends.
//
// The copy has only the thread that made it. Whatever the other threads
// held at that moment (the sound device's mixer, the renderer's rasterisers,
// a loading job's lock) stays held there for good, so the copy draws,
// plays, shows and saves nothing: in it the log is silent, files made
// through the crash-safe writer are refused, a fatal report or a crash ends
// it at once without a word, and a close signal ends it. Work that waits
// on another thread all the same is ended by the bound its maker sets.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace VQ {

// True inside a copy made by ProcessCopy.
bool isProcessCopy();

// The exit status of a copy that met a fatal error.
constexpr int PROCESS_COPY_FATAL_STATUS = 6;

class ProcessCopy {
public:
    ProcessCopy() = default;
    // A copy still working is ended.
    ~ProcessCopy();
    ProcessCopy(const ProcessCopy&) = delete;
    ProcessCopy& operator=(const ProcessCopy&) = delete;

    // Makes the copy and runs `work` in it, to be asked for its answer within
    // `seconds` of now. False when no copy could be made (the reason in
    // `reason`, when given); nothing runs then. One copy at a time.
    bool start(const std::function<std::string()>& work, double seconds, std::string* reason = nullptr);

    enum class State { Idle, Working, Answered, Failed };
    // Looks without waiting: Working while the copy works within its bound,
    // Answered once its answer is in (answer()), Failed when it ended
    // without one, crashed, or overstayed its bound (then it is ended).
    State poll();
    // Waits for the answer or the failure, at most until the bound.
    State wait();
    State state() const { return mState; }
    const std::string& answer() const { return mAnswer; }
    // Why the copy failed, for the log.
    const std::string& failure() const { return mFailure; }
    // Ends a copy still working; the state goes back to Idle.
    void stop();

private:
    void fail(const std::string& why);
    // Closes the pipe and forgets the child, which was waited for (or never
    // started).
    void closePipe();
    // Reads what the copy has written; true at its end of file.
    bool readAnswer();

    pid_t mChild = -1;
    int mPipe = -1;
    double mDeadline = 0.0;
    State mState = State::Idle;
    std::string mAnswer;
    std::string mFailure;
};

}  // namespace VQ
