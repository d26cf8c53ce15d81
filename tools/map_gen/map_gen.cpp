// Writes the level map's scenes from the campaign catalogue: one map per
// episode (scenes/<mapScene>.xml), its painted valley in tiles, the lamps
// along the road, one placeholder "#<level file>" per level spread along
// the road, a gate placeholder "#blocker:<k>" before each part that needs
// stars (and at the end, into the next episode), the episode signposts,
// "#episodeEnd", the camera with its bounds and a few banners in the wind;
// and the pieces the map places on it: the level medallion, the
// lantern-bearer, the gate and the two flying awards.
//
//     map_gen <media folder>
//
// Reads scripts/main_mode.lua; run it again when levels are appended.

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "map_path.h"
#include "scene_writer.h"

namespace {

using namespace SceneWriter;

struct Part {
    std::vector<std::string> levels;
    std::string openMarker;
};

struct Episode {
    std::string mapScene;
    std::vector<Part> parts;
};

std::string field(lua_State* L, const char* key)
{
    lua_getfield(L, -1, key);
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return value;
}

bool readCatalogue(const std::string& path, std::vector<Episode>& episodes)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_dofile(L, path.c_str()) != 0) {
        std::fprintf(stderr, "map_gen: %s\n", lua_tostring(L, -1));
        lua_close(L);
        return false;
    }
    lua_getglobal(L, "episodes");
    for (int e = 1; lua_istable(L, -1); ++e) {
        lua_rawgeti(L, -1, e);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        Episode episode;
        episode.mapScene = field(L, "mapScene");
        lua_getfield(L, -1, "parts");
        for (int p = 1; lua_istable(L, -1); ++p) {
            lua_rawgeti(L, -1, p);
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            Part part;
            part.openMarker = field(L, "openMarker");
            lua_getfield(L, -1, "levels");
            for (int l = 1; lua_istable(L, -1); ++l) {
                lua_rawgeti(L, -1, l);
                if (!lua_istable(L, -1)) {
                    lua_pop(L, 1);
                    break;
                }
                part.levels.push_back(field(L, "file"));
                lua_pop(L, 1);
            }
            lua_pop(L, 2);
            episode.parts.push_back(part);
        }
        lua_pop(L, 2);
        episodes.push_back(episode);
    }
    lua_close(L);
    return true;
}

std::string stem(const std::string& resource)
{
    const size_t cut = resource.rfind("_xml");
    return cut == std::string::npos ? resource : resource.substr(0, cut);
}

// --- Where things stand ---

// A box about a point (x to the right, y down).
struct Box {
    float left, top, right, bottom;

    Box at(MapPath::Point p) const { return {left + p.x, top + p.y, right + p.x, bottom + p.y}; }
};

// The distance between two boxes, 0 where they meet.
float gap(const Box& a, const Box& b)
{
    const float dx = std::max({a.left - b.right, b.left - a.right, 0.0f});
    const float dy = std::max({a.top - b.bottom, b.top - a.bottom, 0.0f});
    return std::hypot(dx, dy);
}

// What stands at a place: a medallion's disc (as its box, radius 64 and its
// outline) and the three stars won over it, or a gate (the pieces
// level_scene.xml and blocker_scene.xml draw); the disc or the gate first.
std::vector<Box> footprint(bool gate)
{
    if (gate)
        return {{-96, -150, 96, 26}};
    return {{-66, -66, 66, 66}, {-66, -82, -26, -42}, {-20, -96, 20, -56}, {26, -82, 66, -42}};
}

// The lantern-bearer standing at a level: player_scene.xml's figure (its
// picture from 44 left to 52 right of its feet and 124 up) at the
// medallion's "#user", USER below the medallion's middle.
constexpr MapPath::Point USER{0, 180};
const Box FIGURE{USER.x - 44, USER.y - 124, USER.x + 52, USER.y + 4};

// A lamp's head and its post, and a cottage of the painted valley.
const Box LAMP_HEAD{-13, -97, 13, -60};
const Box LAMP_POST{-4, -60, 4, 1};
const Box COTTAGE{-42, -34, 42, 34};
// An episode signpost: its board and post hang right and down from its place.
const Box SIGNPOST{0, 0, 128, 128};

// A banner's pole about its foot (map_sprites' BannerPole, drawn from
// POLE_SPRITE), and its cloth (banner_sprites' 256 x 128 at BANNER_SCALE)
// hanging left of the pole's top: the wind moves the cloth's free edge and
// leaves the one at the pole still.
constexpr float BANNER_SCALE = 0.6f;
constexpr MapPath::Point POLE_SPRITE{-12, -164};
const Box POLE{-7, -164, 7, 4};
const Box CLOTH{-3 - 256 * BANNER_SCALE, -146, -3, -146 + 128 * BANNER_SCALE};

