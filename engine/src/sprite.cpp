/*
 * Sprite holds a grid of base vertices, texture coordinates and colours, places it by position,
 * scale, angle and rotation centre, and draws it one cell at a time. Loading from a texture, a Lua
 * table or XML fills the source rects and a four-vertex quad. It lays a (cols+1) x (rows+1) grid
 * over the size, then builds a mesh whose vertex storage mVertexPositions and mVertexColors point
 * into. Setters mark the geometry dirty, and updateVertices rewrites mesh positions only then.
 * draw copies each cell's corners into the quad, clipped and mirrored, for the render system.
 */
#include "sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "animation.h"
#include "fatal_error.h"
#include "function.h"
#include "log_system.h"
#include "lua_script_2.h"
#include "render_system.h"
#include "sprite_description.h"
#include "texture.h"
#include "texture_manager.h"
#include "xml_data_reader.h"

namespace VQ {

namespace {

// Tag given to each fatal report and script failure raised from this code, together with a number
// that labels the report.
const char* const FILE_TAG = "sprite";
// Default colour for a sprite or mesh without a Color key, and for every vertex after setTexture.
const Color WHITE(0xFFFFFFFFu);

// A change of 0.001 or more (or a NaN difference) moves the geometry.
bool moved(float from, float to)
{
    // Example: going from 1.0 to 1.0005 is not a move and leaves the dirty flag alone, though the
    // setters still store the new value.
    return !(std::fabs(from - to) < 0.001f);
}

}  // namespace

Sprite::Sprite() = default;

// The quad and mesh are deep-copied into new RenderData. The pointer lists are left out of the
// initializer so they can be rebuilt against the copy's own vertex storage; pointers copied from
// other would write into its mesh.
Sprite::Sprite(const Sprite& other)
    : mAngle(other.mAngle),
      mSourceRects(other.mSourceRects),
      mPosition(other.mPosition),
      mRotationCenter(other.mRotationCenter),
      mScale(other.mScale),
      mSize(other.mSize),
      mClipRect(other.mClipRect),
      mClipEnabled(other.mClipEnabled),
      mMirrorH(other.mMirrorH),
      mMirrorV(other.mMirrorV),
      mBaseVertices(other.mBaseVertices),
      mCols(other.mCols),
      mRows(other.mRows),
      mDirty(other.mDirty),
      mHasMesh(other.mHasMesh),
      mTexCoords(other.mTexCoords)
{
    if (other.mQuad)
        mQuad = std::make_unique<RenderData>(*other.mQuad);
    if (other.mMesh) {
        mMesh = std::make_unique<RenderData>(*other.mMesh);
        // n comes from the copied base vertices, which match the mesh's vertex count as buildMesh
        // allocated it.
        const uint32_t n = uint32_t(mBaseVertices.size());
        VertexAccess access(*mMesh);
        mVertexPositions.resize(n);
        mVertexColors.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            mVertexPositions[i] = access.position(i);
            mVertexColors[i] = access.color(i);
        }
    }
    // The texel scale is not taken from other; it is recomputed from the copied mesh's first
    // texture, or zero without a mesh.
    updateTexCoords();
    mTexelScale = mMesh ? texelScaleOf(*mMesh) : Vector2f(0.0f, 0.0f);
}

Sprite::~Sprite() = default;

// ---------------------------------------------------------------------------
// Construction

void Sprite::newQuad()
{
    // One quad of four vertices serves every cell: draw overwrites its corners and submits it once
    // per cell.
    mQuad = std::make_unique<RenderData>();
    allocateSpriteVertices(*mQuad, 4);
}

// Sizes both per-vertex arrays for the current counts, e.g. 2 x 1 cells need 3 x 2 = 6 vertices;
// every entry starts at zero.
void Sprite::allocateGrid()
{
    const size_t n = size_t(mCols + 1) * (mRows + 1);
    mBaseVertices.assign(n, Vector2f(0.0f, 0.0f));
    mTexCoords.assign(n, Vector2f(0.0f, 0.0f));
}

