// The render system's batched drawing: whether data shows and where it
// lands, the two open batches it joins, and the camera's transform.
//
// Every draw goes through here, so the commonest case (one quad under a
// transform that neither turns nor shears) takes a short path: four-wide
// vector arithmetic (the compiler's vector extensions, which GCC and Clang
// share) for its bounds and cells, lookups in place of branches no
// predictor could guess, and only the work the lanes ask for.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "render_system.h"

namespace VQ {

namespace {

using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));

// Lane by lane; where NaN is never an operand, which the callers see to.
// With SSE a single instruction each: the portable form has to keep NaN's
// rules and takes four.
#if defined(__SSE__)
Float4 lesser(Float4 a, Float4 b)
{
    return Float4(_mm_min_ps(__m128(a), __m128(b)));
}

Float4 greater(Float4 a, Float4 b)
{
    return Float4(_mm_max_ps(__m128(a), __m128(b)));
}
#else
Float4 lesser(Float4 a, Float4 b)
{
    return b < a ? b : a;
}

Float4 greater(Float4 a, Float4 b)
{
    return a < b ? b : a;
}
#endif

// Whether a lane of either is not a number.
#if defined(__SSE__)
bool anyNaN(Float4 a, Float4 b)
{
    return _mm_movemask_ps(_mm_cmpunord_ps(__m128(a), __m128(b))) != 0;
}
#else
bool anyNaN(Float4 a, Float4 b)
{
    const Float4 sum = a + b;
    return std::isnan((sum[0] + sum[1]) + (sum[2] + sum[3]));
}
#endif

// The two halves of a vector swapped.
Float4 halvesSwapped(Float4 v)
{
    return __builtin_shufflevector(v, v, 2, 3, 0, 1);
}

Float4 load4(const float* values)
{
    Float4 v;
    std::memcpy(&v, values, sizeof(v));
    return v;
}

// The coverage grid's cells on each axis, as the mapping to cells uses them.
constexpr float COLUMN_COUNT = 128.0f;
constexpr float ROW_COUNT = 64.0f;

// A blend mode that sets no destination blend of its own draws with the one
// the device has.
bool keepsTheDeviceBlend(int32_t blendMode)
{
    return blendMode < BLEND_ALPHA || blendMode > BLEND_ADD;
}

uint32_t roundUpToQuad(uint32_t vertices)
{
    return (vertices + 3) / 4 * 4;
}

// Bits x0 .. x1 (cells 0 .. GRID_COLUMNS - 1, x0 <= x1) of the left and the
// right word of a row: two shifts of one double word, with no branch, since
// which word a draw's columns fall in is anyone's guess.
[[gnu::always_inline]] inline void rowBits(int x0, int x1, uint64_t& left, uint64_t& right)
{
    using Columns = unsigned __int128;
    const Columns all = ~Columns(0);
    const Columns bits = (all << x0) & (all >> (127 - x1));
    left = uint64_t(bits);
    right = uint64_t(bits >> 64);
}

// Whether any vertex shows (alpha above 0) and whether every vertex is at
// full alpha; without vertex colours every vertex is opaque white.
struct VertexAlphas {
    bool anyVisible = true;
    bool allFull = true;
};

VertexAlphas scanAlphas(const VertexStorage& storage, const VertexLayout& layout)
{
    if (!layout.has(VC_DIFFUSE))
        return {};
    const uint32_t stride = layout.stride;
    const uint8_t* at = storage.bytes.data() + layout.offsets[VC_DIFFUSE] + 3;
    if (storage.count == 4) {
        const uint8_t a0 = at[0], a1 = at[stride], a2 = at[2 * stride], a3 = at[3 * stride];
        return {(a0 | a1 | a2 | a3) != 0, (a0 & a1 & a2 & a3) == 0xFF};
    }
    uint8_t any = 0, all = 0xFF;
    for (uint32_t i = 0; i < storage.count; ++i, at += stride) {
        any |= *at;
        all &= *at;
    }
    return {any != 0, all == 0xFF};
}

