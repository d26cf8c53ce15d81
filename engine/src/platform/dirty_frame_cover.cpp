// Where a held draw's pixels may reach on the back buffer: its vertices
// placed as the device below places them, and its primitives' boxes, or for
// a large one the tiles it meets, less those where every fragment it makes
// is clear.
#include "platform/dirty_frame_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/dirty_frame_box.h"
#include "vertex_layout.h"

namespace VQ {

using dirtyframe::Box;
using dirtyframe::boxOf;
using dirtyframe::kMargin;

DirtyFrameDevice::VertexView DirtyFrameDevice::viewOf(const std::vector<Item>& frame, const Item& item) const
{
    VertexView view;
    const DrawState& s = item.state;
    view.layout = describeVertexLayout(s.vertexFormat);
    if (!item.comparable || s.vertexShader != 0 || !view.layout.has(VC_POSITION) || view.layout.stride == 0)
        return view;
    view.bytes = &frame[size_t(item.upload)].bytes;
    view.matrix = s.transforms[0] * s.transforms[1] * s.transforms[2];
    view.viewport = s.viewport;
    view.known = true;
    if (const GfxTexture* t = s.textures[0]; t && !t->renderTarget()) {
        const auto version = mVersions.find(t);
        if (version != mVersions.end() && version->second == s.textureVersions[0])
            view.sampled = t;
    }
    return view;
}

bool DirtyFrameDevice::VertexView::place(uint32_t vertex, ScreenPoint& out) const
{
    if (!known || uint64_t(vertex) * layout.stride + layout.stride > bytes->size())
        return false;
    float p[3];
    std::memcpy(p, component(vertex, VC_POSITION), sizeof(p));
    float clip[4];
    matrix.transformPoint(p[0], p[1], p[2], clip);
    // Behind the eye or not a number: its place on screen is unknown.
    if (!(clip[3] > 1e-6f) || !std::isfinite(clip[0]) || !std::isfinite(clip[1]))
        return false;
    out.x = float(viewport.x) + (clip[0] / clip[3] + 1.0f) * 0.5f * float(viewport.width);
    out.y = float(viewport.y) + (1.0f - clip[1] / clip[3]) * 0.5f * float(viewport.height);
    out.w = clip[3];
    const float limit = 1e6f;
    return out.x > -limit && out.x < limit && out.y > -limit && out.y < limit;
}

bool DirtyFrameDevice::placeVertices(const VertexView& view, const uint32_t* vertices, size_t count,
                                     std::vector<GfxViewport>& rects)
{
    if (count == 0)
        return view.known;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (size_t i = 0; i < count; ++i) {
        ScreenPoint p;
        if (!view.place(vertices[i], p))
            return false;
        x0 = i == 0 ? p.x : std::min(x0, p.x);
        x1 = i == 0 ? p.x : std::max(x1, p.x);
        y0 = i == 0 ? p.y : std::min(y0, p.y);
        y1 = i == 0 ? p.y : std::max(y1, p.y);
    }
    Box box{int32_t(std::floor(x0)) - kMargin, int32_t(std::floor(y0)) - kMargin, int32_t(std::ceil(x1)) + kMargin,
            int32_t(std::ceil(y1)) + kMargin};
    box = box.cut(boxOf(view.viewport));
    if (!box.empty())
        rects.push_back(
            GfxViewport{uint32_t(box.x0), uint32_t(box.y0), uint32_t(box.x1 - box.x0), uint32_t(box.y1 - box.y0)});
    return true;
}

bool DirtyFrameDevice::placeDraw(const std::vector<Item>& frame, const Item& item,
                                 std::vector<GfxViewport>& rects) const
{
    if (!item.comparable)
        return false;
    const uint32_t stride = describeVertexLayout(item.state.vertexFormat).stride;
    if (stride == 0)
        return false;
    std::vector<uint32_t> vertices(item.size / stride);
    for (uint32_t i = 0; i < vertices.size(); ++i)
        vertices[i] = item.first / stride + i;
    return placeVertices(viewOf(frame, item), vertices.data(), vertices.size(), rects);
}

void DirtyFrameDevice::Tiles::reset(uint32_t width, uint32_t height)
{
    columns = int32_t((width + kSize - 1) / kSize);
    rows = int32_t((height + kSize - 1) / kSize);
    marks.assign(size_t(columns) * size_t(rows), 0);
    boxes.clear();
}

void DirtyFrameDevice::Tiles::addBox(const Box& box)
{
    // The boxes are joined one by one, at a cost that grows with their
    // number: a frame where thousands of primitives changed (a burst of
    // particles) has the rest rounded out to the tiles.
    constexpr size_t kMaxBoxes = 1024;
    if (boxes.size() < kMaxBoxes) {
        boxes.push_back(box);
        return;
    }
    const int32_t c0 = std::max(box.x0, 0) / kSize, c1 = std::min((box.x1 + kSize - 1) / kSize, columns);
    const int32_t r0 = std::max(box.y0, 0) / kSize, r1 = std::min((box.y1 + kSize - 1) / kSize, rows);
    for (int32_t r = r0; r < r1; ++r)
        std::fill(marks.begin() + r * columns + c0, marks.begin() + r * columns + std::max(c0, c1), uint8_t(1));
}

namespace {

// A primitive whose box is smaller than this is redrawn in its box. Its
// tiles are tested at a cost per tile, and the grid rounds what they keep
// out to whole tiles: on primitives of this size, the idle screens' moving
// meshes and turning sprites, that showed more pixels than the box, at
// several times the box's cost.
constexpr uint64_t kTileTestPixels = 128 * 128;

// When a draw's fragments leave the target as it was for their alpha
// alone: the alpha test drops those under `droppedBelow` (in 0..255 steps),
// and the blend keeps the target whole at alpha 0; and what that alpha is
// the product of (the texture's, the vertices').
struct ClearFragments {
    uint32_t droppedBelow = 0;
    bool blendedAway = false;
    bool fromTexture = false;
    bool fromVertices = false;

