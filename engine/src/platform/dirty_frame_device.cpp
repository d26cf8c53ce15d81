/*
 * Stands between the caller and the device below. Each frame's uploads, target changes, clears,
 * copies and draws are held as items, and at present they are compared with the last frame's and
 * replayed in full, only inside the changed rectangles, or not at all. Textures and index buffers
 * get a new version number whenever they are created or written, and every draw records the
 * versions it used. Once something needs the frame drawn now (reading pixels, writing a resource a
 * held item uses, a null target), giveUp replays what was held and passes later items straight
 * down until present. Under keepFrames a frame is held and never drawn until drawKeptFrame or
 * presentAgain replays it.
 */
#include "platform/dirty_frame_device.h"

#include <algorithm>
#include <cstring>

#include "platform/dirty_frame_box.h"
#include "vertex_layout.h"

namespace VQ {

using dirtyframe::meets;

DirtyFrameDevice::DrawState::DrawState()
{
    // Each transform starts as the identity matrix.
    for (Matrix4& t : transforms)
        t = Matrix4::identity();
}

bool DirtyFrameDevice::DrawState::operator==(const DrawState& o) const
{
    // States, constants and transforms are compared byte for byte, so floats that are equal in
    // value but differ in bits (0 and -0) count as different. Textures are compared by pointer and
    // by version, so a rewritten texture makes otherwise equal draws differ.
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

// Takes ownership of the device below; every call ends up there, now or when a frame is replayed.
DirtyFrameDevice::DirtyFrameDevice(std::unique_ptr<GraphicsDevice> below)
    : mBelow(std::move(below))
{
}

void DirtyFrameDevice::forgetState()
{
    // Both frames and the recorded state are dropped because the device below has just started
    // over. The version, index-byte and staging maps are kept.
    mFrame.clear();
    mLast.clear();
    mLastUsable = false;
    mLastKept = false;
    mGivenUp = false;
    mCurrentUpload = -1;
    mAppliedKnown = false;
    mState = DrawState();
}

void DirtyFrameDevice::keepFrames(bool keep)
{
    // A frame begun kept and ended drawn is drawn whole.
    if (mKeep && !keep && !mFrame.empty())
        giveUp();
    mKeep = keep;
}

DeviceResult DirtyFrameDevice::create(uint32_t w, uint32_t h, VertexProcessing vp)
{
    const DeviceResult result = mBelow->create(w, h, vp);
    forgetState();
    // The recorded viewport starts as the one the device below reports, so recorded draws agree
    // with it.
    mState.viewport = mBelow->viewport();
    return result;
}

DeviceResult DirtyFrameDevice::reset(uint32_t w, uint32_t h)
{
    // Held items reach the device below before it is reset, not after.
    giveUp();
    const DeviceResult result = mBelow->reset(w, h);
    forgetState();
    mState.viewport = mBelow->viewport();
    return result;
}

GfxTexture* DirtyFrameDevice::createTexture(uint32_t width, uint32_t height, GfxFormat format, bool renderTarget)
{
    GfxTexture* t = mBelow->createTexture(width, height, format, renderTarget);
    // Each new texture gets a version that no other resource has, because mNextVersion only ever
    // increases.
    if (t)
        mVersions[t] = mNextVersion++;
    return t;
}

uint8_t* DirtyFrameDevice::lockTexture(GfxTexture* texture, bool discard, uint32_t& pitch)
{
    // Held draws that sample this texture must be replayed before its pixels change, or they would
    // see the new ones.
    if (heldBackUses(texture))
        giveUp();
    keptFrameLoses(texture);
    return mBelow->lockTexture(texture, discard, pitch);
}

void DirtyFrameDevice::unlockTexture(GfxTexture* texture)
{
    if (heldBackUses(texture))
        giveUp();
    keptFrameLoses(texture);
    mBelow->unlockTexture(texture);
    // The version changes after the write, so draws recorded from here on no longer compare equal
    // to earlier ones.
    mVersions[texture] = mNextVersion++;
}

bool DirtyFrameDevice::uploadRgba(GfxTexture* texture, const uint8_t* pixels)
{
    if (heldBackUses(texture))
        giveUp();
    keptFrameLoses(texture);
    mVersions[texture] = mNextVersion++;
    return mBelow->uploadRgba(texture, pixels);
}

GfxBuffer* DirtyFrameDevice::createVertexBuffer(uint32_t bytes)
{
    // Vertex buffers get no version: their contents are held as Upload items and compared byte for
    // byte.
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
    // The caller writes into a staging copy sized to the whole buffer, not into the device below.
    // The discard flag is ignored, and earlier bytes remain in the staging copy.
    if (!buffer)
        return nullptr;
    std::vector<uint8_t>& staging = mStaging[buffer];
    staging.resize(buffer->size());
    return staging.data();
}

void DirtyFrameDevice::handDown(GfxBuffer* buffer, const uint8_t* bytes, size_t count, uint32_t bytesUsed)
{
    // The device below is unlocked even when its lock returned nothing.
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
    // Index data goes down at once: draws keep only the index buffer's version, so held draws that
    // use it are replayed first.
    if (buffer->isIndexBuffer()) {
        if (heldBackUses(buffer))
            giveUp();
        keptFrameLoses(buffer);
        handDown(buffer, staging.data(), staging.size(), bytesUsed);
        mVersions[buffer] = mNextVersion++;
        // Kept to tell which primitives a changed draw's changed vertices belong
        // to.
        mIndexBytes[buffer] = staging;
        return;
    }
    // The bytes are kept here and handed down when the frame is drawn.
    const uint32_t bytes = std::min(bytesUsed, buffer->size());
    // Once the frame is being drawn directly, nothing is held.
    if (mGivenUp) {
        handDown(buffer, staging.data(), bytes, bytesUsed);
        return;
    }
    Item item;
    item.kind = Kind::Upload;
    item.buffer = buffer;
    // a keeps the used size that the eventual unlock below is given.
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
    // The next applied state is sent in full, because what the device below has bound may refer to
    // the released object.
    mAppliedKnown = false;
    mBelow->release(resource);
}

GfxSurface* DirtyFrameDevice::getBackBuffer()
{
    GfxSurface* s = mBelow->getBackBuffer();
    // dirtyRects compares targets against this pointer; until it is set, no frame is drawn in
    // part.
    if (s)
        mBackBuffer = s;
    return s;
}

void DirtyFrameDevice::setRenderTarget(GfxSurface* colour, GfxSurface* depth)
{
    // A null target cannot be followed by the held frame, so the frame is drawn in full.
    if (!colour)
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
    // alike compares z by its bits, so two clears to NaN depth can still pair.
    item.z = z;
    add(std::move(item));
}

void DirtyFrameDevice::copySurface(GfxSurface* source, const GfxViewport& sourceRect, GfxSurface* target,
                                   const GfxViewport& targetRect)
{
    Item item;
    item.kind = Kind::Copy;
    item.source = source;
    // The copy's target is stored as colour, so uses and the dirty-rectangle code treat it like
    // any written surface.
    item.colour = target;
    item.sourceRect = sourceRect;
    item.targetRect = targetRect;
    add(std::move(item));
}

void DirtyFrameDevice::setStageState(uint32_t stage, StageState state, uint32_t value)
{
    // Out-of-range values are ignored. Only the recorded state changes: it reaches the device
    // below through applyState when a draw is replayed.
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
    // Four floats per register, clamped at the end; for example, 10 registers from 250 with 256 in
    // all copies 6.
    const uint32_t count = std::min(registerCount, MAX_VERTEX_SHADER_CONSTANTS - firstRegister);
    std::memcpy(mState.constants + firstRegister * 4, values, sizeof(float) * 4 * count);
}

bool DirtyFrameDevice::deletePixelShader(uint32_t handle)
{
    // Shader handles are not looked for by uses, so any held frame is replayed and a kept frame
    // can no longer be replayed.
    if (!mFrame.empty())
        giveUp();
    if (mLastKept)
        mLastUsable = false;
    mAppliedKnown = false;
    return mBelow->deletePixelShader(handle);
}

bool DirtyFrameDevice::deleteVertexShader(uint32_t handle)
{
    if (!mFrame.empty())
        giveUp();
    if (mLastKept)
        mLastUsable = false;
    mAppliedKnown = false;
    return mBelow->deleteVertexShader(handle);
}

bool DirtyFrameDevice::readPixels(std::vector<uint32_t>& argb, uint32_t& width, uint32_t& height)
{
    if (!mFrame.empty())
        giveUp();
    else if (!drawKeptFrame())
        return false;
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
    // The draw takes a copy of the whole current state, and then stamps it with the texture and
    // index versions.
    item.state = mState;
    for (uint32_t i = 0; i < MAX_TEXTURE_STAGES; ++i) {
        GfxTexture* t = mState.textures[i];
        if (!t)
            continue;
        const auto it = mVersions.find(t);
        item.state.textureVersions[i] = it == mVersions.end() ? 0 : it->second;
        // A render texture's picture changes without an upload.
        if (t->renderTarget())
            item.samplesTarget = true;
    }
    if (mState.indices) {
        const auto it = mVersions.find(mState.indices);
        item.state.indexVersion = it == mVersions.end() ? 0 : it->second;
    }
    if (!mGivenUp) {
        // Triangle draws are taken as quads of four vertices per six indices; for example,
        // startIndex 12 gives vertex 8, and numVertices is the count. Lines use startVertex and
        // two vertices per line. The range is kept as byte offsets into the current upload.
        const uint32_t stride = describeVertexLayout(mState.vertexFormat).stride;
        const uint64_t first = kind == Kind::Triangles ? uint64_t(b) / 6 * 4 : uint64_t(a);
        const uint64_t count = kind == Kind::Triangles ? uint64_t(a) : uint64_t(b) * 2;
        item.upload = mCurrentUpload;
        item.first = uint32_t(first * stride);
        item.size = uint32_t(count * stride);
        // A draw can be compared by bytes only if the latest upload is of the bound stream and
        // holds the whole range.
        if (mCurrentUpload < 0 || mFrame[size_t(mCurrentUpload)].buffer != mState.stream ||
            !mFrame[size_t(mCurrentUpload)].comparable ||
            first * stride + count * stride > mFrame[size_t(mCurrentUpload)].bytes.size())
            item.comparable = false;
    }
    add(std::move(item));
}

void DirtyFrameDevice::add(Item&& item)
{
    // Until present, after giveUp, items go straight down instead of being held.
    if (mGivenUp)
        replayItem(item);
    else
        mFrame.push_back(std::move(item));
}

void DirtyFrameDevice::giveUp()
{
    if (mGivenUp)
        return;
    // The held items are replayed once, and mCurrentUpload is cleared because the frame it indexed
    // is gone.
    replay(mFrame);
    mFrame.clear();
    mCurrentUpload = -1;
    mGivenUp = true;
}

bool DirtyFrameDevice::drawKeptFrame()
{
    // Nothing kept means nothing owed, which counts as success.
    if (!mLastKept)
        return true;
    if (!mLastUsable)
        return false;
    mBelow->beginScene();
    replay(mLast);
    mBelow->endScene();
    mLastKept = false;
    return true;
}

void DirtyFrameDevice::keptFrameLoses(const void* resource)
{
    if (mLastKept && mLastUsable && uses(mLast, resource))
        mLastUsable = false;
}

bool DirtyFrameDevice::heldBackUses(const void* resource) const
{
    // Only held items matter; once given up, everything already went down.
    return !mGivenUp && uses(mFrame, resource);
}

bool DirtyFrameDevice::uses(const std::vector<Item>& items, const void* resource)
{
    // Any role a pointer appears in counts, whether buffer, target, depth, source, stream, indices
    // or texture; null never matches.
    if (!resource)
        return false;
    for (const Item& item : items) {
        if (item.buffer == resource || item.colour == resource || item.depth == resource ||
            item.source == resource || item.state.stream == resource || item.state.indices == resource)
            return true;
        for (const GfxTexture* t : item.state.textures)
            if (t == resource)
                return true;
    }
    return false;
}

void DirtyFrameDevice::applyState(const DrawState& s)
{
    // Only what differs from the last state sent is passed down, or everything when that state is
    // unknown.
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
    // Only the first three transforms are sent.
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
        // Keeps the applied viewport in step with the one setRenderTarget records for the new
        // target.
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
    case Kind::Copy:
        mBelow->copySurface(item.source, item.sourceRect, item.colour, item.targetRect);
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
    // Render textures and copies are not cut: they are replayed whole, once.
    // A scissor stays on across a change of target.
    const bool placed = mDrawPlaces.size() == items.size();
    // An index equal to rects.size() means no scissor has been set for the current target.
    size_t scissored = rects.size();  // none yet
    bool cut = false;
    bool onBackBuffer = true;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.kind == Kind::Target || item.kind == Kind::Upload) {
            replayItem(item);
            if (item.kind == Kind::Target) {
                // A scissor set before belongs to the old target, so the next cut draw sets it
                // again.
                scissored = rects.size();
                onBackBuffer = item.colour == mBackBuffer;
            }
            continue;
        }
        // Before a render-texture item or a copy, the scissor is turned off so it runs whole.
        if (!onBackBuffer || item.kind == Kind::Copy) {
            if (cut) {
                mBelow->setScissor(nullptr);
                cut = false;
                scissored = rects.size();
            }
            replayItem(item);
            continue;
        }
        // A clear runs once in each rectangle; a draw with a known place runs only in the
        // rectangles it meets.
        for (size_t r = 0; r < rects.size(); ++r) {
            // A draw that lies wholly outside the rectangle leaves it as it is.
            if (item.kind != Kind::Clear && placed && mDrawPlaces[i].known && !meets(mDrawPlaces[i].rect, rects[r]))
                continue;
            if (scissored != r) {
                mBelow->setScissor(&rects[r]);
                scissored = r;
                cut = true;
            }
            replayItem(item);
        }
    }
    // No scissor stays on past the frame.
    mBelow->setScissor(nullptr);
}

