/*
 * Runs the boosters a player armed for a level, one at a time, before play goes on.
 * PassiveBonusHelper owns the boosters and calls start on each; a booster that cannot run yet sets
 * pendingStart, and its update retries every frame until nothing blocks it and the board is
 * settled. Running holds the level busy, blocks the other boosters and stops spawning and gravity
 * while the booster's scene plays. When the scene ends, act does the booster's work, the hold and
 * the flow are released, the profile's armed flag is cleared and the others are unblocked, so the
 * next waiting booster can start.
 */
#include "game_helpers/passive_bonus.h"

#include <algorithm>
#include <set>

#include "board/behavior.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/game_field.h"
#include "board/move_hint.h"
#include "game_helpers/bonus.h"
#include "game_helpers/bonus_chip_helper.h"
#include "game_helpers/limit_helper.h"
#include "log_system.h"
#include "meta/player_profile.h"
#include "random.h"
#include "tutorial/tutorial_registry.h"

namespace {

constexpr float BOOSTER_GAP = 10.0f;
constexpr int BOOSTER_CHIPS = 3;
constexpr float BOOSTER_FALL_PAUSE = 0.3f;

// Busy count of the current level, 0 when there is no level, so a booster never waits on a missing
// one.
int levelBusy()
{
    const HelperLevel* level = currentGameLevel();
    return level ? level->levelBusyCount() : 0;
}

void setBoardFlowing(bool on)
{
    if (GameField* field = currentGameField()) {
        field->spawnEnabled = on;
        field->gravityEnabled = on;
    }
}

// True also for a chip with no layers; the only caller passes single-layer chips.
bool allLayersMultiColoured(const Chip& chip)
{
    for (const Behavior* layer : chip.layers.objects)
        if (!layer->MultipleColors)
            return false;
    return true;
}

// A colour among those the level's chips are drawn from; the chip's own
// when the level offers none.
int offeredColour(const ChipManager& chips, int fallback)
{
    // Distinct non-negative colours in candidate order; repeats and negative colours are skipped,
    // so each offered colour is equally likely to be picked.
    std::vector<int> colours;
    for (const ChipPrototype* prototype : chips.dropCandidates)
        if (prototype && prototype->colour >= 0 &&
            std::find(colours.begin(), colours.end(), prototype->colour) == colours.end())
            colours.push_back(prototype->colour);
    if (colours.empty())
        return fallback;
    return colours[static_cast<size_t>(VQ::rand()) % colours.size()];
}

}  // namespace

// --- PassiveBonus ---

PassiveBonus::~PassiveBonus()
{
    forgetSceneEffect(effect, this);
}

void PassiveBonus::start()
{
    // Each condition that prevents running now only defers it, because update checks them all
    // again each frame.
    if (!blocked && !tutorialLessonActive() && levelBusy() <= 0)
        run();
    else
        pendingStart = true;
}

void PassiveBonus::update(float)
{
    if (used || !pendingStart || blocked || tutorialLessonActive() || levelBusy() > 0)
        return;
    GameField* field = currentGameField();
    // Beyond start's checks, a deferred booster also waits until the board has stopped moving and
    // has settled.
    if (!field || field->isUnsettled() || field->moving)
        return;
    // Cleared before run so the next frame does not start the same booster a second time.
    pendingStart = false;
    run();
}

void PassiveBonus::run()
{
    if (HelperLevel* level = currentGameLevel())
        level->holdBusy();
    if (holder)
        holder->blockOthers(this, true);
    started = true;
    setBoardFlowing(false);
    effect = playBonusScene(marker(), this);
    // With no scene to play, the finish runs at once, so act and the release of the level and of
    // the other boosters still happen.
    if (!effect)
        onSceneEffectFinished(nullptr);
}

void PassiveBonus::onSceneEffectFinished(SceneEffect*)
{
    effect = nullptr;
    act();
    if (HelperLevel* level = currentGameLevel())
        level->releaseBusy();
    // The moves booster stops the board's flow as the others do; it is
    // given back by all three, or a lone moves booster would leave the
    // board frozen until the next swap.
    setBoardFlowing(true);
    // Clearing the armed flag spends the booster: armBoosters will not add it again from this
    // profile.
    if (PlayerProfile* profile = holder ? holder->profile : gameProfile())
        profile->passiveBonusArmed[static_cast<size_t>(getType())] = 0;
    // Set before the others are unblocked, so startAll and update skip this booster from then on.
    used = true;
    if (holder)
        holder->blockOthers(this, false);
}

// --- the boosters ---