    // Fragments whose texture and vertex alphas are at most these leave
    // the target as it was.
    bool clear(uint32_t textureAlpha, uint32_t vertexAlpha) const
    {
        const uint32_t t = fromTexture ? textureAlpha : 255;
        const uint32_t v = fromVertices ? vertexAlpha : 255;
        if (t * v == 0)
            return blendedAway || droppedBelow > 0;
        // The shader's alpha in 0..255 steps, with room for its rounding.
        return uint32_t(std::floor(float(t * v) / 255.0f + 0.51f)) < droppedBelow;
    }
};

ClearFragments clearFragments(const DeviceStateBlock& st, bool fixedPipeline)
{
    ClearFragments c;
    if (!fixedPipeline)
        return c;
    const uint32_t ref = st.get(RenderState::AlphaRef) & 0xFF;
    if (st.get(RenderState::AlphaTestEnable) != 0) {
        switch (Cmp(st.get(RenderState::AlphaFunc))) {
        case Cmp::Never:
            c.droppedBelow = 256;
            break;
        case Cmp::Less:
            c.droppedBelow = ref == 0 ? 256 : 0;
            break;
        case Cmp::Equal:
        case Cmp::GreaterEqual:
            c.droppedBelow = ref;
            break;
        case Cmp::Greater:
            c.droppedBelow = ref + 1;
            break;
        case Cmp::NotEqual:
            c.droppedBelow = ref == 0 ? 1 : 0;
            break;
        default:
            break;
        }
    }
    const Blend dest = Blend(st.get(RenderState::DestBlend));
    c.blendedAway = st.get(RenderState::AlphaBlendEnable) != 0 &&
                    Blend(st.get(RenderState::SrcBlend)) == Blend::SrcAlpha &&
                    (dest == Blend::InvSrcAlpha || dest == Blend::One) &&
                    (st.get(RenderState::ZEnable) == 0 || st.get(RenderState::ZWriteEnable) == 0) &&
                    st.get(RenderState::StencilEnable) == 0;
    // Stage 0's alpha: one argument, the other, or their product; the
    // vertex colour when the stage is off.
    const auto from = [&](StageState arg, bool texture) {
        return (TextureArg(st.get(0, arg)) == TextureArg::Texture) == texture;
    };
    switch (TextureOp(st.get(0, StageState::AlphaOp))) {
    case TextureOp::Disable:
        c.fromVertices = true;
        break;
    case TextureOp::SelectArg1:
        c.fromTexture = from(StageState::AlphaArg1, true);
        c.fromVertices = from(StageState::AlphaArg1, false);
        break;
    case TextureOp::SelectArg2:
        c.fromTexture = from(StageState::AlphaArg2, true);
        c.fromVertices = from(StageState::AlphaArg2, false);
        break;
    case TextureOp::Modulate:
        c.fromTexture = from(StageState::AlphaArg1, true) || from(StageState::AlphaArg2, true);
        c.fromVertices = from(StageState::AlphaArg1, false) || from(StageState::AlphaArg2, false);
        break;
    }
    return c;
}

// The texel columns (or rows) a sampler reads for coordinates from t0 to t1
// with a texel to spare on each side for filtering and rounding: one or two
// ranges inside the texture; none when it cannot be told.
int texelRanges(float t0, float t1, uint32_t size, Address address, int32_t ranges[2][2])
{
    const float first = std::floor(t0 * float(size) - 0.5f) - 1.0f;
    const float last = std::floor(t1 * float(size) - 0.5f) + 2.0f;
    const int32_t n = int32_t(size);
    if (!(first > -1e6f && last < 1e6f))
        return 0;
    int32_t a = int32_t(first), b = int32_t(last);
    if (address == Address::Clamp) {
        ranges[0][0] = std::clamp(a, 0, n - 1);
        ranges[0][1] = std::clamp(b, 0, n - 1);
        return 1;
    }
    if (b - a + 1 >= n || address != Address::Wrap) {
        if (a >= 0 && b < n) {
            ranges[0][0] = a;
            ranges[0][1] = b;
            return 1;
        }
        ranges[0][0] = 0;
        ranges[0][1] = n - 1;
        return 1;
    }
    a = ((a % n) + n) % n;
    b = a + (int32_t(last) - int32_t(first));
    if (b < n) {
        ranges[0][0] = a;
        ranges[0][1] = b;
        return 1;
    }
    ranges[0][0] = a;
    ranges[0][1] = n - 1;
    ranges[1][0] = 0;
    ranges[1][1] = b - n;
    return 2;
}

}  // namespace

bool DirtyFrameDevice::coverPrimitive(const VertexView& view, const DrawState& s, const uint32_t* vertices,
                                      size_t count, Tiles& tiles)
{
    ScreenPoint p[3];
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!view.place(vertices[i], p[i]))
            return false;
        x0 = i == 0 ? p[i].x : std::min(x0, p[i].x);
        x1 = i == 0 ? p[i].x : std::max(x1, p[i].x);
        y0 = i == 0 ? p[i].y : std::min(y0, p[i].y);
        y1 = i == 0 ? p[i].y : std::max(y1, p[i].y);
    }
    const Box box = Box{int32_t(std::floor(x0)) - kMargin, int32_t(std::floor(y0)) - kMargin,
                        int32_t(std::ceil(x1)) + kMargin, int32_t(std::ceil(y1)) + kMargin}
                        .cut(boxOf(s.viewport));
    if (box.empty())
        return true;
    // Twice the signed area; a sliver of no area is left to its box.
    const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (count != 3 || !(std::fabs(area) > 1e-3f)) {
        tiles.addBox(box);
        return true;
    }

    const VertexLayout& layout = view.layout;
    const ClearFragments clear = clearFragments(s.states, s.pixelShader == 0);
    // Vertex colours are blended across the primitive: none is more opaque
    // than its most opaque corner.
    uint32_t vertexAlpha = 255;
    if (layout.has(VC_DIFFUSE)) {
        vertexAlpha = 0;
        for (size_t i = 0; i < 3; ++i) {
            uint32_t argb = 0;
            std::memcpy(&argb, view.component(vertices[i], VC_DIFFUSE), sizeof(argb));
            vertexAlpha = std::max(vertexAlpha, argb >> 24);
        }
    }
    if (clear.clear(255, vertexAlpha))
        return true;
    if (dirtyframe::area(box) < kTileTestPixels) {
        tiles.addBox(box);
        return true;
    }
    // Texture coordinates run straight across the screen when the three
    // vertices share their w: each tile's range of them follows from its
    // corners.
    const GfxTexture* texture = view.sampled;
    const bool sampled = clear.fromTexture && !clear.clear(255, 255) && texture &&
                         layout.has(VC_TEXCOORD0) && std::fabs(p[1].w - p[0].w) <= 1e-6f * p[0].w &&
                         std::fabs(p[2].w - p[0].w) <= 1e-6f * p[0].w;
    float uv[3][2] = {};
    float slopeX[2] = {}, slopeY[2] = {}, uvLow[2] = {}, uvHigh[2] = {};
    if (sampled) {
        for (size_t i = 0; i < 3; ++i)
            std::memcpy(uv[i], view.component(vertices[i], VC_TEXCOORD0), sizeof(uv[i]));
        for (int k = 0; k < 2; ++k) {
            const float e1 = uv[1][k] - uv[0][k], e2 = uv[2][k] - uv[0][k];
            slopeX[k] = (e1 * (p[2].y - p[0].y) - e2 * (p[1].y - p[0].y)) / area;
            slopeY[k] = (e2 * (p[1].x - p[0].x) - e1 * (p[2].x - p[0].x)) / area;
            uvLow[k] = std::min({uv[0][k], uv[1][k], uv[2][k]});
            uvHigh[k] = std::max({uv[0][k], uv[1][k], uv[2][k]});
        }
    }
    const Address address[2] = {Address(s.states.get(0, StageState::AddressU)),
                                Address(s.states.get(0, StageState::AddressV))};
    const uint32_t texels[2] = {texture ? texture->width() : 0, texture ? texture->height() : 0};

    // Inside where all three edge functions are at least 0.
    float ea[3], eb[3], ec[3];
    for (int i = 0; i < 3; ++i) {
        const ScreenPoint& a = p[i];
        const ScreenPoint& b = p[(i + 1) % 3];
        const float sign = area > 0 ? 1.0f : -1.0f;
        ea[i] = sign * (a.y - b.y);
        eb[i] = sign * (b.x - a.x);
        ec[i] = sign * (a.x * b.y - b.x * a.y);
    }
    const int32_t size = Tiles::kSize;
    for (int32_t r = std::max(box.y0, 0) / size; r < std::min((box.y1 + size - 1) / size, tiles.rows); ++r) {
        for (int32_t c = std::max(box.x0, 0) / size; c < std::min((box.x1 + size - 1) / size, tiles.columns); ++c) {
            uint8_t& mark = tiles.marks[size_t(r) * size_t(tiles.columns) + size_t(c)];
            if (mark)
                continue;
            const float tx0 = float(c * size - kMargin), tx1 = float((c + 1) * size + kMargin);
            const float ty0 = float(r * size - kMargin), ty1 = float((r + 1) * size + kMargin);
            bool outside = false;
            for (int i = 0; i < 3 && !outside; ++i) {
                // The tile's corner furthest inside this edge.
                const float x = ea[i] > 0 ? tx1 : tx0;
                const float y = eb[i] > 0 ? ty1 : ty0;
                outside = ea[i] * x + eb[i] * y + ec[i] < 0;
            }
            if (outside)
                continue;
            if (sampled) {
                int32_t ranges[2][2][2];
                int counts[2];
                for (int k = 0; k < 2; ++k) {
                    const float base = uv[0][k] - slopeX[k] * p[0].x - slopeY[k] * p[0].y;
                    const float a = base + slopeX[k] * tx0 + slopeY[k] * ty0;
                    const float b = base + slopeX[k] * tx1 + slopeY[k] * ty0;
                    const float d = base + slopeX[k] * tx0 + slopeY[k] * ty1;
                    const float e = base + slopeX[k] * tx1 + slopeY[k] * ty1;
                    const float low = std::max(std::min({a, b, d, e}), uvLow[k]);
                    const float high = std::min(std::max({a, b, d, e}), uvHigh[k]);
                    counts[k] = low <= high ? texelRanges(low, high, texels[k], address[k], ranges[k]) : 0;
                }
                uint32_t textureAlpha = counts[0] > 0 && counts[1] > 0 ? 0 : 255;
                for (int i = 0; i < counts[0]; ++i)
                    for (int j = 0; j < counts[1]; ++j)
                        textureAlpha = std::max<uint32_t>(
                            textureAlpha, texture->maxAlpha(uint32_t(ranges[0][i][0]), uint32_t(ranges[1][j][0]),
                                                            uint32_t(ranges[0][i][1]), uint32_t(ranges[1][j][1])));
                if (clear.clear(textureAlpha, vertexAlpha))
                    continue;
            }
            mark = 1;
        }
    }
    return true;
}

