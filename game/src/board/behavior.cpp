/*
 * Carries a chip's behaviour layers through their life: mapping a layer name to its type, running
 * action groups, choosing and fading the drawable groups for the chip's state, and updating,
 * drawing and popping the stack. Every layer read by the loader is copied into a process-wide
 * registry keyed by type and colour. createBehavior later clones from that registry when an action
 * adds a layer, and clearBehaviorPrototypes frees it. runIdleActions runs each frame and can
 * destroy the chip; popTopAndDestroy runs a layer's destroy actions and may put the layer back.
 */
#include "behavior.h"

#include <algorithm>
#include <cstring>

#include "animationeditor/scene_node.h"
#include "chip.h"
#include "fatal_error.h"
#include "game_field.h"
#include "layer_sound.h"
#include "level_owner.h"

int behaviorTypeFromName(const std::string& name)
{
    static const struct {
        const char* name;
        int type;
    } names[] = {
        {"Simple", BEHAVIOR_SIMPLE},
        {"Chain", BEHAVIOR_CHAIN},
        {"DChain", BEHAVIOR_DCHAIN},
        {"Wall", BEHAVIOR_WALL},
        {"DWall", BEHAVIOR_DWALL},
        {"CWall", BEHAVIOR_CWALL},
        {"StrongWall", BEHAVIOR_STRONG_WALL},
        {"FallingLevelGoal", BEHAVIOR_FALLING_LEVEL_GOAL},
        {"ChipUp", BEHAVIOR_CHIP_UP},
        {"BombStage1", BEHAVIOR_BOMB_STAGE1},
        {"BombStage2", BEHAVIOR_BOMB_STAGE2},
        {"DestroyColor", BEHAVIOR_DESTROY_COLOR},
        {"SimpleBomb", BEHAVIOR_SIMPLE_BOMB},
        {"WaveDSide", BEHAVIOR_WAVE_DSIDE},
        {"WaveVer", BEHAVIOR_WAVE_VER},
        {"WaveHor", BEHAVIOR_WAVE_HOR},
        {"Cross", BEHAVIOR_CROSS},
        {"SuperBomb", BEHAVIOR_SUPER_BOMB},
        {"SuperWaveDSide", BEHAVIOR_SUPER_WAVE_DSIDE},
        {"SuperWaveVer", BEHAVIOR_SUPER_WAVE_VER},
        {"SuperWaveVerF", BEHAVIOR_SUPER_WAVE_VER},
        {"SuperWaveHor", BEHAVIOR_SUPER_WAVE_HOR},
        {"SuperCross", BEHAVIOR_SUPER_CROSS},
        {"Star", BEHAVIOR_STAR},
        {"SuperStar", BEHAVIOR_SUPER_STAR},
        {"Storm", BEHAVIOR_STORM},
        {"Ice", BEHAVIOR_ICE},
        {"IceChip1", BEHAVIOR_ICE_CHIP1},
        {"IceChip2", BEHAVIOR_ICE_CHIP2},
        {"IceChip3", BEHAVIOR_ICE_CHIP3},
        {"ChainBomb", BEHAVIOR_CHAIN_BOMB},
        {"ChipGenerator", BEHAVIOR_CHIP_GENERATOR},
        {"StuffChip", BEHAVIOR_STUFF_CHIP},
        {"AnyBonus", BEHAVIOR_ANY_BONUS},
    };
    // A linear search in table order; "SuperWaveVer" and "SuperWaveVerF" give the same type.
    for (const auto& entry : names)
        if (name == entry.name)
            return entry.type;
    // Only the first four characters count, so "Cell" and "Cell12" both give BEHAVIOR_CELL, but
    // only after no exact name matched.
    if (name.compare(0, 4, "Cell") == 0)
        return BEHAVIOR_CELL;
    return BEHAVIOR_SIMPLE;
}

bool ActionsGroup::runAll(GameField* field, Chip* chip, float dt)
{
    bool result = true;
    // The run comes before && so it is never skipped; with result first, one refusal would stop
    // every later action from running.
    for (Action* action : objects)
        result = action->run(field, chip, dt) && result;
    return result;
}

std::vector<DrawablesGroup*> Behavior::groupsToDraw(const GameField& field, const Chip& chip, float alpha)
{
    std::vector<DrawablesGroup*> groups;
    auto show = [&](DrawablesGroup& group) {
        group.setVisible(true);
        group.setAlpha(alpha);
        groups.push_back(&group);
    };
    if (!chip.selected) {
        OnSelectDrawables.setVisible(false);
        InGroupDrawables.setVisible(false);
        // A band sweeping the board diagonally: it reaches a chip after a delay
        // growing with its column and row and stays on it for S seconds.
        const float speed = field.chipHotspotAnimationSpeed;
        // With speed 1 and coefficient 1, a chip at x 3, y 2 gets start (2.5 + 1.5) * 0.5 = 2, so
        // it shows the hotspot while hotspotTime lies in [2, 3).
        const float start = ((chip.x - 0.5f) + (chip.y - 0.5f)) * (0.5f * speed) * field.chipHotspotDelayCoeff;
        // A layer without hotspot drawables is never hot and keeps its idle group.
        const bool hot = !HotspotDrawables.empty() && start <= field.hotspotTime && field.hotspotTime < start + speed;
        if (hot) {
            OnIdleDrawables.setVisible(false);
            show(HotspotDrawables);
        } else {
            HotspotDrawables.setVisible(false);
            show(OnIdleDrawables);
        }
    } else if (!OnSelectDrawables.empty()) {
        HotspotDrawables.setVisible(false);
        OnIdleDrawables.setVisible(false);
        InGroupDrawables.setVisible(false);
        show(OnSelectDrawables);
    } else {
        HotspotDrawables.setVisible(false);
        show(OnIdleDrawables);
    }
    // Added after the state group, so the detonate drawables come last in drawing order, over the
    // idle, hotspot or select look.
    if (chip.detonateCounter >= 1)
        show(OnDetonateDrawables);
    else
        OnDetonateDrawables.setVisible(false);
    return groups;
}

