/*
 * Builds the lost-level window. failReasonText turns the goal counters into the reason line. open
 * fills the score, reason and level title, sets the friends' panels for the session state and
 * shows the window queued. Replay and close set result only while the window is fully shown, so a
 * tap during its animation changes nothing.
 */
#include "dialogs/fail_level_window.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "flow/localized_format.h"
#include "flow/main_mode.h"
#include "game_helpers/goals_helper.h"

std::string failReasonText(const GoalsHelper* goals, int score, int firstStar)
{
    if (!goals)
        return std::string();
    // A level with no goals is won by score, so the reason is the first star's shortfall. A score
    // of 700 against 1000 gives FAIL_LEFT_SCORE with 300; at 1000 or more the reason is empty.
    if (goals->hasNoGoals())
        return score < firstStar ? formatLocalized("FAIL_LEFT_SCORE", firstStar - score) : std::string();
    std::string reason;
    for (int i = 0; i < goals->goalCount(); ++i) {
        const GoalsHelper::Counter& goal = goals->counters[i];
        const int left = goal.target - goal.count;
        if (left <= 0)
            continue;
        // Any kind other than the four cases below, walls among them, keeps the walls text.
        const char* key = "FAIL_LEFT_WALLS";
        switch (goal.kind) {
        case GOAL_TILES:
            key = "FAIL_LEFT_TILES";
            break;
        case GOAL_FALLING:
            key = "FAIL_LEFT_FALLING";
            break;
        case GOAL_STRONG_WALLS:
            key = "FAIL_LEFT_STRONG_WALLS";
            break;
        case GOAL_CHIP_UP:
            key = "FAIL_LEFT_CHIP_UP";
            break;
        default:
            break;
        }
        // Four spaces separate the texts of several unmet goals on one line.
        if (!reason.empty())
            reason += "    ";
        reason += formatLocalized(key, left);
    }
    return reason;
}


FailLevelWindow::FailLevelWindow() : DialogWindow("fail_level_window_ui", "FailLevelWindow", "gui")
{
    bindWayBack("btnClose", this, &FailLevelWindow::close);
    bindButton("btnReplay", this, &FailLevelWindow::replay);
    leftPanel = listenToMarker("leftPanel");
    bottomPanel = listenToMarker("bottomPanel");
    friendPanels.attach(this);
    // The score is a figure, never a key.
    if (auto* text = dynamic_cast<AE::TextSceneNode*>(sceneNode("#score")))
        text->localized = false;
}

// Stops listening to each panel marker that the constructor found.
FailLevelWindow::~FailLevelWindow()
{
    if (leftPanel)
        leftPanel->removeListener(this);
    if (bottomPanel)
        bottomPanel->removeListener(this);
}

void FailLevelWindow::open(LevelInfo* info, int score)
{
    level = info;
    if (scene)
        scene->playMarker("stars0");
    setSceneText(sceneNode("#score"), formatLocalized("FAIL_SCORE", score), false);
    setSceneText(sceneNode("#reason"),
                 failReasonText(mode ? mode->goals.get() : nullptr, score, info ? info->starScores[0] : 0), false);
    if (info)
        setSceneText(sceneNode("#levelNum"), formatLocalized("LEVEL_NUM", levelTitleText(*info)), false);
    friendPanels.setSocialButtons(socialSessionOpen());
    friendPanels.fillFriendRows(level, mode);
    show(true);
}

void FailLevelWindow::replay()
{
    if (state != SHOWN)
        return;
    result = REPLAY;
    hide();
}

void FailLevelWindow::close()
{
    if (state != SHOWN)
        return;
    result = CLOSED;
    hide();
}
