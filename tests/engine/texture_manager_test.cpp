/*
 * Exercises TextureManager against a RenderSystem whose recording device can refuse texture
 * creation. getTexture decodes the image at once and registers it under its name and package with
 * no references. The device texture is made in processQueues at the frame end, which also drops
 * the decoded pixels and destroys device textures of released entries. Released file textures may
 * be kept within a byte budget and taken back as they are, while render textures are made at once
 * and rebuilt across a device reset. The fixture registers image files in the packages "default"
 * and "ui" before each manager is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>

#include "file_system.h"
#include "platform/console_output.h"
#include "platform/recording_graphics_device.h"
#include "png_image.h"
#include "render_system.h"
#include "support/image_content.h"
#include "support/image_fixture_set.h"
#include "texture_manager.h"

using namespace TestSupport;
using VQ::GfxFormat;
using VQ::Texture;
using VQ::TextureManager;

namespace {

using Bytes = std::vector<uint8_t>;

// The recording device, refusing as many texture creations as a test asks.
class RefusingDevice : public VQ::RecordingGraphicsDevice {
public:
    // Counts every attempt, then returns nullptr while refusals remain, using up one per call,
    // before handing over to the recording device.
    VQ::GfxTexture* createTexture(uint32_t width, uint32_t height, GfxFormat format, bool renderTarget) override
    {
        ++textureAttempts;
        if (refusals > 0) {
            --refusals;
            return nullptr;
        }
        return RecordingGraphicsDevice::createTexture(width, height, format, renderTarget);
    }
    int refusals = 0;
    int textureAttempts = 0;
};

class TextureManagerTest : public ImageContentTest {
protected:
    // The workspace of 1280 by 720 is larger than the 800 by 600 window, so render texture sizing
    // shows which of the two limits each axis.
    void SetUp() override
    {
        ImageContentTest::SetUp();
        mRender = std::make_unique<VQ::RenderSystem>();
        auto device = std::make_unique<RefusingDevice>();
        ASSERT_EQ(device->create(800, 600, VQ::VertexProcessing::Hardware), VQ::DeviceResult::Ok);
        // The raw pointer is taken before the device moves into the render system, which then
        // holds it. The pointer stays usable while mRender lives.
        mDevice = device.get();
        mRender->setDevice(std::move(device));
        VQ::RenderSettings settings;
        settings.workspaceWidth = 1280;
        settings.workspaceHeight = 720;
        mRender->setSettings(settings);

        addImageFixture("default", "rgba_png", "rgba.png");
        addImageFixture("default", "rgb_png", "rgb.png");
        addImageFixture("default", "palette_vqt", "palette.vqt");
        addImageFixture("default", "photo_image", "photo_image.jpg");
        addImageFixture("default", "photo_a", "photo_a.jpg");
        addImageFixture("default", "dxt1_dds", "dxt1.dds");
        addImageFixture("default", "dxt5_dds", "dxt5.dds");
        addImageFixture("default", "mipmapped_dds", "dxt1_mipmaps.dds");
        // The same file under "ui" shows that the package is part of a texture's key.
        addImageFixture("ui", "rgba_png", "rgba.png");
        addImageBytes("default", "text_file", {'h', 'e', 'l', 'l', 'o'});
        // A short byte run that the VQT loader rejects, leaving a registered texture of width 0.
        addImageBytes("default", "broken_vqt", {'V', 'Q', 'T', '.', 2, 0, 0, 0, 6, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0});
        // A whole header and too few bytes after it.
        const Bytes png = imageFixture("rgba.png");
        addImageBytes("default", "cut_png", Bytes(png.begin(), png.begin() + 40));
        Bytes other = imageFixture("dxt1.dds");
        // Overwrites four bytes of the DDS fixture at offset 84 with "ABCD"; the test expects this
        // file to be fatal in the texture loader.
        memcpy(other.data() + 4 + 80, "ABCD", 4);
        addImageBytes("default", "other_dds", other);
        loadImageContent();
        mManager = std::make_unique<TextureManager>();
    }

    void TearDown() override
    {
        // The manager goes before the render system, so its shutdown still has the device to
        // destroy textures on. The shutdown test counts those destroy events.
        mManager.reset();
        mRender.reset();
        ImageContentTest::TearDown();
    }

    // What the device texture holds, as its format lays it out.
    Bytes uploaded(Texture* texture)
    {
        // Reads the device texture back through a lock, pitch times formatRows bytes. An empty
        // vector means the lock gave no pixels.
        uint32_t pitch = 0;
        uint8_t* pixels = mDevice->lockTexture(texture->mHandle, false, pitch);
        if (!pixels)
            return {};
        const size_t size = size_t(pitch) * VQ::formatRows(texture->mHandle->format(), texture->mHandle->height());
        Bytes result(pixels, pixels + size);
        mDevice->unlockTexture(texture->mHandle);
        return result;
    }

    // The uploaded B, G, R, A bytes turned back into R, G, B, A.
    Bytes uploadedRgba(Texture* texture)
    {
        Bytes bytes = uploaded(texture);
        // Swaps bytes 0 and 2 of each four-byte group; a trailing group shorter than four bytes is
        // left alone.
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            std::swap(bytes[i], bytes[i + 2]);
        return bytes;
    }

    int textureEvents(bool created)
    {
        int count = 0;
        for (const auto& event : mDevice->resourceEvents())
            count += event.created == created && (event.kind == "texture" || event.kind == "rendertexture");
        return count;
    }

    std::unique_ptr<VQ::RenderSystem> mRender;
    RefusingDevice* mDevice = nullptr;
    std::unique_ptr<TextureManager> mManager;
};

}  // namespace

TEST_F(TextureManagerTest, AskingTwiceDecodesOnceAndTheTextureIsMadeAtTheFrameEnd)
{
    Texture* texture = mManager->getTexture("rgba_png", "default");
    ASSERT_NE(texture, nullptr);
    // getTexture decodes at once and gives the size and pixels, but it adds no reference and makes
    // no device texture.
    EXPECT_FALSE(texture->mReady);
    EXPECT_EQ(texture->mHandle, nullptr);
    EXPECT_EQ(texture->mRefCount, 0);
    // For 16 by 16 RGBA, mSize is 16 * 16 * 4 = 1024 bytes.
    EXPECT_EQ(texture->mWidth, 16u);
    EXPECT_EQ(texture->mSize, 16u * 16u * 4u);
    EXPECT_NE(texture->mPixels, nullptr);

    // The file is gone: a second decode would be fatal.
    removeImageFile("default", "rgba_png");
    EXPECT_EQ(mManager->getTexture("rgba_png", "default"), texture);
    // Another package is another texture.
    Texture* other = mManager->getTexture("rgba_png", "ui");
    EXPECT_NE(other, texture);
    // Each package's request waits in the creation queue until processQueues.
    EXPECT_EQ(mManager->creationQueueSize(), 2u);

    mManager->processQueues();
    EXPECT_TRUE(texture->mReady);
    ASSERT_NE(texture->mHandle, nullptr);
    EXPECT_EQ(texture->mHandle->format(), GfxFormat::A8R8G8B8);
    // Once the device texture exists, the decoded image and its pixels are freed.
    EXPECT_EQ(texture->mImage, nullptr);
    EXPECT_EQ(texture->mPixels, nullptr);
    EXPECT_EQ(mManager->creationQueueSize(), 0u);
    EXPECT_EQ(patternMismatches(uploadedRgba(texture).data(), 16, 16, PatternChannels::RGBA), 0);
}

TEST_F(TextureManagerTest, EveryFormatUploadsItsPixels)
{
    const struct {
        const char* name;
        GfxFormat format;
        PatternChannels channels;
        // The lossless fixtures must match the pattern exactly; the JPEG fixture is allowed a
        // tolerance of 6.
        int tolerance;
    } images[] = {{"rgb_png", GfxFormat::A8R8G8B8, PatternChannels::RGB_OPAQUE, 0},
                  {"palette_vqt", GfxFormat::A8R8G8B8, PatternChannels::RGBA, 0},
                  {"photo_image", GfxFormat::A8R8G8B8, PatternChannels::RGBA, 6}};
    const struct {
        const char* name;
        const char* file;
        GfxFormat format;
        // levelZero is the byte count of the first level, which is all that may reach the device.
        size_t levelZero;
    } compressed[] = {{"dxt1_dds", "dxt1.dds", GfxFormat::DXT1, 128},
                      {"dxt5_dds", "dxt5.dds", GfxFormat::DXT5, 256},
                      {"mipmapped_dds", "dxt1_mipmaps.dds", GfxFormat::DXT1, 128}};
    // Every request comes before a single processQueues, so all textures are made in the same
    // frame.
    for (const auto& image : images)
        mManager->getTexture(image.name, "default");
    for (const auto& c : compressed)
        mManager->getTexture(c.name, "default");
    mManager->processQueues();

    for (const auto& image : images) {
        Texture* texture = mManager->getTexture(image.name, "default");
        ASSERT_TRUE(texture->mReady) << image.name;
        EXPECT_EQ(texture->mHandle->format(), image.format) << image.name;
        EXPECT_EQ(patternMismatches(uploadedRgba(texture).data(), 16, 16, image.channels, image.tolerance), 0)
            << image.name;
    }
    // Only the first level of a DXT file is copied, however many follow.
    for (const auto& c : compressed) {
        Texture* texture = mManager->getTexture(c.name, "default");
        ASSERT_TRUE(texture->mReady) << c.name;
        EXPECT_EQ(texture->mHandle->format(), c.format) << c.name;
        const Bytes file = imageFixture(c.file);
        // mSize counts every byte after the first 128 of the file, later levels included, while
        // the upload holds only the first level.
        EXPECT_EQ(texture->mSize, file.size() - 128) << c.name;
        EXPECT_EQ(uploaded(texture), Bytes(file.begin() + 128, file.begin() + 128 + long(c.levelZero))) << c.name;
    }
}

TEST_F(TextureManagerTest, ReferencesCountDownAndTheLastOneUnregisters)
{
    // Nothing kept past its last reference.
    mManager->setKeepBudget(0);
    Texture* texture = mManager->getTexture("rgba_png", "default");
    mManager->processQueues();
    texture->addReference();
    texture->addReference();

    // Two references and one release drop the count to 1, and the texture stays registered with
    // its 1024 bytes.
    mManager->releaseTexture(texture);
    EXPECT_EQ(texture->mRefCount, 1);
    EXPECT_EQ(mManager->getTexture("rgba_png", "default"), texture);
    EXPECT_EQ(mManager->getTotalBytes(), 1024u);

    // Render data give references back through the base class.
    static_cast<VQ::TextureBase*>(texture)->releaseReference();
    // Dropping the last reference unregisters the texture at once, so the byte total falls to 0
    // before any frame end.
    EXPECT_EQ(mManager->getTotalBytes(), 0u);
    // Not registered any more: a further release changes nothing.
    mManager->releaseTexture(texture);
    EXPECT_EQ(texture->mRefCount, 0);
    // The device texture is still there: no destroy event has happened yet.
    EXPECT_EQ(textureEvents(false), 0);

    // The device texture goes at the next frame end; a new request loads again.
    mManager->processQueues();
    EXPECT_EQ(textureEvents(false), 1);
    Texture* again = mManager->getTexture("rgba_png", "default");
    // The name decodes afresh and is not ready until the next processQueues.
    EXPECT_FALSE(again->mReady);
    EXPECT_EQ(mManager->getTotalBytes(), 1024u);
}

TEST_F(TextureManagerTest, ByteTotalsFollowTheMapAndNeverGoBelowZero)
{
    mManager->setKeepBudget(0);
    Texture* a = mManager->getTexture("rgba_png", "default");
    Texture* b = mManager->getTexture("rgb_png", "default");
    // Totals count decoded textures from the request on, before any device texture exists. Two
    // 1024-byte images give 2048, which is also the peak.
    EXPECT_EQ(mManager->getTotalBytes(), 2048u);
    EXPECT_EQ(mManager->getPeakBytes(), 2048u);
    mManager->releaseTexture(a);
    EXPECT_EQ(mManager->getTotalBytes(), 1024u);
    // mSize is raised to 5000 before destroyTexture. The total still ends at 0 rather than below
    // it, and the peak stays at 2048.
    b->mSize = 5000;
    mManager->destroyTexture(b);
    EXPECT_EQ(mManager->getTotalBytes(), 0u);
    EXPECT_EQ(mManager->getPeakBytes(), 2048u);
    // Released before they were ever made: they leave the creation queue.
    EXPECT_EQ(mManager->creationQueueSize(), 0u);
    // With both textures gone before creation, processQueues makes nothing.
    mManager->processQueues();
    EXPECT_EQ(textureEvents(true), 0);
}

TEST_F(TextureManagerTest, AFileTextureOutlivesItsLastReferenceWithinTheBudgetAndTheContent)
{
    // Gives the texture one reference and releases it, so its count returns to 0.
    auto referenceAndRelease = [&](Texture* texture) {
        texture->addReference();
        mManager->releaseTexture(texture);
    };
    Texture* texture = mManager->getTexture("rgba_png", "default");
    mManager->processQueues();
    referenceAndRelease(texture);
    // The default budget keeps the released file texture. Its bytes count as kept and stay in the
    // total, and the frame end does not destroy it.
    EXPECT_EQ(mManager->getKeptBytes(), 1024u);
    EXPECT_EQ(mManager->getTotalBytes(), 1024u);
    mManager->processQueues();
    EXPECT_EQ(textureEvents(false), 0);

    // Taken again as it is, device texture and all: the file is not read.
    removeImageFile("default", "rgba_png");
    EXPECT_EQ(mManager->getTexture("rgba_png", "default"), texture);
    EXPECT_TRUE(texture->mReady);
    // Taking the texture back removes it from the kept bytes.
    EXPECT_EQ(mManager->getKeptBytes(), 0u);
    // Taken, it is referenced again like any other; a second release keeps it once.
    referenceAndRelease(texture);
    mManager->releaseTexture(texture);
    // The extra release on a count of 0 does not keep the texture twice: the kept bytes are still
    // 1024.
    EXPECT_EQ(mManager->getKeptBytes(), 1024u);

    // Over the budget the oldest kept goes first.
    mManager->setKeepBudget(1500);
    Texture* newer = mManager->getTexture("rgb_png", "default");
    mManager->processQueues();
    referenceAndRelease(newer);
    // Keeping the 1024-byte rgb_png as well would make 2048, over the 1500 budget. The older
    // rgba_png is therefore dropped: kept and total both stay at 1024, and its device texture is
    // destroyed at the next frame end.
    EXPECT_EQ(mManager->getKeptBytes(), 1024u);
    EXPECT_EQ(mManager->getTotalBytes(), 1024u);
    mManager->processQueues();
    EXPECT_EQ(textureEvents(false), 1);
    EXPECT_EQ(mManager->getTexture("rgb_png", "default"), newer);
    referenceAndRelease(newer);

    // Changed content drops what was kept: the name is read afresh.
    VQ::FileSystem::instance()->loadFilesLocationInfo();
    Texture* reread = mManager->getTexture("rgb_png", "default");
    EXPECT_FALSE(reread->mReady);
    EXPECT_NE(reread->mPixels, nullptr);
    EXPECT_EQ(mManager->getKeptBytes(), 0u);
    mManager->processQueues();
    // Dropping what was kept destroys its device texture at this frame end, the second destroy
    // event so far.
    EXPECT_EQ(textureEvents(false), 2);

    // A picture shown once is not kept.
    mManager->keepNot(reread);
    referenceAndRelease(reread);
    EXPECT_EQ(mManager->getKeptBytes(), 0u);

    // An image the caller decoded is no file the manager could read again: not kept.
    auto* image = new VQ::PngImage();
    const Bytes png = imageFixture("rgba.png");
    image->decode(png.data(), png.size());
    Texture* logo = mManager->createTextureFromImage("default", image, "logo");
    referenceAndRelease(logo);
    EXPECT_EQ(mManager->getKeptBytes(), 0u);
}

TEST_F(TextureManagerTest, RenderTexturesAreNumberedAndRebuiltAfterAReset)
{
    // Takes the name from the last log line that starts with "Creating render texture... (",
    // cutting off that 28-character prefix and the closing character.
    auto lastRenderTextureName = [&] {
        std::string name;
        for (const std::string& line : logLines())
            if (line.rfind("Creating render texture... (", 0) == 0)
                name = line.substr(28, line.size() - 29);
        return name;
    };
    Texture* first = mManager->createRenderTexture();
    const std::string firstName = lastRenderTextureName();
    Texture* second = mManager->createRenderTexture();
    const std::string secondName = lastRenderTextureName();
    ASSERT_EQ(firstName.rfind("rendertexture", 0), 0u);
    // Only the numbering is fixed: the start number is read from the log, and the next texture
    // must be one higher.
    const int number = std::stoi(firstName.substr(13));
    EXPECT_EQ(secondName, "rendertexture" + std::to_string(number + 1));
    // Render textures are registered in the package "default" under their generated names.
    EXPECT_EQ(mManager->getTexture(firstName, "default"), first);
    EXPECT_EQ(mManager->getTexture(secondName, "default"), second);

    // Sized to the workspace (1280 x 720), but never beyond the window (800 x 600).
    EXPECT_TRUE(first->mReady);
    ASSERT_NE(first->mHandle, nullptr);
    EXPECT_TRUE(first->mHandle->renderTarget());
    EXPECT_EQ(first->mWidth, 800u);
    EXPECT_EQ(first->mHeight, 600u);
    EXPECT_EQ(first->mSize, 800u * 600u * 4u);
    // Both creations log the same size line.
    EXPECT_EQ(countLogLines("Create texture TU_RENDER_TEXTURE size (800, 600)"), 2);
    mManager->processQueues();
    EXPECT_EQ(mManager->creationQueueSize(), 0u);

    // A static texture and a render texture that survives the reset.
    Texture* picture = mManager->getTexture("rgba_png", "default");
    mManager->processQueues();
    VQ::GfxTexture* pictureHandle = picture->mHandle;

    // The reset as the render system does it: the old render textures go,
    // the device is reset, and two new ones are made.
    mManager->destroyTexture(second);
    mManager->processReleaseQueue();
    // releaseDeviceTextures drops the render texture's device texture but leaves the file
    // texture's handle as it is.
    mManager->releaseDeviceTextures();
    EXPECT_EQ(first->mHandle, nullptr);
    EXPECT_EQ(picture->mHandle, pictureHandle);
    ASSERT_EQ(mDevice->reset(1024, 768), VQ::DeviceResult::Ok);
    // restoreDeviceTextures rebuilds first at its old 800 width, even though the device is now
    // 1024 by 768.
    mManager->restoreDeviceTextures();
    ASSERT_NE(first->mHandle, nullptr);
    EXPECT_EQ(first->mHandle->width(), 800u);
    EXPECT_TRUE(first->mReady);
    EXPECT_EQ(picture->mHandle, pictureHandle);

    Texture* third = mManager->createRenderTexture();
    EXPECT_EQ(lastRenderTextureName(), "rendertexture" + std::to_string(number + 2));
    // A render texture made after the reset takes the smaller of workspace and window on each
    // axis: min(1280, 1024) = 1024 and min(720, 768) = 720.
    EXPECT_EQ(third->mWidth, 1024u);
    EXPECT_EQ(third->mHeight, 720u);
}

TEST_F(TextureManagerTest, ATextureTheDeviceRefusesIsRetriedOnceAFrameAndReportedOnce)
{
    Texture* refused = mManager->getTexture("rgba_png", "default");
    Texture* fine = mManager->getTexture("rgb_png", "default");
    const std::string error = "ERROR: Failed to create texture 'rgba_png' of 16 x 16; it is tried again each frame";

    // The single refusal falls on rgba_png, while rgb_png is made in the same frame and leaves the
    // queue.
    mDevice->refusals = 1;
    mManager->processQueues();
    EXPECT_FALSE(refused->mReady);
    EXPECT_TRUE(fine->mReady);
    EXPECT_EQ(mManager->creationQueueSize(), 1u);

    // Each later frame tries the refused texture exactly once more, while the error line is logged
    // only the first time.
    for (int frame = 0; frame < 2; ++frame) {
        mDevice->refusals = 1;
        const int attempts = mDevice->textureAttempts;
        mManager->processQueues();
        EXPECT_EQ(mDevice->textureAttempts, attempts + 1);
    }
    EXPECT_EQ(countLogLines(error), 1);
    // With no refusals left, the next frame makes the texture and empties the queue.
    mManager->processQueues();
    EXPECT_TRUE(refused->mReady);
    EXPECT_EQ(mManager->creationQueueSize(), 0u);
}

TEST_F(TextureManagerTest, FilesNoDecoderCanDrawAreFatal)
{
    const struct {
        const char* name;
        const char* file;
        int line;
    } cases[] = {{"text_file", "texture_dx8", 77}, {"other_dds", "texture_dx8", 77}, {"missing", "png_image", 57}};
    for (const auto& c : cases) {
        const VQ::FatalReport report = catchFatal([&] { mManager->getTexture(c.name, "default"); });
        EXPECT_EQ(report.file, c.file) << c.name;
        EXPECT_EQ(report.line, c.line) << c.name;
    }
    EXPECT_EQ(countLogLines("ERROR: file 'missing' not found in package 'default'"), 1);
    // No failed request adds to the byte total.
    EXPECT_EQ(mManager->getTotalBytes(), 0u);
}

TEST_F(TextureManagerTest, AnImageThatFailedToLoadIsRegisteredButNeverDrawn)
{
    // The failed load is logged, yet the texture is registered with width 0. Each frame's creation
    // then fails, but the error is logged only once and the texture never becomes ready.
    Texture* texture = mManager->getTexture("broken_vqt", "default");
    EXPECT_EQ(countLogLines("Failed to load VQT image broken_vqt"), 1);
    EXPECT_EQ(texture->mWidth, 0u);
    mManager->processQueues();
    mManager->processQueues();
    EXPECT_FALSE(texture->mReady);
    EXPECT_EQ(countLogLines("ERROR: Failed to create texture 'broken_vqt' of 0 x 0; it is tried again each frame"),
              1);
}

TEST_F(TextureManagerTest, EmptyTexturesTakeUpdatesClippedToTheirSize)
{
    Texture* luminance = mManager->createEmptyTexture(8, 4, VQ::TF_L8);
    Texture* colour = mManager->createEmptyTexture(2, 2, VQ::TF_A8R8G8B8);
    // mSize counts four bytes per pixel even for L8: 8 * 4 * 4 = 128. While no device texture
    // exists, update returns 1.
    EXPECT_EQ(luminance->mSize, 8u * 4u * 4u);
    EXPECT_EQ(Texture::update(luminance, VQ::PIXEL_KIND_L8, Bytes(64).data(), 16, 4), 1);  // not made yet
    mManager->processQueues();
    ASSERT_TRUE(luminance->mReady);
    EXPECT_EQ(luminance->mHandle->format(), GfxFormat::L8);

    // A 16 x 2 source: 8 x 2 of it fit.
    Bytes source(32);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i + 1);
    // Only the first 8 bytes of each 16-byte source row fit. Row 0 gets 1..8, and row 1 starts at
    // source byte 16, giving 17..24. Rows 2 and 3 receive nothing and stay 0.
    EXPECT_EQ(Texture::update(luminance, VQ::PIXEL_KIND_L8, source.data(), 16, 2), 0);
    const Bytes l8 = uploaded(luminance);
    EXPECT_EQ(Bytes(l8.begin(), l8.begin() + 8), Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Bytes(l8.begin() + 8, l8.begin() + 16), Bytes({17, 18, 19, 20, 21, 22, 23, 24}));
    EXPECT_EQ(l8[16], 0);

    const Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(Texture::update(colour, VQ::Image::KIND_RGBA, rgba.data(), 2, 2), 0);
    // RGBA source bytes are written as B, G, R, A, so {1, 2, 3, 4} becomes {3, 2, 1, 4}.
    EXPECT_EQ(uploaded(colour), Bytes({3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16}));
    // A failed lock makes update return 1.
    mDevice->failNextLock();
    EXPECT_EQ(Texture::update(colour, VQ::Image::KIND_RGBA, rgba.data(), 2, 2), 1);
}

TEST_F(TextureManagerTest, ImagesDecodedByTheCallerBecomeTextures)
{
    auto decoded = [] {
        auto* image = new VQ::PngImage();
        const Bytes png = imageFixture("rgba.png");
        image->decode(png.data(), png.size());
        return image;
    };
    // A second image under the same name and package returns the first texture, and the total
    // counts 1024 bytes only once.
    Texture* logo = mManager->createTextureFromImage("default", decoded(), "logo");
    EXPECT_EQ(mManager->createTextureFromImage("default", decoded(), "logo"), logo);
    EXPECT_EQ(mManager->getTotalBytes(), 1024u);
    mManager->processQueues();
    EXPECT_EQ(patternMismatches(uploadedRgba(logo).data(), 16, 16, PatternChannels::RGBA), 0);
}

// An image whose data stop short of its size, as a damaged file may give.
class ShortImage : public VQ::Image {
public:
    // Fills every given byte with 0x11, so bytes that come from the image can be told apart from
    // zero padding. Width and height both take the given side.
    ShortImage(int32_t pixelKind, uint32_t side, uint32_t bytes)
    {
        kind = pixelKind;
        width = height = side;
        dataSize = bytes;
        data.reset(new uint8_t[bytes]);
        std::fill(data.get(), data.get() + bytes, uint8_t(0x11));
    }
    int load(const std::string&, const std::string&) override { return 1; }
    uint32_t getExtra() override { return 0; }
};

TEST_F(TextureManagerTest, WhatAShortImageDoesNotReachIsUploadedAsZeros)
{
    // 4 x 4 RGBA: two and a half rows of 16 bytes; 8 x 8 DXT1: one and a
    // half of its two rows of blocks (16 bytes each).
    const struct {
        int32_t kind;
        uint32_t side;
        uint32_t bytes;
    } cases[] = {{VQ::Image::KIND_RGBA, 4, 40}, {VQ::Image::KIND_DXT1, 8, 24}};
    for (const auto& c : cases) {
        // The kind is part of the name, so the two cases register two textures.
        const std::string name = "short" + std::to_string(c.kind);
        Texture* texture = mManager->createTextureFromImage("default", new ShortImage(c.kind, c.side, c.bytes), name);
        mManager->processQueues();
        ASSERT_TRUE(texture->mReady) << name;
        const Bytes pixels = uploaded(texture);
        // The upload is larger than the data given. Its first bytes must all be 0x11 and the rest
        // must be 0.
        ASSERT_GT(pixels.size(), c.bytes) << name;
        EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + c.bytes), Bytes(c.bytes, 0x11)) << name;
        EXPECT_EQ(Bytes(pixels.begin() + c.bytes, pixels.end()), Bytes(pixels.size() - c.bytes, 0)) << name;
    }
}

TEST_F(TextureManagerTest, ABatchDecodesAsideAndEndsWithWhatADecodeHereWouldGive)
{
    {
        TextureManager::DecodeBatch batch;
        Texture* texture = mManager->getTexture("rgba_png", "default");
        // The size at once; the pixels, and the device texture, at the end.
        EXPECT_EQ(texture->mWidth, 16u);
        EXPECT_EQ(texture->mSize, 16u * 16u * 4u);
        EXPECT_TRUE(texture->mDecodePending);
        EXPECT_EQ(mManager->creationQueueSize(), 0u);
        EXPECT_EQ(mManager->getTexture("rgba_png", "default"), texture);
        // Another format decodes here, as before.
        EXPECT_NE(mManager->getTexture("photo_image", "default")->mPixels, nullptr);
        EXPECT_EQ(mManager->creationQueueSize(), 1u);
        // finish completes the pending decode and queues it, leaving two textures queued and 2048
        // bytes counted.
        batch.finish();
        EXPECT_FALSE(texture->mDecodePending);
        EXPECT_NE(texture->mPixels, nullptr);
        EXPECT_EQ(mManager->creationQueueSize(), 2u);
        EXPECT_EQ(mManager->getTotalBytes(), 2u * 1024u);
        mManager->processQueues();
        EXPECT_EQ(patternMismatches(uploadedRgba(texture).data(), 16, 16, PatternChannels::RGBA), 0);
    }

    // A missing file fails at the request and a damaged one is reported in
    // the same words, in or out of a batch; in one, the report comes at its
    // end, once every other picture has its pixels.
    for (const bool inBatch : {false, true}) {
        // A fresh manager for each pass keeps the two passes independent.
        mManager.reset();
        mManager = std::make_unique<TextureManager>();
        // An optional lets the same steps run with and without a batch.
        std::optional<TextureManager::DecodeBatch> batch;
        if (inBatch)
            batch.emplace();
        const VQ::FatalReport missing = catchFatal([&] { mManager->getTexture("missing", "default"); });
        Texture* after = nullptr;
        const VQ::FatalReport damaged = catchFatal([&] {
            mManager->getTexture("cut_png", "default");
            after = mManager->getTexture("rgb_png", "default");
            if (batch)
                batch->finish();
        });
        // The batch ends here, after the catch, whether or not finish was reached.
        batch.reset();
        EXPECT_EQ(missing.file, "png_image") << inBatch;
        EXPECT_EQ(missing.line, 57) << inBatch;
        EXPECT_EQ(damaged.file, "png_image") << inBatch;
        EXPECT_EQ(damaged.line, 143) << inBatch;
        // Log lines accumulate across passes, so the count of 2 in the batch pass is one report
        // per pass.
        EXPECT_EQ(countLogLines("ERROR: Failed to load PNG image 'cut_png': libpng could not decode the file"),
                  inBatch ? 2 : 1);
        // Out of a batch, the damaged PNG stops the lambda before rgb_png is asked for, so after
        // stays null. In a batch, the rgb_png request runs and its pixels are decoded before the
        // report.
        EXPECT_EQ(after != nullptr && after->mPixels != nullptr, inBatch);
    }
}

TEST_F(TextureManagerTest, ThreadsAskingForOneNameShareOneTexture)
{
    // In each of five rounds, six threads request one JPEG name at once. All must get the same
    // pointer, with one queued creation and 1024 bytes. Destroying the texture and running a frame
    // end clears it for the next round.
    for (int round = 0; round < 5; ++round) {
        std::vector<Texture*> results(6, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < results.size(); ++i)
            threads.emplace_back([&, i] { results[i] = mManager->getTexture("photo_image", "default"); });
        for (auto& thread : threads)
            thread.join();
        for (Texture* result : results)
            EXPECT_EQ(result, results[0]);
        EXPECT_EQ(mManager->creationQueueSize(), 1u);
        EXPECT_EQ(mManager->getTotalBytes(), 1024u);
        mManager->destroyTexture(results[0]);
        mManager->processQueues();
    }
}

TEST_F(TextureManagerTest, ShutDownCountsEachPackagesTextures)
{
    mManager->getTexture("rgba_png", "default");
    mManager->getTexture("rgb_png", "default");
    mManager->getTexture("rgba_png", "ui");
    mManager->processQueues();
    // Destroying the manager prints one total per package, 2 for "default" and 1 for "ui", each
    // ending in a space before the newline, and destroys all three device textures. flushConsole
    // is called before the capture is read.
    testing::internal::CaptureStdout();
    mManager.reset();
    VQ::flushConsole();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("total textures 2 \n"), std::string::npos) << out;
    EXPECT_NE(out.find("total textures 1 \n"), std::string::npos) << out;
    EXPECT_EQ(textureEvents(false), 3);
}
