#pragma once
// The GL device's own types, shared by the files it is written in: the
// device class and the resources it hands out. Nothing outside the device
// includes this; callers see only createGraphicsDeviceGL.

#include <SDL.h>
#include <epoxy/gl.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/graphics_device.h"

namespace VQ::gldevice {

// Texture unit used for uploads, so that the stages' bindings stay put.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + MAX_TEXTURE_STAGES;

// What a pixel program is built for, beyond its own source: whether it runs
// the alpha test, and (the fixed program only) whether stage 0 is a plain
// texture-times-colour modulate.
enum PixelVariant : uint32_t {
    PIXEL_ALPHA_TEST = 1,
    PIXEL_MODULATE = 2,
    PIXEL_VARIANTS = 4,
};

// The fixed drawing program's sources, built at create.
extern const char* const kFixedVertexShader;
extern const char* const kFixedPixelShader;

class SurfaceGL : public GfxSurface {
public:
    SurfaceGL(uint32_t w, uint32_t h, GfxFormat f, bool defaultPool) : GfxSurface(w, h, f, defaultPool) {}
    using GfxSurface::resize;
    GLuint framebuffer = 0;   // colour surfaces
    GLuint renderbuffer = 0;  // depth surfaces and the back buffer's colour
    SurfaceGL* attachedDepth = nullptr;
    // The back buffer (and its depth) is the window's own framebuffer, whose
    // row 0 is its bottom, rather than the off-screen one above.
    bool window = false;
    GLuint target() const { return window ? 0 : framebuffer; }
};

class TextureGL : public GfxTexture {
public:
    TextureGL(uint32_t w, uint32_t h, GfxFormat f, bool renderTarget) : GfxTexture(w, h, f, renderTarget) {}
    using GfxTexture::noteUpload;
    GfxSurface* surface() override { return target.get(); }
    GLuint id = 0;
    std::unique_ptr<SurfaceGL> target;
    // The lock's copy of the pixels; a discarding lock leaves it unset, as
    // its caller writes all of it.
    std::unique_ptr<uint8_t[]> staging;
    size_t stagingSize = 0;
    bool locked = false;
};

// Vertex buffers stream through a ring several times their size: each unlock
// appends the written range after the last one, and draws read it with a base
// vertex, so no upload ever waits for a draw still reading earlier data. The
// ring has two storages; when one is full the other takes over. Where the
// frame whose draws read it when it was last left has finished, it is
// written again as it is, so no upload pays for the driver clearing memory
// it is about to overwrite; where that frame may still be drawing, the
// driver gives it fresh memory. No turn makes a fence or waits for one: a
// fence made in the middle of a frame hands the software rasteriser the
// frame's draws so far, and waiting on one waits for it to rasterise them
// (a frame of thousands of quads turns the ring every frame).
constexpr uint32_t kVertexRingFactor = 8;

class BufferGL : public GfxBuffer {
public:
    BufferGL(uint32_t size, bool index) : GfxBuffer(size, index), shadow(size) {}
    GLuint id = 0;  // the storage being written and drawn from
    GLuint storages[2] = {};
    uint64_t leftInFrame[2] = {};  // the frame that last read a storage; 0: none
    uint32_t current = 0;
    std::vector<uint8_t> shadow;
    uint32_t ringSize = 0;
    uint32_t writeOffset = 0;  // where the next upload goes
    uint32_t drawOffset = 0;   // where the last upload went
};

// A vertex shader is one compiled object; a pixel shader is compiled per
// variant as draws first need it, from the source kept here.
struct ShaderGL {
    GLuint id = 0;  // vertex: the shader; pixel: the variant with the alpha test
    bool vertex = false;
    std::string source;
    GLuint variants[PIXEL_VARIANTS] = {};
};

void deleteGLShader(ShaderGL& shader);

struct ProgramGL {
    GLuint id = 0;
    uint64_t uniformVersion = 0;
    GLint transform = -1, pixelFix = -1, constants = -1, alphaFunc = -1, alphaRef = -1, stage0 = -1,
          stage0AlphaArgs = -1;
};

// Shows rectangles of a window's back buffer without a swap, so that the
// back buffer keeps the whole frame from one present to the next; it notes
// when the window system may have lost what the window showed. Null where
// the window system cannot.
class WindowPresenter {
public:
    static std::unique_ptr<WindowPresenter> forWindow(SDL_Window* window);
    virtual ~WindowPresenter();
    // The window's size as the window system has it.
    virtual bool windowSize(uint32_t& width, uint32_t& height) = 0;
    // Shows a rectangle of the back buffer (GL's rows, 0 at the bottom),
    // which lies inside the window.
    virtual void show(int32_t x, int32_t y, uint32_t width, uint32_t height) = 0;
    // Whether the window may have lost its pixels since the last call.
    bool takeDamage() { return mDamaged.exchange(false); }

protected:
    explicit WindowPresenter(uint32_t windowId);

private:
    static int watch(void* self, SDL_Event* event);
    uint32_t mWindowId;
    std::atomic<bool> mDamaged{true};
};

class GraphicsDeviceGL : public GraphicsDevice {
public:
    ~GraphicsDeviceGL() override;

