// Child program for the window tests: makes the game's window at the client
// size given (width and height) in its windowed form at the screen's
// top-left corner, and shows it. Plain, it shows the window at once without
// a picture of its own and then draws nothing. With "--full --picture" it
// goes as the game's start does: the windowed form, then full screen, then
// "formed" into "formed.txt"; once "go.txt" appears in the working folder
// it shows the window with a first picture, all amber (0xE0A030). Either
// way it writes "shown" into "shown.txt" and waits to be ended.
#include <SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/window_sdl.h"

namespace {

void writeFile(const char* name, const char* text)
{
    if (FILE* file = std::fopen(name, "w")) {
        std::fputs(text, file);
        std::fclose(file);
    }
}

bool amberPicture(VQ::SdlWindow& window)
{
    // The GL learns the window's size at a swap: the first one is for that.
    SDL_GL_SwapWindow(window.handle());
    glClearColor(0xE0 / 255.0f, 0xA0 / 255.0f, 0x30 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window.handle());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool full = argc == 5 && std::strcmp(argv[3], "--full") == 0 && std::strcmp(argv[4], "--picture") == 0;
    if (argc != 3 && !full) {
        std::fprintf(stderr, "usage: first_show_window <width> <height> [--full --picture]\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    std::string error;
    if (!VQ::initVideo("Brightvale", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    VQ::SdlWindow window;
    if (!window.create("First show", 0, 0, width, height, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    window.setWindowed(0, 0, width, height);
    if (full) {
        window.setFullscreen();
        writeFile("formed.txt", "formed\n");
        while (access("go.txt", F_OK) != 0)
            usleep(20000);
        window.showFirst([&window] { return amberPicture(window); });
    } else {
        window.showFirst(nullptr);
    }
    writeFile("shown.txt", "shown\n");
    for (;;) {
        VQ::WindowMessage message;
        while (VQ::peekMessage(message)) {
            if (message.type == VQ::WindowMessageType::Destroy)
                return 0;
        }
        usleep(20000);
    }
}
