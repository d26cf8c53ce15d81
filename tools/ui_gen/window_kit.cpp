// The pieces every window is written from: scene objects, widgets and
// markers, and each window's UI script and scene on the one pattern.

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ui_gen.h"

namespace UiGen {

// --- Pieces of window content ---

std::string number(float value)
{
    // The stream's default format keeps at most six significant digits and no trailing zeros, so
    // 1.0f is written "1" and 252.0f / 220.0f is written "1.14545".
    std::ostringstream out;
    out << value;
    return out.str();
}

// The attributes every node writes, at scene position (x, y).
std::string attributes(float x, float y, float z, float sx, float sy, float alpha, const char* rgb)
{
    // The channels start at 1 and sscanf stops at the first field it cannot read, so a colour
    // string with fewer than three numbers leaves the missing channels white.
    float r = 1, g = 1, b = 1;
    std::sscanf(rgb, "%f %f %f", &r, &g, &b);
    // The angle and pivot are always 0 here, so nodes that scale about a point, like the slider's
    // thumb and keyedSprite, write their own attribute strings.
    return "X=\"" + number(x) + "\" Y=\"" + number(y) + "\" Z=\"" + number(z) + "\" angle=\"0\" scaleX=\"" +
           number(sx) + "\" scaleY=\"" + number(sy) + "\" R=\"" + number(r) + "\" G=\"" + number(g) + "\" B=\"" +
           number(b) + "\" A=\"" + number(alpha) + "\" PivotPointX=\"0\" PivotPointY=\"0\"";
}

std::string textObject(const Content& c, const std::string& name, const std::string& text, bool localized, int x,
                       int y, int w, int h, const std::string& preset, const char* rgb, float z, float scale)
{
    // x and y are window points measured from the top-left corner. Subtracting half the window
    // moves them to the scene's centred origin, so x = 50 in a 600-wide window becomes -250. The
    // text area is divided by the scale so that, once scaled, it still covers w by h: w = 170 at
    // scale 0.5 writes TextAreaX 340.
    return "      <Object type=\"Text\" name=\"" + name + "\" filename=\"main_font_fnt\">\n        <Parameters " +
           attributes(x - c.width / 2.0f, y - c.height / 2.0f, z, scale, scale, 1, rgb) + " Enable=\"1\" Text=\"" +
           text + "\" LocaleEnable=\"" + (localized ? "1" : "0") + "\" TextAreaX=\"" +
           std::to_string(int(std::lround(float(w) / scale))) + "\" TextAreaY=\"" +
           std::to_string(int(std::lround(float(h) / scale))) +
           "\" MaxChar=\"-1\" AutoScale=\"1\" PixelPrec=\"1\" UsePreset=\"1\" Preset=\"" + preset +
           "\"/>\n      </Object>\n";
}

void text(Content& c, const std::string& name, const std::string& key, int x, int y, int w, int h,
          const std::string& preset, const char* rgb)
{
    // The text is always localised: the key is written as the text. Callers that show a raw figure
    // call textObject with localized false instead.
    c.scene += textObject(c, name, key, true, x, y, w, h, preset, rgb);
}

std::string spriteObject(const Content& c, const std::string& name, const std::string& image,
                         const std::string& table, float x, float y, float sx, float sy, float z, float alpha)
{
    // The alpha passes through; the colour is left to the default rgb of attributes, because none
    // is passed.
    return "      <Object type=\"Sprite\" name=\"" + name + "\" filename=\"" + image + "\" tablename=\"" + table +
           "\">\n        <Parameters " + attributes(x - c.width / 2.0f, y - c.height / 2.0f, z, sx, sy, alpha) +
           " Enable=\"1\"/>\n      </Object>\n";
}

void sprite(Content& c, const std::string& name, const std::string& image, const std::string& table, float x,
            float y, float scale, float z)
{
    // The same scale is used on both axes; spriteObject is the one that takes separate x and y
    // scales.
    c.scene += spriteObject(c, name, image, table, x, y, scale, scale, z);
}

// A labelled volume slider: the label at (x, y), the 220-pixel track after
// it. The bar's two key frames (0 and 24) give the track one second; the
// thumb and the fill are keyed over it and seeked by the marker "#thumbs".
// A clear strip over the track takes the presses.
void slider(Content& c, const std::string& bar, const std::string& labelKey, int x, int y)
{
    // The label's 170-wide box sits 6 below the point. The track's origin lies 190 to the right of
    // the point and 18 below it.
    text(c, bar + "Label", labelKey, x, y + 6, 170, 36);
    const float bx = x + 190 - c.width / 2.0f;
    const float by = y + 18 - c.height / 2.0f;
    // These are the two key frames, 0 and 24. The bar node itself gets identical keys, so it stays
    // still while its children animate.
    auto keyed = [](const std::string& values0, const std::string& values24) {
        return "        <frames loop=\"0\">\n          <frame StartFrame=\"0\"><Attributes " + values0 +
               "/></frame>\n          <frame StartFrame=\"24\"><Attributes " + values24 +
               "/></frame>\n        </frames>\n";
    };
    const std::string at = attributes(bx, by, 0, 1, 1, 1);
    auto piece = [](const std::string& name, const std::string& table, const std::string& values,
                    const std::string& frames) {
        return "          <Object type=\"Sprite\" name=\"" + name + "\" filename=\"widget_sprites\" tablename=\"" +
               table + "\">\n            <Parameters " + values + " Enable=\"1\"/>\n" + frames +
               "          </Object>\n";
    };
    // Child attributes are relative to the bar, so no half-window shift is applied. Colour is
    // white, with an optional pivot.
    auto local = [](float x, float y, float z, float sx, float sy, float a, float px = 0, float py = 0) {
        return "X=\"" + number(x) + "\" Y=\"" + number(y) + "\" Z=\"" + number(z) + "\" angle=\"0\" scaleX=\"" +
               number(sx) + "\" scaleY=\"" + number(sy) + "\" R=\"1\" G=\"1\" B=\"1\" A=\"" + number(a) +
               "\" PivotPointX=\"" + number(px) + "\" PivotPointY=\"" + number(py) + "\"";
    };
    // The thumb's X runs from -16 to 204, a travel of 220 that equals the track's length, while
    // the fill's scaleX runs from 0 to 1 over the same frames. The hit strip starts 16 left of the
    // track and is 252/220 track widths wide: the track plus 16 on each side, 3 high, at alpha 0.
    // bar.substr(1) drops the first character, so "#musicBar" names its track "musicBarTrack".
    c.scene += "      <Object name=\"" + bar + "\">\n        <Parameters " + at + " Enable=\"1\"/>\n" +
               keyed(at, at) + "        <Childs>\n" +
               piece("#thumb", "SliderThumb", local(-16, -16, 1, 1, 1, 1, 16, 16),
                     keyed(local(-16, -16, 1, 1, 1, 1, 16, 16), local(204, -16, 1, 1, 1, 1, 16, 16))) +
               piece("fill", "SliderFill", local(0, -7, 2, 0, 1, 1),
                     keyed(local(0, -7, 2, 0, 1, 1), local(0, -7, 2, 1, 1, 1))) +
               piece(bar.substr(1) + "Track", "SliderTrack", local(0, -7, 3, 1, 1, 1), "") +
               piece("hit", "SliderTrack", local(-16, -21, 4, 252.0f / 220.0f, 3, 0), "") +
               "        </Childs>\n        <markers>\n          <marker>\n            <name>#thumbs</name>\n"
               "            <playList>\n              <entry name=\"#thumb\" from=\"0\" to=\"24\"/>\n"
               "              <entry name=\"fill\" from=\"0\" to=\"24\"/>\n            </playList>\n"
               "          </marker>\n        </markers>\n      </Object>\n";
}

// A labelled check box widget at (x, y); the tick is its indicator.
void checkBox(Content& c, const std::string& id, const std::string& labelKey, int x, int y)
{
    // The label stands 44 to the right of the box and 2 above it.
    text(c, id + "Label", labelKey, x + 44, y - 2, 300, 36);
    // Widget tables take window points as they are, not the centred scene coordinates. thumb names
    // the Tick child as the box's indicator.
    c.widgets += "            { id = \"" + id + "\", class = \"UICheckBox\", position = { " + std::to_string(x) + ", " +
                 std::to_string(y) + " }, thumb = \"" + id + "Tick\",\n              childs = {\n"
                 "                  { id = \"" + id + "Face\", class = \"UISprite\", imagename = \"widget_sprites\", "
                 "tablename = \"CheckBox\" },\n"
                 "                  { id = \"" + id + "Tick\", class = \"UISprite\", imagename = \"widget_sprites\", "
                 "tablename = \"CheckTick\" },\n              } },\n";
    // All three ids join the list that script turns into the window's fade-in, so the box appears
    // with the rest of the window.
    c.fading.push_back(id);
    c.fading.push_back(id + "Face");
    c.fading.push_back(id + "Tick");
}

// A button drawn by the scene alone, for code that watches the node itself
// (a press held on it): the button face and its text at (x, y).
void sceneButton(Content& c, const std::string& name, const std::string& key, int x, int y,
                 std::string textName)
{
    // An empty name falls back to name + "Text"; the options window passes its own name,
    // "#facebook_btn_text".
    if (textName.empty())
        textName = name + "Text";
    const float sx = x - c.width / 2.0f;
    const float sy = y - c.height / 2.0f;
    // The face and the text share the node's origin, with a fixed 160×48 text box in brown ink and
    // the "button" preset. The button goes into the scene only: it gets no UIButton states and is
    // not added to fading.
    c.scene += "      <Object name=\"" + name + "\">\n        <Parameters " + attributes(sx, sy, 0, 1, 1, 1) +
               " Enable=\"1\"/>\n        <Childs>\n"
               "          <Object type=\"Sprite\" name=\"" + name + "Face\" filename=\"widget_sprites\" "
               "tablename=\"ButtonIdle\">\n            <Parameters " + attributes(0, 0, 1, 1, 1, 1) +
               " Enable=\"1\"/>\n          </Object>\n"
               "          <Object type=\"Text\" name=\"" + textName + "\" filename=\"main_font_fnt\">\n"
               "            <Parameters " + attributes(0, 0, 0, 1, 1, 1, "0.23 0.13 0.05") + " Enable=\"1\" Text=\"" + key +
               "\" LocaleEnable=\"1\" TextAreaX=\"160\" TextAreaY=\"48\" MaxChar=\"-1\" AutoScale=\"1\" "
               "PixelPrec=\"1\" UsePreset=\"1\" Preset=\"button\"/>\n"
               "          </Object>\n        </Childs>\n      </Object>\n";
}

// onIdle brings Idle to full and High to none over 0.15 s; onSelect only raises High, leaving Idle
// beneath it. The text key gets a "#" prefix, and every line starts with indent, so the table can
// nest at any depth.
std::string buttonTable(const Button& button, int x, int y, const std::string& indent)
{
    std::ostringstream out;
    out << indent << "{ id = \"" << button.id << "\", class = \"UIButton\", position = { " << x << ", " << y
        << " }, customClientRect = { 0, 0, " << BUTTON_WIDTH << ", " << BUTTON_HEIGHT << " },\n"
        << indent << "  text = \"#" << button.textKey
        << "\", fontPreset = \"font_presets_lua:button\", color = { 58, 32, 14, 255 },\n"
        << indent << "  childs = {\n"
        << indent << "      { id = \"" << button.id
        << "Idle\", class = \"UISprite\", imagename = \"widget_sprites\", tablename = \"ButtonIdle\" },\n"
        << indent << "      { id = \"" << button.id
        << "High\", class = \"UISprite\", imagename = \"widget_sprites\", tablename = \"ButtonHighlighted\" },\n"
        << indent << "  },\n"
        << indent << "  states = {\n"
        << indent << "      { id = \"onIdle\", propertyChanges = {\n"
        << indent << "          { target = \"" << button.id
        << "Idle\", property = \"transparency\", duration = 0.15, value = 1 },\n"
        << indent << "          { target = \"" << button.id
        << "High\", property = \"transparency\", duration = 0.15, value = 0 } } },\n"
        << indent << "      { id = \"onSelect\", propertyChanges = {\n"
        << indent << "          { target = \"" << button.id
        << "High\", property = \"transparency\", duration = 0.15, value = 1 } } },\n"
        << indent << "  } },\n";
    return out.str();
}

std::string closeButtonTable(int x, int y)
{
    std::ostringstream out;
    // The hit rect is a fixed 40×40 and the indent is twelve spaces, matching where script nests
    // the close button. It has no text and no states.
    out << "            { id = \"btnClose\", class = \"UIButton\", position = { " << x << ", " << y
        << " }, customClientRect = { 0, 0, 40, 40 },\n"
        << "              childs = {\n"
        << "                  { id = \"btnCloseFace\", class = \"UISprite\", imagename = \"widget_sprites\", "
           "tablename = \"CloseButton\" },\n"
        << "              } },\n";
    return out.str();
}

// This writes one state, onIdle, that raises every listed piece's transparency to 1 over seconds,
// which is written verbatim. With initialState set to onIdle, the fade runs when the window
// starts. An empty list still writes the state, with no changes.
std::string fadeInStates(const std::vector<std::string>& pieces, const char* seconds)
{
    std::ostringstream out;
    out << "    states = {\n"
        << "        { id = \"onIdle\", propertyChanges = {\n";
    for (const std::string& piece : pieces)
        out << "            { target = \"" << piece << "\", property = \"transparency\", duration = " << seconds
            << ", value = 1 },\n";
    out << "        } },\n"
        << "    },\n"
        << "    initialState = \"onIdle\",\n";
    return out.str();
}

namespace {

Content contentOf(const Window& w)
{
    // The content starts empty at the window's size; a window with no content function gets empty
    // strings and no fading pieces. script and scene each call this on a fresh Content, so a
    // content function runs twice and must build the same output both times.
    Content c{w.width, w.height, "", "", {}, ""};
    if (w.content)
        w.content(c);
    return c;
}

}  // namespace

std::string script(const Window& w)
{
    const Content content = contentOf(w);
    // This centres the window in the workspace; integer division drops the half pixel when the
    // difference is odd.
    const int x = (WORKSPACE_WIDTH - w.width) / 2;
    const int y = (WORKSPACE_HEIGHT - w.height) / 2;
    std::ostringstream out;
    // The Lua table nests the window widget, then one scene node "gui" bound to the scene named
    // after the script plus "_xml". Under gui come the close button, the bottom buttons and then
    // the content's widgets.
    out << "-- " << w.comment << "\n-- Written by tools/ui_gen from its window list.\n\n"
        << w.table << " = {\n"
        << "    id = \"" << w.table << "\", class = \"UIWidget\", position = { " << x << ", " << y << " },\n"
        << "    childs = {\n"
        << "        { id = \"gui\", class = \"UISceneNode\", scene = \"" << w.script << "_xml\",\n"
        << "          childs = {\n";
    if (w.closeButton) {
        // 52 from the right edge and 12 from the top, so the 40-wide button ends 12 inside the
        // edge.
        out << closeButtonTable(w.width - 52, 12);
    }
    const int count = static_cast<int>(w.buttons.size());
    // The row is n buttons plus n-1 gaps, or zero with no buttons. For three buttons that is
    // 3*BUTTON_WIDTH + 2*BUTTON_GAP, and bx starts at half of what is left, which centres the row.
    const int row = count * BUTTON_WIDTH + (count > 0 ? (count - 1) * BUTTON_GAP : 0);
    int bx = (w.width - row) / 2;
    for (const Button& button : w.buttons) {
        // Every button's top sits BUTTON_HEIGHT + 36 above the window's foot; resetQuestion and
        // roomMiddle repeat this formula.
        out << buttonTable(button, bx, w.height - BUTTON_HEIGHT - 36, "            ");
        bx += BUTTON_WIDTH + BUTTON_GAP;
    }
    out << content.widgets;
    // Shown, every piece fades in with the window.
    std::vector<std::string> pieces = {w.table, "gui"};
    if (w.closeButton) {
        pieces.push_back("btnClose");
        pieces.push_back("btnCloseFace");
    }
    for (const Button& button : w.buttons)
        pieces.push_back(button.id);
    // The content's pieces follow the window, gui, close and button ids; duplicates are not
    // removed.
    pieces.insert(pieces.end(), content.fading.begin(), content.fading.end());
    // This closes gui's childs and its entry, then the window's childs, before the fade-in states.
    out << "          } },\n"
        << "    },\n"
        << fadeInStates(pieces, "0.25") << "}\n";
    return out.str();
}

// The window's scene: the parchment frame, the title ribbon and its
// localised title about a centred origin, so that the window grows from its
// middle; "init" puts it small and clear, "show" and "hide" play it in and
// out over eight frames, "onIdle" and "onHide" are left to the window.
std::string scene(const Window& w)
{
    // The window node is placed at the window's middle and its children are written about (-cx,
    // -cy), so scaling the node grows the window from its centre.
    const float cx = float(w.width) / 2.0f;
    const float cy = float(w.height) / 2.0f;
    const Content content = contentOf(w);
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<!-- " << w.comment << " Written by tools/ui_gen from its window list. -->\n"
        << "<Scene>\n"
        << "  <Object name=\"window\">\n"
        << "    <Parameters X=\"" << cx << "\" Y=\"" << cy
        << "\" Z=\"0\" angle=\"0\" scaleX=\"1\" scaleY=\"1\" R=\"1\" G=\"1\" B=\"1\" A=\"1\" PivotPointX=\"0\" "
           "PivotPointY=\"0\" Enable=\"1\"/>\n"
        << "    <frames loop=\"0\">\n";
    // Frame 0 is 90% size and clear; frame 8 is full size and opaque. Scale and alpha are written
    // as literal strings.
    for (const auto& [frame, scale, alpha] : {std::tuple{0, "0.9", "0"}, std::tuple{8, "1", "1"}}) {
        out << "      <frame StartFrame=\"" << frame << "\"><Attributes X=\"" << cx << "\" Y=\"" << cy
            << "\" Z=\"0\" angle=\"0\" scaleX=\"" << scale << "\" scaleY=\"" << scale
            << "\" R=\"1\" G=\"1\" B=\"1\" A=\"" << alpha << "\" PivotPointX=\"0\" PivotPointY=\"0\"/></frame>\n";
    }
    // A modal window dims whatever lies behind it, over any screen shape.
    constexpr float SHADE_W = 6000, SHADE_H = 3000;
    // The shade is scaled by 6000/16 = 375 and 3000/16 = 187.5 from a corner half its cover size
    // away, at alpha 0.55 and Z 30. The parchment stretches to the window: 600×420 gives 600/420 ≈
    // 1.42857 and 1.5. The ribbon and the title stand 20 and 16 above the top edge. content.scene
    // goes into the same Childs, so everything a window adds grows and fades with it.
    out << "    </frames>\n"
        << "    <Childs>\n"
        << "      <Object type=\"Sprite\" name=\"shade\" filename=\"widget_sprites\" tablename=\"Shade\">\n"
        << "        <Parameters " << attributes(-SHADE_W / 2, -SHADE_H / 2, 30, SHADE_W / 16, SHADE_H / 16, 0.55f, "1 1 1")
        << " Enable=\"1\"/>\n"
        << "      </Object>\n"
        << "      <Object type=\"Sprite\" name=\"frame\" filename=\"dialogs_sprites\" tablename=\"ParchmentPanel\">\n"
        << "        <Parameters X=\"" << -cx << "\" Y=\"" << -cy << "\" Z=\"10\" angle=\"0\" scaleX=\""
        << float(w.width) / 420.0f << "\" scaleY=\"" << float(w.height) / 280.0f
        << "\" R=\"1\" G=\"1\" B=\"1\" A=\"1\" PivotPointX=\"0\" PivotPointY=\"0\" Enable=\"1\"/>\n"
        << "      </Object>\n"
        << "      <Object type=\"Sprite\" name=\"ribbon\" filename=\"widget_sprites\" tablename=\"TitleRibbon\">\n"
        << "        <Parameters X=\"-150\" Y=\"" << -cy - 20.0f
        << "\" Z=\"1\" angle=\"0\" scaleX=\"1\" scaleY=\"1\" R=\"1\" G=\"1\" B=\"1\" A=\"1\" PivotPointX=\"0\" "
           "PivotPointY=\"0\" Enable=\"1\"/>\n"
        << "      </Object>\n"
        << "      <Object type=\"Text\" name=\"#title\" filename=\"font2_fnt\">\n"
        << "        <Parameters X=\"-130\" Y=\"" << -cy - 16.0f
        << "\" Z=\"0\" angle=\"0\" scaleX=\"1\" scaleY=\"1\" R=\"1\" G=\"1\" B=\"1\" A=\"1\" PivotPointX=\"0\" "
           "PivotPointY=\"0\" Enable=\"1\" Text=\""
        << w.titleKey
        << "\" LocaleEnable=\"1\" TextAreaX=\"260\" TextAreaY=\"48\" MaxChar=\"-1\" AutoScale=\"1\" PixelPrec=\"1\" "
           "UsePreset=\"1\" Preset=\"title\"/>\n"
        << "      </Object>\n"
        << content.scene
        << "    </Childs>\n"
        << "  </Object>\n"
        << "  <markers>\n";
    // Each second string closes from and opens to: "0\" to=\"8" writes from="0" to="8". "hide"
    // therefore runs from 8 back to 0, and "init" holds frame 0.
    const char* markers[][2] = {{"init", "0\" to=\"0"}, {"show", "0\" to=\"8"}, {"hide", "8\" to=\"0"}};
    for (const auto& marker : markers)
        out << "    <marker>\n      <name>" << marker[0] << "</name>\n      <playList>\n        <entry name=\"window\" from=\""
            << marker[1] << "\"/>\n      </playList>\n    </marker>\n";
    // onIdle and onHide are empty playlists. The content's own markers follow them, in the order
    // they were added.
    out << "    <marker>\n      <name>onIdle</name>\n      <playList/>\n    </marker>\n"
        << "    <marker>\n      <name>onHide</name>\n      <playList/>\n    </marker>\n"
        << content.markers << "  </markers>\n"
        << "</Scene>\n";
    return out.str();
}

// A widget button at the window point (x, y).
void widgetButton(Content& c, const std::string& id, const std::string& key, int x, int y)
{
    // This uses the same table as the bottom row's buttons, placed at the given window point and
    // added to the fade-in.
    c.widgets += buttonTable({id, key}, x, y, "            ");
    c.fading.push_back(id);
}

// A marker playing each (node, from, to) of `entries`; none plays nothing.
void marker(Content& c, const std::string& name, const std::vector<std::tuple<std::string, int, int>>& entries)
{
    // Entries are written in the given order. An empty list writes an empty playList, as for the
    // result windows' panel markers.
    c.markers += "    <marker>\n      <name>" + name + "</name>\n      <playList>\n";
    for (const auto& [node, from, to] : entries)
        c.markers += "        <entry name=\"" + node + "\" from=\"" + std::to_string(from) + "\" to=\"" +
                     std::to_string(to) + "\"/>\n";
    c.markers += "      </playList>\n    </marker>\n";
}

// A sprite keyed from (a0, s0), held until frame `delay`, to (a1, s1) at
// frame `end`, scaled about its middle (`half` pixels in); shown as at
// frame 0 until played.
void keyedSprite(Content& c, const std::string& name, const std::string& image, const std::string& table, float x,
                 float y, float half, float s0, float a0, float s1, float a1, int end, float z, int delay)
{
    auto at = [&](float s, float a) {
        // Every key has the same position, so only scale and alpha change. The pivot at (half,
        // half) makes the scale act about the middle of a sprite that is 2*half wide.
        return "X=\"" + number(x - c.width / 2.0f) + "\" Y=\"" + number(y - c.height / 2.0f) + "\" Z=\"" +
               number(z) + "\" angle=\"0\" scaleX=\"" + number(s) + "\" scaleY=\"" + number(s) +
               "\" R=\"1\" G=\"1\" B=\"1\" A=\"" + number(a) + "\" PivotPointX=\"" + number(half) +
               "\" PivotPointY=\"" + number(half) + "\"";
    };
    // The Parameters equal frame 0, so the sprite keeps its start look until a marker plays it.
    // When delay > 0, an extra key repeats the start at frame delay, so the change runs only from
    // delay to end. For example, the third result star, with delay 16 and end 26, holds for 16
    // frames and lands in the last 10. A delay of 0 writes no extra key.
    c.scene += "      <Object type=\"Sprite\" name=\"" + name + "\" filename=\"" + image + "\" tablename=\"" + table +
               "\">\n        <Parameters " + at(s0, a0) + " Enable=\"1\"/>\n        <frames loop=\"0\">\n" +
               "          <frame StartFrame=\"0\"><Attributes " + at(s0, a0) + "/></frame>\n" +
               (delay > 0 ? "          <frame StartFrame=\"" + std::to_string(delay) + "\"><Attributes " +
                                at(s0, a0) + "/></frame>\n"
                          : std::string()) +
               "          <frame StartFrame=\"" + std::to_string(end) + "\"><Attributes " + at(s1, a1) +
               "/></frame>\n        </frames>\n      </Object>\n";
}

}  // namespace UiGen
