// The shops: the currency shop with its rows, the heart shop, the holiday
// offer, and the bonus and moves offer's speech bubble.

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ui_gen.h"

namespace UiGen {

// --- The shops ---

// The currency shop: a well of rows under the title, the scene list "list"
// borrowing it from the window's scene, and the sale banner (off until a
// sale runs) at the top right.
void valutaShop(Content& c)
{
    const int wx = 50;
    const int wy = 88;
    c.scene += "      <Object name=\"listArea\">\n        <Parameters " +
               attributes(wx - c.width / 2.0f, wy - c.height / 2.0f, 0, 1, 1, 1) +
               " Enable=\"1\"/>\n        <Childs>\n"
               "          <Object type=\"Sprite\" name=\"#mask\" filename=\"scene_list_sprites\" tablename=\"StripMask\">\n"
               "            <Parameters " + attributes(0, 0, 0, 1, 1, 1) + " Enable=\"1\" UseStencil=\"1\"/>\n"
               "            <Childs>\n"
               "              <Object name=\"#list\">\n"
               "                <Parameters " + attributes(0, 0, 0, 1, 1, 1) + " Enable=\"1\"/>\n"
               "                <Childs>\n"
               "                  <Object name=\"#item\">\n"
               "                    <Parameters " + attributes(10, 10, 0, 1, 1, 1) + " Enable=\"1\"/>\n"
               "                  </Object>\n"
               "                </Childs>\n"
               "                <markers>\n"
               "                  <marker>\n                    <name>#indent:10</name>\n                    <playList/>\n"
               "                  </marker>\n"
               "                  <marker>\n                    <name>#outside:60</name>\n                    <playList/>\n"
               "                  </marker>\n"
               "                </markers>\n"
               "              </Object>\n"
               "            </Childs>\n"
               "          </Object>\n"
               "        </Childs>\n"
               // The list plays the marker of each of its states' names.
               "        <markers>\n"
               "          <marker>\n            <name>onIdle</name>\n            <playList/>\n          </marker>\n"
               "          <marker>\n            <name>onHide</name>\n            <playList/>\n          </marker>\n"
               "        </markers>\n      </Object>\n";
    Content inner{};
    c.scene += "      <Object type=\"Sprite\" name=\"#action_strip\" filename=\"widget_sprites\" tablename=\"TitleRibbon\">\n"
               "        <Parameters " +
               attributes(c.width - 170 - c.width / 2.0f, 40 - c.height / 2.0f, 0, 0.5f, 0.9f, 1) +
               " Enable=\"0\"/>\n        <Childs>\n" +
               textObject(inner, "#action_title", "x1", false, 20, 4, 260, 48, "title", "1 1 1") +
               "        </Childs>\n      </Object>\n";
    c.scene += "      <Object name=\"#action_time\">\n        <Parameters " +
               attributes(c.width - 170 - c.width / 2.0f, 86 - c.height / 2.0f, 0, 1, 1, 1) +
               " Enable=\"0\"/>\n        <Childs>\n" +
               textObject(inner, "#action_time_text", "00:00", false, 0, 0, 150, 30, "counter", INK) +
               "        </Childs>\n      </Object>\n";
    c.widgets += "            { id = \"list\", class = \"UISceneList\", scene = \"@parent/window/listArea\", orient = "
                 "\"ver\", scrolling = 3,\n              position = { " +
                 std::to_string(wx) + ", " + std::to_string(wy) + " } },\n";
    c.fading.push_back("list");
}

namespace {

// The button markers a scene list looks up on every element of an item.
std::string elementMarkers(const std::string& node, const std::string& indent)
{
    const std::tuple<const char*, int, int> faces[] = {
        {"regular", 0, 0},        {"regular>select", 0, 4}, {"regular>pressed", 0, 8},
        {"select", 4, 4},         {"select>regular", 4, 0}, {"select>pressed", 4, 8},
        {"pressed", 8, 8},        {"pressed>regular", 8, 0}, {"pressed>select", 8, 4}};
    std::string out = indent + "<markers>\n";
    for (const auto& [name, from, to] : faces)
        out += indent + "  <marker>\n" + indent + "    <name>" + name + "</name>\n" + indent + "    <playList>\n" +
               indent + "      <entry name=\"" + node + "\" from=\"" + std::to_string(from) + "\" to=\"" +
               std::to_string(to) + "\"/>\n" + indent + "    </playList>\n" + indent + "  </marker>\n";
    return out + indent + "</markers>\n";
}

}  // namespace

// A row of the currency shop, 400 x 96: the pack's picture, its amount and
// the buy button "purchaseItem" with the price and the coin it is paid in;
// the struck-out amount and the sale badge show only in a sale.
std::string valutaRowScene()
{
    Content c{};
    // Drawn inside the list's mask only.
    auto stencilled = [](std::string object) {
        const bool isText = object.find("type=\"Text\"") != std::string::npos;
        const std::string from = isText ? " UsePreset=" : " Enable=\"1\"/>";
        const std::string to = isText ? " Stencil=\"1\" UsePreset=" : " Enable=\"1\" UseStencil=\"2\"/>";
        const size_t p = object.find(from);
        if (p != std::string::npos)
            object.replace(p, from.size(), to);
        return object;
    };
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<!-- A row of the currency shop. Written by tools/ui_gen. -->\n<Scene>\n";
    out += stencilled(spriteObject(c, "card", "scene_list_sprites", "ItemCard", 0, 0, 1, 1, 2));
    out += stencilled(spriteObject(c, "#icon", "map_sprites", "s_star_valuta_sale_1", 12, 8, 1, 1, 1));
    out += stencilled(textObject(c, "#amount", "0", false, 100, 24, 110, 48, "counter", "0.55 0.3 0.05"));
    std::string strip = spriteObject(c, "#old_amount_strip", "widget_sprites", "SliderFill", 112, 44, 0.4f, 0.4f, 0);
    strip.replace(strip.find(" Enable=\"1\"/>"), 13, " Enable=\"0\" UseStencil=\"2\"/>");
    out += strip;
    std::string badge = "      <Object name=\"#action\">\n        <Parameters " + attributes(100, 66, 0, 1, 1, 1) +
                        " Enable=\"0\"/>\n        <Childs>\n" +
                        stencilled(textObject(c, "#action_amount", "0", false, 0, 0, 110, 28, "counter",
                                              "0.75 0.35 0.05")) +
                        "        </Childs>\n      </Object>\n";
    out += badge;
    // The button's faces: idle, lit and pressed (a little lower).
    auto key = [](int f, float y) {
        return "          <frame StartFrame=\"" + std::to_string(f) + "\"><Attributes " + attributes(224, y, 1, 1, 1, 1) +
               " frameIndex=\"" + std::to_string(f / 4) + "\"/></frame>\n";
    };
    const std::string frame = key(0, 24) + key(4, 24) + key(8, 26);
    out += "      <Object type=\"Sprite\" name=\"#btn:purchaseItem\" filename=\"scene_list_sprites\" "
           "tablename=\"BuyButton\">\n        <Parameters " +
           attributes(224, 24, 1, 1, 1, 1) + " Enable=\"1\" UseStencil=\"2\"/>\n        <frames loop=\"0\">\n" + frame +
           "        </frames>\n        <Childs>\n" +
           stencilled(spriteObject(c, "#btnIcon", "targets_sprites", "s_Layer_4_panel_valuta_psd", 14, 6, 0.45f,
                                   0.45f, -1)) +
           stencilled(textObject(c, "#price", "0", false, 56, 0, 96, 48, "counter", "0.23 0.13 0.05", -1)) +
           "        </Childs>\n" + elementMarkers("#btn:purchaseItem", "        ") + "      </Object>\n";
    // A pack the purse does not cover: a dusk veil over the whole row, and
    // the currency it is short of, shown for a moment when it is tapped.
    std::string veil = stencilled(spriteObject(c, "#unaffordable", "scene_list_sprites", "ItemCard", 0, 0, 1, 1, -3));
    veil.replace(veil.find(" Enable=\"1\""), 11, " Enable=\"0\"");
    veil.replace(veil.find("R=\"1\" G=\"1\" B=\"1\" A=\"1\""), 23, "R=\"0.3\" G=\"0.28\" B=\"0.42\" A=\"0.55\"");
    out += veil;
    // The note across the row's middle, on a ribbon over the pack and its
    // button, as large as the row's own words: shown for a moment, it hides
    // nothing the player needs then.
    const auto fading = [](std::string object, const std::string& at0, const std::string& at1) {
        object.replace(object.find("A=\"1\""), 5, "A=\"0\"");
        object.replace(object.rfind("      </Object>"), 15,
                       "        <frames loop=\"0\">\n"
                       "          <frame StartFrame=\"0\"><Attributes " + at0 + "/></frame>\n"
                       "          <frame StartFrame=\"4\"><Attributes " + at1 + "/></frame>\n"
                       "          <frame StartFrame=\"48\"><Attributes " + at1 + "/></frame>\n"
                       "          <frame StartFrame=\"60\"><Attributes " + at0 + "/></frame>\n"
                       "        </frames>\n      </Object>");
        return object;
    };
    constexpr float PLATE_X = 20, PLATE_Y = 23, PLATE_SX = 1.2f, PLATE_SY = 0.9f;
    out += fading(stencilled(spriteObject(c, "shortPlate", "widget_sprites", "TitleRibbon", PLATE_X, PLATE_Y, PLATE_SX,
                                          PLATE_SY, -3.5f)),
                  attributes(PLATE_X, PLATE_Y, -3.5f, PLATE_SX, PLATE_SY, 0),
                  attributes(PLATE_X, PLATE_Y, -3.5f, PLATE_SX, PLATE_SY, 1));
    constexpr int NOTE_X = 40, NOTE_Y = 26, NOTE_W = 320, NOTE_H = 44;
    constexpr float NOTE_SCALE = 1.3f;
    const char* const NOTE_RGB = "1 0.9 0.62";
    out += fading(stencilled(textObject(c, "#short", "SHOP_SHORT_SILVER", true, NOTE_X, NOTE_Y, NOTE_W, NOTE_H, "label",
                                        NOTE_RGB, -4, NOTE_SCALE)),
                  attributes(NOTE_X, NOTE_Y, -4, NOTE_SCALE, NOTE_SCALE, 0, NOTE_RGB),
                  attributes(NOTE_X, NOTE_Y, -4, NOTE_SCALE, NOTE_SCALE, 1, NOTE_RGB));
    out += "  <markers>\n"
           "    <marker>\n      <name>#size:400/96</name>\n      <playList/>\n    </marker>\n"
           "    <marker>\n      <name>short</name>\n      <playList>\n"
           "        <entry name=\"shortPlate\" from=\"0\" to=\"60\"/>\n"
           "        <entry name=\"#short\" from=\"0\" to=\"60\"/>\n      </playList>\n    </marker>\n"
           "    <marker>\n      <name>profit</name>\n      <playList/>\n    </marker>\n"
           "    <marker>\n      <name>default</name>\n      <playList/>\n    </marker>\n"
           "  </markers>\n</Scene>\n";
    return out;
}

// The heart shop: a glowing heart, the countdown to the next one, and the
// heart's price in gold above the buy button, which sits in a widget of its
// own; asking friends beside it.
void heartShop(Content& c)
{
    keyedSprite(c, "heartGlow", "fx_sprites", "Glow", 126, 163, 32, 3.0f, 0.8f, 3.0f, 0.8f, 1, 3);
    sprite(c, "heart", "map_sprites", "HeartIcon", 96, 112, 2.2f, 1);
    text(c, "#heartText", "BUY_HEART_TEXT", 250, 84, 270, 90);
    text(c, "#timeTextTitle", "BUY_HEART_TIME_TITLE", 250, 186, 170, 40);
    c.scene += textObject(c, "#timeText", "00:00", false, 420, 186, 100, 40, "counter", "0.55 0.3 0.05");
    const int by = c.height - BUTTON_HEIGHT - 36;
    const int buyX = c.width / 2 - BUTTON_WIDTH - BUTTON_GAP / 2;
    c.scene += "      <Object name=\"btnBuy\">\n        <Parameters " +
               attributes(buyX - c.width / 2.0f, by - 58 - c.height / 2.0f, 0, 1, 1, 1) + " Enable=\"1\"/>\n"
               "        <Childs>\n" +
               spriteObject(Content{}, "heartCoin", "dialogs_sprites", "GoldCoin", 30, 4, 0.5f, 0.5f,
                            1) +
               textObject(Content{}, "#heart_price", "-11", false, 74, 4, 80, 40, "counter",
                          "0.7 0.45 0.05") +
               "        </Childs>\n      </Object>\n";
    c.widgets += "            { id = \"buyGroup\", class = \"UIWidget\", position = { " + std::to_string(buyX) + ", " +
                 std::to_string(by) + " },\n              childs = {\n" +
                 buttonTable({"btnBuy", "BUY_HEART_BUY"}, 0, 0, "                ") + "              } },\n";
    c.fading.push_back("buyGroup");
    c.fading.push_back("btnBuy");
    widgetButton(c, "btnAskFriends", "BUY_HEART_ASK", c.width / 2 + BUTTON_GAP / 2, by);
}

// The festival offer: its picture on the left, up to three items (a coin
// and an amount each) and the price beside its currency.
void holidayOffer(Content& c)
{
    keyedSprite(c, "imageGlow", "fx_sprites", "Glow", 104, 149, 32, 3.4f, 0.8f, 3.4f, 0.8f, 1, 3);
    // Festival sparkles about the picture.
    const int sparkles[][2] = {{30, 70}, {150, 80}, {40, 190}, {160, 200}, {540, 130}};
    for (size_t i = 0; i < std::size(sparkles); ++i)
        keyedSprite(c, "sparkle" + std::to_string(i), "fx_sprites", "Sparkle", float(sparkles[i][0]),
                    float(sparkles[i][1]), 32, 0.7f, 0.9f, 0.7f, 0.9f, 1, 2);
    sprite(c, "#image", "dialogs_sprites", "StarIcon", 70, 110, 1.6f, 1);
    text(c, "#offerText", "HOLIDAY_PURCHASE_TEXT", 230, 70, 330, 60);
    for (int i = 0; i < 3; ++i) {
        Content inner{};
        c.scene += "      <Object name=\"#item" + std::to_string(i) + "\">\n        <Parameters " +
                   attributes(230 + 110 * i - c.width / 2.0f, 150 - c.height / 2.0f, 0, 1, 1, 1) +
                   " Enable=\"1\"/>\n        <Childs>\n" +
                   spriteObject(inner, "#icon", "targets_sprites", "s_Layer_5_panel_valuta_psd", 10, 0, 0.9f, 0.9f,
                                1) +
                   textObject(inner, "#amount", "0", false, 0, 76, 96, 40, "counter", "0.55 0.3 0.05") +
                   "        </Childs>\n      </Object>\n";
    }
    c.scene += textObject(c, "#price", "", false, 230, 290, 160, 44, "counter", "0.55 0.3 0.05");
    c.scene += textObject(c, "#price_valuta", "", false, 400, 290, 150, 44, "text");
}

namespace {

// A node's keyed position: one key frame per (frame, x, y).
std::string keyedPlaces(const std::vector<std::tuple<int, float, float>>& keys)
{
    std::string out = "        <frames loop=\"0\">\n";
    for (const auto& [frame, x, y] : keys)
        out += "          <frame StartFrame=\"" + std::to_string(frame) + "\"><Attributes " +
               attributes(x, y, 0, 1, 1, 1) + "/></frame>\n";
    return out + "        </frames>\n";
}

// The bonus and moves offer: a speech bubble under "root_group", which the
// game moves to the bonus button the offer is for (or to the middle of the
// screen). The window covers the workspace from its corner, so scene and
// workspace points are the same. The bubble's markers put it beside a
// button ("bonus<slot>h" right of it in landscape, "bonus<slot>v" above it
// in portrait) or about the middle ("center_h", "center_v"). Its buttons are
// widgets the game keeps on the nodes "btnBuy" and "btnClose".
constexpr int OFFER_BUBBLE_WIDTH = 400;
constexpr int OFFER_BUBBLE_HEIGHT = 300;

}  // namespace

std::string buyBonusScene()
{
    // Inside the bubble points run from its corner.
    Content c{};
    std::string inner;
    inner += "          <Object type=\"Sprite\" name=\"frame\" filename=\"dialogs_sprites\" tablename=\"ParchmentPanel\">\n"
             "            <Parameters " +
             attributes(0, 0, 10, OFFER_BUBBLE_WIDTH / 420.0f, OFFER_BUBBLE_HEIGHT / 280.0f, 1) + " Enable=\"1\"/>\n          </Object>\n";
    inner += spriteObject(c, "ribbon", "widget_sprites", "TitleRibbon", OFFER_BUBBLE_WIDTH / 2.0f - 150, -20, 1, 1, 1);
    inner += textObject(c, "#title", "BONUS_GEFEST_TITLE", true, OFFER_BUBBLE_WIDTH / 2 - 130, -16, 260, 48, "title",
                        "1 1 1");
    inner += spriteObject(c, "#icon", "ui_sprites", "s_buster_gefest_busters_psd", 26, 54, 1.4f, 1.4f, 1);
    inner += textObject(c, "#desc", "BONUS_GEFEST_DESC", true, 150, 50, 220, 120, "text");
    inner += spriteObject(c, "#priceIcon", "dialogs_sprites", "SilverCoin", 60, 186, 0.55f, 0.55f, 1);
    inner += textObject(c, "#price", "0", false, 110, 188, 110, 44, "counter", "0.55 0.3 0.05");
    // The player's purse, small, along the foot of the bubble.
    inner += spriteObject(c, "purseSilver", "dialogs_sprites", "SilverCoin", 40, 250, 0.35f, 0.35f, 1);
    inner += textObject(c, "#silver", "0", false, 72, 250, 80, 30, "counter", "0.35 0.35 0.42");
    inner += spriteObject(c, "purseGold", "dialogs_sprites", "GoldCoin", 160, 250, 0.35f, 0.35f, 1);
    inner += textObject(c, "#gold", "0", false, 192, 250, 80, 30, "counter", "0.7 0.45 0.05");
    // The tails: left towards a button beside the bubble, down towards
    // one below it; each shown by the bubble's place (frame 1 and 2, 3).
    auto tail = [&](const std::string& name, const std::string& table, float x, float y, bool down) {
        auto key = [&](int frame, bool on) {
            return "              <frame StartFrame=\"" + std::to_string(frame) + "\"><Attributes " +
                   attributes(x, y, 11, 1, 1, on ? 1.0f : 0.0f) + "/></frame>\n";
        };
        return "          <Object type=\"Sprite\" name=\"" + name + "\" filename=\"dialogs_sprites\" tablename=\"" +
               table + "\">\n            <Parameters " + attributes(x, y, 11, 1, 1, 0) +
               " Enable=\"1\"/>\n            <frames loop=\"0\">\n" + key(0, false) + key(1, !down) +
               key(2, !down) + key(3, down) + "            </frames>\n          </Object>\n";
    };
    inner += tail("tailLeft", "BubbleTailLeft", -34, OFFER_BUBBLE_HEIGHT / 2.0f - 32, false);
    inner += tail("tailDown", "BubbleTailDown", OFFER_BUBBLE_WIDTH / 2.0f - 32, OFFER_BUBBLE_HEIGHT - 6, true);
    inner += "          <Object name=\"btnBuy\">\n            <Parameters " + attributes(220, 184, 0, 1, 1, 1) +
             " Enable=\"1\"/>\n          </Object>\n";
    inner += "          <Object name=\"btnClose\">\n            <Parameters " +
             attributes(OFFER_BUBBLE_WIDTH - 46, 6, 0, 1, 1, 1) + " Enable=\"1\"/>\n          </Object>\n";
    const float w = OFFER_BUBBLE_WIDTH;
    const float h = OFFER_BUBBLE_HEIGHT;
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<!-- The bonus and moves offer, a bubble beside the bonus button or in the middle. Written by "
           "tools/ui_gen. -->\n"
        << "<Scene>\n"
        << "  <Object name=\"window\">\n"
        << "    <Parameters " << attributes(0, 0, 0, 1, 1, 1) << " Enable=\"1\"/>\n"
        << "    <frames loop=\"0\">\n"
        << "      <frame StartFrame=\"0\"><Attributes " << attributes(0, 0, 0, 1, 1, 0) << "/></frame>\n"
        << "      <frame StartFrame=\"8\"><Attributes " << attributes(0, 0, 0, 1, 1, 1) << "/></frame>\n"
        << "    </frames>\n"
        << "    <Childs>\n"
        // The middle of the workspace until the game places it.
        << "      <Object name=\"root_group\">\n"
        << "        <Parameters " << attributes(WORKSPACE_WIDTH / 2.0f, WORKSPACE_HEIGHT / 2.0f, 0, 1, 1, 1)
        << " Enable=\"1\"/>\n"
        << "        <Childs>\n"
        << "      <Object name=\"bubble\">\n"
        << "        <Parameters " << attributes(-w / 2, -h / 2, 0, 1, 1, 1) << " Enable=\"1\"/>\n"
        // 0 about the middle; right of a button of the panel's left column
        // (1, past the right column) or of its right column (2); 3 above it.
        << keyedPlaces({{0, -w / 2, -h / 2}, {1, 185, -h / 2}, {2, 90, -h / 2}, {3, -w / 2, -h - 70}})
        << "        <Childs>\n"
        << inner << "        </Childs>\n"
        << "      </Object>\n"
        << "        </Childs>\n"
        << "      </Object>\n"
        << "    </Childs>\n"
        << "  </Object>\n"
        << "  <markers>\n";
    auto play = [&](const std::string& name, const std::string& node, int from, int to) {
        out << "    <marker>\n      <name>" << name << "</name>\n      <playList>\n        <entry name=\"" << node
            << "\" from=\"" << from << "\" to=\"" << to << "\"/>\n      </playList>\n    </marker>\n";
    };
    play("init", "window", 0, 0);
    play("show", "window", 0, 8);
    play("hide", "window", 8, 0);
    out << "    <marker>\n      <name>onIdle</name>\n      <playList/>\n    </marker>\n"
        << "    <marker>\n      <name>onHide</name>\n      <playList/>\n    </marker>\n";
    // The bubble and its tails to one place.
    auto place = [&](const std::string& name, int frame) {
        out << "    <marker>\n      <name>" << name << "</name>\n      <playList>\n";
        for (const char* node : {"bubble", "tailLeft", "tailDown"})
            out << "        <entry name=\"" << node << "\" from=\"" << frame << "\" to=\"" << frame << "\"/>\n";
        out << "      </playList>\n    </marker>\n";
    };
    place("center_h", 0);
    place("center_v", 0);
    // Landscape puts the panel two by two, slots 0 and 2 on the left.
    for (int slot = 0; slot < 4; ++slot) {
        place("bonus" + std::to_string(slot) + "h", slot % 2 == 0 ? 1 : 2);
        place("bonus" + std::to_string(slot) + "v", 3);
    }
    out << "  </markers>\n</Scene>\n";
    return out.str();
}

std::string buyBonusScript()
{
    std::ostringstream out;
    out << "-- The bonus and moves offer: its scene covers the workspace from the corner; the game keeps the\n"
        << "-- buttons on the bubble's nodes.\n-- Written by tools/ui_gen.\n\n"
        << "BuyBonusWindow = {\n"
        << "    id = \"BuyBonusWindow\", class = \"UIWidget\", position = { 0, 0 },\n"
        << "    childs = {\n"
        << "        { id = \"gui\", class = \"UISceneNode\", scene = \"buy_bonus_window_xml\",\n"
        << "          childs = {\n"
        << closeButtonTable(0, 0) << buttonTable({"btnBuy", "SHOP_BUY"}, 0, 0, "            ")
        << "          } },\n"
        << "    },\n"
        << fadeInStates({"BuyBonusWindow", "gui", "btnClose", "btnCloseFace", "btnBuy"}, "0.25") << "}\n";
    return out.str();
}

}  // namespace UiGen
