/*
 * Runs a function in a forked copy of the process and collects the string it returns through a
 * pipe, with a time bound. start forks; the copy runs the work, writes the answer and leaves with
 * _exit. The parent reads without blocking through poll or wait until end of file, then reaps the
 * copy and judges success by an exit status of 0. A failure, timeout or stop kills and reaps the
 * copy. The exit status codes and describeStatus turn the copy's end into a reason for the log.
 */
#include "platform/process_copy.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>

namespace VQ {

namespace {

// Set only in the forked copy, so isProcessCopy is false in the parent.
std::atomic<bool> gIsCopy{false};

// The copy's exit statuses that say why it gave no answer.
constexpr int EXIT_WORK_THREW = 3;
constexpr int EXIT_TERMINATED = 4;
constexpr int EXIT_WRITE_FAILED = 5;

// Seconds from the steady clock, so deadlines are not moved by changes to the wall clock.
double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Installed as the terminate handler, so std::terminate in the copy exits with status 4 instead of
// aborting.
[[noreturn]] void endCopyTerminated()
{
    _exit(EXIT_TERMINATED);
}

// The handlers this process installed (the crash report, the close) write
// files and tell other threads: the copy ends by the signal itself instead.
void takeDefaultSignals()
{
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        ::signal(signal, SIG_DFL);
    sigset_t all;
    sigemptyset(&all);
    // The copy inherits the forking thread's signal mask; clearing it lets the default actions
    // above take effect.
    pthread_sigmask(SIG_SETMASK, &all, nullptr);
    std::set_terminate(endCopyTerminated);
}

[[noreturn]] void runCopy(const std::function<std::string()>& work, int out, pid_t parent)
{
    gIsCopy.store(true);
    // A copy outlives no parent, even one killed outright.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after prctl. If the parent already died
    // after fork, the copy has been reparented and leaves at once.
    if (getppid() != parent)
        _exit(EXIT_TERMINATED);
    takeDefaultSignals();
    std::string answer;
    try {
        // Any exception is caught here, so none can reach terminate; it becomes status 3.
        answer = work();
    } catch (...) {
        _exit(EXIT_WORK_THREW);
    }
    const char* data = answer.data();
    size_t left = answer.size();
    while (left > 0) {
        const ssize_t written = ::write(out, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes or a real error gives up with status 5; short writes loop on.
        if (written <= 0)
            _exit(EXIT_WRITE_FAILED);
        data += written;
        left -= size_t(written);
    }
    // No destructor, no handler registered with atexit, no buffered output:
    // everything they would touch belongs to the parent.
    _exit(0);
}

// A signal wins over an exit code. Known exit codes map to their reason and others show the raw
// number.
std::string describeStatus(int status)
{
    if (WIFSIGNALED(status))
        return std::string("ended by signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status)) {
        switch (WEXITSTATUS(status)) {
        case EXIT_WORK_THREW:
            return "its work threw an exception";
        case EXIT_TERMINATED:
            return "it was terminated";
        case EXIT_WRITE_FAILED:
            return "its answer could not be written";
        case PROCESS_COPY_FATAL_STATUS:
            return "it met a fatal error";
        default:
            return "it exited with status " + std::to_string(WEXITSTATUS(status));
        }
    }
    return "it ended with status " + std::to_string(status);
}

}  // namespace

bool isProcessCopy()
{
    return gIsCopy.load();
}

ProcessCopy::~ProcessCopy()
{
    stop();
}

// stop first, so a previous copy still working is killed and reaped before a new fork.
bool ProcessCopy::start(const std::function<std::string()>& work, double seconds, std::string* reason)
{
    stop();
    int ends[2];
    // O_CLOEXEC keeps both ends out of programs this process may exec.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        if (reason)
            *reason = std::string("no pipe: ") + strerror(errno);
        return false;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        if (reason)
            *reason = std::string("no copy: ") + strerror(errno);
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (child == 0) {
        close(ends[0]);
        // runCopy never returns, so the child never reaches the parent's code below.
        runCopy(work, ends[1], parent);
    }
    // The parent must drop its write end, or read would never see end of file after the copy
    // exits.
    close(ends[1]);
    // Non-blocking, so readAnswer returns at once with EAGAIN while the copy is silent.
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    mChild = child;
    mPipe = ends[0];
    mDeadline = now() + seconds;
    mState = State::Working;
    mAnswer.clear();
    mFailure.clear();
    return true;
}

// Drains everything available into mAnswer, looping until end of file (true) or until no more data
// is ready (false).
bool ProcessCopy::readAnswer()
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(mPipe, buffer, sizeof buffer);
        if (got > 0) {
            mAnswer.append(buffer, size_t(got));
            continue;
        }
        if (got == 0)
            return true;
        if (errno == EINTR)
            continue;
        // EAGAIN: the copy is still at work. Any other error ends the reading
        // as an end of file would; the exit status tells what happened.
        return errno != EAGAIN && errno != EWOULDBLOCK;
    }
}

void ProcessCopy::closePipe()
{
    if (mPipe >= 0) {
        close(mPipe);
        mPipe = -1;
    }
    mChild = -1;
}

void ProcessCopy::fail(const std::string& why)
{
    // mChild is positive only while the copy is unreaped; it is killed and waited for so no zombie
    // remains.
    if (mChild > 0) {
        kill(mChild, SIGKILL);
        while (waitpid(mChild, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    closePipe();
    mAnswer.clear();
    mFailure = why;
    mState = State::Failed;
}

ProcessCopy::State ProcessCopy::poll()
{
    // Answered and Failed stay as they are until stop or start.
    if (mState != State::Working)
        return mState;
    if (!readAnswer()) {
        if (now() > mDeadline)
            fail("it was still at work when its time was up");
        return mState;
    }
    // The copy closed its end: it is ending, if it has not ended already.
    int status = 0;
    pid_t ended;
    // End of file means the copy has closed its end, so this blocking wait is expected to finish
    // promptly.
    while ((ended = waitpid(mChild, &status, 0)) < 0 && errno == EINTR) {
    }
    // Cleared before fail, so fail does not signal a pid that has already been reaped and may be
    // reused.
    mChild = -1;
    if (ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        closePipe();
        mState = State::Answered;
        return mState;
    }
    // The answer is dropped on any end other than exit status 0, even if bytes arrived.
    fail(ended > 0 ? describeStatus(status) : std::string("it could not be waited for: ") + strerror(errno));
    return mState;
}

ProcessCopy::State ProcessCopy::wait()
{
    while (poll() == State::Working) {
        const double left = mDeadline - now();
        // Sleeps until the pipe is readable or the deadline passes. The +1 ms keeps the timeout
        // from rounding down below the time left, so the loop does not spin just before the
        // deadline.
        pollfd readable{mPipe, POLLIN, 0};
        ::poll(&readable, 1, left > 0.0 ? int(left * 1000.0) + 1 : 0);
    }
    return mState;
}

void ProcessCopy::stop()
{
    // Only a working copy is killed. An Answered or Failed state just forgets its answer and
    // reason.
    if (mState == State::Working)
        fail("stopped");
    mState = State::Idle;
    mAnswer.clear();
    mFailure.clear();
}

}  // namespace VQ
