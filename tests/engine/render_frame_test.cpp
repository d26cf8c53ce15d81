// The render system's device and frame on the recording device: creation
// with its fallbacks, reset, the frame's two stages, the fade, the lost
// device and the distortion pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/sprite_fixture.h"

using namespace TestSupport;
using VQ::Color;
using VQ::RecordingGraphicsDevice;
using VQ::Vector2f;

namespace {

class ResetCounter : public VQ::NotificationListener {
public:
    void onNotification(const VQ::Notification& n) override { resets += n.id == VQ::NOTIFICATION_DEVICE_RESET; }
    int resets = 0;
};

class RenderFrameTest : public SpriteTest {
protected:
    // One frame: the scene is a full-workspace white quad.
    void frame(bool withScene = true)
    {
        mRender->beginFrame();
        if (withScene) {
            if (!mScene) {
                mScene = mSprites->createSpriteFromTexture(nullptr);
                mScene->setSize(Vector2f(float(mSettings.workspaceWidth), float(mSettings.workspaceHeight)));
            }
            mScene->updateVertices();
            mScene->draw();
        }
        mRender->endFrame();
        mRender->present();
    }
    std::vector<std::string> linesFrom(const std::string& first)
    {
        std::vector<std::string> lines = logLines();
        auto it = std::find(lines.begin(), lines.end(), first);
        return std::vector<std::string>(it, lines.end());
    }
    std::string lineAfterLast(const std::string& line)
    {
        const std::vector<std::string> lines = logLines();
        const auto it = std::find(lines.rbegin(), lines.rend(), line);
        return it == lines.rend() || it == lines.rbegin() ? std::string() : *(it - 1);
    }
    // The draws of the last frame, as (target, texture, vertices).
    std::vector<std::vector<DrawnVertex>> drawsInto(const VQ::GfxSurface* target)
    {
        std::vector<std::vector<DrawnVertex>> out;
        for (const auto& d : mDevice->draws())
            if (d.colourTarget == target)
                out.push_back(verticesOf(d));
        return out;
    }
    const VQ::GfxSurface* sceneSurface() { return mRender->sceneTexture()->mHandle->surface(); }
    // A frame of the scene with `wave` drawn into the distortion texture
    // after it (after one plain frame, which makes the scene).
    void distortedFrame(VQ::Sprite* wave)
    {
        mRender->beginFrame();
        mScene->updateVertices();
        mScene->draw();
        mRender->beginDistortion();
        wave->updateVertices();
        wave->draw();
        mRender->endDistortion();
        mRender->endFrame();
        mRender->present();
    }

    VQ::Sprite* mScene = nullptr;
};

}  // namespace

TEST_F(RenderFrameTest, CreationLogsTheCapabilitiesAndTheFirstReset)
{
    startEngine(800, 600);
    std::vector<std::string> lines = linesFrom("Device Capabilities...");
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[1], "  Pixel Shader 1.4: SUPPORTED");
    EXPECT_EQ(lines[2], "  Vertex Shader 1.1: SUPPORTED");
    EXPECT_EQ(lines[3], "  MaxTextureWidth: 4096");
    EXPECT_EQ(lines[5], "Resetting DirectX device...");
    EXPECT_EQ(lines[6], "RenderSystem::reset, mWndWidth 800, mWndHeight 600");
    EXPECT_EQ(lines.back(), "Resetting done.");
    const auto renderTexturesMade = [&] {
        const std::vector<std::string> all = logLines();
        return std::count_if(all.begin(), all.end(),
                             [](const std::string& l) { return l.rfind("Creating render texture... (", 0) == 0; });
    };
    EXPECT_EQ(mDevice->vertexProcessing(), VQ::VertexProcessing::Hardware);
    // What a reset rebuilds: the fade sprite and both buffers. The render
    // targets wait for the first frame that draws into them.
    ASSERT_NE(mRender->fadeSprite(), nullptr);
    EXPECT_EQ(mRender->fadeSprite()->size(), Vector2f(1024, 768));
    EXPECT_EQ(mRender->fadeSprite()->vertexColor(0), Color(0xFF000000u));
    EXPECT_EQ(mDevice->renderState(VQ::RenderState::AlphaRef), 1u);
    EXPECT_EQ(renderTexturesMade(), 0);
    EXPECT_EQ(mRender->sceneSprite(), nullptr);
    EXPECT_TRUE(mRender->distortionPassAvailable());

    ASSERT_EQ(mRender->setupDistortionProgram(), 0);
    createQueuedTextures();
    frame();
    EXPECT_EQ(renderTexturesMade(), 0);
    VQ::Sprite* wave = mSprites->createSpriteFromTexture(nullptr);
    wave->setSize(Vector2f(1024, 768));
    distortedFrame(wave);
    distortedFrame(wave);
    EXPECT_EQ(renderTexturesMade(), 2);
    ASSERT_NE(mRender->sceneSprite(), nullptr);
    ASSERT_NE(mRender->distortionSprite(), nullptr);
    EXPECT_EQ(mRender->sceneSprite()->sourceRects()[0], VQ::Rect(0, 0, 800, 600));
}

