/*
 * Queues text for one descriptor in a fixed ring that a writer thread of its own drains with
 * write(2), so a producer never waits on the console. Producers append under mLock and post mWake.
 * The writer reads the two byte counters and writes out the bytes between them. Both counters only
 * grow, and the ring position is the counter modulo the capacity. The process keeps up to three
 * queues (standard output, standard error, log file) in atomic slots; each is made once, never
 * deleted, and flushed at exit within one shared deadline.
 */
#include "platform/console_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "log_system.h"

namespace VQ {

namespace {

// Null until the matching queue is made; signal handlers reach the queues only through these
// slots.
std::atomic<ConsoleQueue*> gOutput{nullptr};
std::atomic<ConsoleQueue*> gError{nullptr};
std::atomic<ConsoleQueue*> gLogFile{nullptr};

int64_t monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void sleepMilliseconds(long milliseconds)
{
    timespec pause{0, milliseconds * 1'000'000};
    nanosleep(&pause, nullptr);
}

void flushAtExit()
{
    flushConsole();
}

// The queue is published in its slot before the exit hook is registered, and a single hook serves
// all three queues.
ConsoleQueue* makeProcessConsole(int fd, const char* name, const char* threadName, std::atomic<ConsoleQueue*>& slot)
{
    // Never deleted: lines may come until the process ends.
    auto* queue = new ConsoleQueue(fd, name, CONSOLE_QUEUE_BYTES, threadName);
    slot.store(queue);
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(flushAtExit); });
    return queue;
}

}  // namespace

ConsoleQueue::ConsoleQueue(int fd, const char* name, size_t capacity, const char* threadName)
    : mFd(fd), mName(name), mCapacity(capacity), mRing(new char[capacity])
{
    // Both semaphores start at 0 and are private to the process.
    sem_init(&mWake, 0, 0);
    sem_init(&mRunning, 0, 0);
    mHasWriter = mWriter.start(threadName, [this] { writeLoop(); });
    // A thread's start allocates (its crash stack). Waiting for it means a
    // crash that comes with the allocator's lock held finds a writer that
    // needs nothing more to write the report's lines.
    if (mHasWriter) {
        // Retries when a signal interrupts the wait; returns once the writer has blocked SIGPIPE
        // and entered its loop.
        while (sem_wait(&mRunning) != 0 && errno == EINTR) {
        }
    }
}

ConsoleQueue::~ConsoleQueue()
{
    // The writer drains everything queued before it checks mStopping, so the join waits until the
    // console has taken everything or the writer has failed.
    mStopping.store(true);
    sem_post(&mWake);
    mWriter.join();
    sem_destroy(&mWake);
    sem_destroy(&mRunning);
}

void ConsoleQueue::write(std::string_view text)
{
    std::lock_guard<std::mutex> guard(mLock);
    // Without a writer the text is written straight to the descriptor, with mLock held.
    if (!mHasWriter) {
        writeAllRaw(mFd, text.data(), text.size());
        return;
    }
    append(text);
    sem_post(&mWake);
}

void ConsoleQueue::writeFromSignalHandler(const char* text, size_t size)
{
    if (!mHasWriter)
        return;
    bool locked = false;
    // At most 50 tries 2 ms apart, about 100 ms, before the line is given up.
    for (int attempt = 0; attempt < 50 && !locked; ++attempt) {
        locked = mLock.try_lock();
        if (!locked)
            sleepMilliseconds(2);
    }
    if (!locked)
        return;
    append(std::string_view(text, size));
    mLock.unlock();
    sem_post(&mWake);
}

// Under mLock.
void ConsoleQueue::append(std::string_view text)
{
    const uint64_t queued = mQueued.load(std::memory_order_relaxed);
    // Room is the capacity minus the bytes not yet written: with capacity 1024, queued 1500 and
    // written 1000, 500 bytes are pending and 524 are free.
    const uint64_t room = mCapacity - (queued - mWritten.load(std::memory_order_acquire));
    char note[160];
    size_t noteSize = 0;
    if (mLostLines > 0) {
        const int n = snprintf(note, sizeof(note), "WARNING: %llu lines were left out here: the %s took no more\n",
                               static_cast<unsigned long long>(mLostLines), mName);
        // snprintf returns the length it wanted, so a longer note is cut to the buffer less its
        // terminator.
        noteSize = n > 0 ? std::min(size_t(n), sizeof(note) - 1) : 0;
    }
    // The note and the line are taken together or not at all; a dropped line only raises the
    // count, which keeps growing until a line fits.
    if (noteSize + text.size() > room) {
        ++mLostLines;
        return;
    }
    uint64_t at = queued;
    for (std::string_view part : {std::string_view(note, noteSize), text}) {
        const size_t offset = size_t(at % mCapacity);
        // A part that crosses the ring's end is split: with capacity 1024, offset 1000 and a
        // 50-byte part, 24 bytes go at 1000 and 26 at 0.
        const size_t first = std::min(part.size(), mCapacity - offset);
        memcpy(mRing.get() + offset, part.data(), first);
        memcpy(mRing.get(), part.data() + first, part.size() - first);
        at += part.size();
    }
    mLostLines = 0;
    // The release store makes the copied bytes visible before the writer's acquire load sees the
    // new count.
    mQueued.store(at, std::memory_order_release);
}

