/*
 * A dialog for a player short of lives. It counts down to the next life, sells a life for gold
 * once none are left, and prepares a friends' request for a life. update runs every frame: it
 * refreshes the countdown and shows the buy button only at zero lives. It also hides the window as
 * soon as the mode holds a life again. buy spends PRICE gold, saves and adds a life, or opens the
 * gold shop when the purse is short.
 */
#include "dialogs/buy_heart_window.h"

#include <algorithm>

#include "animationeditor/scene_node.h"
#include "dialogs/buy_valuta_window.h"
#include "flow/main_mode.h"
#include "log_system.h"
#include "meta/facebook_integration.h"
#include "meta/game_properties.h"
#include "meta/game_time.h"
#include "meta/player_profile.h"
#include "meta/progress_saver.h"
#include "ui/text_manager.h"
#include "ui/ui_widget.h"
#include "utils.h"

BuyHeartWindow::BuyHeartWindow(MainMode* mode)
    : DialogWindow("buy_heart_window_ui", "BuyHeartWindow", "gui"), mode(mode)
{
    timeText = sceneNode("#timeText");
    timeTextTitle = sceneNode("#timeTextTitle");
    buyNode = sceneNode("btnBuy");
    buyButton = requireWidget("btnBuy");
    setSceneText(sceneNode("#heart_price"), VQ::formatString("-%d", PRICE), false);
    bindButton("btnBuy", this, &BuyHeartWindow::buy);
    bindWayBack("btnClose", this, &BuyHeartWindow::close);
    bindButton("btnAskFriends", this, &BuyHeartWindow::askFriends);
}

int BuyHeartWindow::countdown() const
{
    // A result of -1 means no countdown is shown: there is no mode, or lives are already at the
    // maximum.
    if (!mode)
        return -1;
    const int lives = std::min(mode->lives, MainMode::MAX_LIVES);
    if (lives >= MainMode::MAX_LIVES)
        return -1;
    // The next life is at most one wait away: a change stamped in the
    // future (a clock set back, an edited save) neither overflows the sum
    // nor shows a longer wait.
    const int64_t now = currentTime();
    // Example: with a 1800-second wait and the last change 600 seconds ago, 1200 is returned. A
    // change stamped 100 seconds in the future is clamped to now, which gives 1800.
    const int64_t last = std::clamp(mode->lastLifeChange, now - SECONDS_PER_LIFE, now);
    return static_cast<int>(last + SECONDS_PER_LIFE - now);
}

void BuyHeartWindow::update(float dt)
{
    (void)dt;
    const int seconds = countdown();
    if (seconds >= 0)
        setSceneText(timeText, VQ::formatString("%02d:%02d", seconds / 60, seconds % 60), false);
    if (timeText)
        timeText->setEnabled(seconds >= 0);
    if (timeTextTitle)
        timeTextTitle->setEnabled(seconds >= 0);
    const bool noLife = mode && mode->lives <= 0;
    if (buyButton) {
        // The button is switched only when its state differs from what is wanted, so enable and
        // disable are not called every frame.
        if (noLife && !buyButton->enabled)
            buyButton->enable();
        else if (!noLife && buyButton->enabled)
            buyButton->disable();
        if (buyButton->parent)
            buyButton->parent->setVisible(noLife);
    }
    // The window closes itself as soon as a life is available, whichever way it arrived.
    if (mode && mode->lives >= 1)
        hide();
}

void BuyHeartWindow::buy()
{
    if (state != SHOWN)
        return;
    PlayerProfile* profile = GameProperties::exists() ? GameProperties::instance()->profile() : nullptr;
    if (!profile)
        return;
    if (profile->gold < PRICE) {
        if (BuyValutaWindowSingleton* shop = BuyValutaWindowSingleton::instancePtr())
            shop->open(CURRENCY_GOLD, false);
        return;
    }
    // max keeps the gold from going below zero.
    profile->gold = std::max(profile->gold - PRICE, 0);
    if (ProgressSaver* saver = ProgressSaver::instancePtr())
        saver->saveNow();
    if (mode)
        mode->addLife();
    hide();
}

void BuyHeartWindow::askFriends()
{
    if (state != SHOWN)
        return;
    requestKind = "giveLife";
    requestParams = makeRequestParams(requestKind);
    // Empty parameters mean there is no request to send; requestText then keeps its earlier value.
    if (requestParams.empty())
        return;
    const std::u16string text =
        VQ::TextManager::exists() ? VQ::TextManager::instance()->text("ASK_FOR_LIFES_REQUEST_TEXT") : u"";
    requestText = VQ::wideToAnsi(text);
}
