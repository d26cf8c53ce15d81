/*
 * Runs a private Xvfb server for a test and reads what it shows. Windows are found by title in
 * xwininfo's tree, and their pixels are read from xwd's dump. Construct XServer first: its display
 * stays empty when the server did not come up, and every tool run goes through it. findWindow
 * gives the id that windowPixels and settledPixels read by. Each wait loop is bounded by
 * HANG_SECONDS.
 */
#include "support/x_display.h"

#include "save_fixtures_core.h"
#include "support/game_sandbox.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace TestSupport {

namespace {

// Each byte passes through uint8_t so that a negative char does not spread sign bits into the
// higher bytes; bytes 00 00 01 02 give 258. The caller keeps at + 3 inside the string.
uint32_t bigEndian32(const std::string& bytes, size_t at)
{
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

}  // namespace

bool haveTools(const std::vector<const char*>& tools)
{
    // The first path that is not executable ends the check with false; an empty list gives true.
    for (const char* tool : tools)
        if (access(tool, X_OK) != 0)
            return false;
    return true;
}

XServer::XServer(const std::string& screen, const std::vector<std::string>& extra)
{
    // With -displayfd 3, Xvfb writes its display number to descriptor 3 once it is ready. The
    // shell sends that descriptor into this file, so polling the file tells when the server can be
    // used.
    const std::string numberFile = mDir.file("display.txt");
    // -noreset: by default the server resets when its last client leaves,
    // and drops whoever connects meanwhile. The tests' own X tools come and
    // go while the game connects: the game then found "x11 not available".
    std::string script =
        std::string("exec ") + XVFB + " -displayfd 3 -screen 0 " + screen + " -nolisten tcp -noreset";
    for (const std::string& option : extra)
        script += " " + option;
    script += " 3>" + numberFile;
    // When the shell cannot start, mDisplay stays empty.
    if (!mServer.start("/bin/sh", {"-c", script}, "", {}))
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_SECONDS);
    // The number is taken only once its newline has been written, so a half-written number is not
    // read: "5\n" gives ":5". If the server exits or the deadline passes, mDisplay stays empty.
    while (std::chrono::steady_clock::now() < deadline && mServer.running()) {
        const std::string number = readFile(numberFile);
        if (!number.empty() && number.back() == '\n') {
            mDisplay = ":" + number.substr(0, number.size() - 1);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

XServer::~XServer()
{
    mServer.sendSignal(SIGTERM);
    mServer.wait(10);
}

ProcessResult XServer::run(const char* tool, std::vector<std::string> args) const
{
    // DISPLAY in the tool's environment points it at this server rather than at any other display.
    return runProcess(tool, args, "", {{"DISPLAY", mDisplay}});
}

XWindow findWindow(const XServer& server, const std::string& title, ChildProcess& owner)
{
    // The program's start-up may take long on a busy machine; the window is
    // waited for while the program runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_SECONDS);
    while (std::chrono::steady_clock::now() < deadline && owner.running()) {
        const ProcessResult tree = server.run(XWININFO, {"-root", "-tree"});
        for (const std::string& line : splitLines(tree.output)) {
            // The closing quote before ": (" makes the title match exactly, not as the prefix of a
            // longer name.
            const size_t named = line.find("\"" + title + "\": (");
            if (named == std::string::npos)
                continue;
            XWindow window;
            window.line = line;
            const size_t id = line.find("0x");
            window.id = line.substr(id, line.find(' ', id) - id);
            // "... WxH+X+Y  +ABSX+ABSY": the size, then the place on the
            // screen.
            const ProcessResult info = server.run(XWININFO, {"-id", window.id});
            for (const std::string& field : splitLines(info.output)) {
                // Reads the number after `key` with atoi; a key missing from the line leaves the
                // field as it was.
                const auto value = [&](const char* key, int& out) {
                    const size_t at = field.find(key);
                    if (at != std::string::npos)
                        out = std::atoi(field.c_str() + at + std::string(key).size());
                };
                value("Absolute upper-left X:", window.x);
                value("Absolute upper-left Y:", window.y);
                value("Width:", window.width);
                value("Height:", window.height);
                if (field.find("Map State: IsViewable") != std::string::npos)
                    window.viewable = true;
            }
            // The first line naming the title is returned, even when xwininfo -id gave no geometry
            // for it.
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Timed out, or the owner exited: an XWindow with an empty id.
    return {};
}

std::vector<uint32_t> windowPixels(const XServer& server, const XWindow& window)
{
    // xwd's dump: a header of big-endian words (its size, then the format,
    // the depth, the size, ...), the window name, the colour map, then the
    // pixels, 32 bits each at depth 24.
    const ProcessResult dump = server.run(XWD, {"-id", window.id, "-silent"});
    const std::string& bytes = dump.output;
    // At least 100 bytes keeps the header reads, the last at offset 76, inside the dump.
    if (!dump.exited || dump.exitCode != 0 || bytes.size() < 100)
        return {};
    const uint32_t headerSize = bigEndian32(bytes, 0);
    const uint32_t width = bigEndian32(bytes, 16);
    const uint32_t height = bigEndian32(bytes, 20);
    const uint32_t byteOrder = bigEndian32(bytes, 28);
    const uint32_t bitsPerPixel = bigEndian32(bytes, 44);
    const uint32_t bytesPerLine = bigEndian32(bytes, 48);
    const uint32_t colours = bigEndian32(bytes, 76);
    // The colour map holds 12 bytes per entry: a header of 110 bytes with 256 colours puts the
    // pixels at 110 + 3072 = 3182.
    const size_t start = size_t(headerSize) + size_t(colours) * 12;
    if (bitsPerPixel != 32 || start + size_t(bytesPerLine) * height > bytes.size())
        return {};
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(width) * height);
    for (uint32_t row = 0; row < height; ++row) {
        for (uint32_t column = 0; column < width; ++column) {
            // Rows step by bytesPerLine, which may exceed width * 4 when rows are padded.
            const size_t at = start + size_t(row) * bytesPerLine + size_t(column) * 4;
            uint32_t value = 0;
            for (int k = 0; k < 4; ++k) {
                const uint32_t byte = uint8_t(bytes[at + size_t(k)]);
                // A byteOrder of 0 puts the least significant byte first: bytes 11 22 33 44 give
                // 0x44332211, masked below to 0x332211.
                value |= byteOrder == 0 ? byte << (8 * k) : byte << (8 * (3 - k));
            }
            pixels.push_back(value & 0xFFFFFFu);
        }
    }
    return pixels;
}

std::vector<uint32_t> settledPixels(const XServer& server, const XWindow& window,
                                    const std::function<bool(const std::vector<uint32_t>&)>& settled)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_SECONDS);
    std::vector<uint32_t> pixels = windowPixels(server, window);
    // The first read comes before any check; when the deadline passes, the last read is returned
    // unsettled.
    while (!settled(pixels) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pixels = windowPixels(server, window);
    }
    return pixels;
}

void showGameOn(GameSandbox& sandbox, const XServer& server, bool fullscreen)
{
    SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
    values.fullscreen = fullscreen ? 1 : 0;
    // The profile must be written before the game starts, as it is read at start-up.
    writeProfile(sandbox, values);
    sandbox.env()["SDL_VIDEODRIVER"] = "x11";
    sandbox.env()["DISPLAY"] = server.display();
}

}  // namespace TestSupport