TEST_F(RenderFrameTest, DeviceCreationFallsBackAndStopsAfterTheThirdFailure)
{
    struct Case {
        uint32_t failures;
        VQ::VertexProcessing expected;
        bool software;
    } cases[] = {{1, VQ::VertexProcessing::Mixed, false}, {2, VQ::VertexProcessing::Software, true}};
    startEngine();
    for (const Case& c : cases) {
        restartEngine([&](RecordingGraphicsDevice& device) { device.failCreations(c.failures); });
        EXPECT_EQ(mDevice->vertexProcessing(), c.expected);
        EXPECT_EQ(mRender->softwareVertexProcessing(), c.software);
    }
    EXPECT_EQ(countLogLines("ERROR: Failed to create d3d device with D3DCREATE_HARDWARE_VERTEXPROCESSING, trying "
                            "D3DCREATE_MIXED_VERTEXPROCESSING"),
              2);
    EXPECT_EQ(countLogLines("ERROR: Failed to create d3d device with D3DCREATE_MIXED_VERTEXPROCESSING, trying "
                            "D3DCREATE_SOFTWARE_VERTEXPROCESSING"),
              1);

    VQ::FatalReport report =
        catchFatal([&] { restartEngine([](RecordingGraphicsDevice& device) { device.failCreations(3); }); });
    // The size asked for and the device's answer follow the fixed text.
    EXPECT_EQ(report.description,
              "ERROR! Failed to create DirectX device. (back buffer 1024 x 768, error code: -2147467259)");
    EXPECT_EQ(report.line, 104);

    // No display mode: no device can be made, and that is said at once.
    report = catchFatal(
        [&] { restartEngine([](RecordingGraphicsDevice& device) { device.failDisplayModeQuery(true); }); });
    EXPECT_EQ(report.file, "render_system_dx8");
    EXPECT_NE(report.line, -1);
    mRender->setDevice(nullptr);
    EXPECT_EQ(catchFatal([&] { mRender->createDevice(); }).line, 66);
}

TEST_F(RenderFrameTest, AFailedResetNamesItsResultAndStops)
{
    const std::pair<VQ::DeviceResult, const char*> cases[] = {
        {VQ::DeviceResult::OutOfVideoMemory, "error code: D3DERR_OUTOFVIDEOMEMORY"},
        {VQ::DeviceResult::InvalidCall, "error code: D3DERR_INVALIDCALL"},
        {VQ::DeviceResult::OutOfMemory, "error code: E_OUTOFMEMORY"},
        {VQ::DeviceResult::Failed, "error code: -2147467259"},
        {VQ::DeviceResult::DeviceLost, "error code: -2005530520"},
    };
    startEngine();
    for (const auto& [result, line] : cases) {
        SCOPED_TRACE(line);
        // On creation, whose first reset fails, as on a later reset.
        VQ::FatalReport report =
            catchFatal([&] { restartEngine([&](RecordingGraphicsDevice& device) { device.failNextReset(result); }); });
        EXPECT_EQ(report.description, "Failed to reset DX8 device.");
        EXPECT_EQ(report.line, 158);
        EXPECT_EQ(lineAfterLast("Failed to reset dx8 device"), line);

        restartEngine([](RecordingGraphicsDevice&) {});
        mDevice->failNextReset(result);
        report = catchFatal([&] { mRender->reset(); });
        EXPECT_EQ(report.line, 158);
        EXPECT_EQ(lineAfterLast("Failed to reset dx8 device"), line);
    }
}

