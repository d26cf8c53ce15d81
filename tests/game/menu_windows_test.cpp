// The menu and message windows over their shipped scripts, with a player
// profile of the test's own: the in-level menu's volumes and results, its
// sliders under the help window, the everyday gifts, and the main menu's
// commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "animationeditor/mesh_scene_node.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/confirm_window.h"
#include "dialogs/dialog_window_manager.h"
#include "dialogs/everyday_bonus_window.h"
#include "dialogs/help_window.h"
#include "dialogs/ingame_menu_window.h"
#include "dialogs/nomoves_level_window.h"
#include "dialogs/options_window.h"
#include "dialogs/reset_question_window.h"
#include "flow/game_state_manager.h"
#include "flow/main_menu.h"
#include "flow/main_mode.h"
#include "flow/main_mode_map_state.h"
#include "meta/game_properties.h"
#include "meta/game_time.h"
#include "meta/platform_config.h"
#include "meta/player_profile.h"
#include "meta/progress_saver.h"
#include "meta/remote_storage.h"
#include "meta/store.h"
#include "support/game_windows_fixture.h"
#include "support/ui_scene_fixture.h"
#include "tutorial/tutorial_registry.h"
#include "ui/ui_button.h"
#include "ui/ui_scene_node.h"
#include "utils.h"

using namespace TestSupport;

namespace {

// Adds nothing to GameWindowsTest; every test here leans on its window manager, input devices and
// the finishShow, finishHide, releaseEscape and frame helpers.
class MenuWindowsTest : public GameWindowsTest {};

}  // namespace

// Both buttons end with result 1 and leave music at 0.8; close puts sound back to the 0.6 it had
// when the menu opened, while accept keeps the slid 0.2.
TEST_F(MenuWindowsTest, TheInLevelMenuPutsBackOrKeepsTheVolumesAndGoesOnPlaying)
{
    struct Case {
        // A pointer to a member function, called through `.*` once the slider has moved, so one
        // loop body covers both buttons.
        void (IngameMenuWindow::*button)();
        float sound;  // after the button
    };
    // Each case builds a fresh menu and sets both volumes again, so the accept case starts from
    // 0.6 even though the close case ran first.
    for (const Case& c : {Case{&IngameMenuWindow::close, 0.6f}, Case{&IngameMenuWindow::accept, 0.2f}}) {
        IngameMenuWindow menu;
        profile().setMusicVolume(0.8f);
        profile().setSoundVolume(0.6f);
        menu.open();
        finishShow(menu);
        EXPECT_FLOAT_EQ(menu.sliders.sound->value, 0.6f);
        // The slider writes the profile at once, as the next line checks, so close can only
        // restore 0.6 from a value the menu kept at open.
        menu.onScroll(menu.sliders.sound.get(), 0.2f);
        EXPECT_FLOAT_EQ(profile().soundVolume, 0.2f);
        (menu.*c.button)();
        EXPECT_FLOAT_EQ(profile().soundVolume, c.sound);
        EXPECT_FLOAT_EQ(profile().musicVolume, 0.8f);
        EXPECT_EQ(menu.state, DialogWindow::HIDING);
        EXPECT_EQ(menu.result, 1);
        // The window is let finish hiding before the next case builds another one.
        finishHide(menu);
    }
}

// Rejecting the exit question leaves the menu shown with result 1; only an accepted question hides
// it with result 0.
TEST_F(MenuWindowsTest, LeavingTheLevelAsksFirstAndOnlyAnAcceptedQuestionGivesZero)
{
    for (const bool acceptIt : {false, true}) {
        IngameMenuWindow menu;
        menu.open();
        finishShow(menu);
        menu.goToMap();
        ConfirmWindow& question = *menu.exitQuestion;
        EXPECT_EQ(mManager->topWindow(), &question);
        finishShow(question);
        // The ternary here is used only to pick which of the two answers to give.
        acceptIt ? question.accept() : question.reject();
        finishHide(question);
        EXPECT_EQ(menu.result, acceptIt ? 0 : 1);
        EXPECT_EQ(menu.state, acceptIt ? DialogWindow::HIDING : DialogWindow::SHOWN);
    }
}

