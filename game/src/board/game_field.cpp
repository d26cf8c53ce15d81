/*
 * Builds the board and loads levels into it. initialize sets up the managers and the tile sound,
 * then reads the configured grid size and timings from gamefield_lua. loadLevel runs a level
 * script in a fresh Lua context, reads its GameField table's Grid, Cells, AvailableChips and Chips
 * into rows of FieldCell and into the chip manager, counts goal units, and starts the chip
 * appearance and the per-cell fly-in animations. A failed read logs, returns false and leaves
 * active false. Cells are indexed rows[row][column].
 */
#include "game_field.h"

#include <lua.hpp>

#include <algorithm>
#include <cstddef>

#include "animation.h"
#include "board_renderer.h"
#include "chip.h"
#include "chip_appearence.h"
#include "chip_manager.h"
#include "chip_selector.h"
#include "drawable.h"
#include "fatal_error.h"
#include "level_owner.h"
#include "log_system.h"
#include "lua_context.h"
#include "lua_script_2.h"
#include "mode.h"
#include "move_hint.h"
#include "random.h"
#include "random_seed.h"
#include "sound_system/sound_manager.h"
#include "task_manager.h"
#include "script_report.h"

namespace {

constexpr int MAX_GRID_WIDTH = 256;   // columns are stored in a byte
constexpr int MAX_GRID_HEIGHT = 255;  // so are rows, and row 0 comes on top
// Rounds of placing the level's chips in placeLevelChips before the last round's board is kept.
constexpr int PLACEMENT_ATTEMPTS = 10;
constexpr float APPEARANCE_SPEED = 0.85f;
// Colour letters for the Simple_ chips tried when a random placement makes a line; the index wraps
// modulo 6.
const char* const COLOUR_LETTERS[6] = {"R", "G", "B", "M", "Y", "O"};

// A number or a numeric string, truncated.
bool intField(lua_State* state, int table, const char* key, int& out)
{
    VQ::protectedGetField(state, table, key);
    // out keeps its earlier value when the field is absent or not numeric, so a caller's starting
    // value acts as the default; the field is popped either way.
    const bool numeric = lua_isnumber(state, -1) != 0;
    if (numeric)
        out = VQ::luaNumberToInt(lua_tonumber(state, -1));
    lua_pop(state, 1);
    return numeric;
}

// A string, or a number taken as text.
bool textValue(lua_State* state, int index, std::string& out)
{
    const int type = lua_type(state, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return false;
    // lua_tolstring would turn a number key into a string in place; copy it.
    lua_pushvalue(state, index);
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    out.assign(text, length);
    lua_pop(state, 1);
    return true;
}

bool textField(lua_State* state, int table, const char* key, std::string& out)
{
    VQ::protectedGetField(state, table, key);
    const bool found = textValue(state, -1, out);
    lua_pop(state, 1);
    return found;
}

// Calls body(index of the element) for every table element of the array at
// `list`, in array order.
template <typename Body>
void forEachTableElement(lua_State* state, int list, Body body)
{
    // lua_objlen gives the array length; non-table elements are skipped, and the guard restores
    // the stack after each element whatever body pushes.
    const int count = static_cast<int>(lua_objlen(state, list));
    for (int i = 1; i <= count; ++i) {
        VQ::LuaStackGuard guard(state);
        lua_rawgeti(state, list, i);
        if (lua_istable(state, -1))
            body(lua_gettop(state));
    }
}

// One chip entry of a level's Chips array, held until placement; radius defaults to 1, and data
// holds only the keys copied for its type.
struct LevelChipRecord {
    std::string type;
    int column = 0;
    int row = 0;
    int radius = 1;
    UserDataMap data;
};

}  // namespace

FieldCell::FieldCell() = default;
FieldCell::~FieldCell() = default;
FieldCell::FieldCell(FieldCell&&) noexcept = default;
FieldCell& FieldCell::operator=(FieldCell&&) noexcept = default;

// The appearances are owned raw pointers: deleted here, with current reset to the first slot.
void AppearanceSequence::clear()
{
    for (ChipAppearence* appearance : appearances)
        delete appearance;
    appearances.clear();
    current = 0;
}

ChipAppearence* AppearanceSequence::currentAppearance() const
{
    // Null when current is past the end, which includes an empty list.
    return current < appearances.size() ? appearances[current] : nullptr;
}

bool AppearanceSequence::isRunning() const
{
    const ChipAppearence* appearance = currentAppearance();
    return appearance && !appearance->isFinished();
}

GameField::GameField() = default;

GameField::GameField(LevelOwner* owner) : level(owner)
{
    initialize();
}

GameField::~GameField()
{
    // clearBoard runs only when initialize has set chipManager, and before the reset below,
    // because it clears the appearance and the task manager.
    if (chipManager)
        clearBoard();
    moveHint.reset();
    taskManager.reset();
    appearance.reset();
    deleteEffectDrawables();
    chipManager = nullptr;
}

void GameField::initialize()
{
    chipManager = ChipManager::instance();
    VQ::log("void GameField::initialize() -begin");
    VQ::log("ChipManager initialized...");
    taskManager = std::make_unique<TaskManager>();
    appearance = std::make_unique<AppearanceSequence>(this);
    moveHint = std::make_unique<MoveHint>(this);
    effectDrawables.reserve(100);
    VQ::log("void GameField::initialize() -end");
    createWaveEffects();

    VQ::SoundManager* sound = VQ::SoundManager::instance();
    // Reuses a sound already registered under this name; it is registered here, with priority 11,
    // only when the lookup returns 0.
    tileSound = sound->acquireResource("tile_destroy_sound");
    if (tileSound == 0) {
        VQ::SoundDescription description;
        description.filename = "tile_destroy_sound";
        description.group = 0;
        description.volume = 1.0f;
        description.looped = 0;
        description.priority = 11;
        tileSound = sound->registerResource(description);
    }
    readParameters();
}

void GameField::readParameters()
{
    // Built-in values, kept for any key the Parameters table lacks.
    gridWidth = 21;
    gridHeight = 15;
    cellSize = 43;
    chipInitialMovingSpeed = CHIP_START_FALL_SPEED;
    float estimateSuspendTime = 0.0f;
    chipAcceleration = 20.0f;
    int drawAll = 1;
    maxChipOffset = 0.5f;
    chipHotspotPeriod = 5.0f;
    chipHotspotAnimationSpeed = 1.0f;
    cellHotspotPeriod = 5.0f;
    progressbarFlaskHeight = 440.0f;
    hintPeriod = 5.0f;
    chipHotspotDelayCoeff = 1.0f;
    comboTimerAttenuation = 1.0f;
    comboTimerInitialValue = 1.0f;
    fallShaking = 0.08f;
    fallShakingTime = 0.15f;
    boomShakePower = 0.75f;
    boomShakeTime = 0.6f;

    VQ::LuaScript2 script;
    if (!VQ::loadScriptReported(script, "gamefield_lua", "default"))
        VQ::assertFailed("VQ", "Failed to load config file", "GameField", 247);
    if (!script.openTable("Parameters"))
        VQ::assertFailed("VQ", "Config file gamefield_lua has no Parameters table", "GameField", 248);
    // Each key keeps its value when absent or not numeric.
    script.getInt("gridWidth", gridWidth, gridWidth);
    script.getInt("gridHeight", gridHeight, gridHeight);
    script.getInt("cellSize", cellSize, cellSize);
    script.getFloat("chipInitialMovingSpeed", chipInitialMovingSpeed, chipInitialMovingSpeed);
    script.getFloat("estimateSuspendTime", estimateSuspendTime, estimateSuspendTime);
    script.getFloat("chipAcceleration", chipAcceleration, chipAcceleration);
    // Unlike the others, payoutChipAcceleration falls back to chipAcceleration, read just above,
    // rather than to its own earlier value.
    script.getFloat("payoutChipAcceleration", payoutChipAcceleration, chipAcceleration);
    script.getInt("drawBehaviors", drawAll, drawAll);
    script.getFloat("maxChipOffset", maxChipOffset, maxChipOffset);
    script.getFloat("chipHotspotPeriod", chipHotspotPeriod, chipHotspotPeriod);
    script.getFloat("chipHotspotAnimationSpeed", chipHotspotAnimationSpeed, chipHotspotAnimationSpeed);
    script.getFloat("cellHotspotPeriod", cellHotspotPeriod, cellHotspotPeriod);
    script.getFloat("progressbarFlaskHeight", progressbarFlaskHeight, progressbarFlaskHeight);
    script.getFloat("hintPeriod", hintPeriod, hintPeriod);
    script.getFloat("chipHotspotDelayCoeff", chipHotspotDelayCoeff, chipHotspotDelayCoeff);
    script.getFloat("comboTimerAttenuation", comboTimerAttenuation, comboTimerAttenuation);
    script.getFloat("comboTimerInitialValue", comboTimerInitialValue, comboTimerInitialValue);
    script.getFloat("fallShaking", fallShaking, fallShaking);
    script.getFloat("fallShakingTime", fallShakingTime, fallShakingTime);
    script.getFloat("boomShakePower", boomShakePower, boomShakePower);
    script.getFloat("boomShakeTime", boomShakeTime, boomShakeTime);
    script.closeTable();
    drawBehaviors = drawAll != 0;
    // Read through a local that starts at 0, so suspendTime is 0 when the key is absent.
    suspendTime = estimateSuspendTime;

    // Cells keep their column and row in bytes, and every position in cell
    // units is divided by nothing but scaled by the cell size.
    if (gridWidth < 1 || gridWidth > MAX_GRID_WIDTH || gridHeight < 1 || gridHeight > MAX_GRID_HEIGHT ||
        cellSize < 1)
        VQ::assertFailed("VQ",
                         VQ::formatString("Failed to load config file: gridWidth %d (1 to %d), gridHeight %d "
                                          "(1 to %d), cellSize %d (at least 1)",
                                          gridWidth, MAX_GRID_WIDTH, gridHeight, MAX_GRID_HEIGHT, cellSize),
                         "GameField", 247);
}

void GameField::clearBoard()
{
    // The appearances point at chips that are about to go.
    if (appearance)
        appearance->clear();
    rows.clear();
    if (taskManager)
        taskManager->clear();
    chipManager->available.clear();
    chipManager->clearChips();
    // The selection is dropped because the chips were just cleared.
    selectedChip = nullptr;
}

void GameField::countGoalUnits()
{
    goalUnits = 0;
    // Each tile of solidity s counts s - 1 goal units, e.g. solidity 3 gives 2; the level goals of
    // the chips' layers are added on top.
    for (const auto& row : rows)
        for (const FieldCell& cell : row)
            if (cell.solidity > 1)
                goalUnits += cell.solidity - 1;
    // Placements the loader replaced stay in the pool, released but with
    // their layers; they are off the board and count for nothing.
    for (const auto& chip : chipManager->chips)
        if (!chip->released)
            goalUnits += chip->layers.countLevelGoals();
}

void GameField::deleteEffectDrawables()
{
    for (EffectDrawable& entry : effectDrawables)
        delete entry.drawable;
    effectDrawables.clear();
}

bool GameField::loadLevel(const std::string& name)
{
    selectedChip = nullptr;
    // Landing stamps restart at 0 for each level.
    Chip::landingCounter = 0;
    VQ::log(VQ::formatString("Loading level '%s'", name.c_str()));
    clearBoard();
    if (renderer)
        renderer->clearDrawList();
    deleteEffectDrawables();
    // A level that fails to load leaves the board still.
    active = false;
    levelName = name;

    VQ::LuaContext lua;
    lua_State* state = lua.state();
    std::string error;
    // An empty error message is logged as "not found".
    if (!lua.runFile(name, &error)) {
        VQ::log(VQ::formatString("ERROR: Level '%s' could not be loaded or run%s%s", name.c_str(),
                                 error.empty() ? " (not found)" : ": ", error.c_str()));
        return false;
    }
    // The mode sets its level rules on the context before the GameField table is read.
    if (Mode* current = mode())
        current->setupLevelRules(lua);
    // A metamethod that failed while the level was read fails the level
    // as a script error does.
    const auto readFailed = [&] {
        const std::string readError = VQ::scriptReadError(state);
        if (!readError.empty())
            VQ::log(VQ::formatString("ERROR: Level '%s' could not be read: %s", name.c_str(), readError.c_str()));
        return !readError.empty();
    };
    if (readFailed())
        return false;
    {
        // The guard pops the GameField table and everything read from it when the block ends,
        // early returns included.
        VQ::LuaStackGuard guard(state);
        VQ::protectedGetField(state, LUA_GLOBALSINDEX, "GameField");
        if (!lua_istable(state, -1)) {
            VQ::log(VQ::formatString("ERROR: Level '%s' has no GameField table", name.c_str()));
            return false;
        }
        if (!readLevelTables(state, lua_gettop(state)))
            return false;
    }
    // A read error found only after the tables were read also clears the half-built board.
    if (readFailed()) {
        clearBoard();
        return false;
    }
    countGoalUnits();
    VQ::log("Loading done.");

    // Appearance, hotspot timer, cell animations, hint and renderer effects are reset only after a
    // load that succeeded.
    startAppearance();
    hotspotTime = chipHotspotPeriod;
    idleTime = 0.0f;
    buildCellAppearAnimations();
    if (ChipAppearence* current = appearance->currentAppearance())
        current->update(0.0f);
    moveHint->reset();
    if (renderer) {
        renderer->clearDistortionSources();
        renderer->effectList().clear();
    }
    holdTime = 0.0f;
    // Spawn and gravity are switched on together with active, only at the end of a successful
    // load.
    active = spawnEnabled = gravityEnabled = true;
    levelBeginReported = false;
    if (renderer)
        renderer->createCellHighlights();
    return true;
}

bool GameField::readLevelTables(lua_State* state, int table)
{
    // fallDelays are cleared even when the Grid table turns out to be missing.
    fallDelays.clear();
    VQ::protectedGetField(state, table, "Grid");
    const int grid = lua_gettop(state);
    if (!lua_istable(state, grid)) {
        // Every later step walks the cells.
        VQ::log(VQ::formatString("ERROR: Level '%s' has no Grid table", levelName.c_str()));
        return false;
    }
    // The grid size comes from the config, not from the level; Cells only sets the solidity of
    // cells on it.
    buildGrid();
    VQ::protectedGetField(state, grid, "Cells");
    // A missing Cells table leaves every cell as built, while a cell above the highest solidity
    // fails the whole level.
    if (lua_istable(state, -1) && !readCells(state, lua_gettop(state))) {
        // No half-read board is left to play or draw.
        rows.clear();
        return false;
    }
    relinkChips();

    VQ::protectedGetField(state, table, "AvailableChips");
    if (lua_istable(state, -1))
        readAvailableChips(state, lua_gettop(state));
    // Built even when the level lists no AvailableChips; in that case the available list is the
    // one clearBoard emptied at the start of the load.
    chipManager->buildDropTable();

    VQ::protectedGetField(state, table, "Chips");
    if (lua_istable(state, -1))
        placeLevelChips(state, lua_gettop(state));
    return true;
}

void GameField::buildGrid()
{
    rows.clear();
    rows.reserve(static_cast<std::size_t>(gridHeight) + 1);
    // Rows 0 to gridHeight: row 0 is an extra row above the playing rows, which cells and chips
    // read from a level never use; e.g. gridHeight 15 gives 16 rows.
    for (int row = 0; row <= gridHeight; ++row) {
        std::vector<FieldCell> cells(static_cast<std::size_t>(gridWidth));
        for (int column = 0; column < gridWidth; ++column) {
            cells[column].column = static_cast<uint8_t>(column);
            cells[column].row = static_cast<uint8_t>(row);
        }
        rows.push_back(std::move(cells));
    }
}

bool GameField::readCells(lua_State* state, int cells)
{
    // Without a renderer any solidity passes.
    const int highest = renderer ? renderer->highestSolidity() : INT32_MAX;
    bool drawable = true;
    forEachTableElement(state, cells, [&](int entry) {
        int column = 0, row = 0, solidity = 1;
        intField(state, entry, "PosX", column);
        intField(state, entry, "PosY", row);
        intField(state, entry, "Solidity", solidity);
        // Entries outside columns 0 to gridWidth - 1 or rows 1 to gridHeight are ignored, and once
        // one cell has failed, all later entries are skipped; e.g. with highest 3, a cell of
        // Solidity 4 fails the read.
        if (column < 0 || column >= gridWidth || row < 1 || row > gridHeight || !drawable)
            return;
        if (solidity > highest) {
            VQ::log(VQ::formatString("ERROR: Level '%s' has a cell at (%d, %d) of solidity %d; the highest is %d",
                                     levelName.c_str(), column, row, solidity, highest));
            drawable = false;
            return;
        }
        rows[row][column].solidity = solidity;
    });
    return drawable;
}

void GameField::readAvailableChips(lua_State* state, int list)
{
    // The total is rebuilt from each offered prototype's dropRateInUse; a name listed twice adds
    // its rate twice while the map keeps one entry.
    chipManager->totalDropRate = 0.0f;
    const int count = static_cast<int>(lua_objlen(state, list));
    for (int i = 1; i <= count; ++i) {
        VQ::LuaStackGuard guard(state);
        lua_rawgeti(state, list, i);
        std::string name;
        // Entries that are neither strings nor numbers are skipped without a warning; a number is
        // taken as a name.
        if (!textValue(state, -1, name))
            continue;
        ChipPrototype* prototype = chipManager->findPrototype(name);
        if (!prototype) {
            VQ::log(VQ::formatString("WARNING: Level '%s' offers the unknown chip '%s'", levelName.c_str(),
                                     name.c_str()));
            continue;
        }
        chipManager->available[name] = prototype;
        chipManager->totalDropRate += prototype->dropRateInUse;
    }
}

void GameField::placeLevelChips(lua_State* state, int list)
{
    seedRandomFromCounter();
    std::vector<LevelChipRecord> records;
    forEachTableElement(state, list, [&](int entry) {
        LevelChipRecord record;
        if (!textField(state, entry, "Type", record.type) || !intField(state, entry, "PosX", record.column) ||
            !intField(state, entry, "PosY", record.row)) {
            VQ::log(VQ::formatString("WARNING: Level '%s' has a chip without a Type, PosX or PosY; skipped",
                                     levelName.c_str()));
            return;
        }
        intField(state, entry, "Radius", record.radius);
        VQ::protectedGetField(state, entry, "data");
        const int data = lua_gettop(state);
        if (lua_istable(state, data)) {
            std::vector<const char*> keys;
            // Only types starting with ChainBomb and the type ChipGenerator keep data, and only
            // the listed integer keys; every other type gets empty data.
            if (record.type.compare(0, 9, "ChainBomb") == 0)
                keys = {"limit", "chains"};
            else if (record.type == "ChipGenerator")
                keys = {"limit", "radius"};
            for (const char* key : keys) {
                int value = 0;
                if (intField(state, data, key, value))
                    record.data[key] = DataSlot(value);
            }
        }
        // Chips outside the playing rows are read but dropped.
        if (record.column >= 0 && record.column < gridWidth && record.row >= 1 && record.row <= gridHeight)
            records.push_back(std::move(record));
    });

    const int candidates = static_cast<int>(chipManager->dropCandidates.size());
    auto lineThrough = [&](Chip* chip) {
        return chip && chip->selector && matchCount(chip->selector->select(this, chip)) > 0;
    };
    // Each round places every record again. The loop stops early once no placed chip lies on a
    // line and the hint finds a move; otherwise the board of the last round stays.
    for (int attemptsLeft = PLACEMENT_ATTEMPTS; attemptsLeft > 0; --attemptsLeft) {
        for (const LevelChipRecord& record : records) {
            FieldCell& cell = rows[record.row][record.column];
            // A replaced chip is only marked released and stays in the pool; countGoalUnits skips
            // it.
            if (cell.chip)
                cell.chip->released = true;
            cell.chip = chipManager->createChip(record.type, record.column, record.row, record.radius, record.data);
            // Only Random or empty types are rerolled; a named type keeps what it makes, even a
            // line.
            if (record.type != "Random" && !record.type.empty())
                continue;
            // While the chip makes a line, Simple_R, Simple_G and so on are tried in turn, at most
            // one per drop candidate; e.g. with 3 candidates only R, G and B are tried, and B
            // stays even if it still lines up.
            for (int k = 0; k < candidates && lineThrough(cell.chip); ++k) {
                cell.chip->released = true;
                cell.chip = chipManager->createChip(VQ::formatString("Simple_%s", COLOUR_LETTERS[k % 6]),
                                                    record.column, record.row, record.radius, record.data);
            }
        }
        bool lineFound = false;
        for (const LevelChipRecord& record : records) {
            if (lineThrough(rows[record.row][record.column].chip)) {
                lineFound = true;
                break;
            }
        }
        FieldCell* pair[2] = {nullptr, nullptr};
        // The hint looks for a move on the board as placed; pair[0] left null means none was
        // found.
        moveHint->findMove(pair);
        if (!lineFound && pair[0])
            break;
    }
}

void GameField::startAppearance()
{
    appearance->clear();
    appearance->appearances.push_back(new ChipAppearenceCross(APPEARANCE_SPEED));
    appearance->appearances.push_back(new ChipAppearenceLine(APPEARANCE_SPEED));
    const int size = static_cast<int>(appearance->appearances.size());
    // The random value is scaled to the list size, and min keeps the index below it; e.g. size 2
    // with rand at RAND_MAX_VALUE gives 2, capped to 1.
    appearance->current = static_cast<unsigned>(std::min(size - 1, VQ::rand() * size / VQ::RAND_MAX_VALUE));
    appearance->appearances[appearance->current]->apply(this);
}

void GameField::buildCellAppearAnimations()
{
    const float span = static_cast<float>(gridHeight + gridWidth);
    const VQ::Color transparentWhite(0x00FFFFFFu);
    const VQ::Color opaqueWhite(0xFFFFFFFFu);
    // Walks the playing rows from the bottom up; row 0 gets no animation.
    for (int row = lastRow(); row >= 1; --row) {
        for (int column = 0; column < columnCount(); ++column) {
            FieldCell& cell = rows[row][column];
            cell.screenPosition = VQ::Vector2f(static_cast<float>(cellSize * column), static_cast<float>(cellSize * row));
            auto animation = std::make_unique<VQ::Animation>();
            animation->loop = false;
            animation->speed = 1.0f;
            animation->bindVector2("pos", &cell.screenPosition);
            animation->bindVector2("scale", &cell.scale);
            animation->bindFloat("angle", &cell.angle);
            animation->bindColor("color", &cell.color);
            // Cells nearer the top left wait longer: wait = 1 - (column + row) / (height + width);
            // e.g. on a 21 by 15 grid, cell (0, 1) waits 1 - 1/36, about 0.97, and cell (20, 15)
            // waits 1 - 35/36, about 0.03.
            const float wait = 1.0f - static_cast<float>(column + row) / span;
            // Four frames: the wait, two moves of 0.25 each, and a closing key of length 0.
            for (float duration : {wait, 0.25f, 0.25f, 0.0f})
                animation->addFrame(duration);
            const VQ::Vector2f at = cell.screenPosition;
            const VQ::Vector2f away(at.x - 256.0f, at.y - 128.0f);
            // Key values per frame: during the wait the cell is held 256 to the left and 128
            // above, at scale 0, turned 180 and transparent; it then moves to 128 above its place
            // at half size and 90, and ends in place, full size, upright and opaque.
            const struct {
                VQ::Vector2f pos, scale;
                float angle;
                VQ::Color color;
            } keys[4] = {
                {away, {0.0f, 0.0f}, 180.0f, transparentWhite},
                {away, {0.0f, 0.0f}, 180.0f, transparentWhite},
                {{at.x, at.y - 128.0f}, {0.5f, 0.5f}, 90.0f, transparentWhite},
                {at, {1.0f, 1.0f}, 0.0f, opaqueWhite},
            };
            for (unsigned frame = 0; frame < 4; ++frame) {
                *animation->vector2KeyAt("pos", frame) = keys[frame].pos;
                *animation->vector2KeyAt("scale", frame) = keys[frame].scale;
                *animation->floatKeyAt("angle", frame) = keys[frame].angle;
                *animation->colorKeyAt("color", frame) = keys[frame].color;
            }
            animation->playing = true;
            // The animation holds pointers to this cell's own fields, so the row vectors must not
            // be moved or reallocated while it lives.
            cell.appearAnimation = std::move(animation);
        }
    }
}

Mode* GameField::mode() const
{
    // Null without a level owner, which the callers check.
    return level ? level->levelMode() : nullptr;
}

int GameField::levelBusyCount() const
{
    // 0 without a level owner.
    return level ? level->levelBusyCount() : 0;
}
