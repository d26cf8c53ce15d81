#pragma once
// What the libFuzzer targets share: the fatal hook that leaves a load by
// throwing (a fatal report counts as handled), a scratch folder removed when
// the run ends, and a log that writes nowhere (every input would log, and
// the log is not under test).
//
// A script runs as Lua before it is read, whatever it names: the data
// scripts' sandbox leaves it no way to files, the system or loading code,
// and the engine's instruction budget and memory limit end the rest.

#include <array>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "fatal_error.h"
#include "file_system.h"
#include "log_system.h"
#include "lua_context.h"
#include "script_watchdog.h"

namespace FuzzSupport {

// libFuzzer's bound on one input (fuzz_flags.cpp gives it to every
// target): a hang, not a slow input. The configuration target's inputs run
// alone in 0.1 to 0.15 s under AddressSanitizer, yet met a bound of 10 s
// on a machine at a load of about 50.
constexpr int INPUT_TIMEOUT_SECONDS = 60;

struct FatalRaised {};

inline void throwOnFatal(const VQ::FatalReport&)
{
    throw FatalRaised();
}

// Rewrites the checksum of every whole Ogg page in `bytes`: a mutation
// almost always breaks a page's CRC, and the page layer then drops the page
// before the decoders behind it see anything.
inline void repairOggPages(std::vector<uint8_t>& bytes)
{
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    constexpr size_t HEADER = 27;
    size_t at = 0;
    while (at + HEADER <= bytes.size()) {
        if (std::memcmp(&bytes[at], "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t segments = bytes[at + 26];
        if (at + HEADER + segments > bytes.size())
            break;
        size_t length = HEADER + segments;
        for (size_t i = 0; i < segments; ++i)
            length += bytes[at + HEADER + i];
        if (at + length > bytes.size()) {
            ++at;
            continue;
        }
        std::memset(&bytes[at + 22], 0, 4);
        uint32_t crc = 0;
        for (size_t i = 0; i < length; ++i)
            crc = (crc << 8) ^ table[((crc >> 24) & 0xff) ^ bytes[at + i]];
        for (int i = 0; i < 4; ++i)
            bytes[at + 22 + i] = uint8_t(crc >> (8 * i));
        at += length;
    }
}

// Writes the input over the script at `path`.
inline void writeDataScript(const uint8_t* data, size_t size, const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string& scratchFolder()
{
    static std::string folder;
    return folder;
}

inline void removeScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder(), ignored);
}

// Makes /tmp/<name>_XXXXXX, enters it (the log and the content root live
// there) and removes it at exit; returns its path.
inline std::string enterScratchFolder(const std::string& name)
{
    std::string pattern = "/tmp/" + name + "_XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    scratchFolder() = pattern;
    std::atexit(removeScratchFolder);
    // A runaway script should cost an input milliseconds, not a second; the
    // shipped scripts need far less (checked by the unit tests).
    VQ::luaInstructionBudget() = 1'000'000;
    // A script stuck in a library call (a pattern that backtracks) is
    // libFuzzer's timeout, reported with its input on the fuzzing thread;
    // the watchdog's report would come from its own thread, where the fatal
    // hook's exception cannot be caught, so it waits twice as long.
    VQ::setScriptTimeLimitMilliseconds(2 * INPUT_TIMEOUT_SECONDS * 1000);
    std::filesystem::current_path(pattern);
    return pattern;
}

// Copies one file. Not std::filesystem::copy_file: libFuzzer's timeout
// alarm interrupts its sendfile(), which it reports as an error rather
// than retrying; the streams retry an interrupted read or write.
inline void copyFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::ifstream in(from, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!in.good() && !in.eof())
        throw std::runtime_error("cannot read " + from.string());
    if (!out)
        throw std::runtime_error("cannot write " + to.string());
}

// Copies the shipped content (without its archives, so that loose files
// answer) to media/ under the working folder.
inline void copyShippedMedia()
{
    const std::filesystem::path media = std::string(LANTERRA_SOURCE_DIR) + "/media";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(media)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "data.vqp" || name == "data.zip")
            continue;
        const std::filesystem::path target =
            std::filesystem::path("media") / std::filesystem::relative(entry.path(), media);
        std::filesystem::create_directories(target.parent_path());
        copyFile(entry.path(), target);
    }
}

// The log system, writing nowhere.
inline void startSilentLog()
{
    new VQ::LogSystem();
    VQ::LogSystem::instance()->removeStreams();
}

// A scratch content root for a target that rewrites one data script: the
// script at media/scripts/`file`, known to the default package as
// `resource`; the log silent and fatal reports thrown. Returns the script's
// path.
inline std::string startScriptFuzz(const std::string& name, const std::string& resource, const std::string& file)
{
    const std::string folder = enterScratchFolder(name);
    std::filesystem::create_directories("media/scripts");
    VQ::contentRoot() = "./media/";
    startSilentLog();
    new VQ::FileSystem();
    VQ::FileSystem::instance()->filesOfPackage("default")[resource] = "scripts/" + file;
    VQ::setFatalErrorHook(throwOnFatal);
    return folder + "/media/scripts/" + file;
}

}  // namespace FuzzSupport
