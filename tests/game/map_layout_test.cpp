// The episode maps as a player first sees them: no level medallion cut by
// the view's top edge or under the top panel, no lamp half under that panel,
// no road lamp standing on a medallion, its stars or a gate, the
// lantern-bearer standing clear of the other places, and every banner
// flying from a pole.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace {

const std::string MEDIA = std::string(LANTERRA_SOURCE_DIR) + "/media/";

struct Box {
    float left, top, right, bottom;
};

Box moved(const Box& b, float x, float y)
{
    return {b.left + x, b.top + y, b.right + x, b.bottom + y};
}

float gap(const Box& a, const Box& b)
{
    const float dx = std::max({a.left - b.right, b.left - a.right, 0.0f});
    const float dy = std::max({a.top - b.bottom, b.top - a.bottom, 0.0f});
    return std::hypot(dx, dy);
}

// From the point (x, y) to a box; 0 inside.
float distanceTo(const Box& b, float x, float y)
{
    return std::hypot(std::max({b.left - x, x - b.right, 0.0f}), std::max({b.top - y, y - b.bottom, 0.0f}));
}

struct Place {
    std::string name;
    float x, y;
    bool gate;
};

// The pieces level_scene.xml and blocker_scene.xml draw about a place: the
// medallion's rim (radius 64) with its three stars (each star's 48-unit
// cell, its points a few units in), or the gate.
constexpr float RIM = 64.0f;
const Box STARS[] = {{-64, -80, -28, -44}, {-18, -94, 18, -58}, {28, -80, 64, -44}};
const Box GATE{-96, -150, 96, 26};
// A road lamp's head and post about its foot (map_sprites' LampPost).
const Box LAMP[] = {{-12, -96, 12, -60}, {-3, -60, 3, 0}};

// A banner's cloth (banner_sprites) and its pole (map_sprites' BannerPole).
constexpr float CLOTH_W = 256, CLOTH_H = 128, POLE_W = 24, POLE_H = 168;

// The lantern-bearer (player_scene.xml's figure) about its feet.
const Box FIGURE{-44, -124, 52, 4};

// The workspace, and the top panel's box on it (map_interface.xml), with
// what its rounded board surely covers. A 4:3
// screen shows the workspace's middle 1293 units, and the camera may go the
// rest further left or right.
constexpr float WORKSPACE_W = 1726, WORKSPACE_H = 970;
constexpr float MARGIN_4_3 = (WORKSPACE_W - WORKSPACE_H * 4 / 3) / 2;
const Box TOP_PANEL{543, 6, 1183, 110};
const Box PANEL_COVER{572, 12, 1154, 100};

struct Sprite {
    std::string name;
    float x, y, scale;
};

struct Map {
    float width = 0, height = 0;
    std::vector<Place> places;
    std::vector<std::pair<float, float>> lamps;
    std::vector<Sprite> banners, poles;
    float endX = 0;
};

Map readMap(const std::string& file)
{
    Map map;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((MEDIA + "scenes/" + file).c_str())) << file;
    for (const pugi::xpath_node& m : doc.select_nodes("//Object[@name='#camera']//marker/name")) {
        const std::string name = m.node().text().get();
        const auto bound = [&](const char* prefix, float& value) {
            if (name.rfind(prefix, 0) == 0)
                value = std::stof(name.substr(name.rfind(':') + 1));
        };
        bound("#h:bound-hor:", map.width);
        bound("#h:bound-ver:", map.height);
    }
    for (pugi::xml_node object : doc.child("Scene").children("Object")) {
        const std::string name = object.attribute("name").value();
        const pugi::xml_node at = object.child("Parameters");
        if (name.size() > 1 && name[0] == '#' && name != "#camera" && name != "#episodeEnd" &&
            name.rfind("#mesh:", 0) != 0)
            map.places.push_back({name, at.attribute("X").as_float(), at.attribute("Y").as_float(),
                                  name.rfind("#blocker:", 0) == 0});
        if (name == "#episodeEnd")
            map.endX = at.attribute("X").as_float();
        const Sprite sprite{name, at.attribute("X").as_float(), at.attribute("Y").as_float(),
                            at.attribute("scaleX").as_float(1)};
        if (name.rfind("#mesh:banner_", 0) == 0)
            map.banners.push_back(sprite);
        if (name.rfind("pole_", 0) == 0)
            map.poles.push_back(sprite);
        if (name == "lamps")
            for (pugi::xml_node lamp : object.child("Childs").children("Object")) {
                const pugi::xml_node p = lamp.child("Parameters");
                map.lamps.push_back({p.attribute("X").as_float(), p.attribute("Y").as_float()});
            }
    }
    return map;
}

