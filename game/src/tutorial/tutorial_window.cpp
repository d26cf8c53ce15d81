/*
 * Builds and drives the modal hint window that lessons show. It is a UI tree from
 * "tutorial_window_ui" whose "gui" child hosts an animated scene, plus a blackout renderer
 * inserted as the tree's first child. A lesson sets text, arrow markers and blackout, then calls
 * open with a point, and placeArrow moves the blackout and the window there. Closing plays the
 * "hide" marker, either through the button or through close. When that marker finishes,
 * onMarkerFinished hides the tree and tells the listener, which deletes the window. SolidBlackout
 * shades the whole scene, while MaskBlackout draws a three-by-three grid of quads whose middle one
 * holds the mask sprite.
 */
#include "tutorial/tutorial_window.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "color.h"
#include "fatal_error.h"
#include "function.h"
#include "meta/workspace.h"
#include "render_system.h"
#include "sprite.h"
#include "sprite_description.h"
#include "sprite_manager.h"
#include "tutorial/tutorial_lesson.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "vertex_layout.h"

namespace {

VQ::Vector2f sceneSize()
{
    const Workspace* workspace = gameWorkspace();
    // Without a workspace the fixed fallback size is used, so blackouts and the centred window
    // still get a size.
    return workspace ? workspace->getSceneSize() : VQ::Vector2f(1726.0f, 970.0f);
}

bool portrait()
{
    const Workspace* workspace = gameWorkspace();
    return workspace && workspace->isPortrait();
}

}  // namespace

// --- Blackouts ---

SolidBlackout::SolidBlackout()
{
    sprite = VQ::SpriteManager<VQ::Sprite>::instance()->createSpriteFromTexture(nullptr);
    // setOrigin ignores its point and only sizes the sprite to the scene, so this one call gives
    // the initial size.
    setOrigin(VQ::Vector2f(0.0f, 0.0f));
}

SolidBlackout::~SolidBlackout()
{
    if (auto* sprites = VQ::SpriteManager<VQ::Sprite>::instancePtr())
        sprites->releaseSprite(sprite);
}

void SolidBlackout::setOrigin(const VQ::Vector2f& point)
{
    (void)point;
    if (sprite)
        sprite->setSize(sceneSize());
}

void SolidBlackout::render()
{
    if (!sprite)
        return;
    const VQ::Color shade(0.0f, 0.0f, 0.0f, alpha);
    // Every vertex is recoloured black with the current alpha on each render, so an alpha change
    // shows on the next frame.
    for (uint32_t i = 0; i < sprite->vertexCount(); ++i)
        sprite->setVertexColor(i, shade);
    sprite->markDirty();
    sprite->updateVertices();
    sprite->draw();
}

MaskBlackout::MaskBlackout(const std::string& maskFile, const std::string& maskTable)
{
    sprite = VQ::SpriteManager<VQ::Sprite>::instance()->createSpriteFromScript(maskFile, maskTable, "default");
    renderData = std::make_unique<VQ::RenderData>();
    // The loops below write vertices 0 through 35, which is nine quads of four, so VERTEX_COUNT
    // must be at least 36.
    VQ::allocateSpriteVertices(*renderData, VERTEX_COUNT);
    if (const VQ::RenderData* quad = sprite->quadRenderData())
        renderData->addTextureReferences(*quad);
    // The middle quad shows the whole mask; the outer ones repeat its
    // border texels, so the mask's dark border covers the rest of the screen.
    const VQ::Vector2f scale = sprite->texelScale();
    const VQ::Vector2f topLeft = *sprite->gridTexCoord(0, 0);
    const VQ::Vector2f bottomRight = *sprite->gridTexCoord(sprite->cols(), sprite->rows());
    const float us[4] = {topLeft.x, topLeft.x, bottomRight.x, bottomRight.x};
    const float vs[4] = {topLeft.y, topLeft.y, bottomRight.y, bottomRight.y};
    VQ::VertexAccess access(*renderData);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const int first = (row * 3 + col) * 4;
            // Corners run top-left, top-right, bottom-right, bottom-left, the same order setOrigin
            // uses, so each texture coordinate meets its position.
            const int corner[4][2] = {{col, row}, {col + 1, row}, {col + 1, row + 1}, {col, row + 1}};
            for (int k = 0; k < 4; ++k) {
                float* uv = access.texCoord(uint32_t(first + k));
                uv[0] = us[corner[k][0]] * scale.x;
                uv[1] = vs[corner[k][1]] * scale.y;
                // Depth is set once here; setOrigin writes only x, y and colour.
                access.position(uint32_t(first + k))[2] = 1.0f;
            }
        }
    }
}