// Escape takes back the topmost window only, one a press, each by its own
// way back: the help closes, the question is left unanswered, the menu
// closes as its close button does; a window without a way back keeps the
// press and stays.
TEST_F(MenuWindowsTest, EscapeTakesBackTheTopmostWindowByItsOwnWayBack)
{
    IngameMenuWindow menu;
    profile().setSoundVolume(0.6f);
    menu.open();
    finishShow(menu);
    // Sound is slid to 0.2 so that the later Escape on the menu can be seen to restore 0.6, as
    // close does.
    menu.onScroll(menu.sliders.sound.get(), 0.2f);
    menu.showHelp();
    finishShow(*menu.help);
    // Only the help, the topmost window, takes this press; the menu beneath stays shown.
    releaseEscape();
    EXPECT_EQ(menu.help->state, DialogWindow::HIDING);
    EXPECT_EQ(menu.state, DialogWindow::SHOWN);
    finishHide(*menu.help);

    menu.goToMap();
    ConfirmWindow& question = *menu.exitQuestion;
    finishShow(question);
    releaseEscape();
    EXPECT_EQ(question.state, DialogWindow::HIDING);
    EXPECT_EQ(question.result, ConfirmWindow::REJECTED);
    // A second press while the question still hides leaves the menu be.
    releaseEscape();
    finishHide(question);
    EXPECT_EQ(menu.state, DialogWindow::SHOWN);

    // With the question gone the menu is topmost again, so this press closes it.
    releaseEscape();
    EXPECT_EQ(menu.state, DialogWindow::HIDING);
    EXPECT_EQ(menu.result, 1);
    EXPECT_FLOAT_EQ(profile().soundVolume, 0.6f);
    finishHide(menu);

    // This window has no way back: Escape leaves it shown, and only endLevel hides it.
    NomovesLevelWindow offer;
    offer.show(false);
    finishShow(offer);
    releaseEscape();
    EXPECT_EQ(offer.state, DialogWindow::SHOWN);
    offer.endLevel();
    finishHide(offer);
}

TEST_F(MenuWindowsTest, ASliderIgnoresTheMouseWhileTheHelpIsAboveItsMenu)
{
    IngameMenuWindow menu;
    profile().setSoundVolume(0.6f);
    menu.open();
    finishShow(menu);
    // A frame with the pointer far off the window and the button up, so no press is pending before
    // the one made on the track.
    frame(-100, -100, false);
    AE::ISceneNode* track = menu.sceneNode("soundBarTrack");
    ASSERT_NE(track, nullptr);
    // A point 20 units right of and 7 below the track's world position, taken as a point on the
    // track near its low end; once the help is gone the same press drives the volume under 0.2.
    const float x = track->worldPosition.x + 20;
    const float y = track->worldPosition.y + 7;

    menu.help->open();
    finishShow(*menu.help);
    mInput->mouse()->x = int32_t(x);
    mInput->mouse()->y = int32_t(y);
    // 0x80 marks the left button as down.
    mInput->mouse()->left = 0x80;
    mManager->update(0.0f);
    EXPECT_FLOAT_EQ(profile().soundVolume, 0.6f);

    menu.help->close();
    finishHide(*menu.help);
    // The help is gone and the button is still down, so this update reaches the slider.
    mManager->update(0.0f);
    EXPECT_LT(profile().soundVolume, 0.2f);
}

TEST_F(MenuWindowsTest, TheEverydayGiftsAreTheStoresFiveDays)
{
    EverydayBonusWindow gifts;
    // Per day, the silver text and the gold text; an empty string means that day shows no gold,
    // and only day 5 gives gold.
    const char* expected[][2] = {{"50", ""}, {"100", ""}, {"150", ""}, {"200", ""}, {"250", "5"}};
    for (int d = 1; d <= 5; ++d) {
        AE::ISceneNode* day = gifts.sceneNode(VQ::formatString("#day_%d", d));
        ASSERT_NE(day, nullptr) << d;
        // dynamic_cast yields null for a missing node or one that is not a text node; both are
        // checked before use.
        auto* silver = dynamic_cast<AE::TextSceneNode*>(day->findNode("#amount_s"));
        auto* gold = dynamic_cast<AE::TextSceneNode*>(day->findNode("#amount_g"));
        ASSERT_TRUE(silver && gold) << d;
        EXPECT_EQ(silver->rawText, VQ::ansiToWide(expected[d - 1][0])) << d;
        EXPECT_EQ(gold->rawText, VQ::ansiToWide(expected[d - 1][1])) << d;
    }
}