// The bounds of the vertices' x and y before the transform, as (x0, y0, x1,
// y1); false when a coordinate is not a number (a NaN passes every min and
// max unseen, but not a sum).
bool positionBoundsOfAny(const RenderSystem::VertexSpan& vertices, const VertexLayout& layout, Float4& bounds)
{
    const uint8_t* at = vertices.bytes + layout.offsets[VC_POSITION];
    float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
    float check = 0.0f;
    for (uint32_t i = 0; i < vertices.count; ++i, at += layout.stride) {
        float p[2];
        std::memcpy(p, at, sizeof(p));
        check += p[0] + p[1];
        x0 = std::min(x0, p[0]);
        x1 = std::max(x1, p[0]);
        y0 = std::min(y0, p[1]);
        y1 = std::max(y1, p[1]);
    }
    bounds = Float4{x0, y0, x1, y1};
    return !std::isnan(check);
}

// The x and y of a quad's four vertices, two to a vector; false when one is
// not a number.
[[gnu::always_inline]] inline bool quadPositions(const uint8_t* vertices, const VertexLayout& layout, Float4& first,
                                                 Float4& second)
{
    const uint32_t stride = layout.stride;
    const uint8_t* at = vertices + layout.offsets[VC_POSITION];
    float pairs[8];
    std::memcpy(pairs, at, 8);
    std::memcpy(pairs + 2, at + stride, 8);
    std::memcpy(pairs + 4, at + 2 * stride, 8);
    std::memcpy(pairs + 6, at + 3 * stride, 8);
    first = load4(pairs);
    second = load4(pairs + 4);
    return !anyNaN(first, second);
}

// The same for one quad, the commonest data, two vertices to a vector.
[[gnu::always_inline]] inline bool positionBounds(const RenderSystem::VertexSpan& vertices,
                                                  const VertexLayout& layout, Float4& bounds)
{
    if (vertices.count != 4)
        return positionBoundsOfAny(vertices, layout, bounds);
    Float4 first, second;
    if (!quadPositions(vertices.bytes, layout, first, second))
        return false;
    const Float4 low = lesser(first, second), high = greater(first, second);
    bounds = __builtin_shufflevector(lesser(low, halvesSwapped(low)), greater(high, halvesSwapped(high)), 0, 1, 4, 5);
    return true;
}

// Copies whole vertices; one quad of the engine's vertex format, the
// commonest, in moves of known size.
void copyVertices(uint8_t* to, const uint8_t* from, size_t bytes)
{
    constexpr size_t ONE_QUAD = 4 * 24;
    if (bytes != ONE_QUAD) {
        std::memcpy(to, from, bytes);
        return;
    }
    std::memcpy(to, from, 16);
    std::memcpy(to + 16, from + 16, 16);
    std::memcpy(to + 32, from + 32, 16);
    std::memcpy(to + 48, from + 48, 16);
    std::memcpy(to + 64, from + 64, 16);
    std::memcpy(to + 80, from + 80, 16);
}

}  // namespace

// ---------------------------------------------------------------------------
// The coverage grid

// A kilobyte cleared at once costs less than keeping the marked rows at
// every mark.
void RenderSystem::CoverageGrid::clear()
{
    std::fill(std::begin(mRows), std::end(mRows), Row{});
}

[[gnu::always_inline]] inline void RenderSystem::CoverageGrid::mark(const CellSpan& cells)
{
    uint64_t left, right;
    rowBits(cells.x0, cells.x1, left, right);
    // Most draws cover a row or two: those take no loop, whose varying
    // length the predictor would miss.
    if (cells.y1 <= cells.y0 + 1) {
        // A one-row draw marks the spare row second: two marks of one row
        // would have the second read what the first is still writing, and
        // the processor, guessing wrong which marks meet, starts over.
        const int second = cells.y1 != cells.y0 ? cells.y1 : GRID_ROWS;
        mRows[cells.y0].words[0] |= left;
        mRows[cells.y0].words[1] |= right;
        mRows[second].words[0] |= left;
        mRows[second].words[1] |= right;
    } else {
        for (int row = cells.y0; row <= cells.y1; ++row) {
            mRows[row].words[0] |= left;
            mRows[row].words[1] |= right;
        }
    }
}

