#pragma once
// A dialog window over the game in both of the ways that hold input: only
// queued, and shown.

#include <functional>

#include <gtest/gtest.h>

#include "dialogs/dialog_window.h"
#include "dialogs/dialog_window_manager.h"

// Runs `body` once with `window` queued and once with it shown, taking it
// away again after each.
inline void withWindowOver(DialogWindowManager& dialogs, DialogWindow& window, const std::function<void()>& body)
{
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "queued");
        if (shown)
            dialogs.shownStack.push_back(&window);
        else
            dialogs.pendingWindow = &window;
        body();
        dialogs.pendingWindow = nullptr;
        dialogs.shownStack.clear();
    }
}
