/*
 * Reads sprite descriptions from Lua tables or XML through one SpriteDescription interface, so
 * both Sprite loaders share the key handling. That covers placement (Pos, mirrors, Angle,
 * BlendMode), numbered textures with their source rects, and extent (Size, rotCenter, ClipRect),
 * each with a default when a key is missing. readSpriteTable keeps each sprite script after its
 * first run, under a mutex, and opens the requested table in it for a reader callback. The
 * remaining functions are small helpers shared with Sprite for textures, vertex storage and the
 * clipping math.
 */
#include "sprite_description.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

extern "C" {
#include <lua.h>
}

#include "config_manager.h"
#include "fatal_error.h"
#include "file_system.h"
#include "log_system.h"
#include "lua_script_2.h"
#include "texture.h"
#include "texture_manager.h"
#include "xml_data_reader.h"
#include "script_report.h"

namespace VQ {

// --- Lua ---

bool LuaSpriteDescription::readVector2(const std::string& key, Vector2f& out)
{
    // Callers go by the returned flag and overwrite out when it is false, as readSpritePlacement
    // does.
    float v[2];
    const bool ok = mScript.getVector2(key, v);
    out = Vector2f(v[0], v[1]);
    return ok;
}

bool LuaSpriteDescription::readFlag(const std::string& key, bool& out)
{
    return mScript.getBool(key, out);
}

bool LuaSpriteDescription::readFloat(const std::string& key, float& out)
{
    return mScript.getFloat(key, out, 0.0f);
}

bool LuaSpriteDescription::readString(const std::string& key, std::string& out)
{
    return mScript.getString(key, out);
}

bool LuaSpriteDescription::readRect(const std::string& key, Rect& out)
{
    float v[4];
    const bool ok = mScript.getRect(key, v);
    out = Rect(v[0], v[1], v[2], v[3]);
    return ok;
}

bool LuaSpriteDescription::readColor(const std::string& key, Color& out)
{
    return mScript.getColor(key, out);
}

// --- XML ---

bool XmlSpriteDescription::readVector2(const std::string& key, Vector2f& out)
{
    // The XML readers forward each key unchanged to the reader's typed read.
    return mReader.readVector2(key, out);
}

bool XmlSpriteDescription::readFlag(const std::string& key, bool& out)
{
    return mReader.readBool(key, out);
}

bool XmlSpriteDescription::readFloat(const std::string& key, float& out)
{
    return mReader.readFloat(key, out);
}

bool XmlSpriteDescription::readString(const std::string& key, std::string& out)
{
    return mReader.readString(key, out);
}

bool XmlSpriteDescription::readRect(const std::string& key, Rect& out)
{
    return mReader.readRect(key, out);
}

bool XmlSpriteDescription::readColor(const std::string& key, Color& out)
{
    return mReader.readColor(key, out);
}

// --- Shared keys ---

int32_t blendModeFromName(const std::string& name)
{
    // Any other name, an empty one included, gives alpha blending.
    if (name == "color")
        return BLEND_COLOR;
    if (name == "add")
        return BLEND_ADD;
    return BLEND_ALPHA;
}

SpritePlacement readSpritePlacement(SpriteDescription& description)
{
    SpritePlacement p;
    // Each missing key falls back to a neutral value: origin, no mirroring, no rotation.
    if (!description.readVector2("Pos", p.position))
        p.position = Vector2f(0.0f, 0.0f);
    if (!description.readFlag("MirrorH", p.mirrorH))
        p.mirrorH = false;
    if (!description.readFlag("MirrorV", p.mirrorV))
        p.mirrorV = false;
    if (!description.readFloat("Angle", p.angle))
        p.angle = 0.0f;
    std::string blend;
    // A missing BlendMode also means alpha.
    p.blendMode = description.readString("BlendMode", blend) ? blendModeFromName(blend) : BLEND_ALPHA;
    return p;
}

void readSpriteTextures(SpriteDescription& description, RenderData& quad, std::vector<Rect>& sourceRects,
                        const char* fileTag, int line)
{
    // "ETC1PairedTextures" may stand in the description; it changes nothing
    // here: only the first texture is ever bound.
    for (uint32_t i = 0;; ++i) {
        // Keys are numbered from 0 (Image0, Package0, SrcRect0, Image1, ...); the first missing
        // ImageN ends the list, so a gap stops reading.
        const std::string index = uintToString(i);
        std::string image;
        if (!description.readString("Image" + index, image))
            break;
        std::string package;
        if (!description.readString("Package" + index, package))
            package = "default";
        Texture* texture = TextureManager::instance()->getTexture(image, package);
        if (!texture)
            assertFailed("VQ", "Failed to load texture", fileTag, line);
        // Each texture is appended to the quad's list and gains a reference.
        appendTexture(quad, texture);

        Rect rect;
        if (!description.readRect("SrcRect" + index, rect))
            rect = i == 0 ? Rect(0.0f, 0.0f, float(texture->mWidth), float(texture->mHeight)) : Rect();
        // Grows the list by one when it is short, so rect i lands at index i when the earlier
        // slots exist.
        if (sourceRects.size() <= i)
            sourceRects.emplace_back();
        sourceRects[std::min<size_t>(i, sourceRects.size() - 1)] = rect;
    }
}

SpriteExtent readSpriteExtent(SpriteDescription& description, const RenderData& quad,
                              const std::vector<Rect>& sourceRects)
{
    SpriteExtent e;
    // Without Size the sprite takes source rect 0's size when a texture is bound, and zero
    // otherwise.
    if (!description.readVector2("Size", e.size)) {
        e.size = Vector2f(0.0f, 0.0f);
        if (firstTexture(quad) && !sourceRects.empty())
            e.size = Vector2f(sourceRects[0].width(), sourceRects[0].height());
    }
    if (!description.readVector2("rotCenter", e.rotationCenter))
        e.rotationCenter = Vector2f(e.size.x / 2.0f, e.size.y / 2.0f);
    if (!description.readRect("ClipRect", e.clipRect))
        e.clipRect = DEFAULT_CLIP_RECT;
    return e;
}

SpriteExtent showWholeTexture(RenderData& quad, Texture* texture, std::vector<Rect>& sourceRects)
{
    // Without a texture the sprite still gets a 32 x 32 extent.
    float w = 32.0f;
    float h = 32.0f;
    if (texture) {
        appendTexture(quad, texture);
        w = float(texture->mWidth);
        h = float(texture->mHeight);
    }
    if (sourceRects.empty())
        sourceRects.emplace_back();
    // Only rect 0 is overwritten; any further rects stay as they were.
    sourceRects[0] = Rect(0.0f, 0.0f, w, h);
    SpriteExtent e;
    e.size = Vector2f(w, h);
    e.rotationCenter = Vector2f(w / 2.0f, h / 2.0f);
    e.clipRect = DEFAULT_CLIP_RECT;
    return e;
}

namespace {

// The sprite scripts run so far, by (package, name); null for one that could
// not be loaded. A map's or a level's sprites come by the hundred from a few
// scripts, and running a script costs far more than reading one table.
struct SpriteScriptCache {
    std::recursive_mutex mutex;
    // Content generation of FileSystem that the cached scripts belong to.
    uint64_t generation = 0;
    struct Entry {
        std::unique_ptr<LuaScript2> script;
        int base = 0;  // the stack height after the run
    };
    std::map<std::pair<std::string, std::string>, Entry> scripts;
};

SpriteScriptCache& spriteScripts()
{
    static SpriteScriptCache cache;
    return cache;
}

}  // namespace

int readSpriteTable(const std::string& name, const std::string& package, const std::string& table,
                    const std::function<void(LuaScript2&)>& read)
{
    SpriteScriptCache& cache = spriteScripts();
    std::lock_guard<std::recursive_mutex> lock(cache.mutex);
    const uint64_t generation = FileSystem::contentGeneration();
    // A changed generation drops every cached script, so the next request runs its script again
    // against the new content.
    if (cache.generation != generation) {
        cache.scripts.clear();
        cache.generation = generation;
    }
    // The first request inserts an empty entry. A script that fails to load keeps a null entry and
    // returns 1 on later calls without another attempt until the generation changes.
    auto [it, added] = cache.scripts.try_emplace({package, name});
    SpriteScriptCache::Entry& entry = it->second;
    if (added) {
        auto script = std::make_unique<LuaScript2>();
        if (loadScriptReported(*script, name, package)) {
            // The stack height right after the run is what each read resets to.
            entry.base = lua_gettop(script->state());
            entry.script = std::move(script);
        }
    }
    if (!entry.script)
        return 1;
    LuaScript2& script = *entry.script;
    // A read cut short by a fatal report leaves its tables open.
    while (script.depth() > 0)
        script.closeTable();
    // Clears anything left on the stack so the table lookup starts from the script's own globals.
    lua_settop(script.state(), entry.base);
    // 2 tells the caller the script loaded but has no such table.
    if (!script.openTable(table))
        return 2;
    read(script);
    // Closes and trims again so the next caller starts from the same depth and stack height.
    while (script.depth() > 0)
        script.closeTable();
    lua_settop(script.state(), entry.base);
    return 0;
}

void reportSpriteTableFailure(bool scriptLoaded, const std::string& script, const std::string& package,
                              const std::string& table, const char* fileTag, int scriptLine, int tableLine)
{
    // A script that failed to load is reported with scriptLine; a missing table with tableLine.
    if (!scriptLoaded)
        assertFailed("VQ",
                     formatString("Failed to load script '%s' from package '%s' ", script.c_str(), package.c_str()),
                     fileTag, scriptLine);
    assertFailed("VQ",
                 formatString("Failed to open table '%s' in script '%s' from package '%s' ", table.c_str(),
                              script.c_str(), package.c_str()),
                 fileTag, tableLine);
}

// --- Textures and vertices ---

Texture* firstTexture(const RenderData& data)
{
    // Null when no texture has been appended.
    return data.textures.empty() ? nullptr : static_cast<Texture*>(data.textures[0]);
}

Vector2f texelScaleOf(const RenderData& data)
{
    const Texture* t = firstTexture(data);
    // A missing texture or zero dimension gives a zero scale instead of dividing by zero; 256 x
    // 128 gives (1/256, 1/128).
    if (!t || t->mWidth == 0 || t->mHeight == 0)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(1.0f / float(t->mWidth), 1.0f / float(t->mHeight));
}

void appendTexture(RenderData& data, Texture* texture)
{
    data.textures.push_back(texture);
    texture->addReference();
}

uint32_t configuredVertexFormat()
{
    // The built-in default applies when no ConfigManager instance exists.
    if (const ConfigManager* config = ConfigManager::instancePtr())
        return config->vertexFormat();
    return VERTEX_FORMAT_DEFAULT;
}

void allocateSpriteVertices(RenderData& data, uint32_t count)
{
    const uint32_t stride = computeVertexLayout(configuredVertexFormat());
    // Sprites write position, colour and texture coordinates; the slack
    // keeps those writes inside the storage even for a configured format
    // that lacks one of them.
    constexpr size_t SLACK = 32;
    data.vertices = std::make_unique<VertexStorage>();
    // Sized in size_t from count and stride, with every byte zeroed.
    data.vertices->bytes.assign(size_t(count) * stride + SLACK, 0);
    data.vertices->count = count;
}

float clipShiftFactor(float sourceExtent, float size, float scale)
{
    // Example: source 128 wide, size 64 and scale 2 give 2 x 0.5 = 1; a zero size or a scale
    // within float epsilon of zero gives 0.
    const float k = size != 0.0f ? std::fabs(sourceExtent) / size : 0.0f;
    const float inverseScale = std::fabs(scale) > 1.1920929e-7f ? 1.0f / scale : 0.0f;
    return k * inverseScale;
}

float middleOf(float value, float a, float b)
{
    // Clamps with the bounds taken in either order: (12, 10, 0) gives 10 and (5, 10, 0) gives 5.
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    return value < lo ? lo : value > hi ? hi : value;
}

}  // namespace VQ
