#pragma once
// The program's own lines to the standard output and the standard error.
// A console may take nothing for as long as it likes (a pipe nobody reads, a
// terminal stopped with Ctrl+S, a pager left open), and a blocking write
// into it would hold whatever thread wrote, up to the game's end. So lines
// are queued and a thread of the stream's own writes them: a line the queue
// has no room for is left out, and the first line it takes again is
// preceded by one saying how many were. VQ.log, written apart, keeps every
// line of the log.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include <semaphore.h>

#include "platform/thread_posix.h"

namespace VQ {

// How much a stream holds while its console takes nothing: a start's whole
// log many times over.
constexpr size_t CONSOLE_QUEUE_BYTES = 1 << 20;

// How long the end of the process waits for a console to take what is
// queued: a console that reads takes megabytes in that time.
constexpr int CONSOLE_FLUSH_MILLISECONDS = 1'000;

// One stream's queue and its writer. The program's two live for the whole
// process (consoleOutput, consoleError); tests make their own on a pipe.
class ConsoleQueue {
public:
    // `name` completes "the <name> took no more" in the note on left-out
    // lines; `threadName` names its writer's thread.
    ConsoleQueue(int fd, const char* name, size_t capacity = CONSOLE_QUEUE_BYTES,
                 const char* threadName = "console-writer");
    // Waits for the writer, which must then be able to end: its console
    // takes what is queued, or fails.
    ~ConsoleQueue();
    ConsoleQueue(const ConsoleQueue&) = delete;
    ConsoleQueue& operator=(const ConsoleQueue&) = delete;

    // Queues `text` whole, or leaves it out when there is no room; never
    // waits for the console.
    void write(std::string_view text);
    // The same from a signal handler: allocates nothing, and gives the line
    // up when the queue's lock stays taken (by the thread that crashed).
    void writeFromSignalHandler(const char* text, size_t size);
    // Waits until the console took everything queued or `milliseconds`
    // passed; true when it took it. Safe in a signal handler.
    bool flush(int milliseconds);

private:
    void append(std::string_view text);
    void writeLoop();

    const int mFd;
    const char* const mName;
    const size_t mCapacity;
    std::unique_ptr<char[]> mRing;
    // Bytes queued and bytes written since the start; only producers move
    // the first (under mLock), only the writer the second.
    std::atomic<uint64_t> mQueued{0};
    std::atomic<uint64_t> mWritten{0};
    std::mutex mLock;
    uint64_t mLostLines = 0;  // under mLock
    sem_t mWake;
    sem_t mRunning;  // posted once by the writer when it is in its loop
    std::atomic<bool> mStopping{false};
    // Without a writer (no thread could be made) lines are written at once.
    bool mHasWriter = false;
    Thread mWriter;
};

// Opens /dev/null on each of the descriptors 0-2 that is closed (a launcher
// may start the program with `>&-`). Run before anything else opens a file:
// a file opened first takes the lowest free descriptor, and every line meant
// for the console would then be written into it.
void openClosedStandardStreams();

// The process's standard output and standard error, made on first use.
ConsoleQueue& consoleOutput();
ConsoleQueue& consoleError();

// Signal handlers' way to the two: null while a stream was never used.
ConsoleQueue* consoleOutputIfMade();
ConsoleQueue* consoleErrorIfMade();

// The log file's queue, for a program whose log is written in the
// background (FileLogStream): one a process, made for `fd` and kept until
// the process ends; null when it was made already.
ConsoleQueue* makeLogFileQueue(int fd);
ConsoleQueue* logFileQueueIfMade();

// Waits for the two streams and the log file's queue, within one bound in
// all; safe in a signal handler. Called before every end of the process
// (exit's own, the fatal report's, a crash's).
void flushConsole(int milliseconds = CONSOLE_FLUSH_MILLISECONDS);

}  // namespace VQ
