/*
 * Offers one of four bonus kinds, priced from a fixed table of title key, description key and
 * price, either for sale or free. open fills the window from the table and shows it. buy records
 * the bonus in the profile and hides, or opens the currency shop when the balance is short. close
 * is refused for a free offer, whose close button open also disables.
 */
#include "dialogs/buy_bonus_window.h"

#include "animationeditor/scene_node.h"
#include "flow/game_state_manager.h"
#include "game_helpers/goals_helper.h"
#include "log_system.h"
#include "meta/game_time.h"
#include "meta/player_profile.h"
#include "meta/progress_saver.h"
#include "ui/text_manager.h"
#include "utils.h"

namespace {

struct BonusOffer {
    const char* title;
    const char* desc;
    int price;
};

constexpr BonusOffer OFFERS[] = {
    {"BONUS_GEFEST_TITLE", "BONUS_GEFEST_DESC", 110},
    {"BONUS_ZEUS_TITLE", "BONUS_ZEUS_DESC", 200},
    {"BONUS_ARTEMIDA_TITLE", "BONUS_ARTEMIDA_DESC", 50},
    {"BONUS_ARES_TITLE", "BONUS_ARES_DESC", 90},
};

// Returns false when no state manager exists, so the horizontal layout is used.
bool portrait()
{
    const GameStateManager* states = GameStateManager::instancePtr();
    return states && states->isPortrait();
}

}  // namespace

int BuyBonusWindow::priceOf(int bonusKind)
{
    // Kinds outside 0 to 3 cost 0.
    return bonusKind >= 0 && bonusKind < 4 ? OFFERS[bonusKind].price : 0;
}

BuyBonusWindow::BuyBonusWindow()
{
    if (!root)
        return;
    bindButton("btnBuy", this, &BuyBonusWindow::buy);
    bindWayBack("btnClose", this, &BuyBonusWindow::close);
}

void BuyBonusWindow::open(int bonusKind, bool free)
{
    // Kinds outside the table have nothing to sell.
    const BonusOffer* offer = bonusKind >= 0 && bonusKind < 4 ? &OFFERS[bonusKind] : nullptr;
    price = offer ? offer->price : 0;
    priceCurrency = SILVER;
    freeOffer = free;
    if (AE::ISceneNode* closeNode = sceneNode("btnClose"))
        closeNode->setEnabled(!free);
    if (free) {
        setSceneText(priceText, "FREE_PRICE", true);
    } else {
        showPrice();
    }
    if (offer && root)
        fill(createBonusSprite(bonusKind), offer->title, offer->desc);
    kind = bonusKind;
    refreshScene();
    result = 0;
    showOrClose(true);
    result = 0;
}

void BuyBonusWindow::refreshScene()
{
    DialogWindow::refreshScene();
    // The layout name is the window's name followed by 'v' in portrait or 'h' otherwise.
    startLayout(VQ::formatString("%s%c", name.c_str(), portrait() ? 'v' : 'h'));
}

void BuyBonusWindow::buy()
{
    if (state != SHOWN || !profile)
        return;
    if (kind < 0 || kind >= 4)
        return;
    const size_t k = static_cast<size_t>(kind);
    // A free offer skips both the balance check and the payment.
    if (!freeOffer) {
        result = 0;
        if (balance() < price) {
            openCurrencyShop();
            return;
        }
    }
    // The purchase count, its time and the owned count are all raised before paying.
    profile->bonusPurchases[k].count += 1;
    profile->bonusPurchases[k].time = currentTime();
    profile->bonusCounts[k] += 1;
    if (freeOffer) {
        // Taken, not bought: the purchase is still saved.
        if (ProgressSaver* saver = ProgressSaver::instancePtr())
            saver->saveNow();
    } else {
        pay();
    }
    result = BOUGHT;
    refreshPurse();
    hide();
}

void BuyBonusWindow::close()
{
    // A free offer can only be taken, never dismissed.
    if (freeOffer || state != SHOWN)
        return;
    result = CLOSED;
    hide();
}
