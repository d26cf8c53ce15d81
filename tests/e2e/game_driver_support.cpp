// What the whole-program tests read of a driven game.

#include "e2e/game_driver_support.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "support/save_fixture.h"

using namespace TestSupport;

namespace GameDriverTest {

// Writes the script to commands.txt, runs the driver through /bin/sh in the sandbox's folder with
// that file as its input and its output and log sent to files there, then waits and reads both
// files back. If the shell cannot start, a test failure is recorded and a default DriverRun is
// returned.
DriverRun drive(GameSandbox& sandbox, const std::string& script, const std::string& args, Pixels pixels)
{
    writeFile(sandbox.file("commands.txt"), script);
    ChildProcess shell;
    // exec puts the driver in the shell's place, so the waited result is the driver's own exit.
    // The args are appended as they are, so "--seed 1 --now 1700000000" splits into separate
    // options.
    const std::string command = "exec '" + testProgramPath("game_driver") + "' " + args +
                                (pixels == Pixels::ON_DEMAND ? " --pixels-on-demand" : "") +
                                " < commands.txt > out.txt 2> err.txt";
    DriverRun run;
    if (!shell.start("/bin/sh", {"-c", command}, sandbox.path(), sandbox.env())) {
        ADD_FAILURE() << "the driver did not start";
        return run;
    }
    const ProcessResult result = shell.wait();
    run.exited = result.exited;
    run.exitCode = result.exitCode;
    run.out = readFile(sandbox.file("out.txt"));
    run.log = readFile(sandbox.file("err.txt"));
    return run;
}

// Each wanted line is searched from where the previous one was found, without stepping past it. So
// a wanted line repeated back to back is met by the same line. The ASSERT leaves at the first line
// not found.
void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    auto at = lines.begin();
    for (const std::string& line : wanted) {
        at = std::find(at, lines.end(), line);
        ASSERT_NE(at, lines.end()) << "missing, or out of order: " << line;
    }
}

// Matches by prefix and steps past each match, so each wanted start needs a later line of its own.
void expectStartsInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    auto at = lines.begin();
    for (const std::string& start : wanted) {
        at = std::find_if(at, lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
        ASSERT_NE(at, lines.end()) << "missing, or out of order: " << start;
        ++at;
    }
}

// Only the first line with the prefix is read, and floats are taken until one fails to parse.
// "node btnStart 783 399 160 48" gives {783, 399, 160, 48}, while "node nothing none" gives an
// empty vector, as does no such line at all.
std::vector<float> numbersAfter(const std::string& out, const std::string& prefix)
{
    for (const std::string& line : splitLines(out)) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::vector<float> numbers;
        std::istringstream rest(line.substr(prefix.size()));
        float value = 0.0f;
        while (rest >> value)
            numbers.push_back(value);
        return numbers;
    }
    return {};
}

std::vector<std::string> linesStarting(const std::string& out, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : splitLines(out))
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// Takes the first match anywhere in the output; if there is none the rect stays all zeros.
std::array<float, 4> nodeRect(const std::string& out, const std::string& name)
{
    std::array<float, 4> rect{};
    std::smatch match;
    const std::regex line("node " + name + " ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)");
    if (std::regex_search(out, match, line)) {
        for (int i = 0; i < 4; ++i)
            rect[size_t(i)] = std::stof(match[i + 1].str());
    }
    return rect;
}

// Runs a separate driver session to the map to ask for the gate's box. It then returns a click at
// the box's x and 60 units above its y, both cut to whole numbers.
std::string clickOnGate(GameSandbox& sandbox, const std::string& name)
{
    const DriverRun where = drive(sandbox, TO_MAP + "wait 2\nnode " + name + "\nquit\n");
    const std::array<float, 4> gate = nodeRect(where.out, name);
    return "click " + std::to_string(int(gate[0])) + " " + std::to_string(int(gate[1] - 60.0f)) + "\n";
}

// One centre per matching line, skipping lines without four numbers: 783 399 160 48 gives (863,
// 423).
std::vector<std::array<float, 2>> centres(const std::string& out, const std::string& name)
{
    std::vector<std::array<float, 2>> found;
    for (const std::string& line : linesStarting(out, "node " + name + " ")) {
        const std::vector<float> box = numbersAfter(line, "node " + name + " ");
        if (box.size() == 4)
            found.push_back({box[0] + box[2] / 2, box[1] + box[3] / 2});
    }
    return found;
}

std::string printedText(const std::string& out, const std::string& name)
{
    const std::vector<std::string> lines = linesStarting(out, "text " + name + " ");
    // The last such line wins. The 6 covers "text " and the space after the name, so "text #silver
    // 200" gives "200"; with no such line the result is empty.
    return lines.empty() ? std::string() : lines.back().substr(6 + name.size());
}

std::vector<std::string> boardRows(const std::vector<std::string>& lines, int n)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        // n counts down only on board lines (the || stops early otherwise), so n = 1 skips the
        // first board and returns the second. The header's height says how many following lines
        // are rows.
        if (lines[i].rfind("board ", 0) != 0 || n-- > 0)
            continue;
        std::istringstream header(lines[i].substr(6));
        int width = 0, height = 0;
        header >> width >> height;
        return std::vector<std::string>(lines.begin() + long(i) + 1, lines.begin() + long(i) + 1 + height);
    }
    return {};
}