void Behavior::update(Chip* chip, float dt)
{
    OnIdleDrawables.update(dt);
    OnSelectDrawables.update(dt);
    InGroupDrawables.update(dt);
    OnDetonateDrawables.update(dt);
    // The hotspot group does not advance while the chip is selected; the other groups advance
    // every frame whether shown or not.
    if (!chip->selected)
        HotspotDrawables.update(dt);
}

void Behavior::draw(BoardRenderer& renderer, GameField* field, Chip* chip, int x, int y)
{
    for (DrawablesGroup* group : groupsToDraw(*field, *chip, currentLevelFade()))
        group->draw(renderer, chip, x, y);
}

void BehaviorsGroup::drawAll(BoardRenderer& renderer, GameField* field, Chip* chip, int x, int y)
{
    for (Behavior* layer : objects)
        layer->draw(renderer, field, chip, x, y);
}

std::vector<AE::ISceneNode*> Behavior::idleSceneRoots() const
{
    std::vector<AE::ISceneNode*> roots;
    for (Drawable* drawable : OnIdleDrawables.objects)
        if (auto* scene = dynamic_cast<SceneDrawable*>(drawable))
            if (scene->root)
                roots.push_back(scene->root.get());
    return roots;
}

void Behavior::playIdleMarker(const std::string& name)
{
    for (AE::ISceneNode* root : idleSceneRoots())
        if (AE::Marker* marker = root->getMarker(name))
            marker->start(true);
}

int BehaviorsGroup::countLevelGoals() const
{
    int count = 0;
    for (const Behavior* layer : objects)
        if (layer->LevelGoal)
            ++count;
    return count;
}

void BehaviorsGroup::update(Chip* chip, float dt)
{
    for (Behavior* layer : objects)
        layer->update(chip, dt);
}

DestroyResult BehaviorsGroup::popTopAndDestroy(GameField* field, Chip* chip, bool force)
{
    DestroyResult result;
    if (objects.empty())
        return result;
    // The layer is off the stack before its destroy actions run, so they see the chip as it would
    // be without it.
    Behavior* layer = objects.back();
    objects.pop_back();
    playLayerSound(layer->destroySound);
    const bool agreed = layer->OnDestroyActions.runAll(field, chip, 0.0f);
    if (agreed || force) {
        // Type and score are copied before the delete, since the result outlives the layer.
        result.type = layer->type;
        result.score = layer->score;
        delete layer;
    } else {
        // A refused layer goes back on top, above any layer its own actions added meanwhile.
        objects.push_back(layer);
    }
    return result;
}

std::vector<BehaviorRegistryEntry>& behaviorRegistry()
{
    // Built on first use and kept to the end of the process; its entries own their prototypes
    // until clearBehaviorPrototypes.
    static std::vector<BehaviorRegistryEntry> registry;
    return registry;
}

void registerBehaviorPrototype(const Behavior& behavior, int colour)
{
    auto& registry = behaviorRegistry();
    // The first registration of a (type, colour) pair wins; later ones are dropped without a copy.
    for (const BehaviorRegistryEntry& entry : registry)
        if (entry.type == behavior.type && entry.colour == colour)
            return;
    // A copy is stored, so later changes to the caller's layer, such as the loader switching off
    // restart-on-show, do not reach the registry.
    registry.push_back({behavior.type, static_cast<int8_t>(colour), behavior.clone()});
}

Behavior* createBehavior(int type, int colour)
{
    const Behavior* found = nullptr;
    for (const BehaviorRegistryEntry& entry : behaviorRegistry()) {
        if (entry.type != type)
            continue;
        // Falls back to the first entry of the type. With (Wall, 0) and (Wall, 2) registered,
        // colour 2 gives the second and colour 5 the first.
        if (!found || entry.colour == colour)
            found = entry.prototype;
        // The first exact match wins; registration keeps (type, colour) unique.
        if (entry.colour == colour)
            break;
    }
    if (!found)
        VQ::assertFailed("VQ", "Failed to create behavior", "Behavior", 373);
    return found->clone();
}

void clearBehaviorPrototypes()
{
    for (BehaviorRegistryEntry& entry : behaviorRegistry())
        delete entry.prototype;
    // After this, every createBehavior call is fatal until layers are registered again.
    behaviorRegistry().clear();
}

void runIdleActions(BehaviorsGroup& group, GameField* field, Chip* chip, float dt)
{
    // Most chips have no idle action at all: they cost no copy each frame.
    if (std::all_of(group.objects.begin(), group.objects.end(),
                    [](const Behavior* layer) { return layer->OnIdleActions.empty(); }))
        return;
    // A copy: an action may put a layer on top while the walk runs.
    const std::vector<Behavior*> layers(group.objects.rbegin(), group.objects.rend());
    // Layers added while the walk runs are not in the copy and wait for the next frame; each
    // action still runs before the && as in runAll.
    bool keep = true;
    for (Behavior* layer : layers)
        keep = layer->OnIdleActions.runAll(field, chip, dt) && keep;
    if (!keep)
        chip->destroyInField(field, true, true);
}
