// Draws the sprite art of the sample content and writes each sprite table
// twice, as the Lua table the engine reads and as its XML twin, from one
// description so that the two always agree.
//
//     sprite_art <media folder>
//
// Writes images/cursor.png, images/screen_border.png, images/test_atlas.png,
// the game's cursor and screen borders (images/other.png,
// images/screen_borders.png), the logo cards (images/logo_*.png),
// images/fx.png (the particle atlas), images/widget.png (the widget atlas),
// the loading screen's pictures (images/loading_*.png), the example dialog's
// atlas (images/dialog_example.png), the board's images/chips.png,
// images/cells.png and images/board_fx.png, the mesh pictures
// images/banner.png and images/water.png, and scripts/<table>_sprites.lua with
// scripts/<table>_sprites.xml.

#include <cstdio>
#include <string>

#include "map_art.h"
#include "sprite_art.h"

using namespace SpriteArt;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sprite_art <media folder>\n");
        return 2;
    }
    const std::string media = argv[1];
    const bool ok = drawCursor().save(media + "/images/cursor.png") &&
                    drawScreenBorder().save(media + "/images/screen_border.png") &&
                    drawTestAtlas().save(media + "/images/test_atlas.png") &&
                    drawFxAtlas().save(media + "/images/fx.png") &&
                    writeGameFlowArt(media) &&
                    writeTable(media, "test_atlas",
                               "Sprites over one atlas that show the description keys: mirroring, rotation, "
                               "blending, colour, clipping, two textures and a mesh.",
                               testAtlasSprites()) &&
                    writeTable(media, "fx", "The particle atlas: shapes for the effects to tint.", fxSprites()) &&
                    writeBoardArt(media) && writeRulesArt(media) &&
                    drawBanner().save(media + "/images/banner.png") &&
                    drawWater().save(media + "/images/water.png") &&
                    writeTable(media, "banner", "A cloth banner, drawn as a mesh that sways.", bannerSprites()) &&
                    writeTable(media, "water", "A strip of water, drawn as a mesh that ripples.", waterSprites()) &&
                    drawLoadingSky().save(media + "/images/loading_sky.png") &&
                    drawLoadingHills().save(media + "/images/loading_hill.png") &&
                    drawMenuHills().save(media + "/images/menu_hills.png") &&
                    drawLoadingLantern().save(media + "/images/loading_lantern.png") &&
                    drawLoadingGlow().save(media + "/images/loading_glow.png") &&
                    drawGemSheet().save(media + "/images/loading_gems.png") &&
                    drawDialogAtlas().save(media + "/images/dialog_example.png") &&
                    writeTable(media, "loading_gems",
                               "The loading screen's gems, one sheet frame per chip colour: R round, G square, "
                               "B rhombus, M hexagon, Y triangle, O teardrop.",
                               loadingGemSprites()) &&
                    writeTable(media, "dialog_example",
                               "The pieces of the example dialog: panel, title ribbon, close button, portrait "
                               "mask and portrait.",
                               dialogExampleSprites()) &&
                    drawWidgetAtlas().save(media + "/images/widget.png") &&
                    writeTable(media, "widget", "The interface's widget pieces: panel, buttons, check box, edit "
                               "field, slider, list selection, scroll bar, content row, title ribbon and close "
                               "button.",
                               widgetSprites()) &&
                    drawSceneListAtlas().save(media + "/images/scene_list.png") &&
                    writeTable(media, "scene_list",
                               "The scene lists' pieces: window, item card, masks, scroll bar, page dots, page "
                               "buttons, book page and the buy button's faces.",
                               sceneListSprites()) &&
                    MapArt::writeImages(media) &&
                    writeTable(media, "map",
                               "The level map's pieces: medallion rim and faces, stars, coins, the "
                               "lantern-bearer, gates, lamps, signposts, the top panel and its icons.",
                               withShopSprites(mapSprites(), "map")) &&
                    writeDialogsArt(media) && writeBoosterArt(media) && writeShopArt(media) && writeTutorialArt(media) && writeSocialArt(media) &&
                    writeStoryArt(media);
    if (!ok) {
        std::fprintf(stderr, "sprite_art: writing failed\n");
        return 1;
    }
    return 0;
}