void Sprite::buildMesh(const Color& color)
{
    // Replaces the mesh with one vertex per grid point and repoints mVertexPositions and
    // mVertexColors at its storage, so pointers taken before, such as animation bindings, no
    // longer refer to this mesh; bind animations after loading.
    const uint32_t n = uint32_t(mBaseVertices.size());
    mMesh = std::make_unique<RenderData>();
    allocateSpriteVertices(*mMesh, n);
    VertexAccess access(*mMesh);
    mVertexPositions.resize(n);
    mVertexColors.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        mVertexPositions[i] = access.position(i);
        mVertexColors[i] = access.color(i);
        *mVertexColors[i] = color;
    }
    // Marked dirty so the next updateVertices fills the new positions, which start as the zero
    // bytes allocateSpriteVertices left.
    mDirty = true;
}

void Sprite::spreadDefaultTexCoords()
{
    // Needs mQuad to exist. Without a texture the coordinates keep the zeros allocateGrid set.
    // Example: a 64 x 32 texture on 2 x 1 cells gives u 0, 32, 64 and v 0, 32, in texels rather
    // than 0..1.
    const Texture* t = firstTexture(*mQuad);
    if (!t)
        return;
    for (uint32_t row = 0; row <= mRows; ++row)
        for (uint32_t col = 0; col <= mCols; ++col)
            mTexCoords[row * (mCols + 1) + col] =
                Vector2f(float(t->mWidth) * float(col) / float(mCols), float(t->mHeight) * float(row) / float(mRows));
}

void Sprite::finishLoading()
{
    // Order matters: the mesh takes the quad's primitive, blend and address settings and its
    // texture references, and the texel scale is read last because it comes from the mesh's first
    // texture.
    updateTexCoords();
    mMesh->primitiveKind = mQuad->primitiveKind;
    mMesh->blendMode = mQuad->blendMode;
    mMesh->addressMode = mQuad->addressMode;
    mMesh->addTextureReferences(*mQuad);
    mTexelScale = texelScaleOf(*mMesh);
}

// Position, angle and mirrors are reset, but scale and the clip switch keep their values; the quad
// is replaced, dropping any earlier textures from it.
void Sprite::setTexture(Texture* texture)
{
    newQuad();
    mPosition = Vector2f(0.0f, 0.0f);
    mAngle = 0.0f;
    mMirrorH = mMirrorV = false;
    const SpriteExtent extent = showWholeTexture(*mQuad, texture, mSourceRects);
    mSize = extent.size;
    mRotationCenter = extent.rotationCenter;
    mClipRect = extent.clipRect;
    // The grid is rebuilt only after mSize is set, since layoutGridVertices spreads vertices over
    // it.
    rebuildGrid(1, 1);
    buildMesh(WHITE);
    finishLoading();
}

void Sprite::loadTexture(const std::string& image, const std::string& package)
{
    // A texture the manager cannot supply is a fatal error rather than an empty sprite.
    Texture* texture = TextureManager::instance()->getTexture(image, package);
    if (!texture)
        assertFailed("VQ", "Failed to load texture", FILE_TAG, 593);
    setTexture(texture);
}

void Sprite::loadFromScript(const std::string& script, const std::string& package, const std::string& table)
{
    // readSpriteTable returns 0 on success, 1 when the script did not load and 2 when the table is
    // missing; the lambda runs with the table open.
    const int result = readSpriteTable(script, package, table, [&](LuaScript2& lua) { loadFromTable(lua); });
    // A result of 2 tells the report that the script itself loaded, so the missing table is what
    // gets reported.
    if (result != 0)
        reportSpriteTableFailure(result == 2, script, package, table, FILE_TAG, 68, 73);
}

int Sprite::tryLoadFromScript(const std::string& script, const std::string& package, const std::string& table)
{
    // Same read as loadFromScript, but either failure is only logged and returned as 1 instead of
    // being fatal.
    if (readSpriteTable(script, package, table, [&](LuaScript2& lua) { loadFromTable(lua); }) != 0) {
        log(formatString("ERROR: Failed to load sprite %s %s", script.c_str(), table.c_str()));
        return 1;
    }
    return 0;
}