// How far a lamp at `spot` stands from the nearest of `obstacles`; a corner
// of a box by a disc's box counts from the disc's rim.
float lampClearance(MapPath::Point spot, const std::vector<Box>& obstacles)
{
    float clearance = 1e9f;
    for (const Box& o : obstacles)
        for (const Box& part : {LAMP_HEAD, LAMP_POST})
            clearance = std::min(clearance, gap(part.at(spot), o));
    return clearance;
}

// A player first sees a map at the foot of its valley: the camera puts the
// episode's first level in the middle of the workspace's width, held inside
// the valley (a 4:3 screen shows the workspace's middle 1293 units, and the
// camera may go the rest, MARGIN_4_3, further either way), and the view is
// the workspace's height. A step from the episode before comes in at
// the valley's left edge instead. The map's top panel (tools/ui_gen) covers
// x 543 to 1183 of the workspace down to 110: what stands across a first
// view's top or foot, or under the panel, is cut or hidden.
constexpr float WORKSPACE_WIDTH = 1726.0f;
constexpr float WORKSPACE_HEIGHT = 970.0f;
constexpr float MARGIN_4_3 = (WORKSPACE_WIDTH - WORKSPACE_HEIGHT * 4.0f / 3.0f) / 2.0f;
constexpr Box TOP_PANEL{543.0f, 6.0f, 1183.0f, 110.0f};
constexpr float PANEL_CLEARANCE = 4.0f;
// What the panel's wood surely covers: its picture's board is rounded at the
// corners and stops short of the picture's edges.
constexpr Box PANEL_COVER{572.0f, 12.0f, 1154.0f, 100.0f};

// The first views' top-left corners on the valley.
std::vector<MapPath::Point> firstViews(const MapPath::Valley& v, MapPath::Point firstLevel, bool stepIn)
{
    const float top = float(v.height) - WORKSPACE_HEIGHT;
    const float far = std::max(0.0f, float(v.width) - WORKSPACE_WIDTH);
    std::vector<MapPath::Point> views;
    for (const float margin : {0.0f, MARGIN_4_3})
        views.push_back({std::clamp(firstLevel.x - WORKSPACE_WIDTH / 2.0f, -margin, far + margin), top});
    if (stepIn)
        views.push_back({0.0f, top});
    return views;
}

// The views at the valley's top, the camera on its last place: where a
// player who has come to the road's end looks.
std::vector<MapPath::Point> lastViews(const MapPath::Valley& v, MapPath::Point last)
{
    const float far = std::max(0.0f, float(v.width) - WORKSPACE_WIDTH);
    std::vector<MapPath::Point> views;
    for (const float margin : {0.0f, MARGIN_4_3})
        views.push_back({std::clamp(last.x - WORKSPACE_WIDTH / 2.0f, -margin, far + margin), 0.0f});
    return views;
}

// Whether a place at `at` stands whole in the first views: above the
// valley's foot, where the road comes in from below (the lantern-bearer
// below a level too), not across a view's top edge and off its top panel.
bool fitsFirstViews(const MapPath::Valley& v, MapPath::Point at, bool gate, const std::vector<MapPath::Point>& views)
{
    constexpr float FOOT_MARGIN = 8.0f;
    const Box b = footprint(gate).front().at(at);
    if ((gate ? b : FIGURE.at(at)).bottom > float(v.height) - FOOT_MARGIN)
        return false;
    for (const MapPath::Point view : views)
        if ((b.top < view.y && b.bottom > view.y) || gap(b, TOP_PANEL.at(view)) <= PANEL_CLEARANCE)
            return false;
    return true;
}

// Whether a place set down at `at` keeps clear of the places `earlier` (the
// first of `gates`, which tells the gates among all places): the medallions,
// stars and gates apart, and the lantern-bearer beside each level off every
// other place.
bool clearOfEarlierPlaces(MapPath::Point at, bool gate, const std::vector<MapPath::Point>& earlier,
                          const std::vector<bool>& gates)
{
    constexpr float APART = 4.0f;
    const std::vector<Box> mine = footprint(gate);
    for (size_t j = 0; j < earlier.size(); ++j) {
        const std::vector<Box> theirs = footprint(gates[j]);
        for (const Box& a : mine)
            for (const Box& b : theirs) {
                if (gap(a.at(at), b.at(earlier[j])) < APART)
                    return false;
                if (!gate && gap(FIGURE.at(at), b.at(earlier[j])) < APART)
                    return false;
                if (!gates[j] && gap(FIGURE.at(earlier[j]), a.at(at)) < APART)
                    return false;
            }
    }
    return true;
}