    DeviceResult create(uint32_t backBufferWidth, uint32_t backBufferHeight, VertexProcessing vp) override;
    DeviceCaps caps() const override { return mCaps; }
    DeviceResult testCooperativeLevel() override
    {
        if (!mCreated)
            return DeviceResult::Failed;
        return mSimulatedLoss ? DeviceResult::DeviceNotReset : DeviceResult::Ok;
    }
    DeviceResult reset(uint32_t backBufferWidth, uint32_t backBufferHeight) override;
    DeviceResult present() override;
    void limitNextPresent(const std::vector<GfxViewport>& rects) override
    {
        mPresentRects = rects;
        mPresentLimited = true;
    }
    void beginScene() override {}
    void endScene() override {}
    GfxTexture* createTexture(uint32_t width, uint32_t height, GfxFormat format, bool renderTarget) override;
    uint8_t* lockTexture(GfxTexture* texture, bool discard, uint32_t& pitch) override;
    void unlockTexture(GfxTexture* texture) override;
    bool uploadRgba(GfxTexture* texture, const uint8_t* pixels) override;
    GfxSurface* createDepthStencilSurface(uint32_t width, uint32_t height, GfxFormat format) override;
    GfxBuffer* createVertexBuffer(uint32_t bytes) override { return createBuffer(bytes, false); }
    GfxBuffer* createIndexBuffer(uint32_t bytes) override { return createBuffer(bytes, true); }
    uint8_t* lockBuffer(GfxBuffer* buffer, bool discard) override;
    void unlockBuffer(GfxBuffer* buffer, uint32_t bytesUsed) override;
    void release(GfxResource* resource) override;
    GfxSurface* getBackBuffer() override;
    GfxSurface* getBackBufferDepthStencil() override;
    void setRenderTarget(GfxSurface* colour, GfxSurface* depth) override;
    void setViewport(const GfxViewport& viewport) override;
    GfxViewport viewport() const override { return mViewport; }
    void setScissor(const GfxViewport* rect) override;
    void clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    void copySurface(GfxSurface* source, const GfxViewport& sourceRect, GfxSurface* target,
                     const GfxViewport& targetRect) override;
    void setRenderState(RenderState state, uint32_t value) override;
    uint32_t renderState(RenderState state) const override { return mStates.get(state); }
    void setStageState(uint32_t stage, StageState state, uint32_t value) override;
    uint32_t stageState(uint32_t stage, StageState state) const override { return mStates.get(stage, state); }
    void setTexture(uint32_t stage, GfxTexture* texture) override;
    void setTransform(TransformKind kind, const Matrix4& matrix) override;
    void setStreamSource(GfxBuffer* vertexBuffer, uint32_t vertexFormat) override;
    void setIndices(GfxBuffer* indexBuffer) override;
    void drawIndexedTriangleList(uint32_t numVertices, uint32_t startIndex, uint32_t triangleCount) override;
    void drawLineList(uint32_t startVertex, uint32_t lineCount) override;
    uint32_t createPixelShader(const char* source, std::string& errors) override;
    uint32_t createVertexShader(const char* source, uint32_t vertexFormat, std::string& errors) override;
    bool deletePixelShader(uint32_t handle) override { return deleteShader(handle, false); }
    bool deleteVertexShader(uint32_t handle) override { return deleteShader(handle, true); }
    void setPixelShader(uint32_t handle) override { mPixelShader = handle; }
    void setVertexShader(uint32_t handle) override { mVertexShader = handle; }
    void setVertexShaderConstant(uint32_t firstRegister, const float* values, uint32_t registerCount) override;
    bool readPixels(std::vector<uint32_t>& argb, uint32_t& width, uint32_t& height) override;

private:
    GfxBuffer* createBuffer(uint32_t bytes, bool index);
    GLuint compile(GLenum kind, const char* source, std::string& errors, uint32_t variant = PIXEL_ALPHA_TEST);
    GLuint pixelVariant(ShaderGL& shader, uint32_t variant);
    uint32_t pixelVariantKey() const;
    uint32_t createShader(const char* source, bool vertex, std::string& errors);
    bool deleteShader(uint32_t handle, bool vertex);
    ProgramGL* program();
    void uploadUniforms(ProgramGL& p);
    void applyAllStates();
    void applyRenderState(RenderState state);
    void applyStageState(uint32_t stage, StageState state);
    void attachDepth(SurfaceGL* colour, SurfaceGL* depth);
    void bindTarget();
    void bindStageTexture(uint32_t stage);
    DeviceResult createBackBuffer(uint32_t w, uint32_t h);
    bool windowCanBeBackBuffer(uint32_t w, uint32_t h, bool shownWithoutSwap);
    bool drawingIntoWindow() const { return mColourTarget && mColourTarget->window; }
    void applyGLViewport();
    void track(GfxResource* r);
    void untrack(GfxResource* r);
    bool prepareDraw();
    void boundFramesInFlight();
    void dropFrameFences();
    void turnRing(BufferGL& b);
    void showChanges(SDL_Window* window, bool limited);
    void swapKeepingFrame(SDL_Window* window);
    void deleteBuffer(BufferGL& b);

