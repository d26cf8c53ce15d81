#pragma once
// Shared test helpers: catching fatal reports in-process, temporary folders
// and running the small child programs.

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "fatal_error.h"
#include "platform/sanitizer_time.h"

namespace TestSupport {

// Thrown by the test fatal hook so that the code under test stops where the
// real report would end the process.
struct FatalErrorThrown : std::runtime_error {
    VQ::FatalReport report;
    explicit FatalErrorThrown(const VQ::FatalReport& r) : std::runtime_error(r.description), report(r) {}
};

// Installs the throwing hook for its lifetime.
class FatalHookScope {
public:
    FatalHookScope();
    ~FatalHookScope();
};

// Runs `body` with the hook installed; returns the report it raised, or a
// report with line -1 when it raised none.
VQ::FatalReport catchFatal(const std::function<void()>& body);

// A test whose time bound is the behaviour itself multiplies the bound by
// this in a sanitizer build.
using VQ::SANITIZER_TIME_FACTOR;

// A fresh folder under the system's temporary folder, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return mPath; }
    std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);

struct ProcessResult {
    bool exited = false;    // ended through exit
    int exitCode = -1;      // when exited
    int signal = 0;         // when ended by a signal
    std::string output;     // standard output, and error unless kept apart
    std::string error;      // standard error, when kept apart
    double processorSeconds = 0.0;  // all its threads took, when it has ended
};

// How long a test waits, in wall time, for a child process, for a line of
// one, or for anything else that is to happen by itself, before it takes it
// as hung: the test's own time limit less the time to report, larger in the
// sanitizer builds. A busy machine or a sanitizer then slows such a test
// without failing it. A bound on how long work may take is a bound on the
// processor time it takes (ChildProcess::processorSeconds), which a busy
// machine does not stretch.
constexpr int HANG_SECONDS = LANTERRA_CHILD_WAIT_SECONDS;

// A child process that runs while the test goes on: started in `cwd` with
// extra environment variables, its standard output and error collected.
// Killed and reaped on destruction if still running.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(const std::string& path, const std::vector<std::string>& args, const std::string& cwd,
               const std::map<std::string, std::string>& env);
    // Before start: the standard error is collected apart (ProcessResult::error).
    void keepErrorApart() { mErrorApart = true; }
    int pid() const { return mPid; }
    // Collects pending output; false once the process has ended.
    bool running();
    void sendSignal(int signal);
    // While held, nothing is read from the child's output: a console that
    // takes nothing. Released, the output is read again.
    void holdOutput(bool held) { mOutputHeld = held; }
    // Waits for the end (killing it after `timeoutSeconds`) and gives the
    // result with all output.
    ProcessResult wait(int timeoutSeconds = HANG_SECONDS);
    // The same, but killing it too once it has taken `processorSeconds` of
    // processor time: for work that should end within a bound of its own.
    ProcessResult waitWithin(double processorSeconds, int timeoutSeconds = HANG_SECONDS);
    // The processor time all its threads have taken so far (to its end,
    // once it has ended).
    double processorSeconds();

private:
    void drain();

    int mPid = -1;
    int mOutputFd = -1;
    int mErrorFd = -1;
    bool mErrorApart = false;
    bool mOutputHeld = false;
    bool mEnded = false;
    ProcessResult mResult;
};

// `path`, a program the build makes (the game, a child program, a tool).
// When it is not there, as after a build of the test binary alone, the test
// fails with a line naming it and the command that builds it; running it
// would only fail later as a child that never answered.
std::string builtProgram(const std::string& path);

// Runs a program of the tests' build folder (by name) in `cwd`, with extra
// environment variables, and waits for it (up to `timeoutSeconds`).
ProcessResult runTestProgram(const std::string& name, const std::vector<std::string>& args,
                             const std::string& cwd, const std::map<std::string, std::string>& env,
                             int timeoutSeconds = HANG_SECONDS);
ProcessResult runProcess(const std::string& path, const std::vector<std::string>& args, const std::string& cwd,
                         const std::map<std::string, std::string>& env, int timeoutSeconds = HANG_SECONDS);

std::vector<std::string> splitLines(const std::string& text);

// Strips the "HH:MM:SS: " prefix of a "VQ.log" line (empty when it has none).
std::string stripLogPrefix(const std::string& line);

}  // namespace TestSupport
