/*
 * A two-button window that stores ACCEPTED or REJECTED in result and hides itself; either button
 * acts only while the window is fully shown.
 */
#include "dialogs/confirm_window.h"

ConfirmWindow::ConfirmWindow(const std::string& table, const std::string& script) : DialogWindow(script, table, "gui")
{
    bindButton("btnAccept", this, &ConfirmWindow::accept);
    bindWayBack("btnReject", this, &ConfirmWindow::reject);
}

void ConfirmWindow::accept()
{
    if (state != SHOWN)
        return;
    result = ACCEPTED;
    hide();
}

void ConfirmWindow::reject()
{
    if (state != SHOWN)
        return;
    result = REJECTED;
    hide();
}
