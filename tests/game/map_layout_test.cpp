// The episode maps as a player first sees them: no level medallion cut by
// the view's top edge or under the top panel, and no road lamp standing on
// a medallion, its stars or a gate.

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

// The workspace, and the top panel's box on it (map_interface.xml).
constexpr float WORKSPACE_W = 1726, WORKSPACE_H = 970;
const Box TOP_PANEL{543, 6, 1183, 110};

struct Map {
    float width = 0, height = 0;
    std::vector<Place> places;
    std::vector<std::pair<float, float>> lamps;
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
        if (name == "lamps")
            for (pugi::xml_node lamp : object.child("Childs").children("Object")) {
                const pugi::xml_node p = lamp.child("Parameters");
                map.lamps.push_back({p.attribute("X").as_float(), p.attribute("Y").as_float()});
            }
    }
    return map;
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
                    if (place.gate) {
                        EXPECT_GT(gap(lamp, moved(GATE, place.x, place.y)), 0.0f);
                        continue;
                    }
                    EXPECT_GT(distanceTo(lamp, place.x, place.y), RIM);
                    for (const Box& star : STARS)
                        EXPECT_GT(gap(lamp, moved(star, place.x, place.y)), 0.0f);
                }
            }
    }
}