    bool mCreated = false;
    // OpenGL never loses its context; a debug switch, the environment
    // variable VQ_DEBUG_LOSE_DEVICE_AT_FRAME naming a present (1 the first),
    // makes that present report a lost device so that a real run walks the
    // loss and reset path.
    uint32_t mPresents = 0;
    uint32_t mLoseAtPresent = 0;
    bool mSimulatedLoss = false;
    GLint mWindowReadBuffer = GL_BACK;
    // Whether the window's colour has an alpha channel to keep opaque.
    bool mWindowHasAlpha = true;
    DeviceCaps mCaps;
    DeviceStateBlock mStates;
    uint64_t mUniformVersion = 1;
    DefaultPoolTracker mPool;
    std::set<GfxResource*> mLive;
    std::set<SurfaceGL*> mColourSurfaces;

    GLuint mVao = 0;
    GLuint mSamplers[MAX_TEXTURE_STAGES] = {};
    GLuint mWhiteTexture = 0;
    GLuint mFixedVertex = 0;
    ShaderGL mFixedPixel;

    std::unique_ptr<SurfaceGL> mBackBuffer;
    std::unique_ptr<SurfaceGL> mBackBufferDepth;

    SurfaceGL* mColourTarget = nullptr;
    SurfaceGL* mDepthTarget = nullptr;
    GfxViewport mViewport;
    TextureGL* mTextures[MAX_TEXTURE_STAGES] = {};
    BufferGL* mStream = nullptr;
    uint32_t mStreamStride = 0;
    uint32_t mStreamFormat = 0;
    BufferGL* mIndices = nullptr;
    Matrix4 mTransforms[3];
    float mConstants[MAX_VERTEX_SHADER_CONSTANTS * 4] = {};

    std::map<uint32_t, ShaderGL> mShaders;
    uint32_t mNextShader = 1;
    uint32_t mPixelShader = 0;
    uint32_t mVertexShader = 0;
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, ProgramGL> mPrograms;  // (vertex, pixel, variant)
    GLuint mCurrentProgram = 0;
    // One fence a presented frame, oldest first: see boundFramesInFlight.
    std::deque<std::pair<GLsync, uint64_t>> mFrameFences;
    // Frames presented, and the last of them known to have finished drawing.
    uint64_t mFramesBuilt = 0;
    uint64_t mFramesDone = 0;
    // Set where the window can show parts of its back buffer without a swap.
    std::unique_ptr<WindowPresenter> mWindowPresenter;
    // The window's size as last seen (0: to be asked), which the frame's
    // copies are cut to.
    uint32_t mShownWidth = 0, mShownHeight = 0;
    std::vector<GfxViewport> mPresentRects;
    bool mPresentLimited = false;
};

}  // namespace VQ::gldevice