bool DirtyFrameDevice::forEachPrimitive(const Item& item,
                                        const std::function<bool(const uint32_t*, size_t)>& visit) const
{
    if (item.kind == Kind::Lines) {
        for (uint32_t line = 0; line < item.b; ++line) {
            const uint32_t ends[2] = {item.a + 2 * line, item.a + 2 * line + 1};
            if (!visit(ends, 2))
                return false;
        }
        return true;
    }
    // The index data must be what the draw was made with.
    const auto version = mVersions.find(item.state.indices);
    const auto indices = mIndexBytes.find(item.state.indices);
    if (version == mVersions.end() || version->second != item.state.indexVersion || indices == mIndexBytes.end())
        return false;
    const std::vector<uint8_t>& index = indices->second;
    for (uint32_t t = 0; t < item.c; ++t) {
        const uint64_t at = (uint64_t(item.b) + 3 * uint64_t(t)) * sizeof(uint16_t);
        if (at + 3 * sizeof(uint16_t) > index.size())
            return false;
        uint16_t corner[3];
        std::memcpy(corner, index.data() + at, sizeof(corner));
        const uint32_t vertices[3] = {corner[0], corner[1], corner[2]};
        if (!visit(vertices, 3))
            return false;
    }
    return true;
}

bool DirtyFrameDevice::coverDraw(const std::vector<Item>& frame, const Item& item, Tiles& tiles) const
{
    const VertexView view = viewOf(frame, item);
    return view.known && forEachPrimitive(item, [&](const uint32_t* vertices, size_t count) {
               return coverPrimitive(view, item.state, vertices, count, tiles);
           });
}

}  // namespace VQ
