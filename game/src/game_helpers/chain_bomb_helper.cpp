/*
 * Counts down the chain bombs on the board, one count per settled step. When a bomb reaches zero,
 * it throws its "chains" count of flights at random plain chips that have fewer than two layers,
 * and then reloads its count from "limit". Each flight holds the level busy until it lands. It
 * adds a chain layer to its target unless the target was destroyed on the way. While any flight or
 * tracked effect remains, gravity and spawning stay off. collectChainBombs() must run before the
 * countdown, because it is what sets each bomb's "left" value.
 */
#include "game_helpers/chain_bomb_helper.h"

#include <algorithm>
#include <string>

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "board/behavior.h"
#include "board/board_renderer.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "board/task_manager.h"
#include "board/view/field_scene.h"
#include "flow/game_level.h"
#include "random.h"

ChainBombHelper::ChainBombHelper() : destroyScene(loadFieldScene("chain_bomb_destroy_scene_xml")) {}

ChainBombHelper::~ChainBombHelper()
{
    detachFlights();
}

void ChainBombHelper::detachFlights()
{
    // Flights still on the board's list would tell a forgotten listener;
    // those no longer listed were deleted with the list.
    GameField* field = currentGameField();
    if (field && field->renderer) {
        const auto& listed = field->renderer->effectList().effects;
        for (auto& [flight, target] : flights)
            if (std::find(listed.begin(), listed.end(), flight) != listed.end())
                std::erase(flight->listeners, static_cast<SceneFlyingEffectListener*>(this));
    }
    flights.clear();
}

// Writes the number into "#limit" on every idle scene of each chain-bomb layer the chip carries.
void ChainBombHelper::showCount(Chip* bomb, int count)
{
    const std::string text = std::to_string(count);
    for (Behavior* layer : bomb->layers.objects) {
        if (layer->type != BEHAVIOR_CHAIN_BOMB)
            continue;
        for (AE::ISceneNode* root : layer->idleSceneRoots())
            if (auto* node = dynamic_cast<AE::TextSceneNode*>(root->findNode("#limit")))
                node->setText(text);
    }
}

// Every bomb starts with "left" equal to its "limit", and the number is shown at once.
void ChainBombHelper::collectChainBombs()
{
    reset();
    GameField* field = currentGameField();
    if (field && field->chipManager)
        for (const auto& owned : field->chipManager->chips) {
            Chip* chip = owned.get();
            if (chip->released || !chip->hasBehavior(BEHAVIOR_CHAIN_BOMB))
                continue;
            chainBombs.push_back(chip);
            const int limit = chip->getIntData("limit");
            chip->setUserData("left", DataSlot(limit));
            showCount(chip, limit);
        }
    stepPending = false;
}

void ChainBombHelper::reset()
{
    chainBombs.clear();
    detachFlights();
    effects.clear();
}

void ChainBombHelper::onChipDestroyed(Chip* chip)
{
    std::erase(chainBombs, chip);
    // The flight keeps flying, but a null target makes its landing add no chain.
    for (auto& [flight, target] : flights)
        if (target == chip)
            target = nullptr;
}

void ChainBombHelper::update(float)
{
    if (!takeSettledStep(stepPending))
        return;
    step();
}

void ChainBombHelper::step()
{
    GameField* field = currentGameField();
    if (!field || !field->chipManager)
        return;
    // All bombs in a step share one candidate list, and throwChains() removes each chip it picks,
    // so no chip gets two chains in the same step.
    std::vector<Chip*> candidates;
    for (const auto& owned : field->chipManager->chips) {
        Chip* chip = owned.get();
        if (!chip->released && chip->layers.size() < 2 && chip->hasBehavior(BEHAVIOR_SIMPLE))
            candidates.push_back(chip);
    }
    for (Chip* bomb : chainBombs) {
        // With limit 3, "left" reads 3, 2, 1, and on the third step it reaches 0: the bomb throws
        // and shows 3 again.
        int left = bomb->getIntData("left") - 1;
        if (left == 0) {
            throwChains(bomb, bomb->getIntData("chains"), candidates);
            left = bomb->getIntData("limit");
        }
        showCount(bomb, left);
        bomb->setUserData("left", DataSlot(left));
    }
}

void ChainBombHelper::throwChains(Chip* bomb, int count, std::vector<Chip*>& candidates)
{
    GameField* field = currentGameField();
    const float size = static_cast<float>(field->cellSize);
    // The cap keeps candidates non-empty inside the loop, so the modulo below never divides by
    // zero.
    count = std::min(count, static_cast<int>(candidates.size()));
    for (int i = 0; i < count; ++i) {
        const size_t index = static_cast<size_t>(VQ::rand()) % candidates.size();
        Chip* target = candidates[index];
        candidates.erase(candidates.begin() + static_cast<long>(index));
        // Cell coordinates times cellSize give the start and end points in pixels.
        auto* flight = new SceneFlyingEffect("chain_twining_scene_xml", FLIGHT_LAYER, {bomb->x * size, bomb->y * size},
                                             {target->x * size, target->y * size});
        flight->startMarker("init");
        flight->prepare();
        flight->addListener(this);
        flights[flight] = target;
        if (field->renderer)
            field->renderer->effectList().add(flight);
        // Each flight adds one busy hold; onSceneFlyingEffectFinished releases it.
        if (GameLevel* level = currentGameLevel())
            ++level->busyCount;
    }
    holdBoardWhileFlying();
}

void ChainBombHelper::holdBoardWhileFlying()
{
    GameField* field = currentGameField();
    if (!field)
        return;
    // Gravity and spawning come back on only when no flight and no effect remain.
    const bool quiet = flights.empty() && effects.empty();
    field->gravityEnabled = quiet;
    field->spawnEnabled = quiet;
}

void ChainBombHelper::onSceneEffectFinished(SceneEffect* effect)
{
    effects.erase(effect);
    holdBoardWhileFlying();
}

void ChainBombHelper::onSceneFlyingEffectFinished(SceneFlyingEffect* flight)
{
    // The hold is released even for a flight this helper no longer tracks, which keeps each
    // increment paired with one release.
    if (GameLevel* level = currentGameLevel())
        level->releaseBusy();
    auto found = flights.find(flight);
    if (found == flights.end())
        return;
    Chip* target = found->second;
    // A target destroyed in flight (and maybe reused by the pool) gets no chain.
    if (target && !target->released)
        target->layers.add(createBehavior(BEHAVIOR_CHAIN, target->colour));
    flights.erase(found);
    holdBoardWhileFlying();
}
