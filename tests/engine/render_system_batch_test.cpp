// Batched drawing through the recording device: which render data join one
// draw, which split it, and what reaches the device.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "log_system.h"
#include "platform/recording_graphics_device.h"
#include "render_system.h"
#include "support/render_helpers.h"
#include "support/test_support.h"

using namespace VQ;
using TestSupport::DeviceTexture;
using TestSupport::QuadSpec;
using TestSupport::VertexSpec;
using Draw = RecordingGraphicsDevice::DrawRecord;

namespace {

// Fixture for the batching tests: an 800 x 600 recording device owned by a render system whose
// workspace matches it, with batch buffers created and locked, and two 4 x 4 textures (mA, mB)
// that differ only in their handle, so any split between them comes from the texture alone.
class BatchTest : public ::testing::Test {
protected:
    // The order matters. Buffers must exist before they can be locked, and the lock gives
    // drawRenderData its vertex pointer. Without that pointer, drawing is skipped, as the
    // index-buffer failure test shows.
    void SetUp() override
    {
        // The raw pointer is taken before the move, because afterwards the unique_ptr is empty and
        // the render system owns the device.
        auto device = std::make_unique<RecordingGraphicsDevice>();
        ASSERT_EQ(device->create(800, 600, VertexProcessing::Hardware), DeviceResult::Ok);
        // Drawn vertex bytes are kept per draw so that vertexX can read back where each quad
        // landed.
        device->setRecordVertices(true);
        mDevice = device.get();
        mRender = std::make_unique<RenderSystem>();
        RenderSettings settings;
        settings.workspaceWidth = 800;
        settings.workspaceHeight = 600;
        mRender->setSettings(settings);
        mRender->setDevice(std::move(device));
        // ASSERT in SetUp only ends SetUp; gtest then skips the test body after a fatal failure,
        // so no test runs on a device without buffers.
        ASSERT_TRUE(mRender->createBatchBuffers());
        mRender->setFixedDeviceState();
        mRender->applyTransform(800, 600);
        ASSERT_TRUE(mRender->lockBatchBuffer());
        mA = texture();
        mB = texture();
        // Texture creation and state setup above also leave records; clearing them means each test
        // counts only its own draws, clears and states.
        mDevice->clearRecords();
    }

    // Release in reverse order of dependency. Render data holds references to textures, the
    // textures live on the device, and the render system owns the device. Releasing the render
    // system first would free the device under the textures.
    void TearDown() override
    {
        mData.clear();
        mTextures.clear();  // on the device, which the render system owns
        mRender.reset();
    }

    DeviceTexture* texture()
    {
        // Every texel is 0xFFFFFFFF, full alpha, so data with these textures counts as opaque in
        // the opacity tests.
        mTextures.push_back(std::make_unique<DeviceTexture>(*mDevice, 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF)));
        return mTextures.back().get();
    }

    // Render data of `quads` one-pixel quads, kept alive for the test.
    RenderData* quads(TextureBase* tex, uint32_t count = 1, int32_t blend = BLEND_ALPHA,
                      int32_t address = ADDRESS_WRAP, uint32_t argb = 0xFFFFFFFF)
    {
        // Quads are laid out in rows of 100 one-pixel steps. For example, quad 1000 sits at x =
        // 1000 % 100 = 0, y = 10, which the chunking test reads back.
        std::vector<QuadSpec> specs(count);
        for (uint32_t i = 0; i < count; ++i)
            specs[i] = QuadSpec{float(i % 100), float(i / 100), 1, 1, argb};
        mData.push_back(TestSupport::makeQuads(specs, tex, blend, address));
        return mData.back().get();
    }

    // Vertices run along y = 0 at x = 0, 1, 2, ...; under PRIMITIVE_LINES each consecutive pair is
    // one line, so an odd count leaves one vertex over.
    RenderData* lines(TextureBase* tex, uint32_t vertices)
    {
        std::vector<VertexSpec> specs(vertices);
        for (uint32_t i = 0; i < vertices; ++i)
            specs[i] = VertexSpec{float(i), 0};
        mData.push_back(TestSupport::makeVertices(specs, tex, PRIMITIVE_LINES));
        return mData.back().get();
    }

    // drawRenderData only queues, as the first test checks. Flushing here makes the returned
    // records include the batch still pending.
    const std::vector<Draw>& draws()
    {
        mRender->flushBatch();
        return mDevice->draws();
    }

    // x is read as the first float of vertex i, at TestSupport::kStride bytes per vertex; memcpy
    // avoids reading a float through a misaligned byte pointer.
    static float vertexX(const Draw& d, uint32_t i)
    {
        float x = 0;
        std::memcpy(&x, d.vertices.data() + i * TestSupport::kStride, sizeof(float));
        return x;
    }

