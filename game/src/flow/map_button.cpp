/*
 * Drives a map push button from the mouse each frame. update turns the cursor into the button's
 * scene units through the active camera of the node's parent, then hands the point and the left
 * button's state, now and in the previous frame, to updateAt. updateAt moves the button among
 * regular, selected and pressed, and tells the listener when a click happens. setState plays the
 * node's transition marker, named from the two states. The two point conversions undo each other
 * about the scene's centre, scaled by the camera's zoom.
 */
#include "flow/map_button.h"

#include <string>

#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_node.h"
#include "dialogs/dialog_window_manager.h"
#include "flow/game_state_manager.h"
#include "input_manager.h"

namespace {

// Indexed by the State values 0 to 2; setState checks that range before indexing.
const char* const STATE_NAMES[] = {"regular", "selected", "pressed"};

}  // namespace

VQ::Vector2f mapPointUnder(const AE::MovieCamera* camera, VQ::Vector2f scene, VQ::Vector2f p)
{
    if (!camera)
        return p;
    const VQ::RenderCamera view = camera->getView();
    // A zero scale would divide by zero, so it is read as 1. Example: scene width 1000, camera x
    // 100, zoom 2, pointer x 700 gives 500 - 100 + 200 / 2 = 500, and workspacePointOver maps 500
    // back to 700.
    const float zx = view.scale.x != 0.0f ? view.scale.x : 1.0f;
    const float zy = view.scale.y != 0.0f ? view.scale.y : 1.0f;
    return {scene.x / 2.0f - view.position.x + (p.x - scene.x / 2.0f) / zx,
            scene.y / 2.0f - view.position.y + (p.y - scene.y / 2.0f) / zy};
}

VQ::Vector2f workspacePointOver(const AE::MovieCamera* camera, VQ::Vector2f scene, VQ::Vector2f m)
{
    if (!camera)
        return m;
    const VQ::RenderCamera view = camera->getView();
    const float zx = view.scale.x != 0.0f ? view.scale.x : 1.0f;
    const float zy = view.scale.y != 0.0f ? view.scale.y : 1.0f;
    return {(m.x - scene.x / 2.0f + view.position.x) * zx + scene.x / 2.0f,
            (m.y - scene.y / 2.0f + view.position.y) * zy + scene.y / 2.0f};
}

void MapButton::update()
{
    if (!node)
        return;
    if (DialogWindowManager::exists() && DialogWindowManager::instance()->hasActiveWindow()) {
        // A press the window held is not the button's once it has gone.
        pressBegunOver = false;
        return;
    }
    VQ::InputManager* input = VQ::InputManager::instancePtr();
    VQ::MouseDevice* mouse = input ? input->mouse() : nullptr;
    if (!mouse)
        return;
    // The camera is looked up on the parent, or on the node itself when it has no parent.
    const AE::ISceneNode* tree = node->parent ? node->parent : node;
    const VQ::Vector2f scene =
        GameStateManager::exists() ? GameStateManager::instance()->getSceneSize() : VQ::Vector2f(1726.0f, 970.0f);
    const VQ::Vector2f point = mapPointUnder(tree->getActiveCamera(), scene, input->cursorPosition());
    // Bit 0x80 of each button byte marks the button as held.
    updateAt(point, (mouse->left & 0x80) != 0, (mouse->previousLeft & 0x80) != 0);
}

void MapButton::updateAt(VQ::Vector2f point, bool leftDown, bool leftWasDown)
{
    const bool hit = node->hitTest(point.x, point.y, true);
    const bool leftReleased = leftWasDown && !leftDown;
    // Only a press that began on the button presses it: a drag of the map
    // carried over it and let go there is no click.
    if (leftDown && !leftWasDown)
        pressBegunOver = hit;
    else if (!leftDown)
        pressBegunOver = false;
    switch (state) {
    case REGULAR:
        if (hit)
            setState(SELECTED);
        break;
    case SELECTED:
        if (!hit)
            setState(REGULAR);
        else if (leftDown && pressBegunOver)
            setState(PRESSED);
        break;
    // Leaving the button while it is pressed drops it to regular with no click; only a release
    // over it clicks.
    case PRESSED:
        if (!hit) {
            setState(REGULAR);
        } else if (leftReleased) {
            setState(SELECTED);
            if (listener)
                listener->onButtonClicked(this);
        }
        break;
    default:
        break;
    }
}

void MapButton::setState(int newState)
{
    if (newState == state)
        return;
    // The marker is, for example, "selected>pressed". A state outside 0 to 2 still changes, but no
    // marker plays.
    if (state >= REGULAR && state <= PRESSED && newState >= REGULAR && newState <= PRESSED) {
        const std::string marker = std::string(STATE_NAMES[state]) + ">" + STATE_NAMES[newState];
        if (node && node->getMarker(marker))
            node->playMarker(marker);
    }
    state = newState;
}
