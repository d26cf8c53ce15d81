/*
 * A currency shop that lists one store product per row. open asks the store for one currency
 * kind's products and builds a list item plus a ValutaPurchaseItem for each. Each row fills its
 * item's scene with icons, price, amount and an affordability veil, and listens for clicks. A
 * click on the buy button applies the purchase through the store and hides the shop. If the store
 * refuses, the row opens its own nested shop for the currency the price is in. The window owns the
 * rows; the list owns the items.
 */
#include "dialogs/buy_valuta_window.h"

#include <algorithm>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "sprite_manager.h"
#include "ui/ui_scene_list.h"
#include "log_system.h"
#include "utils.h"

namespace {

// Returns null when the script has no such sprite.
VQ::Sprite* tryCreate(const std::string& script, const std::string& name)
{
    return VQ::SpriteManager<VQ::Sprite>::instance()->tryCreateSpriteFromScript(script, name, "default");
}

void setNodeSprite(AE::ISceneNode* node, VQ::Sprite* sprite)
{
    if (!sprite)
        return;
    // Only a sprite node can take the sprite; otherwise the sprite goes back to the sprite manager
    // rather than being dropped.
    if (auto* spriteNode = dynamic_cast<AE::SpriteSceneNode*>(node))
        spriteNode->setSprite(sprite);
    else
        VQ::SpriteManager<VQ::Sprite>::instance()->releaseSprite(sprite);
}

void startIfPresent(AE::ISceneNode* scene, const char* name)
{
    if (AE::Marker* marker = scene ? scene->getMarker(name) : nullptr)
        marker->start(true);
}

AE::ISceneNode* findIn(AE::ISceneNode* scene, const char* name)
{
    return scene ? scene->findNode(name) : nullptr;
}

void enableNode(AE::ISceneNode* node, bool on)
{
    if (node)
        node->setEnabled(on);
}

}  // namespace

// --- ValutaPurchaseItem ---

ValutaPurchaseItem::ValutaPurchaseItem(VQ::UISceneListItem* item, int index, int multiplier, BuyValutaWindow* owner,
                                       const StoreOffer& product) :
    offer(product), owner(owner)
{
    AE::ISceneNode* scene = item ? item->scene : nullptr;
    if (item)
        item->addListener(this);
    if (scene)
        scene->setEnabled(true);
    // The icon variant is the row's position plus one, capped at 6. For example, the first row
    // uses 1 and the eighth row uses 6.
    if (const char* format = BuyValutaWindow::rowIconFormat(offer.rewardKind))
        setNodeSprite(findIn(scene, "#icon"),
                      tryCreate("map_sprites", VQ::formatString(format, std::min(index + 1, 6))));
    AE::ISceneNode* button = findIn(scene, "#btnIcon");
    const char* coin = BuyValutaWindow::buttonIcon(offer.priceKind);
    enableNode(button, coin != nullptr);
    if (coin)
        setNodeSprite(button, tryCreate("targets_sprites", coin));
    std::string price;
    if (BuyValutaWindow::priceText(offer, price))
        setSceneText(findIn(scene, "#price"), price, false);
    // An offer with a profit plays the "profit" marker; any other offer plays "default".
    startIfPresent(scene, offer.profit != 0 ? "profit" : "default");
    setSceneText(findIn(scene, "#amount"), VQ::formatString("%d", offer.amount), false);
    // open passes a multiplier of 1, so rows built there keep the old-amount strip and the action
    // badge hidden.
    enableNode(findIn(scene, "#old_amount_strip"), multiplier > 1);
    enableNode(findIn(scene, "#action"), multiplier > 1);
    // Example: an amount of 100 with multiplier 2 shows 200.
    setSceneText(findIn(scene, "#action_amount"), VQ::formatString("%d", offer.amount * multiplier), false);
    // A pack the purse does not cover is veiled, and names the currency it
    // is short of for the moment it is tapped.
    rowScene = scene;
    const Store* store = Store::instancePtr();
    enableNode(findIn(scene, "#unaffordable"), store && !store->canAfford(offer));
    // Price kind 2 picks the gold text; every other kind picks the silver one.
    setSceneText(findIn(scene, "#short"), offer.priceKind == 2 ? "SHOP_SHORT_GOLD" : "SHOP_SHORT_SILVER", true);
}

ValutaPurchaseItem::~ValutaPurchaseItem() = default;

void ValutaPurchaseItem::onElementClicked(VQ::UISceneListItem* item, const std::string& element)
{
    (void)item;
    elementClicked(element);
}

