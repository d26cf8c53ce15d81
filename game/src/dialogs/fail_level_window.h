#pragma once
// The lost level's window ("fail_level_window_ui"): the level's title and
// the score reached and what was missing. "btnReplay" closes it with `result` 0 (try again),
// "btnClose" with 1.

#include "dialogs/dialog_window.h"

class GoalsHelper;
class MainMode;
struct LevelInfo;

#include "dialogs/friend_panels.h"

class FailLevelWindow : public DialogWindow {
public:
    static constexpr int32_t REPLAY = 0;
    static constexpr int32_t CLOSED = 1;

    FailLevelWindow();
    ~FailLevelWindow() override;

    // Opens queued for `level` with its score; `result` is left to the
    // buttons.
    void open(LevelInfo* level, int score);

    // The buttons.
    void replay();
    void close();

    AE::Marker* leftPanel = nullptr;    // the scene's
    AE::Marker* bottomPanel = nullptr;  // the scene's
    LevelInfo* level = nullptr;  // the mode's
    MainMode* mode = nullptr;    // set by the owner
    FriendPanels friendPanels;
};

// Why a level was lost, for the fail window: what is left of each unmet
// goal ("Tiles left: 2"), or for a level won by its score the points the
// first star still needed; empty without goals to read.
std::string failReasonText(const GoalsHelper* goals, int score, int firstStar);
