// Which parts of a held frame differ from the frame before: the draws are
// compared in their order, a changed one marks where its pixels may reach,
// and the boxes and marked tiles are joined into the rectangles redrawn.
#include "platform/dirty_frame_device.h"

#include <cstring>

#include "platform/dirty_frame_box.h"
#include "vertex_layout.h"

namespace VQ {

using dirtyframe::area;
using dirtyframe::Box;

bool DirtyFrameDevice::sameDraw(const std::vector<Item>& a, const Item& x, const std::vector<Item>& b,
                                const Item& y) const
{
    if (!x.comparable || !y.comparable || x.a != y.a || x.b != y.b || x.c != y.c || x.size != y.size ||
        !(x.state == y.state))
        return false;
    const uint8_t* xs = a[size_t(x.upload)].bytes.data() + x.first;
    const uint8_t* ys = b[size_t(y.upload)].bytes.data() + y.first;
    return std::memcmp(xs, ys, x.size) == 0;
}

namespace {

// At most this many rectangles are redrawn, each in a pass of its own; two
// are joined where that adds fewer pixels than a pass costs in its own work.
constexpr size_t kMaxRects = 64;
constexpr uint64_t kJoinPixels = 1024;

bool overlap(const Box& a, const Box& b)
{
    return !a.cut(b).empty();
}

// Adds a box to a set of boxes that never overlap (a pixel redrawn twice
// would be blended twice), joining boxes where they would.
void addBox(std::vector<Box>& boxes, Box box)
{
    if (box.empty())
        return;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (overlap(boxes[i], box)) {
            box.add(boxes[i]);
            boxes.erase(boxes.begin() + ptrdiff_t(i));
            addBox(boxes, box);
            return;
        }
    size_t best = 0;
    uint64_t bestGrowth = UINT64_MAX;
    for (size_t i = 0; i < boxes.size(); ++i) {
        Box joined = boxes[i];
        joined.add(box);
        const uint64_t growth = area(joined) - area(boxes[i]) - area(box);
        if (growth < bestGrowth) {
            bestGrowth = growth;
            best = i;
        }
    }
    if (boxes.size() < kMaxRects && bestGrowth >= kJoinPixels) {
        boxes.push_back(box);
        return;
    }
    box.add(boxes[best]);
    boxes.erase(boxes.begin() + ptrdiff_t(best));
    addBox(boxes, box);
}

}  // namespace

bool DirtyFrameDevice::coverChangedPrimitives(const Item& now, const Item& before, Tiles& tiles) const
{
    if (!now.comparable || !before.comparable || now.kind != before.kind || now.a != before.a || now.b != before.b ||
        now.c != before.c || !(now.state == before.state))
        return false;
    const uint32_t stride = describeVertexLayout(now.state.vertexFormat).stride;
    const std::vector<uint8_t>& a = mFrame[size_t(now.upload)].bytes;
    const std::vector<uint8_t>& b = mLast[size_t(before.upload)].bytes;
    const auto differs = [&](uint32_t v) {
        const uint64_t at = uint64_t(v) * stride;
        return at + stride > a.size() || at + stride > b.size() ||
               std::memcmp(a.data() + at, b.data() + at, stride) != 0;
    };
    const VertexView viewNow = viewOf(mFrame, now), viewBefore = viewOf(mLast, before);
    // Both draws share their index data: its version is the one both drew with.
    return forEachPrimitive(now, [&](const uint32_t* vertices, size_t count) {
        for (size_t i = 0; i < count; ++i)
            if (differs(vertices[i]))
                return coverPrimitive(viewNow, now.state, vertices, count, tiles) &&
                       coverPrimitive(viewBefore, before.state, vertices, count, tiles);
        return true;
    });
}

void DirtyFrameDevice::placeAllDraws()
{
    mDrawPlaces.assign(mFrame.size(), DrawPlace{});
    std::vector<GfxViewport> rects;
    for (size_t i = 0; i < mFrame.size(); ++i) {
        const Item& item = mFrame[i];
        if (item.kind != Kind::Triangles && item.kind != Kind::Lines)
            continue;
        rects.clear();
        if (!placeDraw(mFrame, item, rects))
            continue;
        mDrawPlaces[i].known = true;
        if (!rects.empty())
            mDrawPlaces[i].rect = rects.front();
    }
}

bool DirtyFrameDevice::dirtyRects(std::vector<GfxViewport>& rects)
{
    rects.clear();
    // A kept last frame was never drawn: the device below holds an older one.
    if (!mLastUsable || mLastKept || !mBackBuffer || mFrame.size() != mLast.size())
        return false;
    mTiles.reset(mBackBuffer->width(), mBackBuffer->height());
    // A rectangle is redrawn over what the last frame left there: only a
    // frame that first clears what its draws test against draws the same
    // pixels over it as over nothing.
    uint32_t cleared = 0;
    bool drawn = false;
    for (size_t i = 0; i < mFrame.size(); ++i) {
        const Item& x = mFrame[i];
        const Item& y = mLast[i];
        if (x.kind != y.kind)
            return false;
        if (x.kind == Kind::Clear && !drawn && cleared == 0)
            cleared = x.a;
        if (x.kind == Kind::Triangles || x.kind == Kind::Lines) {
            drawn = true;
            const DeviceStateBlock& st = x.state.states;
            if (!(cleared & CLEAR_TARGET) || (st.get(RenderState::ZEnable) != 0 && !(cleared & CLEAR_ZBUFFER)) ||
                (st.get(RenderState::StencilEnable) != 0 && !(cleared & CLEAR_STENCIL)))
                return false;
        }
        switch (x.kind) {
        case Kind::Target:
            if (x.colour != y.colour || x.depth != y.depth)
                return false;
            break;
        case Kind::Upload:
            break;
        case Kind::Clear:
            if (x.a != y.a || x.b != y.b || x.c != y.c || std::memcmp(&x.z, &y.z, sizeof(float)) != 0)
                return false;
            break;
        case Kind::Triangles:
        case Kind::Lines: {
            if (sameDraw(mFrame, x, mLast, y))
                break;
            // The primitives that changed, or failing that every primitive
            // of both: marks only ever add to what is redrawn.
            if (coverChangedPrimitives(x, y, mTiles))
                break;
            if (!coverDraw(mFrame, x, mTiles) || !coverDraw(mLast, y, mTiles))
                return false;
            break;
        }
        }
    }
    // The boxes, and each row's runs of marked tiles, joined into rectangles.
    const Box whole{0, 0, int32_t(mBackBuffer->width()), int32_t(mBackBuffer->height())};
    const int32_t size = Tiles::kSize;
    std::vector<Box> boxes;
    for (const Box& b : mTiles.boxes)
        addBox(boxes, b.cut(whole));
    for (int32_t r = 0; r < mTiles.rows; ++r) {
        const uint8_t* row = mTiles.marks.data() + size_t(r) * size_t(mTiles.columns);
        for (int32_t c = 0; c < mTiles.columns;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            const int32_t from = c;
            while (c < mTiles.columns && row[c])
                ++c;
            addBox(boxes, Box{from * size, r * size, c * size, (r + 1) * size}.cut(whole));
        }
    }
    uint64_t covered = 0;
    for (const Box& b : boxes) {
        covered += area(b);
        rects.push_back(GfxViewport{uint32_t(b.x0), uint32_t(b.y0), uint32_t(b.x1 - b.x0), uint32_t(b.y1 - b.y0)});
    }
    // Nearly the whole frame: one pass without a scissor does the same work.
    return covered < area(whole);
}

}  // namespace VQ