// The places' indices on the sampled road from where it enters the valley:
// each at least `step` further along than the one before, and further still
// where it would meet one already set down or not stand whole in the first
// views (known once the first level is set). Empty when they do not all fit
// before the road's length `limit`.
std::vector<size_t> packPlaces(const MapPath::Valley& v, const std::vector<MapPath::Point>& road,
                               const std::vector<float>& length, const std::vector<bool>& gates, size_t entry,
                               float limit, float step)
{
    std::vector<size_t> indices;
    std::vector<MapPath::Point> set, views;
    size_t i = entry;
    for (size_t k = 0; k < gates.size(); ++k) {
        if (k > 0)
            i = size_t(std::lower_bound(length.begin(), length.end(), length[indices.back()] + step) - length.begin());
        for (; i < road.size(); ++i) {
            // The first level sets the views, which the places before it
            // must fit as well.
            const std::vector<MapPath::Point> seen =
                views.empty() && !gates[k] ? firstViews(v, road[i], false) : views;
            bool fits = fitsFirstViews(v, road[i], gates[k], seen) && clearOfEarlierPlaces(road[i], gates[k], set, gates);
            for (size_t j = 0; fits && views.empty() && j < set.size(); ++j)
                fits = fitsFirstViews(v, set[j], gates[j], seen);
            if (fits) {
                views = seen;
                break;
            }
        }
        if (i >= road.size() || length[i] > limit)
            return {};
        indices.push_back(i);
        set.push_back(road[i]);
    }
    return indices;
}

// The places' indices on the sampled road, spread as evenly as they fit
// between where it comes into the valley and a little short of where it
// leaves it.
std::vector<size_t> choosePlaces(const MapPath::Valley& v, const std::vector<MapPath::Point>& road,
                                 const std::vector<bool>& gates)
{
    // The share of the road inside the valley left free before it leaves.
    constexpr float END_SHARE = 0.04f;
    std::vector<float> length(road.size(), 0.0f);
    for (size_t i = 1; i < road.size(); ++i)
        length[i] = length[i - 1] + std::hypot(road[i].x - road[i - 1].x, road[i].y - road[i - 1].y);
    size_t entry = 0, exit = road.size() - 1;
    while (entry + 1 < road.size() && road[entry].y > float(v.height))
        ++entry;
    while (exit > entry && road[exit].y < 0.0f)
        --exit;
    const float limit = length[exit] - END_SHARE * (length[exit] - length[entry]);
    std::vector<size_t> indices = packPlaces(v, road, length, gates, entry, limit, 0.0f);
    if (indices.empty()) {
        std::fprintf(stderr, "map_gen: the places do not fit on the road kept apart and whole in the first views\n");
        return MapPath::placeIndices(road, int(gates.size()), length[entry] / length.back(), limit / length.back());
    }
    // The widest step that still lets every place fit, to a unit.
    float fits = 0.0f, fails = (limit - length[entry]) / float(gates.size() - 1) + 1.0f;
    while (fails - fits > 1.0f) {
        const float step = (fits + fails) / 2.0f;
        std::vector<size_t> packed = packPlaces(v, road, length, gates, entry, limit, step);
        if (packed.empty()) {
            fails = step;
        } else {
            fits = step;
            indices = std::move(packed);
        }
    }
    return indices;
}

// Whether a lamp at `spot` stands half under the top panel of a first view
// at `views` (one wholly under it is hidden, as a lamp beyond the view's edge
// is).
bool halfUnderPanel(MapPath::Point spot, const std::vector<MapPath::Point>& views)
{
    const Box lamp{LAMP_HEAD.left + spot.x, LAMP_HEAD.top + spot.y, LAMP_HEAD.right + spot.x, LAMP_POST.bottom + spot.y};
    for (const MapPath::Point view : views) {
        const Box cover = PANEL_COVER.at(view);
        const bool hidden = lamp.left >= cover.left && lamp.right <= cover.right && lamp.top >= cover.top &&
                            lamp.bottom <= cover.bottom;
        if (!hidden && gap(lamp, TOP_PANEL.at(view)) <= PANEL_CLEARANCE)
            return true;
    }
    return false;
}

