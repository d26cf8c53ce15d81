/*
 * Writes log lines to the console and the log file, each behind a local "HH:MM:SS" prefix, with a
 * second path for the crash handler that neither allocates nor calls localtime. An ordinary line
 * takes the LogSystem mutex and goes to every stream; a crash line tries that mutex only briefly,
 * builds its text in stack buffers and writes through a queue's signal-handler path or raw
 * write(2). logTimePrefix, run for every ordinary line and once at construction, stores the UTC
 * offset that crashTimePrefix adds to the clock.
 */
#include "log_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/console_output.h"

namespace VQ {

namespace {

constexpr size_t FORMAT_STRING_BUFFER = 1096;

// The local time's distance from UTC as last seen by an ordinary log line:
// the crash handler cannot call localtime (it locks), so it adds this to the
// clock instead.
std::atomic<long> gUtcOffsetSeconds{0};

// The "HH:MM:SS" prefix without the C library's time-zone lock.
void crashTimePrefix(char (&prefix)[16])
{
    // Seconds into the local day: with an offset of 3600 and a clock 86000 s past a UTC midnight,
    // (86000 + 3600) % 86400 = 3200, which prints as 00:53:20; a negative sum gives a negative
    // remainder, hence the correction.
    const long day = 24 * 60 * 60;
    long seconds = long((time(nullptr) + gUtcOffsetSeconds.load(std::memory_order_relaxed)) % day);
    if (seconds < 0)
        seconds += day;
    const int parts[3] = {int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60)};
    char* out = prefix;
    for (int i = 0; i < 3; ++i) {
        if (i)
            *out++ = ':';
        *out++ = char('0' + parts[i] / 10);
        *out++ = char('0' + parts[i] % 10);
    }
    *out = '\0';
}

constexpr size_t RAW_LINE_BUFFER = FORMAT_BUFFER_SIZE + 32;

// One whole line, so that it is written at once and never split by another
// writer: prefix, ": ", text, then the stream's own ending. Gives its length.
size_t formatLineRaw(char (&line)[RAW_LINE_BUFFER], const char* prefix, const char* text, const char* ending)
{
    size_t length = 0;
    for (const char* part : {prefix, ": ", text, ending}) {
        // The room always keeps space for the ending, so prefix, separator and text may be cut but
        // the ending is copied whole; no terminating 0 is written, only the length is given.
        const size_t room = sizeof(line) - length - strlen(ending);
        size_t n = strlen(part);
        if (part != ending && n > room)
            n = room;
        memcpy(line + length, part, n);
        length += n;
    }
    return length;
}

}  // namespace

void writeAllRaw(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // EINTR retries; any other error, or a write of 0 bytes, gives up and leaves the rest
        // unwritten.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= size_t(n);
    }
}

std::string logTimePrefix()
{
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    // Refreshed by each ordinary line, so a change of the local offset reaches the crash path at
    // the next line logged.
    gUtcOffsetSeconds.store(local.tm_gmtoff, std::memory_order_relaxed);
    char prefix[16];
    snprintf(prefix, sizeof(prefix), "%.2i:%.2i:%.2i", local.tm_hour, local.tm_min, local.tm_sec);
    return prefix;
}

void StdoutLogStream::write(const std::string& text)
{
    consoleOutput().write(logTimePrefix() + ": " + text + " \n");
}

void LogStream::writeFromCrashHandler(const char*, const char* text)
{
    write(text);
}

void StdoutLogStream::writeFromCrashHandler(const char* prefix, const char* text)
{
    if (ConsoleQueue* console = consoleOutputIfMade()) {
        char line[RAW_LINE_BUFFER];
        // Only when the console queue exists already; making it here would allocate inside the
        // signal handler.
        console->writeFromSignalHandler(line, formatLineRaw(line, prefix, text, " \n"));
    }
}

FileLogStream::FileLogStream(const std::string& path) : mPath(path)
{
    // O_TRUNC empties the file at each run and O_APPEND puts each write at its end; a failed open
    // leaves mFd at -1 and the stream then writes nothing.
    mFd = ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
}

