// Writes the UI script and the scene of every window of the game from one
// list, on one pattern: a root placed at the workspace centre, its child
// "gui" hosting the window's scene (the parchment frame, the title ribbon
// with its localised title; markers "init", "show", "hide", "onIdle",
// "onHide") and holding the close button and the window's named buttons,
// all from the widget atlas.
//
//     ui_gen <media folder>
//
// Writes ui/<script>.lua and scenes/<script>.xml for each window; the output is the same on every
// run. Later windows join the list.

#include <cstdio>
#include <fstream>
#include <string>

#include "map_interface.h"
#include "tutorial_window.h"
#include "ui_gen.h"

namespace UiGen {

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file)
        std::fprintf(stderr, "ui_gen: cannot write %s\n", path.c_str());
    return static_cast<bool>(file);
}

}  // namespace UiGen

using namespace UiGen;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui_gen <media folder>\n");
        return 2;
    }
    const std::string media = argv[1];
    for (const Window& w : windows()) {
        if (!writeText(media + "/ui/" + w.script + ".lua", script(w)) ||
            !writeText(media + "/scenes/" + w.script + ".xml", scene(w)))
            return 1;
    }
    if (!writeText(media + "/scenes/valuta_purchase_item.xml", valutaRowScene()))
        return 1;
    if (!writeText(media + "/ui/buy_bonus_window.lua", buyBonusScript()) ||
        !writeText(media + "/scenes/buy_bonus_window.xml", buyBonusScene()))
        return 1;
    if (!writeText(media + "/ui/map_interface.lua", MapInterface::script()) ||
        !writeText(media + "/scenes/map_interface.xml", MapInterface::scene()))
        return 1;
    if (!writeText(media + "/ui/info_passive_bonus_window.lua", infoBubbleScript()) ||
        !writeText(media + "/scenes/info_passive_bonus_window.xml", infoBubbleScene()))
        return 1;
    if (!writeText(media + "/ui/tutorial_window.lua", TutorialWindowUi::script()) ||
        !writeText(media + "/scenes/tutorial_window.xml", TutorialWindowUi::scene()))
        return 1;
    if (!writeSocialContent(media))
        return 1;
    return 0;
}