// A lamp beside the road between the places at road indices `from` and
// `to`: the spot nearest their middle, on the right of the screen where it
// can be, whose post keeps clear of every place's medallion or gate, of the
// lantern-bearer wherever it may stand and of the cottages, stands off the
// road and not half under the top panel of any of `views`.
MapPath::Point lampSpot(const std::vector<MapPath::Point>& road, size_t from, size_t to,
                        const std::vector<Box>& obstacles, const std::vector<MapPath::Point>& views)
{
    // The painted road is 46 either side of its middle: the post's foot
    // stands beyond that.
    constexpr float CLEARANCE = 4.0f, OFF_ROAD = 52.0f;
    MapPath::Point best = road[(from + to) / 2];
    float bestClearance = -1e9f;
    for (int step = 0; step <= 30; ++step) {
        // From the middle outward: 0.5, 0.47, 0.53, 0.44, ...
        const float along = 0.5f + 0.03f * float((step + 1) / 2) * (step % 2 == 0 ? 1.0f : -1.0f);
        const size_t i = std::clamp(from + size_t(float(to - from) * along), size_t(1), road.size() - 2);
        const float dx = road[i + 1].x - road[i - 1].x, dy = road[i + 1].y - road[i - 1].y;
        const float length = std::max(std::hypot(dx, dy), 1e-3f);
        float nx = -dy / length, ny = dx / length;
        if (nx < 0.0f) {
            nx = -nx;
            ny = -ny;
        }
        for (const float side : {1.0f, -1.0f})
            for (const float off : {58.0f, 72.0f, 88.0f, 104.0f, 120.0f, 136.0f, 152.0f, 168.0f, 192.0f, 216.0f}) {
                const MapPath::Point spot{road[i].x + side * nx * off, road[i].y + side * ny * off};
                float roadGap = 1e9f;
                for (const MapPath::Point& r : road)
                    roadGap = std::min(roadGap, std::hypot(r.x - spot.x, r.y - spot.y));
                if (roadGap < OFF_ROAD || halfUnderPanel(spot, views))
                    continue;
                const float clearance = lampClearance(spot, obstacles);
                if (clearance >= CLEARANCE)
                    return spot;
                if (clearance > bestClearance) {
                    bestClearance = clearance;
                    best = spot;
                }
            }
    }
    std::fprintf(stderr, "map_gen: the lamp by the road at %.0f, %.0f stands %.1f from a medallion, gate, figure or cottage\n",
                 best.x, best.y, bestClearance);
    return best;
}

// Where a banner's pole stands: the spot nearest `near` whose pole and cloth
// keep clear of everything placed and of the top `panels`, inside the
// valley, its foot off the road.
MapPath::Point bannerSpot(const MapPath::Valley& v, const std::vector<MapPath::Point>& road, MapPath::Point near,
                          const std::vector<Box>& obstacles, const std::vector<Box>& panels)
{
    constexpr float CLEARANCE = 8.0f, OFF_ROAD = 56.0f, MARGIN = 24.0f;
    for (float r = 0.0f; r <= 600.0f; r += 16.0f)
        for (int k = 0; k < (r > 0.0f ? 24 : 1); ++k) {
            const float angle = float(k) * 2.0f * std::numbers::pi_v<float> / 24.0f;
            const MapPath::Point foot{near.x + r * std::cos(angle), near.y + r * std::sin(angle)};
            const Box pole = POLE.at(foot), cloth = CLOTH.at(foot);
            if (cloth.left < MARGIN || pole.right > float(v.width) - MARGIN || pole.top < MARGIN ||
                pole.bottom > float(v.height) - MARGIN)
                continue;
            bool clear = true;
            for (const MapPath::Point& p : road)
                clear = clear && std::hypot(p.x - foot.x, p.y - foot.y) >= OFF_ROAD;
            for (const std::vector<Box>* list : {&obstacles, &panels})
                for (const Box& o : *list)
                    clear = clear && gap(pole, o) >= CLEARANCE && gap(cloth, o) >= CLEARANCE;
            if (clear)
                return foot;
        }
    std::fprintf(stderr, "map_gen: no clear spot for a banner near %.0f, %.0f\n", near.x, near.y);
    return near;
}

// A lamp by the road: its flame fades in over 12 frames when a marker lights it.
Node lamp(int index, MapPath::Point at)
{
    Node post = group("lamp_" + std::to_string(index), at.x, at.y, 8);
    post.kids.push_back(sprite("post", "LampPost", -20, -80, 8));
    Node flame = sprite("flame_" + std::to_string(index), "LampFlame", -48, -110, 7);
    flame.blend = 2;
    fadeFrames(flame, 12, 0, 1);
    post.kids.push_back(flame);
    return post;
}

// The signpost to another episode, with the episode button's markers; its
// board hangs right and down from the node's place.
Node signpost(const std::string& name, bool up, MapPath::Point at)
{
    Node sign = group(name, at.x, at.y, 6);
    Node board = sprite("board", up ? "SignUp" : "SignDown", 0, 0, 6);
    board.frames = {{0, 0, 0, 1, 1, 0.9f, 0}, {6, 0, -4, 1, 1, 1, 0}, {12, 0, 4, 1, 1, 1, 0}};
    sign.kids.push_back(board);
    Node glowNode = sprite("shine", "SelectGlow", -32, -40, 7);
    glowNode.blend = 2;
    glowNode.frames = {{0, -32, -40, 1, 1, 0, 0}, {6, -32, -40, 1, 1, 0.7f, 0}, {12, -32, -40, 1, 1, 0.4f, 0}};
    sign.kids.push_back(glowNode);
    auto entries = [](int from, int to) {
        return std::vector<Entry>{{"/board", from, to}, {"/shine", from, to}};
    };
    sign.markers = {{"regular", entries(0, 0)},           {"regular>selected", entries(0, 6)},
                    {"selected>regular", entries(6, 0)},  {"selected>pressed", entries(6, 12)},
                    {"pressed>regular", entries(12, 0)},  {"pressed>selected", entries(12, 6)}};
    return sign;
}