void ConsoleQueue::writeLoop()
{
    // A console whose reader has gone fails the write rather than ending
    // the process with SIGPIPE, which goes to the thread that wrote.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    sem_post(&mRunning);
    bool failed = false;
    for (;;) {
        // One wake drains everything queued, so extra posts only cause empty passes.
        while (sem_wait(&mWake) != 0 && errno == EINTR) {
        }
        for (;;) {
            const uint64_t written = mWritten.load(std::memory_order_relaxed);
            const uint64_t queued = mQueued.load(std::memory_order_acquire);
            if (written == queued)
                break;
            const size_t offset = size_t(written % mCapacity);
            // Writes no further than the ring's end; the wrapped rest goes out on the next pass.
            size_t size = size_t(std::min<uint64_t>(queued - written, mCapacity - offset));
            if (!failed) {
                const ssize_t n = ::write(mFd, mRing.get() + offset, size);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    // Someone else made the shared description non-blocking.
                    pollfd ready{mFd, POLLOUT, 0};
                    poll(&ready, 1, 100);
                    continue;
                }
                // A partial write advances by what was taken; a write that returns 0, or any other
                // error, sets failed.
                if (n > 0)
                    size = size_t(n);
                else
                    failed = true;  // closed or gone: what comes is dropped
            }
            // Once failed, bytes are skipped by advancing the count without writing them, so
            // producers still find room and flush still returns.
            mWritten.store(written + size, std::memory_order_release);
        }
        if (mStopping.load())
            return;
    }
}

bool ConsoleQueue::flush(int milliseconds)
{
    const int64_t deadline = monotonicMilliseconds() + milliseconds;
    // Polls every 1 ms; with no writer nothing is ever queued, so it returns true at once.
    while (mHasWriter && mWritten.load(std::memory_order_acquire) != mQueued.load(std::memory_order_acquire)) {
        if (monotonicMilliseconds() >= deadline)
            return false;
        sleepMilliseconds(1);
    }
    return true;
}

void openClosedStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // Skips any descriptor that is open, and any where fcntl fails for a reason other than
        // EBADF.
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower ones are open by now, so the lowest free descriptor is
        // this one.
        int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened == -1) {
            // No /dev/null (a bare container): a pipe's end stands in, an
            // input at its end or an output whose reader has gone, whose
            // writes fail (SIGPIPE is ignored where the console is written).
            int ends[2];
            if (pipe(ends) != 0)
                continue;
            opened = fd == STDIN_FILENO ? ends[0] : ends[1];
            close(fd == STDIN_FILENO ? ends[1] : ends[0]);
        }
        if (opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

ConsoleQueue& consoleOutput()
{
    static ConsoleQueue* queue = makeProcessConsole(STDOUT_FILENO, "standard output", "stdout-writer", gOutput);
    return *queue;
}

ConsoleQueue& consoleError()
{
    static ConsoleQueue* queue = makeProcessConsole(STDERR_FILENO, "standard error", "stderr-writer", gError);
    return *queue;
}

ConsoleQueue* consoleOutputIfMade()
{
    return gOutput.load();
}

ConsoleQueue* consoleErrorIfMade()
{
    return gError.load();
}

ConsoleQueue* makeLogFileQueue(int fd)
{
    static std::mutex making;
    std::lock_guard<std::mutex> lock(making);
    // A second call returns null and leaves the existing queue as it is.
    if (gLogFile.load())
        return nullptr;
    return makeProcessConsole(fd, "log file", "log-writer", gLogFile);
}

ConsoleQueue* logFileQueueIfMade()
{
    return gLogFile.load();
}

void flushConsole(int milliseconds)
{
    const int64_t deadline = monotonicMilliseconds() + milliseconds;
    // Each queue gets whatever time is left, floored at 0: with 1000 ms, if standard output takes
    // 700 ms, standard error gets 300 ms.
    for (const std::atomic<ConsoleQueue*>* slot : {&gOutput, &gError, &gLogFile}) {
        if (ConsoleQueue* queue = slot->load())
            queue->flush(int(std::max<int64_t>(deadline - monotonicMilliseconds(), 0)));
    }
}

}  // namespace VQ