// The map pays the gift of the day when its window closes, held as every
// other payment is, so that no later addition overflows.
TEST_F(MenuWindowsTest, TheEverydayGiftsSilverIsHeldWithinTheProfilesRange)
{
    MainMode mode("");
    MainModeMapState map(&mode);
    ASSERT_NE(map.everydayBonus, nullptr);
    // 100 plus the day's 50 gives 150; MAX_AMOUNT - 10 plus 50 is held at MAX_AMOUNT instead of
    // going 40 over.
    for (const auto& [before, after] :
         {std::pair{100, 150}, std::pair{PlayerProfile::MAX_AMOUNT - 10, PlayerProfile::MAX_AMOUNT}}) {
        profile().silver = before;
        profile().everydayBonusDay = 1;  // 50 silver
        // The payment is driven by the map's hidden-window callback with the bonus window, just as
        // its closing would call it.
        map.onHidden(map.everydayBonus.get());
        EXPECT_EQ(profile().silver, after) << before;
    }
}

TEST_F(MenuWindowsTest, EveryBuildOfTheMainMenuRegistersItsCommandsAndUnloadRemovesThemAll)
{
    const char* commands[] = {"exit", "activateMode", "showOptions", "connectFacebook", "showPartner"};
    MainMenu menu;
    // Two builds on one menu: each initialize must register the commands again after the previous
    // unload removed them.
    for (int build = 0; build < 2; ++build) {
        menu.initialize();
        for (const char* name : commands)
            EXPECT_NE(mFunctions->find(name), nullptr) << name << " build " << build;
        // The quit question exists only between initialize and unload.
        EXPECT_NE(menu.exitQuestion, nullptr);
        menu.unload();
        for (const char* name : commands)
            EXPECT_EQ(mFunctions->find(name), nullptr) << name << " build " << build;
        EXPECT_EQ(menu.exitQuestion, nullptr);
        mManager->update(0.0f);
    }
}

TEST_F(MenuWindowsTest, EscapeAsksTheQuitQuestionAndTakesItBackUnanswered)
{
    MainMenu menu;
    menu.initialize();
    ConfirmWindow& question = *menu.exitQuestion;
    // A second round shows the question can be asked again once it has hidden.
    for (int round = 0; round < 2; ++round) {
        releaseEscape(&menu);
        EXPECT_EQ(mManager->topWindow(), &question) << round;
        finishShow(question);
        releaseEscape(&menu);
        EXPECT_EQ(question.state, DialogWindow::HIDING) << round;
        EXPECT_EQ(question.result, ConfirmWindow::REJECTED) << round;
        // No window is left queued behind the taken-back question.
        EXPECT_EQ(mManager->pendingWindow, nullptr) << round;
        finishHide(question);
    }
    // Only a held Escape let go counts, not one still down.
    mInput->keyboard()->current[VQ::VirtualKey::ESCAPE] = 0x80;
    mManager->update(0.0f);
    menu.update(0.0f);
    EXPECT_EQ(question.state, DialogWindow::HIDDEN);
    menu.unload();
    mManager->update(0.0f);
}

