// The driver's commands, one entry of the table each.

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "animationeditor/scene_node.h"
#include "application.h"
#include "animationeditor/text_scene_node.h"
#include "back_buffer_png.h"
#include "board/game_field.h"
#include "board_sim.h"
#include "platform/dirty_frame_device.h"
#include "render_system.h"
#include "dialogs/dialog_window_manager.h"
#include "driver.h"
#include "flow/game_level.h"
#include "flow/game_state.h"
#include "flow/game_state_manager.h"
#include "flow/main_mode.h"
#include "game_helpers/goals_helper.h"
#include "game_helpers/progress_helper.h"
#include "lex_binded_function_manager.h"
#include "meta/game_properties.h"
#include "shell.h"
#include "sound_system/sound_manager.h"
#include "ui/ui_manager.h"
#include "utils.h"

namespace Driver {

namespace {

// The campaign mode of the platform configuration, when there is one.
MainMode* campaignMode()
{
    if (!GameProperties::exists())
        return nullptr;
    const auto& modes = GameProperties::instance()->modes;
    const auto found = modes.find(MainMode::SECTION);
    return found != modes.end() ? dynamic_cast<MainMode*>(found->second.get()) : nullptr;
}

bool readPoint(std::istringstream& args, float& x, float& y)
{
    std::string rest;
    return static_cast<bool>(args >> x >> y) && !(args >> rest);
}

std::function<bool(std::istringstream&)> pointerCommand(uint32_t buttonEvent)
{
    return [buttonEvent](std::istringstream& args) {
        float x = 0, y = 0;
        if (!readPoint(args, x, y))
            return false;
        queuePointer(x, y, buttonEvent);
        return true;
    };
}

// What a stretch of frames redraws against what really changes: each
// frame's shown area (its redrawn rectangles, or the whole frame) and the
// pixels that differ from the frame before.
struct Damage {
    int64_t frames = 0;
    uint64_t shown = 0;
    uint64_t changed = 0;
    std::vector<uint32_t> last;
    // The last frame's map, when asked for: changed pixels white, pixels
    // shown unchanged grey.
    std::string mapFile;
    std::vector<uint8_t> map;
    uint32_t width = 0, height = 0;
};

void measureDamage(Damage& damage)
{
    VQ::GraphicsDevice* device = VQ::RenderSystem::instance()->device();
    std::vector<uint32_t> now;
    uint32_t width = 0, height = 0;
    if (!device || !device->readPixels(now, width, height))
        return;
    if (!damage.last.empty() && damage.last.size() == now.size()) {
        ++damage.frames;
        damage.map.assign(now.size(), 0);
        damage.width = width;
        damage.height = height;
        const auto* held = dynamic_cast<VQ::DirtyFrameDevice*>(device);
        if (!held || held->lastRedraw() == VQ::DirtyFrameDevice::Redraw::Full) {
            damage.shown += uint64_t(width) * height;
            std::fill(damage.map.begin(), damage.map.end(), uint8_t(96));
        } else {
            for (const VQ::GfxViewport& r : held->lastRedrawRects()) {
                damage.shown += uint64_t(r.width) * r.height;
                for (uint32_t y = r.y; y < r.y + r.height && y < height; ++y)
                    for (uint32_t x = r.x; x < r.x + r.width && x < width; ++x)
                        damage.map[size_t(y) * width + x] = 96;
            }
        }
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != damage.last[i]) {
                ++damage.changed;
                damage.map[i] = 255;
            }
    }
    damage.last = std::move(now);
}

// The sounds started since the last `sounds`, in order; a loading job may
// start one on its own thread.
std::mutex gStartedMutex;
std::vector<std::string> gStarted;
bool gWatchingSounds = false;

// An optional last word: seconds of game time, zero or more.
bool readLimit(std::istringstream& args, double& limit)
{
    std::string more;
    if (!(args >> more))
        return true;
    char* end = nullptr;
    limit = std::strtod(more.c_str(), &end);
    std::string rest;
    return *end == '\0' && limit >= 0.0 && !(args >> rest);
}

}  // namespace

void watchSounds()
{
    VQ::SoundManager* sounds = VQ::SoundManager::instancePtr();
    if (gWatchingSounds || !sounds)
        return;
    gWatchingSounds = true;
    sounds->setStartObserver([](const std::string& name) {
        std::lock_guard<std::mutex> lock(gStartedMutex);
        gStarted.push_back(name.empty() ? "?" : name);
    });
}

bool noMore(std::istringstream& args)
{
    std::string rest;
    return !(args >> rest);
}

