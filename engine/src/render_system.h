#pragma once
// The engine's one renderer. Everything drawn reaches the graphics device
// through drawRenderData, which joins render data of equal state into one
// batch in a dynamic vertex buffer; the render system also holds the 2D camera
// and its transform, stencil masking, the colour write mask, shader programs,
// and the fitting of the workspace into the window.
//
// A frame is drawn in two stages: the scene goes into an off-screen render
// texture at workspace resolution (beginFrame ... drawing ... endFrame), then
// endFrame draws that texture into the window's back buffer inside the
// workspace viewport, through the distortion pass when one was drawn, with
// the fade overlay and the application's cursor; present shows it. A reset
// rebuilds everything the device loses: render textures and their sprites,
// buffers, the fixed states.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "matrix4.h"
#include "platform/graphics_device.h"
#include "rect.h"
#include "render_data.h"
#include "shader_program.h"
#include "singleton.h"
#include "vector2.h"
#include "vertex_layout.h"

namespace VQ {

// The 2D view: an offset added to everything drawn, a scale and an angle
// (degrees) about the centre of the target, or a full row-vector affine matrix
// (rows 0 and 1 the linear part, row 2 the translation).
struct RenderCamera {
    Vector2f position{0.0f, 0.0f};
    Vector2f scale{1.0f, 1.0f};
    float angle = 0.0f;
    bool hasMatrix = false;
    float matrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    void assign(const RenderCamera& other) { *this = other; }
};

// What the render system takes from the configuration: the current
// platform's workspace and how it is fitted, and the vertex format. Filled by
// the engine start-up from the configuration manager.
struct RenderSettings {
    int32_t workspaceWidth = 0;
    int32_t workspaceHeight = 0;
    uint32_t fullscreenFitType = 0;
    float fullscreenMinimalAspect = 1.33f;
    float workspaceZoom = 1.0f;
    uint32_t vertexFormat = VERTEX_FORMAT_DEFAULT;
};

// Where the workspace lands in the window: offset and size in window pixels,
// scale in window pixels per workspace unit.
struct WorkspaceViewport {
    Vector2f offset{0.0f, 0.0f};
    Vector2f size{0.0f, 0.0f};
    float scale = 1.0f;
};

class Sprite;
class Texture;

class RenderSystem : public Singleton<RenderSystem> {
public:
    // One open batch holds at most this many vertices (1000 quads).
    static constexpr uint32_t MAX_BATCH_VERTICES = 4000;
    static constexpr uint32_t INDEX_BUFFER_BYTES = 12000;

    RenderSystem();
    ~RenderSystem() override;

    // --- Device and inputs ---
    void setDevice(std::unique_ptr<GraphicsDevice> device);
    GraphicsDevice* device() const { return mDevice.get(); }
    const RenderSettings& settings() const { return mSettings; }
    void setSettings(const RenderSettings& settings) { mSettings = settings; }
    // The window's client size (unsigned, as the window record holds it).
    void setWindowSize(uint32_t width, uint32_t height)
    {
        mWindowWidth = width;
        mWindowHeight = height;
    }
    uint32_t windowWidth() const { return mWindowWidth; }
    uint32_t windowHeight() const { return mWindowHeight; }
    // Set from the device capabilities when the device is created.
    void setShaderSupport(bool pixelShader14, bool vertexShader11)
    {
        mPixelShader14Supported = pixelShader14;
        mVertexShader11Supported = vertexShader11;
    }
    bool pixelShader14Supported() const { return mPixelShader14Supported; }
    bool vertexShader11Supported() const { return mVertexShader11Supported; }
    bool distortionEnabled() const { return mDistortionEnabled; }
    void setDistortionEnabled(bool on) { mDistortionEnabled = on; }

    // --- Device and frame ---
    // Creates the device given with setDevice for the window's client size
    // (hardware, then mixed, then software vertex processing), logs its
    // capabilities and runs the first reset. Fatal without a device, when the
    // display mode cannot be read, or when all three creations fail.
    void createDevice();
    void logCaps();
    // Rebuilds every device-dependent object for the window's current
    // client size, then sends the device-reset notification.
    void reset();
    // The frame is begun only when the device is there and not lost; until
    // then drawing is dropped and endFrame only runs the texture queues.
    void beginFrame();
    void endFrame();
    // Shows the frame; a lost device is noted for the next beginFrame.
    void present();
    // The last frame shown again, as the device holds it; nothing where it
    // holds none.
    void presentAgain();
    bool deviceLost() const { return mDeviceLost; }
    void setDeviceLost(bool lost) { mDeviceLost = lost; }
    bool frameBegun() const { return mFrameBegun; }
    // Software vertex processing (set when the device fell back to it).
    bool softwareVertexProcessing() const { return mSoftwareVertexProcessing; }

