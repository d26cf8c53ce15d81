// Frames held back and redrawn only where they changed, or kept undrawn
// until their pixels are read: on the recording device, what reaches the
// device below; on OpenGL, that the pixels of a partial redraw, or of a
// kept frame, are those of a full one.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dirty_frame_device.h"
#include "platform/graphics_device_gl.h"
#include "platform/recording_graphics_device.h"
#include "support/gl_test_context.h"
#include "vertex_layout.h"

using namespace VQ;

namespace {

// Large enough that a redraw in small parts is worth its passes.
constexpr uint32_t W = 256;
constexpr uint32_t H = 256;

struct Quad {
    float x0, y0, x1, y1;
    uint32_t argb;
    // Turned about its centre (radians); the texture's part it shows.
    float angle = 0.0f;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};
// One upload and one draw each.
using Batch = std::vector<Quad>;

// Draws frames of coloured quads in pixel coordinates, blended, as the
// renderer does: one upload and one indexed draw a batch.
class Painter {
public:
    explicit Painter(GraphicsDevice& device)
        : mDevice(device)
    {
        mBack = device.getBackBuffer();
        mDepth = device.getBackBufferDepthStencil();
        mVertices = device.createVertexBuffer(4 * 64 * kStride);
        mIndices = device.createIndexBuffer(6 * 64 * sizeof(uint16_t));
        auto* index = reinterpret_cast<uint16_t*>(device.lockBuffer(mIndices, false));
        for (uint16_t q = 0; q < 64; ++q) {
            const uint16_t v = uint16_t(q * 4);
            const uint16_t quad[6] = {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 2), uint16_t(v + 3), v};
            std::memcpy(index + q * 6, quad, sizeof(quad));
        }
        device.unlockBuffer(mIndices, 6 * 64 * sizeof(uint16_t));
    }
    ~Painter()
    {
        mDevice.release(mVertices);
        mDevice.release(mIndices);
        mDevice.release(mBack);
        mDevice.release(mDepth);
    }

    // What a frame clears first (none: nothing), where it scrolls to, and
    // what a test changes before a batch (its index) is drawn.
    uint32_t clearFlags = CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL;
    float scrollX = 0.0f;
    std::function<void(GraphicsDevice&, size_t)> beforeBatch;
    // Drawn, when set, as the game draws sprites: the texture times the
    // vertex colour, fragments of alpha 0 dropped; batches before
    // `firstTextured` are drawn without it.
    GfxTexture* texture = nullptr;
    size_t firstTextured = 0;

    void frame(const std::vector<Batch>& batches, uint32_t clearArgb = 0xFF101020u)
    {
        mDevice.setRenderTarget(mBack, mDepth);
        if (clearFlags)
            mDevice.clear(clearFlags, clearArgb, 1.0f, 0);
        Matrix4 projection = Matrix4::identity();
        projection.m[0][0] = 2.0f / float(W);
        projection.m[3][0] = -1.0f + 2.0f * scrollX / float(W);
        projection.m[1][1] = -2.0f / float(H);
        projection.m[3][1] = 1.0f;
        mDevice.setTransform(TransformKind::Projection, projection);
        mDevice.setRenderState(RenderState::CullMode, uint32_t(Cull::None));
        mDevice.setRenderState(RenderState::ZEnable, 0);
        mDevice.setRenderState(RenderState::AlphaBlendEnable, 1);
        mDevice.setRenderState(RenderState::SrcBlend, uint32_t(Blend::SrcAlpha));
        mDevice.setRenderState(RenderState::DestBlend, uint32_t(Blend::InvSrcAlpha));
        // The vertex colour, alpha and all, whatever texture is set, so that
        // the blends truly read what lies beneath.
        mDevice.setStageState(0, StageState::MinFilter, uint32_t(Filter::Linear));
        mDevice.setStageState(0, StageState::MagFilter, uint32_t(Filter::Linear));
        mDevice.setRenderState(RenderState::AlphaRef, 1);
        mDevice.setRenderState(RenderState::AlphaFunc, uint32_t(Cmp::GreaterEqual));
        mDevice.setStreamSource(mVertices, VERTEX_FORMAT_DEFAULT);
        mDevice.setIndices(mIndices);
        for (size_t b = 0; b < batches.size(); ++b) {
            const Batch& batch = batches[b];
            useTexture(b >= firstTextured ? texture : nullptr);
            if (beforeBatch)
                beforeBatch(mDevice, b);
            uint8_t* bytes = mDevice.lockBuffer(mVertices, true);
            for (size_t q = 0; q < batch.size(); ++q) {
                const Quad& d = batch[q];
                const float corners[4][2] = {{d.x0, d.y0}, {d.x1, d.y0}, {d.x1, d.y1}, {d.x0, d.y1}};
                const float uvs[4][2] = {{d.u0, d.v0}, {d.u1, d.v0}, {d.u1, d.v1}, {d.u0, d.v1}};
                const float cx = (d.x0 + d.x1) / 2, cy = (d.y0 + d.y1) / 2;
                const float cs = std::cos(d.angle), sn = std::sin(d.angle);
                for (int c = 0; c < 4; ++c) {
                    uint8_t* v = bytes + (q * 4 + size_t(c)) * kStride;
                    const float dx = corners[c][0] - cx, dy = corners[c][1] - cy;
                    const float position[3] = {cx + dx * cs - dy * sn, cy + dx * sn + dy * cs, 0.0f};
                    const float* uv = uvs[c];
                    std::memcpy(v, position, sizeof(position));
                    std::memcpy(v + 12, &d.argb, 4);
                    std::memcpy(v + 16, uv, 2 * sizeof(float));
                }
            }
            mDevice.unlockBuffer(mVertices, uint32_t(batch.size() * 4 * kStride));
            mDevice.drawIndexedTriangleList(uint32_t(batch.size() * 4), 0, uint32_t(batch.size() * 2));
        }
    }

private:
    void useTexture(GfxTexture* t)
    {
        const TextureOp op = t ? TextureOp::Modulate : TextureOp::SelectArg1;
        const TextureArg first = t ? TextureArg::Texture : TextureArg::Diffuse;
        mDevice.setStageState(0, StageState::ColorOp, uint32_t(op));
        mDevice.setStageState(0, StageState::ColorArg1, uint32_t(first));
        mDevice.setStageState(0, StageState::ColorArg2, uint32_t(TextureArg::Diffuse));
        mDevice.setStageState(0, StageState::AlphaOp, uint32_t(op));
        mDevice.setStageState(0, StageState::AlphaArg1, uint32_t(first));
        mDevice.setStageState(0, StageState::AlphaArg2, uint32_t(TextureArg::Diffuse));
        mDevice.setRenderState(RenderState::AlphaTestEnable, t ? 1 : 0);
        mDevice.setTexture(0, t);
    }

