// The render system's device, its reset and the frame: creation with its
// fallbacks, capabilities, the rebuild after a lost device or a new window
// size, the two-stage frame, present, and the distortion pass.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "fatal_error.h"
#include "file_system.h"
#include "log_system.h"
#include "notification_dispatcher.h"
#include "render_system.h"
#include "sprite.h"
#include "sprite_manager.h"
#include "texture.h"
#include "texture_manager.h"
#include "video_surface_streamer.h"

namespace VQ {

namespace {

const char* const FILE_TAG = "render_system_dx8";
// Cleared into the distortion texture: red and green 0x7F displace nothing.
constexpr uint32_t NEUTRAL_DISTORTION = 0x007F7FFFu;
// How far the distortion program may move a sample, as a fraction of the
// workspace: 0.15 x (1 - 127/255), and a texel more.
constexpr float DISTORTION_REACH = 0.0755f;

const char* supportText(bool supported)
{
    return supported ? "SUPPORTED" : "NOT SUPPORTED";
}

std::string resultName(DeviceResult result)
{
    switch (result) {
    case DeviceResult::OutOfVideoMemory:
        return "D3DERR_OUTOFVIDEOMEMORY";
    case DeviceResult::InvalidCall:
        return "D3DERR_INVALIDCALL";
    case DeviceResult::OutOfMemory:
        return "E_OUTOFMEMORY";
    default:
        return formatString("%i", static_cast<int32_t>(result));
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Device creation and capabilities

void RenderSystem::createDevice()
{
    if (!mDevice)
        assertFailed("VQ", "Failed to initialize Direct3D8", FILE_TAG, 66);
    GfxFormat displayFormat = GfxFormat::Unknown;
    // Without the display mode there is no back-buffer format to create the
    // device with; going on would leave the engine without a device.
    if (!mDevice->queryDisplayFormat(displayFormat))
        assertFailed("VQ", "Failed to read the display mode", FILE_TAG, 72);

    if (mDevice->create(mWindowWidth, mWindowHeight, VertexProcessing::Hardware) != DeviceResult::Ok) {
        log("ERROR: Failed to create d3d device with D3DCREATE_HARDWARE_VERTEXPROCESSING, trying "
            "D3DCREATE_MIXED_VERTEXPROCESSING");
        if (mDevice->create(mWindowWidth, mWindowHeight, VertexProcessing::Mixed) != DeviceResult::Ok) {
            log("ERROR: Failed to create d3d device with D3DCREATE_MIXED_VERTEXPROCESSING, trying "
                "D3DCREATE_SOFTWARE_VERTEXPROCESSING");
            mSoftwareVertexProcessing = true;
            const DeviceResult result = mDevice->create(mWindowWidth, mWindowHeight, VertexProcessing::Software);
            if (result != DeviceResult::Ok) {
                mDevice.reset();
                // The size asked for (a resolution file or a configuration
                // beyond what the system gives) is the likeliest cause.
                assertFailed("VQ",
                             formatString("ERROR! Failed to create DirectX device. (back buffer %u x %u, error code: %s)",
                                          mWindowWidth, mWindowHeight, resultName(result).c_str()),
                             FILE_TAG, 104);
            }
        }
    }
    logCaps();
    reset();
}

void RenderSystem::logCaps()
{
    if (!mDevice)
        return;
    const DeviceCaps caps = mDevice->caps();
    mPixelShader14Supported = caps.pixelShader14;
    if (!mPixelShader14Supported)
        log("WARNING! Pixel Shader 1.4 is not supported");
    mVertexShader11Supported = caps.vertexShader11;
    if (!mVertexShader11Supported)
        log("WARNING! Vertex Shader 1.1 is not supported");
    log("Device Capabilities...");
    log(formatString("  Pixel Shader 1.4: %s", supportText(mPixelShader14Supported)));
    log(formatString("  Vertex Shader 1.1: %s", supportText(mVertexShader11Supported)));
    log(formatString("  MaxTextureWidth: %i", int(caps.maxTextureWidth)));
    log(formatString("  MaxTextureHeight: %i", int(caps.maxTextureHeight)));
    if (!caps.depthStencilD24S8)
        log("WARNING! Depth-stencil texture is not supported.");
}

// ---------------------------------------------------------------------------
// Reset

void RenderSystem::releaseFrameTargets()
{
    if (!mDevice)
        return;
    mDevice->release(mBackBufferSurface);
    mDevice->release(mBackBufferDepthSurface);
    mDevice->release(mRenderDepthStencil);
    mBackBufferSurface = nullptr;
    mBackBufferDepthSurface = nullptr;
    mRenderDepthStencil = nullptr;
}

static void logResetFailure(DeviceResult result)
{
    log("Failed to reset dx8 device");
    log("error code: " + resultName(result));
}

// A render target at the size the last reset allows, with a sprite that
// shows all of it; false when the device gave it no surface.
bool RenderSystem::makeRenderTarget(Texture*& texture, Sprite*& sprite)
{
    texture = TextureManager::instance()->createRenderTexture(mTargetWidth, mTargetHeight);
    sprite = SpriteManager<Sprite>::instance()->createSpriteFromTexture(texture);
    sprite->setSourceRectNormalized(Rect(0.0f, 0.0f, 1.0f, 1.0f));
    return texture->mHandle && texture->mHandle->surface();
}

// The scene texture and its depth-stencil, once a frame needs them.
bool RenderSystem::makeSceneTarget()
{
    if (mSceneTexture || !mTargetsAllowed || mSceneTargetFailed || !mDevice)
        return mSceneTexture && !mSceneTargetFailed;
    mSceneTargetFailed = !makeRenderTarget(mSceneTexture, mSceneSprite);
    mRenderDepthStencil = mDevice->createDepthStencilSurface(uint32_t(std::max(mSettings.workspaceWidth, 0)),
                                                             uint32_t(std::max(mSettings.workspaceHeight, 0)),
                                                             GfxFormat::D24S8);
    return !mSceneTargetFailed;
}

bool RenderSystem::makeDistortionTarget()
{
    if (mDistortionTexture || !mTargetsAllowed || mDistortionTargetFailed)
        return mDistortionTexture && !mDistortionTargetFailed;
    mDistortionTargetFailed = !makeRenderTarget(mDistortionTexture, mDistortionSprite);
    return !mDistortionTargetFailed;
}

void RenderSystem::reset()
{
    log("Resetting DirectX device...");
    if (!mDevice)
        assertFailed("VQ", "Failed to initialize Direct3D8", FILE_TAG, 66);
    // A frame interrupted by the reset is over: its buffer goes away.
    mFrameBegun = false;
    mSceneOnBackBuffer = false;
    mVertexWritePointer = nullptr;
    mTargetsAllowed = false;
    mSceneTargetFailed = mDistortionTargetFailed = false;
    mDistortionComposed = false;

    SpriteManager<Sprite>* sprites = SpriteManager<Sprite>::instance();
    TextureManager* textures = TextureManager::instance();
    sprites->releaseSprite(mSceneSprite);
    sprites->releaseSprite(mDistortionSprite);
    mSceneSprite = mDistortionSprite = nullptr;
    releaseFrameTargets();
    if (mSceneTexture)
        textures->destroyTexture(mSceneTexture);
    if (mDistortionTexture)
        textures->destroyTexture(mDistortionTexture);
    mSceneTexture = mDistortionTexture = nullptr;
    textures->processReleaseQueue();
    releaseBatchBuffers();
    textures->releaseDeviceTextures();

    log(formatString("RenderSystem::reset, mWndWidth %i, mWndHeight %i", int(mWindowWidth), int(mWindowHeight)));
    const DeviceResult result = mDevice->reset(mWindowWidth, mWindowHeight);
    if (result != DeviceResult::Ok) {
        logResetFailure(result);
        assertFailed("VQ", "Failed to reset DX8 device.", FILE_TAG, 158);
    }
    textures->restoreDeviceTextures();
    // Right after the reset the viewport covers the whole back buffer, so
    // a render target is never larger than the window.
    const GfxViewport whole = mDevice->viewport();
    mTargetWidth = std::min<uint32_t>(uint32_t(std::max(mSettings.workspaceWidth, 0)), whole.width);
    mTargetHeight = std::min<uint32_t>(uint32_t(std::max(mSettings.workspaceHeight, 0)), whole.height);
    mTargetsAllowed = mTargetWidth > 0 && mTargetHeight > 0;
    // A reset that stopped here would leave the fixed states, the fade
    // sprite and the notification missing until the next reset.
    if (!createBatchBuffers())
        assertFailed("VQ", "Failed to lock DirectX Index Buffer", FILE_TAG, 207);
    setFixedDeviceState();
    resetBatchState();

    mTriangleCount = mDrawCallCount = 0;
    dropQueuedVertices();
    mDeviceLost = false;

    sprites->releaseSprite(mFadeSprite);
    mFadeSprite = sprites->createSpriteFromTexture(nullptr);
    mFadeSprite->setColor(Color(0xFF000000u));
    mFadeSprite->setSize(Vector2f(float(mSettings.workspaceWidth), float(mSettings.workspaceHeight)));

    if (EngineNotificationDispatcher::exists())
        EngineNotificationDispatcher::dispatch(Notification{NOTIFICATION_DEVICE_RESET});
    log("Resetting done.");
}

// ---------------------------------------------------------------------------
// The frame

void RenderSystem::beginFrame()
{
    mFrameBegun = false;
    if (!mDevice)
        return;
    if (mDeviceLost) {
        log("DEVICE LOST!");
        const DeviceResult level = mDevice->testCooperativeLevel();
        if (level == DeviceResult::DeviceLost)
            return;
        if (level == DeviceResult::DeviceNotReset)
            reset();
        // Still lost after all (any other answer): nothing may be drawn.
        if (mDeviceLost)
            return;
    }
    if (!mBackBufferSurface)
        mBackBufferSurface = mDevice->getBackBuffer();
    if (!mBackBufferDepthSurface)
        mBackBufferDepthSurface = mDevice->getBackBufferDepthStencil();
    mSceneOnBackBuffer = false;
    mDrawingDistortion = false;
    mDistortionReach = ViewRect{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    mDistortionReachKnown = true;
    // Without render targets, or in a window that shows none of the
    // workspace, the scene is drawn into the scene texture where there is
    // one, else onto the back buffer at its full size, as before there was
    // one.
    if (mTargetsAllowed && !mSceneTargetFailed && placeSceneOnBackBuffer()) {
        // The back buffer's bars are black as well, so one clear serves both.
        mDevice->clear(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
        mDevice->setViewport(mSceneRect);
    } else {
        makeSceneTarget();
        GfxSurface* sceneSurface = sceneTextureSurface();
        mDevice->setRenderTarget(sceneSurface ? sceneSurface : mBackBufferSurface,
                                 sceneSurface ? mRenderDepthStencil : mBackBufferDepthSurface);
        mDevice->clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    }
    applyTransform(mSettings.workspaceWidth, mSettings.workspaceHeight);
    mDevice->beginScene();
    mFrameBegun = lockBatchBuffer();
    // Without the vertex buffer there is nowhere to draw: the frame is not
    // begun, and the scene is closed at once.
    if (!mFrameBegun)
        mDevice->endScene();
    resetStatistics();
    mDistortionDrawn = false;
    mDevice->setRenderState(RenderState::FillMode, uint32_t(Fill::Solid));
}

GfxSurface* RenderSystem::sceneTextureSurface() const
{
    return mSceneTexture && mSceneTexture->mHandle ? mSceneTexture->mHandle->surface() : nullptr;
}

// Sets the back buffer as the target and works out where the scene lands on
// it: the pixels the scene texture's quad would cover, and the mapping that
// puts the workspace where the quad would have shown it. False when the
// viewport covers no pixel of the back buffer.
bool RenderSystem::placeSceneOnBackBuffer()
{
    if (!mBackBufferSurface)
        return false;
    const WorkspaceViewport v = workspaceViewport();
    const float width = float(mBackBufferSurface->width());
    const float height = float(mBackBufferSurface->height());
    const auto edge = [](float at, float limit) { return std::clamp(std::ceil(at), 0.0f, limit); };
    const float x0 = edge(v.offset.x, width);
    const float x1 = edge(v.offset.x + v.size.x, width);
    const float y0 = edge(v.offset.y, height);
    const float y1 = edge(v.offset.y + v.size.y, height);
    if (x1 <= x0 || y1 <= y0)
        return false;
    const float w = x1 - x0;
    const float h = y1 - y0;
    const float ax = v.size.x / w;
    const float ay = v.size.y / h;
    mScenePlacement = Matrix4::scaling(ax, ay, 1.0f) *
                      Matrix4::translation(ax - 1.0f + 2.0f * (v.offset.x - x0) / w,
                                           1.0f - ay - 2.0f * (v.offset.y - y0) / h, 0.0f);
    mSceneRect = GfxViewport{uint32_t(x0), uint32_t(y0), uint32_t(w), uint32_t(h)};
    mDevice->setRenderTarget(mBackBufferSurface, mBackBufferDepthSurface);
    mSceneOnBackBuffer = true;
    return true;
}

bool RenderSystem::distortionReach(Rect& reach) const
{
    const bool drawn = mDistortionReach.x0 <= mDistortionReach.x1 && mDistortionReach.y0 <= mDistortionReach.y1;
    if (mDistortionReachKnown && !drawn) {
        reach = Rect();
        return false;
    }
    const float columns = float(GRID_COLUMNS), rows = float(GRID_ROWS);
    // Cells run up from the workspace's bottom; fractions down from its top.
    Rect r = mDistortionReachKnown ? Rect(mDistortionReach.x0 / columns, 1.0f - mDistortionReach.y1 / rows,
                                          mDistortionReach.x1 / columns, 1.0f - mDistortionReach.y0 / rows)
                                   : Rect(0.0f, 0.0f, 1.0f, 1.0f);
    // Two texels more on each side for the filtering at the drawables' edges.
    const float mx = 2.0f / float(std::max<uint32_t>(mTargetWidth, 1));
    const float my = 2.0f / float(std::max<uint32_t>(mTargetHeight, 1));
    reach = Rect(std::clamp(r.left - mx, 0.0f, 1.0f), std::clamp(r.top - my, 0.0f, 1.0f),
                 std::clamp(r.right + mx, 0.0f, 1.0f), std::clamp(r.bottom + my, 0.0f, 1.0f));
    return reach.width() > 0.0f && reach.height() > 0.0f;
}

void RenderSystem::copySceneIntoTexture(const Rect& from)
{
    GfxSurface* sceneSurface = sceneTextureSurface();
    if (!sceneSurface)
        return;
    // The texture holds the whole workspace, the back buffer only what of
    // it lies inside the window: in a window narrower than the workspace
    // that part goes to the texture's middle, not over all of it, and the
    // rest is cleared, as the distortion may sample a little beyond the
    // window's edge.
    const WorkspaceViewport v = workspaceViewport();
    const uint32_t width = sceneSurface->width();
    const uint32_t height = sceneSurface->height();
    const auto texels = [](float from, float origin, float size, uint32_t texture) {
        return uint32_t(std::clamp(std::round((from - origin) * float(texture) / size), 0.0f, float(texture)));
    };
    const uint32_t sceneLeft = texels(float(mSceneRect.x), v.offset.x, v.size.x, width);
    const uint32_t sceneRight = texels(float(mSceneRect.x + mSceneRect.width), v.offset.x, v.size.x, width);
    const uint32_t sceneTop = texels(float(mSceneRect.y), v.offset.y, v.size.y, height);
    const uint32_t sceneBottom = texels(float(mSceneRect.y + mSceneRect.height), v.offset.y, v.size.y, height);
    // Whole texels of the texture, and the back buffer's pixels over them:
    // each edge is moved outwards (by up to seven texels) to where a texel's
    // edge falls nearest a pixel's, so that the copy keeps the scale the
    // composition undoes, and the part composed again does not stand a
    // fraction of a pixel off the rest of the scene.
    struct Edge {
        uint32_t texel, pixel;
    };
    const auto edge = [](float fraction, uint32_t texture, float origin, float size, uint32_t low, uint32_t high,
                         uint32_t pixelLow, uint32_t pixelHigh, bool up) {
        const float at = fraction * float(texture);
        uint32_t texel = std::clamp(uint32_t(std::max(up ? std::ceil(at) : std::floor(at), 0.0f)), low, high);
        const auto pixelAt = [&](uint32_t t) { return origin + float(t) * size / float(texture); };
        float best = 1.0f;
        uint32_t chosen = texel;
        for (int step = 0; step < 8; ++step) {
            const float miss = std::fabs(pixelAt(texel) - std::round(pixelAt(texel)));
            if (miss < best - 1e-4f) {
                best = miss;
                chosen = texel;
            }
            if (best < 0.01f || (up ? texel >= high : texel <= low))
                break;
            texel = up ? texel + 1 : texel - 1;
        }
        const float pixel = std::round(pixelAt(chosen));
        return Edge{chosen, std::clamp(uint32_t(std::max(pixel, 0.0f)), pixelLow, pixelHigh)};
    };
    const uint32_t px0 = mSceneRect.x, px1 = mSceneRect.x + mSceneRect.width;
    const uint32_t py0 = mSceneRect.y, py1 = mSceneRect.y + mSceneRect.height;
    const Edge left = edge(from.left, width, v.offset.x, v.size.x, sceneLeft, sceneRight, px0, px1, false);
    const Edge right = edge(from.right, width, v.offset.x, v.size.x, sceneLeft, sceneRight, px0, px1, true);
    const Edge top = edge(from.top, height, v.offset.y, v.size.y, sceneTop, sceneBottom, py0, py1, false);
    const Edge bottom = edge(from.bottom, height, v.offset.y, v.size.y, sceneTop, sceneBottom, py0, py1, true);
    if (right.texel <= left.texel || bottom.texel <= top.texel || right.pixel <= left.pixel ||
        bottom.pixel <= top.pixel)
        return;
    if (sceneLeft > 0 || sceneTop > 0 || sceneRight < width || sceneBottom < height) {
        mDevice->setRenderTarget(sceneSurface, mRenderDepthStencil);
        mDevice->clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    }
    mDevice->copySurface(mBackBufferSurface,
                         GfxViewport{left.pixel, top.pixel, right.pixel - left.pixel, bottom.pixel - top.pixel},
                         sceneSurface,
                         GfxViewport{left.texel, top.texel, right.texel - left.texel, bottom.texel - top.texel});
}

void RenderSystem::drawFrameToBackBuffer()
{
    mDevice->setRenderState(RenderState::FillMode, uint32_t(Fill::Solid));
    if (mFadeSprite && mFadeLevel < 1.0f) {
        mFadeSprite->setColor(Color(0.0f, 0.0f, 0.0f, 1.0f - mFadeLevel));
        mFadeSprite->updateVertices();
        mFadeSprite->draw();
    }
    flushBatch();
    const WorkspaceViewport viewport = workspaceViewport();
    const bool sceneOnBackBuffer = mSceneOnBackBuffer;
    const bool distortion = mPixelShader14Supported && mDistortionDrawn && mDistortionEnabled;
    // On the back buffer the scene is composed again only where the
    // distortion reaches; once the pass has run since the reset, a frame
    // whose drawables reached nothing shows the scene as it is.
    Rect composed(0.0f, 0.0f, 1.0f, 1.0f);
    bool compose = !sceneOnBackBuffer;
    if (sceneOnBackBuffer && distortion) {
        // The first pass since the reset composes the whole workspace even
        // when its drawables reach nothing, so that the driver readies the
        // copy and the program before the first blast needs them.
        if (!distortionReach(composed) && !mDistortionComposed)
            composed = Rect(0.0f, 0.0f, 1.0f, 1.0f);
        compose = composed.width() > 0.0f && composed.height() > 0.0f;
        if (compose) {
            // A displaced sample reaches at most this far from its pixel.
            const float m = DISTORTION_REACH;
            copySceneIntoTexture(Rect(std::max(composed.left - m, 0.0f), std::max(composed.top - m, 0.0f),
                                      std::min(composed.right + m, 1.0f), std::min(composed.bottom + m, 1.0f)));
            mDistortionComposed = true;
        }
    }
    mSceneOnBackBuffer = false;
    mDevice->setRenderTarget(mBackBufferSurface, mBackBufferDepthSurface);
    if (!sceneOnBackBuffer)
        mDevice->clear(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, 0, 1.0f, 0);
    const RenderCamera kept = mCamera;
    setCamera(RenderCamera());
    applyTransform(int32_t(mWindowWidth), int32_t(mWindowHeight));
    if (mViewportHook)
        mViewportHook(viewport.size, viewport.offset);

    if (mSceneSprite && compose) {
        if (distortion)
            bindDistortionProgram();
        mSceneSprite->setSourceRectNormalized(composed);
        mSceneSprite->setSize(Vector2f(viewport.size.x * composed.width(), viewport.size.y * composed.height()));
        mSceneSprite->setPosition(Vector2f(viewport.offset.x + viewport.size.x * composed.left,
                                           viewport.offset.y + viewport.size.y * composed.top));
        mSceneSprite->updateVertices();
        mSceneSprite->draw();
        flushBatch();
        if (distortion)
            unbindDistortionProgram();
    }

    if (mCursorHook)
        mCursorHook(viewport.scale);
    flushBatch();
    setCamera(kept);
}

void RenderSystem::endFrame()
{
    if (mFrameBegun && mDevice) {
        drawFrameToBackBuffer();
        unlockBatchBuffer();
        mDevice->endScene();
    }
    mFrameBegun = false;
    mRasterizedPixels = 0.0f;
    // Device work handed over by other threads runs even while the device
    // is lost, so that their queues never grow without bound.
    if (TextureManager* textures = TextureManager::instancePtr())
        textures->processQueues();
    if (VideoSurfaceStreamer* videos = VideoSurfaceStreamer::instancePtr())
        videos->uploadFrames();
    resetBatchState();
    mTriangleCount = mDrawCallCount = 0;
    dropQueuedVertices();
}

void RenderSystem::present()
{
    if (mDevice && mDevice->present() == DeviceResult::DeviceLost)
        mDeviceLost = true;
}

void RenderSystem::presentAgain()
{
    if (mDevice && mDevice->presentAgain() == DeviceResult::DeviceLost)
        mDeviceLost = true;
}

// ---------------------------------------------------------------------------
// Distortion

int RenderSystem::setupDistortionProgram()
{
    ShaderProgram* program = mDistortionProgram.get();
    releaseShaderProgram(program);
    if (createPixelShader(&program->pixelShader, DISTORTION_PIXEL_SHADER_SOURCE) != 0)
        return 1;
    program->ready = true;
    return 0;
}

void RenderSystem::beginDistortion()
{
    if (!mPixelShader14Supported || !mVertexShader11Supported || !mDistortionEnabled || !mFrameBegun)
        return;
    flushBatch();
    if (!makeDistortionTarget())
        return;
    // The composition reads the scene texture.
    if (!makeSceneTarget())
        return;
    GfxSurface* surface = mDistortionTexture->mHandle->surface();
    mDevice->setRenderTarget(surface, nullptr);
    if (!mDistortionDrawn)
        mDevice->clear(CLEAR_TARGET, NEUTRAL_DISTORTION, 1.0f, 0);
    mDrawingDistortion = true;
    applyTransform(mSettings.workspaceWidth, mSettings.workspaceHeight);
    mDistortionDrawn = true;
}

void RenderSystem::endDistortion()
{
    if (!mPixelShader14Supported || !mVertexShader11Supported || !mDistortionEnabled || !mFrameBegun)
        return;
    flushBatch();
    mDrawingDistortion = false;
    if (mSceneOnBackBuffer) {
        mDevice->setRenderTarget(mBackBufferSurface, mBackBufferDepthSurface);
        mDevice->setViewport(mSceneRect);
    } else {
        GfxSurface* surface = sceneTextureSurface();
        if (!surface)
            return;
        mDevice->setRenderTarget(surface, mRenderDepthStencil);
    }
    applyTransform(mSettings.workspaceWidth, mSettings.workspaceHeight);
}

void RenderSystem::bindDistortionProgram()
{
    useShaderProgram(mDistortionProgram.get());
    const Texture* texture = mDistortionSprite ? mDistortionSprite->texture() : nullptr;
    mDevice->setTexture(1, texture ? texture->mHandle : nullptr);
}

void RenderSystem::unbindDistortionProgram()
{
    mDevice->setTexture(1, nullptr);
    // Through the render system, which must know that no program is bound:
    // opaque data draws without blending only then.
    useFixedFunction();
}

// ---------------------------------------------------------------------------
// Video shaders

template <typename Part, typename Create>
static int loadShaderFile(const char* name, Part* target, Create create)
{
    if (!target)
        return 1;
    char* text = nullptr;
    if (!FileSystem::exists() || FileSystem::instance()->readWholeFile(name, text) != 0) {
        log(formatString("ERROR. Failed to shader file %s", name));
        return 1;
    }
    const int result = create(target, text);
    delete[] text;
    return result;
}

int loadYuvPixelShader(RenderSystem& renderSystem, PixelShader* target)
{
    return loadShaderFile("yuv2rgb_ps", target,
                          [&](PixelShader* part, const char* text) { return renderSystem.createPixelShader(part, text); });
}

int loadYuvVertexShader(RenderSystem& renderSystem, VertexShader* target)
{
    return loadShaderFile("yuv2rgb_vs", target, [&](VertexShader* shader, const char* text) {
        return renderSystem.createVertexShader(shader, text);
    });
}

}  // namespace VQ
