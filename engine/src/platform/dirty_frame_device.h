#pragma once
// A device in front of another that holds back each frame drawn onto the back
// buffer until present, compares it with the frame before, and lets the
// device below rasterise only where the two differ. The back buffer keeps its
// pixels from one present to the next (the device below guarantees it), and
// the same draws in the same order with the same states and data give the
// same pixels: outside the draws that changed, last frame's pixels are
// already this frame's. A software rasteriser spends nearly all of an idle
// frame filling pixels, most of which did not change.
//
// The two frames' items are paired in order, so that a batch or a pass that
// came or went marks only where it drew. Draws into render textures and
// copies between surfaces are replayed whole in every frame; a draw that
// samples a render texture is taken as changed, where it is and where it
// was, and what the last frame drew after a copy from the back buffer is
// redrawn, so that the copy reads this frame's scene. Whatever it
// cannot compare or place (read-back, an upload of a texture the frame
// already drew with, a reset) makes it draw the frame in full, and the next
// frame in full too.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/dirty_frame_box.h"
#include "platform/graphics_device.h"
#include "vertex_layout.h"

namespace VQ {

class DirtyFrameDevice : public GraphicsDevice {
public:
    explicit DirtyFrameDevice(std::unique_ptr<GraphicsDevice> below);

    // How the last present drew its frame.
    enum class Redraw { Full, Part, Nothing };
    Redraw lastRedraw() const { return mLastRedraw; }
    // The rectangles redrawn by a Part redraw (back-buffer pixels, row 0 at
    // the top); they never overlap.
    const std::vector<GfxViewport>& lastRedrawRects() const { return mLastRects; }
    GraphicsDevice& below() { return *mBelow; }

    // While frames are kept, present keeps each frame whole (its draws into
    // render textures too) and rasterises none of it: the device below gets
    // only what outlasts a frame (textures, index buffers). The kept frame
    // is drawn when its pixels are read or it is shown again, or when what
    // it draws with would change under it in the same frame. A driver that
    // reads the game's state and looks at a frame only now and then thus
    // pays the software rasteriser nothing for the others. Once frames are
    // drawn again, the first is drawn whole.
    void keepFrames(bool keep);

    DeviceResult create(uint32_t w, uint32_t h, VertexProcessing vp) override;
    DeviceCaps caps() const override { return mBelow->caps(); }
    GfxFormat backBufferFormat() const override { return mBelow->backBufferFormat(); }
    bool queryDisplayFormat(GfxFormat& format) override { return mBelow->queryDisplayFormat(format); }
    DeviceResult testCooperativeLevel() override { return mBelow->testCooperativeLevel(); }
    DeviceResult reset(uint32_t w, uint32_t h) override;
    DeviceResult present() override;
    // Draws the held frame whole and shows it: the device below keeps no
    // pixels a window lost, or never had a kept frame's.
    DeviceResult presentAgain() override;
    void beginScene() override { mBelow->beginScene(); }
    void endScene() override { mBelow->endScene(); }

    GfxTexture* createTexture(uint32_t width, uint32_t height, GfxFormat format, bool renderTarget) override;
    uint8_t* lockTexture(GfxTexture* texture, bool discard, uint32_t& pitch) override;
    void unlockTexture(GfxTexture* texture) override;
    bool uploadRgba(GfxTexture* texture, const uint8_t* pixels) override;
    GfxSurface* createDepthStencilSurface(uint32_t width, uint32_t height, GfxFormat format) override
    {
        return mBelow->createDepthStencilSurface(width, height, format);
    }
    GfxBuffer* createVertexBuffer(uint32_t bytes) override;
    GfxBuffer* createIndexBuffer(uint32_t bytes) override;
    // Buffers are locked in memory of this device's own: the bytes a frame
    // uploads are kept and handed down when it is drawn, and the device
    // below promises nothing about reading a buffer back.
    uint8_t* lockBuffer(GfxBuffer* buffer, bool discard) override;
    void unlockBuffer(GfxBuffer* buffer, uint32_t bytesUsed) override;
    void release(GfxResource* resource) override;

    GfxSurface* getBackBuffer() override;
    GfxSurface* getBackBufferDepthStencil() override { return mBelow->getBackBufferDepthStencil(); }
    void setRenderTarget(GfxSurface* colour, GfxSurface* depth) override;
    void setViewport(const GfxViewport& viewport) override { mState.viewport = viewport; }
    GfxViewport viewport() const override { return mState.viewport; }
    void clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    void copySurface(GfxSurface* source, const GfxViewport& sourceRect, GfxSurface* target,
                     const GfxViewport& targetRect) override;

