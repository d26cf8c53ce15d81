// The sprite scene node: its sprite, the per-frame step, drawing with masks
// and distortion, and the hit test.

#include "animationeditor/sprite_scene_node.h"

#include "animationeditor/scene_stencil.h"

#include "animation.h"
#include "config_manager.h"
#include "file_system.h"
#include "render_system.h"
#include "sprite.h"
#include "sprite_manager.h"
#include "xml_cached_files_manager.h"
#include "xml_data_reader.h"

namespace AE {

namespace {

// Every sprite this file creates, clones or releases goes through this one manager instance.
VQ::SpriteManager<VQ::Sprite>* sprites()
{
    return VQ::SpriteManager<VQ::Sprite>::instance();
}

}  // namespace

// Gives an empty string when no config manager exists. The XML readers in this file take this
// value as their language.
std::string currentLanguage()
{
    return VQ::ConfigManager::exists() ? VQ::ConfigManager::instance()->currentLanguage() : std::string();
}

// The language package is used only when the language is non-empty, a file system exists and that
// package holds the image; in every other case the image loads from "default".
std::string imagePackage(const std::string& image)
{
    const std::string language = currentLanguage();
    if (!language.empty() && VQ::FileSystem::exists() && VQ::FileSystem::instance()->contains(language, image))
        return language;
    return "default";
}

// Starts with a sprite that has no texture. Its tracks and an empty sheet animation are ready
// before any image is set.
SpriteSceneNode::SpriteSceneNode() : sprite(sprites()->createSpriteFromTexture(nullptr))
{
    bindSpriteTracks();
    newSheetAnimation();
}

SpriteSceneNode::SpriteSceneNode(const SpriteSceneNode& source, ISceneNode* newParent)
    : ISceneNode(source, newParent),
      // A source without a sprite has nothing to copy; loading its file name
      // as an image would stop the program when it names a description.
      sprite(source.sprite ? sprites()->cloneSprite(source.sprite) : nullptr),
      blendMode(source.blendMode),
      distortion(source.distortion),
      srcRect(source.srcRect),
      animFrameIndex(source.animFrameIndex),
      clipEnabled(source.clipEnabled),
      clipRectL(source.clipRectL),
      clipRectT(source.clipRectT),
      clipRectR(source.clipRectR),
      clipRectB(source.clipRectB),
      maskMode(source.maskMode)
{
    // This sets frameIndexInterpolation, which the next line writes through, so it has to run
    // first.
    bindSpriteTracks();
    *frameIndexInterpolation = animFrameIndex;
    // Rebuilds the source's sheet frames one by one. A frame with no matching entry in the
    // source's sheetFrames takes its own index; for example, 3 frames with 2 entries e0 and e1
    // give e0, e1, 2.
    newSheetAnimation();
    for (size_t i = 0; i < source.sheetFrameCount(); ++i)
        appendSheetFrame(source.sheetFrameRect(i), source.sheetFrames.size() > i ? source.sheetFrames[i] : int32_t(i));
}

SpriteSceneNode::~SpriteSceneNode()
{
    sheetAnimation.reset();
    sheetFrames.clear();
    // The sprite is returned to the manager, not deleted, and only when there is one.
    if (sprite)
        sprites()->releaseSprite(sprite);
    sprite = nullptr;
}

ISceneNode* SpriteSceneNode::clone(ISceneNode* newParent) const
{
    return new SpriteSceneNode(*this, newParent);
}

void SpriteSceneNode::bindSpriteTracks()
{
    SceneNodeAnimation& a = *animation;
    // The blend mode and frame index tracks are bound with false as the last argument, unlike the
    // others. frameIndex picks the sheet rectangle in updateDerived.
    a.bind("blendMode", &blendMode, false);
    a.bind("frameIndex", &frameIndex, false);
    a.bind("animFrameIndex", &animFrameIndex);
    a.bind("texPos", &texPos);
    a.bind("clipEnabled", &clipEnabled);
    a.bind("clipRectL", &clipRectL);
    a.bind("clipRectR", &clipRectR);
    a.bind("clipRectT", &clipRectT);
    a.bind("clipRectB", &clipRectB);
    // A pointer to this track's interpolation flag is kept so that updateDerived and the copy
    // constructor can set it from animFrameIndex.
    frameIndexInterpolation = &a.interpolationFlag("frameIndex");
}

void SpriteSceneNode::newSheetAnimation()
{
    // A separate animation whose "srcRect" track holds one key per sheet frame. Replacing it drops
    // every earlier frame.
    sheetAnimation = std::make_unique<VQ::Animation>();
    sheetAnimation->bindRect("srcRect", &srcRect);
}

size_t SpriteSceneNode::sheetFrameCount() const
{
    return sheetAnimation->frameCount();
}

VQ::Rect SpriteSceneNode::sheetFrameRect(size_t index) const
{
    // The index must be below sheetFrameCount(), because the returned key is dereferenced without
    // a check.
    return *sheetAnimation->rectKeyAt("srcRect", unsigned(index));
}

void SpriteSceneNode::appendSheetFrame(const VQ::Rect& rect, int32_t entry)
{
    // Each new frame has duration 0. Its rectangle goes into the key that is now last, and its
    // entry is pushed at the same index, so frames and sheetFrames stay paired.
    sheetAnimation->addFrame(0.0f);
    *sheetAnimation->rectKeyAt("srcRect", unsigned(sheetAnimation->frameCount() - 1)) = rect;
    sheetFrames.push_back(entry);
}

void SpriteSceneNode::takeSourceRect()
{
    // A missing sprite or one without source rectangles gives an empty rectangle.
    srcRect = sprite && !sprite->sourceRects().empty() ? sprite->sourceRects().front() : VQ::Rect();
}

// --- The sprite ---

void SpriteSceneNode::setSprite(VQ::Sprite* newSprite)
{
    // Passing the sprite already held would otherwise release it and then keep using it. From here
    // on the node releases newSprite.
    if (newSprite == sprite)
        return;
    if (sprite)
        sprites()->releaseSprite(sprite);
    sprite = newSprite;
    if (sprite)
        takeSourceRect();
}

void SpriteSceneNode::setImage(const std::string& image)
{
    if (!sprite)
        sprite = sprites()->createSpriteFromTexture(nullptr);
    sprite->loadTexture(image, imagePackage(image));
    fileName = image;
    // The source rectangle covers the whole sprite; for example, a 128×64 image gives (0, 0, 128,
    // 64).
    srcRect = VQ::Rect(0.0f, 0.0f, sprite->size().x, sprite->size().y);
}

void SpriteSceneNode::loadSprite(const std::string& image, const std::string& table)
{
    // The old sprite is released first, so a failed load leaves the node without a sprite and with
    // its previous file and table names.
    if (sprite)
        sprites()->releaseSprite(sprite);
    sprite = nullptr;
    // At effects level 0 or below, only the Lua script is tried. Otherwise the XML description is
    // preferred when it holds the table. The reader is released on both paths.
    if (effectsLevel <= 0) {
        sprite = sprites()->tryCreateSpriteFromScript(image, table, "default");
    } else {
        VQ::XmlCachedFilesManager* cache = VQ::XmlCachedFilesManager::instance();
        VQ::XmlDataReader* reader = cache->getReader(currentLanguage(), image);
        const pugi::xml_node described = reader->currentNode().child(table.c_str());
        if (described) {
            reader->setCurrentNode(described);
            sprite = sprites()->createSpriteFromXml(*reader);
        } else {
            sprite = sprites()->tryCreateSpriteFromScript(image, table, "default");
        }
        cache->releaseReader(reader);
    }
    if (!sprite)
        return;
    fileName = image;
    tableName = table;
    takeSourceRect();
}

// --- Per frame ---

void SpriteSceneNode::updateDerived(float dt)
{
    ISceneNode::updateDerived(dt);
    if (!sprite)
        return;
    // An out-of-range frame index leaves srcRect as it was.
    if (frameIndex >= 0 && size_t(frameIndex) < sheetAnimation->frameCount())
        srcRect = *sheetAnimation->rectKeyAt("srcRect", unsigned(frameIndex));
    // The shown rectangle is srcRect moved by texPos; for example, (0, 0, 32, 32) with texPos (8,
    // 0) becomes (8, 0, 40, 32).
    shownRect = VQ::Rect(srcRect.left + texPos.x, srcRect.top + texPos.y, srcRect.right + texPos.x,
                         srcRect.bottom + texPos.y);
    sprite->setBlendMode(blendMode);
    *frameIndexInterpolation = animFrameIndex;
}

VQ::Vector2f SpriteSceneNode::getReferencePoint() const
{
    // This is the translation part of the world matrix.
    return VQ::Vector2f(worldMatrix.m20, worldMatrix.m21);
}

VQ::Vector2f SpriteSceneNode::getSize() const
{
    return sprite ? sprite->size() : VQ::Vector2f(0.0f, 0.0f);
}

void SpriteSceneNode::setSize(const VQ::Vector2f& size)
{
    if (sprite)
        sprite->setSize(size);
}

// --- Drawing ---

SpriteSceneNode* SpriteSceneNode::findMask() const
{
    return findMaskNode(*this);
}

void SpriteSceneNode::render()
{
    // A world alpha of 1 or less draws nothing.
    if (!sprite || !enabled || worldColor.a <= 1)
        return;
    sprite->setSourceRect(0, shownRect, true);
    sprite->setRotationCenter(VQ::Vector2f(0.0f, 0.0f));
    // The sprite is marked dirty only when the clip flag actually changes.
    if (sprite->clipEnabled() != clipEnabled) {
        sprite->setClipEnabled(clipEnabled);
        sprite->markDirty();
    }
    if (clipEnabled) {
        const Matrix3& m = worldMatrix;
        // The corners are mapped through the world matrix as x·m00 + y·m10 + m20 and x·m01 + y·m11
        // + m21. Only the top-left and bottom-right corners are mapped.
        auto mapX = [&m](float x, float y) { return x * m.m00 + y * m.m10 + m.m20; };
        auto mapY = [&m](float x, float y) { return x * m.m01 + y * m.m11 + m.m21; };
        sprite->setClipRect(VQ::Rect(mapX(clipRectL, clipRectT), mapY(clipRectL, clipRectT),
                                     mapX(clipRectR, clipRectB), mapY(clipRectR, clipRectB)));
    }
    applyCamera();
    sprite->setColor(worldColor);
    // Blend modes outside 0 to 3 are not passed to the sprite.
    if (blendMode >= 0 && blendMode <= 3)
        sprite->setBlendMode(blendMode);

    VQ::RenderSystem* render = VQ::RenderSystem::instance();
    // Mode 2 is a masked sprite. The stencil is cleared and redrawn only when its mask differs
    // from activeClipNode, so consecutive sprites with the same mask reuse it.
    if (maskMode == 2) {
        SpriteSceneNode* mask = findMask();
        if (mask && mask != activeClipNode) {
            render->clearStencil();
            drawMask(mask);
        }
        if (mask)
            render->useStencilMask();
    }
    if (distortion)
        render->beginDistortion();
    // A mode-1 node is itself a mask: it is drawn only through drawMask, never here.
    if (maskMode != 1) {
        sprite->transformVertices(&worldMatrix.m00);
        sprite->draw();
    }
    // The stencil is switched off before distortion ends, the reverse of the order in which they
    // were switched on.
    if (maskMode == 2)
        render->disableStencil();
    if (distortion)
        render->endDistortion();
}

void SpriteSceneNode::drawMask(SpriteSceneNode* mask)
{
    // Only a node in mask mode 1 can fill the stencil.
    if (!mask || mask->maskMode != 1)
        return;
    VQ::RenderSystem* render = VQ::RenderSystem::instance();
    render->beginStencilMask();
    if (mask->sprite) {
        mask->sprite->transformVertices(&mask->worldMatrix.m00);
        mask->sprite->draw();
    }
    render->endStencilMask();
    // The node is recorded even when it has no sprite, so render does not redraw the stencil for
    // it again.
    activeClipNode = mask;
}

bool SpriteSceneNode::hitTest(float x, float y, bool checkAlpha)
{
    if (checkAlpha && worldColor.a == 0)
        return false;
    // A scale below 0.0001 on either axis makes the sprite count as having no area.
    if (!sprite || scaleX < 0.0001f || scaleY < 0.0001f)
        return false;
    const VQ::Vector2f size = getSize();
    const Matrix3& m = worldMatrix;
    // u and v are the sprite's width and height edges in world space, and p is the point relative
    // to the sprite's origin.
    const VQ::Vector2f u(m.m00 * size.x, m.m01 * size.x);
    const VQ::Vector2f v(m.m10 * size.y, m.m11 * size.y);
    const VQ::Vector2f p(x - m.m20, y - m.m21);
    const VQ::Vector2f c = basisCoefficients(u, v, p);
    // A switched-off sprite draws nothing, so nothing there can be pressed;
    // its children still draw by their own flags.
    if (enabled && c.x >= 0.0f && c.x <= 1.0f && c.y >= 0.0f && c.y <= 1.0f)
        return true;
    // Otherwise the base test decides.
    return ISceneNode::hitTest(x, y, checkAlpha);
}

}  // namespace AE