TEST_F(RenderFrameTest, AResizeResetsWithNewRenderTexturesAndOneNotification)
{
    startEngine();
    ResetCounter counter;
    mNotifications->addListener(&counter);
    mRender->setWindowSize(640, 480);
    mRender->reset();
    EXPECT_EQ(counter.resets, 1);
    EXPECT_EQ(countLogLines("RenderSystem::reset, mWndWidth 640, mWndHeight 480"), 1);
    EXPECT_EQ(mDevice->resetCount(), 2u);
    mNotifications->removeListener(&counter);

    // The render targets, made in the middle of a frame whose viewport is
    // the workspace's place in the window, still take the size the reset
    // allows: the workspace cut to the whole window.
    mRender->setWindowSize(640, 640);
    mRender->reset();
    ASSERT_EQ(mRender->setupDistortionProgram(), 0);
    createQueuedTextures();
    frame();
    distortedFrame(mSprites->createSpriteFromTexture(nullptr));
    ASSERT_NE(mRender->sceneTexture(), nullptr);
    ASSERT_NE(mRender->distortionTexture(), nullptr);
    for (const VQ::Texture* target : {mRender->sceneTexture(), mRender->distortionTexture()}) {
        EXPECT_EQ(target->mWidth, 640u);
        EXPECT_EQ(target->mHeight, 640u);
    }

    // The index buffer cannot be locked: a half-reset device is not left.
    mDevice->failNextLock();
    const VQ::FatalReport report = catchFatal([&] { mRender->reset(); });
    EXPECT_EQ(report.file, "render_system_dx8");
    EXPECT_NE(report.line, -1);
}

TEST_F(RenderFrameTest, TheSceneGoesStraightOntoTheBackBufferInsideTheViewport)
{
    mSettings.workspaceWidth = 400;
    mSettings.workspaceHeight = 200;
    startEngine(400, 400);
    createQueuedTextures();
    Vector2f viewportSize, viewportOffset;
    float cursorScale = 0;
    mRender->setViewportHook([&](const Vector2f& size, const Vector2f& offset) {
        viewportSize = size;
        viewportOffset = offset;
    });
    mRender->setCursorHook([&](float scale) { cursorScale = scale; });
    mDevice->clearRecords();
    frame();

    EXPECT_EQ(viewportSize, Vector2f(400, 200));
    EXPECT_EQ(viewportOffset, Vector2f(0, 100));
    EXPECT_EQ(cursorScale, 1.0f);
    // Nothing needs the scene texture, which is not even made: one clear of
    // the back buffer, the scene drawn into the viewport's pixels, no
    // full-screen quad after it.
    EXPECT_EQ(mRender->sceneTexture(), nullptr);
    const auto& clears = mDevice->clears();
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].argb, 0xFF000000u);
    EXPECT_EQ(clears[0].target, mDevice->colourTarget());
    ASSERT_EQ(mDevice->draws().size(), 1u);
    const auto& scene = mDevice->draws().back();
    EXPECT_EQ(scene.colourTarget, mDevice->colourTarget());
    EXPECT_EQ(scene.viewport.y, 100u);
    EXPECT_EQ(scene.viewport.height, 200u);
    EXPECT_EQ(scene.viewport.width, 400u);
    EXPECT_EQ(verticesOf(scene)[2].x, 400.0f);
    EXPECT_EQ(mDevice->viewport().height, 400u);  // the whole back buffer again
    EXPECT_FALSE(mDevice->inScene());
    EXPECT_EQ(mDevice->scenePairingErrors(), 0u);
    EXPECT_EQ(mRender->drawCallCount(), 0u);
}

