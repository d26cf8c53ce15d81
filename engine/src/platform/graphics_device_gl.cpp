#include "platform/graphics_device_gl.h"

#include "platform/graphics_device_gl_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "log_system.h"
#include "platform/window_sdl.h"

namespace VQ::gldevice {

namespace {

// The headless video driver makes its window's EGL surface once, at the
// size the window is made with, and a later SDL_SetWindowSize changes only
// the size SDL reports: drawing past the surface's edge is lost and reads
// back black. A window on a display has a drawable that follows it. False
// under any other driver or when EGL cannot be asked.
bool headlessSurfaceSize(int32_t& width, int32_t& height)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || strcmp(driver, "offscreen") != 0)
        return false;
    using CurrentDisplay = void* (*)();
    using CurrentSurface = void* (*)(int32_t);
    using QuerySurface = uint32_t (*)(void*, void*, int32_t, int32_t*);
    constexpr int32_t EGL_DRAW_SURFACE = 0x3059;
    constexpr int32_t EGL_SURFACE_WIDTH = 0x3057;
    constexpr int32_t EGL_SURFACE_HEIGHT = 0x3056;
    const auto currentDisplay = reinterpret_cast<CurrentDisplay>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
    const auto currentSurface = reinterpret_cast<CurrentSurface>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
    const auto querySurface = reinterpret_cast<QuerySurface>(SDL_GL_GetProcAddress("eglQuerySurface"));
    if (!currentDisplay || !currentSurface || !querySurface)
        return false;
    void* display = currentDisplay();
    void* surface = currentSurface(EGL_DRAW_SURFACE);
    if (!display || !surface || !querySurface(display, surface, EGL_SURFACE_WIDTH, &width) ||
        !querySurface(display, surface, EGL_SURFACE_HEIGHT, &height))
        return false;
    return true;
}

}  // namespace

GraphicsDeviceGL::~GraphicsDeviceGL()
{
    if (!mCreated || !SDL_GL_GetCurrentContext())
        return;
    dropFrameFences();
    for (GfxResource* r : std::set<GfxResource*>(mLive))
        release(r);
    for (auto& [key, p] : mPrograms)
        glDeleteProgram(p.id);
    for (auto& [handle, s] : mShaders)
        deleteGLShader(s);
    glDeleteShader(mFixedVertex);
    deleteGLShader(mFixedPixel);
    for (SurfaceGL* s : {mBackBuffer.get(), mBackBufferDepth.get()}) {
        glDeleteFramebuffers(1, &s->framebuffer);
        glDeleteRenderbuffers(1, &s->renderbuffer);
    }
    glDeleteTextures(1, &mWhiteTexture);
    glDeleteSamplers(MAX_TEXTURE_STAGES, mSamplers);
    glDeleteVertexArrays(1, &mVao);
}

DeviceResult GraphicsDeviceGL::create(uint32_t backBufferWidth, uint32_t backBufferHeight, VertexProcessing)
{
    if (mCreated)
        return DeviceResult::InvalidCall;
    // The context is the window's: without one the call cannot be made, and
    // one of an older version cannot run the device's programs.
    if (!SDL_GL_GetCurrentContext())
        return DeviceResult::InvalidCall;
    if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0)
        return DeviceResult::NotAvailable;
    std::string errors;
    mFixedVertex = compile(GL_VERTEX_SHADER, kFixedVertexShader, errors);
    mFixedPixel.source = kFixedPixelShader;
    mFixedPixel.id = mFixedPixel.variants[PIXEL_ALPHA_TEST] = compile(GL_FRAGMENT_SHADER, kFixedPixelShader, errors);
    if (!mFixedVertex || !mFixedPixel.id) {
        logIfPossible("ERROR: Failed to build the fixed drawing program: " + errors);
        return DeviceResult::Failed;
    }
    glGenVertexArrays(1, &mVao);
    glBindVertexArray(mVao);
    glGenSamplers(MAX_TEXTURE_STAGES, mSamplers);
    for (uint32_t i = 0; i < MAX_TEXTURE_STAGES; ++i)
        glBindSampler(i, mSamplers[i]);

    const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    glActiveTexture(kUploadUnit);
    glGenTextures(1, &mWhiteTexture);
    glBindTexture(GL_TEXTURE_2D, mWhiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    mCaps.pixelShader14 = true;
    mCaps.vertexShader11 = true;
    mCaps.maxTextureWidth = mCaps.maxTextureHeight = uint32_t(maxSize);
    mCaps.depthStencilD24S8 = true;

    mBackBuffer = std::make_unique<SurfaceGL>(0, 0, GfxFormat::X8R8G8B8, true);
    // Depth with stencil, as the render textures' own depth-stencil has, so
    // that the scene may be drawn straight onto the back buffer.
    mBackBufferDepth = std::make_unique<SurfaceGL>(0, 0, GfxFormat::D24S8, true);
    glGenFramebuffers(1, &mBackBuffer->framebuffer);
    glGenRenderbuffers(1, &mBackBuffer->renderbuffer);
    glGenRenderbuffers(1, &mBackBufferDepth->renderbuffer);
    mColourSurfaces.insert(mBackBuffer.get());
    mPool.setOwnSurfaces(mBackBuffer.get(), mBackBufferDepth.get());
    for (auto& t : mTransforms)
        t = Matrix4::identity();
    mCreated = true;
    if (const char* loseAt = std::getenv("VQ_DEBUG_LOSE_DEVICE_AT_FRAME"))
        mLoseAtPresent = uint32_t(std::strtoul(loseAt, nullptr, 10));
    if (const DeviceResult result = createBackBuffer(backBufferWidth, backBufferHeight); result != DeviceResult::Ok)
        return result;
    applyAllStates();
    return DeviceResult::Ok;
}

