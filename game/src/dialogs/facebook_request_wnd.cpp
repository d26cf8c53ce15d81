/*
 * Lists the social requests whose sender the integration can find, with one checkable row each. OK
 * accepts every enabled checked row, removes and deletes the rows that then report accepted, and
 * hides the window. The constructor binds the list and buttons through attachRequestList and the
 * bind calls. setRequests must come after that binding, because it does nothing without a list.
 */
#include "dialogs/facebook_request_wnd.h"

#include "animationeditor/scene_node.h"
#include "meta/facebook_integration.h"
#include "ui/ui_widget.h"

FacebookRequestWnd::FacebookRequestWnd() : DialogWindow("requests_wnd_ui", "RequestsWnd", "gui")
{
    attachRequestList(*this, *this);
    bindButton("btnOk", this, &FacebookRequestWnd::ok);
    bindButton("btnSelectAll", this, &FacebookRequestWnd::selectAll);
    bindWayBack("btnClose", this, &FacebookRequestWnd::close);
}

void FacebookRequestWnd::setRequests(const std::vector<SocialRequest>& requests)
{
    if (!list)
        return;
    list->clearItems();
    FacebookIntegration* integration = FacebookIntegration::instancePtr();
    for (const SocialRequest& request : requests)
        if (integration && integration->findUser(request.senderId))
            list->addItem(new RequestItem(request, this));
    // New rows come marked: the select-all mark says so from the start.
    onCheckChanged(true);
}

void FacebookRequestWnd::acceptChecked()
{
    if (!list)
        return;
    // The index moves on only when a row stays. Removing an accepted row shifts the next one into
    // slot i, so with rows A, B and C, where A is accepted, B is checked next at index 0.
    size_t i = 0;
    while (i < list->items.size()) {
        auto* row = dynamic_cast<RequestItem*>(list->items[i]);
        if (row && row->check && row->check->enabled) {
            row->accept();
            if (row->accepted) {
                list->removeItem(row);
                delete row;
                continue;
            }
        }
        ++i;
    }
}

void FacebookRequestWnd::ok()
{
    acceptChecked();
    hide();
}
