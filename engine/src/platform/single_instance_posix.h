#pragma once
// One running copy per folder of saves: the lock file lives in the folder
// it guards, so every start on that folder meets it, whatever runtime or
// temporary folder the start was given.
// The copy that holds the lock listens on an abstract local socket named
// from the folder; a second copy on this machine sends it a raise request
// and ends.

#include <string>

namespace VQ {

class SingleInstance {
public:
    enum class Result {
        Acquired,        // this process is the one instance
        AlreadyRunning,  // another holds the lock (failure() says why it was not asked to come forward)
        Failed,          // no lock could be made (failure() says why)
    };

    // `folder` is the folder the copy owns; it must exist.
    SingleInstance(const std::string& name, const std::string& folder);
    // Releases the lock and stops listening.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Result acquire();

    enum class Hold {
        Held,       // the file at the lock's path is the one this copy holds
        Retaken,    // it had been removed or replaced: the new file is held now
        Elsewhere,  // another copy holds the file now at the lock's path
        Unknown,    // the path could not be opened (failure() says why)
    };
    // Checks that the lock file at its path is still the one held (device
    // and inode): a removed lock file would let a second copy start on the
    // same folder. A file found in its place is locked when it can be.
    Hold recheck();
    // Why the last acquire() failed, or why the copy that runs could not be
    // reached; empty when it was acquired or the raise request went out.
    const std::string& failure() const { return mFailure; }

    // True once for every raise request that arrived since the last call.
    // Never blocks.
    bool takeRaiseRequest();

    const std::string& lockPath() const { return mLockPath; }
    // The abstract socket's name, without its leading zero byte.
    const std::string& socketName() const { return mSocketName; }

private:
    bool sendRaiseRequest(std::string& why);
    void listenForRaiseRequests();

    std::string mLockPath;
    std::string mSocketName;
    std::string mFailure;
    int mLockFd = -1;
    int mListenFd = -1;
};

}  // namespace VQ