    static constexpr uint32_t kStride = 24;
    GraphicsDevice& mDevice;
    GfxSurface* mBack = nullptr;
    GfxSurface* mDepth = nullptr;
    GfxBuffer* mVertices = nullptr;
    GfxBuffer* mIndices = nullptr;
};

bool overlaps(const GfxViewport& r, float x0, float y0, float x1, float y1)
{
    return float(r.x)<x1&& float(r.x + r.width)> x0 && float(r.y)<y1&& float(r.y + r.height)> y0;
}

bool covers(const std::vector<GfxViewport>& rects, float x0, float y0, float x1, float y1)
{
    // Every pixel centre of the box lies in one of the rectangles.
    for (float y = y0 + 0.5f; y < y1; y += 1.0f)
        for (float x = x0 + 0.5f; x < x1; x += 1.0f) {
            bool in = false;
            for (const GfxViewport& r : rects)
                in =
                    in || (x >= float(r.x) && x < float(r.x + r.width) && y >= float(r.y) && y < float(r.y + r.height));
            if (!in)
                return false;
        }
    return true;
}

void paintSpot(GraphicsDevice& device, GfxTexture* texture, uint32_t x, uint32_t y, uint8_t alpha);

// A sprite sheet of 32 x 32 texels, clear but for one square (its texels
// [x, x + 4) x [y, y + 4)) of the given alpha; the clear texels keep a
// colour, as a sheet's do.
GfxTexture* makeSpotTexture(GraphicsDevice& device, uint32_t x, uint32_t y, uint8_t alpha)
{
    GfxTexture* texture = device.createTexture(32, 32, GfxFormat::A8R8G8B8, false);
    paintSpot(device, texture, x, y, alpha);
    return texture;
}

void paintSpot(GraphicsDevice& device, GfxTexture* texture, uint32_t x, uint32_t y, uint8_t alpha)
{
    uint32_t pitch = 0;
    uint8_t* bytes = device.lockTexture(texture, true, pitch);
    ASSERT_NE(bytes, nullptr);
    for (uint32_t row = 0; row < 32; ++row)
        for (uint32_t column = 0; column < 32; ++column) {
            const bool in = column >= x && column < x + 4 && row >= y && row < y + 4;
            // b, g, r, a; the spot shaded so that filtering shows.
            const uint8_t texel[4] = {uint8_t(40 + 6 * column), 200, uint8_t(60 + 5 * row), in ? alpha : uint8_t(0)};
            std::memcpy(bytes + row * pitch + column * 4, texel, 4);
        }
    device.unlockTexture(texture);
}

// Sets stage 0 to sample `texture` times the vertex colour, as the
// painter's textured batches do.
void sampleWith(GraphicsDevice& device, GfxTexture* texture)
{
    device.setStageState(0, StageState::ColorOp, uint32_t(TextureOp::Modulate));
    device.setStageState(0, StageState::ColorArg1, uint32_t(TextureArg::Texture));
    device.setStageState(0, StageState::AlphaOp, uint32_t(TextureOp::Modulate));
    device.setStageState(0, StageState::AlphaArg1, uint32_t(TextureArg::Texture));
    device.setTexture(0, texture);
}

class DirtyFrameRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto below = std::make_unique<RecordingGraphicsDevice>();
        mBelow = below.get();
        mDevice = std::make_unique<DirtyFrameDevice>(std::move(below));
        ASSERT_EQ(mDevice->create(W, H, VertexProcessing::Hardware), DeviceResult::Ok);
        mPainter = std::make_unique<Painter>(*mDevice);
    }
    void TearDown() override { mPainter.reset(); }

public:
    void show(const std::vector<Batch>& batches, uint32_t clearArgb = 0xFF101020u)
    {
        mBelow->clearRecords();
        mPainter->frame(batches, clearArgb);
        mDevice->present();
    }

    RecordingGraphicsDevice* mBelow = nullptr;
    std::unique_ptr<DirtyFrameDevice> mDevice;
    std::unique_ptr<Painter> mPainter;
};

const Quad kLeft{2, 2, 10, 10, 0x80FF0000u};
const Quad kRight{40, 30, 50, 40, 0xFF00FF00u};

TEST_F(DirtyFrameRecording, AnUnchangedFrameRasterisesNothingButIsStillPresented)
{
    show({{kLeft, kRight}});
    EXPECT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Full);
    EXPECT_EQ(mBelow->draws().size(), 1u);
    const uint32_t presents = mBelow->presentCount();
    show({{kLeft, kRight}});
    EXPECT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Nothing);
    EXPECT_TRUE(mBelow->draws().empty());
    EXPECT_TRUE(mBelow->clears().empty());
    EXPECT_EQ(mBelow->presentCount(), presents + 1);
}

TEST_F(DirtyFrameRecording, AChangedDrawRedrawsItsOldAndNewPlacesOnly)
{
    // Within one batch (its changed quad alone) and as a batch of its own.
    for (const bool ownBatch : {false, true}) {
        SCOPED_TRACE(ownBatch);
        const Quad moved{20, 44, 30, 54, 0xFF0000FFu};
        const auto frame = [&](const Quad& right) {
            return ownBatch ? std::vector<Batch>{{kLeft}, {right}} : std::vector<Batch>{{kLeft, right}};
        };
        show(frame(kRight));
        show(frame(kRight));
        show(frame(moved));
        ASSERT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Part);
        const std::vector<GfxViewport>& rects = mDevice->lastRedrawRects();
        EXPECT_TRUE(covers(rects, kRight.x0, kRight.y0, kRight.x1, kRight.y1));
        EXPECT_TRUE(covers(rects, moved.x0, moved.y0, moved.x1, moved.y1));
        for (const GfxViewport& r : rects)
            EXPECT_FALSE(overlaps(r, kLeft.x0, kLeft.y0, kLeft.x1, kLeft.y1));
        // Small draws are redrawn in their boxes, to the pixel: nothing lies
        // past both places but the pixels rasterisation may reach.
        const float reach = 2.0f;
        for (const GfxViewport& r : rects) {
            EXPECT_GE(float(r.x), moved.x0 - reach);
            EXPECT_GE(float(r.y), kRight.y0 - reach);
            EXPECT_LE(float(r.x + r.width), kRight.x1 + reach);
            EXPECT_LE(float(r.y + r.height), moved.y1 + reach);
        }
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(overlaps(rects[i], float(rects[j].x), float(rects[j].y),
                                      float(rects[j].x + rects[j].width), float(rects[j].y + rects[j].height)));
        // What is drawn again, the clear too, is cut to the rectangles.
        ASSERT_FALSE(mBelow->draws().empty());
        for (const auto& d : mBelow->draws())
            EXPECT_TRUE(d.scissored);
        // A pass leaves out the draws that lie wholly outside its rectangle.
        if (ownBatch) {
            EXPECT_EQ(mBelow->draws().size(), rects.size());
        }
        ASSERT_FALSE(mBelow->clears().empty());
        for (const auto& c : mBelow->clears())
            EXPECT_TRUE(c.scissored);
    }
}

