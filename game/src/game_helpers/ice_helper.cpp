/*
 * Spreads frost from ice sources over the board. readLevelSettings reads the radius and whether
 * the level is timed. update spreads after a settled step once spreadPending is set, while on
 * timed levels onLimitChanged spreads each time the clock drops to spreadCounter. spread searches
 * outward from every source, passing through fully frozen chips, and deepens the frost on each
 * plain chip it reaches by one stage using the frost prototypes. onNeighbourDestroyed breaks an
 * ice chip whose neighbour was destroyed by anything but ice or a wall.
 */
#include "game_helpers/ice_helper.h"

#include <lua.hpp>

#include <algorithm>
#include <deque>
#include <vector>

#include "board/behavior.h"
#include "board/board_renderer.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "board/task_manager.h"
#include "board/view/field_effects.h"
#include "lua_context.h"

namespace {

bool isIce(const Chip* chip)
{
    // Sources and all three frost stages count as ice here.
    return chip->hasBehavior(BEHAVIOR_ICE) || chip->hasBehavior(BEHAVIOR_ICE_CHIP1) ||
           chip->hasBehavior(BEHAVIOR_ICE_CHIP2) || chip->hasBehavior(BEHAVIOR_ICE_CHIP3);
}

// A number or a numeric string of the table; `fallback` otherwise.
double tableNumber(lua_State* state, int table, const char* key, double fallback)
{
    VQ::protectedGetField(state, table, key);
    // Numeric strings also pass lua_isnumber and are converted.
    const double value = lua_isnumber(state, -1) ? lua_tonumber(state, -1) : fallback;
    lua_pop(state, 1);
    return value;
}

Behavior* findLayer(Chip* chip, int type)
{
    for (Behavior* layer : chip->layers.objects)
        if (layer->type == type)
            return layer;
    return nullptr;
}

}  // namespace

IceHelper::IceHelper()
{
    // One prototype per frost stage; spread adds clones of them while the helper keeps the
    // originals.
    frost[0].reset(createBehavior(BEHAVIOR_ICE_CHIP1, -1));
    frost[1].reset(createBehavior(BEHAVIOR_ICE_CHIP2, -1));
    frost[2].reset(createBehavior(BEHAVIOR_ICE_CHIP3, -1));
}

IceHelper::~IceHelper() = default;

void IceHelper::readLevelSettings(VQ::LuaContext& script)
{
    lua_State* state = script.state();
    VQ::LuaStackGuard guard(state);
    VQ::protectedGetField(state, LUA_GLOBALSINDEX, "GameField");
    const int table = lua_gettop(state);
    timed = false;
    radius = DEFAULT_RADIUS;
    if (lua_istable(state, table)) {
        // Any limit kind but moves is a timer, as the mode decides.
        timed = static_cast<int>(tableNumber(state, table, "LevelLimitType", LEVEL_LIMIT_MOVES)) != LEVEL_LIMIT_MOVES;
        // The first spread comes one period below the starting time: with a limit L, at L -
        // SPREAD_PERIOD, then at L - 2 * SPREAD_PERIOD, and so on.
        if (timed)
            spreadCounter = static_cast<int>(tableNumber(state, table, "LevelLimit", 0.0)) - SPREAD_PERIOD;
        // A radius below 1 is raised to 1.
        radius = std::max(1, static_cast<int>(tableNumber(state, table, "radius", DEFAULT_RADIUS)));
    }
    spreadPending = false;
}

void IceHelper::update(float)
{
    if (!takeSettledStep(spreadPending))
        return;
    spread();
}

void IceHelper::onLimitChanged(int, int current)
{
    if (!timed)
        return;
    // At most one spread per change, even if the time fell past several thresholds at once.
    if (spreadCounter >= current) {
        spread();
        spreadCounter -= SPREAD_PERIOD;
    } else if (spreadCounter + SPREAD_PERIOD < current) {
        // Time was bought: the next spread comes a period below the new time.
        spreadCounter = current - SPREAD_PERIOD;
    }
}

