/*
 * Offers up to five askable friends, picked at random, as checkable rows. open copies the
 * candidates under the friends lock and shows the window only when at least one row was added. OK
 * joins the checked friends' ids into a comma-separated list, prepares the request parameters and
 * message, and hides the window.
 */
#include "dialogs/help_random_friends_wnd.h"

#include <algorithm>

#include "animationeditor/scene_node.h"
#include "meta/facebook_integration.h"
#include "random.h"
#include "ui/text_manager.h"
#include "ui/ui_widget.h"
#include "utils.h"

namespace {

constexpr size_t MAX_ROWS = 5;

}  // namespace

HelpRandomFriendsWnd::HelpRandomFriendsWnd() :
    DialogWindow("help_random_friends_wnd_ui", "HelpRandomFriendsWnd", "gui")
{
    attachRequestList(*this, *this);
    bindButton("btnOk", this, &HelpRandomFriendsWnd::ok);
    bindButton("btnSelectAll", this, &HelpRandomFriendsWnd::selectAll);
    bindWayBack("btnClose", this, &HelpRandomFriendsWnd::close);
}

void HelpRandomFriendsWnd::open()
{
    FacebookIntegration* integration = FacebookIntegration::instancePtr();
    if (!list || !integration)
        return;
    std::vector<SocialUser*> candidates;
    {
        // The askable friends are copied under the lock, so the list is filled from that copy
        // without holding it.
        std::lock_guard guard(integration->friendsLock);
        for (SocialUser* user : integration->friends)
            if (user->askable)
                candidates.push_back(user);
    }
    list->clearItems();
    const size_t count = std::min(candidates.size(), MAX_ROWS);
    for (size_t n = 0; n < count; ++n) {
        // Picking and then erasing keeps each friend to one row. With 7 candidates the first pick
        // is from 7, the next from the 6 left, and so on for 5 rows.
        const size_t k = static_cast<size_t>(VQ::rand()) % candidates.size();
        list->addItem(new HelpItem(this, candidates[k]));
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // With no askable friend the window is not shown.
    if (list->items.empty())
        return;
    setTreeEnabled(thumb, true);
    show(true);
}

void HelpRandomFriendsWnd::askForMoves()
{
    preparedIds.clear();
    if (list)
        for (VQ::UISceneListItem* item : list->items) {
            auto* row = dynamic_cast<HelpItem*>(item);
            if (!row || !row->user || !row->check || !row->check->enabled)
                continue;
            if (!preparedIds.empty())
                preparedIds += ",";
            preparedIds += row->user->idText;
        }
    preparedParams = makeRequestParams("takeSteps");
    preparedMessage = VQ::TextManager::exists()
                          ? VQ::wideToUtf8(VQ::TextManager::instance()->text("SEND_STEPS_REQUEST_TEXT"))
                          : std::string("SEND_STEPS_REQUEST_TEXT");
}

void HelpRandomFriendsWnd::ok()
{
    askForMoves();
    hide();
}
