// The board's include path reaches the engine and the board's own folder
// only, so that nothing above the board can be named from it; a relative or
// absolute include would step around that, and is refused here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

TEST(BoardIncludes, NoneLeavesTheIncludePath)
{
    const std::filesystem::path board = std::filesystem::path(LANTERRA_SOURCE_DIR) / "game/src/board";
    // The quoted or bracketed name of an include directive.
    const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]*)[>"])");
    int files = 0;
    std::string escapes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(board)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include))
                continue;
            const std::string name = match[1];
            if (name.find("..") != std::string::npos || name.starts_with('/'))
                escapes += entry.path().lexically_relative(board).string() + ":" + std::to_string(number) + ": " +
                           line + "\n";
        }
    }
    EXPECT_GT(files, 0) << board;
    EXPECT_EQ(escapes, "") << "name the header from the board's folder or, if it lies above the board, ask for "
                              "it through an interface the board declares";
}

}  // namespace