    // 1 shows the scene, 0 covers it with black (the cursor stays visible).
    float fadeLevel() const { return mFadeLevel; }
    void setFadeLevel(float level) { mFadeLevel = level; }
    Sprite* fadeSprite() const { return mFadeSprite; }
    // The render targets are made the first time a frame needs them (on a
    // software rasteriser each takes its size in memory at once, and most
    // screens never draw into them): null until then.
    Texture* sceneTexture() const { return mSceneTexture; }
    Sprite* sceneSprite() const { return mSceneSprite; }
    Texture* distortionTexture() const { return mDistortionTexture; }
    Sprite* distortionSprite() const { return mDistortionSprite; }
    // Whether the distortion pass can draw: the shaders are there, it is on,
    // the device is reset and its targets have not failed to be made.
    bool distortionPassAvailable() const
    {
        return mPixelShader14Supported && mVertexShader11Supported && mDistortionEnabled && mTargetsAllowed &&
               !mDistortionTargetFailed && !mSceneTargetFailed;
    }

    // What the application draws at the end of the frame: told the viewport
    // (size, offset, window pixels), then asked to draw its cursor at the
    // viewport's scale onto the back buffer.
    void setViewportHook(std::function<void(const Vector2f& size, const Vector2f& offset)> hook)
    {
        mViewportHook = std::move(hook);
    }
    void setCursorHook(std::function<void(float scale)> hook) { mCursorHook = std::move(hook); }

    // --- Distortion pass ---
    // Creates the distortion program's pixel shader; 0 when it is ready.
    int setupDistortionProgram();
    // Drawing between these goes into the distortion texture (cleared to the
    // neutral colour before the first of the frame). Nothing happens without
    // shader support or with distortion switched off.
    void beginDistortion();
    void endDistortion();
    bool distortionDrawn() const { return mDistortionDrawn; }
    void bindDistortionProgram();
    void unbindDistortionProgram();

    // --- Batch buffers and fixed state (device reset and frame) ---
    // The dynamic vertex buffer (fatal when it cannot be made), the static
    // quad index buffer (fatal likewise), bound to the device. False when the
    // index buffer cannot be locked: the reset stops there.
    bool createBatchBuffers();
    void releaseBatchBuffers();
    // The states every reset sets: no culling, lighting or depth, alpha
    // blending, the alpha test letting through alpha 1 and above, stage 0
    // modulating texture and vertex colour with linear filtering.
    void setFixedDeviceState();
    // Opens the batch buffer for writing; false when the lock fails.
    bool lockBatchBuffer();
    void unlockBatchBuffer();

    // --- Batched drawing ---
    void drawRenderData(const RenderData* data);
    void flushBatch();
    void setCamera(const RenderCamera& camera);
    const RenderCamera& camera() const { return mCamera; }
    // Rebuilds the transform for a target of w x h.
    void applyTransform(int32_t width, int32_t height);
    void resetBatchState();
    // Frees the batch's vertex storage and forgets its textures (engine
    // shut-down).
    void releaseBatches();
    void countRasterizedPixels(const RenderData& data);

    // --- Stencil and colour mask ---
    void beginStencilMask();
    void useStencilMask();
    void endStencilMask();
    void disableStencil();
    void clearStencil();
    // Counts the clears of the stencil and the masks drawn into it: a mask
    // drawn at a count still current is still there to be used again.
    uint32_t stencilWrites() const { return mStencilWrites; }
    void setColorWriteMask(bool red, bool green, bool blue, bool alpha);
    const bool* colorWriteMask() const { return mColorWriteMask; }
    const bool* savedColorWriteMask() const { return mSavedColorWriteMask; }

    // --- Statistics ---
    uint32_t triangleCount() const { return mTriangleCount; }
    uint32_t drawCallCount() const { return mDrawCallCount; }
    // What the open lanes hold, summed when asked: a draw then adds to its
    // lane alone.
    uint32_t batchVertexCount() const
    {
        uint32_t count = 0;
        for (uint32_t i = 0; i < mLaneCount; ++i)
            count += mLanes[i].vertexCount;
        return count;
    }
    uint32_t batchPrimitives() const
    {
        uint32_t count = 0;
        for (uint32_t i = 0; i < mLaneCount; ++i)
            count += mLanes[i].primitives;
        return count;
    }
    float rasterizedPixels() const { return mRasterizedPixels; }
    void setRasterizedPixels(float value) { mRasterizedPixels = value; }
    bool countPixels() const { return mCountPixels; }
    void setCountPixels(bool on) { mCountPixels = on; }
    void resetStatistics()
    {
        mTriangleCount = 0;
        mDrawCallCount = 0;
    }
    const Matrix4& transform() const { return mTransform; }
    const Matrix4& shaderTransform() const { return mShaderTransform; }
    const Matrix4& identityTransform() const { return mIdentityTransform; }

