/*
 * Reads and writes the checksummed save-file container. On the write side, `encode` builds the
 * header and payload in memory, `writeEncoded` hands them to the crash-safe writer, and
 * `logNotWritten` reports a failure afterwards; `write` chains `path`, `encode`, `writeEncoded`
 * and `logNotWritten` for a caller that does it all at once. On the read side, `read` and
 * `payloadSize` go through `openRegular` and reject a file by its length before reading any of it.
 * `read` then checks the checksum, then the tag, and answers -1 after each logged rejection.
 */
#include "meta/save_file.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "log_system.h"
#include "meta/game_constants.h"
#include "meta/platform_config.h"
#include "platform/crash_safe_file.h"
#include "platform/regular_file.h"
#include "utils.h"

namespace SaveFile {

namespace {

// Stores the low byte first. For example, 0x01020304 becomes 04 03 02 01, so the header reads the
// same on any host.
void putLE32(unsigned char* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t getLE32(const unsigned char* in)
{
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

// Lets a `unique_ptr` close the `FILE` on every return path of `read` and `payloadSize`.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Opens a save file for reading. Only a regular file is read, and one that
// is not is logged with what it is. Null when there is nothing to read.
std::unique_ptr<FILE, FileCloser> openRegular(const std::string& filePath, long long& length)
{
    // A negative descriptor with an empty `refused` means there is nothing to read, which is not
    // logged.
    VQ::RegularFile regular = VQ::openRegularFile(filePath);
    if (regular.fd < 0) {
        if (!regular.refused.empty())
            VQ::logIfPossible(VQ::formatString("WARNING: Save file '%s' ignored: it is not a file (%s)",
                                               filePath.c_str(), regular.refused.c_str()));
        return nullptr;
    }
    length = regular.size;
    // `regular` releases the descriptor only once `fdopen` succeeds, so from then on the
    // `FileCloser`'s `fclose` closes it.
    std::unique_ptr<FILE, FileCloser> file(::fdopen(regular.fd, "rb"));
    if (file)
        regular.release();
    return file;
}

// Needs at least one payload byte and at most the largest payload. With an 8-byte header, lengths
// 9 through 65544 pass, and 8 or 65545 do not.
bool isReadableLength(long long length)
{
    return length > static_cast<long long>(HEADER_BYTES) &&
           length <= static_cast<long long>(HEADER_BYTES + MAX_PAYLOAD_BYTES);
}

}  // namespace

// Adds every byte as unsigned and wraps modulo 2^32. For example, bytes 1, 2 and 255 sum to 258.
uint32_t checksum(const void* data, size_t length)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += bytes[i];
    return sum;
}

// For example, a platform code of 2 gives 2 * 65536 + 65 = 131137, so a file written under another
// code fails the tag check in `read`.
uint32_t tag()
{
    return static_cast<uint32_t>(PlatformConfig::instance()->platformCode) * 65536u + 65u;
}

std::string path(const std::string& name)
{
    return VQ::userDataDirectory("", GameConstants::COMPANY_PATH) + name;
}

std::vector<uint8_t> encode(const std::string& filePath, const void* data, size_t length)
{
    // Refuses any payload that `isReadableLength` would later reject, so nothing is written that
    // `read` cannot take back.
    if (length == 0 || length > MAX_PAYLOAD_BYTES) {
        VQ::logIfPossible(VQ::formatString("ERROR: Save file '%s' not written: a payload of %zu bytes could not be "
                                           "read back",
                                           filePath.c_str(), length));
        return {};
    }
    // The layout is the checksum at offset 0, the tag at offset 4, and the payload from offset 8.
    std::vector<uint8_t> file(HEADER_BYTES + length);
    putLE32(file.data(), checksum(data, length));
    putLE32(file.data() + 4, tag());
    std::memcpy(file.data() + HEADER_BYTES, data, length);
    return file;
}

bool writeEncoded(const std::string& filePath, const std::vector<uint8_t>& file, WriteFailure& failure)
{
    // An empty file only comes from `encode` refusing, which logged already; `failure` still gets
    // a reason, with code 0.
    if (file.empty()) {
        failure = {"the data is not of a size a save file holds", 0};
        return false;
    }
    std::string error;
    int code = 0;
    if (VQ::writeFileCrashSafe(
            filePath, [&](VQ::CrashSafeSink& sink) { return sink.write(file.data(), file.size()); }, error, &code))
        return true;
    failure = {error, code};
    return false;
}

// Stays silent for an empty file, because `encode` already logged why it refused.
void logNotWritten(const std::string& filePath, const std::vector<uint8_t>& file, const WriteFailure& failure)
{
    if (!file.empty())
        VQ::logIfPossible(
            VQ::formatString("ERROR: Save file '%s' not written: %s", filePath.c_str(), failure.error.c_str()));
}

// The answer is inverted: true means the write failed and the old file is untouched, false means
// the new file is in place.
bool write(const std::string& name, const void* data, size_t length)
{
    const std::string filePath = path(name);
    const std::vector<uint8_t> file = encode(filePath, data, length);
    WriteFailure failure;
    if (writeEncoded(filePath, file, failure))
        return false;
    logNotWritten(filePath, file, failure);
    return true;
}

int read(const std::string& name, void* buffer, size_t capacity)
{
    const std::string filePath = path(name);
    long long length = 0;
    std::unique_ptr<FILE, FileCloser> file = openRegular(filePath, length);
    if (!file)
        return -1;
    // The length is checked before anything is allocated, so the buffer below never exceeds header
    // plus 65,536 bytes.
    if (!isReadableLength(length)) {
        VQ::logIfPossible(VQ::formatString("WARNING: Save file '%s' ignored: %lld bytes is not the size of a save file",
                                           filePath.c_str(), length));
        return -1;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        VQ::logIfPossible(VQ::formatString("WARNING: Save file '%s' could not be read", filePath.c_str()));
        return -1;
    }
    const unsigned char* payload = bytes.data() + HEADER_BYTES;
    size_t count = bytes.size() - HEADER_BYTES;
    // The checksum covers only the payload, never the header.
    if (getLE32(bytes.data()) != checksum(payload, count)) {
        VQ::logIfPossible(VQ::formatString("WARNING: Save file '%s' ignored: its checksum does not match",
                                           filePath.c_str()));
        return -1;
    }
    if (getLE32(bytes.data() + 4) != tag()) {
        VQ::logIfPossible(VQ::formatString("WARNING: Save file '%s' ignored: it was written for another platform",
                                           filePath.c_str()));
        return -1;
    }
    // Truncation happens only after the whole payload has been verified. A capacity of 0 takes it
    // all. The returned count fits an `int`, since it is at most 65,536.
    if (capacity != 0 && capacity < count)
        count = capacity;
    std::memcpy(buffer, payload, count);
    return static_cast<int>(count);
}

int payloadSize(const std::string& name)
{
    const std::string filePath = path(name);
    long long length = 0;
    // The temporary `FILE` is opened only to learn the length and closes at the end of this
    // statement. For example, a 108-byte file gives 100.
    if (!openRegular(filePath, length))
        return -1;
    return isReadableLength(length) ? static_cast<int>(length - static_cast<long long>(HEADER_BYTES)) : -1;
}

}  // namespace SaveFile
