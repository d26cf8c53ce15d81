/*
 * Declares an in-memory GraphicsDevice for tests. Setters store the current state in members that
 * the accessors under "What tests read" return. Draws, clears, copies and resource creations and
 * releases are appended to four lists, which tests read through draws(), clears(), copies() and
 * resourceEvents(). The steering setters arm failures that later creations, locks, resets,
 * presents or display-mode queries report. Each DrawRecord copies the targets, viewport, scissor,
 * textures, state block, shaders, vertex format and transforms that were set, so a test can check
 * what one draw saw even after state changes later.
 */
#pragma once
// A graphics device without a GPU: it keeps every state and buffer in memory
// and records each draw with a snapshot of the state, each clear, and each
// resource created or released. Tests steer its failures: shader support,
// failed creations and locks, and a lost device.

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics_device.h"

namespace VQ {

// Stands in for a real GraphicsDevice wherever the engine takes one, so rendering code runs
// unchanged against it.
class RecordingGraphicsDevice : public GraphicsDevice {
public:
    enum class PrimitiveType { Triangles, Lines };
    // What a discarding texture lock fills the pixels with before the caller
    // writes them.
    static constexpr uint8_t DISCARDED_BYTE = 0xCD;

    // The surface and texture pointers are plain non-owning copies of what was bound. A record
    // kept in mDraws can outlive a later release of the object they point to.
    struct DrawRecord {
        PrimitiveType type = PrimitiveType::Triangles;
        uint32_t primitiveCount = 0;
        uint32_t vertexCount = 0;  // vertices the draw reads
        uint32_t start = 0;        // start index (triangles) or vertex (lines)
        const GfxSurface* colourTarget = nullptr;
        const GfxSurface* depthTarget = nullptr;
        GfxViewport viewport;
        bool scissored = false;
        GfxViewport scissor;
        // One slot per texture stage; a stage with no texture holds nullptr.
        const GfxTexture* textures[MAX_TEXTURE_STAGES] = {};
        DeviceStateBlock states;
        uint32_t pixelShader = 0;
        uint32_t vertexShader = 0;
        uint32_t vertexFormat = 0;
        Matrix4 view;
        Matrix4 projection;
        // The vertex bytes the draw reads, when vertex recording is on.
        std::vector<uint8_t> vertices;

        // Both helpers read the snapshot taken for this draw, not the device's current states.
        uint32_t state(RenderState s) const { return states.get(s); }
        uint32_t stage(uint32_t st, StageState s) const { return states.get(st, s); }
    };

    // The first four fields match the four parameters of clear().
    struct ClearRecord {
        uint32_t flags = 0;
        uint32_t argb = 0;
        float z = 0;
        uint32_t stencil = 0;
        const GfxSurface* target = nullptr;
        bool scissored = false;
        GfxViewport scissor;
    };

    // copySurface only appends one of these; no pixels move between the surfaces.
    struct CopyRecord {
        const GfxSurface* source = nullptr;
        GfxViewport sourceRect;
        const GfxSurface* target = nullptr;
        GfxViewport targetRect;
    };

    // One event per creation or release; for the two buffer kinds, width carries the byte size and
    // height and format are left at their defaults.
    struct ResourceEvent {
        bool created = false;  // false: released
        std::string kind;      // "texture", "rendertexture", "depthstencil", "vertexbuffer", "indexbuffer"
        uint32_t width = 0;    // or the size in bytes of a buffer
        uint32_t height = 0;
        GfxFormat format = GfxFormat::Unknown;
        const GfxResource* resource = nullptr;
    };

    RecordingGraphicsDevice();
    ~RecordingGraphicsDevice() override;

    // --- What tests steer ---
    void setShadersSupported(bool supported) { mShadersSupported = supported; }
    // The next `count` creations fail.
    void failCreations(uint32_t count) { mFailCreations = count; }
    // The next texture or buffer lock fails.
    void failNextLock() { mFailNextLock = true; }
    // The next reset fails with `result`.
    void failNextReset(DeviceResult result) { mNextResetFailure = result; }
    // The next present reports the loss; testCooperativeLevel then reports a
    // lost device for `lostPolls` polls, and the device can be reset after.
    void loseDevice(uint32_t lostPolls);
    // The display mode cannot be read.
    void failDisplayModeQuery(bool fail) { mFailDisplayMode = fail; }
    // Keep the vertex bytes of every draw (off by default: benchmarks).
    void setRecordVertices(bool on) { mRecordVertices = on; }

