#pragma once
// Opening a file the program reads from outside (a save, a setting) that
// only a regular file may be: a named pipe would hold the reader in the
// open and a device (a link to /dev/zero, say) in an endless read.

#include <string>

namespace VQ {

struct RegularFile {
    RegularFile() = default;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&&) = delete;

    // Hands the descriptor over to the caller, who closes it.
    int release();
    // The bytes from the current place up to `size` (fewer when the file
    // has shrunk since it was opened, or a read fails).
    std::string readAll();

    int fd = -1;  // owned; open for reading (reads never wait), or -1
    long long size = 0;
    // Why a path that could be opened is not read: what it is ("a named
    // pipe", "a folder", "a device", "a socket") or the system's reason.
    // Empty when the file is open or could not be opened at all (missing,
    // or not readable), which its caller may count as absent.
    std::string refused;
};

// Opens `path` for reading without waiting in the open, and keeps it open
// only when it is a regular file.
RegularFile openRegularFile(const std::string& path);

}  // namespace VQ
