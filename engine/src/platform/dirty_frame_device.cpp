#include "platform/dirty_frame_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "vertex_layout.h"

namespace VQ {

namespace {

// Rasterisation rules, the half-pixel shift and line ends reach a little past
// the vertices' own extent.
constexpr int32_t kMargin = 2;

struct Box {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    void add(const Box& o)
    {
        if (o.empty())
            return;
        if (empty()) {
            *this = o;
            return;
        }
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
    Box cut(const Box& o) const
    {
        return Box{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

bool meets(const GfxViewport& a, const GfxViewport& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Box boxOf(const GfxViewport& v)
{
    return Box{int32_t(v.x), int32_t(v.y), int32_t(v.x + v.width), int32_t(v.y + v.height)};
}

}  // namespace

DirtyFrameDevice::DrawState::DrawState()
{
    for (Matrix4& t : transforms)
        t = Matrix4::identity();
}

bool DirtyFrameDevice::DrawState::operator==(const DrawState& o) const
{
    return std::memcmp(states.render, o.states.render, sizeof(states.render)) == 0 &&
           std::memcmp(states.stage, o.states.stage, sizeof(states.stage)) == 0 &&
           std::equal(std::begin(textures), std::end(textures), std::begin(o.textures)) &&
           std::equal(std::begin(textureVersions), std::end(textureVersions), std::begin(o.textureVersions)) &&
           pixelShader == o.pixelShader && vertexShader == o.vertexShader &&
           std::memcmp(constants, o.constants, sizeof(constants)) == 0 &&
           std::memcmp(transforms, o.transforms, sizeof(transforms)) == 0 && viewport.x == o.viewport.x &&
           viewport.y == o.viewport.y && viewport.width == o.viewport.width && viewport.height == o.viewport.height &&
           stream == o.stream && vertexFormat == o.vertexFormat && indices == o.indices &&
           indexVersion == o.indexVersion;
}

DirtyFrameDevice::DirtyFrameDevice(std::unique_ptr<GraphicsDevice> below)
    : mBelow(std::move(below))
{
}

void DirtyFrameDevice::forgetState()
{
    mFrame.clear();
    mLast.clear();
    mLastUsable = false;
    mGivenUp = false;
    mCurrentUpload = -1;
    mAppliedKnown = false;
    mState = DrawState();
}

DeviceResult DirtyFrameDevice::create(uint32_t w, uint32_t h, VertexProcessing vp)
{
    const DeviceResult result = mBelow->create(w, h, vp);
    forgetState();
    mState.viewport = mBelow->viewport();
    return result;
}

DeviceResult DirtyFrameDevice::reset(uint32_t w, uint32_t h)
{
    giveUp();
    const DeviceResult result = mBelow->reset(w, h);
    forgetState();
    mState.viewport = mBelow->viewport();
    return result;
}

GfxTexture* DirtyFrameDevice::createTexture(uint32_t width, uint32_t height, GfxFormat format, bool renderTarget)
{
    GfxTexture* t = mBelow->createTexture(width, height, format, renderTarget);
    if (t)
        mVersions[t] = mNextVersion++;
    return t;
}

uint8_t* DirtyFrameDevice::lockTexture(GfxTexture* texture, bool discard, uint32_t& pitch)
{
    if (heldBackUses(texture))
        giveUp();
    return mBelow->lockTexture(texture, discard, pitch);
}

void DirtyFrameDevice::unlockTexture(GfxTexture* texture)
{
    if (heldBackUses(texture))
        giveUp();
    mBelow->unlockTexture(texture);
    mVersions[texture] = mNextVersion++;
}

bool DirtyFrameDevice::uploadRgba(GfxTexture* texture, const uint8_t* pixels)
{
    if (heldBackUses(texture))
        giveUp();
    mVersions[texture] = mNextVersion++;
    return mBelow->uploadRgba(texture, pixels);
}

GfxBuffer* DirtyFrameDevice::createVertexBuffer(uint32_t bytes)
{
    return mBelow->createVertexBuffer(bytes);
}

GfxBuffer* DirtyFrameDevice::createIndexBuffer(uint32_t bytes)
{
    GfxBuffer* b = mBelow->createIndexBuffer(bytes);
    if (b)
        mVersions[b] = mNextVersion++;
    return b;
}

uint8_t* DirtyFrameDevice::lockBuffer(GfxBuffer* buffer, bool)
{
    if (!buffer)
        return nullptr;
    std::vector<uint8_t>& staging = mStaging[buffer];
    staging.resize(buffer->size());
    return staging.data();
}

void DirtyFrameDevice::handDown(GfxBuffer* buffer, const uint8_t* bytes, size_t count, uint32_t bytesUsed)
{
    if (uint8_t* data = mBelow->lockBuffer(buffer, false); data && count > 0)
        std::memcpy(data, bytes, count);
    mBelow->unlockBuffer(buffer, bytesUsed);
}

void DirtyFrameDevice::unlockBuffer(GfxBuffer* buffer, uint32_t bytesUsed)
{
    if (!buffer)
        return;
    const auto found = mStaging.find(buffer);
    if (found == mStaging.end())
        return;  // never locked
    const std::vector<uint8_t>& staging = found->second;
    if (buffer->isIndexBuffer()) {
        if (heldBackUses(buffer))
            giveUp();
        handDown(buffer, staging.data(), staging.size(), bytesUsed);
        mVersions[buffer] = mNextVersion++;
        // Kept to tell which primitives a changed draw's changed vertices belong
        // to.
        mIndexBytes[buffer] = staging;
        return;
    }
    // The bytes are kept here and handed down when the frame is drawn.
    const uint32_t bytes = std::min(bytesUsed, buffer->size());
    if (mGivenUp) {
        handDown(buffer, staging.data(), bytes, bytesUsed);
        return;
    }
    Item item;
    item.kind = Kind::Upload;
    item.buffer = buffer;
    item.a = bytesUsed;
    item.bytes.assign(staging.begin(), staging.begin() + bytes);
    if (bytes > 0)
        mCurrentUpload = int32_t(mFrame.size());
    add(std::move(item));
}

void DirtyFrameDevice::release(GfxResource* resource)
{
    if (heldBackUses(resource))
        giveUp();
    // The last frame can no longer be drawn again, and a new resource at
    // the same address must not pass for this one.
    if (mLastUsable && uses(mLast, resource))
        mLastUsable = false;
    mVersions.erase(resource);
    mIndexBytes.erase(resource);
    mStaging.erase(resource);
    mAppliedKnown = false;
    mBelow->release(resource);
}

GfxSurface* DirtyFrameDevice::getBackBuffer()
{
    GfxSurface* s = mBelow->getBackBuffer();
    if (s)
        mBackBuffer = s;
    return s;
}

void DirtyFrameDevice::setRenderTarget(GfxSurface* colour, GfxSurface* depth)
{
    if (!colour || colour != mBackBuffer)
        giveUp();
    if (colour)
        mState.viewport = GfxViewport{0, 0, colour->width(), colour->height()};
    Item item;
    item.kind = Kind::Target;
    item.colour = colour;
    item.depth = depth;
    add(std::move(item));
}

void DirtyFrameDevice::clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    Item item;
    item.kind = Kind::Clear;
    item.a = flags;
    item.b = argb;
    item.c = stencil;
    item.z = z;
    add(std::move(item));
}

void DirtyFrameDevice::copySurface(GfxSurface* source, const GfxViewport& sourceRect, GfxSurface* target)
{
    giveUp();
    mBelow->copySurface(source, sourceRect, target);
}

void DirtyFrameDevice::setStageState(uint32_t stage, StageState state, uint32_t value)
{
    if (stage < MAX_TEXTURE_STAGES && state < StageState::Count)
        mState.states.stage[stage][uint32_t(state)] = value;
}

void DirtyFrameDevice::setTexture(uint32_t stage, GfxTexture* texture)
{
    if (stage < MAX_TEXTURE_STAGES)
        mState.textures[stage] = texture;
}

void DirtyFrameDevice::setStreamSource(GfxBuffer* vertexBuffer, uint32_t vertexFormat)
{
    mState.stream = vertexBuffer;
    mState.vertexFormat = vertexFormat;
}

void DirtyFrameDevice::setVertexShaderConstant(uint32_t firstRegister, const float* values, uint32_t registerCount)
{
    if (!values || firstRegister >= MAX_VERTEX_SHADER_CONSTANTS)
        return;
    const uint32_t count = std::min(registerCount, MAX_VERTEX_SHADER_CONSTANTS - firstRegister);
    std::memcpy(mState.constants + firstRegister * 4, values, sizeof(float) * 4 * count);
}

bool DirtyFrameDevice::deletePixelShader(uint32_t handle)
{
    if (!mFrame.empty())
        giveUp();
    mAppliedKnown = false;
    return mBelow->deletePixelShader(handle);
}

bool DirtyFrameDevice::deleteVertexShader(uint32_t handle)
{
    if (!mFrame.empty())
        giveUp();
    mAppliedKnown = false;
    return mBelow->deleteVertexShader(handle);
}

bool DirtyFrameDevice::readPixels(std::vector<uint32_t>& argb, uint32_t& width, uint32_t& height)
{
    if (!mFrame.empty())
        giveUp();
    return mBelow->readPixels(argb, width, height);
}

void DirtyFrameDevice::drawIndexedTriangleList(uint32_t numVertices, uint32_t startIndex, uint32_t triangleCount)
{
    drawItem(Kind::Triangles, numVertices, startIndex, triangleCount);
}

void DirtyFrameDevice::drawLineList(uint32_t startVertex, uint32_t lineCount)
{
    drawItem(Kind::Lines, startVertex, lineCount, 0);
}

void DirtyFrameDevice::drawItem(Kind kind, uint32_t a, uint32_t b, uint32_t c)
{
    Item item;
    item.kind = kind;
    item.a = a;
    item.b = b;
    item.c = c;
    item.state = mState;
    for (uint32_t i = 0; i < MAX_TEXTURE_STAGES; ++i) {
        GfxTexture* t = mState.textures[i];
        if (!t)
            continue;
        const auto it = mVersions.find(t);
        item.state.textureVersions[i] = it == mVersions.end() ? 0 : it->second;
        // A render texture's picture changes without an upload.
        if (t->renderTarget())
            item.comparable = false;
    }
    if (mState.indices) {
        const auto it = mVersions.find(mState.indices);
        item.state.indexVersion = it == mVersions.end() ? 0 : it->second;
    }
    if (!mGivenUp) {
        const uint32_t stride = describeVertexLayout(mState.vertexFormat).stride;
        const uint64_t first = kind == Kind::Triangles ? uint64_t(b) / 6 * 4 : uint64_t(a);
        const uint64_t count = kind == Kind::Triangles ? uint64_t(a) : uint64_t(b) * 2;
        item.upload = mCurrentUpload;
        item.first = uint32_t(first * stride);
        item.size = uint32_t(count * stride);
        if (mCurrentUpload < 0 || mFrame[size_t(mCurrentUpload)].buffer != mState.stream ||
            !mFrame[size_t(mCurrentUpload)].comparable ||
            first * stride + count * stride > mFrame[size_t(mCurrentUpload)].bytes.size())
            item.comparable = false;
    }
    add(std::move(item));
}

void DirtyFrameDevice::add(Item&& item)
{
    if (mGivenUp)
        replayItem(item);
    else
        mFrame.push_back(std::move(item));
}

void DirtyFrameDevice::giveUp()
{
    if (mGivenUp)
        return;
    replay(mFrame);
    mFrame.clear();
    mCurrentUpload = -1;
    mGivenUp = true;
}

bool DirtyFrameDevice::heldBackUses(const void* resource) const
{
    return !mGivenUp && uses(mFrame, resource);
}

bool DirtyFrameDevice::uses(const std::vector<Item>& items, const void* resource)
{
    if (!resource)
        return false;
    for (const Item& item : items) {
        if (item.buffer == resource || item.colour == resource || item.depth == resource ||
            item.state.stream == resource || item.state.indices == resource)
            return true;
        for (const GfxTexture* t : item.state.textures)
            if (t == resource)
                return true;
    }
    return false;
}

void DirtyFrameDevice::applyState(const DrawState& s)
{
    const bool all = !mAppliedKnown;
    for (uint32_t i = 0; i < uint32_t(RenderState::Count); ++i)
        if (all || s.states.render[i] != mApplied.states.render[i])
            mBelow->setRenderState(RenderState(i), s.states.render[i]);
    for (uint32_t st = 0; st < MAX_TEXTURE_STAGES; ++st) {
        for (uint32_t i = 0; i < uint32_t(StageState::Count); ++i)
            if (all || s.states.stage[st][i] != mApplied.states.stage[st][i])
                mBelow->setStageState(st, StageState(i), s.states.stage[st][i]);
        if (all || s.textures[st] != mApplied.textures[st])
            mBelow->setTexture(st, s.textures[st]);
    }
    if (all || s.pixelShader != mApplied.pixelShader)
        mBelow->setPixelShader(s.pixelShader);
    if (all || s.vertexShader != mApplied.vertexShader)
        mBelow->setVertexShader(s.vertexShader);
    if (all || std::memcmp(s.constants, mApplied.constants, sizeof(s.constants)) != 0)
        mBelow->setVertexShaderConstant(0, s.constants, MAX_VERTEX_SHADER_CONSTANTS);
    for (uint32_t i = 0; i < 3; ++i)
        if (all || std::memcmp(&s.transforms[i], &mApplied.transforms[i], sizeof(Matrix4)) != 0)
            mBelow->setTransform(TransformKind(i), s.transforms[i]);
    const GfxViewport& v = s.viewport;
    const GfxViewport& w = mApplied.viewport;
    if (all || v.x != w.x || v.y != w.y || v.width != w.width || v.height != w.height)
        mBelow->setViewport(v);
    if (all || s.stream != mApplied.stream || s.vertexFormat != mApplied.vertexFormat)
        mBelow->setStreamSource(s.stream, s.vertexFormat);
    if (all || s.indices != mApplied.indices)
        mBelow->setIndices(s.indices);
    mApplied = s;
    mAppliedKnown = true;
}

void DirtyFrameDevice::replayItem(const Item& item)
{
    switch (item.kind) {
    case Kind::Target:
        mBelow->setRenderTarget(item.colour, item.depth);
        if (item.colour)
            mApplied.viewport = GfxViewport{0, 0, item.colour->width(), item.colour->height()};
        break;
    case Kind::Upload:
        handDown(item.buffer, item.bytes.data(), item.bytes.size(), item.a);
        break;
    case Kind::Clear:
        mBelow->clear(item.a, item.b, item.z, item.c);
        break;
    case Kind::Triangles:
        applyState(item.state);
        mBelow->drawIndexedTriangleList(item.a, item.b, item.c);
        break;
    case Kind::Lines:
        applyState(item.state);
        mBelow->drawLineList(item.a, item.b);
        break;
    }
}

void DirtyFrameDevice::replay(const std::vector<Item>& items)
{
    for (const Item& item : items)
        replayItem(item);
}

void DirtyFrameDevice::replayInside(const std::vector<Item>& items, const std::vector<GfxViewport>& rects)
{
    // One pass over the frame: each upload is handed down once, and each
    // draw or clear runs once for every rectangle it may reach, scissored to
    // it. The rectangles never overlap, so each still sees the frame's draws
    // in their order. The scissor is set after the target it cuts, since
    // the device below places it on the target current when it is set.
    const bool placed = mDrawPlaces.size() == items.size();
    size_t scissored = rects.size();  // none yet
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.kind == Kind::Target || item.kind == Kind::Upload) {
            replayItem(item);
            if (item.kind == Kind::Target)
                scissored = rects.size();
            continue;
        }
        for (size_t r = 0; r < rects.size(); ++r) {
            // A draw that lies wholly outside the rectangle leaves it as it is.
            if (item.kind != Kind::Clear && placed && mDrawPlaces[i].known && !meets(mDrawPlaces[i].rect, rects[r]))
                continue;
            if (scissored != r) {
                mBelow->setScissor(&rects[r]);
                scissored = r;
            }
            replayItem(item);
        }
    }
    mBelow->setScissor(nullptr);
}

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

uint64_t area(const Box& b)
{
    return b.empty() ? 0 : uint64_t(b.x1 - b.x0) * uint64_t(b.y1 - b.y0);
}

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
}

void DirtyFrameDevice::Tiles::markPixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const int32_t c0 = std::max(x0, 0) / kSize, c1 = std::min((x1 + kSize - 1) / kSize, columns);
    const int32_t r0 = std::max(y0, 0) / kSize, r1 = std::min((y1 + kSize - 1) / kSize, rows);
    for (int32_t r = r0; r < r1; ++r)
        std::fill(marks.begin() + r * columns + c0, marks.begin() + r * columns + std::max(c0, c1), uint8_t(1));
}

namespace {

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
        tiles.markPixels(box.x0, box.y0, box.x1, box.y1);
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
    if (!mLastUsable || !mBackBuffer || mFrame.size() != mLast.size())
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
    // Each row's runs of marked tiles, joined into rectangles.
    const Box whole{0, 0, int32_t(mBackBuffer->width()), int32_t(mBackBuffer->height())};
    const int32_t size = Tiles::kSize;
    std::vector<Box> boxes;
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

DeviceResult DirtyFrameDevice::present()
{
    mLastRects.clear();
    if (mGivenUp) {
        mLastUsable = false;
        mLastRedraw = Redraw::Full;
    } else {
        std::vector<GfxViewport> rects;
        if (!dirtyRects(rects)) {
            replay(mFrame);
            mLastRedraw = Redraw::Full;
        } else if (rects.empty()) {
            mLastRedraw = Redraw::Nothing;
        } else {
            placeAllDraws();
            replayInside(mFrame, rects);
            mDrawPlaces.clear();
            mLastRedraw = Redraw::Part;
            mLastRects = std::move(rects);
        }
        mLast.swap(mFrame);
        mLastUsable = true;
    }
    if (mLastRedraw == Redraw::Nothing)
        mBelow->limitNextPresent({});
    else if (mLastRedraw == Redraw::Part)
        mBelow->limitNextPresent(mLastRects);
    mFrame.clear();
    mGivenUp = false;
    mCurrentUpload = -1;
    return mBelow->present();
}

DeviceResult DirtyFrameDevice::presentAgain()
{
    if (!mLastUsable)
        return DeviceResult::InvalidCall;
    mBelow->beginScene();
    replay(mLast);
    mBelow->endScene();
    return mBelow->present();
}

}  // namespace VQ
