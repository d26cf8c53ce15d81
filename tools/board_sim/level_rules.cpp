/*
 * Prints the campaign's limit, goals, score and busy count as the level plays. onSetUp reports the
 * limit the level starts with and registers as that limit's listener, so each limit event comes
 * back as one line; the destructor removes the registration. reportChanges prints a goal, score or
 * busy line only when it differs from the last one printed, and prints "goals complete" once.
 * printState writes the whole state on demand, including chain bombs, generators and ice.
 */
#include "level_rules.h"

#include "board/behavior.h"
#include "board/chip.h"
#include "flow/game_level.h"
#include "flow/main_mode.h"
#include "game_helpers/chain_bomb_helper.h"
#include "game_helpers/chip_generator_helper.h"
#include "game_helpers/chip_up_helper.h"
#include "game_helpers/goals_helper.h"
#include "game_helpers/ice_helper.h"
#include "game_helpers/progress_helper.h"
#include "log_system.h"

LevelRules::LevelRules(std::ostream& out, GameLevel& level, MainMode& mode) : mOut(out), mLevel(level), mMode(mode)
{
}

LevelRules::~LevelRules()
{
    // The registration is removed only while the limit still exists, so the limit is not left
    // holding a pointer to this destroyed object.
    if (mMode.limit)
        mMode.limit->removeListener(this);
}

GoalsHelper* LevelRules::goals() const
{
    return mMode.goals.get();
}

ProgressHelper* LevelRules::progress() const
{
    return mMode.progress.get();
}

LimitHelper* LevelRules::limit() const
{
    return mMode.limit.get();
}

IceHelper* LevelRules::ice() const
{
    return mMode.ice.get();
}

ChainBombHelper* LevelRules::chainBombs() const
{
    return mMode.chainBombs.get();
}

ChipGeneratorHelper* LevelRules::generators() const
{
    return mMode.generators.get();
}

ChipUpHelper* LevelRules::chipUp() const
{
    return mMode.chipUp.get();
}

void LevelRules::onSetUp()
{
    LimitHelper* current = mMode.limit.get();
    // The start line adds pending moves or seconds to the ones left: 20 moves left with 5 pending
    // prints "limit moves 25".
    if (auto* moves = dynamic_cast<MoveLimitHelper*>(current))
        mOut << "limit moves " << moves->moves + moves->pendingMoves << '\n';
    else if (auto* timer = dynamic_cast<TimerHelper*>(current))
        mOut << VQ::formatString("limit time %g", timer->timeLeft + timer->pendingSeconds) << '\n';
    else
        mOut << "limit none\n";
    // The hasListener check keeps a repeated set-up from adding this object a second time.
    if (current && !current->hasListener(this))
        current->addListener(this);
}

void LevelRules::onLimitShown()
{
    mOut << "limit shown\n";
}

void LevelRules::onLimitReached()
{
    mOut << "limit reached\n";
}

void LevelRules::onLimitChanged(int previous, int current)
{
    mOut << "limit changed " << previous << ' ' << current << '\n';
}

void LevelRules::onTimerStarted()
{
    mOut << "timer started\n";
}

void LevelRules::updateComponents(float dt)
{
    // The loop walks a copy of the helper list, so a helper whose update adds or removes helpers
    // does not disturb the iteration.
    for (GameHelper* helper : std::vector<GameHelper*>(mLevel.helpers))
        helper->update(dt);
}

std::string LevelRules::goalLine(int index) const
{
    // Callers pass only 0, 1 or 2, and only when goals are present.
    const GoalsHelper::Counter& counter = mMode.goals->counters[index];
    return VQ::formatString("goal %d %d %d/%d", index, counter.kind, counter.count, counter.target);
}

std::string LevelRules::scoreLine() const
{
    return VQ::formatString("score %d stars %d", mMode.progress->score, mMode.progress->starsShown);
}

void LevelRules::reportChanges()
{
    // Without goals nothing is printed, not even a change in the busy count.
    if (!mMode.goals)
        return;
    for (int i = 0; i < 3; ++i) {
        const std::string line = goalLine(i);
        // The formatted line is compared rather than the numbers, so a change in kind, count or
        // target prints the whole line again.
        if (line != mShownGoals[i]) {
            mShownGoals[i] = line;
            mOut << line << '\n';
        }
    }
    // The flag keeps "goals complete" to a single line even while goalsMet stays true over many
    // frames.
    if (!mCompleteReported && mMode.goalsMet) {
        mCompleteReported = true;
        mOut << "goals complete\n";
    }
    const std::string score = scoreLine();
    if (score != mShownScore) {
        mShownScore = score;
        mOut << score << '\n';
    }
    // Only the last printed count is kept, so a count that rises and falls back between two calls
    // prints nothing.
    if (mLevel.busyCount != mShownBusy) {
        mShownBusy = mLevel.busyCount;
        mOut << "busy " << mShownBusy << '\n';
    }
}

void LevelRules::printState()
{
    // Unlike onSetUp, this keeps the amount left and the pending amount apart and adds the warning
    // flag; time is shown to two decimals.
    if (auto* moves = dynamic_cast<MoveLimitHelper*>(mMode.limit.get()))
        mOut << VQ::formatString("limit moves %d pending %d warning %d", moves->moves, moves->pendingMoves,
                                 moves->isWarning() ? 1 : 0)
             << '\n';
    else if (auto* timer = dynamic_cast<TimerHelper*>(mMode.limit.get()))
        mOut << VQ::formatString("limit time %.2f pending %.2f running %d warning %d", timer->timeLeft,
                                 timer->pendingSeconds, timer->running ? 1 : 0, timer->isWarning() ? 1 : 0)
             << '\n';
    else
        mOut << "limit none\n";
    if (mMode.goals) {
        for (int i = 0; i < 3; ++i)
            mOut << goalLine(i) << '\n';
        mOut << scoreLine() << '\n';
    }
    mOut << "busy " << mLevel.busyCount << '\n';
    if (mMode.chainBombs)
        for (Chip* bomb : mMode.chainBombs->chainBombs)
            mOut << VQ::formatString("chainbomb %d,%d left %d", static_cast<int>(bomb->x), static_cast<int>(bomb->y),
                                     bomb->getIntData("left"))
                 << '\n';
    if (mMode.generators)
        for (Chip* generator : mMode.generators->generators) {
            // Released chips and chips that no longer carry the generator behaviour are skipped.
            // The count left falls back to the chip's "limit" when it has no "limitLeft".
            if (generator->released || !generator->hasBehavior(BEHAVIOR_CHIP_GENERATOR))
                continue;
            mOut << VQ::formatString("generator %d,%d left %d", static_cast<int>(generator->x),
                                     static_cast<int>(generator->y), generator->getIntData("limitLeft", generator->getIntData("limit")))
                 << '\n';
        }
    // The spread counter is shown only for timed ice; untimed ice prints 0.
    if (mMode.ice)
        mOut << VQ::formatString("ice radius %d timed %d next %d", mMode.ice->radius, mMode.ice->timed ? 1 : 0,
                                 mMode.ice->timed ? mMode.ice->spreadCounter : 0)
             << '\n';
}