    // Non-owning; the pointed-to device belongs to mRender from SetUp on.
    RecordingGraphicsDevice* mDevice = nullptr;
    std::unique_ptr<RenderSystem> mRender;
    std::vector<std::unique_ptr<DeviceTexture>> mTextures;
    std::vector<std::unique_ptr<RenderData>> mData;
    DeviceTexture* mA = nullptr;
    DeviceTexture* mB = nullptr;
};

}  // namespace

// Two quads of mA give 4 triangles and 8 vertices in one draw; mB's quad forces a second draw of 2
// triangles. That totals 2 draw calls and 4 + 2 = 6 triangles.
TEST_F(BatchTest, EqualStateJoinsOneDrawAndANewTextureStartsAnother)
{
    mRender->drawRenderData(quads(mA));
    mRender->drawRenderData(quads(mA));
    EXPECT_EQ(mDevice->draws().size(), 0u) << "nothing drawn before the flush";
    mRender->drawRenderData(quads(mB));
    const auto& d = draws();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].primitiveCount, 4u);  // two quads, two triangles each
    EXPECT_EQ(d[0].vertexCount, 8u);
    EXPECT_EQ(d[0].textures[0], mA->mHandle);
    EXPECT_EQ(d[1].primitiveCount, 2u);
    EXPECT_EQ(d[1].textures[0], mB->mHandle);
    EXPECT_EQ(mRender->drawCallCount(), 2u);
    EXPECT_EQ(mRender->triangleCount(), 6u);
}

TEST_F(BatchTest, AChangeOfBlendAddressOrPrimitiveKindSplitsTheBatch)
{
    // RenderState::Count is a sentinel here: it means the case checks the address mode or the
    // primitive type instead of a render state.
    struct Case {
        const char* name;
        RenderData* second;
        RenderState state;
        uint32_t value;
    } cases[] = {
        {"blend color", quads(mA, 1, BLEND_COLOR), RenderState::DestBlend, uint32_t(Blend::InvSrcColor)},
        {"blend add", quads(mA, 1, BLEND_ADD), RenderState::DestBlend, uint32_t(Blend::One)},
        {"mirror", quads(mA, 1, BLEND_ALPHA, ADDRESS_MIRROR), RenderState::Count, uint32_t(Address::Mirror)},
        {"clamp", quads(mA, 1, BLEND_ALPHA, ADDRESS_CLAMP), RenderState::Count, uint32_t(Address::Clamp)},
        {"lines", lines(mA, 2), RenderState::Count, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDevice->clearRecords();
        mRender->drawRenderData(quads(mA));
        mRender->drawRenderData(c.second);
        const auto& d = draws();
        ASSERT_EQ(d.size(), 2u);
        // The first draw always shows the defaults the second one differs from: alpha blending
        // (SrcAlpha, InvSrcAlpha) and wrap addressing.
        EXPECT_EQ(d[0].state(RenderState::DestBlend), uint32_t(Blend::InvSrcAlpha));
        EXPECT_EQ(d[0].stage(0, StageState::AddressU), uint32_t(Address::Wrap));
        EXPECT_EQ(d[0].state(RenderState::SrcBlend), uint32_t(Blend::SrcAlpha));
        if (c.state != RenderState::Count)
            EXPECT_EQ(d[1].state(c.state), c.value);
        else if (c.second->primitiveKind == PRIMITIVE_LINES)
            EXPECT_EQ(d[1].type, RecordingGraphicsDevice::PrimitiveType::Lines);
        else
            for (StageState s : {StageState::AddressU, StageState::AddressV, StageState::AddressW})
                EXPECT_EQ(d[1].stage(0, s), c.value);
    }
}

// 1000 quads (2000 triangles) fill one draw; the 1001st cannot be added and starts a second draw
// of 2 triangles.
TEST_F(BatchTest, TheThousandAndFirstQuadStartsANewDraw)
{
    for (int i = 0; i < 1001; ++i)
        mRender->drawRenderData(quads(mA));
    const auto& d = draws();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].primitiveCount, 2000u);
    EXPECT_EQ(d[1].primitiveCount, 2u);
}

// 2500 quads split into whole-quad chunks of 1000, 1000 and 500, which is 2000, 2000 and 1000
// triangles.
TEST_F(BatchTest, RenderDataLargerThanTheBufferIsDrawnInChunksOfWholeQuads)
{
    mRender->drawRenderData(quads(mA, 2500));
    const auto& d = draws();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].primitiveCount, 2000u);
    EXPECT_EQ(d[1].primitiveCount, 2000u);
    EXPECT_EQ(d[2].primitiveCount, 1000u);
    // The chunks follow on: the 1001st quad starts the second draw.
    EXPECT_EQ(vertexX(d[1], 0), float(1000 % 100));
    // triangleCount adds up across chunks: 2000 + 2000 + 1000 = 5000.
    EXPECT_EQ(mRender->triangleCount(), 5000u);
}