// The window's framebuffer serves as the back buffer when it has the back
// buffer's size, a depth-stencil like the render textures', and keeps the
// frame after it is shown, for reading back and for the next frame's
// partial redraw: a single buffer (as the headless video driver gives), or
// a double buffer that is never swapped because the window can be shown
// from it a rectangle at a time. Then present needs no copy. Otherwise an
// off-screen back buffer is copied (stretched) onto the window at each
// present: a double-buffered window's back buffer is undefined after a swap.
bool GraphicsDeviceGL::windowCanBeBackBuffer(uint32_t w, uint32_t h, bool shownWithoutSwap)
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window)
        return false;
    const IntSize drawable = clientSizeOf(window);
    const int dw = drawable.width, dh = drawable.height;
    if (uint32_t(dw) != w || uint32_t(dh) != h)
        return false;
    // A surface larger than the frame serves too (a window made at one size
    // and then made smaller): the frame takes its bottom-left corner, where
    // GL counts the rows from and where the copy would have put it.
    int32_t sw = 0, sh = 0;
    if (headlessSurfaceSize(sw, sh) && (uint32_t(sw) < w || uint32_t(sh) < h))
        return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLboolean doubleBuffered = GL_TRUE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    GLint drawBuffer = GL_NONE, colourType = GL_NONE, depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    if (drawBuffer == GL_BACK)
        drawBuffer = GL_BACK_LEFT;
    else if (drawBuffer == GL_FRONT)
        drawBuffer = GL_FRONT_LEFT;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GLenum(drawBuffer), GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &colourType);
    GLint alphaBits = 8;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GLenum(drawBuffer), GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                          &alphaBits);
    mWindowHasAlpha = alphaBits != 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencilBits);
    glGetIntegerv(GL_READ_BUFFER, &mWindowReadBuffer);
    return glGetError() == GL_NO_ERROR && (!doubleBuffered || shownWithoutSwap) && colourType != GL_NONE &&
           depthBits >= 24 &&
           stencilBits >= 8 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

DeviceResult GraphicsDeviceGL::createBackBuffer(uint32_t w, uint32_t h)
{
    // Only the errors of this rebuild decide its result.
    while (glGetError() != GL_NO_ERROR) {
    }
    w = std::max(w, 1u);
    h = std::max(h, 1u);
    mBackBuffer->resize(w, h);
    mBackBufferDepth->resize(w, h);
    // Where the window system shows the window a rectangle at a time, the
    // frame is drawn straight into the window's back buffer when the window
    // has the frame's size, and copied into it from off-screen otherwise.
    mWindowPresenter = WindowPresenter::forWindow(SDL_GL_GetCurrentWindow());
    uint32_t ww = 0, wh = 0;
    const bool presentable =
        mWindowPresenter && mWindowPresenter->windowSize(ww, wh) && ww == w && wh == h;
    const bool window = windowCanBeBackBuffer(w, h, presentable);
    mBackBuffer->window = mBackBufferDepth->window = window;
    mShownWidth = mShownHeight = 0;
    // The off-screen back buffer's storage shrinks to nothing while the
    // window serves.
    const GLsizei sw = window ? 1 : GLsizei(w);
    const GLsizei sh = window ? 1 : GLsizei(h);
    glBindRenderbuffer(GL_RENDERBUFFER, mBackBuffer->renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, sw, sh);
    glBindRenderbuffer(GL_RENDERBUFFER, mBackBufferDepth->renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, sw, sh);
    glBindFramebuffer(GL_FRAMEBUFFER, mBackBuffer->framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mBackBuffer->renderbuffer);
    mBackBuffer->attachedDepth = nullptr;
    attachDepth(mBackBuffer.get(), mBackBufferDepth.get());
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    const GLenum error = glGetError();
    mColourTarget = mBackBuffer.get();
    mDepthTarget = mBackBufferDepth.get();
    mViewport = GfxViewport{0, 0, w, h};
    bindTarget();
    glViewport(0, 0, GLsizei(w), GLsizei(h));
    ++mUniformVersion;
    // GL's one out-of-memory error covers the driver's memory as well as the
    // card's; a size the GL refuses is a call the device could not make.
    if (error == GL_OUT_OF_MEMORY)
        return DeviceResult::OutOfMemory;
    if (error != GL_NO_ERROR)
        return DeviceResult::InvalidCall;
    return complete ? DeviceResult::Ok : DeviceResult::OutOfVideoMemory;
}

