// The render system's device objects and states: the batch buffers, the
// fixed states every reset sets, stencil masking, the colour write mask and
// shader programs. Batched drawing is in render_system_batch.cpp (what a draw
// joins) and render_system_lanes.cpp (the batches drawn), the frame in
// render_system_frame.cpp, the camera and the workspace's fitting in
// render_system_view.cpp.

#include "render_system.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "fatal_error.h"
#include "log_system.h"

namespace VQ {

// Red and green of vq_tex1 shift the vq_tex0 sample: a texel of 0.498039 in both leaves it in
// place, 1.0 shifts it by about 0.075 of the texture.
const char* const DISTORTION_PIXEL_SHADER_SOURCE = R"(
vec4 vq_shade()
{
    vec2 d = texture(vq_tex1, vq_texcoord0).rg;
    return texture(vq_tex0, vq_texcoord0 + 0.15 * (d - vec2(0.498039)));
}
)";

RenderSystem::RenderSystem()
    : mLayout(&currentVertexLayout()), mDistortionProgram(std::make_unique<ShaderProgram>())
{
    // Starts with the batch state unknown, so the first render data sends texture, blend and
    // address mode.
    resetBatchState();
}

RenderSystem::~RenderSystem()
{
    // Batches are released even without a device; shaders, targets and buffers only exist with
    // one.
    releaseBatches();
    if (mDevice) {
        releaseShaderProgram(mDistortionProgram.get());
        releaseFrameTargets();
        releaseBatchBuffers();
    }
}

void RenderSystem::setDevice(std::unique_ptr<GraphicsDevice> device)
{
    // The old device's targets and buffers are freed before the move destroys that device.
    if (mDevice) {
        releaseFrameTargets();
        releaseBatchBuffers();
    }
    mDevice = std::move(device);
    // The new device's state is unknown, so the batch state is reset and the cell mapping rebuilt.
    resetBatchState();
    updateCellMapping();
}

void RenderSystem::setDeviceState(RenderState state, uint32_t value)
{
    // Without a device every state change is dropped.
    if (mDevice)
        mDevice->setRenderState(state, value);
}

// ---------------------------------------------------------------------------
// Batch buffers and fixed state

bool RenderSystem::createBatchBuffers()
{
    if (!mDevice)
        return false;
    const uint32_t format = mSettings.vertexFormat;
    const uint32_t stride = computeVertexLayout(format);
    // Room for MAX_BATCH_VERTICES vertices of the configured format's stride.
    mVertexBuffer = mDevice->createVertexBuffer(stride * MAX_BATCH_VERTICES);
    if (!mVertexBuffer)
        assertFailed("VQ", "Failed to create DirectX Vertex Buffer", "render_system_dx8", 190);
    mDevice->setStreamSource(mVertexBuffer, format);

    mIndexBuffer = mDevice->createIndexBuffer(INDEX_BUFFER_BYTES);
    if (!mIndexBuffer)
        assertFailed("VQ", "Failed to create DirectX Index Buffer", "render_system_dx8", 203);
    uint8_t* bytes = mDevice->lockBuffer(mIndexBuffer, false);
    if (!bytes)
        return false;
    // 12000 bytes / 12 bytes per quad gives 1000 quads, the same 1000 quads that
    // MAX_BATCH_VERTICES holds, so the highest index, 3999, fits in 16 bits.
    const uint32_t quads = INDEX_BUFFER_BYTES / (6 * sizeof(uint16_t));
    for (uint32_t q = 0; q < quads; ++q) {
        const uint16_t v = uint16_t(q * 4);
        // Quad q uses vertices 4q to 4q+3 as triangles (v, v+1, v+2) and (v+2, v+3, v); quad 2
        // gives 8, 9, 10, 10, 11, 8.
        const uint16_t quad[6] = {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 2), uint16_t(v + 3), v};
        std::memcpy(bytes + q * sizeof(quad), quad, sizeof(quad));
    }
    mDevice->unlockBuffer(mIndexBuffer, INDEX_BUFFER_BYTES);
    mDevice->setIndices(mIndexBuffer);
    return true;
}

void RenderSystem::releaseBatchBuffers()
{
    if (!mDevice)
        return;
    // The buffers are unbound before they are released.
    mDevice->setStreamSource(nullptr, mSettings.vertexFormat);
    mDevice->setIndices(nullptr);
    mDevice->release(mVertexBuffer);
    mDevice->release(mIndexBuffer);
    mVertexBuffer = nullptr;
    mIndexBuffer = nullptr;
    mVertexWritePointer = nullptr;
    // Queued vertices refer to the released buffer, so they are dropped with it.
    dropQueuedVertices();
}

