/*
 * Prices, rewards and purchases of the game's economy, all from fixed tables in this file except
 * the blocker prices, which setBlockerPrices supplies. A purchase runs canAfford and then
 * applyPurchase, both reading and writing the PlayerProfile of the GameProperties singleton, which
 * must exist. Timed offers find their window with mktime against currentTime and count as bought
 * once the profile carries the flag their key names.
 */
#include "meta/store.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "board/behavior.h"
#include "board/chip.h"
#include "log_system.h"
#include "meta/game_properties.h"
#include "meta/game_time.h"
#include "meta/progress_saver.h"

namespace {

// What counts as the balance of a real-money price: always affordable up to
// this amount.
constexpr int64_t REAL_MONEY_BALANCE = 100500;

struct ChipReward {
    int type;
    int32_t silver;
};
// Looked up by bonusChipReward, which takes the first type of the snapshot, in the snapshot's own
// order, that has an entry here; the order of this table does not matter.
constexpr ChipReward BONUS_CHIP_REWARDS[] = {
    {BEHAVIOR_BOMB_STAGE2, 4},       {BEHAVIOR_WAVE_DSIDE, 5},       {BEHAVIOR_WAVE_VER, 5},
    {BEHAVIOR_WAVE_HOR, 5},          {BEHAVIOR_CROSS, 6},            {BEHAVIOR_SUPER_BOMB, 7},
    {BEHAVIOR_SUPER_WAVE_DSIDE, 8},  {BEHAVIOR_SUPER_WAVE_VER, 8},   {BEHAVIOR_SUPER_WAVE_HOR, 8},
    {BEHAVIOR_STAR, 10},             {BEHAVIOR_SUPER_STAR, 12},
};

struct LevelUnlock {
    int level;
    int32_t kind;
};
// BonusKind: 0 comet, 1 lightning, 2 arrows, 3 detonator.
constexpr LevelUnlock BONUS_UNLOCKS[] = {{5, 2}, {17, 3}, {25, 0}, {41, 1}};
// PassiveBonusKind: 0 colour, 1 moves, 2 bomb.
constexpr LevelUnlock PASSIVE_BONUS_UNLOCKS[] = {{11, 1}, {22, 2}, {36, 0}};

// The kind of the first entry whose level equals `level` exactly: level 17 gives {3} from
// BONUS_UNLOCKS, level 18 gives an empty list.
template <size_t N>
std::vector<int32_t> unlocksAt(const LevelUnlock (&table)[N], int level)
{
    for (const LevelUnlock& unlock : table) {
        if (unlock.level == level)
            return {unlock.kind};
    }
    return {};
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int32_t clampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The price as whole coins, truncated towards zero.
int64_t wholePrice(float price)
{
    // NaN fails both comparisons, so it lands here with the out-of-range values; NaN and huge
    // negatives cost 0, huge positives INT64_MAX / 2, which leaves room for the subtraction in
    // applyPurchase to stay inside int64.
    if (!(price > -9.0e18f && price < 9.0e18f))
        return price > 0 ? INT64_MAX / 2 : 0;
    return static_cast<int64_t>(price);
}

PlayerProfile& profile()
{
    return *GameProperties::instance()->profile();
}

}  // namespace

Store::~Store()
{
    clearOffers();
    clearProducts();
}

void Store::clearOffers()
{
    offers.clear();
}

void Store::clearProducts()
{
    products.clear();
}

std::vector<CurrencyAmount> Store::everydayBonusReward(int day) const
{
    switch (day) {
    case 1:
        return {{50, CURRENCY_SILVER}};
    case 2:
        return {{100, CURRENCY_SILVER}};
    case 3:
        return {{150, CURRENCY_SILVER}};
    case 4:
        return {{200, CURRENCY_SILVER}};
    case 5:
        return {{250, CURRENCY_SILVER}, {5, CURRENCY_GOLD}};
    default:
        return {};
    }
}

int Store::blockerStarPrice(int index) const
{
    if (index < 0 || index >= static_cast<int>(blockerPrices.size())) {
        // No total of stars reaches it, so the blocker stays closed.
        VQ::logIfPossible(VQ::formatString("WARNING: Store::blockerStarPrice: there is no blocker %d", index));
        return INT32_MAX;
    }
    return blockerPrices[static_cast<size_t>(index)];
}

void Store::setBlockerPrices(std::vector<int> prices)
{
    blockerPrices = std::move(prices);
}

// Built fresh on each call: four packs, e.g. 5 stars for 150 silver; any other kind gets an empty
// page.
std::vector<StoreOffer> Store::getProducts(int kind) const
{
    if (kind != CURRENCY_STARS)
        return {};
    std::vector<StoreOffer> products;
    for (const auto& [stars, silver] : {std::pair{1, 75.0f}, {5, 150.0f}, {15, 450.0f}, {20, 600.0f}}) {
        StoreOffer offer;
        offer.rewardKind = CURRENCY_STARS;
        offer.amount = stars;
        offer.price = silver;
        offer.priceKind = CURRENCY_SILVER;
        products.push_back(offer);
    }
    return products;
}

CurrencyAmount Store::bonusChipReward(const ChipSnapshot& snapshot) const
{
    CurrencyAmount result{0, CURRENCY_SILVER};
    for (int type : snapshot.types) {
        for (const ChipReward& reward : BONUS_CHIP_REWARDS) {
            if (reward.type == type) {
                result.amount = reward.silver;
                return result;
            }
        }
    }
    return result;
}

std::vector<int32_t> Store::bonusesUnlockedAtLevel(int level) const
{
    return unlocksAt(BONUS_UNLOCKS, level);
}

std::vector<int32_t> Store::passiveBonusesUnlockedAtLevel(int level) const
{
    return unlocksAt(PASSIVE_BONUS_UNLOCKS, level);
}

bool Store::canAfford(const StoreOffer& offer) const
{
    const PlayerProfile& player = profile();
    const int64_t balance = offer.priceKind == CURRENCY_SILVER ? player.silver
                            : offer.priceKind == CURRENCY_GOLD ? player.gold
                                                               : REAL_MONEY_BALANCE;
    return offer.price <= static_cast<float>(balance);
}

bool Store::applyPurchase(const StoreOffer& offer)
{
    if (!canAfford(offer))
        return false;
    PlayerProfile& player = profile();
    const int64_t silver = player.silver;
    const int64_t gold = player.gold;

    const int64_t price = wholePrice(offer.price);
    if (offer.priceKind == CURRENCY_SILVER) {
        player.silver = clampToInt32(std::max<int64_t>(silver - price, 0));
        ProgressSaver::instance()->saveNow();
    } else if (offer.priceKind == CURRENCY_GOLD) {
        player.gold = clampToInt32(std::max<int64_t>(gold - price, 0));
        ProgressSaver::instance()->saveNow();
    }

    switch (offer.rewardKind) {
    case CURRENCY_SILVER:
        // The reward comes after the payment, so buying silver with silver nets amount minus
        // price: 1000 silver, price 150, amount 500 gives 1350.
        player.setSilver(clampToInt32(int64_t(player.silver) + offer.amount));
        break;
    case CURRENCY_GOLD:
        player.goldPurchaseCounter += 7;
        player.setGold(clampToInt32(int64_t(player.gold) + offer.amount));
        break;
    case CURRENCY_STARS:
        // With a clock reading the stars go through addStarPurchase with the time; when
        // currentTime gives 0 they are added straight to levelStars.
        if (const int64_t now = currentTime(); now != 0)
            player.addStarPurchase(offer.amount, now);
        else
            player.levelStars = clampToInt32(int64_t(player.levelStars) + offer.amount);
        break;
    default:
        break;
    }
    return true;
}

std::string TimedOffer::key() const
{
    switch (keyKind) {
    case 0:
        return name;
    case 1:
        return name + ":" + std::to_string(start.tm_mon);
    case 2:
        return name + ":" + std::to_string(start.tm_year);
    default:
        return {};
    }
}

// Not const because mktime normalises start and end in place. At now == end the result is 0; start
// 10:00, end 12:00, now 11:30 gives 5400.
int32_t TimedOffer::secondsLeft()
{
    const int64_t startTime = static_cast<int64_t>(std::mktime(&start));
    const int64_t endTime = static_cast<int64_t>(std::mktime(&end));
    const int64_t now = currentTime();
    if (now < startTime || now > endTime)
        return 0;
    if (profile().hasFlag(key()))
        return 0;
    return clampToInt32(endTime - now);
}
