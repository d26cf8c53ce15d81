// Writes the level screen's content: the two painted backgrounds (a
// lantern-lit meadow at dusk with drifting fireflies, a harbour at night
// with swaying lights), the carved wooden frame around the board with its
// layout anchors (one frame for each shape of board the campaign's levels
// have, along the outline of its cells), the round menu button of the level interface, the
// move warning banner and the five result-effect scenes.
//
//     level_art <media folder>
//
// Pictures go to images/, their sprite table to scripts/, scenes to
// scenes/ and the interface script to ui/; the output is the same on every
// run.

#include <cstdio>
#include <fstream>
#include <string>

#include "level_art.h"

using namespace LevelArt;

namespace {

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "level_art: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A frame for every shape of board the campaign has: its picture and its
// scene. A level whose field scene is not the one of its shape is named,
// with the scene it wants.
bool writeFrames(const std::string& media)
{
    std::vector<CampaignLevel> levels;
    if (!readCampaign(media, levels))
        return false;
    const std::vector<FrameShape> shapes = frameShapes(levels);
    for (const FrameShape& shape : shapes)
        if (!paintFrame(shape).save(media + "/images/" + shape.pictureName() + ".png") ||
            !writeText(media + "/scenes/" + shape.sceneName() + ".xml", fieldScene(shape)))
            return false;
    for (const CampaignLevel& level : levels)
        for (const FrameShape& shape : shapes)
            if (shape == level.shape && level.back2 != shape.sceneName() + "_xml")
                std::printf("level_art: level '%s' has back2 '%s'; its cells' frame is '%s_xml'\n",
                            level.file.c_str(), level.back2.c_str(), shape.sceneName().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: level_art <media folder>\n");
        return 2;
    }
    const std::string media = argv[1];
    const std::string scenes = media + "/scenes/";
    const bool ok =
        paintMeadow().save(media + "/images/level_back_1.png") &&
        paintHarbour().save(media + "/images/level_back_2.png") &&
        paintAtlas().save(media + "/images/level_art.png") &&
        writeText(media + "/scripts/level_art_sprites.lua", spriteTable()) &&
        writeText(scenes + "level_back_1.xml", meadowScene()) && writeText(scenes + "level_back_2.xml", harbourScene()) &&
        writeFrames(media) &&
        writeText(scenes + "move_warning.xml", moveWarningScene()) &&
        // The end-of-level run waits for the win's banner before it pays out:
        // it pops in quickly and goes as quickly, so that its second (as long
        // as its jingle) is all banner and no empty board.
        writeText(scenes + "win_effect_scene.xml",
                  effectScene("win_effect_scene", "The win: a golden burst behind 'Level complete!'.",
                              "EFFECT_LEVEL_COMPLETE", "level_win_sound", true, 12, 6)) &&
        writeText(scenes + "fail_effect_scene.xml",
                  effectScene("fail_effect_scene", "The loss: 'Out of moves' on the banner.", "EFFECT_LEVEL_FAILED",
                              "level_lose_sound", false, 30)) &&
        writeText(scenes + "no_more_moves_effect.xml",
                  effectScene("no_more_moves_effect", "The limit is used up: 'No more moves!'.", "EFFECT_NO_MORE_MOVES",
                              "", false, 24)) &&
        writeText(scenes + "no_possible_moves_effect.xml",
                  effectScene("no_possible_moves_effect", "No swap makes a line: the board is shuffled after it.",
                              "EFFECT_NO_POSSIBLE_MOVES", "", false, 24)) &&
        writeText(scenes + "time_up.xml",
                  effectScene("time_up", "The timer has run out: 'Time is up!'.", "EFFECT_TIME_UP", "", false, 24)) &&
        writeText(media + "/ui/ingame_interface.lua", interfaceScript());
    if (!ok) {
        std::fprintf(stderr, "level_art: writing failed\n");
        return 1;
    }
    return 0;
}