void RenderSystem::setFixedDeviceState()
{
    if (!mDevice)
        return;
    GraphicsDevice& d = *mDevice;
    d.setRenderState(RenderState::CullMode, uint32_t(Cull::None));
    d.setRenderState(RenderState::Lighting, 0);
    d.setRenderState(RenderState::AlphaBlendEnable, 1);
    d.setStageState(0, StageState::ColorOp, uint32_t(TextureOp::Modulate));
    d.setStageState(0, StageState::ColorArg1, uint32_t(TextureArg::Texture));
    d.setStageState(0, StageState::ColorArg2, uint32_t(TextureArg::Diffuse));
    d.setStageState(0, StageState::AlphaOp, uint32_t(TextureOp::Modulate));
    d.setStageState(0, StageState::AlphaArg1, uint32_t(TextureArg::Texture));
    d.setStageState(0, StageState::AlphaArg2, uint32_t(TextureArg::Diffuse));
    d.setStageState(0, StageState::MipFilter, uint32_t(Filter::Linear));
    d.setStageState(0, StageState::MagFilter, uint32_t(Filter::Linear));
    d.setStageState(0, StageState::MinFilter, uint32_t(Filter::Linear));
    d.setRenderState(RenderState::SrcBlend, uint32_t(Blend::SrcAlpha));
    d.setRenderState(RenderState::DestBlend, uint32_t(Blend::InvSrcAlpha));
    d.setRenderState(RenderState::ZWriteEnable, 0);
    d.setRenderState(RenderState::ZEnable, 0);
    d.setRenderState(RenderState::AlphaTestEnable, 1);
    d.setRenderState(RenderState::AlphaRef, 1);
    d.setRenderState(RenderState::AlphaFunc, uint32_t(Cmp::GreaterEqual));
    d.setRenderState(RenderState::StencilEnable, 0);
    // A reset took the device back to its defaults: no program, blending on,
    // and the destination blend above.
    mBlendingSkipped = false;
    mVertexShaderBound = mPixelShaderBound = false;
    // No left-out data is remembered after the reset.
    mSkippedDataBlend = -1;
    // Rebuilt since the bound-program flags just changed.
    updateCellMapping();
}

bool RenderSystem::lockBatchBuffer()
{
    mVertexWritePointer = (mDevice && mVertexBuffer) ? mDevice->lockBuffer(mVertexBuffer, true) : nullptr;
    return mVertexWritePointer != nullptr;
}

void RenderSystem::unlockBatchBuffer()
{
    if (mDevice && mVertexBuffer)
        mDevice->unlockBuffer(mVertexBuffer, batchVertexCount() * currentVertexLayout().stride);
    mVertexWritePointer = nullptr;
}

// ---------------------------------------------------------------------------
// Stencil and colour mask

void RenderSystem::beginStencilMask()
{
    // Flushing first draws queued data with the stencil and mask state it was queued under; each
    // stencil and mask method does the same.
    flushBatch();
    // A new mask makes masks drawn at earlier counts stale.
    ++mStencilWrites;
    setDeviceState(RenderState::StencilEnable, 1);
    setDeviceState(RenderState::StencilFunc, uint32_t(Cmp::Always));
    setDeviceState(RenderState::StencilRef, 1);
    setDeviceState(RenderState::StencilMask, 0xFFFFFFFFu);
    setDeviceState(RenderState::StencilWriteMask, 0xFFFFFFFFu);
    setDeviceState(RenderState::StencilZFail, uint32_t(StencilOp::Keep));
    setDeviceState(RenderState::StencilFail, uint32_t(StencilOp::Keep));
    // The test always passes and writes 1 wherever the mask is drawn; with colour writes off the
    // mask shapes change only the stencil.
    setDeviceState(RenderState::StencilPass, uint32_t(StencilOp::Replace));
    // This call saves the mask in force before, which endStencilMask restores.
    setColorWriteMask(false, false, false, false);
}

void RenderSystem::useStencilMask()
{
    flushBatch();
    setDeviceState(RenderState::StencilEnable, 1);
    // Drawing now lands only where the mask wrote 1.
    setDeviceState(RenderState::StencilFunc, uint32_t(Cmp::Equal));
}