FileLogStream::~FileLogStream()
{
    // A queue's writer may still be in a write: it keeps the descriptor.
    if (!mQueue && mFd >= 0)
        ::close(mFd);
}

bool FileLogStream::writeInBackground()
{
    // Made once, and only with an open file; from then on the destructor no longer closes the
    // descriptor.
    if (!mQueue && mFd >= 0)
        mQueue = makeLogFileQueue(mFd);
    return mQueue != nullptr;
}

void FileLogStream::write(const std::string& text)
{
    const std::string line = logTimePrefix() + ": " + text + "\n";
    if (mQueue)
        mQueue->write(line);
    else if (mFd >= 0)
        writeAllRaw(mFd, line.data(), line.size());
}

void FileLogStream::writeFromCrashHandler(const char* prefix, const char* text)
{
    char line[RAW_LINE_BUFFER];
    const size_t length = formatLineRaw(line, prefix, text, "\n");
    if (mQueue)
        mQueue->writeFromSignalHandler(line, length);
    else if (mFd >= 0)
        writeAllRaw(mFd, line, length);
}

LogSystem::LogSystem()
{
    logTimePrefix();  // learns the local time's offset for the crash handler
    mMutexInitialised = true;
    std::lock_guard<std::mutex> lock(mMutex);
    mStreams.push_back(new StdoutLogStream());
    mFile = new FileLogStream("VQ.log");
    mStreams.push_back(mFile);
}

LogSystem::~LogSystem()
{
    removeStreams();
    mMutexInitialised = false;
}

void LogSystem::write(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (LogStream* stream : mStreams)
        stream->write(text);
}

void LogSystem::writeFromCrashHandler(const char* text)
{
    char prefix[16];
    crashTimePrefix(prefix);
    // Once the lock could not be had, the report stops waiting for it: its
    // thousands of stack lines would each wait again.
    static std::atomic<bool> givenUp{false};
    bool locked = false;
    // Up to 50 tries 2 ms apart, about 100 ms in all, skipped entirely once an earlier crash line
    // gave up.
    for (int attempt = 0; attempt < 50 && !locked && !givenUp.load(); ++attempt) {
        locked = mMutex.try_lock();
        if (!locked)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!locked)
        givenUp.store(true);
    for (LogStream* stream : mStreams)
        stream->writeFromCrashHandler(prefix, text);
    if (locked)
        mMutex.unlock();
}

bool LogSystem::writeFileInBackground()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFile && mFile->writeInBackground();
}

void LogSystem::addStream(LogStream* stream)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mStreams.push_back(stream);
}

void LogSystem::removeStreams()
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (LogStream* stream : mStreams)
        delete stream;
    mStreams.clear();
    // mFile was among the deleted streams; cleared, it makes writeFileInBackground give false.
    mFile = nullptr;
}

void logIfPossible(const std::string& text)
{
    if (LogSystem* logSystem = LogSystem::instancePtr())
        logSystem->write(text);
    else
        consoleError().write(text + "\n");
}

void log(const std::string& text)
{
    LogSystem::instance()->write(text);
}

void appendToLogFile(const std::string& text)
{
    // The queue, when there is one, keeps this text in order with lines still waiting in it;
    // otherwise the file is opened and closed for this one append.
    if (ConsoleQueue* queue = logFileQueueIfMade()) {
        queue->write(text);
        return;
    }
    if (FILE* file = fopen("VQ.log", "a")) {
        fputs(text.c_str(), file);
        fclose(file);
    }
}

std::string formatString(const char* format, ...)
{
    char buffer[FORMAT_STRING_BUFFER];
    va_list args;
    va_start(args, format);
    int written = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (written < 0)
        return std::string();
    return std::string(buffer);
}

void formatToBuffer(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int written = vsnprintf(buffer, FORMAT_BUFFER_SIZE, format, args);
    va_end(args);
    if (written < 0)
        buffer[0] = '\0';
}

std::string intToString(int32_t value)
{
    return std::to_string(value);
}

std::string uintToString(uint32_t value)
{
    return std::to_string(value);
}

}  // namespace VQ
