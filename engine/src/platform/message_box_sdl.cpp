/*
 * Asks the user OK or Cancel and falls back to printing the message and answering Cancel whenever
 * no box can be shown. The environment variable VQ_MSGBOX_ANSWER can preset the answer without
 * showing anything.
 */
#include "platform/message_box_sdl.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/console_output.h"

namespace VQ {

MessageBoxAnswer showMessageBoxOkCancel(const std::string& title, const std::string& text, bool error)
{
    // A preset answer of "ok" or "cancel" skips the box but still writes the message to the error
    // console. Any other value falls through to the normal path.
    if (const char* preset = getenv("VQ_MSGBOX_ANSWER")) {
        consoleError().write(title + "\n" + text + "\n");
        if (strcmp(preset, "ok") == 0)
            return MessageBoxAnswer::Ok;
        if (strcmp(preset, "cancel") == 0)
            return MessageBoxAnswer::Cancel;
    }

    // The offscreen driver has no way to show a box; asking SDL would fall
    // back to an X11 box when a display happens to exist.
    const char* driver = getenv("SDL_VIDEODRIVER");
    // Headless means the offscreen driver was chosen, or neither an X11 nor a Wayland display is
    // named.
    const bool headless = (driver && strcmp(driver, "offscreen") == 0) ||
                          (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"));
    if (!headless) {
        // Button id 1 is OK and takes Enter; id 2 is Cancel and takes Escape.
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Cancel"},
        };
        SDL_MessageBoxData data{};
        data.flags = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        data.title = title.c_str();
        data.message = text.c_str();
        data.numbuttons = 2;
        data.buttons = buttons;
        int pressed = 0;
        // SDL returns 0 when the box was shown. Any id other than 1 counts as Cancel.
        if (SDL_ShowMessageBox(&data, &pressed) == 0)
            return pressed == 1 ? MessageBoxAnswer::Ok : MessageBoxAnswer::Cancel;
    }
    // Reached when headless or when SDL could not show the box, so the message is never lost.
    consoleError().write(title + "\n" + text + "\n");
    return MessageBoxAnswer::Cancel;
}

}  // namespace VQ
