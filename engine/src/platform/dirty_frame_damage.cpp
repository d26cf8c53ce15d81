// Which parts of a held frame differ from the frame before: the draws are
// compared in their order, a changed one marks where its pixels may reach,
// and the boxes and marked tiles are joined into the rectangles redrawn.
#include "platform/dirty_frame_device.h"

#include <array>
#include <cstring>

#include "platform/dirty_frame_box.h"
#include "vertex_layout.h"

namespace VQ {

using dirtyframe::area;
using dirtyframe::Box;

bool DirtyFrameDevice::sameDraw(const std::vector<Item>& a, const Item& x, const std::vector<Item>& b,
                                const Item& y) const
{
    if (!x.comparable || !y.comparable || x.samplesTarget || y.samplesTarget || x.a != y.a || x.b != y.b ||
        x.c != y.c || x.size != y.size || !(x.state == y.state))
        return false;
    const uint8_t* xs = a[size_t(x.upload)].bytes.data() + x.first;
    const uint8_t* ys = b[size_t(y.upload)].bytes.data() + y.first;
    return std::memcmp(xs, ys, x.size) == 0;
}

namespace {

// At most this many rectangles are redrawn, each in a pass of its own; two
// are joined where that adds fewer pixels than a pass costs in its own work.
constexpr size_t kMaxRects = 64;
// How far on in either frame an item is looked for to pair with.
constexpr size_t kLookAhead = 128;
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

// Pairs two sequences, a new one of n and the last of m, in their order:
// each element with the first further on in the other that `pairs(i, j)`,
// passing over (in the search) only those `passableNew(i)` or
// `passableLast(j)`. A pair goes to `paired(i, j)`, an element passed over to
// `leftNew(i, j)` (j: where the last sequence stands) or `leftLast(j)`; false
// from any of them ends the pairing with false.
template <typename Pairs, typename PassableNew, typename PassableLast, typename Paired, typename LeftNew,
          typename LeftLast>
bool pairInOrder(size_t n, size_t m, Pairs pairs, PassableNew passableNew, PassableLast passableLast, Paired paired,
                 LeftNew leftNew, LeftLast leftLast)
{
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && pairs(i, j)) {
            if (!paired(i, j))
                return false;
            ++i;
            ++j;
            continue;
        }
        size_t passNew = 0, passLast = 0;
        bool newOpen = i < n && j < m, lastOpen = newOpen;
        for (size_t k = 1; k <= kLookAhead && passNew == 0 && passLast == 0 && (newOpen || lastOpen); ++k) {
            newOpen = newOpen && i + k < n && passableNew(i + k - 1);
            lastOpen = lastOpen && j + k < m && passableLast(j + k - 1);
            if (newOpen && pairs(i + k, j))
                passNew = k;
            else if (lastOpen && pairs(i, j + k))
                passLast = k;
        }
        if (passNew == 0 && passLast == 0)
            passNew = passLast = 1;
        for (; passNew > 0 && i < n; --passNew, ++i)
            if (!leftNew(i, j))
                return false;
        for (; passLast > 0 && j < m; --passLast, ++j)
            if (!leftLast(j))
                return false;
    }
    return true;
}

}  // namespace