// Steps shared by both description forms; `loadMesh` reads the mesh keys of
// its form, given the sprite colour.
template <typename MeshLoader>
static void loadDescription(SpriteDescription& description, RenderData& quad, std::vector<Rect>& sourceRects,
                            SpritePlacement& placement, SpriteExtent& extent, MeshLoader&& loadMesh)
{
    // Textures must be read before the extent, whose default size comes from source rect 0; the
    // mesh loader runs last because it needs the colour.
    placement = readSpritePlacement(description);
    quad.blendMode = placement.blendMode;
    readSpriteTextures(description, quad, sourceRects, FILE_TAG, 916);
    extent = readSpriteExtent(description, quad, sourceRects);
    Color color;
    if (!description.readColor("Color", color))
        color = WHITE;
    loadMesh(color);
}

// Scale, the clip switch and blend mode are not touched here; loadDescription already put the
// blend mode on the quad.
void Sprite::applyPlacement(const SpritePlacement& placement, const SpriteExtent& extent)
{
    mPosition = placement.position;
    mMirrorH = placement.mirrorH;
    mMirrorV = placement.mirrorV;
    mAngle = placement.angle;
    mSize = extent.size;
    mRotationCenter = extent.rotationCenter;
    mClipRect = extent.clipRect;
}

void Sprite::loadFromTable(LuaScript2& script)
{
    // A fresh quad, since readSpriteTextures appends to its texture list.
    newQuad();
    LuaSpriteDescription description(script);
    SpritePlacement placement;
    SpriteExtent extent;
    loadDescription(description, *mQuad, mSourceRects, placement, extent, [&](const Color& color) {
        // Placement goes in before the mesh so rebuildGrid lays the grid over the Size just read.
        applyPlacement(placement, extent);
        loadMeshFromTable(script, color);
    });
    // The mesh built by the loader now takes over the quad's render state and textures.
    finishLoading();
}

void Sprite::loadFromXml(XmlDataReader& reader)
{
    // Same steps as loadFromTable with XML keys; the reader must stand on the sprite's node.
    newQuad();
    XmlSpriteDescription description(reader);
    SpritePlacement placement;
    SpriteExtent extent;
    loadDescription(description, *mQuad, mSourceRects, placement, extent, [&](const Color& color) {
        applyPlacement(placement, extent);
        loadMeshFromXml(reader, color);
    });
    finishLoading();
}

// Grid counts of a mesh: neither may be 0, and the vertex storage of the
// grid must stay addressable with 32-bit sizes.
static void checkMeshSize(uint32_t cols, uint32_t rows)
{
    // Example: with a 32-byte stride the limit is 134,217,727 vertices, so 8191 x 16383 cells,
    // needing 8192 x 16384 = 134,217,728, are refused. The max with 1 keeps a zero stride from
    // dividing by zero.
    uint64_t vertices = 0;
    const uint64_t stride = computeVertexLayout(configuredVertexFormat());
    if (cols == 0 || rows == 0 || __builtin_mul_overflow(uint64_t(cols) + 1, uint64_t(rows) + 1, &vertices) ||
        vertices > std::numeric_limits<uint32_t>::max() / std::max<uint64_t>(stride, 1))
        assertFailed("VQ", "Bad mesh size specified", FILE_TAG, 817);
}

// The vertex a mesh entry names; fatal outside the grid.
static uint32_t meshVertexIndex(int64_t x, int64_t y, uint32_t cols, uint32_t rows)
{
    // Done in 64 bits so large x, y and cols cannot wrap before the check; with cols 2, (x 1, y 1)
    // gives 3 x 1 + 1 = 4.
    const int64_t index = (int64_t(cols) + 1) * y + x;
    if (index < 0 || index >= (int64_t(cols) + 1) * (int64_t(rows) + 1))
        assertFailed("VQ", "Bad index specified", FILE_TAG, 846);
    return uint32_t(index);
}