    // --- What tests read ---
    const std::vector<DrawRecord>& draws() const { return mDraws; }
    const std::vector<ClearRecord>& clears() const { return mClears; }
    const std::vector<CopyRecord>& copies() const { return mCopies; }
    const std::vector<ResourceEvent>& resourceEvents() const { return mResourceEvents; }
    void clearRecords();
    // The count comes from the DefaultPoolTracker, not from the resource events.
    uint32_t liveDefaultPoolObjects() const { return mPool.liveObjects(); }
    uint32_t createAttempts() const { return mCreateAttempts; }
    VertexProcessing vertexProcessing() const { return mVertexProcessing; }
    uint32_t presentCount() const { return mPresentCount; }
    uint32_t resetCount() const { return mResetCount; }
    // BeginScene inside a scene, or EndScene outside one.
    uint32_t scenePairingErrors() const { return mScenePairingErrors; }
    bool inScene() const { return mInScene; }
    const GfxSurface* colourTarget() const { return mColourTarget; }
    const GfxSurface* depthTarget() const { return mDepthTarget; }
    // The stage is not range-checked: it must be below MAX_TEXTURE_STAGES.
    const GfxTexture* texture(uint32_t stage) const { return mTextures[stage]; }
    uint32_t pixelShader() const { return mPixelShader; }
    uint32_t vertexShader() const { return mVertexShader; }
    // Indexes the three-element transform array by the kind's numeric value, which must be 0, 1 or
    // 2.
    const Matrix4& transform(TransformKind kind) const { return mTransforms[uint32_t(kind)]; }
    // Points at MAX_VERTEX_SHADER_CONSTANTS registers of four floats each, register r starting at
    // element 4*r.
    const float* vertexShaderConstants() const { return mConstants; }
    // The sum of the two handle lists, pixel and vertex shaders together.
    uint32_t liveShaders() const { return uint32_t(mPixelShaders.size() + mVertexShaders.size()); }

    // --- GraphicsDevice ---
    DeviceResult create(uint32_t backBufferWidth, uint32_t backBufferHeight, VertexProcessing vp) override;
    DeviceCaps caps() const override;
    // When the query is set to fail, it writes Unknown and returns false; otherwise it writes the
    // back buffer's format and returns true.
    bool queryDisplayFormat(GfxFormat& format) override
    {
        format = mFailDisplayMode ? GfxFormat::Unknown : backBufferFormat();
        return !mFailDisplayMode;
    }
    DeviceResult testCooperativeLevel() override;
    DeviceResult reset(uint32_t backBufferWidth, uint32_t backBufferHeight) override;
    DeviceResult present() override;
    void beginScene() override;
    void endScene() override;
    GfxTexture* createTexture(uint32_t width, uint32_t height, GfxFormat format, bool renderTarget) override;
    uint8_t* lockTexture(GfxTexture* texture, bool discard, uint32_t& pitch) override;
    void unlockTexture(GfxTexture* texture) override;
    GfxSurface* createDepthStencilSurface(uint32_t width, uint32_t height, GfxFormat format) override;
    GfxBuffer* createVertexBuffer(uint32_t bytes) override { return createBuffer(bytes, false); }
    GfxBuffer* createIndexBuffer(uint32_t bytes) override { return createBuffer(bytes, true); }
    uint8_t* lockBuffer(GfxBuffer* buffer, bool discard) override;
    void unlockBuffer(GfxBuffer* buffer, uint32_t bytesUsed) override;
    void release(GfxResource* resource) override;
    GfxSurface* getBackBuffer() override;
    GfxSurface* getBackBufferDepthStencil() override;
    void setRenderTarget(GfxSurface* colour, GfxSurface* depth) override;
    void setViewport(const GfxViewport& viewport) override { mViewport = viewport; }
    GfxViewport viewport() const override { return mViewport; }
    // A null rect turns scissoring off and resets the stored rect to a default one, so the
    // scissor() a draw or clear records afterwards holds no stale rectangle.
    void setScissor(const GfxViewport* rect) override
    {
        mScissored = rect != nullptr;
        mScissor = rect ? *rect : GfxViewport{};
    }
    void clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    // Records the call and nothing more: the target's contents are not changed.
    void copySurface(GfxSurface* source, const GfxViewport& sourceRect, GfxSurface* target,
                     const GfxViewport& targetRect) override
    {
        mCopies.push_back(CopyRecord{source, sourceRect, target, targetRect});
    }
    void setRenderState(RenderState state, uint32_t value) override;
    // Both getters read the device's current block mStates.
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
    bool deletePixelShader(uint32_t handle) override;
    bool deleteVertexShader(uint32_t handle) override;
    // The handle is stored as given; it is not checked against the handles the create calls
    // returned.
    void setPixelShader(uint32_t handle) override { mPixelShader = handle; }
    void setVertexShader(uint32_t handle) override { mVertexShader = handle; }
    void setVertexShaderConstant(uint32_t firstRegister, const float* values, uint32_t registerCount) override;
    bool readPixels(std::vector<uint32_t>& argb, uint32_t& width, uint32_t& height) override;

