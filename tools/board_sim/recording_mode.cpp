/*
 * Each Mode call writes its line to the output and, when a campaign mode is set, is passed on to
 * the campaign with the same arguments. Calls that must answer return the campaign's answer, or
 * false when there is no campaign. setupLevelRules also reads the level's star scores from the
 * script, then lets the level rules and bonus rules finish their set-up after the campaign's,
 * because both read helpers that the campaign has just built.
 */
#include "recording_mode.h"

#include <lua.hpp>

#include <vector>

#include "board/chip.h"
#include "board/chip_selector.h"
#include "board/game_field.h"
#include "lua_context.h"
#include "lua_script_2.h"

namespace {

// A chip by the cell under its position.
struct At {
    const Chip* chip;
};
std::ostream& operator<<(std::ostream& out, At at)
{
    // The position is truncated, not rounded: a chip sliding at x 3.7 prints as column 3.
    return out << static_cast<int>(at.chip->x) << ',' << static_cast<int>(at.chip->y);
}

struct CellAt {
    const FieldCell* cell;
};
std::ostream& operator<<(std::ostream& out, CellAt at)
{
    return out << static_cast<int>(at.cell->column) << ',' << static_cast<int>(at.cell->row);
}

// An empty run prints its name alone, so every onMatch line carries both "row" and "column".
void printRun(std::ostream& out, const char* name, const std::vector<Chip*>& run)
{
    out << ' ' << name;
    for (const Chip* chip : run)
        out << ' ' << At{chip};
}

}  // namespace

// The level script's "GameField.stars"; 0 for each one missing.
void readStars(VQ::LuaContext& script, int stars[3])
{
    lua_State* state = script.state();
    VQ::LuaStackGuard guard(state);
    VQ::protectedGetField(state, LUA_GLOBALSINDEX, "GameField");
    // Without a GameField table the stars are left untouched rather than zeroed; only a missing
    // "stars" table or a missing entry writes 0.
    if (!lua_istable(state, -1))
        return;
    VQ::protectedGetField(state, -1, "stars");
    for (int i = 0; i < 3; ++i) {
        stars[i] = 0;
        if (!lua_istable(state, -1))
            continue;
        // Lua tables count from 1, so stars[0] is GameField.stars[1].
        lua_rawgeti(state, -1, i + 1);
        // A script may give any number: held to int as the game holds it.
        stars[i] = lua_isnumber(state, -1) ? VQ::luaNumberToInt(lua_tonumber(state, -1)) : 0;
        lua_pop(state, 1);
    }
}

void RecordingMode::prepareLevel()
{
    if (campaign)
        campaign->prepareLevel();
}

void RecordingMode::update(float dt)
{
    if (campaign)
        campaign->update(dt);
}

void RecordingMode::onLevelBegin()
{
    mLevelBegun = true;
    mOut << "mode onLevelBegin\n";
    if (campaign)
        campaign->onLevelBegin();
}

void RecordingMode::onPlayerMove(FieldCell* a, FieldCell* b)
{
    mOut << "mode onPlayerMove " << CellAt{a} << ' ' << CellAt{b} << '\n';
    if (campaign)
        campaign->onPlayerMove(a, b);
}

void RecordingMode::setupLevelRules(VQ::LuaContext& script)
{
    // Cleared here, so hasLevelBegun stays false from the new level's set-up until onLevelBegin.
    mLevelBegun = false;
    mOut << "mode setupLevelRules\n";
    // Without a campaign the star scores are not read and neither rules object is set up.
    if (!campaign)
        return;
    readStars(script, level.starScores);
    campaign->setupLevelRules(script);
    // rules and bonusRules are used without a null check, so both must be set whenever campaign is
    // set.
    rules->onSetUp();
    bonusRules->onSetUp();
}

void RecordingMode::onNoPossibleMoves()
{
    mOut << "mode onNoPossibleMoves\n";
    if (campaign)
        campaign->onNoPossibleMoves();
}

void RecordingMode::onChipDestroyed(const ChipSnapshot& snapshot)
{
    // Cell, colour, then the layer types bottom first.
    mOut << "mode onChipDestroyed " << snapshot.column << ',' << snapshot.row << ' ' << snapshot.colour << ' ';
    for (size_t i = 0; i < snapshot.types.size(); ++i)
        mOut << (i ? "/" : "") << snapshot.types[i];
    mOut << '\n';
    if (campaign)
        campaign->onChipDestroyed(snapshot);
}

void RecordingMode::addScore(const DestroyResult& result, Chip* chip)
{
    mOut << "mode addScore " << result.type << ' ' << result.score << ' ' << At{chip} << '\n';
    if (campaign)
        campaign->addScore(result, chip);
}

void RecordingMode::onTileHit(FieldCell* cell)
{
    // With the solidity left after the hit.
    mOut << "mode onTileHit " << CellAt{cell} << ' ' << cell->solidity << '\n';
    if (campaign)
        campaign->onTileHit(cell);
}

bool RecordingMode::onNeighbourDestroyed(Chip* destroyed, Chip* neighbour)
{
    mOut << "mode onNeighbourDestroyed " << At{destroyed} << ' ' << At{neighbour} << '\n';
    return campaign && campaign->onNeighbourDestroyed(destroyed, neighbour);
}

bool RecordingMode::onMatch(const ChipSelection& selection)
{
    mOut << "mode onMatch";
    printRun(mOut, "row", selection.rowRun);
    printRun(mOut, "column", selection.columnRun);
    mOut << '\n';
    return campaign && campaign->onMatch(selection);
}

bool RecordingMode::onBonusSwap(Chip* a, Chip* b)
{
    mOut << "mode onBonusSwap " << At{a} << ' ' << At{b} << '\n';
    return campaign && campaign->onBonusSwap(a, b);
}

GameHelper* RecordingMode::getHelper(HelperKind kind)
{
    return campaign ? campaign->getHelper(kind) : nullptr;
}
