/*
 * Fills the daily bonus window. For days 1 to 5, the scene's "#day_N" node shows the store's
 * silver and gold reward amounts as whole numbers; other currencies and missing day nodes are
 * skipped.
 */
#include "dialogs/everyday_bonus_window.h"

#include "animationeditor/scene_node.h"
#include "log_system.h"
#include "meta/store.h"
#include "utils.h"

namespace {

void showAmount(AE::ISceneNode* day, const char* name, int amount)
{
    setSceneText(day->findNode(name), VQ::formatString("%d", amount), false);
}

}  // namespace

EverydayBonusWindow::EverydayBonusWindow() : DialogWindow("everyday_bonus_window_ui", "EverydayBonusWindow", "gui")
{
    bindWayBack("btnOk", this, &EverydayBonusWindow::close);
    const Store* store = Store::instancePtr();
    // With no store, no day is filled and the amounts keep the scene's text.
    for (int d = 1; d <= 5 && store; ++d) {
        AE::ISceneNode* day = sceneNode(VQ::formatString("#day_%d", d));
        if (!day)
            continue;
        for (const CurrencyAmount& reward : store->everydayBonusReward(d)) {
            if (reward.kind == CURRENCY_SILVER)
                showAmount(day, "#amount_s", reward.amount);
            else if (reward.kind == CURRENCY_GOLD)
                showAmount(day, "#amount_g", reward.amount);
        }
    }
}
