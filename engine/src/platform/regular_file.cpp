/*
 * Opens a path read-only and without waiting, uses fstat to keep only a regular file, and
 * otherwise closes it and puts its kind or the error into `refused`. RegularFile owns the
 * descriptor: the destructor closes it, a move leaves -1 behind, and release() hands it out.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace VQ {

namespace {

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

}  // namespace

RegularFile::~RegularFile()
{
    if (fd >= 0)
        ::close(fd);
}

// Exchanging leaves -1 in the source, so only one of the two objects closes the descriptor.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)), size(other.size), refused(std::move(other.refused))
{
}

int RegularFile::release()
{
    return std::exchange(fd, -1);
}

std::string RegularFile::readAll()
{
    // A closed file or a size of 0 gives an empty string without a read.
    std::string text(fd >= 0 && size > 0 ? static_cast<size_t>(size) : 0, '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t count = ::read(fd, text.data() + got, text.size() - got);
        // A read cut short by a signal is retried; 0 means the end came early, for example when
        // the file shrank.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        got += static_cast<size_t>(count);
    }
    text.resize(got);
    return text;
}

RegularFile openRegularFile(const std::string& path)
{
    RegularFile file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return file;
    struct stat info;
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        // strerror reads errno from the failed fstat before close can change it.
        file.refused = known ? kindOf(info.st_mode) : std::strerror(errno);
        ::close(fd);
        return file;
    }
    // Reads of a regular file never wait; the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.fd = fd;
    file.size = static_cast<long long>(info.st_size);
    return file;
}

}  // namespace VQ
