// The level screen's scenes: the backgrounds with their fireflies and lights,
// the board's frame with the panels' anchors, the move warning, the result
// effects, and the menu button's interface script.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "level_art.h"

namespace LevelArt {

// --- Scenes ---

namespace {

std::string num(float v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

struct Key {
    int frame;
    float x, y, scale, alpha, angle;
};

std::string values(float x, float y, float z, float scaleXY, float alpha, float angle)
{
    return "X=\"" + num(x) + "\" Y=\"" + num(y) + "\" Z=\"" + num(z) + "\" angle=\"" + num(angle) + "\" scaleX=\"" +
           num(scaleXY) + "\" scaleY=\"" + num(scaleXY) + "\" R=\"1\" G=\"1\" B=\"1\" A=\"" + num(alpha) +
           "\" PivotPointX=\"0\" PivotPointY=\"0\"";
}

std::string frames(const std::vector<Key>& keys, float z, bool loop, const std::string& extra)
{
    if (keys.empty())
        return "";
    std::string out = std::string("<frames loop=\"") + (loop ? "1" : "0") + "\">";
    for (const Key& k : keys)
        out += "<frame StartFrame=\"" + std::to_string(k.frame) + "\"><Attributes " +
               values(k.x, k.y, z, k.scale, k.alpha, k.angle) + extra + "/></frame>";
    return out + "</frames>";
}

struct Node {
    std::string type;  // "", "Sprite", "Text", "Sound"
    std::string name;
    std::string file;
    std::string table;
    float x = 0, y = 0, z = 0, scale = 1, alpha = 1, angle = 0;
    std::vector<Key> keys;
    bool loop = false;
    std::string extra;  // more attributes of Parameters
    std::string keyExtra;  // more attributes of every key frame
    std::vector<Node> children;
};

std::string write(const Node& n, const std::string& indent)
{
    std::string out = indent + "<Object";
    if (!n.type.empty())
        out += " type=\"" + n.type + "\"";
    out += " name=\"" + n.name + "\"";
    if (!n.file.empty())
        out += " filename=\"" + n.file + "\"";
    if (!n.table.empty())
        out += " tablename=\"" + n.table + "\"";
    out += ">\n" + indent + "  <Parameters " + values(n.x, n.y, n.z, n.scale, n.alpha, n.angle) + n.extra +
           " Enable=\"1\"/>\n";
    if (!n.keys.empty())
        out += indent + "  " + frames(n.keys, n.z, n.loop, n.keyExtra) + "\n";
    if (!n.children.empty()) {
        out += indent + "  <Childs>\n";
        for (const Node& child : n.children)
            out += write(child, indent + "  ");
        out += indent + "  </Childs>\n";
    }
    return out + indent + "</Object>\n";
}

struct Marker {
    std::string name;
    std::vector<std::string> entries;  // <entry .../> elements
};

std::string entry(const std::string& node, int from, int to, bool recursive = false)
{
    return "<entry name=\"" + node + "\" from=\"" + std::to_string(from) + "\" to=\"" + std::to_string(to) + "\"" +
           (recursive ? " recursive=\"1\"" : "") + "/>";
}

std::string scene(const std::string& comment, const Node& root, const std::vector<Marker>& markers)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- " + comment + " Written by tools/level_art. -->\n<Scene>\n";
    out += write(root, "  ");
    out += "  <markers>\n";
    for (const Marker& m : markers) {
        out += "    <marker>\n      <name>" + m.name + "</name>\n      <playList>";
        for (const std::string& e : m.entries)
            out += "\n        " + e;
        out += m.entries.empty() ? "</playList>\n" : "\n      </playList>\n";
        out += "    </marker>\n";
    }
    return out + "  </markers>\n</Scene>\n";
}

Node sprite(const std::string& name, const std::string& file, const std::string& table, float x, float y, float z)
{
    Node n;
    n.type = "Sprite";
    n.name = name;
    n.file = file;
    n.table = table;
    n.x = x;
    n.y = y;
    n.z = z;
    return n;
}

Node group(const std::string& name, float x, float y)
{
    Node n;
    n.name = name;
    n.x = x;
    n.y = y;
    return n;
}

Node text(const std::string& name, const std::string& key, float x, float y, float w, float h, const char* font,
          float alpha)
{
    Node n;
    n.type = "Text";
    n.name = name;
    n.file = font;
    n.x = x;
    n.y = y;
    n.alpha = alpha;
    // A text's key frames carry its area and alignment too (absent ones read 0).
    n.keyExtra = " TextAreaX=\"" + num(w) + "\" TextAreaY=\"" + num(h) + "\" HAlign=\"1\" VAlign=\"1\" MaxChar=\"-1\"";
    n.extra = " Text=\"" + key + "\" LocaleEnable=\"1\"" + n.keyExtra + " AutoScale=\"1\" PixelPrec=\"1\"";
    return n;
}

// Replaces the R, G, B of a node's parameters and keys.
std::string tinted(std::string xml, const std::string& name, Rgb c)
{
    const std::string tag = "name=\"" + name + "\"";
    const size_t at = xml.find(tag);
    if (at == std::string::npos)
        return xml;
    const size_t end = xml.find("</Object>", at);
    const std::string white = "R=\"1\" G=\"1\" B=\"1\"";
    const std::string colour = "R=\"" + num(c.r) + "\" G=\"" + num(c.g) + "\" B=\"" + num(c.b) + "\"";
    for (size_t p = xml.find(white, at); p != std::string::npos && p < end; p = xml.find(white, p + colour.size()))
        xml.replace(p, white.size(), colour);
    return xml;
}

// Fireflies drifting on loops of their own, flickering, where the meadow
// shows: under the panels' column, along the strip below the board, and in
// the margin right of it that wide windows show. The board's well and the
// panels hide nearly all of what lies behind them, and every firefly that
// moves there is redrawn each frame for nothing.
void addFireflies(Node& root)
{
    struct Field {
        float x, y, width, height;  // where a firefly's loop may start
        float sway, rise;           // the loop's largest reach across and up
        int count;
    };
    const Field fields[] = {
        {250, 780, 400, 140, 50, 40, 5},   // the meadow under the panels
        {740, 935, 700, 20, 60, 12, 2},    // below the board's frame
        {1500, 330, 140, 560, 30, 50, 3},  // right of the board
    };
    int i = 0;
    for (const Field& field : fields) {
        for (int n = 0; n < field.count; ++n, ++i) {
            const float x = field.x + noise1(i + 40) * field.width;
            const float y = field.y + noise1(i + 80) * field.height;
            Node f = sprite("firefly" + std::to_string(i), "level_art_sprites", FIREFLY.name, x, y, 0);
            f.loop = true;
            const int period = 96 + int(noise1(i + 120) * 96.0f);
            const float dx = field.sway * (0.5f + 0.5f * noise1(i + 160));
            const float dy = field.rise * (0.5f + 0.5f * noise1(i + 200));
            for (int k = 0; k <= 4; ++k) {
                const float t = float(k) / 4.0f;
                const float s = std::sin(t * 2.0f * PI);
                const float co = std::cos(t * 2.0f * PI);
                f.keys.push_back({k * period / 4, x + dx * s, y + dy * (co - 1.0f) * 0.5f, 0.8f + 0.3f * (k % 2),
                                  k % 2 == 0 ? 0.25f : 1.0f, 0});
            }
            root.children.push_back(f);
        }
    }
}

}  // namespace

std::string meadowScene()
{
    Node root = group("level_back_1", 0, 0);
    Node picture = sprite("picture", "level_back_1_png", "default", 0, 0, 5);
    picture.scale = 2.0f;
    root.children.push_back(picture);
    addFireflies(root);
    return scene("The first level background: a lantern-lit meadow at dusk with fireflies drifting over it.", root, {});
}

std::string harbourScene()
{
    Node root = group("level_back_2", 0, 0);
    Node picture = sprite("picture", "level_back_2_png", "default", 0, 0, 5);
    picture.scale = 2.0f;
    root.children.push_back(picture);
    // Lights on the moored boats' masts and the pier sway and breathe.
    const float lights[5][2] = {{940, 610}, {1180, 690}, {120, 800}, {370, 800}, {620, 800}};
    for (int i = 0; i < 5; ++i) {
        const float x = lights[i][0] - 32.0f;
        const float y = lights[i][1] - 32.0f;
        Node l = sprite("light" + std::to_string(i), "level_art_sprites", HARBOUR_LIGHT.name, x, y, 0);
        l.loop = true;
        const int period = 72 + 12 * i;
        l.keys = {{0, x - 6, y, 1.0f, 0.85f, 0},
                  {period / 2, x + 6, y + 3, 1.15f, 1.0f, 0},
                  {period, x - 6, y, 1.0f, 0.85f, 0}};
        root.children.push_back(l);
    }
    return scene("The second level background: a harbour at night, its boats' and pier's lights swaying.", root, {});
}

namespace {

struct AnchorSpot {
    const char* name;
    float hx, hy, hz;  // landscape
    float vx, vy, vz;  // portrait
};

}  // namespace

std::string fieldScene(const FrameShape& shape)
{
    Node root = group("level_field", 0, 0);
    Node shaker = group("#shaker", 0, 0);
    // The shake: a few quick, shrinking jolts (72 frames a second).
    shaker.keys = {{0, 0, 0, 1, 1, 0},   {3, -9, 4, 1, 1, 0},  {6, 8, -5, 1, 1, 0}, {9, -6, 3, 1, 1, 0},
                   {12, 4, -2, 1, 1, 0}, {15, -2, 1, 1, 1, 0}, {18, 0, 0, 1, 1, 0}};
    const float boardY = float(BOARD_Y) + shape.drop;
    shaker.children.push_back(sprite("frame", shape.pictureName() + "_png", "default",
                                     float(BOARD_X + shape.left() * CELL - FRAME_BORDER),
                                     boardY + float((shape.top() - 1) * CELL - FRAME_BORDER), 2));
    shaker.children.push_back(group("#game_field", BOARD_X, boardY));
    root.children.push_back(shaker);
    // The panels' scenes and the limit's root carry their own offsets
    // (the goal panel 60, 360; the score bar 653, 900; the limit panel 60,
    // 150): each anchor is where the panel goes less that offset. Portrait:
    // the panels above and below the board. The score bar's third star
    // stands at the flask's right end, 444 past the bar's left: the bar
    // starts far enough left for that star to keep clear of the frame.
    const AnchorSpot anchors[] = {
        {"fieldCenter", BOARD_CENTRE_X, BOARD_Y + BOARD / 2.0f, 0, 485, 863, 0},
        {"menuButton", 244, 24, 0, 30, 30, 0},
        {"moves", 372 - 60, 140 - 150, 2, 700 - 60, 150 - 150, 2},
        {"goals", 322 - 60, 300 - 360, 1, 60 - 60, 170 - 360, 1},
        {"score", 244 - 653, 470 - 900, 3, 275 - 653, 1560 - 900, 3},
        {"bonusPanel", 460, 640, 4, 120, 1420, 4},
        {"passiveBonusPanel", 460, 850, 5, 120, 1640, 5},
    };
    for (const AnchorSpot& a : anchors) {
        Node h = group(std::string("@h:") + a.name, a.hx, a.hy);
        h.z = a.hz;
        root.children.push_back(h);
        Node v = group(std::string("@v:") + a.name, a.vx, a.vy);
        v.z = a.vz;
        root.children.push_back(v);
    }
    const std::string framed = shape.name.empty()
                                   ? std::string("the 9 x 9 board of 80-pixel cells")
                                   : "the cells of the board of level '" + shape.name + "' (and of every level of its "
                                     "shape), along their outline, on a board of 80-pixel cells";
    return scene("The level's board scene: a carved wooden frame around " + framed +
                     ". "
                     "'#game_field' is the first play row's top-left corner and moves with '#shaker' while a shake "
                 "marker plays; the '@h:' and '@v:' nodes are the layout anchors of the level's panels "
                 "(landscape and portrait), their depths ordering the panels.",
                 root,
                 {{"init", {entry("#shaker", 0, 0)}},
                  {"shake", {entry("#shaker", 0, 18)}},
                  {"shake_light", {entry("#shaker", 9, 18)}}});
}

std::string moveWarningScene()
{
    Node root = group("move_warning", BOARD_CENTRE_X, 48);
    Node banner = sprite("banner", "level_art_sprites", WARNING.name, -WARNING.w / 2.0f, -WARNING.h / 2.0f, 1);
    Node pulse = group("pulse", 0, 0);
    pulse.alpha = 0;
    // The count waits until the move's own lines have gone: a move that
    // meets the level's goals hides it before it shows ('hide').
    const int d = 16;
    pulse.keys = {{0, 0, 0, 0.6f, 0, 0},         {d, 0, 0, 0.6f, 0, 0},      {d + 5, 0, 0, 1.15f, 1, 0},
                  {d + 10, 0, 0, 1.0f, 1, 0},    {d + 18, 0, 0, 1.08f, 1, 0}, {d + 26, 0, 0, 1.0f, 1, 0},
                  {d + 40, 0, 0, 1.0f, 1, 0},    {d + 48, 0, 0, 0.9f, 0, 0}};
    pulse.children.push_back(banner);
    std::vector<Marker> markers;
    for (int n = 0; n <= 5; ++n) {
        const std::string name = "#text" + std::to_string(n);
        // Shown at its frame 0, hidden at its frame 1.
        Node t = text(name, "MOVE_WARNING_" + std::to_string(n), -175, -26, 270, 40, "main_font_fnt", 0);
        t.scale = 1.3f;
        t.keys = {{0, -175, -26, 1.3f, 1, 0}, {1, -175, -26, 1.3f, 0, 0}};
        pulse.children.push_back(t);
        // Only the marker's own text shows while it plays.
        std::vector<std::string> entries = {entry("pulse", 0, d + 48)};
        for (int other = 0; other <= 5; ++other)
            entries.push_back(entry("#text" + std::to_string(other), other == n ? 0 : 1, other == n ? 0 : 1));
        markers.push_back({std::to_string(n), entries});
    }
    markers.push_back({"hide", {entry("pulse", 0, 0)}});
    root.children.push_back(pulse);
    std::string xml = scene("The move warning: a pulsing red banner of the moves left. Markers '5' to '0' each show "
                            "their own count ('#text5' ... '#text0') after a short wait; 'hide' takes it away.",
                            root, markers);
    // Gold on the red banner: parchment there reads pink.
    for (int n = 0; n <= 5; ++n)
        xml = tinted(xml, "#text" + std::to_string(n), GOLD);
    return xml;
}

// A banner with a text that pops in over the board, holds and fades; the
// marker "init" plays it once. `popFrames` is the pop-in and the fade each.
std::string effectScene(const std::string& resource, const std::string& comment, const std::string& textKey,
                        const std::string& sound, bool burst, int holdFrames, int popFrames)
{
    const int in = popFrames;
    const int end = in + holdFrames + popFrames;
    Node root = group(resource, 0, 0);
    Node pop = group("pop", 0, 0);
    pop.alpha = 0;
    pop.keys = {{0, 0, 0, 0.3f, 0, 0},
                {in * 2 / 3, 0, 0, 1.12f, 1, 0},
                {in, 0, 0, 1.0f, 1, 0},
                {in + holdFrames, 0, 0, 1.0f, 1, 0},
                {end, 0, 0, 1.05f, 0, 0}};
    if (burst) {
        Node rays = sprite("burst", "level_art_sprites", BURST.name, -128, -128, 3);
        rays.keys = {{0, -128, -128, 1.0f, 1, 0}, {end, -128, -128, 1.0f, 1, 60}};
        pop.children.push_back(rays);
    }
    pop.children.push_back(sprite("banner", "level_art_sprites", BANNER.name, -BANNER.w / 2.0f, -BANNER.h / 2.0f, 2));
    // Drawn half as large again as the font.
    Node t = text("#text", textKey, -255, -36, 340, 48, "main_font_fnt", 1);
    t.scale = 1.5f;
    pop.children.push_back(t);
    std::vector<std::string> entries = {entry("pop", 0, end)};
    if (burst)
        entries.push_back(entry("burst", 0, end));
    if (!sound.empty()) {
        Node s;
        s.type = "Sound";
        s.name = "sound";
        s.file = sound;
        s.extra = " Volume=\"1\" Playing=\"1\" SoundGroup=\"0\"";
        pop.children.push_back(s);
        entries.push_back(entry("sound", 0, end));
    }
    root.children.push_back(pop);
    std::string xml = scene(comment, root, {{"init", entries}});
    xml = tinted(xml, "#text", GOLD);
    if (burst) {
        // The burst turns about its middle.
        const std::string pivot = "PivotPointX=\"0\" PivotPointY=\"0\"";
        const size_t at = xml.find("name=\"burst\"");
        const size_t stop = xml.find("</Object>", at);
        for (size_t p = xml.find(pivot, at); p != std::string::npos && p < stop; p = xml.find(pivot, p + 10))
            xml.replace(p, pivot.size(), "PivotPointX=\"128\" PivotPointY=\"128\"");
    }
    return xml;
}

std::string interfaceScript()
{
    return R"(-- The level interface: the round menu button, placed by the level at its
-- "menuButton" anchor, opens the in-level menu. Written by tools/level_art.

IngameInterface = {
    id = "ingameInterface", class = "UIWidget", position = { 0, 0 }, modal = 0,
    childs = {
        { id = "btnMenu", class = "UIButton", position = { 0, 0 }, customClientRect = { 0, 0, 96, 96 },
          childs = {
              { id = "btnMenuIdle", class = "UISprite", imagename = "level_art_sprites", tablename = "MenuButton" },
              { id = "btnMenuHigh", class = "UISprite", imagename = "level_art_sprites",
                tablename = "MenuButtonHighlighted" },
          },
          states = {
              { id = "onIdle", propertyChanges = {
                  { target = "btnMenuIdle", property = "transparency", duration = 0, value = 1 },
                  { target = "btnMenuHigh", property = "transparency", duration = 0.15, value = 0 } } },
              { id = "onSelect", propertyChanges = {
                  { target = "btnMenuHigh", property = "transparency", duration = 0.15, value = 1 } } },
          } },
    },
    states = {
        { id = "onIdle", propertyChanges = {
            { target = "ingameInterface", property = "transparency", duration = 0, value = 1 },
            { target = "btnMenu", property = "transparency", duration = 0, value = 1 } } },
    },
    initialState = "onIdle",
    events = {
        { element = "btnMenu", slot = "clicked", command = "showIngameMenu" },
    },
}
)";
}

}  // namespace LevelArt