// Later commands join this table; each handler answers false for a line
// it cannot read (printed as "error LINE").
std::map<std::string, Handler>& commands()
{
    static std::map<std::string, Handler> table = {
        {"wait",
         [](std::istringstream& args) {
             double s = 0.0;
             if (!(args >> s) || s < 0.0 || !noMore(args))
                 return false;
             gFramesToRun = std::llround(s * FRAMES_PER_SECOND);
             return true;
         }},
        {"until",
         [](std::istringstream& args) {
             std::string name;
             double limit = DEFAULT_UNTIL_SECONDS;
             if (!(args >> name) || !readLimit(args, limit))
                 return false;
             gUntil = {true, name, gFrames, std::llround(limit * FRAMES_PER_SECOND), nullptr, nullptr};
             return true;
         }},
        {"level",
         [](std::istringstream& args) {
             int episode = 0, part = 0, level = 0;
             if (!(args >> episode >> part >> level) || !noMore(args))
                 return false;
             auto select = [episode, part, level] {
                 MainMode* campaign = campaignMode();
                 if (campaign && campaign->selectLevel(episode, part, level))
                     say("level " + std::to_string(episode) + " " + std::to_string(part) + " " +
                         std::to_string(level));
                 else
                     say("level none");
             };
             MainMode* campaign = campaignMode();
             GameStateManager* manager = states();
             if (campaign && manager && GameProperties::instance()->currentMode != campaign) {
                 // As the menu's "activateMode" does; a state it switches to
                 // is waited for before the level is chosen.
                 IGameState* before = manager->getCurrent();
                 campaign->activate();
                 IGameState* next = manager->getPending() ? manager->getPending() : manager->getCurrent();
                 if (next && next != before) {
                     gUntil = {true, next->getName(), gFrames, std::llround(DEFAULT_UNTIL_SECONDS * FRAMES_PER_SECOND),
                               select, nullptr};
                     return true;
                 }
             }
             select();
             return true;
         }},
        {"state",
         [](std::istringstream& args) {
             if (!noMore(args))
                 return false;
             GameStateManager* manager = states();
             IGameState* current = manager ? manager->getCurrent() : nullptr;
             say("state " + (current ? current->getName() : std::string("none")));
             return true;
         }},
        {"move", pointerCommand(POINTER_MOVE)},
        {"press", pointerCommand(SDL_MOUSEBUTTONDOWN)},
        {"release", pointerCommand(SDL_MOUSEBUTTONUP)},
        {"click",
         [](std::istringstream& args) {
             float x = 0, y = 0;
             std::string form, rest;
             if (!(args >> x >> y))
                 return false;
             args >> form;
             if ((!form.empty() && form != "tap") || (args >> rest))
                 return false;
             form.empty() ? queueClick(x, y) : queueTap(x, y);
             return true;
         }},
        {"key",
         [](std::istringstream& args) {
             std::string name;
             SDL_Keycode key = 0;
             if (!(args >> name) || !noMore(args) || !keyByName(name, key))
                 return false;
             gSteps.emplace_back([key] { pushKey(key, true); });
             gSteps.emplace_back([key] { pushKey(key, false); });
             return true;
         }},
        {"node",
         [](std::istringstream& args) {
             std::string name;
             if (!(args >> name) || !noMore(args))
                 return false;
             Box box{};
             say("node " + name + " " + (locate(name, Reach::PRESSABLE, box) ? boxText(box) : std::string("none")));
             return true;
         }},
        {"wheel",
         [](std::istringstream& args) {
             int steps = 0;
             if (!(args >> steps) || !noMore(args))
                 return false;
             gSteps.emplace_back([steps] { pushWheel(steps); });
             return true;
         }},
        {"text",
         [](std::istringstream& args) {
             std::string name;
             if (!(args >> name) || !noMore(args))
                 return false;
             Box box{};
             AE::ISceneNode* node = nullptr;
             auto* text = locate(name, Reach::SEEN, box, &node) ? dynamic_cast<AE::TextSceneNode*>(node) : nullptr;
             say("text " + name + " " + (text ? VQ::wideToUtf8(text->displayText) : std::string("none")));
             return true;
         }},
        {"focus",
         [](std::istringstream& args) {
             if (!noMore(args))
                 return false;
             // The activation the window's focus gives, and how often the
             // window was asked to minimise (a bare X server has no window
             // manager to do it).
             const Application* app = application();
             say(std::string("focus active ") + (app && app->active ? "1" : "0") + " minimise " +
                 std::to_string(app ? app->window->handle.minimiseRequests() : 0));
             return true;
         }},
        // What the window system last said of the window: "seen covered C
        // unmapped U" (1 or 0 each); frames are drawn only while both are 0.
        {"seen",
         [](std::istringstream& args) {
             if (!noMore(args))
                 return false;
             const VQ::ShellState& shell = VQ::shellState();
             say(std::string("seen covered ") + (shell.windowCovered ? "1" : "0") + " unmapped " +
                 (shell.windowUnmapped ? "1" : "0"));
             return true;
         }},
        {"count",
         [](std::istringstream& args) {
             if (!noMore(args))
                 return false;
             // What repeated visits must not pile up: UI roots and windows.
             const size_t roots = VQ::UIManager::exists() ? VQ::UIManager::instance()->roots().size() : 0;
             const size_t windows =
                 DialogWindowManager::exists() ? DialogWindowManager::instance()->windows.size() : 0;
             say("count roots " + std::to_string(roots) + " windows " + std::to_string(windows));
             return true;
         }},
        {"tap",
         [](std::istringstream& args) {
             std::string name;
             if (!(args >> name) || !noMore(args))
                 return false;
             Box box{};
             if (!locate(name, Reach::PRESSABLE, box)) {
                 say("tap " + name + " none");
                 return true;
             }
             const float x = std::round((box.x0 + box.x1) / 2.0f);
             const float y = std::round((box.y0 + box.y1) / 2.0f);
             say("tap " + name + " " + std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y)));
             queueClick(x, y);
             return true;
         }},
        {"swap",
         [](std::istringstream& args) {
             int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
             if (!(args >> c1 >> r1 >> c2 >> r2) || !noMore(args))
                 return false;
             GameLevel* level = loadedLevel();
             if (!level) {
                 say("swap none");
                 return true;
             }
             for (const auto& [c, r] : {std::pair{c1, r1}, {c2, r2}}) {
                 const float cell[2] = {static_cast<float>(c) + 0.5f, static_cast<float>(r) + 0.5f};
                 float at[2] = {0.0f, 0.0f};
                 level->field->cellToScreen(at, cell);
                 queueClick(at[0], at[1]);
             }
             return true;
         }},
        {"board",
         [](std::istringstream& args) {
             std::string form;
             args >> form;
             if ((!form.empty() && form != "layers") || !noMore(args))
                 return false;
             GameLevel* level = loadedLevel();
             if (!level) {
                 say("board none");
                 return true;
             }
             std::ostringstream text;
             if (form == "layers")
                 dumpBoardLayers(*level->field, text);
             else
                 dumpBoard(*level->field, text);
             std::fputs(text.str().c_str(), gOut);
             std::fflush(gOut);
             return true;
         }},
        // Whether the played level's goals are met: "goals met", "goals
        // open", or "goals none" outside a campaign level.
        {"goals",
         [](std::istringstream& args) {
             if (!noMore(args))
                 return false;
             const MainMode* mode = campaignMode();
             if (!loadedLevel() || !mode || !mode->goals)
                 say("goals none");
             else
                 say(mode->goals->isComplete() ? "goals met" : "goals open");
             return true;
         }},
        // The played campaign level's score and the score its bar shows
        // (which counts up to it): "score S shown H", or "score none".
        {"score",
         [](std::istringstream& args) {
             if (!noMore(args))
                 return false;
             const MainMode* mode = campaignMode();
             if (!loadedLevel() || !mode || !mode->progress)
                 say("score none");
             else
                 say("score " + std::to_string(mode->progress->score) + " shown " +
                     std::to_string(mode->progress->shownScore));
             return true;
         }},
        // No frame: waits until every save the game has made is written
        // (saves go to disk on a thread of their own), then "saved".
        {"saved",
         [](std::istringstream& args) {
             if (!noMore(args))
                 return false;
             if (GameProperties* properties = GameProperties::instancePtr())
                 properties->flushSaves();
             say("saved");
             return true;
         }},
        // Frames until the played campaign level's win is decided (its
        // end-of-level run begins), at most S game seconds (default 30):
        // "win T" (the game seconds it took) or "timeout win".
        {"win",
         [](std::istringstream& args) {
             double limit = DEFAULT_UNTIL_SECONDS;
             if (!readLimit(args, limit))
                 return false;
             const int64_t start = gFrames;
             gUntil = {true, "win", start, std::llround(limit * FRAMES_PER_SECOND),
                       [start] { say("win " + seconds(gFrames - start)); },
                       [] {
                           const MainMode* mode = campaignMode();
                           return loadedLevel() && mode && mode->winRunning;
                       }};
             return true;
         }},
        // What the level leaves behind and which music plays: "census roots
        // R scenes S helpers H loops L ambient NAME" (the interface's
        // roots, the live scenes, the level's components, the looped music
        // sounds playing, the level's ambient sound or "none").
        {"census",
         [](std::istringstream& args) {
             if (!noMore(args))
                 return false;
             GameStateManager* manager = states();
             const GameLevel* level = manager ? manager->getGameLevel() : nullptr;
             VQ::SoundManager* sounds = VQ::SoundManager::instancePtr();
             int loops = 0;
             std::string ambient = "none";
             if (sounds) {
                 for (int handle = 1; handle < VQ::SoundManager::MAX_SOUNDS; ++handle) {
                     const VQ::SoundOal* sound = sounds->sound(handle);
                     if (sound && sound->resource && sound->resource->group == 1 && sound->resource->looped &&
                         sounds->isPlaying(handle))
                         ++loops;
                 }
                 if (level && level->ambientHandle && sounds->isPlaying(level->ambientHandle))
                     for (const char* name : {"game_level_ambient_sound_1_sound", "game_level_ambient_sound_2_sound"}) {
                         const int id = sounds->acquireResource(name);
                         if (id && sounds->sound(level->ambientHandle)->resource == sounds->resource(id))
                             ambient = name;
                         if (id)
                             sounds->releaseResource(id);
                     }
             }
             const size_t roots = VQ::UIManager::exists() ? VQ::UIManager::instance()->roots().size() : 0;
             say("census roots " + std::to_string(roots) + " scenes " + std::to_string(AE::liveScenes().size()) +
                 " helpers " + std::to_string(level ? level->helpers.size() : 0) + " loops " +
                 std::to_string(loops) + " ambient " + ambient);
             return true;
         }},
        // "sounds NAME ...": every sound started since the last `sounds`
        // (one-shot or looped, by its registered name, in the order they
        // started), or "sounds none".
        {"sounds",
         [](std::istringstream& args) {
             if (!noMore(args))
                 return false;
             std::vector<std::string> started;
             {
                 std::lock_guard<std::mutex> lock(gStartedMutex);
                 started.swap(gStarted);
             }
             std::string line = "sounds";
             for (const std::string& name : started)
                 line += " " + name;
             say(started.empty() ? "sounds none" : line);
             return true;
         }},
        // "damage N [FILE.png]": N frames, then "damage frames N shown S
        // changed C", S and C per frame; FILE gets the last frame's map.
        {"damage",
         [](std::istringstream& args) {
             int64_t frames = 0;
             std::string file;
             if (!(args >> frames) || frames < 1)
                 return false;
             args >> file;
             if (!noMore(args))
                 return false;
             // Each step reads the frame before it, then lets one run.
             gFramesToDraw += frames;
             auto damage = std::make_shared<Damage>();
             damage->mapFile = file;
             for (int64_t i = 0; i <= frames; ++i)
                 gSteps.push_back([damage, last = i == frames] {
                     measureDamage(*damage);
                     if (!last)
                         return;
                     const int64_t n = std::max<int64_t>(damage->frames, 1);
                     say("damage frames " + std::to_string(damage->frames) + " shown " +
                         std::to_string(damage->shown / uint64_t(n)) + " changed " +
                         std::to_string(damage->changed / uint64_t(n)));
                     if (!damage->mapFile.empty() && !damage->map.empty()) {
                         ImageWriters::PngDescription png;
                         png.width = damage->width;
                         png.height = damage->height;
                         png.colourType = PNG_COLOR_TYPE_GRAY;
                         png.rows = damage->map;
                         ImageWriters::Bytes bytes;
                         std::string error;
                         if (!ImageWriters::writePng(png, bytes, error) ||
                             !ImageWriters::writeFile(damage->mapFile, bytes))
                             say("damage map not written: " + error);
                     }
                 });
             return true;
         }},
        {"shot",
         [](std::istringstream& args) {
             std::string file;
             if (!(args >> file) || !noMore(args))
                 return false;
             uint32_t width = 0, height = 0;
             writeBackBufferPng(file, width, height);
             return true;
         }},
        // The last frame shown in the window again, drawn first when it was
        // kept: with --pixels-on-demand the window shows no frame but the
        // first, and a test that reads it off the X server asks for it.
        {"show",
         [](std::istringstream& args) {
             if (!noMore(args))
                 return false;
             VQ::RenderSystem::instance()->presentAgain();
             return true;
         }},
        // Which dialog is on top: hidden windows keep their roots in the
        // interface's stack, so "node" alone cannot tell a closed one.
        {"dialog",
         [](std::istringstream& args) {
             if (!noMore(args))
                 return false;
             const DialogWindow* top =
                 DialogWindowManager::exists() ? DialogWindowManager::instance()->topWindow() : nullptr;
             say("dialog " + (top ? top->scriptName : std::string("none")));
             return true;
         }},
        // A script-bound command run as a button's "clicked" runs it, with
        // no argument: for commands no control reaches.
        {"call",
         [](std::istringstream& args) {
             std::string name;
             if (!(args >> name) || !noMore(args))
                 return false;
             gSteps.emplace_back([name] {
                 VQ::LexBindedFunctionManager* functions = VQ::LexBindedFunctionManager::instancePtr();
                 VQ::ILexBinder* binder = functions ? functions->find(name) : nullptr;
                 say("call " + name + (binder ? "" : " none"));
                 if (binder)
                     binder->call();
             });
             return true;
         }},
    };
    return table;
}

}  // namespace Driver