    class Surface;
    class Texture;
    class Buffer;

private:
    // `index` tells the two public create calls apart: false for a vertex buffer, true for an
    // index buffer.
    GfxBuffer* createBuffer(uint32_t bytes, bool index);
    uint32_t createShader(const char* source, std::vector<uint32_t>& handles, std::string& errors);
    bool takeLockFailure();
    void recordResource(bool created, const GfxResource* resource);
    void record(DrawRecord&& draw);
    void setDefaults();

    // The render and stage states currently set, which DrawRecord::states is of the same type as.
    DeviceStateBlock mStates;
    bool mCreated = false;
    bool mShadersSupported = true;
    // How many of the coming creations still fail, as set by failCreations.
    uint32_t mFailCreations = 0;
    DeviceResult mNextResetFailure = DeviceResult::Ok;
    uint32_t mCreateAttempts = 0;
    VertexProcessing mVertexProcessing = VertexProcessing::Hardware;
    bool mFailNextLock = false;
    bool mFailDisplayMode = false;
    bool mRecordVertices = false;
    // Set by loseDevice: mLossPending for the present that reports the loss, mLost and mLostPolls
    // for the testCooperativeLevel polls that follow.
    bool mLossPending = false;
    bool mLost = false;
    uint32_t mLostPolls = 0;
    bool mInScene = false;
    uint32_t mScenePairingErrors = 0;
    uint32_t mPresentCount = 0;
    uint32_t mResetCount = 0;
    DefaultPoolTracker mPool;

    // The device owns its back buffer and its depth-stencil surface; the target pointers below do
    // not own what they point to.
    std::unique_ptr<Surface> mBackBuffer;
    std::unique_ptr<Surface> mBackBufferDepth;

    GfxSurface* mColourTarget = nullptr;
    GfxSurface* mDepthTarget = nullptr;
    GfxViewport mViewport;
    bool mScissored = false;
    GfxViewport mScissor;
    GfxTexture* mTextures[MAX_TEXTURE_STAGES] = {};
    // Held as the nested Buffer type, which carries the buffer's bytes in memory.
    Buffer* mStream = nullptr;
    uint32_t mStreamFormat = 0;
    Buffer* mIndices = nullptr;
    // One matrix per TransformKind, indexed as in transform().
    Matrix4 mTransforms[3];
    uint32_t mPixelShader = 0;
    uint32_t mVertexShader = 0;
    // Zero until setVertexShaderConstant writes registers, four floats per register.
    float mConstants[MAX_VERTEX_SHADER_CONSTANTS * 4] = {};
    std::vector<uint32_t> mPixelShaders;
    std::vector<uint32_t> mVertexShaders;
    // Starts at 1, while the bound-shader fields default to 0.
    uint32_t mNextShaderHandle = 1;

    // These lists only grow as the device is used; tests read them through the const accessors
    // above.
    std::vector<DrawRecord> mDraws;
    std::vector<ClearRecord> mClears;
    std::vector<CopyRecord> mCopies;
    std::vector<ResourceEvent> mResourceEvents;
};

}  // namespace VQ