void RenderSystem::endStencilMask()
{
    flushBatch();
    setDeviceState(RenderState::StencilEnable, 0);
    const bool* saved = mSavedColorWriteMask;
    setColorWriteMask(saved[0], saved[1], saved[2], saved[3]);
}

void RenderSystem::disableStencil()
{
    flushBatch();
    setDeviceState(RenderState::StencilEnable, 0);
}

void RenderSystem::clearStencil()
{
    ++mStencilWrites;
    // Clears the stencil to 0, so every mask drawn before is gone, as the counter records.
    if (mDevice)
        mDevice->clear(CLEAR_STENCIL, 0, 1.0f, 0);
}

void RenderSystem::setColorWriteMask(bool red, bool green, bool blue, bool alpha)
{
    flushBatch();
    setDeviceState(RenderState::ColorWriteEnable,
                   (red ? 1u : 0u) | (green ? 2u : 0u) | (blue ? 4u : 0u) | (alpha ? 8u : 0u));
    const bool next[4] = {red, green, blue, alpha};
    // Only one earlier mask is kept: the mask before this call.
    std::copy(std::begin(mColorWriteMask), std::end(mColorWriteMask), std::begin(mSavedColorWriteMask));
    std::copy(std::begin(next), std::end(next), std::begin(mColorWriteMask));
}

// ---------------------------------------------------------------------------
// Shader programs

int RenderSystem::createPixelShader(PixelShader* part, const char* source)
{
    if (!mPixelShader14Supported || !part || !source || !mDevice)
        return 1;
    // Any shader the part held is deleted first; on failure the part stays invalid.
    deletePixelShader(part);
    std::string errors;
    const uint32_t handle = mDevice->createPixelShader(source, errors);
    if (!handle) {
        logIfPossible(formatString("ERROR: Failed to create pixel shader: %s", errors.c_str()));
        return 1;
    }
    part->handle = handle;
    part->valid = true;
    return 0;
}

int RenderSystem::createVertexShader(VertexShader* shader, const char* source)
{
    if (!mVertexShader11Supported || !shader || !source || !mDevice)
        return 1;
    const uint32_t format = mSettings.vertexFormat;
    deleteVertexShader(shader);
    std::string errors;
    const uint32_t handle = mDevice->createVertexShader(source, format, errors);
    if (!handle) {
        logIfPossible(formatString("ERROR: Failed to create vertex shader: %s", errors.c_str()));
        return 1;
    }
    // Formats other than 21 and 23 are fatal, after the new shader is deleted.
    if (format != 21 && format != 23) {
        mDevice->deleteVertexShader(handle);
        assertFailed("VQ", "Unknown vertex shader declaration!", "render_system_dx8", 780);
    }
    shader->handle = handle;
    shader->valid = true;
    return 0;
}

int RenderSystem::deletePixelShader(PixelShader* part)
{
    if (!part)
        return 1;
    int result = 1;
    if (part->valid && mDevice)
        result = mDevice->deletePixelShader(part->handle) ? 0 : 1;
    // The part is cleared even when the device's deletion failed.
    part->handle = 0;
    part->valid = false;
    return result;
}

int RenderSystem::deleteVertexShader(VertexShader* shader)
{
    if (!shader)
        return 1;
    int result = 1;
    if (shader->valid && mDevice)
        result = mDevice->deleteVertexShader(shader->handle) ? 0 : 1;
    shader->handle = 0;
    shader->valid = false;
    return result;
}

int RenderSystem::releaseShaderProgram(ShaderProgram* program)
{
    if (!program)
        return 1;
    // The bitwise | runs both deletions; the result is 1 when either returned 1.
    const int result = deletePixelShader(&program->pixelShader) | deleteVertexShader(&program->vertexShader);
    program->ready = false;
    return result;
}

int RenderSystem::useShaderProgram(const ShaderProgram* program)
{
    flushBatch();
    if (!mDevice)
        return 1;
    // A null program or an invalid part binds handle 0, the fixed function for that stage.
    mPixelShaderBound = program && program->pixelShader.valid;
    mVertexShaderBound = program && program->vertexShader.valid;
    mDevice->setPixelShader(mPixelShaderBound ? program->pixelShader.handle : 0);
    mDevice->setVertexShader(mVertexShaderBound ? program->vertexShader.handle : 0);
    // The bound flags changed, so the cell mapping is rebuilt.
    updateCellMapping();
    return 0;
}

int RenderSystem::useFixedFunction()
{
    return useShaderProgram(nullptr);
}

}  // namespace VQ