DeviceResult GraphicsDeviceGL::reset(uint32_t backBufferWidth, uint32_t backBufferHeight)
{
    if (!mCreated)
        return DeviceResult::InvalidCall;
    // As on the original device, default-pool objects must all be gone.
    if (mPool.blocksReset())
        return DeviceResult::InvalidCall;
    if (const DeviceResult result = createBackBuffer(backBufferWidth, backBufferHeight); result != DeviceResult::Ok)
        return result;
    mStates.setDefaults();
    for (auto& t : mTransforms)
        t = Matrix4::identity();
    std::fill(std::begin(mTextures), std::end(mTextures), nullptr);
    mStream = nullptr;
    mIndices = nullptr;
    mPixelShader = mVertexShader = 0;
    applyAllStates();
    mSimulatedLoss = false;
    return DeviceResult::Ok;
}

DeviceResult GraphicsDeviceGL::present()
{
    if (!mCreated)
        return DeviceResult::InvalidCall;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    const bool limited = std::exchange(mPresentLimited, false);
    if (!window)
        return DeviceResult::Ok;
    if (!mBackBuffer->window) {
        // The window as it is, which may be smaller than SDL says (full
        // screen not granted): the frame is fitted to what is seen.
        const IntSize drawable = clientSizeOf(window);
        const int dw = drawable.width, dh = drawable.height;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mBackBuffer->framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The back buffer's row 0 is its top; the window's is its bottom. Of
        // the same size, the copy is exact without filtering.
        const bool sameSize = uint32_t(dw) == mBackBuffer->width() && uint32_t(dh) == mBackBuffer->height();
        if (mWindowPresenter && sameSize)
            showChanges(window, limited);
        else {
            glBlitFramebuffer(0, 0, GLint(mBackBuffer->width()), GLint(mBackBuffer->height()), 0, dh, dw, 0,
                              GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
            SDL_GL_SwapWindow(window);
            mShownWidth = mShownHeight = 0;
        }
    } else if (mWindowPresenter) {
        showChanges(window, limited);
    } else {
        SDL_GL_SwapWindow(window);
    }
    boundFramesInFlight();
    applyRenderState(RenderState::ColorWriteEnable);
    bindTarget();
    if (++mPresents == mLoseAtPresent)
        mSimulatedLoss = true;
    return mSimulatedLoss ? DeviceResult::DeviceLost : DeviceResult::Ok;
}

// The window's back buffer is never swapped here, so it keeps what was
// drawn or copied into it: only the rectangles that changed are shown (and
// copied from off-screen first), and a frame that changed nothing costs
// nothing. What the window system may have lost (an expose) is shown again
// whole, changed or not.
void GraphicsDeviceGL::showChanges(SDL_Window* window, bool limited)
{
    const bool drawnInWindow = mBackBuffer->window;
    const uint32_t w = mBackBuffer->width();
    const uint32_t h = mBackBuffer->height();
    bool whole = !limited || mShownWidth == 0;
    // An expose, or a change of the window's size, reaches here as damage.
    if (mWindowPresenter->takeDamage())
        whole = true;
    if (whole) {
        uint32_t ww = 0, wh = 0;
        if (!mWindowPresenter->windowSize(ww, wh))
            ww = wh = 0;
        if (ww != mShownWidth || wh != mShownHeight) {
            // The driver learns the window's size at a swap; what the swap
            // shows is replaced at once below. A frame drawn in the back
            // buffer is kept across the swap, which may lose it.
            if (drawnInWindow)
                swapKeepingFrame(window);
            else
                SDL_GL_SwapWindow(window);
            mShownWidth = ww;
            mShownHeight = wh;
        }
    }
    const std::vector<GfxViewport> all{GfxViewport{0, 0, w, h}};
    const std::vector<GfxViewport>& rects = whole ? all : mPresentRects;
    for (const GfxViewport& r : rects) {
        if (drawnInWindow)
            break;
        const GLint x0 = GLint(r.x), x1 = GLint(r.x + r.width);
        glBlitFramebuffer(x0, GLint(r.y), x1, GLint(r.y + r.height), x0, GLint(h - r.y), x1,
                          GLint(h - r.y - r.height), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Each copy to the window waits for the drawing before it: all the
    // blits go first, so that the first copy waits for them all at once.
    for (const GfxViewport& r : rects) {
        // Cut to the window as it is: the frame may be larger than it.
        const GLint x0 = GLint(r.x), x1 = std::min(GLint(r.x + r.width), GLint(mShownWidth));
        const GLint y0 = std::max(GLint(h - r.y - r.height), 0), y1 = std::min(GLint(h - r.y), GLint(mShownHeight));
        if (x1 > x0 && y1 > y0)
            mWindowPresenter->show(x0, y0, uint32_t(x1 - x0), uint32_t(y1 - y0));
    }
}

// A swap leaves the back buffer undefined, and the next frame redraws only
// what changed over it: the frame waits off-screen for the swap's length.
// Rare (the first frame, a new window size), so the copy is made for it.
void GraphicsDeviceGL::swapKeepingFrame(SDL_Window* window)
{
    const GLint w = GLint(mBackBuffer->width()), h = GLint(mBackBuffer->height());
    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    // Copies are cut by the scissor and the colour mask as draws are.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GLenum(mWindowReadBuffer));
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(window);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
}

// A swap that does not wait for the display (the offscreen driver, no vsync)
// lets the game queue frames faster than the rasteriser finishes them, and
// every queued frame holds its commands and buffers: memory and latency grow
// without bound. Waiting for the frame two presents back keeps one frame
// drawing while the next is built, and no more.
constexpr size_t kFramesInFlight = 2;

void GraphicsDeviceGL::boundFramesInFlight()
{
    ++mFramesBuilt;
    if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0))
        mFrameFences.emplace_back(fence, mFramesBuilt);
    while (mFrameFences.size() > kFramesInFlight) {
        const auto [oldest, frame] = mFrameFences.front();
        mFrameFences.pop_front();
        // A frame that does not finish within a second is not worth stalling
        // the game for any longer.
        const GLenum waited = glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000000000));
        if (waited == GL_ALREADY_SIGNALED || waited == GL_CONDITION_SATISFIED)
            mFramesDone = frame;  // and every frame before it: they finish in order
        glDeleteSync(oldest);
    }
}