void Sprite::rebuildGrid(uint32_t cols, uint32_t rows)
{
    // Order: counts, then storage, then positions spread over mSize, then texel coordinates spread
    // over the quad's first texture.
    mCols = cols;
    mRows = rows;
    allocateGrid();
    layoutGridVertices();
    spreadDefaultTexCoords();
}

void Sprite::buildMeshWithColors(const Color& color, const std::vector<Color>& vertexColors)
{
    // Each listed colour overrides the one buildMesh set; an empty list, as when there is no Mesh
    // key, leaves every vertex at color.
    buildMesh(color);
    for (uint32_t i = 0; i < vertexColors.size(); ++i)
        *mVertexColors[i] = vertexColors[i];
}

void Sprite::loadMeshFromTable(LuaScript2& script, const Color& color)
{
    std::vector<Color> colors;
    // Without a Mesh table the sprite keeps a single cell and mHasMesh is left unchanged.
    if (script.openTable("Mesh")) {
        mHasMesh = true;
        // Missing sizes read as 0, which checkMeshSize treats as fatal.
        script.getUInt("sizeX", mCols, 0);
        script.getUInt("sizeY", mRows, 0);
        checkMeshSize(mCols, mRows);
        rebuildGrid(mCols, mRows);
        // Vertices not listed under Vertecies keep their laid-out position, default texture
        // coordinates and the sprite colour.
        colors.assign(mBaseVertices.size(), color);
        if (script.openTable("Vertecies")) {
            forEachTableEntry(
                script,
                [&] {
                    int x = 0;
                    int y = 0;
                    script.getInt("x", x, 0);
                    script.getInt("y", y, 0);
                    // An entry may overwrite a grid point already set; for the same x, y the last
                    // entry wins.
                    const uint32_t i = meshVertexIndex(x, y, mCols, mRows);
                    Color c;
                    script.getColor("Color", c);  // transparent black when missing
                    float uv[2];
                    float pos[2];
                    script.getVector2("uv", uv);
                    script.getVector2("Pos", pos);
                    mBaseVertices[i] = Vector2f(pos[0], pos[1]);
                    colors[i] = c;
                    mTexCoords[i] = Vector2f(uv[0], uv[1]);
                },
                [] {});
            // Both opened tables are closed again so readSpriteTable finds the depth it started
            // from.
            script.closeTable();
        }
        script.closeTable();
    } else {
        rebuildGrid(1, 1);
    }
    buildMeshWithColors(color, colors);
}

void Sprite::loadMeshFromXml(XmlDataReader& reader, const Color& color)
{
    std::vector<Color> colors;
    // enterNode moves the reader, so the sprite's node is saved and restored after the mesh,
    // keeping later reads on it.
    const pugi::xml_node before = reader.currentNode();
    if (reader.enterNode("Mesh")) {
        mHasMesh = true;
        reader.readUInt("sizeX", mCols);
        reader.readUInt("sizeY", mRows);
        checkMeshSize(mCols, mRows);
        rebuildGrid(mCols, mRows);
        colors.assign(mBaseVertices.size(), color);
        if (reader.enterNode("Vertecies")) {
            for (XmlArrayIterator it(reader); it != reader.arrayEnd(); it.next()) {
                unsigned x = 0;
                unsigned y = 0;
                reader.readUInt("x", x);
                reader.readUInt("y", y);
                const uint32_t i = meshVertexIndex(int32_t(x), int32_t(y), mCols, mRows);
                Color c;
                reader.readColor("Color", c);  // white when missing
                Vector2f uv;
                Vector2f pos;
                reader.readVector2("uv", uv);
                reader.readVector2("Pos", pos);
                mBaseVertices[i] = pos;
                colors[i] = c;
                mTexCoords[i] = uv;
            }
        }
        reader.setCurrentNode(before);
    } else {
        rebuildGrid(1, 1);
    }
    buildMeshWithColors(color, colors);
}

// ---------------------------------------------------------------------------
// Placement

void Sprite::setPositionXY(float x, float y)
{
    // The value is always stored, but only a real move marks the geometry dirty, so jitter below
    // 0.001 does not make updateVertices recompute.
    if (moved(mPosition.x, x) || moved(mPosition.y, y))
        mDirty = true;
    mPosition = Vector2f(x, y);
}