TEST_F(DirtyFrameRecording, WhatCannotBeComparedOrPlacedRedrawsTheWholeFrame)
{
    struct Case {
        const char* what;
        std::function<void(DirtyFrameRecording&)> frame;
        bool nextFull;  // the frame after an unchanged one is whole too
    };
    GfxTexture* texture = mDevice->createTexture(4, 4, GfxFormat::A8R8G8B8, false);
    const std::vector<Case> cases = {
        {"another clear colour", [](DirtyFrameRecording& t) { t.mPainter->frame({{kLeft}}, 0xFF000000u); }, false},
        {"a texture the frame drew with, uploaded before present",
         [&](DirtyFrameRecording& t) {
             t.mPainter->frame({{kLeft}});
             t.mDevice->setTexture(0, texture);
             t.mDevice->drawIndexedTriangleList(4, 0, 2);
             uint32_t pitch = 0;
             t.mDevice->lockTexture(texture, true, pitch);
             t.mDevice->unlockTexture(texture);
         },
         true},
        {"a vertex shader",
         [](DirtyFrameRecording& t) {
             t.mDevice->setVertexShader(7);
             t.mPainter->frame({{Quad{3, 3, 9, 9, 0xFFFFFFFFu}}});
             t.mDevice->setVertexShader(0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show({{kLeft}});
        show({{kLeft}});
        ASSERT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Nothing);
        mBelow->clearRecords();
        c.frame(*this);
        mDevice->present();
        EXPECT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Full);
        for (const auto& d : mBelow->draws())
            EXPECT_FALSE(d.scissored);
        show({{kLeft}});
        if (c.nextFull) {
            EXPECT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Full);
        }
    }
    mDevice->release(texture);
}

// Kept frames, their draws into render textures too, reach the device
// below only when their pixels are read, once; and since the device below
// never drew a kept frame, the first frame after keeping is drawn whole,
// however like the kept one it is.
TEST_F(DirtyFrameRecording, KeptFramesReachTheDeviceBelowOnlyWhenTheirPixelsAreRead)
{
    GfxTexture* target = mDevice->createTexture(16, 16, GfxFormat::X8R8G8B8, true);
    show({{kLeft}});
    mDevice->keepFrames(true);
    mBelow->clearRecords();
    const uint32_t presents = mBelow->presentCount();
    for (const Quad& right : {kRight, Quad{20, 44, 30, 54, 0xFF0000FFu}}) {
        mPainter->frame({{kLeft}, {right}});
        mDevice->setRenderTarget(target->surface(), nullptr);
        mDevice->clear(CLEAR_TARGET, 0, 1.0f, 0);
        mDevice->present();
    }
    EXPECT_TRUE(mBelow->draws().empty());
    EXPECT_TRUE(mBelow->clears().empty());
    EXPECT_EQ(mBelow->presentCount(), presents);

    std::vector<uint32_t> pixels;
    uint32_t w = 0, h = 0;
    mDevice->readPixels(pixels, w, h);
    // The last frame: its two batches, its clear and the render texture's.
    EXPECT_EQ(mBelow->draws().size(), 2u);
    EXPECT_EQ(mBelow->clears().size(), 2u);
    mBelow->clearRecords();
    mDevice->readPixels(pixels, w, h);
    EXPECT_TRUE(mBelow->draws().empty());

    for (const bool read : {true, false}) {
        SCOPED_TRACE(read ? "the kept frame read" : "the kept frame never read");
        mPainter->frame({{kLeft}});
        mDevice->present();
        if (read)
            mDevice->readPixels(pixels, w, h);
        mDevice->keepFrames(false);
        show({{kLeft}});
        EXPECT_EQ(mDevice->lastRedraw(), read ? DirtyFrameDevice::Redraw::Nothing : DirtyFrameDevice::Redraw::Full);
        mDevice->keepFrames(true);
    }
    mDevice->keepFrames(false);
    mDevice->release(target);
}