    // --- Workspace fitting ---
    // The fit itself; `portraitWorkspace` says whether the current platform's
    // workspace is portrait (width <= height), whatever `source` is. A zero
    // or negative size gives offset 0, size 0 and scale 1.
    static WorkspaceViewport computeFit(const Vector2f& source, const Vector2f& target, uint32_t fitType, float zoom,
                                        float minimalAspect, bool portraitWorkspace);
    // A window pixel in workspace units (truncated toward zero); (0, 0) for an
    // empty viewport.
    static Vector2<int32_t> windowToWorkspace(int32_t x, int32_t y, const WorkspaceViewport& viewport,
                                              const Vector2f& workspace);
    void fitViewport(const Vector2f& source, const Vector2f& target, uint32_t fitType, float zoom,
                     float minimalAspect, Vector2f& offset, Vector2f& size, float& scale) const;
    void getWorkspaceViewport(Vector2f& offset, Vector2f& size, float& scale) const;
    WorkspaceViewport workspaceViewport() const;
    Vector2<int32_t> screenToWorkspace(int32_t x, int32_t y) const;

    // --- Shader programs (0 success, 1 failure) ---
    int createPixelShader(PixelShader* part, const char* source);
    int createVertexShader(VertexShader* shader, const char* source);
    // 1 when nothing valid was deleted or the deletion failed.
    int deletePixelShader(PixelShader* part);
    int deleteVertexShader(VertexShader* shader);
    int releaseShaderProgram(ShaderProgram* program);
    int useShaderProgram(const ShaderProgram* program);
    int useFixedFunction();
    ShaderProgram* distortionProgram() const { return mDistortionProgram.get(); }

private:
    void releaseFrameTargets();
    bool makeRenderTarget(Texture*& texture, Sprite*& sprite);
    bool makeSceneTarget();
    bool makeDistortionTarget();
    void drawFrameToBackBuffer();
    GfxSurface* sceneTextureSurface() const;
    bool placeSceneOnBackBuffer();
    // The part of the workspace the frame's distortion reaches, as fractions
    // of it (row 0 at the top); false when it reaches nothing.
    bool distortionReach(Rect& reach) const;
    // Carries what the back buffer shows of `from` (workspace fractions)
    // into the same place of the scene texture.
    void copySceneIntoTexture(const Rect& from);

public:
    // Vertices of the current layout, where they lie.
    struct VertexSpan {
        const uint8_t* bytes;
        uint32_t count;
    };

private:
    // The coverage grid's cells on each axis (see CoverageGrid).
    static constexpr int GRID_COLUMNS = 128;
    static constexpr int GRID_ROWS = 64;
    // Where data lands: the bounds of its vertices after the transform, in
    // cells of the coverage grid (see CoverageGrid), x to the right and y up.
    struct ViewRect {
        float x0, y0, x1, y1;
    };
    // The whole cells a rectangle touches, first and last on each axis.
    struct CellSpan {
        int32_t x0, y0, x1, y1;
    };
    // The state a batch is drawn with; draws of equal state may share one.
    struct DrawState {
        TextureBase* texture = nullptr;
        int32_t primitiveKind = PRIMITIVE_QUADS;
        int32_t blendMode = BLEND_ALPHA;
        int32_t addressMode = ADDRESS_WRAP;
        bool textured = false;
        bool opaque = false;
    };
    // A map of where the later lane's draws land: GRID_COLUMNS x GRID_ROWS
    // cells over the view, a cell set where a draw (with the view's margin)
    // may touch it. A draw whose cells are all clear overlaps none of those
    // draws, however many there are, for the price of two words a row.
    class CoverageGrid {
    public:
        void clear();
        void mark(const CellSpan& cells);
        bool touches(const CellSpan& cells) const;