void Sprite::setScaleXY(float x, float y)
{
    if (moved(mScale.x, x) || moved(mScale.y, y))
        mDirty = true;
    mScale = Vector2f(x, y);
}

void Sprite::setAngle(float degrees)
{
    if (moved(mAngle, degrees))
        mDirty = true;
    mAngle = degrees;
}

void Sprite::setSize(const Vector2f& size)
{
    if (moved(mSize.x, size.x) || moved(mSize.y, size.y))
        mDirty = true;
    mSize = size;
    // Re-lays every grid vertex evenly over the new size, replacing positions that came from a
    // Mesh table or setGridVertex.
    layoutGridVertices();
}

void Sprite::setRotationCenter(const Vector2f& centre)
{
    if (moved(mRotationCenter.x, centre.x) || moved(mRotationCenter.y, centre.y))
        mDirty = true;
    mRotationCenter = centre;
}

void Sprite::setBlendMode(int32_t mode)
{
    // Both carry a blend mode, and finishLoading copied the quad's to the mesh, so a later change
    // is written to each.
    if (mQuad)
        mQuad->blendMode = mode;
    if (mMesh)
        mMesh->blendMode = mode;
}

// ---------------------------------------------------------------------------
// Colours, grid and texture region

void Sprite::setColor(const Color& color)
{
    // Writes straight into the mesh's vertex colours; no dirty flag is needed because draw copies
    // colours on every call.
    for (Color* c : mVertexColors)
        *c = color;
}

uint32_t Sprite::gridIndex(uint32_t col, uint32_t row, int line) const
{
    // Computed in 64 bits so row * (cols + 1) cannot wrap past the bound check; line only labels
    // the fatal report.
    const uint64_t index = uint64_t(row) * (uint64_t(mCols) + 1) + col;
    if (index >= mBaseVertices.size())
        assertFailed("VQ", "Bad coordinates specified", FILE_TAG, line);
    return uint32_t(index);
}

void Sprite::setGridVertex(const Vector2f& position, uint32_t col, uint32_t row)
{
    // Dirty so the next updateVertices moves this point on screen.
    mBaseVertices[gridIndex(col, row, 252)] = position;
    mDirty = true;
}

void Sprite::setGridTexCoord(const Vector2f& uv, uint32_t col, uint32_t row)
{
    mTexCoords[gridIndex(col, row, 270)] = uv;
    mDirty = true;
}

// The pointer stays valid only until mTexCoords is reallocated by rebuildGrid.
Vector2f* Sprite::gridTexCoord(uint32_t col, uint32_t row)
{
    return &mTexCoords[gridIndex(col, row, 280)];
}

void Sprite::setSourceRect(uint32_t index, const Rect& rect, bool update)
{
    // An index at or past the end appends one rect at the end, whatever the index.
    if (index >= mSourceRects.size())
        mSourceRects.push_back(rect);
    else
        mSourceRects[index] = rect;
    // Only rect 0 feeds the grid's texture coordinates.
    if (update)
        updateTexCoords();
}

void Sprite::setSourceRectNormalized(const Rect& rect)
{
    // Fractions become texels: a 256 x 128 texture turns (0.5, 0, 1, 0.5) into (128, 0, 256, 64).
    // Without a texture the rect becomes all zero.
    const Texture* t = mQuad ? firstTexture(*mQuad) : nullptr;
    const float w = t ? float(t->mWidth) : 0.0f;
    const float h = t ? float(t->mHeight) : 0.0f;
    if (mSourceRects.empty())
        mSourceRects.emplace_back();
    mSourceRects[0] = Rect(rect.left * w, rect.top * h, rect.right * w, rect.bottom * h);
    updateTexCoords();
}