void ValutaPurchaseItem::elementClicked(const std::string& element)
{
    // Only the row's buy button counts, and only while the owning shop is shown.
    if (element != buttonName || !owner || owner->state != DialogWindow::SHOWN)
        return;
    // Clicks are ignored while this row's nested shop is open.
    if (ownShop && ownShop->state != DialogWindow::HIDDEN)
        return;
    Store* store = Store::instancePtr();
    if (!store)
        return;
    // A successful purchase clears the owner's result and closes the shop.
    if (store->applyPurchase(offer)) {
        owner->result = 0;
        owner->hide();
        return;
    }
    // The nested shop is created on the first refused click and reused after that.
    if (!ownShop)
        ownShop = std::make_unique<BuyValutaWindow>();
    ownShop->open(offer.priceKind, false);
    // Where that currency has no shop of its own, the row says what is
    // missing.
    if (ownShop->state == DialogWindow::HIDDEN)
        startIfPresent(rowScene, "short");
}

// --- BuyValutaWindow ---

const char* BuyValutaWindow::rowIconFormat(int kind)
{
    static const char* const names[] = {"s_silver_valuta_sale_%d", "s_gold_valuta_sale_%d", "s_star_valuta_sale_%d"};
    // Kinds 1 to 3 index the table; any other kind gets null, and its row gets no icon.
    return kind >= 1 && kind <= 3 ? names[kind - 1] : nullptr;
}

const char* BuyValutaWindow::buttonIcon(int kind)
{
    static const char* const names[] = {"s_Layer_4_panel_valuta_psd", "s_Layer_3_panel_valuta_psd",
                                        "s_Layer_5_panel_valuta_psd"};
    // A null result leaves the row's button icon node disabled.
    return kind >= 1 && kind <= 3 ? names[kind - 1] : nullptr;
}

bool BuyValutaWindow::priceText(const StoreOffer& offer, std::string& text)
{
    // Price kind 0 shows two decimals and the offer's currency label, for example "4.99" plus the
    // label. Kinds below 4 show a whole number, such as 150.0 as "150". Any other kind shows no
    // price.
    if (offer.priceKind == 0) {
        text = VQ::formatString("%.2f %s", double(offer.price), offer.currencyLabel.c_str());
        return true;
    }
    if (offer.priceKind < 4) {
        text = VQ::formatString("%.0f", double(offer.price));
        return true;
    }
    return false;
}

BuyValutaWindow::BuyValutaWindow() : DialogWindow("buy_valuta_window_ui", "BuyValutaWindow", "gui")
{
    bindWayBack("btnClose", this, &BuyValutaWindow::close);
    // This is null when the widget is not a scene list; open checks for that before each use.
    list = dynamic_cast<VQ::UISceneList*>(requireWidget("list"));
    actionTimeText = sceneNode("#action_time_text");
    enableNode(actionTimeText, false);
}

BuyValutaWindow::~BuyValutaWindow()
{
    // The list deletes its items with the tree; the rows only listen to them.
    rows.clear();
}

void BuyValutaWindow::open(int kind, bool queued)
{
    // Each open starts with the list scrolled back to the top.
    if (list)
        list->setScrollPosition(0.0f);
    const std::vector<StoreOffer> products =
        Store::exists() ? Store::instance()->getProducts(kind) : std::vector<StoreOffer>();
    // With no products the window is not shown, and the previous rows and items stay as they were.
    if (products.empty())
        return;
    if (list)
        list->clearItems();
    rows.clear();
    for (size_t i = 0; i < products.size(); ++i) {
        // Item names pair up: products 0 and 1 are both named "item:0", products 2 and 3 "item:1".
        auto* item = new VQ::UISceneListItem("valuta_purchase_item_xml", VQ::formatString("item:%d", int(i) / 2));
        if (list) {
            list->addItem(item);
            // The list keeps a new row where it stood on screen, which
            // would carry the closed window's smaller pose into the row.
            if (item->scene) {
                item->scene->setScaleX(1.0f);
                item->scene->setScaleY(1.0f);
            }
        }
        rows.push_back(std::make_unique<ValutaPurchaseItem>(item, int(i), 1, this, products[i]));
        if (!list)
            delete item;
    }
    setSceneText(sceneNode("#title"), kind == CURRENCY_STARS ? "WINDOW_SHOPPING_STARS_TITLE"
                                                             : "WINDOW_SHOPPING_CURRENCY_TITLE",
                 true);
    enableNode(sceneNode("#action_strip"), false);
    enableNode(sceneNode("#action_time"), false);
    setSceneText(sceneNode("#action_title"), VQ::formatString("x%d", 1), false);
    // page remembers which currency kind the shop was last opened for.
    page = kind;
    show(queued);
}
