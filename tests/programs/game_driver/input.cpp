// The driver's input: workspace points, wheel steps and key names reach the
// game as the window's events would.

#include <cmath>
#include <cstdlib>
#include <map>

#include "driver.h"
#include "render_system.h"

namespace Driver {

namespace {

// Scales the workspace point, adds the viewport offset and rounds to the nearest pixel: offset
// (10, 20), scale 2 and point (3.4, 5) give (17, 30).
VQ::Vector2<int32_t> toWindow(float x, float y)
{
    const VQ::WorkspaceViewport viewport = VQ::RenderSystem::instance()->workspaceViewport();
    return {static_cast<int32_t>(std::lround(viewport.offset.x + x * viewport.scale)),
            static_cast<int32_t>(std::lround(viewport.offset.y + y * viewport.scale))};
}

}  // namespace

void pushMouse(uint32_t type, float x, float y)
{
    const VQ::Vector2<int32_t> at = toWindow(x, y);
    SDL_Event event{};
    event.type = type;
    // A motion event carries only the position. Any other type is sent as a left-button event,
    // which is pressed only for SDL_MOUSEBUTTONDOWN.
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = at.x;
        event.motion.y = at.y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = at.x;
        event.button.y = at.y;
    }
    SDL_PushEvent(&event);
}

void pushWheel(int steps)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = steps;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

// Named keys are tried first, then one capital letter, one digit, then F1 to F12. Any other name
// returns false and leaves key unchanged.
bool keyByName(const std::string& name, SDL_Keycode& key)
{
    static const std::map<std::string, SDL_Keycode> named = {
        {"Escape", SDLK_ESCAPE}, {"Return", SDLK_RETURN}, {"Space", SDLK_SPACE}, {"Tab", SDLK_TAB},
        {"Backspace", SDLK_BACKSPACE}, {"Left", SDLK_LEFT}, {"Right", SDLK_RIGHT}, {"Up", SDLK_UP},
        {"Down", SDLK_DOWN}};
    if (const auto found = named.find(name); found != named.end()) {
        key = found->second;
        return true;
    }
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        // Letters map onto SDL's lowercase keycodes, so "Q" gives SDLK_a plus 16.
        key = SDLK_a + (name[0] - 'A');
        return true;
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        key = SDLK_0 + (name[0] - '0');
        return true;
    }
    if (name.size() >= 2 && name[0] == 'F') {
        const int number = std::atoi(name.c_str() + 1);
        // The round trip rejects what atoi would accept: "F05" reads as 5 but "F5" differs, and
        // "F13" is out of range.
        if (number >= 1 && number <= 12 && name == "F" + std::to_string(number)) {
            key = SDLK_F1 + (number - 1);
            return true;
        }
    }
    return false;
}

void pushKey(SDL_Keycode key, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    // The scancode comes from the keycode through the current keyboard layout.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
}

void queuePointer(float x, float y, uint32_t buttonEvent)
{
    // Each call queues one step, and the motion comes first so that a button event lands where the
    // pointer already is.
    gSteps.emplace_back([x, y, buttonEvent] {
        pushMouse(SDL_MOUSEMOTION, x, y);
        if (buttonEvent != POINTER_MOVE)
            pushMouse(buttonEvent, x, y);
    });
}

// Move, down and up go into three separate steps.
void queueClick(float x, float y)
{
    queuePointer(x, y, POINTER_MOVE);
    queuePointer(x, y, SDL_MOUSEBUTTONDOWN);
    queuePointer(x, y, SDL_MOUSEBUTTONUP);
}

void queueTap(float x, float y)
{
    queuePointer(x, y, POINTER_MOVE);
    // Unlike queueClick, the down and up go into one step together, after a move-only step.
    gSteps.emplace_back([x, y] {
        pushMouse(SDL_MOUSEMOTION, x, y);
        pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        pushMouse(SDL_MOUSEBUTTONUP, x, y);
    });
}

}  // namespace Driver