MaskBlackout::~MaskBlackout()
{
    if (auto* sprites = VQ::SpriteManager<VQ::Sprite>::instancePtr())
        sprites->releaseSprite(sprite);
}

void MaskBlackout::setOrigin(const VQ::Vector2f& point)
{
    origin = point;
    // Example: origin (400, 300), offset (10, -20), padding (5, 5) and a 200 by 100 mask give a
    // middle quad from x 405 to 605 and y 275 to 375. The outer quads reach 0 and the scene size.
    const VQ::Vector2f& offset = offsets[portrait() ? 1 : 0];
    const float x0 = origin.x + offset.x - maskPadding.x;
    const float y0 = origin.y + offset.y - maskPadding.y;
    const VQ::Vector2f size = sprite ? sprite->size() : VQ::Vector2f(0.0f, 0.0f);
    const VQ::Vector2f screen = sceneSize();
    const float xs[4] = {0.0f, x0, x0 + size.x, screen.x};
    const float ys[4] = {0.0f, y0, y0 + size.y, screen.y};
    // Alpha goes into the vertex colours only here, so a new alpha shows after the next setOrigin,
    // not at render.
    const VQ::Color tint(1.0f, 1.0f, 1.0f, alpha);
    VQ::VertexAccess access(*renderData);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const int first = (row * 3 + col) * 4;
            const int corner[4][2] = {{col, row}, {col + 1, row}, {col + 1, row + 1}, {col, row + 1}};
            for (int k = 0; k < 4; ++k) {
                float* at = access.position(uint32_t(first + k));
                at[0] = xs[corner[k][0]];
                at[1] = ys[corner[k][1]];
                *access.color(uint32_t(first + k)) = tint;
            }
        }
    }
}

void MaskBlackout::render()
{
    // Its own draw call: the grid's vertices do not join a sprite batch.
    VQ::RenderSystem* render = VQ::RenderSystem::instance();
    // Flushing on both sides keeps queued sprites before the grid and later sprites after it.
    render->flushBatch();
    render->drawRenderData(renderData.get());
    render->flushBatch();
}

// --- The window ---

TutorialWindow::BlackoutRenderer::~BlackoutRenderer()
{
    // The renderer owns its blackout; setBlackout replaces and deletes it.
    delete blackout;
}

void TutorialWindow::BlackoutRenderer::beginRender()
{
    // visible is set by open and cleared when the hide marker ends, so the blackout shows only
    // between the two.
    if (blackout && visible)
        blackout->render();
}

void TutorialWindow::BlackoutRenderer::update(float dt)
{
    if (blackout)
        blackout->update(dt);
}

TutorialWindow::TutorialWindow(bool hasArrow, bool hasButton, TutorialWindowListener* listener) :
    hasArrow(hasArrow), hasButton(hasButton), listener(listener)
{
    root = VQ::UIManager::instance()->loadUI("tutorial_window_ui", "TutorialWindow", nullptr, "default");
    root->modal = true;
    blackoutRenderer = new BlackoutRenderer();
    blackoutRenderer->parent = root;
    root->insertChild(blackoutRenderer, 0);
    if (VQ::UIWidget* button = root->findChild("btnClose"))
        button->connect("clicked",
                        std::make_unique<VQ::Function<TutorialWindow>>(this, &TutorialWindow::onCloseClicked));
    auto* host = dynamic_cast<VQ::UISceneNode*>(root->findChild("gui"));
    scene = host ? host->node : nullptr;
    if (!scene)
        VQ::assertFailed("VQ", "tutorial_window_ui hosts no scene in 'gui'", "tutorial_window", __LINE__);
    // The scene is stopped so that nothing animates until open starts its markers.
    scene->playing = false;
    scene->stop(true);
    showMarker = scene->requireMarker("show");
    hideMarker = scene->requireMarker("hide");
    // Listening to both markers is how onMarkerFinished learns that showing or hiding has ended.
    if (showMarker)
        showMarker->addListener(this);
    if (hideMarker)
        hideMarker->addListener(this);
    root->hideForcibly();
    // An arrowless window gets its "center" marker once, here; placeArrow then keeps it at the
    // scene centre.
    if (!hasArrow)
        startMarker("center");
    setAura(true);
}