bool writeMap(const std::string& media, const std::vector<Episode>& episodes, size_t index)
{
    const Episode& episode = episodes[index];
    const MapPath::Valley v = MapPath::valley(static_cast<int>(index));
    const bool last = index + 1 == episodes.size();
    std::vector<Node> nodes;

    // The camera first: bounds are the valley's extent in both orientations.
    Node camera;
    camera.type = "MovieCamera";
    camera.name = "#camera";
    camera.enable = true;
    const std::string hor = "0:" + std::to_string(v.width), ver = "0:" + std::to_string(v.height);
    camera.markers = {{"#h:bound-hor:" + hor, {}}, {"#h:bound-ver:" + ver, {}}, {"#v:bound-hor:" + hor, {}},
                      {"#v:bound-ver:" + ver, {}}, {"#over:80", {}}};
    nodes.push_back(camera);

    Node valley = group("valley", 0, 0, 100);
    const std::string tilePrefix = "map_ep" + std::to_string(index + 1) + "_r";
    for (int row = 0; row * MapPath::TILE_STEP < v.height; ++row)
        for (int col = 0; col * MapPath::TILE_STEP < v.width; ++col) {
            Node tile;
            tile.type = "Sprite";
            tile.name = "tile_r" + std::to_string(row) + "c" + std::to_string(col);
            tile.file = tilePrefix + std::to_string(row) + "c" + std::to_string(col) + "_image";
            tile.table = "default";
            tile.x = float(col * MapPath::TILE_STEP - MapPath::BLEED);
            tile.y = float(row * MapPath::TILE_STEP - MapPath::BLEED);
            tile.z = 100;
            const std::string low = std::to_string(MapPath::BLEED);
            const std::string high = std::to_string(MapPath::TILE_SIZE - MapPath::BLEED);
            tile.extra = "clipEnabled=\"1\" clipRectL=\"" + low + "\" clipRectT=\"" + low + "\" clipRectR=\"" + high +
                         "\" clipRectB=\"" + high + "\"";
            valley.kids.push_back(tile);
        }
    nodes.push_back(valley);

    // The places along the road: a gate before every part but the first
    // (and before the first when this episode is not the first), the
    // levels, and a gate into the next episode at the end.
    struct Slot {
        std::string name;
        int part;
        bool gate;
    };
    std::vector<Slot> slots;
    for (size_t p = 0; p < episode.parts.size(); ++p) {
        if (p > 0 || index > 0)
            slots.push_back({"#blocker:" + std::to_string(p), int(p), true});
        for (const std::string& file : episode.parts[p].levels)
            slots.push_back({"#" + file, int(p), false});
    }
    if (!last)
        slots.push_back({"#blocker:" + std::to_string(episode.parts.size()), int(episode.parts.size()), true});
    // The last place is the episode's end.
    std::vector<bool> gates;
    for (const Slot& slot : slots)
        gates.push_back(slot.gate);
    gates.push_back(false);
    const std::vector<MapPath::Point> road = MapPath::sampleRoad(v);
    const bool stepIn = index > 0;
    const std::vector<size_t> indices = choosePlaces(v, road, gates);
    std::vector<MapPath::Point> places;
    for (const size_t i : indices)
        places.push_back(road[i]);

    // Lamps between neighbouring places, lit part by part.
    std::vector<Box> obstacles;
    for (size_t i = 0; i < slots.size(); ++i) {
        for (const Box& part : footprint(slots[i].gate))
            obstacles.push_back(part.at(places[i]));
        if (!slots[i].gate)
            obstacles.push_back(FIGURE.at(places[i]));
    }
    for (const MapPath::Point& cottage : MapPath::cottageSpots(v))
        obstacles.push_back(COTTAGE.at(cottage));
    const MapPath::Point top = places.back(), bottom = places.front();
    const MapPath::Point nextSign{top.x - 300, top.y + 150}, prevSign{bottom.x + 160, bottom.y - 150};
    obstacles.push_back(SIGNPOST.at(nextSign));
    if (stepIn)
        obstacles.push_back(SIGNPOST.at(prevSign));
    const size_t firstLevel = size_t(std::find(gates.begin(), gates.end(), false) - gates.begin());
    // Nothing stands half under the top panel where a player first looks or
    // at the road's end.
    std::vector<MapPath::Point> views = firstViews(v, places[firstLevel], stepIn);
    for (const MapPath::Point view : lastViews(v, places.back()))
        views.push_back(view);
    std::vector<Box> panels;
    for (const MapPath::Point view : views)
        panels.push_back(TOP_PANEL.at(view));
    Node lamps = group("lamps", 0, 0, 8);
    std::vector<std::vector<std::string>> lampsOfPart(episode.parts.size() + 1);
    for (size_t i = 0; i + 1 < places.size(); ++i) {
        const MapPath::Point spot = lampSpot(road, indices[i], indices[i + 1], obstacles, views);
        lamps.kids.push_back(lamp(int(i), spot));
        for (const Box& part : {LAMP_HEAD, LAMP_POST})
            obstacles.push_back(part.at(spot));
        lampsOfPart[size_t(slots[i].part)].push_back("/lamps/lamp_" + std::to_string(i) + "/flame_" + std::to_string(i));
    }
    nodes.push_back(lamps);

    for (size_t i = 0; i < slots.size(); ++i)
        nodes.push_back(group(slots[i].name, places[i].x, places[i].y, slots[i].gate ? 3 : 4));
    nodes.push_back(group("#episodeEnd", places.back().x, places.back().y - 40, 2));

    // Banners in the wind on their poles: by the road's start, by its end and
    // halfway along it.
    const MapPath::Point middle = road[road.size() / 2];
    const MapPath::Point bannerNear[] = {{places[firstLevel].x - 240, places[firstLevel].y - 20},
                                         {top.x + 220, top.y + 40},
                                         {middle.x + (middle.x < float(v.width) / 2 ? 320.0f : -320.0f), middle.y}};
    for (int b = 0; b < 3; ++b) {
        const MapPath::Point foot = bannerSpot(v, road, bannerNear[b], obstacles, panels);
        for (const Box& part : {POLE, CLOTH})
            obstacles.push_back(part.at(foot));
        nodes.push_back(sprite("pole_" + std::to_string(b), "BannerPole", foot.x + POLE_SPRITE.x, foot.y + POLE_SPRITE.y, 9));
        Node banner;
        banner.type = "Sprite";
        banner.name = "#mesh:banner_" + std::to_string(b);
        banner.file = "banner_sprites";
        banner.table = "Banner";
        banner.x = foot.x + CLOTH.left;
        banner.y = foot.y + CLOTH.top;
        banner.z = 9;
        banner.sx = banner.sy = BANNER_SCALE;
        banner.markers = {{"#segments:16x2", {}}, {"#transformer:Wind", {}}, {"#speed:1.4", {}},
                          {"#phase:" + std::to_string(b), {}}};
        nodes.push_back(banner);
    }

    // The last episode keeps its signpost too: the way on is not open yet.
    nodes.push_back(signpost("@nextEpisode", true, nextSign));
    if (stepIn)
        nodes.push_back(signpost("@prevEpisode", false, prevSign));

    // Each part's open marker lights the road into the next part. The
    // campaign's first part is open from the start: "init" lights its road.
    // A later episode's first part opens with the gate at the end of the
    // episode before, whose last open marker lights the road on past it, in
    // that map and in this one.
    auto lightUp = [](const std::vector<std::string>& flames) {
        std::vector<Entry> entries;
        for (const std::string& flame : flames)
            entries.push_back({flame, 0, 12});
        return entries;
    };
    // The road's music: "init" starts it, looping, until the map is left.
    nodes.push_back(sound("music", "map_music_sound", 1, 1, 0, true));

    std::vector<MarkerDef> markers = {{"init", index == 0 ? lightUp(lampsOfPart[0]) : std::vector<Entry>{}}};
    markers.front().entries.push_back({"/music", 0, -1});
    if (index > 0 && !episodes[index - 1].parts.empty() && !episodes[index - 1].parts.back().openMarker.empty())
        markers.push_back({episodes[index - 1].parts.back().openMarker, lightUp(lampsOfPart[0])});
    for (size_t p = 0; p < episode.parts.size(); ++p)
        if (!episode.parts[p].openMarker.empty())
            markers.push_back({episode.parts[p].openMarker, lightUp(lampsOfPart[p + 1])});
    const std::string name = stem(episode.mapScene);
    return writeText(media + "/scenes/" + name + ".xml",
                     document("Episode " + std::to_string(index + 1) +
                                  "'s map. Written by tools/map_gen from the campaign catalogue.",
                              nodes, markers));
}

