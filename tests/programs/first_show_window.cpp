// Child program for the window tests: makes the game's window at the client
// size given (width and height), shows it in its windowed form at the
// screen's top-left corner and then draws nothing, as the game's start does
// before its first frame; writes "shown" into "shown.txt" of the working
// folder and waits to be ended.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/window_sdl.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: first_show_window <width> <height>\n");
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
    if (FILE* shown = std::fopen("shown.txt", "w")) {
        std::fputs("shown\n", shown);
        std::fclose(shown);
    }
    for (;;) {
        VQ::WindowMessage message;
        while (VQ::peekMessage(message)) {
            if (message.type == VQ::WindowMessageType::Destroy)
                return 0;
        }
        usleep(20000);
    }
}
