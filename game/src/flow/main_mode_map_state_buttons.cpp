// The map's level medallions and gates: how each shows its level (stars,
// locked or open) or its price, where the figure stands among them, and the
// mouse on them (hover, a medallion's start window, a gate's message, a
// roller of friends).

#include "flow/main_mode_map_state.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/blocker_message_window.h"
#include "dialogs/dialog_window_manager.h"
#include "dialogs/play_level_window.h"
#include "flow/main_mode.h"
#include "flow/main_mode_map_state_shared.h"
#include "flow/scene_markers.h"
#include "input_manager.h"
#include "log_system.h"
#include "meta/store.h"
#include "utils.h"

using namespace MainModeMap;

// A medallion's look is worked out here. A completed level shows its star count, and this is
// checked first, so it holds even inside a locked part. Otherwise a level is locked when its part
// is locked or the level before it is unfinished. With only the first of three levels done in an
// open part, index 1 is open and index 2 locked.
int levelLook(const PartInfo& part, size_t index)
{
    const LevelInfo& level = *part.levels[index];
    if (level.completed)
        return level.stars();
    if (part.locked || (index > 0 && !part.levels[index - 1]->completed))
        return LEVEL_LOCKED;
    return LEVEL_OPEN;
}

// Returns null for any part or level outside the views, so callers can pass an unset index such as
// -1. An entry inside the range may itself be null.
AE::ISceneNode* MainModeMapState::levelNode(int part, int level) const
{
    if (part < 0 || part >= static_cast<int>(partViews.size()))
        return nullptr;
    const std::vector<AE::ISceneNode*>& nodes = partViews[part].levelNodes;
    if (level < 0 || level >= static_cast<int>(nodes.size()))
        return nullptr;
    return nodes[level];
}

void MainModeMapState::refreshLevelButtons()
{
    // Gates with their prices; an opened one shows its open end.
    for (const MapPartView& view : partViews) {
        if (!view.blocker || !view.part)
            continue;
        // Without a store the gate shows a price of 0.
        const int price = Store::exists() ? Store::instance()->blockerStarPrice(view.part->id) : 0;
        setNumber(findText(view.blocker, "#stars"), price);
        // Every gate starts from its init look. A part already unlocked then jumps to the end of
        // its opening, so no gate swings open again when the map is built anew.
        startMarkerIfPresent(view.blocker, "init");
        if (!view.part->locked)
            skipMarkerToEnd(view.blocker, "open");
    }
    // Each medallion: stars, locked or open, and its title. The looks are
    // set at their ends: the map's first frame shows every level as it
    // stands, with no face or star still fading in.
    for (const MapPartView& view : partViews) {
        for (size_t j = 0; j < view.levelNodes.size(); ++j) {
            AE::ISceneNode* button = view.levelNodes[j];
            // Nodes past the part's level count have no level to show and are skipped.
            if (!button || j >= view.part->levels.size())
                continue;
            const LevelInfo& level = *view.part->levels[j];
            // Starting and at once stopping the select marker leaves no medallion in its selected
            // look. Only the figure's medallion gets that look again further down.
            if (AE::Marker* select = button->getMarker("select")) {
                select->start(true);
                select->stop(true);
            }
            const int look = levelLook(*view.part, j);
            if (look >= 0) {
                // A level with two stars plays star2 straight to its end.
                if (AE::Marker* stars = button->requireMarker(VQ::formatString("star%d", look)))
                    stars->skipToEnd();
            } else if (look == LEVEL_LOCKED) {
                skipMarkerToEnd(button, "disable");
            } else {
                skipMarkerToEnd(button, "show");
            }
            // The title is treated as a translation key when titleIsKey is set, and is otherwise
            // shown as written.
            if (auto* text = dynamic_cast<AE::TextSceneNode*>(button->findNode("text"))) {
                text->rawText = VQ::utf8ToWide(level.title);
                text->localized = level.titleIsKey;
                text->updateText();
            }
        }
    }
    if (!playerScene)
        return;
    // The figure: on the current episode at the level reached, with no
    // walk or gate under way; on the episode before it, waiting at the
    // gate into it; on any other, hidden.
    const bool current = displayedEpisode == mode->episodeIndex;
    playerScene->setEnabled(current);
    if (current) {
        AE::ISceneNode* figureButton = nullptr;
        const int part = mode->partIndex;
        // While the current part's gate is still shut, the figure waits on the last medallion of
        // the part before it. With part 2 locked, that is part 1's last level.
        if (part > 0 && part < static_cast<int>(partViews.size()) && partViews[part].part->locked &&
            !partViews[part - 1].levelNodes.empty())
            figureButton = partViews[part - 1].levelNodes.back();
        else
            figureButton = levelNode(part, mode->levelIndex);
        // With a walk pending, the figure keeps figureStart, the spot it will walk from, rather
        // than jumping to the level it is about to reach.
        if (figureButton && !walkPending) {
            skipMarkerToEnd(figureButton, "select");
            if (AE::ISceneNode* user = figureButton->findNode("#user"))
                figureStart = user->worldPosition;
        }
        // Placing the figure here cancels any walk or gate sequence already under way.
        playerScene->setWorldPosition(figureStart);
        walkTime = 0.0f;
        walkState = Walk::IDLE;
        awaitedMarker = nullptr;
        gateMarker = nullptr;
        gateState = Gate::IDLE;
    } else if (displayedEpisode + 1 == mode->episodeIndex && mode->episodeIndex < static_cast<int>(mode->episodes.size()) &&
               !mode->episodes[mode->episodeIndex]->parts.empty() &&
               mode->episodes[mode->episodeIndex]->parts.front()->locked) {
        playerScene->setEnabled(true);
        AE::ISceneNode* last = nullptr;
        // The last part holding a medallion wins, so the figure ends up at the map's final level.
        for (const MapPartView& view : partViews)
            if (view.part && !view.levelNodes.empty() && view.levelNodes.back())
                last = view.levelNodes.back();
        if (last)
            if (AE::ISceneNode* user = last->findNode("#user"))
                playerScene->setWorldPosition(user->worldPosition);
    }
}