void GraphicsDeviceGL::dropFrameFences()
{
    for (const auto& [fence, frame] : mFrameFences)
        glDeleteSync(fence);
    mFrameFences.clear();
}

GfxSurface* GraphicsDeviceGL::getBackBuffer()
{
    return mPool.reference(0);
}

GfxSurface* GraphicsDeviceGL::getBackBufferDepthStencil()
{
    return mPool.reference(1);
}

void GraphicsDeviceGL::attachDepth(SurfaceGL* colour, SurfaceGL* depth)
{
    // The window's framebuffer has its own depth-stencil and takes no other.
    if (colour->attachedDepth == depth || colour->window)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, colour->framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depth)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                                  depth->format() == GfxFormat::D24S8 ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                      : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, depth->renderbuffer);
    colour->attachedDepth = depth;
}

void GraphicsDeviceGL::bindTarget()
{
    glBindFramebuffer(GL_FRAMEBUFFER, mColourTarget ? mColourTarget->target() : 0);
}

void GraphicsDeviceGL::applyGLViewport()
{
    // Targets stored top row first take the rectangle as it is; the window
    // counts its rows from the bottom.
    const uint32_t targetHeight = mColourTarget ? mColourTarget->height() : 0;
    const GLint y = drawingIntoWindow() ? GLint(targetHeight) - GLint(mViewport.y + mViewport.height)
                                        : GLint(mViewport.y);
    glViewport(GLint(mViewport.x), y, GLsizei(mViewport.width), GLsizei(mViewport.height));
    ++mUniformVersion;  // the pixel-centre fix depends on the viewport size
}

void GraphicsDeviceGL::setViewport(const GfxViewport& viewport)
{
    if (!mCreated || !mColourTarget)
        return;
    mViewport = viewport;
    applyGLViewport();
}

