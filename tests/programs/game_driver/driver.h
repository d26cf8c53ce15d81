#pragma once
// The game driver: runs the real game headless from the working folder
// (which holds media/), one frame of exactly 1/60 s at a time, from commands
// on standard input. Loading jobs take no game time: the driver waits for
// them between frames. Standard output carries only the driver's lines, each
// flushed at once; the engine's console log goes to standard error.
//
// Usage: game_driver [--seed N] [--now T] [--paced] [--pixels-on-demand]
// The commands are listed in docs/driver.md. `node` and `tap` answer only
// for what a player can see and press now (shown, enabled, in the topmost
// window that takes input), else "none", so a script cannot press a button
// of a window that has closed.
//
// The parts: main.cpp starts the game on the driven clock; frame_loop.cpp
// reads commands between frames and runs the steps they queue; commands.cpp
// holds the command table (a new command is one entry there); input.cpp
// turns workspace points and key names into window events; lookup.cpp
// finds what a player sees and can press.

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace AE {
class ISceneNode;
}
class GameLevel;
class GameStateManager;
class IGameState;
class MainModeMapState;

namespace Driver {

constexpr int FRAMES_PER_SECOND = 60;
constexpr double DEFAULT_UNTIL_SECONDS = 30.0;

// One line of the driver's own output, flushed at once.
void say(const std::string& line);
// Where the driver's own lines go (the process's real standard output).
extern FILE* gOut;

// --- Game time ---

extern int64_t gFrames;  // frames the game clock has advanced
// Game seconds of `frames`, two decimals.
std::string seconds(int64_t frames);

// --- Input: workspace coordinates reach the game as window events ---

void pushMouse(uint32_t type, float x, float y);
// D steps of the wheel, positive away from the user.
void pushWheel(int steps);
// The key names the driver knows, as SDL keys.
bool keyByName(const std::string& name, SDL_Keycode& key);
void pushKey(SDL_Keycode key, bool down);

// --- What the game shows ---

GameStateManager* states();

struct Box {
    float x0, y0, x1, y1;
};

// What a name is looked up for: `text` reads what the player sees; `node`
// and `tap` answer only for what the player can also press now.
enum class Reach { SEEN, PRESSABLE };

// Shown UI roots topmost first (widgets, then their hosted scenes), then
// the current state's scenes; `node` tells the scene node found, if any.
// For PRESSABLE only the roots that take input count (down to the first
// modal one, as the interface hands out clicks), and the state's scenes
// only while no dialog window is up (as the map and the board take clicks).
bool locate(const std::string& name, Reach reach, Box& box, AE::ISceneNode** node = nullptr);
// "X Y W H" of a box, in whole workspace units.
std::string boxText(const Box& box);
// The current state when it is the loaded level, with its board.
GameLevel* loadedLevel();

// --- Sounds: a one-shot sound leaves nothing on screen to look for ---

// Listens to the sound manager once it exists (asked between frames, so
// sounds are seen from the first frame on): `sounds` names what started.
void watchSounds();

// --- The command loop, run between frames ---

// Each step acts (pushes events) and is followed by one frame.
extern std::deque<std::function<void()>> gSteps;
// Frames to run before the next command is read.
extern int64_t gFramesToRun;
// With --pixels-on-demand the game draws every frame as usual, but a
// frame's pixels are filled only when a command reads them (`shot`, and
// `damage`, whose frames are drawn as they come): a script that reads only
// the game's state leaves the software rasteriser, most of a run's
// processor time, nearly idle. The next gFramesToDraw frames are drawn.
extern bool gPixelsOnDemand;
extern int64_t gFramesToDraw;
struct Until {
    bool active = false;
    std::string state;
    int64_t start = 0;
    int64_t limit = 0;
    // Set by a command that waits before it goes on: run, printing
    // nothing, when the state is reached (a timeout is still printed).
    std::function<void()> then;
    // Set by a command that waits for something other than a state: what
    // is waited for, in place of the state (named by `state` in a timeout).
    std::function<bool()> reached;
};
extern Until gUntil;

constexpr uint32_t POINTER_MOVE = 0;

// One step: the pointer to (x, y), then the button event when one is given.
void queuePointer(float x, float y, uint32_t buttonEvent);
// Move, press and release, a frame each.
void queueClick(float x, float y);
// Move, then press and release between the same two frames, as a touchpad's
// tap comes.
void queueTap(float x, float y);

// Reads the rest of a command line; false for a line it cannot read
// (printed as "error LINE").
using Handler = std::function<bool(std::istringstream& args)>;
// Every command but `quit`, by its first word.
std::map<std::string, Handler>& commands();
// True when nothing but blanks is left on the line.
bool noMore(std::istringstream& args);

// Between two frames: returns when the next frame is to run (the engine's
// after-frame hook).
void betweenFrames(uint64_t);

}  // namespace Driver