[[gnu::always_inline]] inline bool RenderSystem::CoverageGrid::touches(const CellSpan& cells) const
{
    uint64_t left, right;
    rowBits(cells.x0, cells.x1, left, right);
    const auto meets = [&](int row) { return ((mRows[row].words[0] & left) | (mRows[row].words[1] & right)) != 0; };
    if (cells.y1 <= cells.y0 + 1)
        return meets(cells.y0) || meets(cells.y1);
    for (int row = cells.y0; row <= cells.y1; ++row)
        if (meets(row))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Where data lands

// Worked out with the transform: a program of the game's own places
// vertices itself, and before the first transform nothing says where they
// land. Every change of target or viewport is followed by applyTransform.
void RenderSystem::updateCellMapping()
{
    static_assert(int(COLUMN_COUNT) == GRID_COLUMNS && int(ROW_COUNT) == GRID_ROWS);
    // The later lane's vertices were queued under the old mapping, and are
    // placed only when a draw asks (see markLaterPlaces).
    mLaterPlacesKnown = false;
    CellMapping cells;
    const GfxViewport viewport = mDevice ? mDevice->viewport() : GfxViewport{};
    if (!mTransformApplied || mVertexShaderBound || viewport.width == 0 || viewport.height == 0) {
        mCells = cells;
        return;
    }
    // Normalised device coordinates -1 .. 1 become cells 0 .. COLUMN_COUNT
    // and 0 .. ROW_COUNT.
    const float halfX = COLUMN_COUNT / 2.0f;
    const float halfY = ROW_COUNT / 2.0f;
    const auto& m = mTransform.m;
    cells.xx = m[0][0] * halfX;
    cells.yx = m[1][0] * halfX;
    cells.x0 = (m[3][0] + 1.0f) * halfX;
    cells.xy = m[0][1] * halfY;
    cells.yy = m[1][1] * halfY;
    cells.y0 = (m[3][1] + 1.0f) * halfY;
    cells.marginX = 4.0f / float(viewport.width) * halfX;
    cells.marginY = 4.0f / float(viewport.height) * halfY;
    const float scale[4] = {cells.xx, cells.yy, cells.xx, cells.yy};
    const float offset[4] = {cells.x0, cells.y0, cells.x0, cells.y0};
    const float margin[4] = {-cells.marginX, -cells.marginY, cells.marginX, cells.marginY};
    for (int i = 0; i < 4; ++i) {
        cells.magnitude[i] = std::fabs(scale[i]);
        cells.flip[i] = std::signbit(scale[i]) ? 0x80000000u : 0u;
    }
    std::copy(std::begin(scale), std::end(scale), cells.scale);
    std::copy(std::begin(offset), std::end(offset), cells.offset);
    std::copy(std::begin(margin), std::end(margin), cells.margin);
    const bool finite = std::isfinite(cells.xx) && std::isfinite(cells.yx) && std::isfinite(cells.x0) &&
                        std::isfinite(cells.xy) && std::isfinite(cells.yy) && std::isfinite(cells.y0);
    const bool plane = finite && m[0][3] == 0.0f && m[1][3] == 0.0f && m[2][3] == 0.0f && m[3][3] == 1.0f &&
                       m[2][0] == 0.0f && m[2][1] == 0.0f;
    if (!plane) {
        cells.kind = CellMapping::Kind::Projective;
    } else if (cells.yx == 0.0f && cells.xy == 0.0f && cells.xx != 0.0f && cells.yy != 0.0f) {
        cells.kind = CellMapping::Kind::AxisAligned;
        // The target's cells, as positions before the transform.
        const auto span = [](float scale, float offset, float cellCount, float& low, float& high) {
            low = -offset / scale;
            high = (cellCount - offset) / scale;
            if (low > high)
                std::swap(low, high);
        };
        span(cells.xx, cells.x0, COLUMN_COUNT, cells.insideX0, cells.insideX1);
        span(cells.yy, cells.y0, ROW_COUNT, cells.insideY0, cells.insideY1);
    } else {
        cells.kind = CellMapping::Kind::Plane;
    }
    mCells = cells;
}

// Nearly all data has its first vertex inside the target, and that alone
// keeps it in view; under the commonest transform the test is four
// comparisons, kept inline.
inline bool RenderSystem::firstVertexInside(const VertexStorage& storage, const VertexLayout& layout) const
{
    const CellMapping& c = mCells;
    float p[2];
    std::memcpy(p, storage.bytes.data() + layout.offsets[VC_POSITION], sizeof(p));
    if (c.kind == CellMapping::Kind::AxisAligned)
        return p[0] >= c.insideX0 && p[0] <= c.insideX1 && p[1] >= c.insideY0 && p[1] <= c.insideY1;
    return firstVertexTransformedInside(storage, layout);
}

bool RenderSystem::firstVertexTransformedInside(const VertexStorage& storage, const VertexLayout& layout) const
{
    const CellMapping& c = mCells;
    float p[3];
    std::memcpy(p, storage.bytes.data() + layout.offsets[VC_POSITION], sizeof(p));
    switch (c.kind) {
    case CellMapping::Kind::None:
    case CellMapping::Kind::AxisAligned:
        return false;
    case CellMapping::Kind::Plane: {
        const float x = p[0] * c.xx + p[1] * c.yx + c.x0;
        const float y = p[0] * c.xy + p[1] * c.yy + c.y0;
        return x >= 0.0f && x <= COLUMN_COUNT && y >= 0.0f && y <= ROW_COUNT;
    }
    case CellMapping::Kind::Projective:
        break;
    }
    const auto& m = mTransform.m;
    const float x = p[0] * m[0][0] + p[1] * m[1][0] + p[2] * m[2][0] + m[3][0];
    const float y = p[0] * m[0][1] + p[1] * m[1][1] + p[2] * m[2][1] + m[3][1];
    const float w = p[0] * m[0][3] + p[1] * m[1][3] + p[2] * m[2][3] + m[3][3];
    return w > 0.0f && std::fabs(x) <= w && std::fabs(y) <= w;
}

// One quad under an axis-aligned mapping. An axis whose scale is negative
// is mirrored before the bounds are taken (-p * |s| is p * s to the bit), so
// the bounds scale straight into the cells' first and last corners: the
// shortest chain from the vertices to the grid, which every draw that may
// pass waits on.
[[gnu::always_inline]] inline bool RenderSystem::placeQuad(const uint8_t* vertices, const VertexLayout& layout,
                                                           ViewRect& rect) const
{
    const CellMapping& c = mCells;
    Float4 first, second;
    if (!quadPositions(vertices, layout, first, second))
        return false;
    Int4 flip;
    std::memcpy(&flip, c.flip, sizeof(flip));
    const Float4 a = Float4(Int4(first) ^ flip), b = Float4(Int4(second) ^ flip);
    const Float4 low = lesser(a, b), high = greater(a, b);
    const Float4 bounds =
        __builtin_shufflevector(lesser(low, halvesSwapped(low)), greater(high, halvesSwapped(high)), 0, 1, 4, 5);
    const Float4 cells = bounds * load4(c.magnitude) + load4(c.offset);
    std::memcpy(&rect, &cells, sizeof(rect));
    return true;
}

[[gnu::always_inline]] inline bool RenderSystem::placeInView(const VertexSpan& vertices, const VertexLayout& layout,
                                                             ViewRect& rect) const
{
    const CellMapping& c = mCells;
    Float4 bounds;
    if (c.kind != CellMapping::Kind::AxisAligned || !layout.has(VC_POSITION))
        return placeThroughTransform(vertices, layout, rect);
    if (vertices.count == 4)
        return placeQuad(vertices.bytes, layout, rect);
    if (!positionBoundsOfAny(vertices, layout, bounds))
        return false;
    // Both corners at once; finite bounds and the mapping's finite factors
    // give no NaN here.
    const Float4 corners = bounds * load4(c.scale) + load4(c.offset);
    const Float4 turned = halvesSwapped(corners);
    const Float4 cells = __builtin_shufflevector(lesser(corners, turned), greater(corners, turned), 0, 1, 4, 5);
    std::memcpy(&rect, &cells, sizeof(rect));
    return true;
}

bool RenderSystem::placeThroughTransform(const VertexSpan& vertices, const VertexLayout& layout,
                                         ViewRect& rect) const
{
    const CellMapping& c = mCells;
    Float4 bounds;
    if (c.kind == CellMapping::Kind::None || !layout.has(VC_POSITION))
        return false;
    ViewRect out{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    float check = 0.0f;
    const auto take = [&](float x, float y) {
        check += x + y;
        out.x0 = std::min(out.x0, x);
        out.x1 = std::max(out.x1, x);
        out.y0 = std::min(out.y0, y);
        out.y1 = std::max(out.y1, y);
    };
    if (c.kind == CellMapping::Kind::Plane) {
        if (!positionBounds(vertices, layout, bounds))
            return false;
        // The corners of the bounds hold every vertex between them.
        for (const float x : {bounds[0], bounds[2]})
            for (const float y : {bounds[1], bounds[3]})
                take(x * c.xx + y * c.yx + c.x0, x * c.xy + y * c.yy + c.y0);
    } else {
        const auto& m = mTransform.m;
        const uint8_t* at = vertices.bytes + layout.offsets[VC_POSITION];
        for (uint32_t i = 0; i < vertices.count; ++i, at += layout.stride) {
            float p[3];
            std::memcpy(p, at, sizeof(p));
            const float w = p[0] * m[0][3] + p[1] * m[1][3] + p[2] * m[2][3] + m[3][3];
            if (!(w > 0.0f))
                return false;
            const float x = (p[0] * m[0][0] + p[1] * m[1][0] + p[2] * m[2][0] + m[3][0]) / w;
            const float y = (p[0] * m[0][1] + p[1] * m[1][1] + p[2] * m[2][1] + m[3][1]) / w;
            take((x + 1.0f) * (COLUMN_COUNT / 2.0f), (y + 1.0f) * (ROW_COUNT / 2.0f));
        }
    }
    rect = out;
    return !std::isnan(check);
}

// Whether the data lies wholly beyond one edge of the target (with the
// view's margin), so that it would touch no pixel.
bool RenderSystem::outsideTheView(const ViewRect& rect) const
{
    const CellMapping& c = mCells;
    return rect.x1 < -c.marginX || rect.x0 > COLUMN_COUNT + c.marginX || rect.y1 < -c.marginY ||
           rect.y0 > ROW_COUNT + c.marginY;
}

// The cells a rectangle touches, the edges' cells holding whatever lies
// beyond; with the margin, those it may touch.
[[gnu::always_inline]] inline RenderSystem::CellSpan RenderSystem::cellsOf(const ViewRect& rect,
                                                                            bool withMargin) const
{
    Float4 at = load4(&rect.x0);
    if (withMargin)
        at += load4(mCells.margin);
    const Float4 last{COLUMN_COUNT - 1.0f, ROW_COUNT - 1.0f, COLUMN_COUNT - 1.0f, ROW_COUNT - 1.0f};
    const Int4 cells = __builtin_convertvector(lesser(greater(at, Float4{}), last), Int4);
    return {cells[0], cells[1], cells[2], cells[3]};
}

// ---------------------------------------------------------------------------
// Queueing

// Whether data of this state (its `opaque` saying only whether every vertex
// is at full alpha) draws with the lane's: the same texture, kind, blend and
// address mode, and then the same opacity, which for the lane's texture and
// blend rests on the vertex alpha alone.
inline bool RenderSystem::joins(const BatchLane& lane, const DrawState& state)
{
    return lane.state.texture == state.texture && lane.state.blendMode == state.blendMode &&
           lane.state.primitiveKind == state.primitiveKind && lane.state.addressMode == state.addressMode &&
           lane.state.textured && lane.state.opaque == (state.opaque && lane.opaqueAtFullAlpha);
}

void RenderSystem::drawRenderData(const RenderData* data)
{
    if (!data)
        return;
    if (mCountPixels)
        countRasterizedPixels(*data);
    for (const TextureBase* t : data->textures)
        if (t && !t->mReady)
            return;
    const VertexStorage* storage = data->vertices.get();
    if (!storage || storage->count == 0)
        return;
    const VertexLayout& layout = *mLayout;
    if (layout.format != mSettings.vertexFormat)
        computeVertexLayout(mSettings.vertexFormat);
    const uint32_t stride = layout.stride;
    if (storage->bytes.size() < size_t(storage->count) * stride)
        return;
    const VertexAlphas alphas = scanAlphas(*storage, layout);
    if (!alphas.anyVisible)
        return;
    const VertexSpan whole{storage->bytes.data(), storage->count};
    if (layout.has(VC_POSITION) && !firstVertexInside(*storage, layout) && leftOutOfView(whole, data->blendMode))
        return;
    // Outside a frame, or while the device is lost, there is nowhere to write.
    if (!mVertexWritePointer)
        return;
    if (mDrawingDistortion && mDistortionReachKnown) {
        ViewRect rect;
        if (!placeInView(whole, layout, rect)) {
            mDistortionReachKnown = false;
        } else {
            // Each frame starts it empty, its lows above its highs.
            ViewRect& reach = mDistortionReach;
            reach.x0 = std::min(reach.x0, rect.x0);
            reach.y0 = std::min(reach.y0, rect.y0);
            reach.x1 = std::max(reach.x1, rect.x1);
            reach.y1 = std::max(reach.y1, rect.y1);
        }
    }

    DrawState state;
    state.textured = !data->textures.empty();
    state.texture = state.textured ? data->textures[0] : nullptr;
    state.primitiveKind = data->primitiveKind;
    state.blendMode = data->blendMode;
    if (mSkippedDataBlend >= 0) {
        if (keepsTheDeviceBlend(state.blendMode))
            state.blendMode = mSkippedDataBlend;
        mSkippedDataBlend = -1;
    }
    state.addressMode = data->addressMode;
    // Whether the data draws opaque is settled by the lane it joins (see
    // joins), or when it opens one.
    state.opaque = alphas.allFull;

    // Only whole primitives are queued, so a stray vertex cannot shift every
    // later primitive of the batch; data larger than the buffer goes in
    // chunks of whole primitives.
    static_assert(MAX_BATCH_VERTICES % 4 == 0);
    uint32_t remaining = state.primitiveKind == PRIMITIVE_QUADS   ? storage->count & ~3u
                         : state.primitiveKind == PRIMITIVE_LINES ? storage->count & ~1u
                                                                  : storage->count;
    const uint8_t* source = storage->bytes.data();
    if (remaining <= MAX_BATCH_VERTICES) {
        queueVertices(state, whole, source, remaining, stride);
        return;
    }
    while (remaining > 0 && mVertexWritePointer) {
        const uint32_t chunk = std::min(remaining, MAX_BATCH_VERTICES);
        queueChunk(state, whole, source, chunk, stride);
        source += size_t(chunk) * stride;
        remaining -= chunk;
    }
}

// Whether data whose first vertex lies outside the target lies wholly
// outside it, and is left out. Rare, so kept out of the common path.
[[gnu::noinline]] bool RenderSystem::leftOutOfView(const VertexSpan& whole, int32_t blendMode)
{
    ViewRect rect;
    if (!placeInView(whole, *mLayout, rect) || !outsideTheView(rect))
        return false;
    // Drawn, the data would have set its blend, and data after it that
    // keeps the device's blend would draw with that one.
    if (!keepsTheDeviceBlend(blendMode))
        mSkippedDataBlend = blendMode;
    return true;
}

// Data that covers what lies beneath it (an alpha blend of opaque texels at
// full vertex alpha) is drawn with blending and the alpha test off: the
// blend would return the source and the test would pass every fragment, so
// the pixels are the same and the rasteriser reads no target. This checks
// the state and the texels; the caller has checked the vertex alpha.
bool RenderSystem::drawsOpaque(int32_t blendMode, const TextureBase* texture) const
{
    if (blendMode != BLEND_ALPHA || mPixelShaderBound)
        return false;
    return !texture || (texture->mHandle && texture->mHandle->opaque());
}

void RenderSystem::skipBlending(bool skip)
{
    if (!mDevice || skip == mBlendingSkipped)
        return;
    if (skip) {
        mSkippedBlend = mDevice->renderState(RenderState::AlphaBlendEnable);
        mSkippedAlphaTest = mDevice->renderState(RenderState::AlphaTestEnable);
        mDevice->setRenderState(RenderState::AlphaBlendEnable, 0);
        mDevice->setRenderState(RenderState::AlphaTestEnable, 0);
    } else {
        mDevice->setRenderState(RenderState::AlphaBlendEnable, mSkippedBlend);
        mDevice->setRenderState(RenderState::AlphaTestEnable, mSkippedAlphaTest);
    }
    mBlendingSkipped = skip;
}

// Whether data may be drawn before every draw of the later lane: it lands
// where none of them does (with the view's margin), and its blend mode is
// one that sets the device's blend itself (any other keeps whatever blend
// was drawn before it, and that would change).
[[gnu::always_inline]] inline bool RenderSystem::mayPassTheLaterLane(const DrawState& state, const VertexSpan& whole)
{
    if (keepsTheDeviceBlend(state.blendMode))
        return false;
    if (mLaterMarkedBytes < mLaterBytes)
        markLaterPlaces();
    if (!mLaterPlacesKnown)
        return false;
    ViewRect where;
    return placeInView(whole, *mLayout, where) && !mLaterCover.touches(cellsOf(where, false));
}

// The later lane's primitives not yet on its coverage grid go there, one by
// one, straight from the vertices the lane holds: only a draw that may pass
// the lane asks for them, so a lane nobody tries to pass costs nothing, and
// the loop runs over vertices just copied, with nothing else to do.
void RenderSystem::markLaterPlaces()
{
    const VertexLayout& layout = *mLayout;
    const int32_t kind = mLanes[1].state.primitiveKind;
    // A kind drawn as neither quads nor lines touches no pixel.
    const uint32_t unit = kind == PRIMITIVE_QUADS ? 4 : kind == PRIMITIVE_LINES ? 2 : 0;
    const size_t step = size_t(unit) * layout.stride;
    // Counted in locals: the grid's words are of the counters' type, and
    // each mark would otherwise send them back through memory.
    const uint8_t* at = mLaterVertices.data() + mLaterMarkedBytes;
    const uint8_t* const end = mLaterVertices.data() + mLaterBytes;
    bool known = mLaterPlacesKnown;
    if (unit == 4 && mCells.kind == CellMapping::Kind::AxisAligned && layout.has(VC_POSITION)) {
        // The commonest lane, quads under a view that neither turns nor
        // shears, in a loop of its own.
        for (; known && size_t(end - at) >= step; at += step) {
            ViewRect rect;
            if (placeQuad(at, layout, rect))
                mLaterCover.mark(cellsOf(rect, true));
            else
                known = false;
        }
    } else if (unit != 0) {
        for (; known && size_t(end - at) >= step; at += step) {
            ViewRect rect;
            if (placeInView({at, unit}, layout, rect))
                mLaterCover.mark(cellsOf(rect, true));
            else
                known = false;
        }
    }
    mLaterPlacesKnown = known;
    mLaterMarkedBytes = mLaterBytes;
}

// Quads of the later lane are indexed from a multiple of four vertices.
inline bool RenderSystem::laterFits(uint32_t laterVertices) const
{
    return roundUpToQuad(mLanes[0].vertexCount) + laterVertices <= MAX_BATCH_VERTICES;
}

void RenderSystem::openLane(const DrawState& state)
{
    BatchLane& lane = mLanes[mLaneCount];
    lane.state = state;
    lane.opaqueAtFullAlpha = drawsOpaque(state.blendMode, state.texture);
    lane.state.opaque = state.opaque && lane.opaqueAtFullAlpha;
    lane.first = 0;
    lane.vertexCount = 0;
    lane.primitives = 0;
    if (mLaneCount == 1) {
        mLaterPlacesKnown = true;
        mLaterMarkedBytes = 0;
        mLaterCover.clear();
    }
    ++mLaneCount;
}

// Data that joins no open lane opens one: the later, where the earlier may
// stay open, else the first after a flush. Data without textures always
// starts a batch of its own.
uint32_t RenderSystem::openLaneFor(const DrawState& state, uint32_t count)
{
    if (!state.textured) {
        flushBatch();
        openLane(state);
        return 0;
    }
    if (mLaneCount == 2)
        flushFirstLane();
    if (mLaneCount == 1 && laterFits(count)) {
        openLane(state);
        return 1;
    }
    flushBatch();
    openLane(state);
    return 0;
}

// The lane for data that joins neither the only lane nor the later one:
// the earlier where it may pass the later, else a new one. Out of line, so
// that the common path, joining as it stands, stays short.
[[gnu::noinline]] uint32_t RenderSystem::passOrOpenLane(const DrawState& state, const VertexSpan& whole,
                                                       uint32_t count)
{
    if (mLaneCount == 2 && state.textured && joins(mLanes[0], state) && laterFits(mLanes[1].vertexCount + count) &&
        mayPassTheLaterLane(state, whole))
        return 0;
    return openLaneFor(state, count);
}

// Joins the later lane, or the earlier one where it may pass the later, or
// opens a lane: see mLanes.
[[gnu::always_inline]] inline void RenderSystem::queueVertices(const DrawState& state, const VertexSpan& whole,
                                                                const uint8_t* source, uint32_t count,
                                                                uint32_t stride)
{
    uint32_t target;
    if (mLaneCount == 1 && state.textured && joins(mLanes[0], state) &&
        mLanes[0].vertexCount + count <= MAX_BATCH_VERTICES)
        target = 0;
    else if (mLaneCount == 2 && state.textured && joins(mLanes[1], state) && laterFits(mLanes[1].vertexCount + count))
        target = 1;
    else
        target = passOrOpenLane(state, whole, count);
    if (!mVertexWritePointer)
        return;
    BatchLane& lane = mLanes[target];
    if (target == 0) {
        copyVertices(mVertexWritePointer + size_t(lane.vertexCount) * stride, source, size_t(count) * stride);
    } else {
        // Held at the buffer's size, so that joining the lane is one copy.
        const size_t bytes = size_t(count) * stride;
        if (mLaterVertices.size() < size_t(MAX_BATCH_VERTICES) * stride)
            mLaterVertices.resize(size_t(MAX_BATCH_VERTICES) * stride);
        copyVertices(mLaterVertices.data() + mLaterBytes, source, bytes);
        mLaterBytes += bytes;
    }
    const uint32_t primitives = state.primitiveKind == PRIMITIVE_QUADS ? count / 4 : count - 1;
    lane.vertexCount += count;
    lane.primitives += primitives;
}

void RenderSystem::queueChunk(const DrawState& state, const VertexSpan& whole, const uint8_t* source, uint32_t count,
                              uint32_t stride)
{
    queueVertices(state, whole, source, count, stride);
}

}  // namespace VQ
