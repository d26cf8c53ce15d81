// Escape over every window the game ships, on its shipped script: the
// topmost window leaves by its own way back (its close, its "No") with the
// result that way gives, or, without one, stays; a way back the player
// cannot press now (hidden, or under a lesson's hint) is not pressed either.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/blocker_message_window.h"
#include "dialogs/buy_bonus_window.h"
#include "dialogs/buy_heart_window.h"
#include "dialogs/buy_moves_time_window.h"
#include "dialogs/buy_valuta_window.h"
#include "dialogs/confirm_window.h"
#include "dialogs/cutscenes_window.h"
#include "dialogs/everyday_bonus_window.h"
#include "dialogs/facebook_message_wnd.h"
#include "dialogs/facebook_request_wnd.h"
#include "dialogs/fail_level_window.h"
#include "dialogs/friend_passed_wnd.h"
#include "dialogs/help_random_friends_wnd.h"
#include "dialogs/help_window.h"
#include "dialogs/holiday_purchase_window.h"
#include "dialogs/info_passive_bonus_window.h"
#include "dialogs/ingame_menu_window.h"
#include "dialogs/map_menu_window.h"
#include "dialogs/nomoves_level_window.h"
#include "dialogs/options_window.h"
#include "dialogs/play_level_window.h"
#include "dialogs/reset_question_window.h"
#include "dialogs/save_problem_window.h"
#include "dialogs/win_level_window.h"
#include "flow/main_mode.h"
#include "meta/facebook_data_streamer.h"
#include "meta/facebook_integration.h"
#include "support/game_windows_fixture.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

using namespace TestSupport;

namespace {

class EscapeKeyTest : public GameWindowsTest {
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        mShop = std::make_unique<BuyValutaWindowSingleton>();
        mSocial = std::make_unique<FacebookIntegration>();
    }
    void TearDown() override
    {
        mShop.reset();
        delete FacebookDataStreamer::instancePtr();
        mSocial.reset();
        delete FacebookMessageDispatcher::instancePtr();
        GameWindowsTest::TearDown();
    }
    MainMode* campaign() { return dynamic_cast<MainMode*>(mProperties->modes.at("MainMode").get()); }
    // The base's opening: what a window's own opening fills in (a level, a
    // running offer) is not what Escape reads.
    static void showAtOnce(DialogWindow& w)
    {
        w.DialogWindow::show(false);
        finishShow(w);
        ASSERT_EQ(w.state, DialogWindow::SHOWN) << w.scriptName;
    }

    std::unique_ptr<BuyValutaWindowSingleton> mShop;
    std::unique_ptr<FacebookIntegration> mSocial;
};

// Not a result any window gives: a way back that sets none leaves it.
constexpr int32_t UNSET = 77;

}  // namespace

TEST_F(EscapeKeyTest, EveryWindowLeavesByItsWayBackOrStaysWithoutOne)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<DialogWindow>()> make;
        bool leaves;
        std::optional<int32_t> result;  // after Escape, when the owner reads it
    };
    const auto make = [](auto factory) { return std::function<std::unique_ptr<DialogWindow>()>(factory); };
    const Case cases[] = {
        {"quit question",
         make([] { return std::make_unique<ConfirmWindow>("ExitQuestionWindow", "exit_question_window_ui"); }), true,
         ConfirmWindow::REJECTED},
        {"leave-level question",
         make([] { return std::make_unique<ConfirmWindow>("ConfirmExitLevelWindow", "confirm_exit_level_window_ui"); }),
         true, ConfirmWindow::REJECTED},
        {"reset question", make([] { return std::make_unique<ResetQuestionWindow>(); }), true, UNSET},
        {"options", make([] { return std::make_unique<OptionsWindow>(); }), true, std::nullopt},
        {"map menu", make([] { return std::make_unique<MapMenuWindow>(); }), true, 1},
        {"in-level menu", make([] { return std::make_unique<IngameMenuWindow>(); }), true, std::nullopt},
        {"help", make([] { return std::make_unique<HelpWindow>(); }), true, std::nullopt},
        {"authors", make([] { return std::make_unique<CutscenesWindow>(); }), true, std::nullopt},
        {"everyday gifts", make([] { return std::make_unique<EverydayBonusWindow>(); }), true, std::nullopt},
        {"blocker message", make([] { return std::make_unique<BlockerMessageWindow>(); }), true, std::nullopt},
        {"save problem", make([] { return std::make_unique<SaveProblemWindow>(); }), true, std::nullopt},
        {"level start", make([] { return std::make_unique<PlayLevelWindow>(); }), true, UNSET},
        {"booster info", make([] { return std::make_unique<InfoPassiveBonusWindow>(); }), true, 0},
        {"win", make([] { return std::make_unique<WinLevelWindow>(); }), true, WinLevelWindow::CLOSED},
        {"fail", make([] { return std::make_unique<FailLevelWindow>(); }), true, FailLevelWindow::CLOSED},
        {"out of moves", make([] { return std::make_unique<NomovesLevelWindow>(); }), false, UNSET},
        {"bonus offer", make([] { return std::make_unique<BuyBonusWindow>(); }), true, BuyBonusWindow::CLOSED},
        {"moves offer", make([] { return std::make_unique<BuyMovesTimeWindow>(); }), true,
         BuyMovesTimeWindow::CLOSED},
        {"heart shop", make([this] { return std::make_unique<BuyHeartWindow>(campaign()); }), true, std::nullopt},
        {"festival offer", make([] { return std::make_unique<HolidayPurchaseWindow>(); }), true, std::nullopt},
        {"login", make([] { return std::make_unique<FacebookMessageWnd>(); }), true, std::nullopt},
        {"mail", make([] { return std::make_unique<FacebookRequestWnd>(); }), true, std::nullopt},
        {"friend passed", make([] { return std::make_unique<FriendPassedWnd>(); }), true, std::nullopt},
        {"ask friends", make([] { return std::make_unique<HelpRandomFriendsWnd>(); }), true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DialogWindow> window = c.make();
        showAtOnce(*window);
        window->result = UNSET;
        releaseEscape();
        EXPECT_EQ(window->state, c.leaves ? DialogWindow::HIDING : DialogWindow::SHOWN);
        if (c.result) {
            EXPECT_EQ(window->result, *c.result);
        }
        EXPECT_FALSE(DialogWindowManager::escapeForState()) << "the press went on to the state";
        if (window->state == DialogWindow::SHOWN)
            window->hide();
        finishHide(*window);
        EXPECT_EQ(mManager->topWindow(), nullptr);
    }
    // The star shop, the one window that outlives the others.
    showAtOnce(*mShop);
    releaseEscape();
    EXPECT_EQ(mShop->state, DialogWindow::HIDING);
    finishHide(*mShop);
}