// A window over the main menu takes the press whatever it is: Options
// closes as its close button does, and neither it nor a window without a
// way back lets the quit question open over or after it.
TEST_F(MenuWindowsTest, EscapeOverAWindowOfTheMainMenuNeverAsksTheQuitQuestion)
{
    MainMenu menu;
    menu.initialize();
    OptionsWindow options;
    profile().setMusicVolume(0.8f);
    options.open();
    mManager->update(0.0f);
    finishShow(options);
    // Music is slid to 0.3; Escape must close Options the way close does, restoring 0.8.
    options.onScroll(options.sliders.music.get(), 0.3f);
    releaseEscape(&menu);
    EXPECT_EQ(options.state, DialogWindow::HIDING);
    EXPECT_FLOAT_EQ(profile().musicVolume, 0.8f);
    finishHide(options);

    NomovesLevelWindow noWayBack;
    noWayBack.show(false);
    finishShow(noWayBack);
    releaseEscape(&menu);
    EXPECT_EQ(noWayBack.state, DialogWindow::SHOWN);
    noWayBack.endLevel();
    finishHide(noWayBack);
    // Neither window let the quit question open, nor left it queued.
    EXPECT_EQ(menu.exitQuestion->state, DialogWindow::HIDDEN);
    EXPECT_EQ(mManager->pendingWindow, nullptr);
    menu.unload();
    mManager->update(0.0f);
}

TEST_F(MenuWindowsTest, EveryBuildOfTheMainMenuTurnsItsMeshNodesIntoPlayingMeshes)
{
    MainMenu menu;
    for (int build = 0; build < 2; ++build) {
        menu.initialize();
        // The menu's root must be a UI scene node with a scene under it; every node in that scene
        // is then gathered for the mesh check.
        auto* host = dynamic_cast<VQ::UISceneNode*>(menu.root);
        ASSERT_TRUE(host && host->node);
        std::vector<AE::ISceneNode*> nodes;
        host->node->collectNodes(nodes);
        int meshes = 0;
        for (AE::ISceneNode* node : nodes) {
            if (node->name.rfind("#mesh:", 0) != 0)
                continue;
            auto* mesh = dynamic_cast<AE::MeshSceneNode*>(node);
            // Each `#mesh:` node must have become a mesh node, visible and playing, on each build.
            EXPECT_TRUE(mesh && mesh->visible && mesh->playing) << node->name << " build " << build;
            ++meshes;
        }
        // The shipped menu's banner and water.
        EXPECT_EQ(meshes, 2) << "build " << build;
        menu.unload();
        mManager->update(0.0f);
    }
}

