#pragma once
// What the window kit's pieces share: the window list's entries, the
// content a window adds to its frame, and the helpers that write scene
// objects, widgets and markers for it.

#include <string>
#include <tuple>
#include <vector>

namespace UiGen {

constexpr int WORKSPACE_WIDTH = 1726;
constexpr int WORKSPACE_HEIGHT = 970;
constexpr int BUTTON_WIDTH = 160;
constexpr int BUTTON_HEIGHT = 48;
constexpr int BUTTON_GAP = 24;

struct Button {
    std::string id;
    std::string textKey;
};

struct Window;

// What a window holds besides its frame, title and bottom buttons: scene
// objects under the window node and widgets under "gui", placed from the
// window's top-left corner.
struct Content {
    int width = 0;
    int height = 0;
    std::string scene;    // XML objects
    std::string widgets;  // Lua tables
    std::vector<std::string> fading;  // widget ids that fade in with the window
    std::string markers;  // XML markers beside the window's own
};

struct Window {
    std::string script;  // resource name without "_ui"
    std::string table;
    std::string comment;
    std::string titleKey;
    int width;
    int height;
    bool closeButton;
    std::vector<Button> buttons;  // along the bottom, left to right
    // The window's own pieces; none when null.
    void (*content)(Content&) = nullptr;
};

// --- Pieces of window content (window_kit.cpp) ---

std::string number(float value);
// The attributes every node writes, at scene position (x, y).
std::string attributes(float x, float y, float z, float sx, float sy, float alpha, const char* rgb = "1 1 1");

// Ink on the parchment.
const char* const INK = "0.23 0.13 0.05";

// A text at the window point (x, y), its area w x h; a key of the string
// tables when `localized`. `scale` draws the font that much larger within
// the same area.
std::string textObject(const Content& c, const std::string& name, const std::string& text, bool localized, int x,
                       int y, int w, int h, const std::string& preset, const char* rgb = INK, float z = 0.0f,
                       float scale = 1.0f);
void text(Content& c, const std::string& name, const std::string& key, int x, int y, int w, int h,
          const std::string& preset = "text", const char* rgb = INK);
std::string spriteObject(const Content& c, const std::string& name, const std::string& image,
                         const std::string& table, float x, float y, float sx, float sy, float z, float alpha = 1.0f);
void sprite(Content& c, const std::string& name, const std::string& image, const std::string& table, float x,
            float y, float scale = 1.0f, float z = 1.0f);
// A labelled volume slider at the window point (x, y).
void slider(Content& c, const std::string& bar, const std::string& labelKey, int x, int y);
// A labelled check box widget at (x, y); the tick is its indicator.
void checkBox(Content& c, const std::string& id, const std::string& labelKey, int x, int y);
// A button drawn by the scene alone, for code that watches the node itself
// (a press held on it): the button face and its text at (x, y).
void sceneButton(Content& c, const std::string& name, const std::string& key, int x, int y,
                 std::string textName = "");
std::string buttonTable(const Button& button, int x, int y, const std::string& indent);
// A widget button at the window point (x, y).
void widgetButton(Content& c, const std::string& id, const std::string& key, int x, int y);
// A marker playing each (node, from, to) of `entries`; none plays nothing.
void marker(Content& c, const std::string& name, const std::vector<std::tuple<std::string, int, int>>& entries);
// A sprite keyed from (a0, s0), held until frame `delay`, to (a1, s1) at
// frame `end`, scaled about its middle (`half` pixels in); shown as at
// frame 0 until played.
void keyedSprite(Content& c, const std::string& name, const std::string& image, const std::string& table, float x,
                 float y, float half, float s0, float a0, float s1, float a1, int end, float z, int delay = 0);

// A UI script's close button at (x, y) with its face, among gui's children.
std::string closeButtonTable(int x, int y);
// A UI script's "states": in "onIdle", the first state, each of `pieces`
// fades in over `seconds`.
std::string fadeInStates(const std::vector<std::string>& pieces, const char* seconds);

// A window's UI script and its scene.
std::string script(const Window& w);
std::string scene(const Window& w);

// Writes a text file; false, with the reason on stderr, when it fails.
bool writeText(const std::string& path, const std::string& text);

// --- The windows ---

// The game's windows, each on the one pattern (windows.cpp).
const std::vector<Window>& windows();

// The level start window's stars, booster slots and silver panel, and the
// booster bubble (level_start.cpp).
void playLevelStars(Content& c);
void playLevelSlots(Content& c);
void playLevelSilver(Content& c);
std::string keyedCaption(const Content& c);
std::string infoBubbleScript();
std::string infoBubbleScene();

// The shops (shops.cpp).
void valutaShop(Content& c);
void heartShop(Content& c);
void holidayOffer(Content& c);
std::string valutaRowScene();
std::string buyBonusScene();
std::string buyBonusScript();

// The friends' side and bottom panels of a level window, and the social
// windows with their rows (social.cpp).
void friendPanels(Content& c, bool ownMarkers, bool sideRight = false);
bool writeSocialContent(const std::string& media);

}  // namespace UiGen