// Consecutive untextured data do not join each other: three data give three draws, and both
// untextured draws bind a null texture.
TEST_F(BatchTest, UntexturedDataAlwaysFlushesAndBindsNoTexture)
{
    mRender->drawRenderData(quads(mA));
    mRender->drawRenderData(quads(nullptr));
    mRender->drawRenderData(quads(nullptr));
    const auto& d = draws();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[1].textures[0], nullptr);
    EXPECT_EQ(d[2].textures[0], nullptr);
}

TEST_F(BatchTest, SkippedDataChangesNothing)
{
    // A texture on the device but marked not ready; data using it must be dropped without touching
    // device state.
    DeviceTexture notReady(*mDevice, 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
    notReady.mReady = false;
    mData.push_back(std::make_unique<RenderData>());  // no vertices
    RenderData* empty = mData.back().get();
    // The first skipped data is fully clear (alpha 0) and also carries another texture, blend and
    // address, so any of them reaching the device would show in the checks below.
    for (RenderData* skipped : {quads(mB, 1, BLEND_ADD, ADDRESS_CLAMP, 0x00FFFFFF), quads(&notReady), empty}) {
        mDevice->clearRecords();
        mRender->drawRenderData(quads(mA));
        mRender->flushBatch();
        mRender->drawRenderData(skipped);
        EXPECT_EQ(mDevice->texture(0), mA->mHandle);
        EXPECT_EQ(mDevice->renderState(RenderState::DestBlend), uint32_t(Blend::InvSrcAlpha));
        EXPECT_EQ(mDevice->stageState(0, StageState::AddressU), uint32_t(Address::Wrap));
        // Only the mA quad was ever drawn; the skipped data added nothing to flush.
        EXPECT_EQ(draws().size(), 1u);
    }
    mData.clear();  // gives its reference back before the texture goes
}

TEST_F(BatchTest, LineListsDrawWholeLinesOnly)
{
    // 4 vertices make 2 lines, 3 make 1 (the third vertex dropped), and 2 make 1. That is 4 lines
    // in one draw, using 4 + 2 + 2 = 8 vertices.
    mRender->drawRenderData(lines(mA, 4));
    mRender->drawRenderData(lines(mA, 3));  // the last vertex belongs to no line
    mRender->drawRenderData(lines(mA, 2));
    const auto& d = draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].type, RecordingGraphicsDevice::PrimitiveType::Lines);
    EXPECT_EQ(d[0].primitiveCount, 4u);
    // The line after the odd data starts at its own first vertex.
    EXPECT_EQ(vertexX(d[0], 6), 0.0f);
    EXPECT_EQ(vertexX(d[0], 7), 1.0f);
}

TEST_F(BatchTest, PartialQuadsAreNotQueued)
{
    // Six vertices: one quad and two stray corners, which must not shift the
    // next data's quads.
    std::vector<VertexSpec> six(6);
    for (int i = 0; i < 6; ++i)
        six[size_t(i)] = VertexSpec{float(10 + i), 0};
    // Under PRIMITIVE_QUADS the six vertices hold one whole quad (x 10 to 13); the remaining two
    // are dropped.
    mData.push_back(TestSupport::makeVertices(six, mA, PRIMITIVE_QUADS));
    mRender->drawRenderData(mData.back().get());
    mRender->drawRenderData(quads(mA));
    const auto& d = draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].primitiveCount, 4u);
    // Vertex 3 is the last corner of the whole quad; vertex 4 already belongs to the next data's
    // quad at x 0.
    EXPECT_EQ(vertexX(d[0], 3), 13.0f);
    EXPECT_EQ(vertexX(d[0], 4), 0.0f);
}

TEST_F(BatchTest, AfterABatchStateResetTheNextDataSendsItsWholeState)
{
    // The device keeps another destination blend and texture than the reset
    // batch state claims.
    mRender->drawRenderData(quads(mB, 1, BLEND_ADD, ADDRESS_CLAMP));
    mRender->flushBatch();
    // After the reset, the render system may no longer trust what it last sent. If it kept
    // skipping states it believes unchanged, the clamp and mB left on the device would show in the
    // second draw.
    mRender->resetBatchState();
    mRender->drawRenderData(quads(mA, 1, BLEND_COLOR, ADDRESS_WRAP));
    const auto& d = draws();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1].state(RenderState::DestBlend), uint32_t(Blend::InvSrcColor));
    EXPECT_EQ(d[1].stage(0, StageState::AddressU), uint32_t(Address::Wrap));
    EXPECT_EQ(d[1].textures[0], mA->mHandle);
}