    void setRenderState(RenderState state, uint32_t value) override { mState.states.render[uint32_t(state)] = value; }
    uint32_t renderState(RenderState state) const override { return mState.states.get(state); }
    void setStageState(uint32_t stage, StageState state, uint32_t value) override;
    uint32_t stageState(uint32_t stage, StageState state) const override { return mState.states.get(stage, state); }
    void setTexture(uint32_t stage, GfxTexture* texture) override;
    void setTransform(TransformKind kind, const Matrix4& matrix) override
    {
        mState.transforms[uint32_t(kind)] = matrix;
    }
    void setStreamSource(GfxBuffer* vertexBuffer, uint32_t vertexFormat) override;
    void setIndices(GfxBuffer* indexBuffer) override { mState.indices = indexBuffer; }

    void drawIndexedTriangleList(uint32_t numVertices, uint32_t startIndex, uint32_t triangleCount) override;
    void drawLineList(uint32_t startVertex, uint32_t lineCount) override;

    uint32_t createPixelShader(const char* source, std::string& errors) override
    {
        return mBelow->createPixelShader(source, errors);
    }
    uint32_t createVertexShader(const char* source, uint32_t vertexFormat, std::string& errors) override
    {
        return mBelow->createVertexShader(source, vertexFormat, errors);
    }
    bool deletePixelShader(uint32_t handle) override;
    bool deleteVertexShader(uint32_t handle) override;
    void setPixelShader(uint32_t handle) override { mState.pixelShader = handle; }
    void setVertexShader(uint32_t handle) override { mState.vertexShader = handle; }
    void setVertexShaderConstant(uint32_t firstRegister, const float* values, uint32_t registerCount) override;
    bool readPixels(std::vector<uint32_t>& argb, uint32_t& width, uint32_t& height) override;

private:
    // Everything a draw's pixels depend on besides its vertices and what lies
    // beneath it.
    struct DrawState {
        DeviceStateBlock states;
        GfxTexture* textures[MAX_TEXTURE_STAGES] = {};
        uint64_t textureVersions[MAX_TEXTURE_STAGES] = {};
        uint32_t pixelShader = 0;
        uint32_t vertexShader = 0;
        float constants[MAX_VERTEX_SHADER_CONSTANTS * 4] = {};
        Matrix4 transforms[3];
        GfxViewport viewport;
        GfxBuffer* stream = nullptr;
        uint32_t vertexFormat = 0;
        GfxBuffer* indices = nullptr;
        uint64_t indexVersion = 0;

        DrawState();
        bool operator==(const DrawState& o) const;
    };
    enum class Kind : uint8_t { Target, Upload, Clear, Triangles, Lines, Copy };
    struct Item {
        Kind kind = Kind::Clear;
        // Target: colour, depth. Clear: flags, argb, z, stencil. Draws: the
        // call's three numbers. Upload: the buffer and its bytes. Copy: from
        // `source` to `colour`, the two rectangles.
        GfxSurface* colour = nullptr;
        GfxSurface* depth = nullptr;
        GfxSurface* source = nullptr;
        GfxViewport sourceRect, targetRect;
        GfxBuffer* buffer = nullptr;
        uint32_t a = 0, b = 0, c = 0;
        float z = 0;
        DrawState state;
        std::vector<uint8_t> bytes;
        // Draws: where their vertices sit in the frame's uploads.
        int32_t upload = -1;
        uint32_t first = 0, size = 0;
        bool comparable = true;
        // A draw that samples a render texture: its pixels may change
        // while everything it is drawn with stays the same.
        bool samplesTarget = false;
    };

    void add(Item&& item);
    void drawItem(Kind kind, uint32_t a, uint32_t b, uint32_t c);
    // Draws what is held back in full, and everything until present as it comes.
    void giveUp();
    // Draws the kept last frame, so that the device below holds its pixels;
    // false when it can no longer be drawn as it was.
    bool drawKeptFrame();
    // What the kept last frame draws with is about to change or go.
    void keptFrameLoses(const void* resource);
    void replay(const std::vector<Item>& items);
    // Redraws the frame inside the rectangles only (they never overlap).
    void replayInside(const std::vector<Item>& items, const std::vector<GfxViewport>& rects);
    void replayItem(const Item& item);
    // A whole lock, write and unlock of the device below's buffer.
    void handDown(GfxBuffer* buffer, const uint8_t* bytes, size_t count, uint32_t bytesUsed);
    void applyState(const DrawState& s);
    bool heldBackUses(const void* resource) const;
    static bool uses(const std::vector<Item>& items, const void* resource);
    // A draw's vertices as they reach the screen: x, y in back-buffer
    // pixels (row 0 at the top), and w.
    struct ScreenPoint {
        float x, y, w;
    };
    struct VertexView {
        const std::vector<uint8_t>* bytes = nullptr;  // the draw's upload
        VertexLayout layout;
        Matrix4 matrix;
        GfxViewport viewport;
        bool known = false;  // false: the draw's vertices cannot be placed
        // The texture of stage 0 when what is known of its texels is what
        // the draw sampled (its picture has not changed since).
        const GfxTexture* sampled = nullptr;
        // False when the vertex cannot be placed.
        bool place(uint32_t vertex, ScreenPoint& out) const;
        const uint8_t* component(uint32_t vertex, VertexComponent c) const
        {
            return bytes->data() + uint64_t(vertex) * layout.stride + layout.offsets[c];
        }
    };
    VertexView viewOf(const std::vector<Item>& frame, const Item& item) const;
    // The screen box of some of a draw's vertices (numbered from its upload's
    // start); false when it cannot be told.
    static bool placeVertices(const VertexView& view, const uint32_t* vertices, size_t count,
                              std::vector<GfxViewport>& rects);
    bool placeDraw(const std::vector<Item>& frame, const Item& item, std::vector<GfxViewport>& rects) const;