// A large draw that changes is redrawn only in the tiles its pixels may
// reach, where it was and where it is: a turned bar not in the corners of
// its box, a sprite only where its texels are not clear (as they were when
// it was drawn: a sheet uploaded again since tells nothing of the last
// frame), a faint or clear one nowhere.
TEST_F(DirtyFrameRecording, AChangedDrawRedrawsOnlyTheTilesItsPixelsReach)
{
    GfxTexture* spot = makeSpotTexture(*mDevice, 12, 12, 255);
    GfxTexture* faint = makeSpotTexture(*mDevice, 12, 12, 100);
    // A sheet large enough for its tiles to be tested: a texel is 5 x 5
    // pixels, the spot 20 x 20 from (60, 60).
    const Quad sheet{0, 0, 160, 160, 0xFFFFFFFFu};
    const auto moved = [](Quad q, float dx, uint32_t argb) {
        q.x0 += dx;
        q.x1 += dx;
        q.argb = argb;
        return q;
    };
    using BoxList = std::vector<std::array<float, 4>>;
    struct Case {
        const char* what;
        GfxTexture* texture;
        Quad before, after;
        std::function<void()> between;
        BoxList mustCover, mustMiss;  // neither: nothing is redrawn
    };
    // Across the target's diagonal.
    const Quad bar{16, 124, 240, 132, 0xFF00FF00u, 0.785398f};
    const std::vector<Case> cases = {
        {"a turned bar changing colour", nullptr, bar, moved(bar, 0, 0xFF0000FFu), nullptr,
         {{126, 126, 130, 130}, {60, 60, 64, 64}}, {{32, 192, 64, 224}, {192, 32, 224, 64}}},
        {"a sprite moved", spot, sheet, moved(sheet, 1, 0xFFFFFFFFu), nullptr,
         {{60, 60, 81, 80}}, {{0, 0, 40, 40}, {110, 110, 160, 160}}},
        {"its sheet uploaded again with the spot elsewhere", spot, sheet, sheet,
         [&] { paintSpot(*mDevice, spot, 2, 22, 255); }, {{60, 60, 80, 80}, {10, 110, 30, 130}},
         {{200, 0, 240, 40}}},
        {"a sprite too faint to pass the alpha test", faint, moved(sheet, 0, 0x01FFFFFFu),
         moved(sheet, 3, 0x01FFFFFFu), nullptr, {}, {}},
        {"a faint sprite that still shows", faint, moved(sheet, 0, 0x03FFFFFFu), moved(sheet, 3, 0x03FFFFFFu),
         nullptr, {{60, 60, 83, 80}}, {{0, 0, 40, 40}, {110, 110, 160, 160}}},
        {"a clear quad", nullptr, Quad{10, 10, 50, 50, 0x00FF0000u}, Quad{14, 10, 54, 50, 0x00FF0000u}, nullptr,
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paintSpot(*mDevice, spot, 12, 12, 255);
        mPainter->texture = c.texture;
        show({{kLeft}, {c.before}});
        show({{kLeft}, {c.before}});
        ASSERT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Nothing);
        if (c.between)
            c.between();
        show({{kLeft}, {c.after}});
        if (c.mustCover.empty()) {
            EXPECT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Nothing);
            continue;
        }
        ASSERT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Part);
        for (const auto& box : c.mustCover)
            EXPECT_TRUE(covers(mDevice->lastRedrawRects(), box[0], box[1], box[2], box[3]))
                << box[0] << "," << box[1];
        for (const auto& box : c.mustMiss)
            for (const GfxViewport& r : mDevice->lastRedrawRects())
                EXPECT_FALSE(overlaps(r, box[0], box[1], box[2], box[3]))
                    << box[0] << "," << box[1] << " met by " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    mPainter->texture = nullptr;
    mDevice->release(spot);
    mDevice->release(faint);
}

// A batch that comes or goes between two frames (a burst of particles)
// leaves the others paired with their like: only where it drew is redrawn.
TEST_F(DirtyFrameRecording, ABatchThatComesOrGoesRedrawsOnlyWhereItDrew)
{
    GfxTexture* spot = makeSpotTexture(*mDevice, 0, 0, 255);
    const Quad burst{100, 100, 130, 120, 0xFFFFFFFFu};
    // The burst's batch may come with a stencil clear of its own.
    bool stencil = false;
    // The burst draws with a texture of its own, as a particle system does.
    const std::function<void(GraphicsDevice&, size_t)> withBurst = [&](GraphicsDevice& device, size_t b) {
        if (b != 1)
            return;
        sampleWith(device, spot);
        if (stencil)
            device.clear(CLEAR_STENCIL, 0, 1.0f, 0);
    };
    struct Case {
        const char* what;
        std::vector<Batch> before, after;
        bool burstFirst;  // the burst's batch is the second of `before`
    };
    const std::vector<Case> cases = {
        {"one more at the end", {{kLeft}, {kRight}}, {{kLeft}, {kRight}, {burst}}, false},
        {"one less at the end", {{kLeft}, {kRight}, {burst}}, {{kLeft}, {kRight}}, false},
        {"one more in the middle", {{kLeft}, {kRight}}, {{kLeft}, {burst}, {kRight}}, false},
        {"one less in the middle", {{kLeft}, {burst}, {kRight}}, {{kLeft}, {kRight}}, true},
    };
    for (const Case& c : cases) for (const bool withStencil : {false, true}) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(withStencil);
        stencil = withStencil;
        const bool middleAfter = c.after.size() == 3 && c.after[1][0].x0 == burst.x0;
        mPainter->beforeBatch = c.burstFirst ? withBurst : nullptr;
        show(c.before);
        show(c.before);
        mPainter->beforeBatch = middleAfter ? withBurst : nullptr;
        show(c.after);
        ASSERT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Part);
        EXPECT_TRUE(covers(mDevice->lastRedrawRects(), 100, 100, 130, 120));
        for (const GfxViewport& r : mDevice->lastRedrawRects()) {
            EXPECT_FALSE(overlaps(r, kLeft.x0, kLeft.y0, kLeft.x1, kLeft.y1));
            EXPECT_FALSE(overlaps(r, kRight.x0, kRight.y0, kRight.x1, kRight.y1));
        }
    }
    mPainter->beforeBatch = nullptr;
    mDevice->release(spot);
}

// A sprite that comes or goes inside a batch (a chip cleared from the
// board) shifts the ones after it: only its own place is redrawn.
TEST_F(DirtyFrameRecording, ASpriteThatComesOrGoesInsideABatchRedrawsOnlyWhereItDrew)
{
    const Quad middle{100, 100, 130, 120, 0xFFFFFFFFu};
    const Quad far{200, 200, 230, 230, 0xFF8080FFu};
    struct Case {
        const char* what;
        Batch before, after;
    };
    const std::vector<Case> cases = {
        {"one gone from the middle", {kLeft, middle, kRight, far}, {kLeft, kRight, far}},
        {"one more at the start", {kLeft, kRight, far}, {middle, kLeft, kRight, far}},
        {"one more at the end", {kLeft, kRight, far}, {kLeft, kRight, far, middle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show({c.before});
        show({c.before});
        show({c.after});
        ASSERT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Part);
        EXPECT_TRUE(covers(mDevice->lastRedrawRects(), 100, 100, 130, 120));
        for (const GfxViewport& r : mDevice->lastRedrawRects())
            for (const Quad& q : {kLeft, kRight, far})
                EXPECT_FALSE(overlaps(r, q.x0, q.y0, q.x1, q.y1));
    }
}

// So many small draws changing that their boxes are past what is joined
// one by one: the rest are redrawn in their tiles, and every place, old
// and new, is still redrawn, within a tile or across its lines (each tile
// a box reaches into, its last row and column too).
TEST_F(DirtyFrameRecording, ABurstOfChangedDrawsRedrawsEveryPlace)
{
    // 4: every quad within a tile of 8 pixels; 6: across a tile's right and
    // bottom lines.
    for (const float origin : {4.0f, 6.0f}) {
        SCOPED_TRACE(origin);
        const auto corner = [origin](size_t i) {
            return std::array<float, 2>{float(i % 20) * 12 + origin, float(i / 20) * 16 + origin};
        };
        const auto burst = [&](float dx) {
            std::vector<Batch> batches(5);
            for (size_t i = 0; i < 300; ++i) {
                const auto [x, y] = corner(i);
                batches[i / 60].push_back(Quad{x + dx, y, x + dx + 3, y + 3, 0xFFFFFFFFu});
            }
            return batches;
        };
        show(burst(0));
        show(burst(0));
        show(burst(1));
        ASSERT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Part);
        for (size_t i = 0; i < 300; ++i) {
            const auto [x, y] = corner(i);
            ASSERT_TRUE(covers(mDevice->lastRedrawRects(), x, y, x + 4, y + 3)) << i;
        }
    }
}