// The level medallion: rim and three faces (locked, open, won), the number,
// up to three stars, the glow of the figure's level, the friends' slots and
// the shake and rattle of a locked level tapped.
bool writeLevelScene(const std::string& media)
{
    // The medallion grows a little under the pointer: the growing part is
    // the child "body", so that the clone keeps the place the map gives it.
    Node level = group("level", 0, 0, 4);
    Node body = group("body", 0, 0, 4);
    body.frames = {{0, 0, 0, 1, 1, 1, 0}, {6, 0, 0, 1.12f, 1.12f, 1, 0}};
    Node glowNode = sprite("glow", "SelectGlow", -96, -96, 5);
    glowNode.blend = 2;
    glowNode.frames = {{0, -96, -96, 1, 1, 0, 0}, {12, -96, -96, 1, 1, 1, 0}, {36, -96, -96, 1, 1, 0.55f, 0}};
    body.kids.push_back(glowNode);
    body.kids.push_back(sprite("rim", "LevelRim", -64, -64, 4));
    for (const char* face : {"faceLocked", "faceOpen", "faceWon"}) {
        Node n = sprite(face, std::string("Level") + (face + 4), -64, -64, 3.5f);
        fadeFrames(n, 6, 0, 1);
        body.kids.push_back(n);
    }
    Node number = text("text", "1", -50, -22, 100, 40, "counter", 3);
    number.r = 0.24f;
    number.g = 0.14f;
    number.b = 0.08f;
    body.kids.push_back(number);
    const float starX[] = {-70, -24, 22}, starY[] = {-86, -100, -86};
    for (int s = 0; s < 3; ++s) {
        Node dim = sprite("slot" + std::to_string(s + 1), "StarDim", starX[s], starY[s], 3.2f);
        fadeFrames(dim, 6, 0, 1);
        body.kids.push_back(dim);
        Node lit = sprite("star" + std::to_string(s + 1), "Star", starX[s], starY[s], 3);
        fadeFrames(lit, 8 + 4 * s, 0, 1);
        body.kids.push_back(lit);
    }
    // A locked level tapped shakes its medallion (the child "shake", which
    // holds the body) and rattles its padlock.
    Node shake = group("shake", 0, 0, 4);
    shake.frames = {{0, 0, 0, 1, 1, 1, 0},  {3, -5, 0, 1, 1, 1, 0}, {6, 5, 0, 1, 1, 1, 0}, {9, -4, 0, 1, 1, 1, 0},
                    {12, 4, 0, 1, 1, 1, 0}, {15, -2, 0, 1, 1, 1, 0}, {18, 0, 0, 1, 1, 1, 0}};
    shake.kids.push_back(body);
    level.kids.push_back(shake);
    level.kids.push_back(sound("lockRattle", "lock_rattle_sound", 0, 1, 30));
    // The figure stands on the road just below the medallion, where the
    // places are spread to leave it room: at the medallion's side it stood
    // over the next medallion wherever the road ran level.
    level.kids.push_back(group("#user", USER.x, USER.y, 2));
    level.kids.push_back(group("#center", 0, 0, 2));
    Node roller = group("#roller", 48, -60, 2);
    roller.enable = false;
    roller.kids.push_back(sprite("rollerFace", "Portrait", -20, -20, 2));
    fadeFrames(roller, 6, 0.8f, 1, 1, 1);
    level.kids.push_back(roller);
    for (int k = 0; k < 3; ++k) {
        Node slot = group(k == 0 ? "#portret" : "#portret" + std::to_string(k), -90.0f + 40 * k, 60, 2);
        slot.enable = false;
        slot.kids.push_back(sprite("#trigger", "Portrait", 0, 0, 2));
        level.kids.push_back(slot);
    }
    const std::string bodyPath = "/shake/body";
    auto faces = [&](int from, int to, const std::string& face) { return Entry{bodyPath + "/" + face, from, to}; };
    std::vector<MarkerDef>& m = level.markers;
    m.push_back({"init", {{"/#center", 0, 0}}});
    m.push_back({"select", {{bodyPath + "/glow", 0, 36}}});
    m.push_back({"unselect", {{bodyPath + "/glow", -1, 0}}});
    for (int s = 0; s <= 3; ++s) {
        MarkerDef star{"star" + std::to_string(s), {faces(0, 6, "faceWon"), faces(-1, 0, "faceLocked"), faces(-1, 0, "faceOpen")}};
        for (int k = 1; k <= 3; ++k)
            star.entries.push_back(k <= s ? Entry{bodyPath + "/star" + std::to_string(k), 0, 8 + 4 * (k - 1)}
                                          : Entry{bodyPath + "/slot" + std::to_string(k), 0, 6});
        m.push_back(star);
    }
    m.push_back({"disable", {faces(0, 6, "faceLocked")}});
    m.push_back({"show", {faces(0, 6, "faceOpen"), faces(-1, 0, "faceLocked")}});
    m.push_back({"onSelect", {{bodyPath, -1, 6}}});
    m.push_back({"onRegular", {{bodyPath, -1, 0}}});
    m.push_back({"expand", {{"/#roller", 0, 6}}});
    // The rattle is longer than the shake, so that the sound is never cut.
    m.push_back({"locked", {{"/shake", 0, 18}, {"/lockRattle", 0, 24}}});
    return writeText(media + "/scenes/level_scene.xml",
                     document("A level's medallion on the map. Written by tools/map_gen.", {level}, {}));
}