// Escape presses the way back only where a player could: not while the
// login waits with its button hidden, not while it is disabled, not under a
// lesson's modal hint, and not on a window still opening.
TEST_F(EscapeKeyTest, AWayBackThePlayerCannotPressNowIsNotPressed)
{
    FacebookMessageWnd login;
    login.setMode(login.waitMode, FacebookMessageWnd::WAITING);
    showAtOnce(login);
    releaseEscape();
    EXPECT_EQ(login.state, DialogWindow::SHOWN) << "waiting";
    login.setMode(login.successMode, FacebookMessageWnd::SUCCESS);
    releaseEscape();
    EXPECT_EQ(login.state, DialogWindow::HIDING);
    finishHide(login);

    HelpWindow help;
    help.show(false);
    releaseEscape();
    EXPECT_EQ(help.state, DialogWindow::SHOWING);
    finishShow(help);
    mManager->update(0.0f);
    EXPECT_EQ(help.state, DialogWindow::SHOWN) << "a press while it opened is not kept for later";
    help.wayBackButton->disable();
    releaseEscape();
    EXPECT_EQ(help.state, DialogWindow::SHOWN) << "its close disabled";
    help.wayBackButton->enable();
    // A modal tree above the window, as a lesson's hint stands over it.
    VQ::UIManager* ui = VQ::UIManager::instance();
    VQ::UIWidget* hint = ui->loadUI("help_window_ui", "HelpWindow", nullptr, "default");
    hint->modal = true;
    hint->showForcibly();
    releaseEscape();
    EXPECT_EQ(help.state, DialogWindow::SHOWN) << "under the hint";
    hint->hideForcibly();
    releaseEscape();
    EXPECT_EQ(help.state, DialogWindow::HIDING);
    finishHide(help);
    hint->deleteMark = true;
}

namespace {

// A window whose hide ends in its first update: it leaves the stack within
// the manager's update that gave it the press.
class InstantHelpWindow : public HelpWindow {
public:
    void update(float) override
    {
        if (state == HIDING)
            onMarkerFinished(hideMarker);
    }
};

}  // namespace

// A press a window took is not the state's as well, even when the window
// is gone by the time the state reads the frame's Escape; with no window up
// the next press is.
TEST_F(EscapeKeyTest, APressAWindowTookDoesNotReachTheState)
{
    InstantHelpWindow help;
    showAtOnce(help);
    VQ::KeyboardDevice& keyboard = *mInput->keyboard();
    for (const bool windowUp : {true, false}) {
        SCOPED_TRACE(windowUp ? "the window took it" : "no window");
        keyboard.previous[VQ::VirtualKey::ESCAPE] = 0x80;
        keyboard.current[VQ::VirtualKey::ESCAPE] = 0;
        mManager->update(0.0f);
        EXPECT_EQ(mManager->topWindow(), nullptr);
        EXPECT_EQ(DialogWindowManager::escapeForState(), !windowUp);
        keyboard.previous[VQ::VirtualKey::ESCAPE] = 0;
    }
    EXPECT_EQ(help.state, DialogWindow::HIDDEN);
}