// Frames whose draws are alike in their vertices but not in what places or
// colours them: each must redraw where the draws were and where they are.
TEST_F(DirtyFrameRecording, WhatChangesBesideTheVerticesRedrawsTheOldAndNewPlaces)
{
    GfxTexture* texture = mDevice->createTexture(4, 4, GfxFormat::A8R8G8B8, false);
    const Quad moved{20, 44, 30, 54, 0xFF00FF00u};
    struct Case {
        const char* what;
        std::function<void(DirtyFrameRecording&)> before;  // between the second and third frames
        Quad third;                                          // the right quad of the third frame
        std::vector<std::array<float, 4>> mustCover;
        bool leftStays;
    };
    const std::vector<Case> cases = {
        {"the same draws scrolled",
         [](DirtyFrameRecording& t) { t.mPainter->scrollX = 8.0f; },
         kRight,
         {{kLeft.x0, kLeft.y0, kLeft.x1, kLeft.y1},
          {kLeft.x0 + 8, kLeft.y0, kLeft.x1 + 8, kLeft.y1},
          {kRight.x0, kRight.y0, kRight.x1, kRight.y1},
          {kRight.x0 + 8, kRight.y0, kRight.x1 + 8, kRight.y1}},
         false},
        {"the texture of a draw uploaded again between frames",
         [&](DirtyFrameRecording& t) {
             uint32_t pitch = 0;
             t.mDevice->lockTexture(texture, true, pitch);
             t.mDevice->unlockTexture(texture);
         },
         kRight,
         {{kRight.x0, kRight.y0, kRight.x1, kRight.y1}},
         true},
        {"a moved draw whose blend changed too",
         [](DirtyFrameRecording& t) {
             t.mPainter->beforeBatch = [](GraphicsDevice& d, size_t b) {
                 d.setRenderState(RenderState::DestBlend, uint32_t(b == 1 ? Blend::One : Blend::InvSrcAlpha));
             };
         },
         moved,
         {{kRight.x0, kRight.y0, kRight.x1, kRight.y1}, {moved.x0, moved.y0, moved.x1, moved.y1}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mPainter->scrollX = 0.0f;
        // The right quad's batch draws with the texture.
        mPainter->beforeBatch = [&](GraphicsDevice& d, size_t b) { d.setTexture(0, b == 1 ? texture : nullptr); };
        show({{kLeft}, {kRight}});
        show({{kLeft}, {kRight}});
        ASSERT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Nothing);
        c.before(*this);
        show({{kLeft}, {c.third}});
        ASSERT_NE(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Nothing);
        if (mDevice->lastRedraw() == DirtyFrameDevice::Redraw::Part) {
            for (const auto& box : c.mustCover)
                EXPECT_TRUE(covers(mDevice->lastRedrawRects(), box[0], box[1], box[2], box[3]));
            if (c.leftStays) {
                for (const GfxViewport& r : mDevice->lastRedrawRects())
                    EXPECT_FALSE(overlaps(r, kLeft.x0, kLeft.y0, kLeft.x1, kLeft.y1));
            }
        }
    }
    mPainter->beforeBatch = nullptr;
    mDevice->release(texture);
}

// A rectangle is redrawn over what the last frame left in it: a frame that
// does not first clear what its draws read would blend onto its own past.
TEST_F(DirtyFrameRecording, AFrameThatDoesNotFirstClearIsRedrawnWhole)
{
    const Quad moved{20, 44, 30, 54, 0xFF0000FFu};
    struct Case {
        const char* what;
        uint32_t clearFlags;
        bool depthTested;
    };
    const Case cases[] = {
        {"no clear", 0, false},
        {"depth tested but only the colour cleared", CLEAR_TARGET, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mPainter->clearFlags = c.clearFlags;
        mPainter->beforeBatch = [&](GraphicsDevice& d, size_t) { d.setRenderState(RenderState::ZEnable, c.depthTested); };
        show({{kLeft}, {kRight}});
        show({{kLeft}, {kRight}});
        show({{kLeft}, {moved}});
        EXPECT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Full);
        for (const auto& d : mBelow->draws())
            EXPECT_FALSE(d.scissored);
    }
    mPainter->clearFlags = CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL;
    mPainter->beforeBatch = nullptr;
}

// The scissor a part redraw sets is placed on the frame's own target: it
// comes after the frame's target is set, never before.
TEST_F(DirtyFrameRecording, APartRedrawCutsEveryDrawOnTheFramesTarget)
{
    const Quad moved{20, 44, 30, 54, 0xFF0000FFu};
    show({{kLeft}, {kRight}});
    show({{kLeft}, {kRight}});
    show({{kLeft}, {moved}});
    ASSERT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Part);
    ASSERT_FALSE(mBelow->draws().empty());
    for (const auto& d : mBelow->draws()) {
        EXPECT_TRUE(d.scissored);
        EXPECT_EQ(d.colourTarget, mDevice->getBackBuffer());
        bool inside = false;
        for (const GfxViewport& r : mDevice->lastRedrawRects())
            inside = inside || (d.scissor.x == r.x && d.scissor.y == r.y && d.scissor.width == r.width &&
                                d.scissor.height == r.height);
        EXPECT_TRUE(inside);
    }
}