TEST_F(RenderFrameTest, TheFadeCoversTheSceneWithBlackOfTheRightAlpha)
{
    startEngine();
    createQueuedTextures();
    const std::pair<float, int> cases[] = {{1.0f, -1}, {1.5f, -1}, {0.0f, 255}, {0.5f, 127}};
    for (const auto& [level, alpha] : cases) {
        mRender->setFadeLevel(level);
        mDevice->clearRecords();
        frame();
        const auto scene = drawsInto(mDevice->colourTarget());
        SCOPED_TRACE(level);
        if (alpha < 0) {
            EXPECT_EQ(scene.size(), 1u);
            continue;
        }
        ASSERT_EQ(scene.size(), 2u);
        const std::vector<DrawnVertex>& overlay = scene[1];
        EXPECT_EQ(overlay[0].color, Color::fromBytes(0, 0, 0, uint8_t(alpha)));
        EXPECT_EQ(overlay[2].x, 1024.0f);
        EXPECT_EQ(overlay[2].y, 768.0f);
    }
}

TEST_F(RenderFrameTest, ALostDeviceDrawsNothingUntilItIsResetAndThenDrawsTheSameFrame)
{
    startEngine();
    createQueuedTextures();
    frame();
    mDevice->clearRecords();
    frame();
    const auto before = mDevice->draws();

    mDevice->loseDevice(2);
    frame();  // presents into the loss
    mDevice->clearRecords();
    mTextures->getTexture("cursor_png", "default");  // device work queued by the game
    frame();
    frame();
    EXPECT_EQ(countLogLines("DEVICE LOST!"), 2);
    EXPECT_TRUE(mDevice->draws().empty());
    EXPECT_EQ(mDevice->scenePairingErrors(), 0u);
    // The texture queue still ran on the lost frames.
    EXPECT_EQ(mTextures->creationQueueSize(), 0u);

    mDevice->clearRecords();
    frame();
    EXPECT_EQ(countLogLines("DEVICE LOST!"), 3);
    EXPECT_FALSE(mRender->deviceLost());
    const auto& after = mDevice->draws();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].vertices, before[i].vertices) << i;
        EXPECT_EQ(after[i].primitiveCount, before[i].primitiveCount) << i;
    }
    const std::vector<std::string> tail = linesFrom("DEVICE LOST!");
    EXPECT_NE(std::find(tail.begin(), tail.end(), "Resetting done."), tail.end());
}

TEST_F(RenderFrameTest, DistortionIsClearedOnceAFrameAndComposedThroughTheShader)
{
    startEngine();
    ASSERT_EQ(mRender->setupDistortionProgram(), 0);
    EXPECT_TRUE(mRender->distortionProgram()->ready);
    createQueuedTextures();

    // Without a distortion drawable the frame has no shader.
    mDevice->clearRecords();
    frame();
    EXPECT_EQ(mDevice->draws().back().pixelShader, 0u);

    VQ::Sprite* wave = mSprites->createSpriteFromTexture(nullptr);
    wave->setColor(Color(0xFFFF7F00u));
    mDevice->clearRecords();
    mRender->beginFrame();
    for (int i = 0; i < 2; ++i) {
        mRender->beginDistortion();
        wave->setPositionXY(float(100 * i), 0);
        wave->updateVertices();
        wave->draw();
        mRender->endDistortion();
    }
    mRender->endFrame();
    ASSERT_NE(mRender->distortionTexture(), nullptr);
    const VQ::GfxSurface* distortionSurface = mRender->distortionTexture()->mHandle->surface();
    int distortionClears = 0;
    for (const auto& c : mDevice->clears())
        if (c.target == distortionSurface) {
            ++distortionClears;
            EXPECT_EQ(c.argb, 0x007F7FFFu);
            EXPECT_EQ(c.flags, VQ::CLEAR_TARGET);
        }
    EXPECT_EQ(distortionClears, 1);
    EXPECT_EQ(drawsInto(distortionSurface).size(), 2u);
    for (const auto& d : mDevice->draws()) {
        if (d.colourTarget == distortionSurface) {
            EXPECT_EQ(d.depthTarget, nullptr);
        }
    }
    const auto& composed = mDevice->draws().back();
    EXPECT_EQ(composed.pixelShader, mRender->distortionProgram()->pixelShader.handle);
    EXPECT_EQ(composed.textures[1], mRender->distortionTexture()->mHandle);
    EXPECT_EQ(mDevice->pixelShader(), 0u);
    EXPECT_EQ(mDevice->texture(1), nullptr);

    // Distortion switched off: the drawables land in the scene.
    mRender->setDistortionEnabled(false);
    mDevice->clearRecords();
    mRender->beginFrame();
    mRender->beginDistortion();
    wave->draw();
    mRender->endDistortion();
    mRender->endFrame();
    EXPECT_TRUE(drawsInto(distortionSurface).empty());
    EXPECT_EQ(mDevice->draws().back().pixelShader, 0u);
}