bool writePlayerScene(const std::string& media)
{
    Node figure = group("figure", 0, 0, -2);
    figure.frames = {{0, 0, 0, 1, 1, 1, 0}, {6, 0, -10, 1, 1, 1, 0}, {12, 0, 0, 1, 1, 1, 0},
                     {18, 0, -10, 1, 1, 1, 0}, {24, 0, 0, 1, 1, 1, 0}, {30, 0, -10, 1, 1, 1, 0},
                     {36, 0, 0, 1, 1, 1, 0}};
    figure.kids.push_back(sprite("body", "Player", -44, -124, -2));
    Node light = sprite("lanternLight", "LampFlame", -12, -102, -3);
    light.blend = 2;
    light.loop = true;
    light.frames = {{0, -12, -102, 1, 1, 0.7f, 0}, {9, -12, -102, 1, 1, 1, 0}, {17, -12, -102, 1, 1, 0.6f, 0},
                    {24, -12, -102, 1, 1, 0.7f, 0}};
    figure.kids.push_back(light);
    Node portrait = sprite("portret", "Portrait", -32, -200, -2);
    portrait.a = 0;
    figure.kids.push_back(portrait);
    const std::vector<MarkerDef> markers = {{"init", {{"/figure/lanternLight", 0, 24, true}}},
                                            {"move", {{"/figure", 0, 36}}}};
    return writeText(media + "/scenes/player_scene.xml",
                     document("The lantern-bearer who walks the map. Written by tools/map_gen.", {figure}, markers));
}