bool DirtyFrameDevice::coverChangedPrimitives(const Item& now, const Item& before, Tiles& tiles) const
{
    if (!now.comparable || !before.comparable || now.samplesTarget || before.samplesTarget ||
        now.kind != before.kind || !(now.state == before.state))
        return false;
    if (now.a != before.a || now.b != before.b || now.c != before.c)
        return now.kind == Kind::Triangles && coverPairedTriangles(now, before, tiles);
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

bool DirtyFrameDevice::coverPairedTriangles(const Item& now, const Item& before, Tiles& tiles) const
{
    // A batch that lost or gained a sprite: its triangles are paired in
    // their order with the first of the other draw's whose vertices are the
    // same to the byte (a sprite gone from the middle shifts the rest), and
    // those left over, in either draw, mark where they drew.
    using Triangle = std::array<uint32_t, 3>;
    const auto trianglesOf = [&](const Item& item, std::vector<Triangle>& out) {
        return forEachPrimitive(item, [&](const uint32_t* vertices, size_t count) {
            if (count != 3)
                return false;
            out.push_back(Triangle{vertices[0], vertices[1], vertices[2]});
            return true;
        });
    };
    std::vector<Triangle> x, y;
    if (!trianglesOf(now, x) || !trianglesOf(before, y))
        return false;
    const uint32_t stride = describeVertexLayout(now.state.vertexFormat).stride;
    const std::vector<uint8_t>& a = mFrame[size_t(now.upload)].bytes;
    const std::vector<uint8_t>& b = mLast[size_t(before.upload)].bytes;
    const auto same = [&](const Triangle& p, const Triangle& q) {
        for (int k = 0; k < 3; ++k) {
            const uint64_t at = uint64_t(p[size_t(k)]) * stride, bt = uint64_t(q[size_t(k)]) * stride;
            if (at + stride > a.size() || bt + stride > b.size() ||
                std::memcmp(a.data() + at, b.data() + bt, stride) != 0)
                return false;
        }
        return true;
    };
    const VertexView viewNow = viewOf(mFrame, now), viewBefore = viewOf(mLast, before);
    const auto any = [](size_t) { return true; };
    return pairInOrder(
        x.size(), y.size(), [&](size_t i, size_t j) { return same(x[i], y[j]); }, any, any,
        [](size_t, size_t) { return true; },
        [&](size_t i, size_t) { return coverPrimitive(viewNow, now.state, x[i].data(), 3, tiles); },
        [&](size_t j) { return coverPrimitive(viewBefore, before.state, y[j].data(), 3, tiles); });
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

std::vector<GfxSurface*> DirtyFrameDevice::targetsOf(const std::vector<Item>& frame) const
{
    std::vector<GfxSurface*> targets(frame.size());
    GfxSurface* target = mBackBuffer;
    for (size_t i = 0; i < frame.size(); ++i) {
        targets[i] = target;
        if (frame[i].kind == Kind::Target)
            target = frame[i].colour;
    }
    return targets;
}

bool DirtyFrameDevice::clearsFirst(const std::vector<Item>& frame, const std::vector<GfxSurface*>& targets) const
{
    // A rectangle is redrawn over what the last frame left there: only a
    // frame that first clears what its draws test against draws the same
    // pixels over it as over nothing.
    uint32_t cleared = 0;
    bool drawn = false;
    for (size_t i = 0; i < frame.size(); ++i) {
        const Item& x = frame[i];
        if (targets[i] != mBackBuffer)
            continue;
        if (x.kind == Kind::Clear && !drawn && cleared == 0)
            cleared = x.a;
        if (x.kind == Kind::Triangles || x.kind == Kind::Lines) {
            drawn = true;
            const DeviceStateBlock& st = x.state.states;
            if (!(cleared & CLEAR_TARGET) || (st.get(RenderState::ZEnable) != 0 && !(cleared & CLEAR_ZBUFFER)) ||
                (st.get(RenderState::StencilEnable) != 0 && !(cleared & CLEAR_STENCIL)))
                return false;
        }
    }
    return true;
}

bool DirtyFrameDevice::alike(const Item& x, const Item& y)
{
    if (x.kind != y.kind)
        return false;
    switch (x.kind) {
    case Kind::Target:
        return x.colour == y.colour && x.depth == y.depth;
    case Kind::Clear:
        return x.a == y.a && x.b == y.b && x.c == y.c && std::memcmp(&x.z, &y.z, sizeof(float)) == 0;
    case Kind::Upload:
        return true;
    case Kind::Copy:
        return x.source == y.source && x.colour == y.colour;
    case Kind::Triangles:
    case Kind::Lines:
        return x.state == y.state;
    }
    return false;
}

bool DirtyFrameDevice::dirtyRects(std::vector<GfxViewport>& rects)
{
    rects.clear();
    // A kept last frame was never drawn: the device below holds an older one.
    if (!mLastUsable || mLastKept || !mBackBuffer)
        return false;
    // The target each item of either frame draws into.
    const std::vector<GfxSurface*> newAt = targetsOf(mFrame), lastAt = targetsOf(mLast);
    if (!clearsFirst(mFrame, newAt))
        return false;
    mTiles.reset(mBackBuffer->width(), mBackBuffer->height());
    // The two frames' items are paired in their order, each with the first
    // alike item of the other on the same target (a batch that came or
    // went, or changed its state, a pass into a render texture that began
    // or ended, is passed over). A paired draw marks where it changed; an
    // item left over marks where it drew. Outside the marks, then, both
    // frames made the same draws in the same order. Render textures are
    // redrawn whole in every frame: what changed in them shows through the
    // draws that sample them, which are taken as changed.
    // A depth or stencil clear of the back buffer was left over: a paired
    // draw that tests either may no longer draw the same pixels.
    bool testsUncertain = false;
    // Where in the last frame the first copy from the back buffer, of
    // either frame, reads.
    size_t readFrom = mLast.size();
    const auto leftOver = [&](const std::vector<Item>& frame, const Item& item, const GfxSurface* target,
                              size_t lastAt) {
        switch (item.kind) {
        case Kind::Upload:
        case Kind::Target:
            return true;
        case Kind::Clear:
            if (target != mBackBuffer)
                return true;
            testsUncertain = true;
            return !(item.a & CLEAR_TARGET);
        case Kind::Copy:
            if (item.source == mBackBuffer)
                readFrom = std::min(readFrom, lastAt);
            if (item.colour == mBackBuffer)
                mTiles.addBox(dirtyframe::boxOf(item.targetRect));
            return true;
        case Kind::Triangles:
        case Kind::Lines:
            return target != mBackBuffer || coverDraw(frame, item, mTiles);
        }
        return false;
    };
    const auto pairUp = [&](size_t i, size_t j) {
        const Item& x = mFrame[i];
        const Item& y = mLast[j];
        switch (x.kind) {
        case Kind::Target:
        case Kind::Upload:
        case Kind::Clear:
            return true;
        case Kind::Copy:
            if (x.source == mBackBuffer)
                readFrom = std::min(readFrom, j);
            // What a copy writes onto the back buffer may differ from the last.
            for (const Item* copy : {&x, &y})
                if (copy->colour == mBackBuffer)
                    mTiles.addBox(dirtyframe::boxOf(copy->targetRect));
            return true;
        case Kind::Triangles:
        case Kind::Lines: {
            if (newAt[i] != mBackBuffer)
                return true;
            const DeviceStateBlock& st = x.state.states;
            if (testsUncertain && (st.get(RenderState::ZEnable) != 0 || st.get(RenderState::StencilEnable) != 0))
                return false;
            if (sameDraw(mFrame, x, mLast, y))
                return true;
            // The primitives that changed, or failing that every primitive
            // of both: marks only ever add to what is redrawn.
            return coverChangedPrimitives(x, y, mTiles) ||
                   (coverDraw(mFrame, x, mTiles) && coverDraw(mLast, y, mTiles));
        }
        }
        return false;
    };
    // A colour clear of the back buffer cannot be passed over.
    const auto passable = [&](const Item& item, const GfxSurface* target) {
        return item.kind != Kind::Clear || target != mBackBuffer || !(item.a & CLEAR_TARGET);
    };
    const bool placed = pairInOrder(
        mFrame.size(), mLast.size(),
        [&](size_t i, size_t j) {
            const Item& x = mFrame[i];
            return alike(x, mLast[j]) && (x.kind == Kind::Upload || x.kind == Kind::Target || newAt[i] == lastAt[j]);
        },
        [&](size_t i) { return passable(mFrame[i], newAt[i]); },
        [&](size_t j) { return passable(mLast[j], lastAt[j]); }, pairUp, [&](size_t i, size_t j) { return leftOver(mFrame, mFrame[i], newAt[i], j); },
        [&](size_t j) { return leftOver(mLast, mLast[j], lastAt[j], j); });
    if (!placed)
        return false;
    // A copy from the back buffer must read what the frame drew before it.
    // Outside the redrawn rectangles the back buffer holds the last frame
    // whole, which is that only where the last frame drew nothing after
    // the copy's place in it: what it drew there after it (the composed
    // part, a cursor) is redrawn.
    for (size_t at = readFrom; at < mLast.size(); ++at) {
        const Item& y = mLast[at];
        if (lastAt[at] == mBackBuffer && (y.kind == Kind::Triangles || y.kind == Kind::Lines) &&
            !coverDraw(mLast, y, mTiles))
            return false;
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
