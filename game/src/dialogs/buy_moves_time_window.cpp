/*
 * Sells extra moves or extra time for gold. setupForMoves or setupForTime chooses the icon, the
 * texts and the price display, and should run before show. buy pays and hides with BOUGHT, or
 * opens the currency shop when the balance is short. close hides with CLOSED.
 */
#include "dialogs/buy_moves_time_window.h"

#include "animationeditor/scene_node.h"
#include "flow/game_state_manager.h"
#include "log_system.h"
#include "sprite_manager.h"
#include "utils.h"

namespace {

VQ::Sprite* uiSprite(const char* name)
{
    return VQ::SpriteManager<VQ::Sprite>::instance()->tryCreateSpriteFromScript("ui_sprites", name, "default");
}

}  // namespace

BuyMovesTimeWindow::BuyMovesTimeWindow()
{
    if (!root)
        return;
    bindButton("btnBuy", this, &BuyMovesTimeWindow::buy);
    bindWayBack("btnClose", this, &BuyMovesTimeWindow::close);
}

void BuyMovesTimeWindow::setupForMoves()
{
    // The currency and the mode are recorded before the root check, so they hold even when the
    // window's scene did not load.
    priceCurrency = GOLD;
    forTime = false;
    if (!root)
        return;
    fill(uiSprite("s_bonus_plus_step_pass_window_bonus_aktiv_psd"), "BUY_MOVES_TITLE", "BUY_MOVES_DESC");
    showPrice();
}

void BuyMovesTimeWindow::setupForTime()
{
    priceCurrency = GOLD;
    forTime = true;
    if (!root)
        return;
    fill(uiSprite("s_plus_15_time_icon_select_ui_p_psd"), "BUY_TIME_TITLE", "BUY_TIME_DESC");
    showPrice();
}

void BuyMovesTimeWindow::refreshScene()
{
    DialogWindow::refreshScene();
    const GameStateManager* states = GameStateManager::instancePtr();
    if (rootGroup && states) {
        const VQ::Vector2f size = states->getSceneSize();
        // The root group is centred in the scene and updated at once so the layout starts from the
        // new position.
        rootGroup->setPosition(size.x / 2.0f, size.y / 2.0f);
        AE::ISceneNode::update(rootGroup, 0.0f);
    }
    if (AE::ISceneNode* closeNode = sceneNode("btnClose"))
        closeNode->setEnabled(true);
    // The layout is named "center_" followed by 'v' in portrait or 'h' otherwise.
    startLayout(VQ::formatString("center_%c", states && states->isPortrait() ? 'v' : 'h'));
}

void BuyMovesTimeWindow::show(bool queued)
{
    showOrClose(queued);
}

void BuyMovesTimeWindow::buy()
{
    if (state != SHOWN)
        return;
    // Clearing the result first means a short balance leaves no earlier BOUGHT behind.
    result = 0;
    if (balance() < price) {
        openCurrencyShop();
        return;
    }
    pay();
    result = BOUGHT;
    refreshPurse();
    hide();
}

void BuyMovesTimeWindow::close()
{
    if (state != SHOWN)
        return;
    result = CLOSED;
    hide();
}