    private:
        // The columns of one row, 64 to a word.
        struct Row {
            uint64_t words[2] = {};
        };
        static_assert(GRID_COLUMNS == 128);
        // One spare row after the grid's, written and never read (see mark).
        Row mRows[GRID_ROWS + 1];
    };
    struct BatchLane {
        DrawState state;
        // Whether data of this texture and blend draws opaque at full
        // vertex alpha (see drawsOpaque).
        bool opaqueAtFullAlpha = false;
        uint32_t first = 0;
        uint32_t vertexCount = 0;
        uint32_t primitives = 0;
    };
    // How vertex positions become grid cells under the current transform:
    // a plane transform (w stays 1, z plays no part: every 2D view) maps
    // x, y straight to cells; an axis-aligned one (no turn, no shear) maps
    // the bounds of the vertices instead of each vertex; any other goes
    // through the whole transform.
    struct CellMapping {
        enum class Kind { None, AxisAligned, Plane, Projective } kind = Kind::None;
        // cell x = x * xx + y * yx + x0, cell y = x * xy + y * yy + y0.
        float xx = 0, yx = 0, x0 = 0, xy = 0, yy = 0, y0 = 0;
        // The axis-aligned mapping of a rectangle's two corners at once:
        // (x, y, x, y) * scale + offset.
        float scale[4] = {}, offset[4] = {};
        // The same for one quad: the sign bit of each negative scale, to
        // mirror positions with, and the scales' magnitudes.
        uint32_t flip[4] = {};
        float magnitude[4] = {};
        // Two pixels of the viewport in cells, for the device's pixel-centre
        // shift and for line widths: subtracted from a rectangle's first
        // corner and added to its last.
        float margin[4] = {};
        float marginX = 0, marginY = 0;
        // Axis-aligned: the positions whose cells lie inside the target.
        float insideX0 = 0, insideX1 = 0, insideY0 = 0, insideY1 = 0;
    };
    void updateCellMapping();
    bool placeInView(const VertexSpan& vertices, const VertexLayout& layout, ViewRect& rect) const;
    bool placeQuad(const uint8_t* vertices, const VertexLayout& layout, ViewRect& rect) const;
    bool placeThroughTransform(const VertexSpan& vertices, const VertexLayout& layout, ViewRect& rect) const;
    bool firstVertexInside(const VertexStorage& storage, const VertexLayout& layout) const;
    bool firstVertexTransformedInside(const VertexStorage& storage, const VertexLayout& layout) const;
    bool outsideTheView(const ViewRect& rect) const;
    CellSpan cellsOf(const ViewRect& rect, bool withMargin) const;
    void queueVertices(const DrawState& state, const VertexSpan& whole, const uint8_t* source, uint32_t count,
                       uint32_t stride);
    void queueChunk(const DrawState& state, const VertexSpan& whole, const uint8_t* source, uint32_t count,
                    uint32_t stride);
    bool mayPassTheLaterLane(const DrawState& state, const VertexSpan& whole);
    uint32_t passOrOpenLane(const DrawState& state, const VertexSpan& whole, uint32_t count);
    bool leftOutOfView(const VertexSpan& whole, int32_t blendMode);
    void markLaterPlaces();
    bool laterFits(uint32_t laterVertices) const;
    uint32_t openLaneFor(const DrawState& state, uint32_t count);
    static bool joins(const BatchLane& lane, const DrawState& state);
    void openLane(const DrawState& state);
    void drawLane(const BatchLane& lane);
    void flushFirstLane();
    void dropQueuedVertices();
    void applyBatchState(const DrawState& state);
    bool drawsOpaque(int32_t blendMode, const TextureBase* texture) const;
    void skipBlending(bool skip);
    void setDeviceState(RenderState state, uint32_t value);

    std::unique_ptr<GraphicsDevice> mDevice;
    RenderSettings mSettings;
    uint32_t mWindowWidth = 0;
    uint32_t mWindowHeight = 0;

