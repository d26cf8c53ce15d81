/*
 * Sells extra moves or seconds when a level's limit runs out. The caller sets the goals, title and
 * limit kind; open then fills each goal panel with its progress and shows the window queued.
 * update refreshes gold and silver every frame. buy takes the price from silver, saves, records
 * the amount bought and hides with result 1.
 */
#include "dialogs/nomoves_level_window.h"

#include <algorithm>

#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "game_helpers/bonus.h"
#include "game_helpers/goals_helper.h"
#include "log_system.h"
#include "meta/localized_format.h"
#include "meta/player_profile.h"
#include "meta/progress_saver.h"
#include "sprite_manager.h"

namespace {

// A goal panel shows progress/target and is checked only when the two are equal: 3 of 5 shows
// "3/5" unchecked, and 5 of 5 shows it checked.
void showPanel(AE::ISceneNode* panel, int progress, int target)
{
    if (AE::ISceneNode* check = panel->findNode("check"))
        check->setEnabled(progress == target);
    if (AE::ISceneNode* uncheck = panel->findNode("uncheck"))
        uncheck->setEnabled(progress != target);
    setSceneText(panel->findNode("text"), VQ::formatString("%d/%d", progress, target), false);
}

}  // namespace

NomovesLevelWindow::NomovesLevelWindow() :
    DialogWindow("nomoves_level_window_ui", "NomovesLevelWindow", "gui"), profile(gameProfile())
{
    bindButton("btnContinue", this, &NomovesLevelWindow::buy);
    bindButton("btnEndLevel", this, &NomovesLevelWindow::endLevel);
    target1 = sceneNode("target1");
    target2 = sceneNode("target2");
    scoreTargetText = sceneNode("#score_target_text");
    goldText = sceneNode("#gold");
    silverText = sceneNode("#silver");
}

void NomovesLevelWindow::setGoals(int kind1, int target1Count, int kind2, int target2Count, int scoreTarget)
{
    // Panels fill in order for the kinds that are not GOAL_NONE. Kinds (GOAL_NONE, tiles) put
    // tiles in target1 and play "goals1".
    panelsInUse = 0;
    targetCount1 = target1Count;
    targetCount2 = target2Count;
    AE::ISceneNode* panels[] = {target1, target2};
    for (int kind : {kind1, kind2}) {
        if (kind == GOAL_NONE)
            continue;
        if (AE::ISceneNode* panel = panels[panelsInUse]) {
            replaceWithGoalIcon(panel->findNode("icon"), kind);
            panel->setEnabled(true);
        }
        ++panelsInUse;
    }
    // With no goals no marker plays, and only the score target text shows.
    if (scene && panelsInUse > 0)
        scene->playMarker(panelsInUse == 2 ? "goals2" : "goals1");
    if (scoreTargetText) {
        scoreTargetText->setEnabled(panelsInUse == 0);
        if (panelsInUse == 0)
            setSceneText(scoreTargetText, formatLocalized("SCORE_TARGET", scoreTarget), false);
    }
}

void NomovesLevelWindow::setLevelTitle(const std::string& title)
{
    setSceneText(sceneNode("#levelNum"), substituteOne("%s", title), false);
}

void NomovesLevelWindow::setLimitKind(int kind)
{
    limitKind = kind;
    setSceneText(sceneNode("#title"), kind == MOVES_LIMIT ? "NOMOVES_TITLE" : "NOTIME_TITLE", true);
    if (auto* icon = dynamic_cast<AE::SpriteSceneNode*>(sceneNode("#limit_icon"))) {
        if (VQ::Sprite* sprite = VQ::SpriteManager<VQ::Sprite>::instance()->tryCreateSpriteFromScript(
                "ui_sprites", kind == MOVES_LIMIT ? "s_plus_5_icon_ui_p_psd" : "s_plus_5_time_icon_ui_p_psd", "default"))
            icon->setSprite(sprite);
    }
    // The price follows the limit kind just set: 250 silver for moves, 4 for time.
    setSceneText(sceneNode("#price"), VQ::formatString("%d", price()), false);
}

void NomovesLevelWindow::open(int progress1, int progress2)
{
    // open relies on setGoals having run first, because progress goes to the panels in the order
    // setGoals filled them.
    if (panelsInUse >= 1 && target1)
        showPanel(target1, progress1, targetCount1);
    if (panelsInUse == 2 && target2)
        showPanel(target2, progress2, targetCount2);
    show(true);
}

void NomovesLevelWindow::update(float)
{
    if (!profile)
        return;
    setSceneText(goldText, VQ::formatString("%d", profile->gold), false);
    setSceneText(silverText, VQ::formatString("%d", profile->silver), false);
}

void NomovesLevelWindow::buy()
{
    // When silver is short the button does nothing and no shop opens.
    if (state != SHOWN || !profile || profile->silver < price())
        return;
    profile->silver = std::max(profile->silver - price(), 0);
    if (ProgressSaver::exists())
        ProgressSaver::instance()->saveNow();
    // Result 1 tells the caller to continue with amountBought: 5 moves or 15 seconds.
    amountBought = limitKind == MOVES_LIMIT ? MOVES_BOUGHT : SECONDS_BOUGHT;
    result = 1;
    hide();
}

void NomovesLevelWindow::endLevel()
{
    if (state != SHOWN)
        return;
    result = 0;
    hide();
}
