/*
 * Feeds synthetic SDL events through handleInputEvent and checks what each device update reports.
 * It covers left-button pressed, held and released edges, where a press happened, the cursor
 * position and the keyboard snapshot. Events arriving between two updates are not merged, so a tap
 * between frames reads as pressed in one frame and released in the next. The input state is
 * global, so every test starts and ends with resetInputState.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_manager.h"
#include "platform/input_sdl.h"
#include "render_system.h"

using namespace VQ;

namespace {

// Builds a left-button event at window position (x, y) and hands it to the platform event handler,
// as the SDL loop would.
void pushButton(bool down, int x, int y)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    handleInputEvent(event);
}

// Sets both the scancode and the keycode, so the key is found whichever of the two the handler
// maps from.
void pushKey(SDL_Scancode scancode, SDL_Keycode keycode, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    handleInputEvent(event);
}

class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears events and button state left by any earlier test before the devices are set up.
        resetInputState();
        mInput.initDevices();
    }
    void TearDown() override { resetInputState(); }

    RenderSystem mRenderSystem;
    InputManager mInput{nullptr};
};

}  // namespace

TEST_F(InputManagerTest, ButtonIsPressedOnceDownWhileHeldAndReleasedAfter)
{
    MouseDevice& mouse = *mInput.mouse();
    struct Frame {
        int event;  // 1 down, 0 up, -1 none
        bool pressed;
        bool down;
        bool released;
    };
    // One row per frame: a press, two held frames, a release, then an idle frame where every edge
    // has cleared.
    const Frame frames[] = {
        {1, true, true, false}, {-1, false, true, false}, {-1, false, true, false},
        {0, false, false, true}, {-1, false, false, false},
    };
    int index = 0;
    for (const Frame& frame : frames) {
        if (frame.event >= 0)
            pushButton(frame.event == 1, 100 + index, 200);
        mouse.update();
        EXPECT_EQ(mInput.leftButtonPressed(), frame.pressed) << index;
        EXPECT_EQ(mInput.leftButtonDown(), frame.down) << index;
        EXPECT_EQ(mInput.leftButtonReleased(), frame.released) << index;
        ++index;
    }
    // Where the button went down, not where it went up.
    EXPECT_EQ(mouse.pressPosition, Vector2<int32_t>(100, 200));
    // The cursor still follows the latest event, so x is 103 from the release.
    EXPECT_EQ(mouse.x, 103);
}

TEST_F(InputManagerTest, PressesAndReleasesBetweenTwoFramesAreSeenOneAFrame)
{
    // Changes before the first frame; then what each frame reads:
    // P pressed, H held, R released, - nothing.
    struct Change {
        bool down;
        int x;
    };
    struct Case {
        const char* name;
        std::vector<Change> changes;
        bool heldBefore;
        const char* frames;
    };
    // For "a tap", the down and the up both arrive before the first frame, yet the frames read P,
    // then R, then idle.
    const Case cases[] = {
        {"a tap", {{true, 5}, {false, 6}}, false, "PR-"},
        {"two taps", {{true, 5}, {false, 5}, {true, 7}, {false, 7}}, false, "PRPR-"},
        {"a held button let go and pressed again", {{false, 5}, {true, 8}}, true, "RPH"},
        {"a press held on", {{true, 5}}, false, "PHH"},
    };
    MouseDevice& mouse = *mInput.mouse();
    for (const Case& c : cases) {
        resetInputState();
        // Starts each case from one update of a clean state, so earlier cases leave no edges
        // behind.
        mouse.update();
        if (c.heldBefore) {
            pushButton(true, 1, 1);
            mouse.update();
        }
        for (const Change& change : c.changes)
            pushButton(change.down, change.x, 10);
        std::string seen;
        for (size_t frame = 0; c.frames[frame] != 0; ++frame) {
            mouse.update();
            seen += mInput.leftButtonPressed()    ? 'P'
                    : mInput.leftButtonReleased() ? 'R'
                    : mInput.leftButtonDown()     ? 'H'
                                                  : '-';
        }
        EXPECT_EQ(seen, c.frames) << c.name;
        // The last press counts where it happened.
        int lastPress = 0;
        // For the held-button case the last press is the one at x 8, not the setup press at x 1,
        // which came before the changes.
        for (const Change& change : c.changes)
            lastPress = change.down ? change.x : lastPress;
        EXPECT_EQ(mouse.pressPosition.x, lastPress) << c.name;
    }
}

TEST_F(InputManagerTest, ATapIsSeenWhereItHappenedThenTheCursorAsItIs)
{
    MouseDevice& mouse = *mInput.mouse();
    pushButton(true, 5, 5);
    pushButton(false, 5, 5);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 60;
    motion.motion.y = 70;
    handleInputEvent(motion);
    mouse.update();
    EXPECT_TRUE(mInput.leftButtonPressed());
    // The frame that reports the tap's press places the cursor at the tap, not at the motion that
    // followed it.
    EXPECT_EQ(Vector2<int32_t>(mouse.x, mouse.y), Vector2<int32_t>(5, 5));
    mouse.update();
    EXPECT_TRUE(mInput.leftButtonReleased());
    // Only once the release has been read does the cursor jump to the motion's position.
    EXPECT_EQ(Vector2<int32_t>(mouse.x, mouse.y), Vector2<int32_t>(60, 70));
}

TEST_F(InputManagerTest, AKeyTappedBetweenTwoFramesReadsDownInOne)
{
    KeyboardDevice& keyboard = *mInput.keyboard();
    pushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
    pushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
    keyboard.update();
    // A key pressed and released before one update still reads down for exactly that frame.
    EXPECT_EQ(keyboard.current[VirtualKey::ESCAPE], KEY_DOWN);
    keyboard.update();
    EXPECT_EQ(keyboard.current[VirtualKey::ESCAPE], 0);
    // On the next update the state shifts into previous and current clears.
    EXPECT_EQ(keyboard.previous[VirtualKey::ESCAPE], KEY_DOWN);
}

TEST_F(InputManagerTest, KeyboardSnapshotKeepsThePreviousFrameAndNoMouseButtons)
{
    KeyboardDevice& keyboard = *mInput.keyboard();
    pushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
    pushButton(true, 0, 0);
    keyboard.update();
    EXPECT_EQ(keyboard.current[VirtualKey::ESCAPE], KEY_DOWN);
    EXPECT_EQ(keyboard.previous[VirtualKey::ESCAPE], 0);
    // A mouse button pushed in the same frame leaves the keyboard's LBUTTON entry at 0.
    EXPECT_EQ(keyboard.current[VirtualKey::LBUTTON], 0);

    pushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
    keyboard.update();
    EXPECT_EQ(keyboard.current[VirtualKey::ESCAPE], 0);
    EXPECT_EQ(keyboard.previous[VirtualKey::ESCAPE], KEY_DOWN);
}