TEST_F(RenderFrameTest, VideoShadersLoadFromTheContentOrReportTheMissingFile)
{
    startEngine();
    VQ::ShaderProgram program;
    EXPECT_EQ(VQ::loadYuvPixelShader(*mRender, &program.pixelShader), 0);
    EXPECT_EQ(VQ::loadYuvVertexShader(*mRender, &program.vertexShader), 0);
    EXPECT_TRUE(program.pixelShader.valid && program.vertexShader.valid);
    EXPECT_EQ(VQ::loadYuvPixelShader(*mRender, nullptr), 1);
    mRender->releaseShaderProgram(&program);

    std::filesystem::remove(contentPath("shaders/yuv2rgb_vs.glsl"));
    EXPECT_EQ(VQ::loadYuvVertexShader(*mRender, &program.vertexShader), 1);
    EXPECT_EQ(countLogLines("ERROR. Failed to shader file yuv2rgb_vs"), 1);
}

TEST_F(RenderFrameTest, AFrameWhoseBufferCannotBeLockedDropsItsDrawingButRunsTheQueues)
{
    startEngine();
    mDevice->clearRecords();
    mDevice->failNextLock();
    mTextures->getTexture("cursor_png", "default");
    frame();
    EXPECT_FALSE(mRender->frameBegun());
    EXPECT_TRUE(mDevice->draws().empty());
    EXPECT_EQ(mDevice->scenePairingErrors(), 0u);
    EXPECT_EQ(mTextures->creationQueueSize(), 0u);
    frame();
    EXPECT_FALSE(mDevice->draws().empty());
}