// A frame as the game draws a blast: the scene on the back buffer, a pass
// into a render texture (`mark`), the part of the back buffer around the
// blast copied into another (`copy`) and drawn back over the blast through
// it, displaced, a quad sampling `mark`, and a cursor that stays where it
// is, inside the copied part.
struct Blast {
    GfxTexture* mark = nullptr;
    GfxTexture* copy = nullptr;
    GfxSurface* back = nullptr;
    GfxSurface* depth = nullptr;
    float x = 100, y = 100;        // the blast's corner; it is 24 pixels wide
    uint32_t markArgb = 0xFFFF8040u;
    uint32_t underArgb = 0xFF3060A0u;
    bool pass = true;  // false: the scene and the cursor only

    std::vector<Batch> batches() const
    {
        // The blast shows the scene 8 pixels to its right and 12 below.
        const float u = x + 8, v = y + 12;
        if (!pass)
            return {{{0, 0, 256, 256, 0xFF203040u}, {x - 4, y - 4, x + 12, y + 12, underArgb}, kLeft},
                    {{120, 120, 130, 130, 0xFF00FF00u}}};
        return {{{0, 0, 256, 256, 0xFF203040u}, {x - 4, y - 4, x + 12, y + 12, underArgb}, kLeft},
                {{0, 0, 256, 256, markArgb}},
                {{x, y, x + 24, y + 24, 0xFFFFFFFFu, 0.0f, u / W, v / H, (u + 24) / W, (v + 24) / H}},
                {{180, 20, 200, 40, 0xFFFFFFFFu}},
                {{120, 120, 130, 130, 0xFF00FF00u}}};
    }
    void draw(Painter& painter) const
    {
        painter.beforeBatch = [&](GraphicsDevice& d, size_t b) {
            if (!pass) {
            } else if (b == 1) {
                d.setRenderTarget(mark->surface(), nullptr);
                d.clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
            } else if (b == 2) {
                d.setRenderTarget(back, depth);
                const GfxViewport part{uint32_t(x - 8), uint32_t(y - 8), 48, 48};
                d.copySurface(back, part, copy->surface(), part);
                sampleWith(d, copy);
            } else if (b == 3) {
                sampleWith(d, mark);
            }
        };
        painter.frame(batches());
        painter.beforeBatch = nullptr;
    }
    // Makes the textures and takes the back buffer's surfaces, and gives
    // them back.
    void make(GraphicsDevice& device)
    {
        mark = device.createTexture(W, H, GfxFormat::X8R8G8B8, true);
        copy = device.createTexture(W, H, GfxFormat::X8R8G8B8, true);
        back = device.getBackBuffer();
        depth = device.getBackBufferDepthStencil();
    }
    void release(GraphicsDevice& device) const
    {
        for (GfxResource* r : std::initializer_list<GfxResource*>{mark, copy, back, depth})
            device.release(r);
    }
};

// A frame with a pass into a render texture and a copy from the back buffer
// is still redrawn in part: the render texture whole and uncut, the copy
// once, and on the back buffer where the draws that sample render textures
// lie, now and before, and whatever the last frame drew after its copy.
TEST_F(DirtyFrameRecording, ABlastsRenderTexturesAndCopyLeaveTheRestOfTheFrameUndrawn)
{
    Blast blast;
    blast.make(*mDevice);
    const auto drawn = [&](Blast b) {
        mBelow->clearRecords();
        b.draw(*mPainter);
        mDevice->present();
    };
    drawn(blast);
    drawn(blast);
    ASSERT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Part);
    const std::vector<GfxViewport>& rects = mDevice->lastRedrawRects();
    EXPECT_TRUE(covers(rects, 100, 100, 124, 124));  // samples the copy
    EXPECT_TRUE(covers(rects, 180, 20, 200, 40));    // samples the pass
    EXPECT_TRUE(covers(rects, 120, 120, 130, 130));  // drawn after the copy, unchanged
    for (const GfxViewport& r : rects)
        EXPECT_FALSE(overlaps(r, 2, 2, 10, 10));
    ASSERT_EQ(mBelow->copies().size(), 1u);
    EXPECT_EQ(mBelow->copies()[0].source, mDevice->getBackBuffer());
    size_t intoMark = 0;
    for (const auto& d : mBelow->draws()) {
        if (d.colourTarget == blast.mark->surface()) {
            ++intoMark;
            EXPECT_FALSE(d.scissored);
        } else {
            EXPECT_TRUE(d.scissored);
        }
    }
    EXPECT_EQ(intoMark, 1u);
    for (const auto& c : mBelow->clears()) {
        if (c.target == blast.mark->surface()) {
            EXPECT_FALSE(c.scissored);
        }
    }

    // The blast moves: its old place is redrawn too.
    Blast moved = blast;
    moved.x = 140;
    drawn(moved);
    ASSERT_EQ(mDevice->lastRedraw(), DirtyFrameDevice::Redraw::Part);
    EXPECT_TRUE(covers(mDevice->lastRedrawRects(), 100, 100, 124, 124));
    EXPECT_TRUE(covers(mDevice->lastRedrawRects(), 140, 100, 164, 124));
    blast.release(*mDevice);
}

// Either back buffer: off-screen, or the window's own framebuffer.
class DirtyFrameGL : public ::testing::TestWithParam<bool> {
protected:
    // A frame-holding device over a GL device, on a context of its own.
    struct HeldFrameDevice {
        explicit HeldFrameDevice(bool window) : context(int(W), int(H), window), device(createGraphicsDeviceGL()) {}
        ::testing::AssertionResult ready()
        {
            if (!context.ok())
                return ::testing::AssertionFailure() << context.error();
            if (device.create(W, H, VertexProcessing::Hardware) != DeviceResult::Ok)
                return ::testing::AssertionFailure() << "the device was not created";
            return ::testing::AssertionSuccess();
        }
        TestSupport::GLTestContext context;
        DirtyFrameDevice device;
    };

    // The reference: the frame drawn whole, once, on a plain GL device;
    // `texture` makes the painter's texture there, when given.
    void drawWholeOnce(const std::vector<Batch>& batches, std::vector<uint32_t>& pixels,
                       const std::function<GfxTexture*(GraphicsDevice&)>& texture = nullptr)
    {
        TestSupport::GLTestContext context(int(W), int(H), GetParam());
        ASSERT_TRUE(context.ok()) << context.error();
        std::unique_ptr<GraphicsDevice> device = createGraphicsDeviceGL();
        ASSERT_EQ(device->create(W, H, VertexProcessing::Hardware), DeviceResult::Ok);
        Painter painter(*device);
        GfxTexture* made = texture ? texture(*device) : nullptr;
        painter.texture = made;
        painter.firstTextured = 1;
        painter.frame(batches);
        if (made)
            device->release(made);
        device->present();
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(device->readPixels(pixels, w, h));
    }