// A box stands clear of a place's gate, or of its medallion's rim and stars.
void expectClearOf(const Box& box, const Place& place)
{
    if (place.gate) {
        EXPECT_GT(gap(box, moved(GATE, place.x, place.y)), 0.0f);
        return;
    }
    EXPECT_GT(distanceTo(box, place.x, place.y), RIM);
    for (const Box& star : STARS)
        EXPECT_GT(gap(box, moved(star, place.x, place.y)), 0.0f);
}

// Where the lantern-bearer stands at a level: "#user" of level_scene.xml.
std::pair<float, float> userSpot()
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((MEDIA + "scenes/level_scene.xml").c_str()));
    const pugi::xml_node at = doc.select_node("//Object[@name='#user']/Parameters").node();
    return {at.attribute("X").as_float(), at.attribute("Y").as_float()};
}

// The top-left corners of the views a player surely meets: the camera on
// the episode's first level on a wide screen and on a 4:3 one, on a step
// from the episode before (all but the first) at the valley's left, and at
// the valley's top on the road's end ("#episodeEnd").
std::vector<std::pair<float, float>> keyViews(const Map& map, bool stepIn)
{
    const auto first = std::find_if(map.places.begin(), map.places.end(), [](const Place& p) { return !p.gate; });
    EXPECT_NE(first, map.places.end());
    const float top = map.height - WORKSPACE_H, far = std::max(0.0f, map.width - WORKSPACE_W);
    std::vector<std::pair<float, float>> views;
    for (const float margin : {0.0f, MARGIN_4_3}) {
        views.push_back({std::clamp(first->x - WORKSPACE_W / 2, -margin, far + margin), top});
        views.push_back({std::clamp(map.endX - WORKSPACE_W / 2, -margin, far + margin), 0.0f});
    }
    if (stepIn)
        views.push_back({0.0f, top});
    return views;
}

}  // namespace

TEST(MapLayout, TheFirstViewCutsNoMedallionAndHidesNoneUnderThePanel)
{
    for (const char* file : {"map_ep1.xml", "map_ep2.xml"}) {
        SCOPED_TRACE(file);
        const Map map = readMap(file);
        ASSERT_GT(map.height, WORKSPACE_H);
        // A player comes to a map on its first level, at the valley's foot:
        // the camera puts that level in the middle of the width, held inside
        // the valley.
        const auto first = std::find_if(map.places.begin(), map.places.end(), [](const Place& p) { return !p.gate; });
        ASSERT_NE(first, map.places.end());
        const float left = std::clamp(first->x - WORKSPACE_W / 2, 0.0f, std::max(0.0f, map.width - WORKSPACE_W));
        const float top = map.height - WORKSPACE_H;
        const Box panel = moved(TOP_PANEL, left, top);
        for (const Place& place : map.places) {
            SCOPED_TRACE(place.name);
            const Box extent = place.gate ? moved(GATE, place.x, place.y)
                                          : Box{place.x - RIM, place.y - RIM, place.x + RIM, place.y + RIM};
            EXPECT_FALSE(extent.top < top && extent.bottom > top) << "cut by the view's top edge";
            if (place.gate)
                EXPECT_GT(gap(extent, panel), 0.0f);
            else
                EXPECT_GT(distanceTo(panel, place.x, place.y), RIM) << "under the top panel";
        }
    }
}