TEST_F(BatchTest, StateChangesFlushWhatWasQueuedFirst)
{
    mRender->drawRenderData(quads(mA));
    // Each stencil call flushes the queue first, so the three quads fall into three draws with the
    // stencil state of their own phase.
    mRender->beginStencilMask();
    mRender->drawRenderData(quads(mA));
    mRender->endStencilMask();
    mRender->useStencilMask();
    mRender->drawRenderData(quads(mA));
    mRender->disableStencil();
    const auto& d = draws();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].state(RenderState::StencilEnable), 0u);
    EXPECT_EQ(d[0].state(RenderState::ColorWriteEnable), 0xFu);

    // The mask phase writes stencil value 1 wherever it draws (Always, Replace) and turns colour
    // writes off, so the mask itself is invisible.
    EXPECT_EQ(d[1].state(RenderState::StencilEnable), 1u);
    EXPECT_EQ(d[1].state(RenderState::StencilFunc), uint32_t(Cmp::Always));
    EXPECT_EQ(d[1].state(RenderState::StencilRef), 1u);
    EXPECT_EQ(d[1].state(RenderState::StencilPass), uint32_t(StencilOp::Replace));
    EXPECT_EQ(d[1].state(RenderState::StencilFail), uint32_t(StencilOp::Keep));
    EXPECT_EQ(d[1].state(RenderState::ColorWriteEnable), 0u);

    // Using the mask draws only where the stencil equals the value written, with colour writes
    // back on.
    EXPECT_EQ(d[2].state(RenderState::StencilEnable), 1u);
    EXPECT_EQ(d[2].state(RenderState::StencilFunc), uint32_t(Cmp::Equal));
    EXPECT_EQ(d[2].state(RenderState::ColorWriteEnable), 0xFu);
    EXPECT_EQ(mDevice->renderState(RenderState::StencilEnable), 0u);

    // clearStencil clears the stencil alone to 0, not the colour or depth.
    mRender->clearStencil();
    ASSERT_EQ(mDevice->clears().size(), 1u);
    EXPECT_EQ(mDevice->clears()[0].flags, CLEAR_STENCIL);
    EXPECT_EQ(mDevice->clears()[0].stencil, 0u);
}

TEST_F(BatchTest, ShaderProgramsAreBoundAfterAFlush)
{
    // Without shader support, createPixelShader returns 1 and never asks the device, as
    // ShaderCreationFailuresReportOne checks.
    mRender->setShaderSupport(true, true);
    ShaderProgram program;
    ASSERT_EQ(mRender->createPixelShader(&program.pixelShader, "vec4 vq_shade() { return vec4(1.0); }"), 0);
    mRender->drawRenderData(quads(mA));
    mRender->useShaderProgram(&program);
    mRender->drawRenderData(quads(mA));
    mRender->useFixedFunction();
    // No flush through draws() here: useFixedFunction already drew the second quad, so the raw
    // records are complete.
    const auto& d = mDevice->draws();
    ASSERT_EQ(d.size(), 2u) << "each switch drew what was queued before it";
    EXPECT_EQ(d[0].pixelShader, 0u);
    EXPECT_EQ(d[1].pixelShader, program.pixelShader.handle);
    EXPECT_EQ(d[1].vertexShader, 0u) << "no vertex shader: fixed vertex processing";
    EXPECT_EQ(mDevice->pixelShader(), 0u);
    EXPECT_EQ(mRender->releaseShaderProgram(&program), 1);
    EXPECT_EQ(mDevice->liveShaders(), 0u);
}

TEST_F(BatchTest, IndexBufferLockFailureStopsBufferCreation)
{
    // The buffers are unlocked and released first, so that createBatchBuffers starts fresh and its
    // own index-buffer lock is the one that fails.
    mRender->unlockBatchBuffer();
    mRender->releaseBatchBuffers();
    mDevice->failNextLock();
    EXPECT_FALSE(mRender->createBatchBuffers());
    mRender->releaseBatchBuffers();
    // Releasing after a failed creation must leave no default-pool object on the device.
    EXPECT_EQ(mDevice->liveDefaultPoolObjects(), 0u);
    // No vertex pointer: drawing is skipped instead of writing through it.
    mRender->drawRenderData(quads(mA));
    mRender->flushBatch();
    EXPECT_TRUE(mDevice->draws().empty());
}