    // Runs `frames` with a painter on a frame-holding device and reads back
    // the frame they leave; `afterReading` releases what `frames` made.
    void drawHeld(std::vector<uint32_t>& pixels, const std::function<void(DirtyFrameDevice&, Painter&)>& frames,
                  const std::function<void(DirtyFrameDevice&)>& afterReading = nullptr)
    {
        HeldFrameDevice held(GetParam());
        ASSERT_TRUE(held.ready());
        Painter painter(held.device);
        frames(held.device, painter);
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(held.device.readPixels(pixels, w, h));
        if (afterReading)
            afterReading(held.device);
    }

    // Expects `pixels` to be, to the byte, the batches drawn whole once.
    void expectWhole(const std::vector<uint32_t>& pixels, const std::vector<Batch>& batches,
                     const std::function<GfxTexture*(GraphicsDevice&)>& texture = nullptr)
    {
        std::vector<uint32_t> full;
        drawWholeOnce(batches, full, texture);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(pixels.size(), full.size());
        size_t differing = 0;
        for (size_t i = 0; i < full.size(); ++i)
            differing += pixels[i] != full[i];
        EXPECT_EQ(differing, 0u);
    }
};

TEST_P(DirtyFrameGL, APartialRedrawGivesTheFullRedrawsPixels)
{
    // Blended quads overlapping a changed one and lying under it.
    const Batch under{{0, 0, 64, 20, 0xFF203040u}, {5, 5, 30, 30, 0x80FF8000u}};
    const Batch before{{10, 10, 26, 26, 0x90FFFFFFu}, {40, 40, 60, 60, 0xFF00FF00u}};
    const Batch after{{14, 8, 30, 24, 0x6000FFFFu}, {40, 40, 60, 60, 0xFF00FF00u}};
    const Batch over{{0, 16, 64, 22, 0x40FF00FFu}};

    std::vector<uint32_t> partial;
    drawHeld(partial, [&](DirtyFrameDevice& device, Painter& painter) {
        for (const Batch* middle : {&before, &before, &after}) {
            painter.frame({under, *middle, over});
            device.present();
        }
        EXPECT_EQ(device.lastRedraw(), DirtyFrameDevice::Redraw::Part);
    });
    if (!HasFatalFailure())
        expectWhole(partial, {under, after, over});
}

// Batches that come and go between frames, redrawn in part, give a whole
// redraw's pixels.
TEST_P(DirtyFrameGL, BatchesThatComeAndGoRedrawnInPartGiveTheWholeRedrawsPixels)
{
    const Batch under{{0, 0, 64, 20, 0xFF203040u}, {5, 5, 30, 30, 0x80FF8000u}};
    const Batch moving{{10, 10, 26, 26, 0x90FFFFFFu}};
    const Batch burst{{20, 4, 50, 40, 0x7000FFFFu}, {44, 30, 70, 60, 0xC0FF00FFu}};
    const Batch over{{0, 16, 64, 22, 0x40FF00FFu}};
    const Batch moved{{14, 8, 30, 24, 0x6000FFFFu}};
    std::vector<uint32_t> partial;
    drawHeld(partial, [&](DirtyFrameDevice& device, Painter& painter) {
        const Batch thinned{burst[1]};
        const std::vector<std::vector<Batch>> frames = {{under, moving, over},
                                                        {under, moving, over},
                                                        {under, moving, burst, over},
                                                        {under, burst, over},
                                                        {under, thinned, over},
                                                        {under, moved, over}};
        for (size_t f = 0; f < frames.size(); ++f) {
            painter.frame(frames[f]);
            device.present();
            if (f > 0) {
                EXPECT_NE(device.lastRedraw(), DirtyFrameDevice::Redraw::Full) << f;
            }
        }
    });
    if (!HasFatalFailure())
        expectWhole(partial, {under, moved, over});
}

// Enough frames of moving quads that the vertex ring turns over several
// times, partly redrawn: the last is still what a whole redraw gives.
TEST_P(DirtyFrameGL, ManyFramesTurningTheVertexRingStayExact)
{
    // Forty quads a frame: the ring (eight times the buffer) fills in a
    // dozen frames.
    Batch under;
    for (int q = 0; q < 40; ++q)
        under.push_back(Quad{float(q % 8) * 8, float(q / 8) * 4, float(q % 8) * 8 + 6, float(q / 8) * 4 + 3,
                             0x80FF8000u + uint32_t(q)});
    const auto moving = [](int i) {
        const float x = float(i % 40);
        return Batch{{x, 30, x + 12, 42, 0xA000FFFFu}, {40, 44, 60, 60, 0xFF00FF00u}};
    };
    constexpr int kFrames = 120;
    std::vector<uint32_t> partial;
    drawHeld(partial, [&](DirtyFrameDevice& device, Painter& painter) {
        for (int i = 0; i < kFrames; ++i) {
            painter.frame({under, moving(i)});
            device.present();
        }
        EXPECT_EQ(device.lastRedraw(), DirtyFrameDevice::Redraw::Part);
    });
    if (!HasFatalFailure())
        expectWhole(partial, {under, moving(kFrames - 1)});
}