void Sprite::updateTexCoords()
{
    // Returns early with no source rect or an empty grid, which avoids dividing by zero. Example:
    // left 16 and width 64 over 2 columns gives u 16, 48, 80.
    if (mSourceRects.empty() || mCols == 0 || mRows == 0)
        return;
    const Rect& r = mSourceRects[0];
    const float stepU = r.width() / float(mCols);
    const float stepV = r.height() / float(mRows);
    for (uint32_t row = 0; row <= mRows; ++row)
        for (uint32_t col = 0; col <= mCols; ++col)
            mTexCoords[row * (mCols + 1) + col] = Vector2f(r.left + float(col) * stepU, r.top + float(row) * stepV);
}

void Sprite::layoutGridVertices()
{
    // Example: size 100 x 50 with 2 x 1 cells gives x 0, 50, 100 and y 0, 50.
    if (mCols == 0 || mRows == 0)
        return;
    for (uint32_t row = 0; row <= mRows; ++row)
        for (uint32_t col = 0; col <= mCols; ++col)
            mBaseVertices[row * (mCols + 1) + col] =
                Vector2f(mSize.x * float(col) / float(mCols), mSize.y * float(row) / float(mRows));
}

Texture* Sprite::texture() const
{
    return mQuad ? firstTexture(*mQuad) : nullptr;
}

// ---------------------------------------------------------------------------
// Geometry and drawing

void Sprite::updateVertices()
{
    // Nothing is recomputed unless a setter or transformVertices marked the geometry dirty since
    // the last call.
    if (!mDirty)
        return;
    // The rotation centre is relative to the position, so c is in the same space as the placed
    // vertices.
    const Vector2f c(mPosition.x + mRotationCenter.x, mPosition.y + mRotationCenter.y);
    // Degrees to radians.
    const float theta = mAngle * 0.017453292f;
    const float cs = std::cos(theta);
    const float sn = std::sin(theta);
    for (size_t i = 0; i < mVertexPositions.size(); ++i) {
        const Vector2f& b = mBaseVertices[i];
        // Base vertices scale about the sprite origin, then rotate about c. Example: angle 90,
        // base (10, 0), scale 1, centre (0, 0), position (5, 5) gives dx 10, dy 0 and the point
        // (5, 15).
        const float dx = b.x * mScale.x + mPosition.x - c.x;
        const float dy = b.y * mScale.y + mPosition.y - c.y;
        mVertexPositions[i][0] = c.x + dx * cs - dy * sn;
        mVertexPositions[i][1] = c.y + dx * sn + dy * cs;
    }
    mDirty = false;
}

void Sprite::transformVertices(const float m[9])
{
    // m is read as a 3 x 3 matrix: m[0], m[1] and m[3], m[4] carry scale and rotation, m[6], m[7]
    // the translation; position, scale and angle are ignored.
    for (size_t i = 0; i < mVertexPositions.size(); ++i) {
        const Vector2f& b = mBaseVertices[i];
        mVertexPositions[i][0] = b.x * m[0] + b.y * m[3] + m[6];
        mVertexPositions[i][1] = b.x * m[1] + b.y * m[4] + m[7];
    }
    // Marking dirty means the next updateVertices replaces these positions with the placement
    // transform.
    mDirty = true;
}