// Unlike levelLook, a completed level inside a locked part is not hoverable.
bool levelHoverable(const PartInfo& part, size_t index)
{
    return !part.locked && (index == 0 || part.levels[index - 1]->completed);
}

// A finished level always opens, even in a locked part. An unfinished one opens only in an open
// part when its index is at most the current level index, and that comparison ignores which part
// the level is in.
bool levelClickOpens(const PartInfo& part, size_t index, int currentLevel)
{
    return part.levels[index]->completed || (!part.locked && static_cast<int>(index) <= currentLevel);
}

bool MainModeMapState::handleMapInput()
{
    VQ::InputManager* input = VQ::InputManager::instancePtr();
    VQ::MouseDevice* mouse = input ? input->mouse() : nullptr;
    // The map takes no input while the camera still glides, the figure walks or a marker is
    // awaited.
    if (!mouse || camera.inertia || walkState != Walk::IDLE || awaitedMarker)
        return false;
    if (DialogWindowManager::exists() && DialogWindowManager::instance()->hasActiveWindow())
        return false;
    const VQ::Vector2f pointer = input->cursorPosition();
    // A pointer over the interface belongs to the interface, not the map.
    if (guiScene && guiScene->hitTest(pointer.x, pointer.y, false))
        return false;
    // Bit 0x80 marks the button as held. A click is a release: up now, held last frame.
    const bool down = (mouse->left & 0x80) != 0;
    const bool click = !down && (mouse->previousLeft & 0x80) != 0;
    const VQ::Vector2f m = mapPointUnder(cameraNode, sceneSize(), pointer);

    // Hover: the open medallions light up under the mouse.
    if (!hoveredLevel) {
        for (const MapPartView& view : partViews) {
            if (!view.part || view.part->locked)
                break;
            for (size_t j = 0; j < view.levelNodes.size() && j < view.part->levels.size(); ++j) {
                if (!levelHoverable(*view.part, j))
                    break;
                AE::ISceneNode* node = view.levelNodes[j];
                if (node && node->hitTest(m.x, m.y, true)) {
                    hoveredLevel = node;
                    startMarkerIfPresent(node, "onSelect");
                    break;
                }
            }
            if (hoveredLevel)
                break;
        }
    } else if (!hoveredLevel->hitTest(m.x, m.y, true)) {
        hoveredLevel->stopMarkers(true, false);
        startMarkerIfPresent(hoveredLevel, "onRegular");
        hoveredLevel = nullptr;
    }

    // Hover alone does not claim the input.
    if (!down && !click)
        return false;
    for (size_t k = 0; k < partViews.size(); ++k) {
        const MapPartView& view = partViews[k];
        if (!view.part)
            continue;
        // A gate answers only once the part before it is complete. A press on it is taken with no
        // effect; a release shows its message.
        if (view.part->locked && k > 0 && view.blocker && partViews[k - 1].part &&
            MainMode::isPartCompleted(*partViews[k - 1].part) && view.blocker->hitTest(m.x, m.y, true)) {
            if (click && blockerMessage)
                blockerMessage->show(true);
            return true;
        }
        for (AE::ISceneNode* node : view.levelNodes) {
            AE::ISceneNode* roller = node ? node->findNode("#roller") : nullptr;
            if (roller && roller->enabled && roller->hitTest(m.x, m.y, true)) {
                // The roller expands only once its colour's alpha is above 199, so a roller still
                // fading in takes the click without acting.
                if (click && roller->worldColor.a > 199)
                    startMarkerIfPresent(node, "expand");
                return true;
            }
        }
        for (size_t j = 0; j < view.levelNodes.size() && j < view.part->levels.size(); ++j) {
            AE::ISceneNode* node = view.levelNodes[j];
            if (!node || !node->hitTest(m.x, m.y, true))
                continue;
            // A press or release on a medallion claims the input, but only a release acts on it.
            if (click && levelClickOpens(*view.part, j, mode->levelIndex))
                openLevelWindow(static_cast<int>(k), static_cast<int>(j));
            else if (click)
                // A locked level opens nothing but says why not: its
                // medallion shakes and its padlock rattles.
                startMarkerIfPresent(node, "locked");
            return true;
        }
        // Nothing past a locked part is tested.
        if (view.part->locked)
            return false;
    }
    return false;
}

// The chosen level also becomes the figure's place, even when there is no play window to open.
void MainModeMapState::openLevelWindow(int part, int level)
{
    selectedPart = part;
    selectedLevel = level;
    if (mode->playLevelWindow)
        mode->playLevelWindow->open(mode->levelAt(displayedEpisode, part, level), false);
    playerPart = part;
    playerLevel = level;
}
