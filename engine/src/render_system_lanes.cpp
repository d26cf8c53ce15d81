// The render system's open lanes drawn: the device brought to a lane's
// state, the draw calls, the buffer handed over between lanes, and the
// statistics of what was drawn.

#include <cmath>
#include <cstring>
#include <utility>

#include "render_system.h"

namespace VQ {

namespace {

// Rounds a vertex count up to whole quads, so 5 becomes 8 and 8 stays 8; the later lane then
// starts on a quad boundary, where first / 4 * 6 is an exact index offset.
uint32_t roundUpToQuad(uint32_t vertices)
{
    return (vertices + 3) / 4 * 4;
}

}  // namespace

// Compares each part of the wanted state with what mBatch records and sends only the differences
// to the device, unless mBatchStateKnown is false, in which case everything is sent; mBatch is
// updated even when there is no device.
void RenderSystem::applyBatchState(const DrawState& state)
{
    TextureBase* batchTexture = mBatch.textures.empty() ? nullptr : mBatch.textures[0];
    // An untextured state always unbinds stage 0's texture, without comparing it to the bound one.
    if (!state.textured) {
        if (mDevice)
            mDevice->setTexture(0, nullptr);
        mBatch.textures.assign(1, nullptr);
    } else if (!mBatchStateKnown || state.texture != batchTexture) {
        if (mDevice)
            mDevice->setTexture(0, state.texture ? state.texture->mHandle : nullptr);
        mBatch.textures.assign(1, state.texture);
    }

    // A blend mode other than the three below leaves DestBlend as it was, but it is still recorded
    // as the batch's mode.
    if (!mBatchStateKnown || state.blendMode != mBatch.blendMode) {
        switch (state.blendMode) {
        case BLEND_ALPHA:
            setDeviceState(RenderState::DestBlend, uint32_t(Blend::InvSrcAlpha));
            break;
        case BLEND_COLOR:
            setDeviceState(RenderState::DestBlend, uint32_t(Blend::InvSrcColor));
            break;
        case BLEND_ADD:
            setDeviceState(RenderState::DestBlend, uint32_t(Blend::One));
            break;
        default:
            break;
        }
        mBatch.blendMode = state.blendMode;
    }

    // The primitive kind is only recorded here; the draw call picks from it, and skipBlending gets
    // the opaque flag on every call.
    mBatch.primitiveKind = state.primitiveKind;
    skipBlending(state.opaque);

    if (!mBatchStateKnown || state.addressMode != mBatch.addressMode) {
        // Mirror and clamp map to their device modes and anything else wraps; the same mode goes
        // to the U, V and W addressing of stage 0.
        const Address address = state.addressMode == ADDRESS_MIRROR  ? Address::Mirror
                                : state.addressMode == ADDRESS_CLAMP ? Address::Clamp
                                                                     : Address::Wrap;
        if (mDevice)
            for (StageState s : {StageState::AddressU, StageState::AddressV, StageState::AddressW})
                mDevice->setStageState(0, s, uint32_t(address));
        mBatch.addressMode = state.addressMode;
    }
    // From here on, the comparisons above can skip values the device already holds.
    mBatchStateKnown = true;
}

// Brings the device to the lane's state and draws it from the vertices
// already in the buffer.
void RenderSystem::drawLane(const BatchLane& lane)
{
    // An empty lane changes neither the device state nor the statistics.
    if (lane.vertexCount == 0)
        return;
    applyBatchState(lane.state);
    // Counted before the device check, so the statistics also grow when nothing is sent.
    ++mDrawCallCount;
    mTriangleCount += 2 * lane.primitives;
    if (!mDevice)
        return;
    // A quad uses 4 vertices and 6 indices; with first = 8 and primitives = 3, it draws 12
    // vertices from index 12 as 6 triangles; a line list takes vertex pairs, and other kinds draw
    // nothing.
    if (lane.state.primitiveKind == PRIMITIVE_QUADS)
        mDevice->drawIndexedTriangleList(4 * lane.primitives, lane.first / 4 * 6, 2 * lane.primitives);
    else if (lane.state.primitiveKind == PRIMITIVE_LINES)
        mDevice->drawLineList(lane.first, lane.vertexCount / 2);
}

// Draws the earlier lane alone; the later one takes its place at the start
// of the buffer.
void RenderSystem::flushFirstLane()
{
    // Unlocks only the earlier lane's bytes; the later lane's vertices wait in mLaterVertices, not
    // in the buffer.
    const uint32_t stride = mLayout->stride;
    if (mDevice)
        mDevice->unlockBuffer(mVertexBuffer, mLanes[0].vertexCount * stride);
    drawLane(mLanes[0]);
    // After the swap the later lane is lane 0, and its vertices are copied to the start of the
    // freshly locked buffer.
    std::swap(mLanes[0], mLanes[1]);
    mLaneCount = 1;
    mLanes[0].first = 0;
    lockBatchBuffer();
    if (mVertexWritePointer && mLaterBytes > 0)
        std::memcpy(mVertexWritePointer, mLaterVertices.data(), mLaterBytes);
    mLaterBytes = 0;
}

void RenderSystem::flushBatch()
{
    // With nothing queued, the buffer stays locked as it is and only the lane bookkeeping is
    // cleared.
    if (batchVertexCount() == 0) {
        dropQueuedVertices();
        return;
    }
    const uint32_t stride = mLayout->stride;
    uint32_t end = mLanes[0].vertexCount;
    if (mLaneCount == 2) {
        // With a first lane of 6 vertices, the later lane starts at 8 and is copied there from
        // mLaterVertices; end is then 8 plus its count.
        mLanes[1].first = roundUpToQuad(mLanes[0].vertexCount);
        if (mVertexWritePointer)
            std::memcpy(mVertexWritePointer + size_t(mLanes[1].first) * stride, mLaterVertices.data(), mLaterBytes);
        end = mLanes[1].first + mLanes[1].vertexCount;
    }
    if (mDevice)
        mDevice->unlockBuffer(mVertexBuffer, end * stride);
    for (uint32_t i = 0; i < mLaneCount; ++i)
        drawLane(mLanes[i]);
    // The queue is cleared before relocking, so the next batch starts with no lanes at offset 0.
    dropQueuedVertices();
    lockBatchBuffer();
}

// Forgets the lanes and pending bytes; the buffer and the device are left untouched.
void RenderSystem::dropQueuedVertices()
{
    mLaneCount = 0;
    mLaterBytes = 0;
}

void RenderSystem::resetBatchState()
{
    mBatch.textures.assign(1, nullptr);
    mBatch.primitiveKind = PRIMITIVE_QUADS;
    mBatch.blendMode = BLEND_COLOR;
    mBatch.addressMode = ADDRESS_WRAP;
    // The device may hold anything now (another frame's texture, a blend
    // mode set by a reset): the next render data sends its whole state.
    mBatchStateKnown = false;
}

// Clearing textures leaves none recorded, so the flag must be cleared too, and the next state is
// sent in full.
void RenderSystem::releaseBatches()
{
    // The batch only remembers which texture is bound; it never took a
    // reference, so it gives none back.
    mBatch.textures.clear();
    mBatch.vertices.reset();
    mBatchStateKnown = false;
}

// ---------------------------------------------------------------------------
// Statistics

static float triangleArea(float x0, float y0, float ax, float ay, float bx, float by)
{
    Vector2f a(ax - x0, ay - y0);
    Vector2f b(bx - x0, by - y0);
    const float la = a.length();
    const float lb = b.length();
    a.normalize();
    b.normalize();
    const float dot = a.x * b.x + a.y * b.y;
    // Clamping the dot product keeps acos away from the NaN that rounding past ±1 would cause; for
    // a = (2,0) and b = (0,3), theta is π/2 and the area is 3.
    const float theta = dot >= 1.0f ? 0.0f : dot <= -1.0f ? float(M_PI) : std::acos(dot);
    return 0.5f * la * lb * std::sin(theta);
}

void RenderSystem::countRasterizedPixels(const RenderData& data)
{
    // Only quad data with an even vertex count is measured.
    if (data.primitiveKind != PRIMITIVE_QUADS || !data.vertices || data.vertices->count % 2 != 0)
        return;
    const uint32_t stride = computeVertexLayout(mSettings.vertexFormat);
    const VertexLayout& layout = *mLayout;
    if (!layout.has(VC_POSITION) || data.vertices->bytes.size() < size_t(data.vertices->count) * stride)
        return;
    // Position x and y are read as two consecutive floats at the position offset, using memcpy
    // because the bytes need not be aligned.
    const uint8_t* base = data.vertices->bytes.data() + layout.offsets[VC_POSITION];
    auto point = [&](uint32_t i, float& x, float& y) {
        std::memcpy(&x, base + size_t(i) * stride, sizeof(float));
        std::memcpy(&y, base + size_t(i) * stride + sizeof(float), sizeof(float));
    };
    const float scale = mCamera.scale.x * mCamera.scale.y;
    // Each full group of four is split into triangles 0-1-2 and 0-2-3, and any remainder is
    // ignored, so 6 vertices count as one quad.
    for (uint32_t q = 0; q + 3 < data.vertices->count; q += 4) {
        float p[4][2];
        for (uint32_t k = 0; k < 4; ++k)
            point(q + k, p[k][0], p[k][1]);
        const float area = triangleArea(p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1]) +
                           triangleArea(p[0][0], p[0][1], p[2][0], p[2][1], p[3][0], p[3][1]);
        mRasterizedPixels += area * scale;
    }
}

}  // namespace VQ
