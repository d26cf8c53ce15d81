/*
 * Implements the shared test helpers. A fatal-error hook throws so catchFatal can return the
 * report, and there are temporary folders and whole-file reads and writes. ChildProcess forks and
 * execs a program with its output on non-blocking pipes. Callers poll running(), which drains the
 * pipes and reaps the child with wait4 once it has ended. wait and waitWithin loop on it every 5
 * ms and kill the child past a wall-clock deadline or a processor-time limit.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <thread>

#include <gtest/gtest.h>

namespace TestSupport {

namespace {

void throwingHook(const VQ::FatalReport& report)
{
    // Throwing unwinds the code under test back to catchFatal instead of letting the report end
    // the process.
    throw FatalErrorThrown(report);
}

}  // namespace

FatalHookScope::FatalHookScope()
{
    VQ::setFatalErrorHook(throwingHook);
}

FatalHookScope::~FatalHookScope()
{
    VQ::setFatalErrorHook(nullptr);
}

VQ::FatalReport catchFatal(const std::function<void()>& body)
{
    // The scope's destructor clears the hook on both returns, and also when body throws anything
    // else, which passes on.
    FatalHookScope scope;
    try {
        body();
    } catch (const FatalErrorThrown& e) {
        return e.report;
    }
    VQ::FatalReport none;
    none.line = -1;
    return none;
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lanterra-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is copied into a
    // writable, nul-terminated buffer.
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("mkdtemp failed");
    mPath = buffer.data();
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(mPath, ec);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    // A missing or unreadable file yields an empty string, which callers take as absent.
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& contents)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

ChildProcess::~ChildProcess()
{
    // A child still running is killed and reaped so no zombie outlives the object.
    if (mPid > 0 && !mEnded) {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
    for (int fd : {mOutputFd, mErrorFd}) {
        if (fd >= 0)
            close(fd);
    }
}

bool ChildProcess::start(const std::string& path, const std::vector<std::string>& args, const std::string& cwd,
                         const std::map<std::string, std::string>& env)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    int errorFds[2] = {-1, -1};
    if (mErrorApart && pipe(errorFds) != 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(mErrorApart ? errorFds[1] : pipeFds[1], 2);
        for (int fd : {pipeFds[0], pipeFds[1], errorFds[0], errorFds[1]}) {
            if (fd >= 0)
                close(fd);
        }
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(127);
        for (const auto& [key, value] : env)
            setenv(key.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    // The parent closes its write ends at once; otherwise the read ends would never reach end of
    // file.
    close(pipeFds[1]);
    if (errorFds[1] >= 0)
        close(errorFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        if (errorFds[0] >= 0)
            close(errorFds[0]);
        return false;
    }
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    if (errorFds[0] >= 0)
        fcntl(errorFds[0], F_SETFL, O_NONBLOCK);
    mPid = pid;
    mOutputFd = pipeFds[0];
    mErrorFd = errorFds[0];
    return true;
}

void ChildProcess::drain()
{
    // While output is held, the pipe fills and the child blocks on writing, as on a console that
    // reads nothing.
    if (mOutputHeld)
        return;
    char buffer[4096];
    ssize_t n;
    for (const auto& [fd, text] : {std::pair{mOutputFd, &mResult.output}, std::pair{mErrorFd, &mResult.error}}) {
        if (fd < 0)
            continue;
        while ((n = read(fd, buffer, sizeof(buffer))) > 0)
            text->append(buffer, size_t(n));
    }
}

bool ChildProcess::running()
{
    // Draining first keeps the child from blocking on a full pipe while it is polled.
    drain();
    if (mPid <= 0 || mEnded)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(mPid, &status, WNOHANG, &usage) != mPid)
        return true;
    mEnded = true;
    // User plus system time from rusage: 1 s 600000 us and 0 s 500000 us give 1 + 1.1 = 2.1
    // seconds.
    mResult.processorSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (WIFEXITED(status)) {
        mResult.exited = true;
        mResult.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        mResult.signal = WTERMSIG(status);
    }
    drain();
    return false;
}

void ChildProcess::sendSignal(int signal)
{
    // Once reaped, the pid may belong to another process, so no signal is sent.
    if (mPid > 0 && !mEnded)
        kill(mPid, signal);
}

ProcessResult ChildProcess::wait(int timeoutSeconds)
{
    return waitWithin(0.0, timeoutSeconds);
}

ProcessResult ChildProcess::waitWithin(double processorLimit, int timeoutSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline ||
            (processorLimit > 0.0 && processorSeconds() > processorLimit)) {
            kill(mPid, SIGKILL);
            // Polling until the child is reaped fills the result, so a killed child reports
            // SIGKILL as its signal along with its processor time.
            while (running())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return mResult;
}

double ChildProcess::processorSeconds()
{
    if (mPid <= 0 || !running())
        return mResult.processorSeconds;
    // utime and stime, the 14th and 15th fields, count every thread's, the
    // ended ones' too; the name before them may hold blanks.
    const std::string stat = readFile("/proc/" + std::to_string(mPid) + "/stat");
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return mResult.processorSeconds;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string skipped;
    // The token after the closing parenthesis is field 3, so eleven reads skip fields 3 to 13.
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    unsigned long long user = 0, system = 0;
    fields >> user >> system;
    // The fields count clock ticks, so 250 ticks at 100 per second are 2.5 seconds.
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

ProcessResult runProcess(const std::string& path, const std::vector<std::string>& args, const std::string& cwd,
                         const std::map<std::string, std::string>& env, int timeoutSeconds)
{
    ChildProcess child;
    if (!child.start(path, args, cwd, env))
        return ProcessResult();
    return child.wait(timeoutSeconds);
}

std::string builtProgram(const std::string& path)
{
    struct stat info{};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0)
        return path;
    const std::string build = std::filesystem::path(LANTERRA_TEST_PROGRAMS_DIR).parent_path().string();
    ADD_FAILURE() << "The program " << path << " is not built: the build's default target makes the programs "
                  << "the tests run (`cmake --build " << build << "`; this one alone: `cmake --build " << build
                  << " --target " << std::filesystem::path(path).filename().string() << "`).";
    // The failure is non-fatal and the path is returned regardless.
    return path;
}

ProcessResult runTestProgram(const std::string& name, const std::vector<std::string>& args,
                             const std::string& cwd, const std::map<std::string, std::string>& env,
                             int timeoutSeconds)
{
    return runProcess(builtProgram(std::string(LANTERRA_TEST_PROGRAMS_DIR) + "/" + name), args, cwd, env,
                      timeoutSeconds);
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream ss(text);
    std::string line;
    // getline drops each newline and adds no empty entry after a final one: "a\n\nb\n" gives "a",
    // "" and "b".
    while (std::getline(ss, line))
        lines.push_back(line);
    return lines;
}

std::string stripLogPrefix(const std::string& line)
{
    // Only the separator positions are checked, not the digits: "12:34:56: ready" gives "ready",
    // and a line under 10 characters gives "".
    if (line.size() >= 10 && line[2] == ':' && line[5] == ':' && line[8] == ':' && line[9] == ' ')
        return line.substr(10);
    return std::string();
}

}  // namespace TestSupport