TEST_F(MenuWindowsTest, TheOptionsCheckBoxesActAtOnceAndOnlyTheVolumesGoBack)
{
    OptionsWindow options;
    profile().gameCursor = 1;
    profile().setMusicVolume(0.7f);
    options.open();
    finishShow(options);
    auto* box = dynamic_cast<VQ::UICheckBox*>(options.root->findChild("checkGameCursor"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked);
    // The box is unchecked directly; the manager update below applies it to the profile without
    // any button.
    box->isChecked = false;
    options.onScroll(options.sliders.music.get(), 0.1f);
    mManager->update(0.0f);
    EXPECT_EQ(profile().gameCursor, 0);
    // Closing keeps the cursor choice but undoes the music slide back to 0.7.
    options.close();
    EXPECT_EQ(profile().gameCursor, 0);
    EXPECT_FLOAT_EQ(profile().musicVolume, 0.7f);
    finishHide(options);
}

TEST_F(MenuWindowsTest, TheResetQuestionCountsDownTheHoldAndReopensUnaccepted)
{
    // Static so the captureless lambda can read it; the test moves time by bumping it.
    static int64_t now = 1000;
    setTimeSource([] { return now; });
    ResetQuestionWindow question;
    auto* timer = dynamic_cast<AE::TextSceneNode*>(question.timer);
    ASSERT_NE(timer, nullptr);
    question.show(false);
    // The window fully faded in, as the hold's hit test asks.
    question.showMarker->skipToEnd();
    frame(-100, -100, false);
    finishShow(question);
    const AE::ISceneNode* hold = question.acceptNode;
    VQ::MouseDevice& mouse = *mInput->mouse();
    // The hold node's first picture, a little inside its corner.
    const VQ::Vector2f at = hold->children.front()->worldPosition + VQ::Vector2f(10, 10);
    mouse.x = int32_t(at.x);
    mouse.y = int32_t(at.y);
    // Previous state up and current down: a fresh press on the hold node.
    mouse.previousLeft = 0;
    mouse.left = 0x80;
    question.update(0.0f);
    ASSERT_TRUE(question.holding);
    EXPECT_TRUE(question.timer->enabled);
    // From here the button counts as held, not newly pressed.
    mouse.previousLeft = 0x80;
    // The countdown shows 3, 2 and 1 with the result still 1, one time unit apart; after the third
    // step (now 1003) it reaches 0, accepts with result 0 and hides.
    for (const char* shown : {"3", "2", "1"}) {
        question.update(0.0f);
        EXPECT_EQ(timer->rawText, VQ::ansiToWide(shown));
        EXPECT_EQ(question.result, 1);
        ++now;
    }
    question.update(0.0f);
    EXPECT_EQ(timer->rawText, u"0");
    EXPECT_EQ(question.result, 0);
    EXPECT_EQ(question.state, DialogWindow::HIDING);
    finishHide(question);

    // Showing again starts unaccepted, with result 1 and the timer off.
    question.show(false);
    EXPECT_EQ(question.result, 1);
    EXPECT_FALSE(question.timer->enabled);
    // Puts back the default time source for later tests.
    setTimeSource(nullptr);
}

namespace {

// A lesson that waits; the reset puts it back to idle.
class WaitingLesson : public TutorialLesson {
public:
    WaitingLesson() : TutorialLesson(nullptr) {}
    // Ignores every event, so the lesson stays in whatever state the test gives it.
    void onEvent(GameEvent* event) override { (void)event; }
};

}  // namespace

TEST_F(MenuWindowsTest, AnAcceptedResetQuestionAlsoTakesTheTutorialBackToItsFirstLesson)
{
    std::vector<std::unique_ptr<TutorialLesson>> lessons;
    lessons.push_back(std::make_unique<WaitingLesson>());
    lessons.push_back(std::make_unique<WaitingLesson>());
    auto* sequence = new TutorialSequence("lessons", std::move(lessons));
    TutorialRegistry::instance()->add(sequence);
    // The sequence is placed on its second lesson, active, so a reset has something to take back.
    sequence->index = 1;
    sequence->current = sequence->lessons[1].get();
    sequence->current->setState(TutorialLesson::ACTIVE);
    // A silver amount other than the start amount, so the reset's effect on the profile shows.
    profile().silver = 777;

    OptionsWindow options;
    // Not accepted: nothing goes back.
    options.resetQuestion->result = 1;
    options.onHidden(options.resetQuestion);
    EXPECT_EQ(sequence->index, 1);

    // Result 0 is the accepted answer.
    options.resetQuestion->result = 0;
    options.onHidden(options.resetQuestion);
    EXPECT_EQ(sequence->index, 0);
    EXPECT_EQ(sequence->current, sequence->lessons[0].get());
    EXPECT_EQ(sequence->lessons[1]->state, TutorialLesson::IDLE);
    EXPECT_EQ(profile().silver, PlayerProfile::START_SILVER);
}

TEST_F(MenuWindowsTest, TheCampaignActivatesWithItsWindowsAndGivesThemUpOnLeaving)
{
    // count is checked first so that a missing mode is not inserted by operator[].
    Mode* campaign = mProperties->modes.count("MainMode") ? mProperties->modes["MainMode"].get() : nullptr;
    auto* mode = dynamic_cast<MainMode*>(campaign);
    ASSERT_NE(mode, nullptr);
    mode->activate();
    EXPECT_EQ(mProperties->currentMode, mode);
    EXPECT_TRUE(mode->winWindow && mode->failWindow && mode->ingameMenu && mode->playLevelWindow &&
                mode->cutscenesWindow);
    EXPECT_NE(mFunctions->find("newGame"), nullptr);
    // The window count while active; the manager's update after deactivate lets the given-up
    // windows go.
    const size_t windows = mManager->windows.size();
    mode->deactivate();
    EXPECT_EQ(mProperties->currentMode, nullptr);
    EXPECT_EQ(mode->ingameMenu, nullptr);
    mManager->update(0.0f);
    // The five, the menu's question and help, and the start window's
    // booster bubble.
    EXPECT_EQ(mManager->windows.size(), windows - 8);
}
