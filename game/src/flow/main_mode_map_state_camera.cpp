// The map's camera: its bounds read from the camera node's markers, laid
// out for the screen's orientation, placed on a level or a remembered spot,
// and moved by the drag, fling and wheel of the map camera.

#include "flow/main_mode_map_state.h"

#include "animationeditor/movie_camera.h"
#include "flow/game_state_manager.h"
#include "flow/main_mode.h"
#include "flow/main_mode_map_state_shared.h"
#include "flow/scene_layout.h"
#include "input_manager.h"
#include "render_system.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_widget.h"

using namespace MainModeMap;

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

void MainModeMapState::placeCamera()
{
    if (cameraPosition == VQ::Vector2f(0.0f, 0.0f)) {
        cameraPosition = cameraTargetForLevel(mode->partIndex, mode->levelIndex);
    } else if (cameraJump != 0) {
        const bool portrait = GameStateManager::exists() && GameStateManager::instance()->isPortrait();
        cameraPosition = camera.jumpPosition(cameraJump, portrait);
        // Back from the next episode the player arrives at this one's end:
        // its last level stands in the middle, with the gate beyond it,
        // where the map's left limit showed them cut on a narrower screen.
        if (cameraJump == 2)
            for (int part = static_cast<int>(partViews.size()) - 1; part >= 0; --part)
                if (!partViews[part].levelNodes.empty()) {
                    cameraPosition =
                        cameraTargetForLevel(part, static_cast<int>(partViews[part].levelNodes.size()) - 1);
                    break;
                }
        cameraJump = 0;
    }
    // The orientation's settling ran before the camera was placed; a jump
    // puts it on a raw marker value, past its limits, and it must still
    // come back inside them.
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
