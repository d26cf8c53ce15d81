/*
 * Builds a purchase-offer window from the "buy_bonus_window_ui" tree. The caller fills in the
 * icon, title and description; the window shows a price in silver or gold and the player's current
 * silver and gold. Prices are charged against the profile taken at construction: pay lowers the
 * matching currency, clamped at zero, and saves progress at once. When the purse is short,
 * openCurrencyShop opens the currency shop with this window as its listener, and onHidden then
 * unhooks it and rereads the purse. Each frame, update rereads the purse and lays the button
 * widgets over their scene nodes.
 */
#include "dialogs/offer_window.h"

#include <algorithm>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "dialogs/buy_valuta_window.h"
#include "dialogs/dialog_window_manager.h"
#include "game_helpers/bonus.h"
#include "log_system.h"
#include "meta/player_profile.h"
#include "meta/progress_saver.h"
#include "sprite_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"
#include "utils.h"

namespace {

// Windows need the interface and the window manager.
bool canHaveWindows()
{
    return VQ::UIManager::exists() && DialogWindowManager::exists();
}

}  // namespace

OfferWindow::OfferWindow() : profile(gameProfile())
{
    // Without the interface or the window manager no tree is loaded, so none of the scene nodes
    // below are looked up and all of them keep their default values.
    if (!canHaveWindows())
        return;
    loadTree("buy_bonus_window_ui", "BuyBonusWindow", "gui");
    rootGroup = sceneNode("root_group");
    icon = sceneNode("#icon");
    title = sceneNode("#title");
    desc = sceneNode("#desc");
    priceIcon = sceneNode("#priceIcon");
    priceText = sceneNode("#price");
    goldText = sceneNode("#gold");
    silverText = sceneNode("#silver");
}

OfferWindow::~OfferWindow()
{
    if (BuyValutaWindowSingleton* shop = BuyValutaWindowSingleton::instancePtr())
        shop->removeListener(this);
}

int OfferWindow::balance() const
{
    if (!profile)
        return 0;
    return priceCurrency == SILVER ? profile->silver : profile->gold;
}

void OfferWindow::fill(VQ::Sprite* iconSprite, const std::string& titleKey, const std::string& descKey)
{
    // The sprite is handed over only when the icon node really is a sprite node. Otherwise a given
    // sprite is released through the sprite manager instead.
    if (auto* node = dynamic_cast<AE::SpriteSceneNode*>(icon); node && iconSprite)
        node->setSprite(iconSprite);
    else if (iconSprite)
        VQ::SpriteManager<VQ::Sprite>::instance()->releaseSprite(iconSprite);
    setSceneText(title, titleKey, true);
    setSceneText(desc, descKey, true);
}

void OfferWindow::showPrice()
{
    if (auto* node = dynamic_cast<AE::SpriteSceneNode*>(priceIcon)) {
        // The coin follows priceCurrency. If the script cannot create the sprite, the node keeps
        // whatever sprite it had.
        const char* coin = priceCurrency == SILVER ? "s_bonus_valuta_silver_ui_p_psd" : "s_bonus_valuta_gold_ui_p_psd";
        if (VQ::Sprite* sprite =
                VQ::SpriteManager<VQ::Sprite>::instance()->tryCreateSpriteFromScript("ui_sprites", coin, "default"))
            node->setSprite(sprite);
    }
    setSceneText(priceText, VQ::formatString("%d", price), false);
}

void OfferWindow::refreshPurse()
{
    if (!profile)
        return;
    setSceneText(silverText, VQ::formatString("%d", profile->silver), false);
    setSceneText(goldText, VQ::formatString("%d", profile->gold), false);
}

void OfferWindow::update(float dt)
{
    (void)dt;
    refreshPurse();
    placeButtons();
}

void OfferWindow::onHidden(DialogWindow* window)
{
    window->removeListener(this);
    refreshPurse();
}

void OfferWindow::placeRoot(float x, float y)
{
    if (!rootGroup)
        return;
    rootGroup->setPosition(x, y);
    // Updating the moved group at zero time carries the new position into its world positions
    // before the scene is refreshed.
    AE::ISceneNode::update(rootGroup, 0.0f);
    refreshScene();
}

void OfferWindow::startLayout(const std::string& name)
{
    if (!scene)
        return;
    if (AE::Marker* marker = scene->getMarker(name))
        marker->start(true);
    AE::ISceneNode::update(scene, 0.0f);
    placeButtons();
}

void OfferWindow::placeButtons()
{
    for (const char* name : {"btnBuy", "btnClose"}) {
        AE::ISceneNode* node = sceneNode(name);
        // A button is placed only when both a scene node and a widget of that name exist; if
        // either is missing, that button is skipped.
        VQ::UIWidget* widget = root ? root->findChild(name) : nullptr;
        if (!node || !widget)
            continue;
        // Widget positions are relative to their parent, so the node's world position is reduced
        // by the parent's absolute position. For example, a node at (300, 200) under a parent at
        // (100, 50) gives (200, 150). Visibility follows the node's enabled flag.
        const VQ::Vector2f origin = widget->parent ? widget->parent->absolutePosition() : VQ::Vector2f(0.0f, 0.0f);
        widget->position = VQ::Vector2f(node->worldPosition.x - origin.x, node->worldPosition.y - origin.y);
        widget->setVisible(node->enabled);
    }
}

void OfferWindow::openCurrencyShop()
{
    BuyValutaWindowSingleton* shop = BuyValutaWindowSingleton::instancePtr();
    if (!shop)
        return;
    shop->addListener(this);
    shop->open(priceCurrency, false);
}

void OfferWindow::pay()
{
    if (!profile)
        return;
    // The balance never goes below zero. For example, 30 gold against a price of 50 leaves 0, not
    // -20.
    const int left = std::max(balance() - price, 0);
    if (priceCurrency == SILVER)
        profile->silver = left;
    else
        profile->gold = left;
    // Progress is saved at once after the charge, when a saver exists.
    if (ProgressSaver* saver = ProgressSaver::instancePtr())
        saver->saveNow();
}

void OfferWindow::showOrClose(bool queued)
{
    // With a loaded tree the window is shown normally. Without one, every listener is told at once
    // that it was hidden, so a caller waiting on it goes on. The loop runs over a copy of the list
    // because a listener may remove itself inside onHidden, as OfferWindow::onHidden does.
    if (root) {
        DialogWindow::show(queued);
        return;
    }
    for (DialogWindowListener* listener : std::vector<DialogWindowListener*>(listeners))
        listener->onHidden(this);
}
