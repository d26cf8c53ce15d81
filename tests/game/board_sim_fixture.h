/*
 * Gives each test its own copy of the sample media, packed archives left out, in a temporary
 * folder that becomes the working directory, and plays levels through a BoardSim that prints to
 * mOut. Tests edit the copy before starting: addResource and addLevel append entries to the
 * default list, removeResource drops them, and useParameters replaces the board parameters. start
 * seeds the random source, builds the sim and loads the level; the helpers then read the field,
 * the printed output and the log file. TearDown destroys the sim before restoring the seed source
 * and the previous directory.
 */
#pragma once
// A copy of the sample content in a folder of the test's own (which also
// holds "VQ.log"), with room for test levels and board parameters, played
// through the headless board.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/chip_selector.h"
#include "board/game_field.h"
#include "board/random_seed.h"
#include "board_sim.h"
#include "support/sound_fixtures.h"
#include "support/test_support.h"

namespace BoardSimFixture {

// Board parameters for small test boards.
inline std::string parameters(int width, int height, const std::string& more = std::string())
{
    // The extra text goes inside the table after cellSize; parameters(3, 4) gives "Parameters = {
    // gridWidth = 3, gridHeight = 4, cellSize = 40,  }".
    return "Parameters = { gridWidth = " + std::to_string(width) + ", gridHeight = " + std::to_string(height) +
           ", cellSize = 40, " + more + " }\n";
}

class BoardSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::useSilentAudioDevice();
        // Kept so TearDown can return to the directory the test began in.
        mOldCwd = std::filesystem::current_path();
        namespace fs = std::filesystem;
        const fs::path source = fs::path(LANTERRA_SOURCE_DIR) / "media";
        for (const auto& entry : fs::recursive_directory_iterator(source)) {
            const fs::path relative = fs::relative(entry.path(), source);
            const std::string name = relative.filename().string();
            if (name.rfind("data.", 0) == 0)
                continue;  // the packed archive would hide the test files
            if (entry.is_directory())
                fs::create_directories(media() / relative);
            else
                fs::copy_file(entry.path(), media() / relative);
        }
        // The working directory changes only after the copy, so the relative "media" path given to
        // start and the log file both resolve inside the test's folder.
        std::filesystem::current_path(mDir.path());
    }
    void TearDown() override
    {
        // The sim is destroyed before the seed source and the working directory are put back.
        mSim.reset();
        setSeedCounterSource(nullptr);
        std::filesystem::current_path(mOldCwd);
    }

    std::filesystem::path media() const { return std::filesystem::path(mDir.path()) / "media"; }

    // Adds a resource of package "default" written from `text`.
    void addResource(const std::string& name, const std::string& file, const std::string& text)
    {
        TestSupport::writeFile((media() / file).string(), text);
        const std::string list = (media() / "lists/default.lua").string();
        std::string content = TestSupport::readFile(list);
        // The entry is inserted before the last closing brace in the list, so the list's table
        // must end with that brace.
        const size_t end = content.rfind('}');
        content.insert(end, "    { name = \"" + name + "\", filename = \"" + file + "\" },\n");
        TestSupport::writeFile(list, content);
    }
    // Takes a resource out of package "default".
    void removeResource(const std::string& name)
    {
        const std::string list = (media() / "lists/default.lua").string();
        std::vector<std::string> kept;
        // Every line quoting the name in double quotes is dropped, which removes a one-line entry
        // whole, along with any other line quoting that name; the kept lines are joined with
        // newlines again.
        for (const std::string& line : TestSupport::splitLines(TestSupport::readFile(list)))
            if (line.find("\"" + name + "\"") == std::string::npos)
                kept.push_back(line);
        std::string content;
        for (const std::string& line : kept)
            content += line + "\n";
        TestSupport::writeFile(list, content);
    }
    void useParameters(const std::string& text)
    {
        TestSupport::writeFile((media() / "scripts/gamefield.lua").string(), text);
    }
    void addLevel(const std::string& name, const std::string& text)
    {
        addResource(name, "levels/" + name + ".lua", text);
    }

    BoardSim& start(const std::string& level, uint32_t seed = 1, bool rules = false)
    {
        BoardSim::useSeed(seed);
        mSim = std::make_unique<BoardSim>(mOut);
        // Set before start, so the null renderer draws cells up to this solidity from the first
        // frame; INT32_MAX sets no bound.
        mSim->renderer().highest = mHighestSolidity;
        if (rules)
            mSim->enableRules();
        mSim->start("media", level);
        return *mSim;
    }
    // The highest cell solidity the null renderer of the next start draws.
    int mHighestSolidity = INT32_MAX;
    GameField& field() { return mSim->field(); }
    NullBoardRenderer& renderer() { return mSim->renderer(); }
    Chip* chipAt(int column, int row) { return field().cellAt(column, row)->chip; }
    std::string nameAt(int column, int row)
    {
        const Chip* chip = chipAt(column, row);
        // An empty name for an empty cell or for a chip without a prototype.
        return chip && chip->prototype ? chip->prototype->name : std::string();
    }
    // Frames until the level's entry is over.
    void finishEntry()
    {
        // At most 600 frames; the assert fails the test when the entry has not been reported by
        // then.
        for (int i = 0; i < 600 && !field().levelBeginReported; ++i)
            mSim->frame();
        ASSERT_TRUE(field().levelBeginReported);
    }
    bool anyReadyLine()
    {
        for (auto& row : field().rows)
            for (FieldCell& cell : row)
                if (cell.chip && cell.chip->selector && matchCount(cell.chip->selector->select(&field(), cell.chip)))
                    return true;
        return false;
    }
    std::vector<std::string> outputLines() const { return TestSupport::splitLines(mOut.str()); }
    int countOutput(const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& line : outputLines())
            count += line.rfind(prefix, 0) == 0;
        return count;
    }
    std::vector<std::string> logLines() const
    {
        std::vector<std::string> lines;
        // VQ.log is read from the test's folder with each line's prefix stripped, so tests can
        // match "WARNING: " at the start of a line.
        for (const std::string& line : TestSupport::splitLines(TestSupport::readFile(mDir.file("VQ.log"))))
            lines.push_back(TestSupport::stripLogPrefix(line));
        return lines;
    }

    TestSupport::TempDir mDir;
    std::filesystem::path mOldCwd;
    std::ostringstream mOut;
    std::unique_ptr<BoardSim> mSim;
};

}  // namespace BoardSimFixture