    // Where a frame may differ from the one before: the back buffer in
    // square tiles, marked, and the screen boxes of primitives redrawn whole.
    struct Tiles {
        static constexpr int32_t kSize = 8;
        int32_t columns = 0, rows = 0;
        std::vector<uint8_t> marks;
        std::vector<dirtyframe::Box> boxes;
        void reset(uint32_t width, uint32_t height);
        // Adds a primitive's box; past a thousand, marks its tiles.
        void addBox(const dirtyframe::Box& box);
    };
    // Marks where a primitive's pixels may reach (its vertices numbered from
    // its upload's start), nowhere when every fragment it makes is clear. A
    // small one adds its box; a large one marks only the tiles its shape
    // meets, less those where every fragment it makes is clear. False when
    // its place cannot be told.
    static bool coverPrimitive(const VertexView& view, const DrawState& state, const uint32_t* vertices, size_t count,
                               Tiles& tiles);
    // Calls `visit` with each primitive's vertices (numbered from its
    // upload's start) while it answers true; false when the primitives
    // cannot be told or a visit answered false.
    bool forEachPrimitive(const Item& item, const std::function<bool(const uint32_t*, size_t)>& visit) const;
    bool coverDraw(const std::vector<Item>& frame, const Item& item, Tiles& tiles) const;
    // Of two draws alike but for their vertices, the tiles of the primitives
    // whose vertices differ, where they were and where they are; false when
    // that cannot be told.
    bool coverChangedPrimitives(const Item& now, const Item& before, Tiles& tiles) const;
    // Of two draws alike but for their vertices and their number, the
    // triangles of either left over once those the same are paired in order.
    bool coverPairedTriangles(const Item& now, const Item& before, Tiles& tiles) const;
    bool sameDraw(const std::vector<Item>& a, const Item& x, const std::vector<Item>& b, const Item& y) const;
    // Whether the two may stand for one another in two frames: the same
    // target, clear or copy, or draws of the same state.
    static bool alike(const Item& x, const Item& y);
    // The target each of the frame's items draws into (the back buffer
    // until the frame sets another).
    std::vector<GfxSurface*> targetsOf(const std::vector<Item>& frame) const;
    // Whether the frame first clears what each of its draws onto the back
    // buffer tests against.
    bool clearsFirst(const std::vector<Item>& frame, const std::vector<GfxSurface*>& targets) const;
    // The rectangles to redraw (none: nothing changed); false when the whole
    // frame must be redrawn.
    bool dirtyRects(std::vector<GfxViewport>& rects);
    void placeAllDraws();
    void forgetState();

    std::unique_ptr<GraphicsDevice> mBelow;
    GfxSurface* mBackBuffer = nullptr;
    DrawState mState;
    DrawState mApplied;  // what the device below holds
    bool mAppliedKnown = false;
    std::map<const void*, uint64_t> mVersions;
    uint64_t mNextVersion = 1;
    std::vector<Item> mFrame;
    std::vector<Item> mLast;
    bool mLastUsable = false;
    bool mKeep = false;
    // The last frame was kept, not drawn: the device below holds an older
    // picture, and mLast is what to draw for its pixels.
    bool mLastKept = false;
    bool mGivenUp = false;
    int32_t mCurrentUpload = -1;
    Redraw mLastRedraw = Redraw::Full;
    std::vector<GfxViewport> mLastRects;
    // Where each draw of the frame being replayed lands, while it is.
    struct DrawPlace {
        bool known = false;
        GfxViewport rect;  // empty: nowhere
    };
    std::vector<DrawPlace> mDrawPlaces;
    Tiles mTiles;
    std::map<const void*, std::vector<uint8_t>> mIndexBytes;
    std::map<const void*, std::vector<uint8_t>> mStaging;  // what callers lock
};

}  // namespace VQ
