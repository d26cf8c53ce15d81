// The map's camera: its bounds read from the camera node's markers, laid
// out for the screen's orientation, placed on a level or a remembered spot,
// and moved by the drag, fling and wheel of the map camera.

#include "flow/main_mode_map_state.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "animationeditor/movie_camera.h"
#include "animationeditor/sprite_scene_node.h"
#include "flow/game_state_manager.h"
#include "flow/main_mode.h"
#include "flow/main_mode_map_state_shared.h"
#include "flow/scene_layout.h"
#include "input_manager.h"
#include "render_system.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_widget.h"

using namespace MainModeMap;

namespace {

// What a node draws, in its tree's units: the sprites under it that show
// (enabled, not clear, painted over what lies below rather than added to
// it as light, as the glows are). False when it draws none.
bool drawnBox(const AE::ISceneNode* node, VQ::Rect& box, bool found = false)
{
    if (!node || !node->enabled)
        return found;
    if (node->kind() == AE::SCENE_NODE_SPRITE) {
        const auto* sprite = static_cast<const AE::SpriteSceneNode*>(node);
        if (sprite->sprite && sprite->blendMode == 0 && node->getWorldColor().a > 0) {
            const VQ::Vector2f size = node->getSize();
            for (const auto& [cx, cy] : {std::pair{0.0f, 0.0f}, {size.x, 0.0f}, {0.0f, size.y}, {size.x, size.y}}) {
                float x = 0.0f;
                float y = 0.0f;
                node->worldMatrix.transformPoint(cx, cy, x, y);
                box = found ? VQ::Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                                     std::max(box.bottom, y)}
                            : VQ::Rect{x, y, x, y};
                found = true;
            }
        }
    }
    for (const AE::ISceneNode* child : node->children)
        found = drawnBox(child, box, found);
    return found;
}

}  // namespace

void MainModeMapState::readCameraBounds()
{
    camera.orientationBounds[0] = camera.orientationBounds[1] = CameraBounds();
    camera.overscroll = {0.0f, 0.0f};
    if (!cameraNode)
        return;
    for (const auto& marker : cameraNode->markers)
        camera.readMarker(marker->name);
}

void MainModeMapState::applyOrientation(bool portrait)
{
    if (auto* host = dynamic_cast<VQ::UISceneNode*>(mapInterface))
        applySceneNodeLayout(host->node);
    if (mapInterface)
        for (VQ::UIWidget* child : mapInterface->children)
            applyWidgetLayout(child);
    if (episodeScene)
        applySceneNodeLayout(episodeScene);
    const VQ::WorkspaceViewport viewport =
        VQ::RenderSystem::exists() ? VQ::RenderSystem::instance()->workspaceViewport() : VQ::WorkspaceViewport();
    camera.applyBounds(portrait, sceneSize(), viewport);
    updateCamera(0.0f);
}

VQ::Vector2f MainModeMapState::cameraTargetForLevel(int part, int level) const
{
    const AE::ISceneNode* node = levelNode(part, level);
    if (!node)
        return camera.clampToBounds(cameraPosition);
    const VQ::Vector2f scene = sceneSize();
    const VQ::Vector2f zoom = cameraNode ? VQ::Vector2f(cameraNode->scaleX, cameraNode->scaleY) : VQ::Vector2f(1, 1);
    const VQ::Vector2f target(node->worldPosition.x - scene.x / 2.0f / (zoom.x != 0.0f ? zoom.x : 1.0f),
                              node->worldPosition.y - scene.y / 2.0f / (zoom.y != 0.0f ? zoom.y : 1.0f));
    return camera.clampToBounds(target);
}

CameraFrame MainModeMapState::cameraFrame()
{
    const VQ::Vector2f scene = sceneSize();
    const VQ::WorkspaceViewport viewport =
        VQ::RenderSystem::exists() ? VQ::RenderSystem::instance()->workspaceViewport() : VQ::WorkspaceViewport();
    const float scale = viewport.scale > 0.0f ? viewport.scale : 1.0f;
    const float mx = -std::min(viewport.offset.x, 0.0f) / scale;
    const float my = -std::min(viewport.offset.y, 0.0f) / scale;
    const float zx = cameraNode && cameraNode->scaleX != 0.0f ? cameraNode->scaleX : 1.0f;
    const float zy = cameraNode && cameraNode->scaleY != 0.0f ? cameraNode->scaleY : 1.0f;
    // A workspace box as the map under a camera at (0, 0).
    auto onMap = [&](const VQ::Rect& box) {
        return VQ::Rect{scene.x / 2.0f + (box.left - scene.x / 2.0f) / zx, scene.y / 2.0f + (box.top - scene.y / 2.0f) / zy,
                      scene.x / 2.0f + (box.right - scene.x / 2.0f) / zx,
                      scene.y / 2.0f + (box.bottom - scene.y / 2.0f) / zy};
    };
    CameraFrame frame;
    frame.view = onMap({mx, my, scene.x - mx, scene.y - my});
    // The panel as the interface's last layout left it.
    VQ::Rect panel;
    if (guiScene)
        AE::ISceneNode::update(guiScene, 0.0f);
    if (drawnBox(topPanel, panel))
        frame.covered = onMap(panel);
    return frame;
}

