/*
 * Builds the working folder of whole-program tests: media/ mirrors the sample content through
 * symbolic links, with the replaced files written as real files, beside runtime/ and data/ folders
 * and the headless environment the sandbox's children start with. The log helpers read VQ.log from
 * that folder. The free functions find the built programs, write profile saves into the save
 * folder under data/, and open a profile file by checking its container by hand before handing its
 * "profile" section to PlayerProfile::load.
 */
#include "support/game_sandbox.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "animationeditor/vector_stream.h"
#include "meta/game_properties.h"
#include "meta/player_profile.h"
#include "save_fixtures_core.h"

namespace fs = std::filesystem;

namespace TestSupport {

namespace {

// Only the two names at the media root match, since a nested file's relative path holds its
// folders too.
bool isArchive(const std::string& relative)
{
    return relative == "data.vqp" || relative == "data.zip";
}

// Mirrors the sample content with links, so that a replaced file never
// touches the repository's own.
void mirror(const fs::path& from, const fs::path& to, const std::map<std::string, std::string>& replaced,
            const fs::path& root)
{
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        // generic_string uses '/' separators, so the path compares with the keys of `replaced` as
        // given.
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        if (entry.is_directory()) {
            mirror(entry.path(), target, replaced, root);
        } else if (!replaced.count(relative) && !(isArchive(relative) && !replaced.empty())) {
            fs::create_symlink(entry.path(), target);
        }
    }
}

}  // namespace

GameSandbox::GameSandbox(const std::map<std::string, std::string>& replaced)
{
    const fs::path media = fs::path(LANTERRA_SOURCE_DIR) / "media";
    mirror(media, fs::path(mDir.path()) / "media", replaced, media);
    for (const auto& [relative, text] : replaced)
        writeFile(mDir.file("media/" + relative), text);
    fs::create_directories(mDir.file("runtime"));
    // SDL draws offscreen, OpenAL uses its null driver and VQ_MSGBOX_ANSWER is "cancel";
    // XDG_DATA_HOME points saves into the sandbox's data/, where saveFolder looks.
    mEnv = {
        {"SDL_VIDEODRIVER", "offscreen"},
        {"ALSOFT_DRIVERS", "null"},
        {"VQ_MSGBOX_ANSWER", "cancel"},
        {"XDG_RUNTIME_DIR", mDir.file("runtime")},
        {"XDG_DATA_HOME", mDir.file("data")},
    };
}

std::vector<std::string> GameSandbox::logLines() const
{
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(readFile(logPath())))
        lines.push_back(stripLogPrefix(line).empty() ? line : stripLogPrefix(line));
    return lines;
}

bool GameSandbox::logContains(const std::string& text) const
{
    return readFile(logPath()).find(text) != std::string::npos;
}

bool GameSandbox::waitForLog(const std::string& text, ChildProcess& child, int timeoutSeconds) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (logContains(text))
            return true;
        // Once the child has ended the log is read one last time, since the text may have been
        // written just before it ended.
        if (!child.running())
            return logContains(text);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool GameSandbox::start(ChildProcess& child, const std::string& program) const
{
    return child.start(program, {}, mDir.path(), mEnv);
}

std::string gamePath()
{
    return builtProgram((fs::path(LANTERRA_TEST_PROGRAMS_DIR).parent_path() / "lanterra").string());
}

std::string testProgramPath(const std::string& name)
{
    return builtProgram(std::string(LANTERRA_TEST_PROGRAMS_DIR) + "/" + name);
}

std::string saveFolder(const GameSandbox& sandbox)
{
    return sandbox.file("data/Carrowmere/Lanterra/");
}

std::vector<uint8_t> bytesOf(const std::string& path)
{
    const std::string text = readFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

namespace {

void writeProfileFile(const GameSandbox& sandbox, const std::vector<uint8_t>& file)
{
    const std::string folder = saveFolder(sandbox);
    writeFile(folder + "profile_0.dat", std::string(file.begin(), file.end()));
    SaveFixtures::HexText id;
    // last_profile.dat holds a save file whose single field, profileId, is 0, matching the 0 in
    // profile_0.dat.
    id.u64(0, "profileId");
    const std::vector<uint8_t> last = SaveFixtures::saveFile(id).bytes();
    writeFile(folder + "last_profile.dat", std::string(last.begin(), last.end()));
}

}  // namespace

void writeProfile(const GameSandbox& sandbox, const SaveFixtures::ProfileValues& values)
{
    writeProfileFile(sandbox, SaveFixtures::profileFileOf(values).bytes());
}

void writeProfile(const GameSandbox& sandbox, const SaveFixtures::ProfileValues& values,
                  const SaveFixtures::MainModeValues& campaign)
{
    writeProfileFile(sandbox, SaveFixtures::profileFileOf(values, campaign).bytes());
}

std::unique_ptr<PlayerProfile> profileIn(const std::vector<uint8_t>& file)
{
    using Bytes = std::vector<uint8_t>;
    auto profile = std::make_unique<PlayerProfile>();
    // Expected header: bytes 0..3 a checksum, byte 4 equal to 0x41 and bytes 5..7 zero; a shorter
    // or different file fails the test and gives an empty profile.
    if (file.size() < 9 || file[4] != 0x41 || file[5] || file[6] || file[7]) {
        ADD_FAILURE() << "not a save file of platform 0";
        return profile;
    }
    // The checksum is the byte sum of everything after the 8-byte header, wrapping in 32 bits and
    // stored little-endian: payload bytes 1, 2, 255 sum to 258, stored as 02 01 00 00.
    uint32_t sum = 0;
    for (size_t i = 8; i < file.size(); ++i)
        sum += file[i];
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4),
              (Bytes{uint8_t(sum), uint8_t(sum >> 8), uint8_t(sum >> 16), uint8_t(sum >> 24)}));
    Bytes payload(file.begin() + 8, file.end());
    AE::VectorStream stream(payload);
    // A payload that does not read as sections gives an empty map, so the count checks fail and
    // "profile" loads from the empty blob operator[] inserts.
    NamedBlobs sections = GameProperties::readSections(stream, "profile_0.dat").value_or(NamedBlobs());
    EXPECT_EQ(sections.count("profile"), 1u);
    EXPECT_EQ(sections.count("tutorial"), 1u);
    AE::VectorStream section(sections["profile"]);
    profile->load(section);
    return profile;
}

}  // namespace TestSupport