DeviceResult DirtyFrameDevice::present()
{
    mLastRects.clear();
    // The held frame becomes the kept last frame without being drawn.
    if (mKeep && !mGivenUp) {
        // Nothing is drawn or shown: the window keeps what it showed.
        mLast.swap(mFrame);
        mLastUsable = true;
        mLastKept = true;
        mLastRedraw = Redraw::Nothing;
        mFrame.clear();
        mCurrentUpload = -1;
        return DeviceResult::Ok;
    }
    if (mGivenUp) {
        // The frame went down item by item and nothing of it was held, so it cannot be compared or
        // replayed.
        mLastUsable = false;
        mLastRedraw = Redraw::Full;
    } else {
        std::vector<GfxViewport> rects;
        // If the frame cannot be drawn in part, it is replayed whole. No rectangles means nothing
        // changed, so nothing is drawn.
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
        // The frame just shown becomes the one the next frame is compared with; the old last frame
        // is cleared below.
        mLast.swap(mFrame);
        mLastUsable = true;
    }
    mLastKept = false;
    // When nothing was redrawn, the next present is limited by an empty list; after a partial
    // redraw, it is limited to the rectangles.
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
    // The last frame is replayed whole in a scene of its own, which also draws a kept frame.
    if (!mLastUsable)
        return DeviceResult::InvalidCall;
    mBelow->beginScene();
    replay(mLast);
    mBelow->endScene();
    mLastKept = false;
    return mBelow->present();
}

}  // namespace VQ
