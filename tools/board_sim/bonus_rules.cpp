/*
 * Gives the campaign mode's bonus helpers a player profile of its own and answers the bonus
 * commands against them. setStock and setBoosters fill that profile before the level starts.
 * onSetUp runs after the campaign has built its helpers and points the bonus panel, the boosters
 * and the level end at the profile. execute presses a panel slot or starts the level end,
 * printState writes one line per panel slot and per booster, and isBusy reports a fusion in
 * progress.
 */
#include "bonus_rules.h"

#include "flow/game_state_manager.h"
#include "flow/main_mode.h"
#include "game_helpers/bonus_chip_helper.h"
#include "game_helpers/bonus_gold_helper.h"
#include "game_helpers/level_end_helper.h"
#include "game_helpers/passive_bonus.h"
#include "log_system.h"
#include "meta/player_profile.h"

BonusRules::BonusRules(std::ostream& out, MainMode& mode)
    : mOut(out), mMode(mode), mProfile(std::make_unique<PlayerProfile>())
{
}

BonusRules::~BonusRules() = default;

void BonusRules::setStock(const std::array<int, 4>& stock)
{
    // Every kind is unlocked, so the stock alone decides what the panel can offer: kind k gets
    // stock[k], so a stock of 2,0,0,5 gives kind 0 two and kind 3 five.
    mProfile->unlockedBonuses = {0, 1, 2, 3};
    for (size_t kind = 0; kind < stock.size(); ++kind)
        mProfile->bonusCounts[kind] = stock[kind];
}

void BonusRules::setBoosters(const std::array<int, 3>& armed)
{
    for (size_t kind = 0; kind < armed.size(); ++kind)
        mProfile->passiveBonusArmed[kind] = armed[kind] ? 1 : 0;
}

void BonusRules::onSetUp()
{
    // The profile check means only the first set-up with this profile places and reorients the
    // panel, so a repeated set-up does not move it again.
    if (mMode.bonusPanel && mMode.bonusPanel->profile != mProfile.get()) {
        mMode.bonusPanel->profile = mProfile.get();
        // Over the board's upper right, as the level's layout puts it.
        const VQ::Vector2f size = GameStateManager::instance()->getSceneSize();
        mMode.bonusPanel->position[0] = size.x - 260.0f;
        mMode.bonusPanel->position[1] = 170.0f;
        mMode.bonusPanel->applyOrientation();
    }
    if (mMode.boosters)
        mMode.boosters->profile = mProfile.get();
    if (mMode.levelEnd)
        mMode.levelEnd->profile = mProfile.get();
}

BonusChipHelper* BonusRules::fusion() const
{
    return mMode.bonusChips.get();
}

BonusGoldHelper* BonusRules::panel() const
{
    return mMode.bonusPanel.get();
}

PassiveBonusHelper* BonusRules::boosters() const
{
    return mMode.boosters.get();
}

LevelEndHelper* BonusRules::levelEnd() const
{
    return mMode.levelEnd.get();
}

bool BonusRules::execute(const std::string& command, std::istream& arguments)
{
    if (command == "bonus") {
        int kind = 0;
        // A missing or non-numeric kind, or a campaign with no bonus panel, returns false, just as
        // a command this class does not know does.
        if (!(arguments >> kind) || !mMode.bonusPanel)
            return false;
        const int slot = mMode.bonusPanel->slotOfKind(kind);
        // A kind with no slot on the panel prints "bonus K none" and presses nothing.
        if (slot < 0) {
            mOut << "bonus " << kind << " none\n";
            return true;
        }
        mMode.bonusPanel->press(slot);
        mOut << "bonus " << kind << '\n';
        return true;
    }
    // Runs only when the campaign has a level end helper, and starts it with the current limit,
    // which may be null.
    if (command == "levelend" && mMode.levelEnd) {
        mMode.levelEnd->start(mMode.limit.get());
        return true;
    }
    return false;
}

void BonusRules::printState()
{
    if (BonusGoldHelper* panel = mMode.bonusPanel.get())
        for (int slot = 0; slot < panel->buttonCount; ++slot) {
            // Each slot's line gives the slot, the kind of its bonus, the profile's stock of that
            // kind and whether its button is enabled.
            const int kind = panel->bonuses[static_cast<size_t>(slot)]->getType();
            mOut << VQ::formatString("bonus %d %d stock %d enabled %d", slot, kind,
                                     mProfile->bonusCounts[static_cast<size_t>(kind)],
                                     panel->buttons[static_cast<size_t>(slot)]->enabled ? 1 : 0)
                 << '\n';
        }
    if (mMode.boosters)
        for (const auto& booster : mMode.boosters->boosters)
            mOut << VQ::formatString("booster %d used %d", booster->getType(), booster->used ? 1 : 0) << '\n';
    if (mMode.levelEnd && mMode.levelEnd->started)
        mOut << VQ::formatString("levelend %d done %d", mMode.levelEnd->state, mMode.levelEnd->done ? 1 : 0)
             << '\n';
}

bool BonusRules::isBusy() const
{
    return mMode.bonusChips && mMode.bonusChips->isFusing();
}