void Sprite::draw()
{
    // Nothing is drawn until both the quad and the mesh exist and the grid has cells.
    if (!mQuad || !mMesh || mCols == 0 || mRows == 0)
        return;
    RenderSystem* renderSystem = RenderSystem::instance();
    // With no source rect a default Rect feeds the clip shift factors.
    const Rect source = mSourceRects.empty() ? Rect() : mSourceRects[0];
    // The shift per clipped unit is the source's pixels per unit of size
    // over the scale, times the cell's own texels per drawn unit: the
    // second factor is what follows an outside matrix's scale.
    const float kx = clipShiftFactor(source.width(), mSize.x, mScale.x);
    const float ky = clipShiftFactor(source.height(), mSize.y, mScale.y);
    VertexAccess quad(*mQuad);
    const uint32_t stride = mCols + 1;
    for (uint32_t row = 0; row < mRows; ++row) {
        for (uint32_t col = 0; col < mCols; ++col) {
            const uint32_t c0 = row * stride + col;
            // Top-left, top-right, bottom-right, bottom-left of the cell, written to quad vertices
            // 0 to 3 in that order.
            const uint32_t corners[4] = {c0, c0 + 1, c0 + stride + 1, c0 + stride};
            // Cell extents on screen and in texels convert a clipped distance into a texel shift;
            // extents under 1e-10 skip the shift instead of dividing by near zero.
            const float dx = mVertexPositions[corners[1]][0] - mVertexPositions[corners[0]][0];
            const float dy = mVertexPositions[corners[3]][1] - mVertexPositions[corners[0]][1];
            const float du = mTexCoords[corners[1]].x - mTexCoords[corners[0]].x;
            const float dv = mTexCoords[corners[3]].y - mTexCoords[corners[0]].y;
            for (uint32_t k = 0; k < 4; ++k) {
                const uint32_t corner = corners[k];
                const float* p = mVertexPositions[corner];
                float x = p[0];
                float y = p[1];
                float shiftU = 0.0f;
                float shiftV = 0.0f;
                if (mClipEnabled) {
                    const float xc = middleOf(x, mClipRect.left, mClipRect.right);
                    const float yc = middleOf(y, mClipRect.top, mClipRect.bottom);
                    if (std::fabs(dx) > 1e-10f)
                        shiftU = -(x - xc) * kx * du / dx;
                    if (std::fabs(dy) > 1e-10f)
                        shiftV = -(y - yc) * ky * dv / dy;
                    x = xc;
                    y = yc;
                }
                float* out = quad.position(k);
                out[0] = x;
                out[1] = y;
                out[2] = p[2];
                // The texel scale turns texels into 0..1, and mirroring flips within that range,
                // e.g. u 0.25 becomes 0.75.
                float u = (mTexCoords[corner].x + shiftU) * mTexelScale.x;
                float v = (mTexCoords[corner].y + shiftV) * mTexelScale.y;
                float* uv = quad.texCoord(k);
                uv[0] = mMirrorH ? 1.0f - u : u;
                uv[1] = mMirrorV ? 1.0f - v : v;
                *quad.color(k) = *mVertexColors[corner];
            }
            // One draw call per cell, each from the same reused quad.
            renderSystem->drawRenderData(mQuad.get());
        }
    }
}

// ---------------------------------------------------------------------------
// Animation

void Sprite::bindAnimation(Animation& animation)
{
    // The animation keeps raw pointers to these members; they stay valid only while the sprite
    // lives, its vectors are not resized and the mesh is not rebuilt.
    animation.bindVector2("pos", &mPosition);
    animation.bindFloat("angle", &mAngle);
    animation.bindVector2("scale", &mScale);
    animation.bindVector2("rotCenter", &mRotationCenter);
    // Every vertex colour is bound under the single key "color", so one track drives them all.
    for (Color* c : mVertexColors)
        animation.bindColor("color", c);
    // A sprite without a source rect has nothing to bind there.
    if (!mSourceRects.empty()) {
        animation.bindRect("SrcRect0", &mSourceRects[0]);
        // A change to SrcRect0 re-spreads the texture coordinates over the grid.
        animation.bindSetter("SrcRect0", new Function<Sprite>(this, &Sprite::updateTexCoords));
    }
    for (const char* name : {"pos", "angle", "scale", "rotCenter"})
        animation.bindSetter(name, new Function<Sprite>(this, &Sprite::markDirty));
    if (!mHasMesh)
        return;
    // Per-vertex keys p0, c0, uv0 and so on exist only for sprites loaded with a Mesh.
    for (uint32_t i = 0; i < mBaseVertices.size(); ++i) {
        const std::string index = uintToString(i);
        animation.bindVector2("p" + index, &mBaseVertices[i]);
        animation.bindColor("c" + index, mVertexColors[i]);
        animation.bindVector2("uv" + index, &mTexCoords[i]);
        animation.bindSetter("p" + index, new Function<Sprite>(this, &Sprite::markDirty));
        animation.bindSetter("uv" + index, new Function<Sprite>(this, &Sprite::markDirty));
    }
}

}  // namespace VQ
