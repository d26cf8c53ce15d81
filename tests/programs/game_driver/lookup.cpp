// What the driver finds of what the game shows: widgets and scene nodes by
// name, as a player can see them or press them now, in workspace units.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_node.h"
#include "dialogs/dialog_window_manager.h"
#include "driver.h"
#include "flow/game_level.h"
#include "flow/game_state.h"
#include "flow/game_state_manager.h"
#include "flow/main_mode_map_state.h"
#include "flow/map_button.h"
#include "flow/movie_state.h"
#include "ui/ui_button.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_widget.h"

namespace Driver {

GameStateManager* states()
{
    return GameStateManager::instancePtr();
}

namespace {

bool findWidget(VQ::UIWidget* widget, const std::string& name, Box& box)
{
    if (!widget->visible || !widget->enabled)
        return false;
    if (widget->name == name) {
        // The area the widget takes clicks in.
        const VQ::Vector2f at = widget->absolutePosition();
        if (widget->customRectEnabled) {
            const VQ::Rect& r = widget->customRect;
            box = {at.x + r.left, at.y + r.top, at.x + r.right, at.y + r.bottom};
        } else {
            VQ::Vector2f size = widget->getSize();
            if (size.x <= 0.0f && size.y <= 0.0f)
                size = widget->contentBounds();
            box = {at.x, at.y, at.x + size.x, at.y + size.y};
        }
        // A button its scene draws is there only while its face is drawn
        // where a tap presses.
        auto* button = dynamic_cast<VQ::UIButton*>(widget);
        return !button || button->face.empty() ||
               button->hitTest({(box.x0 + box.x1) / 2.0f, (box.y0 + box.y1) / 2.0f});
    }
    for (VQ::UIWidget* child : widget->children) {
        if (findWidget(child, name, box))
            return true;
    }
    return false;
}

// The node's corners through its world matrix.
Box nodeBox(AE::ISceneNode* node)
{
    const VQ::Vector2f size = node->getSize();
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& [cx, cy] : {std::pair{0.0f, 0.0f}, {size.x, 0.0f}, {0.0f, size.y}, {size.x, size.y}}) {
        float x = 0.0f;
        float y = 0.0f;
        node->worldMatrix.transformPoint(cx, cy, x, y);
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
    }
    return box;
}

// The first enabled node of that name, front to back. (A node's `visible`
// flag is kept for the files' sake; nothing draws by it.)
AE::ISceneNode* findNamed(AE::ISceneNode* node, const std::string& name)
{
    if (!node || !node->enabled)
        return nullptr;
    if (node->name == name)
        return node;
    // Front to back: later children are drawn over earlier ones.
    for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
        if (AE::ISceneNode* found = findNamed(*it, name))
            return found;
    }
    return nullptr;
}

// The scenes hosted by the widget and its visible, enabled descendants.
AE::ISceneNode* findInHostedScenes(VQ::UIWidget* widget, const std::string& name)
{
    if (!widget->visible || !widget->enabled)
        return nullptr;
    if (auto* host = dynamic_cast<VQ::UISceneNode*>(widget); host && host->ownsNode)
        if (AE::ISceneNode* found = findNamed(host->node, name))
            return found;
    for (VQ::UIWidget* child : widget->children) {
        if (AE::ISceneNode* found = findInHostedScenes(child, name))
            return found;
    }
    return nullptr;
}

// The current state when it is the loaded level map.
MainModeMapState* loadedMap()
{
    GameStateManager* manager = states();
    IGameState* current = manager ? manager->getCurrent() : nullptr;
    auto* map = dynamic_cast<MainModeMapState*>(current);
    return map && map->isLoaded() ? map : nullptr;
}

// A box of the map's scene as the map camera shows it on the workspace.
Box throughMapCamera(const MainModeMapState& map, const Box& box)
{
    const AE::MovieCamera* camera = map.episodeScene->getActiveCamera();
    const VQ::Vector2f scene = states()->getSceneSize();
    const VQ::Vector2f a = workspacePointOver(camera, scene, {box.x0, box.y0});
    const VQ::Vector2f b = workspacePointOver(camera, scene, {box.x1, box.y1});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

bool locate(const std::string& name, Reach reach, Box& box, AE::ISceneNode** node)
{
    auto found = [&](AE::ISceneNode* hit) {
        box = nodeBox(hit);
        if (node)
            *node = hit;
        return true;
    };
    const bool pressable = reach == Reach::PRESSABLE;
    if (VQ::UIManager* ui = VQ::UIManager::instancePtr()) {
        const std::vector<VQ::UIWidget*> shown = ui->shownStack();
        for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
            VQ::UIWidget* root = *it;
            if (root->parent != nullptr || !root->shown)
                continue;
            if (pressable && !ui->isReachable(root))
                break;
            if (!node && findWidget(root, name, box))
                return true;
            if (AE::ISceneNode* hit = findInHostedScenes(root, name))
                return found(hit);
        }
    }
    if (pressable && DialogWindowManager::exists() && DialogWindowManager::instance()->hasActiveWindow())
        return false;
    GameStateManager* manager = states();
    IGameState* current = manager ? manager->getCurrent() : nullptr;
    if (current && current->isLoaded()) {
        if (auto* movie = dynamic_cast<MovieState*>(current))
            if (AE::ISceneNode* hit = findNamed(movie->scene, name))
                return found(hit);
        // The level's effect (a banner over the board) while it plays.
        if (current == manager->level && manager->level->effectMarker)
            if (AE::ISceneNode* hit = findNamed(manager->level->currentEffectScene, name))
                return found(hit);
    }
    if (MainModeMapState* map = loadedMap())
        if (AE::ISceneNode* hit = findNamed(map->episodeScene, name)) {
            found(hit);
            box = throughMapCamera(*map, box);
            return true;
        }
    return false;
}

std::string boxText(const Box& box)
{
    std::ostringstream text;
    text << std::lround(box.x0) << ' ' << std::lround(box.y0) << ' ' << std::lround(box.x1 - box.x0) << ' '
         << std::lround(box.y1 - box.y0);
    return text.str();
}

GameLevel* loadedLevel()
{
    GameStateManager* manager = states();
    if (!manager || !manager->level || manager->getCurrent() != manager->level || !manager->level->isLoaded())
        return nullptr;
    return manager->level->field ? manager->level : nullptr;
}

}  // namespace Driver
