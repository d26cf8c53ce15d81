// Each sprite table is written twice from one description, as the Lua
// table the engine reads and as its XML twin, so that the two always agree.

#include <cstdio>

#include "sprite_art.h"

namespace SpriteArt {

namespace {

// Prints with %g, so whole numbers lose their decimals and other values keep at most six
// significant digits: 64 becomes "64", 0.1 becomes "0.1", and 1234567 becomes "1.23457e+06".
std::string number(float v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", double(v));
    return buffer;
}

// Each value is followed by ", ", and the resize then drops the last one. For {64, 0} the text
// grows to "{ 64, 0, " and ends as "{ 64, 0 }". Every caller here passes two or four values.
std::string luaList(std::initializer_list<float> values)
{
    std::string out = "{ ";
    for (float v : values)
        out += number(v) + ", ";
    out.resize(out.size() - 2);
    return out + " }";
}

std::string luaColor(Rgba c)
{
    return luaList({float(c.r), float(c.g), float(c.b), float(c.a)});
}

std::string xmlColor(const std::string& element, Rgba c)
{
    return "<" + element + " r=\"" + std::to_string(c.r) + "\" g=\"" + std::to_string(c.g) + "\" b=\"" +
           std::to_string(c.b) + "\" a=\"" + std::to_string(c.a) + "\"/>";
}

std::string xmlValue(const std::string& element, const std::string& value)
{
    return "<" + element + " v=\"" + value + "\"/>";
}

std::string xmlVector(const std::string& element, const std::array<float, 2>& v)
{
    return "<" + element + " v0=\"" + number(v[0]) + "\" v1=\"" + number(v[1]) + "\"/>";
}

// The XML twin stores rectangles as top, left, bottom, right.
std::string xmlRect(const std::string& element, const std::array<float, 4>& r)
{
    return "<" + element + " v0=\"" + number(r[1]) + "\" v1=\"" + number(r[0]) + "\" v2=\"" + number(r[3]) +
           "\" v3=\"" + number(r[2]) + "\"/>";
}

// Writes one Lua assignment named after the sprite. Image keys are numbered from 0, and every
// image gets Package "default". An optional field appears only when it is set, so a sprite made by
// sprite() yields just Image0, Package0 and SrcRect0.
std::string toLua(const SpriteDescription& s)
{
    std::string out = s.name + " = {\n";
    auto line = [&](const std::string& key, const std::string& value) { out += "    " + key + " = " + value + ",\n"; };
    for (size_t i = 0; i < s.images.size(); ++i) {
        const std::string n = std::to_string(i);
        line("Image" + n, "\"" + s.images[i] + "\"");
        line("Package" + n, "\"default\"");
        // sourceRects may be shorter than images or hold an empty entry. Either way, that image is
        // written without a SrcRect.
        if (i < s.sourceRects.size() && s.sourceRects[i]) {
            const auto& r = *s.sourceRects[i];
            line("SrcRect" + n, luaList({r[0], r[1], r[2], r[3]}));
        }
    }
    if (s.pos)
        line("Pos", luaList({(*s.pos)[0], (*s.pos)[1]}));
    if (s.size)
        line("Size", luaList({(*s.size)[0], (*s.size)[1]}));
    if (s.rotCenter)
        line("rotCenter", luaList({(*s.rotCenter)[0], (*s.rotCenter)[1]}));
    if (s.clipRect) {
        const auto& r = *s.clipRect;
        line("ClipRect", luaList({r[0], r[1], r[2], r[3]}));
    }
    if (s.angle)
        line("Angle", number(*s.angle));
    if (s.mirrorH)
        line("MirrorH", "1");
    if (s.mirrorV)
        line("MirrorV", "1");
    if (!s.blendMode.empty())
        line("BlendMode", "\"" + s.blendMode + "\"");
    if (s.color)
        line("Color", luaColor(*s.color));
    // A mesh is written only when meshCols is nonzero, and sizeY is then taken from meshRows as it
    // stands. When meshCols is zero, no vertices are written even if some are stored.
    if (s.meshCols) {
        out += "    Mesh = {\n        sizeX = " + std::to_string(s.meshCols) + ",\n        sizeY = " +
               std::to_string(s.meshRows) + ",\n        Vertecies = {\n";
        for (const MeshVertex& v : s.meshVertices)
            out += "            { x = " + std::to_string(v.x) + ", y = " + std::to_string(v.y) +
                   ", Color = " + luaColor(v.color) + ", uv = " + luaList({v.u, v.v}) +
                   ", Pos = " + luaList({v.px, v.py}) + " },\n";
        out += "        },\n    },\n";
    }
    // Every frame gets the same duration, frameDuration, which is 0.1 unless it is changed.
    if (!s.frames.empty()) {
        out += "    Animation = {\n        Frames = {\n";
        for (const auto& r : s.frames)
            out += "            { duration = " + number(s.frameDuration) + ", SrcRect0 = " +
                   luaList({r[0], r[1], r[2], r[3]}) + " },\n";
        out += "        },\n    },\n";
    }
    return out + "}\n";
}

// Emits the same keys in the same order and under the same conditions as toLua, so the two files
// describe each sprite alike. The sprite's name becomes the element's tag.
std::string toXml(const SpriteDescription& s)
{
    std::string out = "  <" + s.name + ">\n";
    auto line = [&](const std::string& text) { out += "    " + text + "\n"; };
    for (size_t i = 0; i < s.images.size(); ++i) {
        const std::string n = std::to_string(i);
        line(xmlValue("Image" + n, s.images[i]));
        line(xmlValue("Package" + n, "default"));
        if (i < s.sourceRects.size() && s.sourceRects[i])
            line(xmlRect("SrcRect" + n, *s.sourceRects[i]));
    }
    if (s.pos)
        line(xmlVector("Pos", *s.pos));
    if (s.size)
        line(xmlVector("Size", *s.size));
    if (s.rotCenter)
        line(xmlVector("rotCenter", *s.rotCenter));
    if (s.clipRect)
        line(xmlRect("ClipRect", *s.clipRect));
    if (s.angle)
        line(xmlValue("Angle", number(*s.angle)));
    if (s.mirrorH)
        line(xmlValue("MirrorH", "1"));
    if (s.mirrorV)
        line(xmlValue("MirrorV", "1"));
    if (!s.blendMode.empty())
        line(xmlValue("BlendMode", s.blendMode));
    if (s.color)
        line(xmlColor("Color", *s.color));
    if (s.meshCols) {
        line("<Mesh>");
        line("  " + xmlValue("sizeX", std::to_string(s.meshCols)));
        line("  " + xmlValue("sizeY", std::to_string(s.meshRows)));
        line("  <Vertecies>");
        // Vertices become elements v0, v1 and so on, in stored order. The Lua side keeps the same
        // order in its unnamed list.
        for (size_t i = 0; i < s.meshVertices.size(); ++i) {
            const MeshVertex& v = s.meshVertices[i];
            const std::string tag = "v" + std::to_string(i);
            line("    <" + tag + ">" + xmlValue("x", std::to_string(v.x)) + xmlValue("y", std::to_string(v.y)) +
                 xmlColor("Color", v.color) + xmlVector("uv", {v.u, v.v}) + xmlVector("Pos", {v.px, v.py}) + "</" +
                 tag + ">");
        }
        line("  </Vertecies>");
        line("</Mesh>");
    }
    if (!s.frames.empty()) {
        line("<Animation>");
        line("  <Frames>");
        for (size_t i = 0; i < s.frames.size(); ++i) {
            const std::string tag = "v" + std::to_string(i);
            line("    <" + tag + ">" + xmlValue("duration", number(s.frameDuration)) + xmlRect("SrcRect0", s.frames[i]) +
                 "</" + tag + ">");
        }
        line("  </Frames>");
        line("</Animation>");
    }
    return out + "  </" + s.name + ">\n";
}

}  // namespace

bool writeTable(const std::string& media, const std::string& table, const std::string& comment,
                const std::vector<SpriteDescription>& sprites)
{
    // The caller's comment heads both files verbatim. In the XML it sits inside an XML comment,
    // ahead of the root element.
    std::string lua = "-- " + comment + "\n-- Written by tools/sprite_art; its XML twin is " + table +
                      "_sprites.xml.\n\n";
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- " + comment +
                      " Written by tools/sprite_art, the twin of " + table + "_sprites.lua. -->\n<root>\n";
    // Sprites keep the order of the given vector in both outputs. An empty vector still writes
    // both files, each with only its header.
    for (const SpriteDescription& s : sprites) {
        lua += toLua(s) + "\n";
        xml += toXml(s);
    }
    xml += "</root>\n";
    const std::string base = media + "/scripts/" + table + "_sprites";
    // The && stops after a failed Lua write, so the XML file is then not written. Either failure
    // returns false, and main then reports that writing failed.
    return ImageWriters::writeFile(base + ".lua", Bytes(lua.begin(), lua.end())) &&
           ImageWriters::writeFile(base + ".xml", Bytes(xml.begin(), xml.end()));
}

// Only name, images and sourceRects are set. Every other field keeps its default: no position, no
// mirroring, no blend mode, no mesh and no animation.
SpriteDescription sprite(const std::string& name, const std::string& image, std::array<float, 4> rect)
{
    SpriteDescription s;
    s.name = name;
    s.images = {image};
    s.sourceRects = {rect};
    return s;
}

}  // namespace SpriteArt