    RenderData mBatch;
    // Up to two batches are open at once. A draw may join the earlier one,
    // and so be drawn before the later one's draws, only where it overlaps
    // none of them: the picture is the same and two alternating states
    // make long batches instead of many short ones. The first lane's
    // vertices are in the vertex buffer from its start; the second's wait
    // in mLaterVertices and follow them when both are drawn.
    BatchLane mLanes[2];
    uint32_t mLaneCount = 0;
    std::vector<uint8_t> mLaterVertices;
    size_t mLaterBytes = 0;
    // Where the primitives of the later lane land, marked up to
    // mLaterMarkedBytes of mLaterVertices (see markLaterPlaces);
    // mLaterPlacesKnown false once one is unknown, and nothing may pass them
    // then. Only the later lane is ever passed, so it alone has them.
    CoverageGrid mLaterCover;
    bool mLaterPlacesKnown = true;
    size_t mLaterMarkedBytes = 0;
    CellMapping mCells;
    // The process-wide vertex layout, looked up once.
    const VertexLayout* mLayout;
    // The blend mode of the last data left out as outside the view, or -1:
    // it would have set the device's blend, which data of a blend mode that
    // keeps the device's (BLEND_KEEP) then draws with.
    int32_t mSkippedDataBlend = -1;
    // False after a reset of the batch state: the device's texture, blend and
    // address mode are then unknown and the next render data sends them all.
    bool mBatchStateKnown = false;
    // While an opaque batch (see drawsOpaque) is drawn, blending and the
    // alpha test are off and their states kept here.
    bool mBlendingSkipped = false;
    uint32_t mSkippedBlend = 1;
    uint32_t mSkippedAlphaTest = 1;
    // A program of the game's own is bound: its own transform and shading.
    bool mVertexShaderBound = false;
    bool mPixelShaderBound = false;
    // Set by the first applyTransform: only then does mTransform say where
    // vertices land, and may data outside the view be left out.
    bool mTransformApplied = false;
    uint8_t* mVertexWritePointer = nullptr;
    uint32_t mTriangleCount = 0;
    uint32_t mDrawCallCount = 0;
    RenderCamera mCamera;
    bool mPixelShader14Supported = false;
    bool mVertexShader11Supported = false;
    bool mColorWriteMask[4] = {true, true, true, true};
    bool mSavedColorWriteMask[4] = {true, true, true, true};
    uint32_t mStencilWrites = 0;
    bool mDistortionEnabled = true;
    float mRasterizedPixels = 0.0f;
    bool mCountPixels = false;
    Matrix4 mTransform = Matrix4::identity();
    Matrix4 mShaderTransform = Matrix4::identity();
    Matrix4 mIdentityTransform = Matrix4::identity();

    GfxBuffer* mVertexBuffer = nullptr;
    GfxBuffer* mIndexBuffer = nullptr;

    std::unique_ptr<ShaderProgram> mDistortionProgram;

    bool mDeviceLost = false;
    bool mFrameBegun = false;
    bool mDistortionDrawn = false;
    // The scene goes straight onto the back buffer, inside the workspace
    // viewport. The distortion pass reads the scene from the scene texture:
    // at the frame's end only the part its drawables reach (and the margin
    // its displacement may sample) is copied there and composed back through
    // the distortion program, so a blast costs what it covers, not a second
    // full-screen pass, and the rest of the frame is still redrawn only
    // where it changed.
    bool mSceneOnBackBuffer = false;
    // Between beginDistortion and endDistortion: drawing into the
    // distortion texture, which holds the whole workspace.
    bool mDrawingDistortion = false;
    // Where the frame's distortion drawables landed, in cells of the
    // coverage grid; unknown when one of them could not be placed.
    ViewRect mDistortionReach{};
    bool mDistortionReachKnown = true;
    // The pass's program and copy have run once since the last reset, so
    // the driver has readied them (a frame whose drawables reach nothing
    // composes nothing after that).
    bool mDistortionComposed = false;
    GfxViewport mSceneRect;
    // Maps clip space of the whole workspace onto the viewport's place
    // inside mSceneRect.
    Matrix4 mScenePlacement = Matrix4::identity();
    bool mSoftwareVertexProcessing = false;
    float mFadeLevel = 1.0f;
    // The sprites belong to the sprite manager, the textures to the texture
    // manager; both are replaced by every reset.
    Sprite* mFadeSprite = nullptr;
    Texture* mSceneTexture = nullptr;
    Sprite* mSceneSprite = nullptr;
    Texture* mDistortionTexture = nullptr;
    Sprite* mDistortionSprite = nullptr;
    GfxSurface* mBackBufferSurface = nullptr;
    GfxSurface* mBackBufferDepthSurface = nullptr;
    GfxSurface* mRenderDepthStencil = nullptr;
    // Set by a reset: the render targets may be made, at this size (the
    // workspace inside the window, as the reset left the viewport).
    bool mTargetsAllowed = false;
    uint32_t mTargetWidth = 0;
    uint32_t mTargetHeight = 0;
    bool mSceneTargetFailed = false;
    bool mDistortionTargetFailed = false;
    std::function<void(const Vector2f&, const Vector2f&)> mViewportHook;
    std::function<void(float)> mCursorHook;
};

// The video colour-conversion shaders, read from the content files
// "yuv2rgb_ps" and "yuv2rgb_vs"; 0 on success, 1 when the file is missing
// or the shader cannot be made.
int loadYuvPixelShader(RenderSystem& renderSystem, PixelShader* target);
int loadYuvVertexShader(RenderSystem& renderSystem, VertexShader* target);

}  // namespace VQ
