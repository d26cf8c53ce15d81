/*
 * Loads the "authors_window_ui" table "AuthorsWindow"; its btnClose, also pressed by Escape,
 * closes it.
 */
#include "dialogs/cutscenes_window.h"

CutscenesWindow::CutscenesWindow() : DialogWindow("authors_window_ui", "AuthorsWindow", "gui")
{
    bindWayBack("btnClose", this, &CutscenesWindow::close);
}