bool writeBlockerScene(const std::string& media)
{
    Node gate = sprite("gate", "Gate", -96, -150, 3);
    gate.frames = {{0, -96, -150, 1, 1, 1, 0}, {18, -96, -110, 1, 1, 0, 0}};
    Node price = text("#stars", "0", -16, -132, 60, 36, "counter", 2.5f);
    price.r = 0.24f;
    price.g = 0.14f;
    price.b = 0.08f;
    price.frames = {{0, -16, -132, 1, 1, 1, 0}, {18, -16, -92, 1, 1, 0, 0}};
    Node shine = sprite("shine", "SelectGlow", -96, -160, 2.6f);
    shine.blend = 2;
    shine.loop = true;
    shine.frames = {{0, -96, -160, 1, 1, 0.25f, 0}, {24, -96, -160, 1, 1, 0.5f, 0}, {48, -96, -160, 1, 1, 0.25f, 0}};
    // The creak of the gate swinging open; longer than the opening, so that
    // the sound is never cut.
    const Node creak = sound("creak", "gate_creak_sound", 0, 1, 30);
    const std::vector<MarkerDef> markers = {
        {"init", {{"/shine", 0, 48, true}}},
        {"open", {{"/gate", 0, 18}, {"/#stars", 0, 18}, {"/shine", -1, 0}, {"/creak", 0, 24}}}};
    return writeText(media + "/scenes/blocker_scene.xml",
                     document("The gate before a part that needs stars. Written by tools/map_gen.",
                              {gate, price, shine, creak}, markers));
}

bool writeAward(const std::string& media, const std::string& file, const std::string& table)
{
    Node award = sprite("award", table, -24, -24, -6);
    award.frames = {{0, -24, -24, 1, 1, 0.3f, 0}, {6, -24, -24, 1, 1, 1, 0}};
    Node trail = sprite("trail", "SelectGlow", -96, -96, -5);
    trail.blend = 2;
    trail.sx = trail.sy = 1;
    trail.frames = {{0, -96, -96, 1, 1, 0, 0}, {6, -96, -96, 1, 1, 0.6f, 0}};
    const std::vector<MarkerDef> markers = {{"init", {{"/award", 0, 6}, {"/trail", 0, 6}}}};
    return writeText(media + "/scenes/" + file + ".xml",
                     document("An award flying to the top panel. Written by tools/map_gen.", {award, trail}, markers));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: map_gen <media folder>\n");
        return 2;
    }
    const std::string media = argv[1];
    std::vector<Episode> episodes;
    if (!readCatalogue(media + "/scripts/main_mode.lua", episodes) || episodes.empty()) {
        std::fprintf(stderr, "map_gen: the catalogue has no episodes\n");
        return 1;
    }
    for (size_t i = 0; i < episodes.size(); ++i)
        if (!writeMap(media, episodes, i))
            return 1;
    const bool ok = writeLevelScene(media) && writePlayerScene(media) && writeBlockerScene(media) &&
                    writeAward(media, "award_star", "Star") && writeAward(media, "award_silver", "Coin");
    return ok ? 0 : 1;
}