void GraphicsDeviceGL::setScissor(const GfxViewport* rect)
{
    if (!mCreated)
        return;
    if (!rect) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const uint32_t targetHeight = mColourTarget ? mColourTarget->height() : 0;
    const GLint y = drawingIntoWindow() ? GLint(targetHeight) - GLint(rect->y + rect->height) : GLint(rect->y);
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(rect->x), y, GLsizei(rect->width), GLsizei(rect->height));
}

void GraphicsDeviceGL::copySurface(GfxSurface* source, const GfxViewport& sourceRect, GfxSurface* target,
                                   const GfxViewport& targetRect)
{
    auto* from = static_cast<SurfaceGL*>(source);
    auto* to = static_cast<SurfaceGL*>(target);
    if (!mCreated || !from || !to || !mColourSurfaces.count(from) || !mColourSurfaces.count(to))
        return;
    // Rows are counted from the top on both sides; a window's from its
    // bottom, so its rectangle is turned over.
    const auto rows = [](const SurfaceGL& surface, const GfxViewport& rect) {
        const GLint top = GLint(rect.y);
        const GLint bottom = GLint(rect.y + rect.height);
        const GLint height = GLint(surface.height());
        return surface.window ? std::make_pair(height - top, height - bottom) : std::make_pair(top, bottom);
    };
    const auto [y0, y1] = rows(*from, sourceRect);
    const auto [toY0, toY1] = rows(*to, targetRect);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from->target());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to->target());
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(GLint(sourceRect.x), y0, GLint(sourceRect.x + sourceRect.width), y1, GLint(targetRect.x), toY0,
                      GLint(targetRect.x + targetRect.width), toY1, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    applyRenderState(RenderState::ColorWriteEnable);
    bindTarget();
}

void GraphicsDeviceGL::setRenderTarget(GfxSurface* colour, GfxSurface* depth)
{
    auto* c = static_cast<SurfaceGL*>(colour);
    if (!c || c->isDepth() || !mColourSurfaces.count(c))
        return;
    auto* d = static_cast<SurfaceGL*>(depth);
    attachDepth(c, d);
    const bool turned = drawingIntoWindow() != c->window;
    mColourTarget = c;
    mDepthTarget = c->window ? mBackBufferDepth.get() : d;
    bindTarget();
    mViewport = GfxViewport{0, 0, c->width(), c->height()};
    applyGLViewport();
    if (turned) {
        // The window is not turned over, so its windings and alpha differ.
        applyRenderState(RenderState::CullMode);
        applyRenderState(RenderState::ColorWriteEnable);
    }
}

void GraphicsDeviceGL::clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    GLbitfield bits = 0;
    if (flags & CLEAR_TARGET) {
        bits |= GL_COLOR_BUFFER_BIT;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The back buffer has no alpha; the window's may have, and it stays
        // opaque so that a compositor shows no desktop through the game.
        glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                     float(argb & 0xFF) / 255.0f, drawingIntoWindow() ? 1.0f : float(argb >> 24) / 255.0f);
    }
    if ((flags & CLEAR_ZBUFFER) && mDepthTarget) {
        bits |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
        glClearDepth(z);
    }
    if ((flags & CLEAR_STENCIL) && mDepthTarget && mDepthTarget->format() == GfxFormat::D24S8) {
        bits |= GL_STENCIL_BUFFER_BIT;
        glStencilMask(0xFF);
        glClearStencil(GLint(stencil & 0xFF));
    }
    if (bits)
        glClear(bits);
    applyRenderState(RenderState::ColorWriteEnable);
    applyRenderState(RenderState::ZWriteEnable);
    applyRenderState(RenderState::StencilWriteMask);
}

bool GraphicsDeviceGL::readPixels(std::vector<uint32_t>& argb, uint32_t& width, uint32_t& height)
{
    if (!mCreated || !mColourTarget)
        return false;
    width = mColourTarget->width();
    height = mColourTarget->height();
    argb.assign(size_t(width) * height, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mColourTarget->target());
    if (drawingIntoWindow())
        glReadBuffer(GLenum(mWindowReadBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA bytes read as little-endian 32-bit words are 0xAARRGGBB.
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
    if (drawingIntoWindow()) {
        // The window's rows run bottom-up.
        for (uint32_t y = 0; y < height / 2; ++y)
            std::swap_ranges(argb.begin() + ptrdiff_t(y) * width, argb.begin() + ptrdiff_t(y + 1) * width,
                             argb.begin() + ptrdiff_t(height - 1 - y) * width);
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace VQ::gldevice

namespace VQ {

std::unique_ptr<GraphicsDevice> createGraphicsDeviceGL()
{
    return std::make_unique<gldevice::GraphicsDeviceGL>();
}

}  // namespace VQ
