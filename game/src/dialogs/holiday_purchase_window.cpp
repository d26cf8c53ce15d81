/*
 * Shows the first store offer with time left: up to three bundle items with icon and amount, the
 * price, and the offer picture, and then shows through the base window. Without a running offer
 * show returns and nothing opens. Buy looks the offer up again and hides.
 */
#include "dialogs/holiday_purchase_window.h"

#include <algorithm>

#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "dialogs/buy_valuta_window.h"
#include "log_system.h"
#include "meta/store.h"
#include "sprite_manager.h"
#include "utils.h"

HolidayPurchaseWindow::HolidayPurchaseWindow()
    : DialogWindow("holiday_purchase_window_ui", "HolidayPurchaseWindow", "gui")
{
    bindButton("btnBuy", this, &HolidayPurchaseWindow::buy);
    bindWayBack("btnClose", this, &HolidayPurchaseWindow::close);
}

TimedOffer* HolidayPurchaseWindow::runningOffer()
{
    if (!Store::exists())
        return nullptr;
    // The first offer with seconds left is chosen; null entries are skipped.
    for (const auto& offer : Store::instance()->offers)
        if (offer && offer->secondsLeft() > 0)
            return offer.get();
    return nullptr;
}

void HolidayPurchaseWindow::show(bool queued)
{
    TimedOffer* offer = runningOffer();
    if (!offer)
        return;
    // An offer without a bundle lists no items, through this empty vector.
    const std::vector<OfferItem> none;
    const std::vector<OfferItem>& items = offer->bundle ? offer->bundle->items : none;
    // There are three slots. A bundle of 5 items fills #item0 to #item2, while a bundle of 2 fills
    // two slots and disables #item2.
    const size_t shown = std::min<size_t>(items.size(), 3);
    auto* sprites = VQ::SpriteManager<VQ::Sprite>::instance();
    for (size_t i = 0; i < 3; ++i) {
        AE::ISceneNode* slot = sceneNode(VQ::formatString("#item%d", int(i)));
        if (!slot)
            continue;
        slot->setEnabled(i < shown);
        if (i >= shown)
            continue;
        // The icon changes only when the kind has a button icon and the sprite can be created;
        // otherwise the slot keeps its current sprite.
        if (const char* coin = BuyValutaWindow::buttonIcon(items[i].kind))
            if (auto* icon = dynamic_cast<AE::SpriteSceneNode*>(slot->findNode("#icon")))
                if (VQ::Sprite* sprite = sprites->tryCreateSpriteFromScript("targets_sprites", coin, "default"))
                    icon->setSprite(sprite);
        setSceneText(slot->findNode("#amount"), VQ::formatString("%d", items[i].amount), false);
    }
    if (offer->bundle) {
        setSceneText(sceneNode("#price"), offer->bundle->priceText, false);
        setSceneText(sceneNode("#price_valuta"), offer->bundle->currencyText, false);
    }
    if (auto* image = dynamic_cast<AE::SpriteSceneNode*>(sceneNode("#image")); image && offer->picture)
        image->setSprite(sprites->cloneSprite(offer->picture));
    DialogWindow::show(queued);
}

void HolidayPurchaseWindow::buy()
{
    // The store has no purchase for a time-limited offer: looking it up is
    // all there is to do before closing.
    (void)runningOffer();
    hide();
}
