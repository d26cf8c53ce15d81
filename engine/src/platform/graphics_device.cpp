/*
 * Gives the defaults that render and texture-stage states start from, the byte layout of each
 * texture format's rows, and what a texture's uploaded pixels say about its alpha. noteUpload sets
 * the texture's opacity flag and fills a table of the highest alpha in each square block of
 * texels. maxAlpha reads that table back for a rectangle of texels, and answers fully opaque
 * whenever the table cannot tell.
 */
#include "graphics_device.h"

#include <algorithm>

namespace VQ {

uint32_t defaultRenderState(RenderState state)
{
    // Any render state not named here starts at 0.
    switch (state) {
    case RenderState::CullMode:
        return uint32_t(Cull::CCW);
    case RenderState::Lighting:
    case RenderState::ZEnable:
    case RenderState::ZWriteEnable:
        return 1;
    case RenderState::SrcBlend:
        return uint32_t(Blend::One);
    case RenderState::DestBlend:
        return uint32_t(Blend::Zero);
    case RenderState::AlphaFunc:
    case RenderState::StencilFunc:
        return uint32_t(Cmp::Always);
    case RenderState::StencilMask:
    case RenderState::StencilWriteMask:
        return 0xFFFFFFFFu;
    case RenderState::StencilFail:
    case RenderState::StencilZFail:
    case RenderState::StencilPass:
        return uint32_t(StencilOp::Keep);
    case RenderState::ColorWriteEnable:
        return 0xF;
    case RenderState::FillMode:
        return uint32_t(Fill::Solid);
    default:
        return 0;
    }
}

uint32_t defaultStageState(uint32_t stage, StageState state)
{
    // Only stage 0 is on by default, modulating colour and taking alpha from its first argument;
    // every later stage starts disabled.
    switch (state) {
    case StageState::ColorOp:
        return uint32_t(stage == 0 ? TextureOp::Modulate : TextureOp::Disable);
    case StageState::AlphaOp:
        return uint32_t(stage == 0 ? TextureOp::SelectArg1 : TextureOp::Disable);
    case StageState::ColorArg1:
    case StageState::AlphaArg1:
        return uint32_t(TextureArg::Texture);
    case StageState::ColorArg2:
    case StageState::AlphaArg2:
        return uint32_t(TextureArg::Current);
    case StageState::AddressU:
    case StageState::AddressV:
    case StageState::AddressW:
        return uint32_t(Address::Wrap);
    case StageState::MinFilter:
    case StageState::MagFilter:
        return uint32_t(Filter::Point);
    default:
        return uint32_t(Filter::None);
    }
}

static bool isBlockFormat(GfxFormat format)
{
    return format == GfxFormat::DXT1 || format == GfxFormat::DXT3 || format == GfxFormat::DXT5;
}

// Bytes in one row; block formats count a row of 4x4 blocks, so a DXT1 width of 10 gives 3 blocks
// of 8 bytes, 24.
uint32_t formatPitch(GfxFormat format, uint32_t width)
{
    switch (format) {
    case GfxFormat::DXT1:
        return ((width + 3) / 4) * 8;
    case GfxFormat::DXT3:
    case GfxFormat::DXT5:
        return ((width + 3) / 4) * 16;
    case GfxFormat::L8:
        return width;
    case GfxFormat::A8L8:
    case GfxFormat::D16:
        return width * 2;
    default:
        return width * 4;
    }
}

uint32_t formatRows(GfxFormat format, uint32_t height)
{
    // Block formats store one row per four texel rows: a height of 10 gives 3.
    return isBlockFormat(format) ? (height + 3) / 4 : height;
}

void GfxTexture::noteUpload(const uint8_t* pixels, size_t bytes)
{
    mBlockAlpha.clear();
    // Block formats are taken as translucent rather than decoded.
    size_t alphaAt = 0, step = 0;
    if (mFormat == GfxFormat::A8R8G8B8) {
        alphaAt = 3;
        step = 4;
    } else if (mFormat == GfxFormat::A8L8) {
        alphaAt = 1;
        step = 2;
    } else {
        // Formats with no alpha channel: opaque for render targets, X8R8G8B8 and L8, while any
        // other (the block formats) counts as translucent.
        mOpaque = mRenderTarget || mFormat == GfxFormat::X8R8G8B8 || mFormat == GfxFormat::L8;
        return;
    }
    mOpaque = pixels != nullptr;
    // A missing or short upload leaves the block table empty, so maxAlpha answers 0xFF for it; a
    // short one is still opaque when every alpha byte it holds is 0xFF.
    if (!pixels || bytes < size_t(mWidth) * mHeight * step) {
        for (size_t i = alphaAt; mOpaque && i < bytes; i += step)
            mOpaque = pixels[i] == 0xFF;
        return;
    }
    // One pass gives both: whether every texel is opaque, and how opaque
    // each block may be.
    const uint32_t across = (mWidth + kAlphaBlock - 1) / kAlphaBlock;
    const uint32_t down = (mHeight + kAlphaBlock - 1) / kAlphaBlock;
    mBlockAlpha.assign(size_t(across) * down, 0);
    // ANDing the alphas keeps 0xFF only if each one is 0xFF.
    uint8_t all = 0xFF;
    for (uint32_t y = 0; y < mHeight; ++y) {
        // Rows are read tightly packed, mWidth * step bytes apart.
        const uint8_t* row = pixels + size_t(y) * mWidth * step + alphaAt;
        uint8_t* blocks = mBlockAlpha.data() + size_t(y / kAlphaBlock) * across;
        for (uint32_t bx = 0; bx < across; ++bx) {
            const uint32_t end = std::min(mWidth, (bx + 1) * kAlphaBlock);
            // Starts from what earlier rows of the same band left, since each block spans several
            // texel rows.
            uint8_t high = blocks[bx];
            for (uint32_t x = bx * kAlphaBlock; x < end; ++x) {
                high = std::max(high, row[size_t(x) * step]);
                all &= row[size_t(x) * step];
            }
            blocks[bx] = high;
        }
    }
    mOpaque = all == 0xFF;
}

uint8_t GfxTexture::maxAlpha(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const
{
    // The rectangle is inclusive; with no table, or a rectangle reaching past the texture, it
    // answers fully opaque, which never understates a texel's alpha.
    if (mBlockAlpha.empty() || x0 > x1 || y0 > y1 || x1 >= mWidth || y1 >= mHeight)
        return 0xFF;
    const uint32_t across = (mWidth + kAlphaBlock - 1) / kAlphaBlock;
    uint8_t high = 0;
    for (uint32_t by = y0 / kAlphaBlock; by <= y1 / kAlphaBlock; ++by) {
        const uint8_t* blocks = mBlockAlpha.data() + size_t(by) * across;
        for (uint32_t bx = x0 / kAlphaBlock; bx <= x1 / kAlphaBlock; ++bx)
            high = std::max(high, blocks[bx]);
    }
    return high;
}

}  // namespace VQ

namespace VQ {

void DeviceStateBlock::setDefaults()
{
    // Every render state and each stage's states are overwritten, so nothing set earlier survives.
    for (uint32_t i = 0; i < uint32_t(RenderState::Count); ++i)
        render[i] = defaultRenderState(RenderState(i));
    for (uint32_t st = 0; st < MAX_TEXTURE_STAGES; ++st)
        for (uint32_t i = 0; i < uint32_t(StageState::Count); ++i)
            stage[st][i] = defaultStageState(st, StageState(i));
}

}  // namespace VQ