TEST(MapLayout, NoRoadLampStandsOnAMedallionItsStarsOrAGate)
{
    for (const char* file : {"map_ep1.xml", "map_ep2.xml"}) {
        SCOPED_TRACE(file);
        const Map map = readMap(file);
        ASSERT_EQ(map.lamps.size(), map.places.size()) << "a lamp between every two places, the end's included";
        for (const auto& [x, y] : map.lamps)
            for (const Box& part : LAMP) {
                const Box lamp = moved(part, x, y);
                for (const Place& place : map.places) {
                    SCOPED_TRACE(place.name + " and the lamp at " + std::to_string(int(x)) + ", " +
                                 std::to_string(int(y)));
                    expectClearOf(lamp, place);
                }
            }
    }
}

// A lamp or a banner half under the top panel shows cut off by the panel's
// edge; one wholly under it is hidden like one past the view's edge.
TEST(MapLayout, NoLampOrBannerStandsHalfUnderTheTopPanelWhereAPlayerFirstLooksOrAtTheRoadsEnd)
{
    const struct {
        const char* file;
        bool stepIn;
    } maps[] = {{"map_ep1.xml", false}, {"map_ep2.xml", true}};
    for (const auto& m : maps) {
        SCOPED_TRACE(m.file);
        const Map map = readMap(m.file);
        std::vector<std::pair<std::string, Box>> pieces;
        for (const auto& [x, y] : map.lamps)
            pieces.push_back({"the lamp at " + std::to_string(int(x)) + ", " + std::to_string(int(y)),
                              {x + LAMP[0].left, y + LAMP[0].top, x + LAMP[0].right, y + LAMP[1].bottom}});
        for (const Sprite& banner : map.banners)
            pieces.push_back({banner.name, {banner.x, banner.y, banner.x + CLOTH_W * banner.scale,
                                            banner.y + CLOTH_H * banner.scale}});
        for (const Sprite& pole : map.poles)
            pieces.push_back({pole.name, {pole.x, pole.y, pole.x + POLE_W, pole.y + POLE_H}});
        for (const auto& [left, top] : keyViews(map, m.stepIn)) {
            const Box panel = moved(TOP_PANEL, left, top), cover = moved(PANEL_COVER, left, top);
            for (const auto& [name, box] : pieces) {
                const bool under = box.left >= cover.left && box.right <= cover.right && box.top >= cover.top &&
                                   box.bottom <= cover.bottom;
                EXPECT_TRUE(under || gap(box, panel) > 0.0f) << name << " in the view from " << left << ", " << top;
            }
        }
    }
}

// The lantern-bearer stands at the level reached: over another medallion,
// its stars or a gate, it hid the level the player looks for.
TEST(MapLayout, TheLanternBearerAtAnyLevelStandsClearOfTheOtherPlaces)
{
    const auto [ux, uy] = userSpot();
    for (const char* file : {"map_ep1.xml", "map_ep2.xml"}) {
        SCOPED_TRACE(file);
        const Map map = readMap(file);
        for (const Place& level : map.places) {
            if (level.gate)
                continue;
            const Box figure = moved(FIGURE, level.x + ux, level.y + uy);
            EXPECT_LE(figure.bottom, map.height) << level.name << ": past the valley's foot";
            for (const Place& other : map.places) {
                if (&other == &level)
                    continue;
                SCOPED_TRACE(level.name + " by " + other.name);
                expectClearOf(figure, other);
            }
        }
    }
}

// A banner waves from its right edge, which the wind leaves still: a pole
// stands there, from above the cloth's top to below its foot.
TEST(MapLayout, EveryBannerFliesFromAPole)
{
    for (const char* file : {"map_ep1.xml", "map_ep2.xml"}) {
        SCOPED_TRACE(file);
        const Map map = readMap(file);
        ASSERT_FALSE(map.banners.empty());
        for (const Sprite& banner : map.banners) {
            SCOPED_TRACE(banner.name);
            const float edge = banner.x + CLOTH_W * banner.scale;
            const bool held = std::any_of(map.poles.begin(), map.poles.end(), [&](const Sprite& pole) {
                return std::fabs(pole.x + POLE_W / 2 - edge) <= 8 && pole.y < banner.y &&
                       pole.y + POLE_H > banner.y + CLOTH_H * banner.scale;
            });
            EXPECT_TRUE(held);
        }
    }
}