TutorialWindow::~TutorialWindow()
{
    // The scene outlives the window until the UI manager's next update.
    if (showMarker)
        showMarker->removeListener(this);
    if (hideMarker)
        hideMarker->removeListener(this);
    // The tree outlives the window until the UI manager's next update: its
    // button must not call back meanwhile. At shut-down the manager may
    // have taken the tree already.
    if (!root || !VQ::UIManager::instancePtr())
        return;
    if (VQ::UIWidget* button = root->findChild("btnClose"))
        button->disable();
    root->deleteMark = true;
}

void TutorialWindow::startMarker(const std::string& name)
{
    if (AE::Marker* marker = scene ? scene->getMarker(name) : nullptr)
        marker->start(true);
}

void TutorialWindow::setArrowMarkers(const std::string& landscape, const std::string& portraitName)
{
    arrowMarkers[0] = landscape;
    arrowMarkers[1] = portraitName;
}

void TutorialWindow::setText(const std::string& key)
{
    auto* text = dynamic_cast<AE::TextSceneNode*>(scene ? scene->findNode("#text") : nullptr);
    if (!text)
        return;
    text->localized = true;
    text->setText(key);
    text->updateText();
}

void TutorialWindow::setBlackout(Blackout* blackout)
{
    // Passing the blackout already held changes nothing. Any other pointer, null included, deletes
    // the old one, so callers must not keep or delete a blackout after handing it over.
    if (blackoutRenderer->blackout != blackout)
        delete blackoutRenderer->blackout;
    blackoutRenderer->blackout = blackout;
}

void TutorialWindow::setAura(bool on)
{
    if (AE::ISceneNode* aura = scene ? scene->findNode("#aura") : nullptr)
        aura->setEnabled(on);
}

void TutorialWindow::open(const VQ::Vector2f& point)
{
    // "init" runs before the arrow and button variants, and all of them run before the tree is
    // shown and the show marker starts.
    startMarker("init");
    startMarker(hasArrow ? "show_arrow" : "hide_arrow");
    startMarker(hasButton ? "show_button" : "hide_button");
    // The button's enabled state changes only when it differs from hasButton.
    if (VQ::UIWidget* button = root->findChild("btnClose"); button && button->enabled != hasButton) {
        if (hasButton)
            button->enable();
        else
            button->disable();
    }
    root->showForcibly();
    onScreen = true;
    blackoutRenderer->setVisible(true);
    if (showMarker)
        showMarker->start(true);
    placeArrow(point);
}

void TutorialWindow::placeArrow(const VQ::Vector2f& point)
{
    if (blackoutRenderer->blackout)
        blackoutRenderer->blackout->setOrigin(point);
    arrowPoint = point;
    if (hasArrow) {
        // The arrow marker is picked by the orientation at each placement. With an arrow, the root
        // sits at the point itself; without one it sits at the scene centre, for example (863,
        // 485) in a 1726 by 970 scene.
        startMarker(arrowMarkers[portrait() ? 1 : 0]);
        root->position = point;
    } else {
        const VQ::Vector2f size = sceneSize();
        root->position = VQ::Vector2f(size.x / 2.0f, size.y / 2.0f);
    }
}

bool TutorialWindow::isShown() const
{
    return onScreen;
}

void TutorialWindow::onCloseClicked()
{
    const auto playing = [](const AE::Marker* m) { return m && m->getState() == AE::Marker::PLAYING; };
    // Clicks while either marker plays are ignored. A click during the appear animation does
    // nothing, and a second click does not restart hiding.
    if (!playing(showMarker) && !playing(hideMarker) && hideMarker)
        hideMarker->start(true);
}

void TutorialWindow::close()
{
    // Unlike the button, close may start hiding while the show marker still plays.
    if (hideMarker && hideMarker->getState() != AE::Marker::PLAYING)
        hideMarker->start(true);
}

void TutorialWindow::onMarkerFinished(AE::Marker* marker)
{
    // The end of the show marker only notifies the listener. The only other marker this window
    // listens to is hide, whose end closes the window.
    if (marker == showMarker) {
        if (listener)
            listener->onWindowShown();
        return;
    }
    blackoutRenderer->setVisible(false);
    root->hideForcibly();
    // The state is cleared before the listener call because the window may no longer exist after
    // it.
    onScreen = false;
    // The listener deletes the window here.
    if (listener)
        listener->onWindowClosed();
}