// Sprites turning, moving, fading and uploaded again over a blended
// background, redrawn only in the tiles their pixels may reach: the frame
// is still what a whole redraw gives, filtering, wrapping at the sheet's
// edges and the alpha test's faintest fragments included.
TEST_P(DirtyFrameGL, DrawsRedrawnInPartsOfTheirPlaceStayExact)
{
    const Batch under{{0, 0, 256, 120, 0xFF203040u}, {20, 60, 200, 180, 0x80FF8000u}};
    constexpr int kUpload = 5;  // the frame before which the sheet's spot changes
    const auto faintX = [](int i) { return i < 3 ? 120.0f : i < kUpload ? 10.0f : 10.0f + 2.0f * float(i); };
    const auto sprites = [&](int i) {
        const float step = float(i);
        return Batch{
            // A sheet whose spot turns and drifts, its edges sampled across.
            {40 + 0.7f * step, 30, 104 + 0.7f * step, 94, 0xFFFFFFFFu, 0.1f * step},
            // Parts of the sheet, one scaled down, one faint.
            {150, 40 + 0.3f * step, 170, 60 + 0.3f * step, 0xFFFFFFFFu, 0.0f, 0.25f, 0.25f, 0.75f, 0.75f},
            // At the faintest alpha that still shows, jumping away; once the
            // sheet's spot is fainter too, too faint to show, moving on.
            {faintX(i), 130, faintX(i) + 128, 258, 0x01FFFFFFu},
        };
    };
    constexpr int kFrames = 8;
    std::vector<uint32_t> partial;
    GfxTexture* sheet = nullptr;
    drawHeld(
        partial,
        [&](DirtyFrameDevice& device, Painter& painter) {
            sheet = makeSpotTexture(device, 12, 12, 255);
            painter.texture = sheet;
            painter.firstTextured = 1;
            bool parted = false;
            for (int i = 0; i < kFrames; ++i) {
                if (i == kUpload)
                    paintSpot(device, sheet, 28, 0, 120);
                painter.frame({under, sprites(i)});
                device.present();
                parted = parted || device.lastRedraw() == DirtyFrameDevice::Redraw::Part;
            }
            EXPECT_TRUE(parted);
        },
        [&](DirtyFrameDevice& device) { device.release(sheet); });
    if (!HasFatalFailure())
        expectWhole(partial, {under, sprites(kFrames - 1)},
                    [](GraphicsDevice& d) { return makeSpotTexture(d, 28, 0, 120); });
}

// Moving quads, some frames kept: the kept frame read back, and the first
// frame drawn after the keeping, are what drawing each whole gives.
TEST_P(DirtyFrameGL, KeptFramesGiveTheWholeFramesPixelsWhenReadAndAfterwards)
{
    const Batch under{{0, 0, 64, 20, 0xFF203040u}, {5, 5, 30, 30, 0x80FF8000u}};
    const auto moving = [](int i) {
        const float x = float(4 * i);
        return Batch{{x, 30, x + 12, 42, 0xA000FFFFu}, {40, 44, 60, 60, 0xFF00FF00u}};
    };
    std::vector<uint32_t> kept, after;
    drawHeld(after, [&](DirtyFrameDevice& device, Painter& painter) {
        for (int i = 0; i < 6; ++i) {
            device.keepFrames(i >= 1 && i <= 4);
            painter.frame({under, moving(i)});
            device.present();
            uint32_t w = 0, h = 0;
            if (i == 3) {
                ASSERT_TRUE(device.readPixels(kept, w, h));
            }
        }
        EXPECT_EQ(device.lastRedraw(), DirtyFrameDevice::Redraw::Full);
    });
    if (HasFatalFailure())
        return;
    expectWhole(kept, {under, moving(3)});
    expectWhole(after, {under, moving(5)});
}

// A window uncovered while nothing is drawn: the held frame is drawn whole
// again over whatever the back buffer lost; once a resource it used is
// released there is nothing to draw again, and nothing freed is touched.
TEST_P(DirtyFrameGL, PresentAgainShowsTheLastFrameWholeOverALostBackBuffer)
{
    const Batch under{{0, 0, 64, 20, 0xFF203040u}, {5, 5, 30, 30, 0x80FF8000u}};
    const Batch over{{10, 16, 60, 40, 0x6000FFFFu}};
    std::vector<uint32_t> again, full;
    uint32_t w = 0, h = 0;
    {
        HeldFrameDevice held(GetParam());
        ASSERT_TRUE(held.ready());
        DirtyFrameDevice& device = held.device;
        {
            Painter painter(device);
            painter.frame({under, over});
            device.present();
            device.below().beginScene();
            device.below().clear(CLEAR_TARGET, 0xFFFF00FFu, 1.0f, 0);
            device.below().endScene();
            ASSERT_EQ(device.presentAgain(), DeviceResult::Ok);
            ASSERT_TRUE(device.readPixels(again, w, h));
        }
        // The painter's buffers are released with it.
        EXPECT_EQ(device.presentAgain(), DeviceResult::InvalidCall);
    }
    drawWholeOnce({under, over}, full);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(again.size(), full.size());
    EXPECT_TRUE(again == full);
}

// The blast's frames redrawn in part give a whole redraw's pixels: the copy
// reads this frame's scene, not the last frame's composed part or cursor.
TEST_P(DirtyFrameGL, ABlastRedrawnInPartGivesTheWholeRedrawsPixels)
{
    // Below its place the blast shows where the cursor was drawn in the
    // frame before, which that frame's pixels do not show.
    Blast last;
    last.x = 112;
    last.y = 100;
    last.markArgb = 0xFF20C0E0u;
    last.underArgb = 0xFFE0A020u;
    std::vector<uint32_t> partial;
    drawHeld(partial, [&](DirtyFrameDevice& device, Painter& painter) {
        // The pass begins, goes on, ends and begins again.
        Blast b;
        b.make(device);
        const bool passes[] = {false, true, true, false, true};
        for (size_t f = 0; f < std::size(passes); ++f) {
            b.pass = passes[f];
            b.draw(painter);
            device.present();
            if (f > 0) {
                EXPECT_NE(device.lastRedraw(), DirtyFrameDevice::Redraw::Full) << f;
            }
        }
        last.mark = b.mark;
        last.copy = b.copy;
        last.back = b.back;
        last.depth = b.depth;
        last.draw(painter);
        device.present();
        EXPECT_EQ(device.lastRedraw(), DirtyFrameDevice::Redraw::Part);
    }, [&](DirtyFrameDevice& device) { last.release(device); });
    if (HasFatalFailure())
        return;

    TestSupport::GLTestContext context(int(W), int(H), GetParam());
    ASSERT_TRUE(context.ok()) << context.error();
    std::unique_ptr<GraphicsDevice> device = createGraphicsDeviceGL();
    ASSERT_EQ(device->create(W, H, VertexProcessing::Hardware), DeviceResult::Ok);
    std::vector<uint32_t> whole;
    {
        Painter painter(*device);
        last.make(*device);
        last.draw(painter);
        device->present();
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(device->readPixels(whole, w, h));
        last.release(*device);
    }
    ASSERT_EQ(partial.size(), whole.size());
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        differing += partial[i] != whole[i];
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(BackBuffer, DirtyFrameGL, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Window" : "OffScreen";
});

}  // namespace