void placeBoosterChips(bool bombs)
{
    GameField* field = currentGameField();
    if (!field || !field->chipManager)
        return;
    std::vector<Chip*> candidates;
    for (const auto& owned : field->chipManager->chips) {
        Chip* chip = owned.get();
        // Only live chips with exactly one plain layer are candidates, so removing that layer
        // empties the cell for the new chip.
        if (!chip->released && chip->layers.size() == 1 && chip->layers.top()->type == BEHAVIOR_SIMPLE)
            candidates.push_back(chip);
    }
    for (int placed = 0; placed < BOOSTER_CHIPS && !candidates.empty(); ++placed) {
        // Each pick is removed from the list so no chip is chosen twice; with fewer than three
        // candidates, fewer chips are placed.
        const size_t index = static_cast<size_t>(VQ::rand()) % candidates.size();
        Chip* chip = candidates[index];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
        // A chip whose layers are all multi-coloured keeps its colour; any other chip takes a
        // random colour the level drops, or its own when the level drops none.
        const int colour = allLayersMultiColoured(*chip) ? chip->colour : offeredColour(*field->chipManager, chip->colour);
        const char* letter = bonusColourLetter(colour);
        // An uncoloured chip has no letter to name a bomb by.
        if (bombs && !*letter)
            continue;
        FieldCell* cell = field->cellAt(chip->x, chip->y);
        if (!cell || cell->chip != chip)
            continue;
        if (chip->layers.top()->LevelGoal) {
            // A goal chip is destroyed through the field, at most eight times, until it is
            // released.
            for (int guard = 0; guard < 8 && !chip->released; ++guard)
                chip->destroyInField(field, false, true);
        } else {
            field->addDestroyDrawables(chip);
            chip->layers.popTopAndDestroy(field, chip, true);
            if (field->moveHint)
                field->moveHint->reset();
            if (chip->layers.size() == 0) {
                chip->released = true;
                chip->layers.deleteAll();
                // holdTime pauses the board for a moment after the chip is removed.
                field->holdTime = BOOSTER_FALL_PAUSE;
            }
        }
        // Bombs are named by colour, as "Bomb_" followed by the colour's letter; the colour
        // booster always puts "DestroyColor".
        const std::string name = bombs ? VQ::formatString("Bomb_%s", letter) : std::string("DestroyColor");
        putChipInCell(*field, *cell, name);
    }
}

bool ColorPassiveBonus::act()
{
    placeBoosterChips(false);
    return true;
}

MovesPassiveBonus::MovesPassiveBonus(LimitHelper* limitHelper, GoalsHelper* goalsHelper)
    : limit(limitHelper), goals(goalsHelper), timed(limitHelper && limitHelper->getType() == HelperKind::Timer)
{
}

bool MovesPassiveBonus::act()
{
    // Adds 5 moves on a move limit or 15 seconds on a timer; any other kind of limit gets nothing.
    if (auto* moves = dynamic_cast<MoveLimitHelper*>(limit))
        moves->addMoves(5);
    else if (auto* timer = dynamic_cast<TimerHelper*>(limit))
        timer->addTime(15.0f);
    // false: this booster puts no chips on the board.
    return false;
}

bool BoomPassiveBonus::act()
{
    placeBoosterChips(true);
    return true;
}

// --- PassiveBonusHelper ---

PassiveBonusHelper::PassiveBonusHelper() : profile(gameProfile()) {}

PassiveBonusHelper::~PassiveBonusHelper() = default;

void PassiveBonusHelper::add(PassiveBonus* booster)
{
    // Ownership is taken before the checks, so a null or a fourth booster is deleted here rather
    // than kept.
    std::unique_ptr<PassiveBonus> owned(booster);
    if (!booster || boosters.size() >= CAPACITY)
        return;
    booster->holder = this;
    boosters.push_back(std::move(owned));
}

void PassiveBonusHelper::layoutBonuses()
{
    if (boosters.empty())
        return;
    // Widths plus the gaps between them, centred on the helper's position. Example: colour (90
    // wide) and bomb (0 wide) give a total of 10 + 90 = 100, so x starts at -50; colour goes at
    // -50 and bomb at -50 + 90 + 10 = +50.
    float total = BOOSTER_GAP * static_cast<float>(boosters.size() - 1);
    for (const auto& booster : boosters)
        total += booster->getSize().x;
    float x = -total / 2.0f;
    for (const auto& booster : boosters) {
        booster->position[0] = position[0] + x;
        booster->position[1] = position[1];
        x += booster->getSize().x + BOOSTER_GAP;
    }
}

void PassiveBonusHelper::startAll()
{
    if (!enabled)
        return;
    // Iterates a snapshot of the pointers, so a change to boosters while one starts does not
    // disturb the loop. The first booster to run blocks the rest, which then only set
    // pendingStart.
    for (const auto& booster : std::vector<PassiveBonus*>([this] {
             std::vector<PassiveBonus*> list;
             for (const auto& owned : boosters)
                 list.push_back(owned.get());
             return list;
         }()))
        if (!booster->used && !booster->started && !booster->pendingStart)
            booster->start();
}

void PassiveBonusHelper::update(float dt)
{
    for (const auto& booster : boosters)
        booster->update(dt);
}

void PassiveBonusHelper::drawOverField()
{
    for (const auto& booster : boosters)
        booster->draw();
}

void PassiveBonusHelper::reset()
{
    enabled = true;
    // Clearing deletes the boosters, since the vector owns them.
    boosters.clear();
}

void PassiveBonusHelper::blockOthers(const PassiveBonus* running, bool block)
{
    for (const auto& booster : boosters)
        if (booster.get() != running)
            booster->blocked = block;
}

void armBoosters(PassiveBonusHelper& boosters, LimitHelper* limit, GoalsHelper* goals)
{
    const PlayerProfile* profile = boosters.profile;
    if (!profile)
        return;
    // Checked and added in a fixed order, so the row always reads colour, moves, bomb; the moves
    // booster is left out without a limit to act on.
    if (profile->passiveBonusArmed[BOOSTER_COLOR])
        boosters.add(new ColorPassiveBonus());
    if (profile->passiveBonusArmed[BOOSTER_MOVES] && limit)
        boosters.add(new MovesPassiveBonus(limit, goals));
    if (profile->passiveBonusArmed[BOOSTER_BOMB])
        boosters.add(new BoomPassiveBonus());
    boosters.layoutBonuses();
}