bool IceHelper::onNeighbourDestroyed(Chip* neighbour, Chip* destroyed)
{
    GameField* field = currentGameField();
    // Nothing happens when the destroyed chip is itself ice or a wall, or when the neighbour is
    // not ice; otherwise the neighbour is destroyed and true is returned.
    if (!field || isIce(destroyed) || destroyed->hasBehavior(BEHAVIOR_WALL) || destroyed->hasBehavior(BEHAVIOR_DWALL) ||
        destroyed->hasBehavior(BEHAVIOR_CWALL) || !isIce(neighbour))
        return false;
    neighbour->destroyInField(field, false, false);
    return true;
}

void IceHelper::spread()
{
    GameField* field = currentGameField();
    if (!field || !field->chipManager || field->rows.empty())
        return;
    std::vector<Chip*> targets;
    // Each cell's best remaining depth so far: a cell reached again with no
    // more depth can reach nothing new, which keeps a large radius cheap.
    std::vector<std::vector<int>> best(field->rows.size());
    for (size_t row = 0; row < field->rows.size(); ++row)
        best[row].assign(field->rows[row].size(), -1);
    struct Visit {
        int column, row, depth;
    };
    std::deque<Visit> queue;
    auto around = [&queue](int column, int row, int depth) {
        queue.push_back({column - 1, row, depth});
        queue.push_back({column + 1, row, depth});
        queue.push_back({column, row - 1, depth});
        queue.push_back({column, row + 1, depth});
    };
    for (const auto& owned : field->chipManager->chips) {
        Chip* source = owned.get();
        if (source->released || !source->hasBehavior(BEHAVIOR_ICE))
            continue;
        if (field->renderer)
            field->renderer->effectList().add(new FreezingRingEffect({source->x, source->y}, static_cast<float>(radius)));
        // The search starts at the source's four neighbours with one less than the radius left:
        // with radius 1 only the direct neighbours are reached.
        around(static_cast<int>(source->x), static_cast<int>(source->y), radius - 1);
        while (!queue.empty()) {
            const Visit visit = queue.front();
            queue.pop_front();
            FieldCell* cell = field->cellAt(visit.column, visit.row);
            // Missing cells, non-solid cells and empty cells stop the search.
            if (!cell || cell->solidity == 0 || !cell->chip)
                continue;
            Chip* chip = cell->chip;
            // Other sources, released chips and chips already hit this pass block the search too.
            if (chip->released || chip->hasBehavior(BEHAVIOR_ICE) || chip->hitThisPass)
                continue;
            if (chip->hasBehavior(BEHAVIOR_ICE_CHIP3)) {
                int& seen = best[visit.row][visit.column];
                // A fully frozen chip passes the frost on while depth remains; best is shared by
                // all sources, so a later source spreads through it only with more depth left.
                if (visit.depth > 0 && visit.depth > seen) {
                    seen = visit.depth;
                    around(visit.column, visit.row, visit.depth - 1);
                }
            } else if (chip->hasBehavior(BEHAVIOR_SIMPLE) &&
                       std::find(targets.begin(), targets.end(), chip) == targets.end()) {
                targets.push_back(chip);
            }
        }
    }
    for (Chip* chip : targets) {
        // The chip the player has selected is spared this spread.
        if (chip->hitThisPass || chip == field->selectedChip)
            continue;
        int stage = 0;
        // Frost deepens one stage: stage 2 becomes 3, stage 1 becomes 2, and an unfrosted chip
        // gets stage 1. A stage-3 chip is never a target, since the search passes through it
        // instead.
        if (Behavior* layer = findLayer(chip, BEHAVIOR_ICE_CHIP2)) {
            chip->layers.remove(layer);
            delete layer;
            stage = 2;
        } else if (Behavior* layer = findLayer(chip, BEHAVIOR_ICE_CHIP1)) {
            chip->layers.remove(layer);
            delete layer;
            stage = 1;
        }
        // The chip gets a clone as its new layer; the prototype stays with the helper.
        chip->layers.add(frost[stage]->clone());
    }
}
