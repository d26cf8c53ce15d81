/*
 * Wraps pthreads so that each engine thread names itself and installs the crash handler's
 * per-thread setup before its body runs. start packs the name and body into a heap Start that
 * threadMain takes over, and the destructor joins. An atomic flag lets tests make start fail with
 * EAGAIN.
 */
#include "platform/thread_posix.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/crash_handler_posix.h"

namespace VQ {

namespace {

std::atomic<bool> sCreationFails{false};

struct Start {
    std::string name;
    std::function<void()> body;
};

void* threadMain(void* argument)
{
    // Frees the Start when the thread returns; start hands it over only after creation succeeded.
    std::unique_ptr<Start> start(static_cast<Start*>(argument));
    // Named from inside, so that the name is in place before the body runs.
    pthread_setname_np(pthread_self(), start->name.c_str());
    installCrashHandlerStackForThread();
    start->body();
    return nullptr;
}

}  // namespace

Thread::~Thread()
{
    join();
}

bool Thread::start(std::string name, std::function<void()> body, std::string* reason)
{
    if (mStarted) {
        if (reason)
            *reason = "thread already started";
        return false;
    }
    // A longer name would be refused whole.
    if (name.size() > MAX_NAME_LENGTH)
        name.resize(MAX_NAME_LENGTH);
    auto argument = std::make_unique<Start>(Start{std::move(name), std::move(body)});
    // On failure `argument` still owns the Start, so it is freed on return.
    const int error = sCreationFails.load() ? EAGAIN : pthread_create(&mHandle, nullptr, threadMain, argument.get());
    if (error != 0) {
        if (reason)
            *reason = std::strerror(error);
        return false;
    }
    argument.release();  // the thread owns it now
    mStarted = true;
    return true;
}

void Thread::join()
{
    if (!mStarted)
        return;
    pthread_join(mHandle, nullptr);
    // Cleared so the destructor and later join or detach calls do nothing.
    mStarted = false;
}

void Thread::detach()
{
    if (!mStarted)
        return;
    pthread_detach(mHandle);
    mStarted = false;
}

void Thread::setCreationFailsForTesting(bool fails)
{
    sCreationFails.store(fails);
}

}  // namespace VQ
