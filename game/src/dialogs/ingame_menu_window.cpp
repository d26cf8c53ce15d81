/*
 * The in-level menu, with volume sliders, an exit question and help. open takes the volumes from
 * the profile and sets result to 1. Only an accepted exit question sets result to 0 and hides the
 * menu; onHidden catches that, since the menu listens to the question. Accept saves the profile,
 * and close restores the volumes.
 */
#include "dialogs/ingame_menu_window.h"

#include "dialogs/confirm_window.h"
#include "dialogs/help_window.h"

IngameMenuWindow::IngameMenuWindow() :
    DialogWindow("ingame_menu_ui", "InGameMenu", "gui"),
    sliders(*this, this),
    exitQuestion(new ConfirmWindow("ConfirmExitLevelWindow", "confirm_exit_level_window_ui")),
    help(new HelpWindow())
{
    exitQuestion->addListener(this);
    bindButton("btnAccept", this, &IngameMenuWindow::accept);
    bindWayBack("btnClose", this, &IngameMenuWindow::close);
    bindButton("btnMap", this, &IngameMenuWindow::goToMap);
    bindButton("btnHelp", this, &IngameMenuWindow::showHelp);
}

IngameMenuWindow::~IngameMenuWindow()
{
    // The sub-windows are marked for removal rather than deleted here.
    exitQuestion->removalMark = true;
    help->removalMark = true;
}

void IngameMenuWindow::open()
{
    result = 1;
    sliders.takeFromProfile();
    show(true);
}

void IngameMenuWindow::update(float dt)
{
    (void)dt;
    sliders.update(isTopmost());
}

void IngameMenuWindow::onScroll(ScrollBar* bar, float value)
{
    sliders.onScroll(bar, value);
}

void IngameMenuWindow::onHidden(DialogWindow* window)
{
    // If the question is hidden any other way, the menu stays open with result 1.
    if (window == exitQuestion && exitQuestion->result == ConfirmWindow::ACCEPTED) {
        result = 0;
        hide();
    }
}

void IngameMenuWindow::accept()
{
    if (state != SHOWN)
        return;
    saveProfileNow();
    hide();
}

void IngameMenuWindow::close()
{
    // Also while showing: the volumes go back whatever the state.
    sliders.restore();
    hide();
}

void IngameMenuWindow::goToMap()
{
    if (state == SHOWN)
        exitQuestion->show(false);
}

void IngameMenuWindow::showHelp()
{
    if (state == SHOWN)
        help->open();
}