// A blast's frame stays on the back buffer: only the part of the scene its
// distortion reaches (and the margin the displacement may sample) is copied
// into the scene texture, and only the part it reaches is composed again;
// once the pass has run since the reset, a pass that reaches nothing
// composes nothing.
TEST_F(RenderFrameTest, ABlastIsCopiedAndComposedOnlyWhereItReaches)
{
    // A 400 x 200 workspace in a 600 x 600 window: shown at 1.5 times its
    // size from row 150, in a 400 x 200 scene texture.
    mSettings.workspaceWidth = 400;
    mSettings.workspaceHeight = 200;
    startEngine(600, 600);
    ASSERT_EQ(mRender->setupDistortionProgram(), 0);
    createQueuedTextures();
    frame();
    // The pass's first frame since the reset, with nothing drawn in it,
    // composes the whole workspace, so that the driver readies its work.
    mDevice->clearRecords();
    mRender->beginFrame();
    mScene->updateVertices();
    mScene->draw();
    mRender->beginDistortion();
    mRender->endDistortion();
    mRender->endFrame();
    mRender->present();
    ASSERT_EQ(mDevice->copies().size(), 1u);
    EXPECT_EQ(mDevice->copies()[0].targetRect.width, 400u);
    EXPECT_EQ(mDevice->copies()[0].targetRect.height, 200u);

    VQ::Sprite* wave = mSprites->createSpriteFromTexture(nullptr);
    wave->setColor(Color(0xFFFF7F00u));
    wave->setSize(Vector2f(40, 20));
    wave->setPositionXY(200, 100);
    mDevice->clearRecords();
    distortedFrame(wave);
    const VQ::GfxSurface* back = mDevice->copies().empty() ? nullptr : mDevice->copies()[0].source;
    ASSERT_EQ(mDevice->copies().size(), 1u);
    const auto& copy = mDevice->copies()[0];
    EXPECT_EQ(copy.target, sceneSurface());
    // The wave's texels [200, 240) x [100, 120), and 0.0755 of the
    // workspace for the displacement: 30 and 15 more.
    const VQ::GfxViewport& texels = copy.targetRect;
    EXPECT_LE(texels.x, 200u - 30u);
    EXPECT_GE(texels.x + texels.width, 240u + 30u);
    EXPECT_LE(texels.y, 100u - 15u);
    EXPECT_GE(texels.y + texels.height, 120u + 15u);
    EXPECT_LT(texels.width, 130u);
    EXPECT_LT(texels.height, 70u);
    // Pixels and texels at the workspace's own scale, edge for edge.
    const VQ::GfxViewport& pixels = copy.sourceRect;
    EXPECT_EQ(pixels.x * 2, texels.x * 3);
    EXPECT_EQ(pixels.width * 2, texels.width * 3);
    EXPECT_EQ(pixels.y * 2, 150u * 2 + texels.y * 3);
    EXPECT_EQ(pixels.height * 2, texels.height * 3);
    // Nothing is drawn into the scene texture; the scene goes straight onto
    // the back buffer, and the composed part is the last draw.
    EXPECT_TRUE(drawsInto(sceneSurface()).empty());
    EXPECT_EQ(mDevice->draws().front().colourTarget, back);
    const auto& composed = mDevice->draws().back();
    EXPECT_EQ(composed.colourTarget, back);
    EXPECT_EQ(composed.pixelShader, mRender->distortionProgram()->pixelShader.handle);
    EXPECT_EQ(composed.textures[0], mRender->sceneTexture()->mHandle);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const DrawnVertex& v : verticesOf(composed)) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    // The wave's place in the window, a few pixels wider.
    EXPECT_NEAR(x0, 300.0f, 4.0f);
    EXPECT_NEAR(x1, 360.0f, 4.0f);
    EXPECT_NEAR(y0, 150.0f + 150.0f, 4.0f);
    EXPECT_NEAR(y1, 150.0f + 180.0f, 4.0f);

    // A pass whose drawables reach nothing composes nothing now.
    wave->setColor(Color(0x00FF7F00u));
    mDevice->clearRecords();
    distortedFrame(wave);
    EXPECT_TRUE(mDevice->copies().empty());
    EXPECT_EQ(mDevice->draws().back().pixelShader, 0u);

    // Nor does a frame without the pass.
    mDevice->clearRecords();
    frame();
    EXPECT_TRUE(mDevice->copies().empty());
    EXPECT_TRUE(drawsInto(sceneSurface()).empty());
    EXPECT_EQ(mDevice->draws().size(), 1u);
}

TEST_F(RenderFrameTest, AfterTheDistortionPassOpaqueDataDrawsWithoutBlendingAgain)
{
    startEngine();
    ASSERT_EQ(mRender->setupDistortionProgram(), 0);
    createQueuedTextures();
    VQ::Sprite* wave = mSprites->createSpriteFromTexture(nullptr);
    wave->setColor(Color(0xFFFF7F00u));
    const auto sceneBlending = [&] {
        mDevice->clearRecords();
        frame();
        return mDevice->draws().front().state(VQ::RenderState::AlphaBlendEnable);
    };
    // The scene is an untextured quad at full alpha: opaque.
    EXPECT_EQ(sceneBlending(), 0u);
    distortedFrame(wave);
    frame();
    EXPECT_EQ(sceneBlending(), 0u);
}
