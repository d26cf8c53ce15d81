/*
 * A help window with only a close button; open shows it unqueued.
 */
#include "dialogs/help_window.h"

HelpWindow::HelpWindow() : DialogWindow("help_window_ui", "HelpWindow", "gui")
{
    bindWayBack("btnClose", this, &HelpWindow::close);
}

void HelpWindow::open()
{
    show(false);
}