TEST_F(BatchTest, RasterizedPixelsCountQuadAreasTimesCameraScale)
{
    // A 10 x 20 quad counts 200 pixels. With camera scale (2, 3) the same quad counts 200 * 6 =
    // 1200, added to the running total.
    mRender->setCountPixels(true);
    mData.push_back(TestSupport::makeQuads({{0, 0, 10, 20}}, mA));
    mRender->drawRenderData(mData.back().get());
    EXPECT_NEAR(mRender->rasterizedPixels(), 200.0f, 0.01f);
    RenderCamera camera;
    camera.scale = Vector2f(2, 3);
    mRender->setCamera(camera);
    mRender->drawRenderData(mData.back().get());
    EXPECT_NEAR(mRender->rasterizedPixels(), 200.0f + 1200.0f, 0.05f);
}

// --- Shader creation -------------------------------------------------------

TEST_F(BatchTest, ShaderCreationFailuresReportOne)
{
    // The working directory is moved into a temporary directory, so that the LogSystem writes
    // VQ.log there and the test can read it back.
    TestSupport::TempDir dir;
    const std::string old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    auto* log = new LogSystem();
    PixelShader part;
    VertexShader vs;
    // Without shader support the device is not asked.
    EXPECT_EQ(mRender->createPixelShader(&part, "vec4 vq_shade() { return vec4(1.0); }"), 1);
    EXPECT_EQ(mRender->createVertexShader(&vs, "void main() {}"), 1);
    EXPECT_EQ(mDevice->liveShaders(), 0u);
    mRender->setShaderSupport(true, true);
    // A null shader, a null source and a source that fails to compile each return 1; the last also
    // leaves the shader invalid.
    EXPECT_EQ(mRender->createPixelShader(nullptr, "x"), 1);
    EXPECT_EQ(mRender->createPixelShader(&part, nullptr), 1);
    EXPECT_EQ(mRender->createPixelShader(&part, "#error broken"), 1);
    EXPECT_FALSE(part.valid);
    EXPECT_EQ(mRender->deletePixelShader(&part), 1) << "nothing valid to delete";
    // The log is deleted before its file is read, so that all its output is in the file.
    delete log;
    const std::string text = TestSupport::readFile(dir.file("VQ.log"));
    std::filesystem::current_path(old);
    EXPECT_NE(text.find("ERROR: Failed to create pixel shader: 0:1(1): error: #error in source"), std::string::npos)
        << text;
}

TEST_F(BatchTest, VertexShaderForAnUnknownVertexFormatIsFatal)
{
    mRender->setShaderSupport(true, true);
    RenderSettings settings = mRender->settings();
    // Vertex format 5 is not one the render system has a vertex shader declaration for; it stops
    // with a fatal report, before any device shader is made.
    settings.vertexFormat = 5;
    mRender->setSettings(settings);
    VertexShader vs;
    const FatalReport report = TestSupport::catchFatal([&] { mRender->createVertexShader(&vs, "void main() {}"); });
    EXPECT_EQ(report.description, "Unknown vertex shader declaration!");
    EXPECT_EQ(report.file, "render_system_dx8");
    EXPECT_EQ(report.line, 780);
    EXPECT_EQ(mDevice->liveShaders(), 0u);
    // Format 23 is accepted, and the shader made with it can be deleted again.
    settings.vertexFormat = 23;
    mRender->setSettings(settings);
    EXPECT_EQ(mRender->createVertexShader(&vs, "void main() {}"), 0);
    EXPECT_TRUE(vs.valid);
    EXPECT_EQ(mRender->deleteVertexShader(&vs), 0);
}

