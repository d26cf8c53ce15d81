#pragma once
// The game driven headless by the game driver: one run of a script, and the
// readings the whole-program tests take of its output, its log, its saved
// files and its frames.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "save_fixtures_core.h"
#include "support/game_sandbox.h"
#include "support/picture.h"

namespace GameDriverTest {

using TestSupport::GameSandbox;
using TestSupport::Picture;

struct DriverRun {
    bool exited = false;
    int exitCode = -1;
    std::string out;
    std::string log;  // the console log and anything else on standard error
};

// Which frames' pixels a run fills: by default only those a command reads
// (`shot`, `damage`), whose state and frames looked at are what a run
// drawing every frame gives, for a fraction of its processor time.
enum class Pixels { ON_DEMAND, EVERY_FRAME };

// One driver run in the sandbox's folder, the script on its standard input.
DriverRun drive(GameSandbox& sandbox, const std::string& script, const std::string& args = "--seed 1",
                Pixels pixels = Pixels::ON_DEMAND);

// --- The driver's output ---

// Each line appears, in this order (others may stand between).
void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted);
// Lines starting with each of `wanted`, in this order (others may stand
// between).
void expectStartsInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted);
// The value after `prefix` on the first output line that starts with it.
std::vector<float> numbersAfter(const std::string& out, const std::string& prefix);
// Every line that starts with `prefix`, in order.
std::vector<std::string> linesStarting(const std::string& out, const std::string& prefix);
// "node NAME X Y W H" of a run's output.
std::array<float, 4> nodeRect(const std::string& out, const std::string& name);
// The (x, y) centre of each "node NAME X Y W H" line.
std::vector<std::array<float, 2>> centres(const std::string& out, const std::string& name);
// The text a "text" command printed for `name`.
std::string printedText(const std::string& out, const std::string& name);
// The rows printed after the n-th "board" line (its header excluded).
std::vector<std::string> boardRows(const std::vector<std::string>& lines, int n);

// --- Saved files ---

int32_t int32At(const std::vector<uint8_t>& bytes, size_t at);
// The payload of the profile file's section `name`; empty when absent.
std::vector<uint8_t> savedSection(const GameSandbox& sandbox, const std::string& name);
// The sample campaign as saved with the first `won` levels of the first
// part completed with `score`, the player on the next; every later part
// locked.
SaveFixtures::MainModeValues firstPartWon(int won, int32_t score);
// The levels of the campaign's first part, as its script lists them: the
// player who has won them all stands at its end, before the first gate.
int firstPartLevels();
// A player with progress: the first four levels won (the last without a
// star), standing on the fifth; six stars and 777 silver.
void writeMapProgress(GameSandbox& sandbox);
std::vector<uint8_t> tutorialEntry(const std::string& name, int32_t index);
// The tutorial section of the shipped sequences at the given places.
std::vector<uint8_t> tutorialSection(int32_t basics, int32_t bonus, int32_t booster);
// A fresh profile whose basics stand at `basics`, as the game saves it.
void writeProfileAtLesson(const GameSandbox& sandbox, int32_t basics);

// --- Scripts ---

// A campaign of level 1 alone, for the sandbox's "scripts/main_mode.lua".
inline const std::string ONE_LEVEL_CATALOGUE =
    "episodes = { { mapScene = 'map_ep1_xml', parts = { { levels = { { file = 'level_1', title = '1', "
    "back1 = 'level_back_1_xml', back2 = 'level_field_xml' } } } } } }\n";

inline const std::string TO_MAP = "until MainMenu\ntap btnStart\nuntil MainModeMap\nwait 0.5\n";
// The line that clicks the map's gate `name` (a "#blocker:<k>") on its
// planks, which stand above the gate's place: `tap` aims at the corner of the
// place's box, the foot of the gate's posts. Found by a run of its own.
std::string clickOnGate(GameSandbox& sandbox, const std::string& name);
// The ready swaps of the first level, each given time to settle.
inline const std::string LEVEL_1_SWAPS = "swap 2 2 3 2\nwait 1.5\nswap 7 4 7 5\nwait 1.5\nswap 0 9 1 9\nwait 1.5\n"
                                         "swap 1 6 1 7\nwait 1.5\nswap 3 8 4 8\nwait 1.5\nswap 2 6 2 7\nwait 1.5\n";
// The stars the first level's score earns, by its star scores.
inline int starsOfFirstLevel(int score)
{
    return score >= 3000 ? 3 : score >= 1800 ? 2 : score >= 240 ? 1 : 0;
}

// --- Frames ---

// The share of the workspace rectangle [x0, x1) x [y0, y1) whose pixels pass
// `test`, the workspace fitted into the frame as the game fits it (the full
// height, the sides cut or barred alike).
template <typename Test>
float share(const Picture& frame, float x0, float y0, float x1, float y1, Test test)
{
    const float width = float(frame.width);
    const float height = float(frame.height);
    const float scale = width / height < 1726.0f / 970.0f ? height / 970.0f : width / 1726.0f;
    const float offsetX = (width - 1726.0f * scale) / 2.0f;
    const float offsetY = (height - 970.0f * scale) / 2.0f;
    const auto px = [&](float x) { return uint32_t(std::max(0.0f, offsetX + x * scale)); };
    const auto py = [&](float y) { return uint32_t(std::max(0.0f, offsetY + y * scale)); };
    const float area = float((px(x1) - px(x0)) * (py(y1) - py(y0)));
    return area > 0.0f ? float(frame.count(px(x0), py(y0), px(x1), py(y1), test)) / area : 0.0f;
}

bool amber(uint8_t r, uint8_t g, uint8_t b);
bool parchmentColour(uint8_t r, uint8_t g, uint8_t b);

}  // namespace GameDriverTest