VQ::Vector2f MainModeMapState::framedWhole(VQ::Vector2f target, const AE::ISceneNode* focus)
{
    // A medallion cut weighs more than every gate: the levels are what the
    // player looks for.
    std::vector<FramePiece> places;
    VQ::Rect box;
    for (const MapPartView& view : partViews)
        if (drawnBox(view.blocker, box))
            places.push_back({box, 1});
    const int levelWeight = static_cast<int>(places.size()) + 1;
    for (const MapPartView& view : partViews)
        for (const AE::ISceneNode* node : view.levelNodes)
            if (drawnBox(node, box))
                places.push_back({box, levelWeight});
    VQ::Rect focusBox;
    const bool focused = drawnBox(focus, focusBox);
    return camera.frameWhole(target, places, cameraFrame(), focused ? &focusBox : nullptr);
}

void MainModeMapState::placeCamera()
{
    // A camera placed afresh (on the player's level, or after a step to
    // another episode) stands where it cuts no medallion or gate at the
    // screen's edges or under the top panel; one put back where the player
    // left it stays there.
    if (cameraPosition == VQ::Vector2f(0.0f, 0.0f)) {
        cameraPosition =
            framedWhole(cameraTargetForLevel(mode->partIndex, mode->levelIndex), levelNode(mode->partIndex, mode->levelIndex));
    } else if (cameraJump != 0) {
        const bool portrait = GameStateManager::exists() && GameStateManager::instance()->isPortrait();
        VQ::Vector2f target = camera.jumpPosition(cameraJump, portrait);
        const AE::ISceneNode* focus = nullptr;
        // Back from the next episode the player arrives at this one's end:
        // its last level stands in the middle, with the gate beyond it,
        // where the map's left limit showed them cut on a narrower screen.
        if (cameraJump == 2)
            for (int part = static_cast<int>(partViews.size()) - 1; part >= 0; --part)
                if (!partViews[part].levelNodes.empty()) {
                    const int last = static_cast<int>(partViews[part].levelNodes.size()) - 1;
                    target = cameraTargetForLevel(part, last);
                    focus = levelNode(part, last);
                    break;
                }
        // Inside the limits at once: the first frame shows no black past
        // the map's edge.
        cameraPosition = framedWhole(target, focus);
        cameraJump = 0;
    }
    // The orientation's settling ran before the camera was placed; a
    // position remembered on another screen may lie past today's limits.
    camera.settling = true;
    if (cameraNode) {
        cameraNode->setPosition(cameraPosition);
        cameraNode->view.position = VQ::Vector2f(-cameraPosition.x, -cameraPosition.y);
    }
}

void MainModeMapState::updateCamera(float dt)
{
    if (!cameraNode)
        return;
    CameraInput input;
    VQ::InputManager* manager = VQ::InputManager::instancePtr();
    if (VQ::MouseDevice* mouse = manager ? manager->mouse() : nullptr) {
        if (VQ::RenderSystem::exists()) {
            const VQ::Vector2<int32_t> at = VQ::RenderSystem::instance()->screenToWorkspace(mouse->x, mouse->y);
            input.pointer = {static_cast<float>(at.x), static_cast<float>(at.y)};
        }
        input.leftDown = (mouse->left & 0x80) != 0;
        input.leftWasDown = (mouse->previousLeft & 0x80) != 0;
        input.wheel = mouse->wheel;
    }
    input.guiHit = guiScene && guiScene->hitTest(input.pointer.x, input.pointer.y, false);
    input.episodeButtonActive = (nextEpisodeButton && nextEpisodeButton->state != MapButton::REGULAR) ||
                                (prevEpisodeButton && prevEpisodeButton->state != MapButton::REGULAR);
    input.inputAllowed = walkState == Walk::IDLE && !awardFlight;
    input.walkIdle = walkState == Walk::IDLE;
    VQ::Vector2f position(cameraNode->posX, cameraNode->posY);
    if (!camera.update(position, dt, input))
        return;
    cameraNode->setPosition(position);
    // The camera stands at the scene's root: its view is its position, now
    // rather than after the scene's next update.
    cameraNode->view.position = VQ::Vector2f(-position.x, -position.y);
}