// Quads are 20 x 20 in an 800 x 600 view. One at x = -40 spans -40 to -20, wholly outside; one at
// -15 spans -15 to 5 and crosses the edge, so it is drawn.
TEST_F(BatchTest, DataWhollyOutsideTheViewIsNotDrawn)
{
    struct Case {
        const char* name;
        float x, y;
        bool drawn;
    } cases[] = {
        {"left", -40, 10, false},    {"right", 810, 10, false},         {"above", 10, -40, false},
        {"below", 10, 610, false},   {"across the left edge", -15, 10, true}, {"over a corner", 795, 595, true},
        {"inside", 400, 300, true},
        // Where it lands is unknown: it is drawn.
        {"not a number", std::nanf(""), 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDevice->clearRecords();
        mData.push_back(TestSupport::makeQuads({{c.x, c.y, 20, 20}}, mA));
        mRender->drawRenderData(mData.back().get());
        EXPECT_EQ(draws().size(), c.drawn ? 1u : 0u);
    }
    // The view is the camera's: moved, it shows what lay beside it.
    RenderCamera camera;
    // The same quad at x = -40 is drawn once the camera has moved.
    camera.position = Vector2f(100, 0);
    mRender->setCamera(camera);
    mDevice->clearRecords();
    mData.push_back(TestSupport::makeQuads({{-40, 10, 20, 20}}, mA));
    mRender->drawRenderData(mData.back().get());
    EXPECT_EQ(draws().size(), 1u);
}

TEST_F(BatchTest, OpaqueDataIsDrawnWithoutBlendingOrTheAlphaTest)
{
    // Two texels, the second with alpha 0xFE, so data using this texture is not opaque.
    DeviceTexture translucent(*mDevice, 2, 1, {0xFFFFFFFF, 0xFEFFFFFF});
    struct Case {
        const char* name;
        RenderData* data;
        bool opaque;
        size_t draws;  // between translucent data of the first texture
    } cases[] = {
        {"opaque texels at full alpha", quads(mA), true, 3},
        {"untextured at full alpha", quads(nullptr), true, 3},
        {"a vertex below full alpha", quads(mA, 1, BLEND_ALPHA, ADDRESS_WRAP, 0xFEFFFFFF), false, 1},
        {"a translucent texel", quads(&translucent), false, 3},
        {"additive", quads(mA, 1, BLEND_ADD), false, 3},
        {"colour blend", quads(mA, 1, BLEND_COLOR), false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDevice->clearRecords();
        // Opaque data starts a draw of its own, and the states come back
        // after it.
        mRender->drawRenderData(quads(mA, 1, BLEND_ALPHA, ADDRESS_WRAP, 0x80FFFFFF));
        mRender->drawRenderData(c.data);
        mRender->drawRenderData(quads(mA, 1, BLEND_ALPHA, ADDRESS_WRAP, 0x80FFFFFF));
        const auto& d = draws();
        ASSERT_EQ(d.size(), c.draws);
        for (size_t i = 0; i < d.size(); ++i) {
            // Only an opaque middle draw turns blending and the alpha test off; the third draw
            // must have them back on.
            const uint32_t expected = c.opaque && i == 1 ? 0u : 1u;
            EXPECT_EQ(d[i].state(RenderState::AlphaBlendEnable), expected) << i;
            EXPECT_EQ(d[i].state(RenderState::AlphaTestEnable), expected) << i;
        }
    }
    mData.clear();  // gives its references back before the texture goes
}

// Whether data shows and whether it is opaque rest on every vertex's alpha,
// wherever in the quad the odd one stands.
TEST_F(BatchTest, EveryVertexAlphaCountsForShowingAndForOpacity)
{
    struct Case {
        const char* name;
        uint8_t alpha[4];
        size_t draws;  // between translucent data of the same texture
        bool opaque;
    } cases[] = {
        {"all clear", {0, 0, 0, 0}, 1, false},
        {"only the last shows", {0, 0, 0, 0x80}, 1, false},
        {"only the first shows", {0x80, 0, 0, 0}, 1, false},
        {"the last below full", {0xFF, 0xFF, 0xFF, 0xFE}, 1, false},
        {"the first below full", {0xFE, 0xFF, 0xFF, 0xFF}, 1, false},
        {"all full", {0xFF, 0xFF, 0xFF, 0xFF}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<VertexSpec> corners = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (size_t i = 0; i < 4; ++i)
            corners[i].argb = uint32_t(c.alpha[i]) << 24 | 0xFFFFFF;
        mData.push_back(TestSupport::makeVertices(corners, mA, PRIMITIVE_QUADS));
        RenderData* data = mData.back().get();
        mDevice->clearRecords();
        // A fully clear quad is dropped, so the two half-alpha quads join with 8 vertices. Any
        // visible corner keeps it, and the shared draw holds 12.
        mRender->drawRenderData(quads(mA, 1, BLEND_ALPHA, ADDRESS_WRAP, 0x80FFFFFF));
        mRender->drawRenderData(data);
        mRender->drawRenderData(quads(mA, 1, BLEND_ALPHA, ADDRESS_WRAP, 0x80FFFFFF));
        const auto& d = draws();
        ASSERT_EQ(d.size(), c.draws);
        // Vertex count of the single joined draw: 12 if any alpha is non-zero, else 8.
        const uint32_t vertices = c.alpha[0] | c.alpha[1] | c.alpha[2] | c.alpha[3] ? 12u : 8u;
        if (!c.opaque)
            EXPECT_EQ(d[0].vertexCount, vertices);
        else
            EXPECT_EQ(d[1].state(RenderState::AlphaBlendEnable), 0u);
    }
}

// A quad may join the earlier batch of its own state, ahead of draws queued since then, only if it
// overlaps none of the quads it passes. One-pixel quads 1 pixel apart still count as overlapping
// within the two-pixel margin.
TEST_F(BatchTest, DrawsThatOverlapNothingTheyPassJoinTheEarlierBatchOfTheirState)
{
    struct Quad {
        char texture;  // 'A' or 'B'
        float x;
        // Blend value 3 is used by the last case, whose quads never join an earlier batch.
        int32_t blend = BLEND_ALPHA;
    };
    struct Expected {
        char texture;
        std::vector<float> xs;
    };
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        std::vector<Expected> draws;
    } cases[] = {
        {"alternating states apart", {{'A', 0}, {'B', 10}, {'A', 20}, {'B', 30}, {'A', 40}},
         {{'A', {0, 20, 40}}, {'B', {10, 30}}}},
        {"overlapping keeps its order", {{'A', 0}, {'B', 0}, {'A', 0}}, {{'A', {0}}, {'B', {0}}, {'A', {0}}}},
        {"within the two-pixel margin", {{'A', 0}, {'B', 2}, {'A', 4}}, {{'A', {0}}, {'B', {2}}, {'A', {4}}}},
        {"a later draw of the later state stays after", {{'A', 0}, {'B', 10}, {'A', 20}, {'B', 20}},
         {{'A', {0, 20}}, {'B', {10, 20}}}},
        {"passing stops at an overlap", {{'A', 0}, {'B', 10}, {'A', 20}, {'A', 10}, {'B', 30}},
         {{'A', {0, 20}}, {'B', {10, 30}}, {'A', {10}}}},
        {"a blend that keeps the device's never passes",
         {{'A', 0, 3}, {'B', 10}, {'A', 20, 3}},
         {{'A', {0}}, {'B', {10}}, {'A', {20}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDevice->clearRecords();
        for (const Quad& q : c.quads) {
            mData.push_back(TestSupport::makeQuads({{q.x, 0, 1, 1}}, q.texture == 'A' ? mA : mB, q.blend));
            mRender->drawRenderData(mData.back().get());
        }
        const auto& d = draws();
        ASSERT_EQ(d.size(), c.draws.size());
        for (size_t i = 0; i < d.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(d[i].textures[0], (c.draws[i].texture == 'A' ? mA : mB)->mHandle);
            // Each one-pixel quad is 2 triangles, and each quad's first vertex sits at index 4 *
            // q.
            ASSERT_EQ(d[i].primitiveCount, 2 * c.draws[i].xs.size());
            for (size_t q = 0; q < c.draws[i].xs.size(); ++q)
                EXPECT_EQ(vertexX(d[i], uint32_t(4 * q)), c.draws[i].xs[q]);
        }
    }
}

// Data left out as outside the view would have set its destination blend;
// data after it whose blend mode keeps the device's draws with that one.
TEST_F(BatchTest, DataOutsideTheViewStillLeavesItsBlendForDataThatKeepsTheDevices)
{
    struct Case {
        const char* name;
        int32_t blend;
        uint32_t argb;
        Blend expected;
    } cases[] = {
        {"additive", BLEND_ADD, 0xFFFFFFFF, Blend::One},
        {"colour", BLEND_COLOR, 0xFFFFFFFF, Blend::InvSrcColor},
        {"keeping", BLEND_KEEP, 0xFFFFFFFF, Blend::InvSrcAlpha},
        {"additive but clear", BLEND_ADD, 0x00FFFFFF, Blend::InvSrcAlpha},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drawing and flushing an alpha-blended quad first leaves InvSrcAlpha on the device; the
        // records are then cleared, so the single draw left is the BLEND_KEEP quad.
        mRender->drawRenderData(quads(mA));
        mRender->flushBatch();
        mDevice->clearRecords();
        // A 20 x 20 quad at x -40 to -20 lies wholly outside the view and is not drawn, but its
        // blend still decides what the keeping quad after it draws with. When it is fully clear,
        // it sets nothing.
        mData.push_back(TestSupport::makeQuads({{-40, 10, 20, 20, c.argb}}, mB, c.blend));
        mRender->drawRenderData(mData.back().get());
        mRender->drawRenderData(quads(mA, 1, BLEND_KEEP));
        const auto& d = draws();
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].state(RenderState::DestBlend), uint32_t(c.expected));
    }
}

// The old limit of draws compared one by one is gone: the later lane may hold
// any number, and a draw that misses them all still joins the earlier batch.
TEST_F(BatchTest, ADrawPassesAnyNumberOfDrawsItMisses)
{
    struct Case {
        const char* name;
        float x, y;
        size_t draws;
    } cases[] = {{"misses them all", 50, 50, 2}, {"meets one", 400, 100, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDevice->clearRecords();
        mData.push_back(TestSupport::makeQuads({{10, 10, 1, 1}}, mA));
        mRender->drawRenderData(mData.back().get());
        // 300 quads of mB in 20 columns and 15 rows, 10 pixels apart, covering x 400 to 591 and y
        // 100 to 241.
        for (int i = 0; i < 300; ++i) {
            mData.push_back(TestSupport::makeQuads({{400.0f + float(i % 20) * 10, 100.0f + float(i / 20) * 10, 1, 1}}, mB));
            mRender->drawRenderData(mData.back().get());
        }
        mData.push_back(TestSupport::makeQuads({{c.x, c.y, 1, 1}}, mA));
        mRender->drawRenderData(mData.back().get());
        const auto& d = draws();
        ASSERT_EQ(d.size(), c.draws);
        // When the last mA quad misses the whole grid, it joins the first draw (2 quads, 4
        // triangles). When it meets the grid's first quad at (400, 100), it becomes a third draw.
        // The grid is 300 quads, 600 triangles.
        EXPECT_EQ(d[0].primitiveCount, c.draws == 2 ? 4u : 2u);
        EXPECT_EQ(d[1].primitiveCount, 600u);
    }
}

// The later lane knows where each of its quads lands, not only the bounds of
// the data that brought them: a draw between two quads of one data passes.
TEST_F(BatchTest, ADrawPassesBetweenTheQuadsOfOneLaterDraw)
{
    struct Case {
        const char* name;
        float x;
        size_t draws;
    } cases[] = {{"between them", 30, 2}, {"on one", 50, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mDevice->clearRecords();
        mData.push_back(TestSupport::makeQuads({{0, 0, 1, 1}}, mA));
        // The bounds of this data span x 10 to 51, so x 30 lies inside them but between its two
        // quads.
        mData.push_back(TestSupport::makeQuads({{10, 0, 1, 1}, {50, 0, 1, 1}}, mB));
        mData.push_back(TestSupport::makeQuads({{c.x, 0, 1, 1}}, mA));
        for (size_t i = mData.size() - 3; i < mData.size(); ++i)
            mRender->drawRenderData(mData[i].get());
        EXPECT_EQ(draws().size(), c.draws);
    }
}

// Where a draw lands follows the camera, whether it scales, turns half way
// round (a mirrored mapping) or a quarter (which the bounds of a draw's
// corners no longer give directly).
TEST_F(BatchTest, PassingAndLeavingOutFollowTheCamera)
{
    // The matrix maps a row vector (x, y, 1): x' = x*m00 + y*m10 + tx, y' = x*m01 + y*m11 + ty.
    const auto matrixCamera = [](float m00, float m01, float m10, float m11, float tx, float ty) {
        RenderCamera camera;
        camera.hasMatrix = true;
        const float m[3][3] = {{m00, m01, 0}, {m10, m11, 0}, {tx, ty, 1}};
        std::memcpy(camera.matrix, m, sizeof(m));
        return camera;
    };
    RenderCamera scaled;
    scaled.scale = Vector2f(2, 2);
    // `straddling` has its first corner beyond an edge and the rest inside.
    const struct {
        const char* name;
        RenderCamera camera;
        QuadSpec straddling;
    } cameras[] = {
        {"plain", RenderCamera(), {-5, 300, 10, 10}},
        {"scaled about the centre", scaled, {195, 300, 10, 10}},
        {"half turn", matrixCamera(-1, 0, 0, -1, 800, 600), {400, -5, 10, 10}},
        {"quarter turn", matrixCamera(0, 1, -1, 0, 700, -100), {50, 300, 100, 10}},
    };
    for (const auto& camera : cameras) {
        SCOPED_TRACE(camera.name);
        mRender->setCamera(camera.camera);
        // Near the centre each lands in view.
        const auto drawCount = [&](std::vector<QuadSpec> at) {
            mDevice->clearRecords();
            for (size_t i = 0; i < at.size(); ++i) {
                // The middle quad uses mB, so the first and third, both mA, can join only if the
                // third passes the second.
                mData.push_back(TestSupport::makeQuads({at[i]}, i == 1 ? mB : mA));
                mRender->drawRenderData(mData.back().get());
            }
            return draws().size();
        };
        EXPECT_EQ(drawCount({{400, 300}, {400, 340}, {400, 380}}), 2u) << "apart: the third joins the first";
        EXPECT_EQ(drawCount({{400, 300}, {400, 300}, {400, 300}}), 3u) << "overlapping: kept in order";
        EXPECT_EQ(drawCount({{400, -400}}), 0u) << "beyond an edge";
        EXPECT_EQ(drawCount({camera.straddling}), 1u) << "across an edge";
    }
}
