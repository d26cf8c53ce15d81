/*
 * A dialog with a close button and a button that opens the shared currency shop on its stars page.
 * The stars button does nothing unless this window is shown.
 */
#include "dialogs/blocker_message_window.h"

#include "dialogs/buy_valuta_window.h"
#include "meta/store.h"

BlockerMessageWindow::BlockerMessageWindow() : DialogWindow("blocker_message_window_ui", "BlockerMessageWindow", "gui")
{
    bindWayBack("btnClose", this, &BlockerMessageWindow::close);
    bindButton("btnBuyStars", this, &BlockerMessageWindow::buyStars);
}

void BlockerMessageWindow::buyStars()
{
    if (state != SHOWN)
        return;
    if (BuyValutaWindowSingleton* shop = BuyValutaWindowSingleton::instancePtr())
        shop->open(CURRENCY_STARS, false);
}