int32_t int32At(const std::vector<uint8_t>& bytes, size_t at)
{
    // Little-endian; the top byte is widened to unsigned first, so shifting a byte of 128 or more
    // by 24 stays defined.
    return int32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24);
}

// Walks the layout from offset 12, where each section is a NUL-ended name, a 4-byte little-endian
// length and then that many bytes. It returns empty if the name is absent or the length runs past
// the file.
std::vector<uint8_t> savedSection(const GameSandbox& sandbox, const std::string& name)
{
    const std::vector<uint8_t> file = bytesOf(saveFolder(sandbox) + "profile_0.dat");
    for (size_t at = 12; at < file.size();) {
        const std::string section(reinterpret_cast<const char*>(&file[at]));
        at += section.size() + 1;
        if (at + 4 > file.size())
            break;
        const uint32_t length = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24;
        at += 4;
        if (section == name && at + length <= file.size())
            return std::vector<uint8_t>(file.begin() + long(at), file.begin() + long(at + length));
        at += length;
    }
    return {};
}

// Marks the first `won` levels of the first episode's first part as {1, score} and points
// levelIndex at the next one, so won must not exceed that part's level count.
SaveFixtures::MainModeValues firstPartWon(int won, int32_t score)
{
    SaveFixtures::MainModeValues campaign = SaveFixtures::unplayedCampaign(shippedCampaignShape());
    campaign.hasProgress = 1;
    campaign.levelIndex = won;
    for (int i = 0; i < won; ++i)
        campaign.episodes[0][0].levels[size_t(i)] = {1, score};
    return campaign;
}

int firstPartLevels()
{
    // .at throws if the campaign shape has no episode or part.
    return shippedCampaignShape().at(0).at(0);
}

void writeMapProgress(GameSandbox& sandbox)
{
    SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
    values.silver = 777;
    values.levelStars = 6;
    SaveFixtures::MainModeValues campaign = firstPartWon(4, 1000000);
    // The fourth level stays marked won but with a score of 0.
    campaign.episodes[0][0].levels[3] = {1, 0};
    writeProfile(sandbox, values, campaign);
}

std::vector<uint8_t> tutorialEntry(const std::string& name, int32_t index)
{
    std::vector<uint8_t> out(name.begin(), name.end());
    // A NUL ends the name, then a 4-byte little-endian length of 4 and the index in four bytes:
    // index 2 gives ..., 0, 4, 0, 0, 0, 2, 0, 0, 0.
    out.insert(out.end(), {0, 4, 0, 0, 0});
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(uint32_t(index) >> (8 * i)));
    return out;
}

std::vector<uint8_t> tutorialSection(int32_t basics, int32_t bonus, int32_t booster)
{
    // A count of 3, matching the three entries appended in this fixed order.
    std::vector<uint8_t> out = {3, 0, 0, 0};
    for (const auto& [name, index] : {std::pair{"tutorial_basics_lua", basics}, {"tutorial_bonus_lua", bonus},
                                      {"tutorial_booster_lua", booster}}) {
        const std::vector<uint8_t> entry = tutorialEntry(name, index);
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

// Builds a profile file with only the profile and tutorial sections. The count written must equal
// the sections that follow, since a short count makes the game set the file aside as unreadable.
// It also writes last_profile.dat, wrapped the same way, naming the profile id.
void writeProfileAtLesson(const GameSandbox& sandbox, int32_t basics)
{
    SaveFixtures::HexText sections;
    const SaveFixtures::HexText profile = SaveFixtures::profileSection(10, SaveFixtures::freshProfile());
    const std::vector<uint8_t> tutorial = tutorialSection(basics, 0, 0);
    sections.u32(2, "section count");
    sections.cString("profile", "section name");
    sections.u32(static_cast<uint32_t>(profile.bytes().size()), "section length");
    sections.append(profile);
    sections.cString("tutorial", "section name");
    sections.u32(static_cast<uint32_t>(tutorial.size()), "section length");
    sections.field(tutorial, "positions");
    const std::vector<uint8_t> file = SaveFixtures::saveFile(sections).bytes();
    writeFile(saveFolder(sandbox) + "profile_0.dat", std::string(file.begin(), file.end()));
    SaveFixtures::HexText id;
    id.u64(0, "profileId");
    const std::vector<uint8_t> last = SaveFixtures::saveFile(id).bytes();
    writeFile(saveFolder(sandbox) + "last_profile.dat", std::string(last.begin(), last.end()));
}

bool amber(uint8_t r, uint8_t g, uint8_t b)
{
    // Warm orange-yellow test, with green capped below 230 and blue below 120.
    return r > 180 && g > 90 && g < 230 && b < 120;
}

bool parchmentColour(uint8_t r, uint8_t g, uint8_t b)
{
    // The same thresholds as the menu test's own parchment check.
    return r > 180 && g > 160 && b > 110;
}

}  // namespace GameDriverTest
