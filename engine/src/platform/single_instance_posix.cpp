#include "platform/single_instance_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace VQ {

namespace {

constexpr char RAISE_REQUEST[] = "raise\n";
// Room left in an abstract name for the folder's hash after the program's.
constexpr size_t MAX_NAME_PART = 64;
// A copy whose lock is held but which does not listen is either just taking
// it or just ending; a little patience tells the two from a copy that
// cannot be reached at all.
constexpr auto REACH_PATIENCE = std::chrono::milliseconds(1000);
constexpr auto REACH_STEP = std::chrono::milliseconds(50);

// Keeps the name usable as a file name whatever the title holds.
std::string fileNameOf(const std::string& name)
{
    std::string out;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        out.push_back(plain ? c : '_');
    }
    if (out.empty() || out[0] == '.')
        out.insert(out.begin(), '_');
    return out;
}

uint64_t fnv1a(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Two starts that reach one folder by different paths (a link, a relative
// path) must meet on one socket.
std::string canonicalFolder(const std::string& folder)
{
    char* resolved = realpath(folder.c_str(), nullptr);
    if (!resolved)
        return folder;
    std::string out = resolved;
    free(resolved);
    return out;
}

socklen_t fillAbstractAddress(const std::string& name, sockaddr_un& address)
{
    memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the name lives in no folder, so it neither
    // depends on a runtime folder nor outlives a crashed copy.
    memcpy(address.sun_path + 1, name.data(), name.size());
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// Abstract names carry no permissions: only the user's own processes are
// listened to, or spoken to.
bool peerIsThisUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == getuid();
}

int openLockFile(const std::string& path, std::string& failure)
{
    // Not through a link: the lock is the folder's own file.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        failure = "cannot open the lock file '" + path + "': " + std::strerror(errno);
    return fd;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& name, const std::string& folder)
{
    std::string base = fileNameOf(name);
    mLockPath = folder;
    if (mLockPath.empty())
        mLockPath = ".";
    if (mLockPath.back() != '/')
        mLockPath += '/';
    mLockPath += base + ".lock";

    char hash[17];
    std::snprintf(hash, sizeof(hash), "%016llx", static_cast<unsigned long long>(fnv1a(canonicalFolder(folder))));
    mSocketName = base.substr(0, MAX_NAME_PART) + "-" + hash;
}

SingleInstance::~SingleInstance()
{
    if (mListenFd >= 0)
        close(mListenFd);
    if (mLockFd >= 0)
        close(mLockFd);
}

SingleInstance::Result SingleInstance::acquire()
{
    mFailure.clear();
    mLockFd = openLockFile(mLockPath, mFailure);
    if (mLockFd < 0)
        return Result::Failed;

    const auto giveUp = std::chrono::steady_clock::now() + REACH_PATIENCE;
    for (;;) {
        if (flock(mLockFd, LOCK_EX | LOCK_NB) == 0) {
            listenForRaiseRequests();
            return Result::Acquired;
        }
        const int error = errno;
        if (error != EWOULDBLOCK) {
            close(mLockFd);
            mLockFd = -1;
            mFailure = "cannot lock '" + mLockPath + "': " + std::strerror(error);
            return Result::Failed;
        }
        std::string why;
        if (sendRaiseRequest(why) || std::chrono::steady_clock::now() >= giveUp) {
            close(mLockFd);
            mLockFd = -1;
            mFailure = why;
            return Result::AlreadyRunning;
        }
        std::this_thread::sleep_for(REACH_STEP);
    }
}

SingleInstance::Hold SingleInstance::recheck()
{
    struct stat held;
    struct stat atPath;
    if (mLockFd >= 0 && fstat(mLockFd, &held) == 0 && lstat(mLockPath.c_str(), &atPath) == 0 &&
        held.st_dev == atPath.st_dev && held.st_ino == atPath.st_ino)
        return Hold::Held;
    std::string failure;
    const int fd = openLockFile(mLockPath, failure);
    if (fd < 0) {
        mFailure = failure;
        return Hold::Unknown;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK)
            return Hold::Elsewhere;
        mFailure = "cannot lock '" + mLockPath + "': " + std::strerror(error);
        return Hold::Unknown;
    }
    if (mLockFd >= 0)
        close(mLockFd);
    mLockFd = fd;
    return Hold::Retaken;
}

void SingleInstance::listenForRaiseRequests()
{
    sockaddr_un address;
    const socklen_t length = fillAbstractAddress(mSocketName, address);
    mListenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (mListenFd < 0)
        return;
    // Without the socket the game still runs; a second start then says it
    // could not reach this one.
    if (bind(mListenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(mListenFd, 4) != 0) {
        close(mListenFd);
        mListenFd = -1;
    }
}

bool SingleInstance::sendRaiseRequest(std::string& why)
{
    sockaddr_un address;
    const socklen_t length = fillAbstractAddress(mSocketName, address);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::string("no local socket: ") + std::strerror(errno);
        return false;
    }
    bool sent = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        // A copy on another machine sharing the folder, or in another
        // network namespace, holds the lock and cannot be reached here.
        why = "no copy on this machine answers";
    } else if (!peerIsThisUser(fd)) {
        why = "its socket belongs to another user";
    } else {
        sent = send(fd, RAISE_REQUEST, sizeof(RAISE_REQUEST) - 1, MSG_NOSIGNAL) > 0;
        if (!sent)
            why = std::string("the request was not taken: ") + std::strerror(errno);
    }
    close(fd);
    return sent;
}

bool SingleInstance::takeRaiseRequest()
{
    if (mListenFd < 0)
        return false;
    bool requested = false;
    for (;;) {
        const int fd = accept4(mListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            break;
        char buffer[16];
        // Any connection of the user's counts: the request is the
        // connection itself.
        ssize_t ignored = read(fd, buffer, sizeof(buffer));
        (void)ignored;
        if (peerIsThisUser(fd))
            requested = true;
        close(fd);
    }
    return requested;
}

}  // namespace VQ
