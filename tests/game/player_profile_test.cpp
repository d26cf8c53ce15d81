/*
 * Tests PlayerProfile's save section: loading fixture bytes written by versions 0 to 10, always
 * saving the version-10 form, bringing damaged values into range, refusing cut or impossible
 * sections, the two resets, the setters that save, and day counting. sentinel puts a distinctive
 * value in every field, and expectedAfterLoad models which fields a section of each version
 * overwrites. A test loads over the sentinel and compares the result with the model, so a field
 * the version lacks is seen to keep its sentinel value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <map>

#include "meta/game_properties.h"
#include "meta/game_time.h"
#include "meta/progress_saver.h"
#include "save_fixtures_core.h"
#include "support/save_fixture.h"

using namespace TestSupport;
using SaveFixtures::ProfileValues;

namespace {

using Bytes = std::vector<uint8_t>;

// A value in every field that no fixture writes, so that a field a section
// does not hold is seen to keep it.
ProfileValues sentinel()
{
    ProfileValues v;
    v.profileId = 9999;
    v.fullscreen = 7;
    v.gameCursor = 7;
    v.musicVolume = 0.125f;
    v.soundVolume = 0.125f;
    v.gold = 1;
    v.silver = 2;
    v.levelStars = 3;
    v.armed = {5, 5, 5};
    v.bonus = {6, 6, 6, 6};
    v.levelWon = 9;
    v.unlockedBonuses = {8};
    v.unlockedPassiveBonuses = {8};
    v.starPurchases = {{77, 77}};
    v.wasReset = 9;
    v.createdAt = 111;
    v.bonusDayStart = 222;
    v.everydayBonusDay = 4;
    v.launchCount = 333;
    v.newPassiveBonus = 9;
    v.passiveBonusPurchases = {{11, 11}, {12, 12}, {13, 13}};
    v.bonusPurchases = {{21, 21}, {22, 22}, {23, 23}, {24, 24}};
    v.goldPurchaseCounter = 444;
    v.flags = {{"old", "x"}};
    v.reserved = 555;
    return v;
}

// What a section of `version` holding `w` leaves in a profile that held
// `e`, by the table of fields per version.
ProfileValues expectedAfterLoad(int32_t version, const ProfileValues& w, ProfileValues e)
{
    // Flags are emptied on every load, even for a negative version and for versions before 8 that
    // hold no flags, so old flags never survive a load.
    e.flags.clear();
    // A negative version stops here with only the flags changed, matching the refused load in
    // VersionsOutsideTheTable.
    if (version < 0)
        return e;
    e.profileId = w.profileId;
    e.fullscreen = w.fullscreen;
    e.gameCursor = w.gameCursor;
    e.musicVolume = w.musicVolume;
    e.soundVolume = w.soundVolume;
    e.gold = w.gold;
    e.silver = w.silver;
    e.levelStars = w.levelStars;
    // From version 10 up to 3 armed and 4 bonus entries are copied; longer lists are cut and
    // shorter ones leave the tail of e unchanged.
    if (version >= 10) {
        for (size_t i = 0; i < std::min<size_t>(3, w.armed.size()); ++i)
            e.armed[i] = w.armed[i];
        for (size_t i = 0; i < std::min<size_t>(4, w.bonus.size()); ++i)
            e.bonus[i] = w.bonus[i];
    } else {
        e.armed[0] = w.armed[1];
        e.armed[1] = w.armed[2];
        for (size_t i = 0; i < 3; ++i)
            e.bonus[i] = w.bonus[i + 1] != 0 ? 1 : 0;
    }
    e.levelWon = w.levelWon;
    e.unlockedBonuses = w.unlockedBonuses;
    e.unlockedPassiveBonuses = w.unlockedPassiveBonuses;
    e.starPurchases = w.starPurchases;
    // Each later field appears at its version threshold; a lower version leaves that field as it
    // was in e.
    if (version >= 1)
        e.wasReset = w.wasReset;
    if (version >= 2)
        e.createdAt = w.createdAt;
    if (version >= 3) {
        e.bonusDayStart = w.bonusDayStart;
        e.everydayBonusDay = w.everydayBonusDay;
    }
    if (version >= 4)
        e.launchCount = w.launchCount;
    if (version >= 5)
        e.newPassiveBonus = w.newPassiveBonus;
    if (version >= 6) {
        for (size_t i = 0; i < std::min<size_t>(3, w.passiveBonusPurchases.size()); ++i)
            e.passiveBonusPurchases[i] = w.passiveBonusPurchases[i];
        for (size_t i = 0; i < std::min<size_t>(4, w.bonusPurchases.size()); ++i)
            e.bonusPurchases[i] = w.bonusPurchases[i];
    }
    if (version >= 7)
        e.goldPurchaseCounter = w.goldPurchaseCounter;
    // Going through a std::map keeps the last value of a repeated key and sorts by key, like the
    // profile's own flag map.
    if (version >= 8) {
        std::map<std::string, std::string> flags;
        for (const auto& [key, value] : w.flags)
            flags[key] = value;
        e.flags.assign(flags.begin(), flags.end());
    }
    if (version >= 9)
        e.reserved = w.reserved;
    return e;
}

class PlayerProfileTest : public SaveFolderTest {
protected:
    // rfind at position 0 is a prefix test, so only lines that begin with the warning tag are
    // counted.
    int warnings() const
    {
        const auto lines = logLines();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [](const std::string& line) { return line.rfind("WARNING: ", 0) == 0; }));
    }
};

}  // namespace

TEST_F(PlayerProfileTest, FreshProfileWritesTheGoldenSection)
{
    PlayerProfile profile;
    EXPECT_EQ(valuesOf(profile), SaveFixtures::freshProfile());
    const Bytes golden = saveFixture("profile_v10_fresh.hex");
    // The golden fresh section is 240 bytes long.
    EXPECT_EQ(golden.size(), 240u);
    EXPECT_EQ(savedSection(profile), golden);
}

TEST_F(PlayerProfileTest, EveryVersionLoadsItsFieldsAndSavesTheCurrentForm)
{
    struct Case {
        std::string fixture;
        int32_t version;
        ProfileValues written;
    };
    // Two version-10 fixtures, one fresh and one with long lists, plus one fixture for each older
    // version from 0 to 9, added by the loop.
    std::vector<Case> cases = {{"profile_v10_fresh.hex", 10, SaveFixtures::freshProfile()},
                               {"profile_v10_long_lists.hex", 10, SaveFixtures::longListValues()}};
    for (int32_t version = 0; version <= 9; ++version)
        cases.push_back({"profile_v" + std::to_string(version) + ".hex", version,
                         SaveFixtures::olderVersionValues(version)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        PlayerProfile profile;
        // Starting from the sentinel shows which fields the load left untouched.
        assignValues(profile, sentinel());
        loadSection(profile, saveFixture(c.fixture));
        const ProfileValues expected = expectedAfterLoad(c.version, c.written, sentinel());
        EXPECT_EQ(valuesOf(profile), expected);
        // Whatever version was read, saving writes the version-10 form, so an older save is
        // upgraded the next time it is saved.
        EXPECT_EQ(savedSection(profile), SaveFixtures::profileSection(10, expected).bytes());
    }
    EXPECT_EQ(warnings(), 0);
}

TEST_F(PlayerProfileTest, OlderVersionsEdgeCases)
{
    PlayerProfile v9;
    loadSection(v9, saveFixture("profile_v9.hex"));
    // Booster bytes 7, 1, 1: the first is passed over, entry 2 keeps 0.
    EXPECT_EQ(v9.passiveBonusArmed, (std::array<uint8_t, 3>{1, 1, 0}));
    // Bonus bytes 9, 5, 0, 1: 5 counts as one owned, entry 3 keeps 0.
    EXPECT_EQ(v9.bonusCounts, (std::array<int32_t, 4>{1, 0, 1, 0}));
    EXPECT_EQ(v9.flags, (std::map<std::string, std::string>{{"MoneyHasBeenIssued:CometBonus", "true"},
                                                            {"spring:2", "yes"}}));

    PlayerProfile v7;
    // Version 7 is below the reserved field's threshold of 9, so reserved keeps 31, yet the flags
    // are still emptied.
    v7.reserved = 31;
    v7.flags["kept?"] = "true";
    loadSection(v7, saveFixture("profile_v7.hex"));
    EXPECT_TRUE(v7.flags.empty());
    EXPECT_EQ(v7.reserved, 31u);

    PlayerProfile v10;
    loadSection(v10, saveFixture("profile_v10_long_lists.hex"));
    EXPECT_EQ(v10.passiveBonusArmed, (std::array<uint8_t, 3>{1, 0, 1}));
    EXPECT_EQ(v10.bonusCounts, (std::array<int32_t, 4>{4, 0, 2, 7}));
    EXPECT_EQ(v10.levelWon, 1);  // the stream stayed aligned after the lists
    // The reserved field is read as one whole 64-bit value.
    EXPECT_EQ(v10.reserved, 0x1122334455667788ull);
}

TEST_F(PlayerProfileTest, VersionsOutsideTheTable)
{
    Bytes section = saveFixture("profile_v10_fresh.hex");
    // Above 10 reads like 10.
    section[0] = 11;
    PlayerProfile newer;
    newer.gold = 5;
    loadSection(newer, section);
    // gold 5 is replaced by the fresh value, so a newer version is read, not refused.
    EXPECT_EQ(valuesOf(newer), SaveFixtures::freshProfile());

    // A negative version holds no field: only the flags are emptied, and the
    // section is refused with its reason.
    section[0] = 0xFF;
    // All four bytes 0xFF make the 32-bit version -1.
    section[1] = section[2] = section[3] = 0xFF;
    PlayerProfile older;
    assignValues(older, sentinel());
    EXPECT_FALSE(loadSection(older, section));
    EXPECT_EQ(valuesOf(older), expectedAfterLoad(-1, {}, sentinel()));
    EXPECT_EQ(warnings(), 1);
}

TEST_F(PlayerProfileTest, SectionThatEndsEarlyKeepsWhatWasReadAndIsRefused)
{
    const Bytes full = saveFixture("profile_v9.hex");
    const ProfileValues written = SaveFixtures::olderVersionValues(9);
    const ProfileValues whole = expectedAfterLoad(9, written, sentinel());
    // Every prefix shorter than the whole section is tried, from empty up to one byte short.
    for (size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        PlayerProfile profile;
        assignValues(profile, sentinel());
        const int before = warnings();
        // Empty, it is no section at all.
        EXPECT_EQ(loadSection(profile, Bytes(full.begin(), full.begin() + length)), length == 0);
        // Each cut adds exactly one warning, including the empty one, which is still accepted.
        EXPECT_EQ(warnings(), before + 1);
        const ProfileValues loaded = valuesOf(profile);
        // Every field is either the sentinel or its loaded value; lists are
        // replaced whole or not at all.
        EXPECT_TRUE(loaded.gold == sentinel().gold || loaded.gold == whole.gold);
        EXPECT_TRUE(loaded.starPurchases == sentinel().starPurchases || loaded.starPurchases == whole.starPurchases);
        EXPECT_TRUE(loaded.unlockedBonuses == sentinel().unlockedBonuses ||
                    loaded.unlockedBonuses == whole.unlockedBonuses);
        // A shortened section never gets as far as the reserved value, so it never takes the
        // loaded value.
        EXPECT_NE(loaded.reserved, whole.reserved);
    }
    // Cut right after the silver: the fields before it are read.
    PlayerProfile cut;
    assignValues(cut, sentinel());
    // 30 bytes end right after the silver, so levelStars, which comes next, keeps the sentinel.
    loadSection(cut, Bytes(full.begin(), full.begin() + 30));
    EXPECT_EQ(cut.gold, written.gold);
    EXPECT_EQ(cut.silver, written.silver);
    EXPECT_EQ(cut.levelStars, sentinel().levelStars);
    EXPECT_EQ(logLines().back(), "WARNING: Save section 'profile' ends before the data it announces; the rest of "
                                 "it is not read");
}

// A hand-edited or damaged profile may hold amounts and volumes the game
// cannot show or add to: each is brought into range with a warning.
TEST_F(PlayerProfileTest, ValuesOutOfRangeAreHeldOnLoad)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        // The setters are captureless lambdas turned into function pointers, so NaN and infinity
        // reach them as arguments rather than captures.
        void (*set)(ProfileValues&, float, float);
        int32_t gold, silver, stars;
        float music, sound;
    };
    const Case cases[] = {
        {"most silver", [](ProfileValues& v, float, float) { v.silver = INT32_MAX; }, 20, PlayerProfile::MAX_AMOUNT,
         0, 0.8f, 0.8f},
        {"negative amounts",
         [](ProfileValues& v, float, float) {
             v.silver = -1000;
             v.gold = INT32_MIN;
             v.levelStars = -2;
         },
         0, 0, 0, 0.8f, 0.8f},
        {"huge stars", [](ProfileValues& v, float, float) { v.levelStars = INT32_MAX; }, 20, 350,
         PlayerProfile::MAX_AMOUNT, 0.8f, 0.8f},
        {"volumes not numbers",
         [](ProfileValues& v, float n, float i) {
             // A NaN or infinite volume falls back to START_VOLUME, while a finite one out of
             // range is clamped into 0 to 1, as the next case shows.
             v.musicVolume = n;
             v.soundVolume = -i;
         },
         20, 350, 0, PlayerProfile::START_VOLUME, PlayerProfile::START_VOLUME},
        {"volumes out of range",
         [](ProfileValues& v, float, float) {
             v.musicVolume = 1e30f;
             v.soundVolume = -0.5f;
         },
         20, 350, 0, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileValues values = SaveFixtures::freshProfile();
        c.set(values, nan, inf);
        PlayerProfile profile;
        const int before = warnings();
        // Values brought into range do not make the section fail.
        EXPECT_TRUE(loadSection(profile, SaveFixtures::profileSection(10, values).bytes()));
        EXPECT_EQ(profile.gold, c.gold);
        EXPECT_EQ(profile.silver, c.silver);
        EXPECT_EQ(profile.levelStars, c.stars);
        EXPECT_EQ(profile.musicVolume, c.music);
        EXPECT_EQ(profile.soundVolume, c.sound);
        EXPECT_GT(warnings(), before);
    }
    // The warning gives the value read and the one used, so MAX_AMOUNT is 999999999.
    EXPECT_EQ(countLogLines("WARNING: Save file section 'profile': silver 2147483647 is out of range; 999999999 is "
                            "used"),
              1);

    // Times before 1970 or past the year 9999: the days counted from them
    // would overflow.
    ProfileValues values = SaveFixtures::freshProfile();
    // Both extremes are clamped into the saved time range: INT64_MIN to EARLIEST_SAVED_TIME and
    // INT64_MAX to LATEST_SAVED_TIME.
    values.createdAt = INT64_MIN;
    values.bonusDayStart = INT64_MAX;
    PlayerProfile profile;
    EXPECT_TRUE(loadSection(profile, SaveFixtures::profileSection(10, values).bytes()));
    EXPECT_EQ(profile.createdAt, EARLIEST_SAVED_TIME);
    EXPECT_EQ(profile.bonusDayStart, LATEST_SAVED_TIME);
    EXPECT_EQ(countLogLines("WARNING: Save file section 'profile': creation time -9223372036854775808 is out of "
                            "range; 0 is used"),
              1);
}

TEST_F(PlayerProfileTest, CountsTheSectionCannotHoldEndTheRead)
{
    // The count of unlocked bonuses sits at byte 62 of the fresh section.
    for (uint32_t forged : {0xFFFFFFFFu, 0x40000000u, 49u}) {
        SCOPED_TRACE(forged);
        Bytes section = saveFixture("profile_v10_fresh.hex");
        for (int i = 0; i < 4; ++i)
            section[62 + i] = uint8_t(forged >> (8 * i));
        PlayerProfile profile;
        profile.unlockedBonuses = {3};
        loadSection(profile, section);
        // The list keeps its old content instead of taking part of the forged one, and levelWon,
        // which is read after the list, stays 0, so the read stopped at the count.
        EXPECT_EQ(profile.unlockedBonuses, std::vector<int32_t>{3});
        EXPECT_EQ(profile.levelWon, 0);
    }
}

TEST_F(PlayerProfileTest, ResetsKeepWhatTheyShould)
{
    PlayerProfile profile;
    assignValues(profile, sentinel());
    // With profile id 0, resetProgress keeps wasReset; with a nonzero id (below) it sets wasReset
    // to 1.
    profile.profileId = 0;
    profile.resetProgress();
    ProfileValues progress = sentinel();
    progress.profileId = 0;
    progress.levelStars = 0;
    progress.silver = 350;
    progress.gold = 20;
    progress.armed = {0, 0, 0};
    progress.bonus = {0, 0, 0, 0};
    progress.levelWon = 0;
    progress.unlockedBonuses.clear();
    progress.unlockedPassiveBonuses.clear();
    // The bonus day restarts at the start of the current UTC day: with now = 3 × 86400 + 5, it is
    // 259200.
    progress.bonusDayStart = SaveFixtures::FIXED_NOW - SaveFixtures::FIXED_NOW % 86400;
    progress.everydayBonusDay = 0;
    progress.newPassiveBonus = 0;
    EXPECT_EQ(valuesOf(profile), progress);  // wasReset kept: the id is 0
    // totalStars adds the star purchase counts to levelStars: 0 + 77 here, and 4 + 5 = 9 further
    // on.
    EXPECT_EQ(profile.totalStars(), 77);     // the star purchases stay

    profile.wasReset = 0;
    profile.profileId = 5;
    profile.resetProgress();
    EXPECT_EQ(profile.wasReset, 1);

    assignValues(profile, sentinel());
    profile.friendEntries.push_back(std::make_unique<FriendRequestEntry>(FriendRequestEntry{8, 9}));
    // A full reset restores the fresh values but keeps the id, the creation time, the gold
    // purchase counter and the flags, sets wasReset to 1, and drops the friend entries.
    profile.reset();
    ProfileValues full = SaveFixtures::freshProfile();
    full.profileId = 9999;
    full.wasReset = 1;
    full.createdAt = 111;
    full.goldPurchaseCounter = 444;
    full.flags = {{"old", "x"}};
    EXPECT_EQ(valuesOf(profile), full);
    EXPECT_TRUE(profile.friendEntries.empty());
}

TEST_F(PlayerProfileTest, SettersAndUnlocks)
{
    createSavers();
    PlayerProfile& profile = this->profile();
    struct Case {
        int value;
        int32_t stored;
    };
    // Negative values, INT_MIN included, are stored as 0.
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{17, 17}, Case{INT_MIN, 0}}) {
        profile.setSilver(c.value);
        profile.setGold(c.value);
        EXPECT_EQ(profile.silver, c.stored);
        EXPECT_EQ(profile.gold, c.stored);
    }
    // Each setter saves at once: the file holds the last values.
    profile.setSilver(31);
    // Changing silver in memory without a setter is not saved, so reloading brings back 31.
    profile.silver = 1;
    ASSERT_TRUE(mProperties->load(0));
    EXPECT_EQ(profile.silver, 31);
    EXPECT_EQ(profile.gold, 0);

    // The first unlock of a passive bonus sets newPassiveBonus to 1; unlocking it again neither
    // sets it again nor adds a second entry.
    profile.unlockPassiveBonus(1);
    EXPECT_EQ(profile.newPassiveBonus, 1);
    profile.newPassiveBonus = 0;
    profile.unlockPassiveBonus(1);
    EXPECT_EQ(profile.newPassiveBonus, 0);
    EXPECT_EQ(profile.unlockedPassiveBonuses, std::vector<int32_t>{1});
    // A repeated unlock is ignored and the list keeps the order of first unlocks.
    profile.unlockBonus(2);
    profile.unlockBonus(2);
    profile.unlockBonus(0);
    EXPECT_EQ(profile.unlockedBonuses, (std::vector<int32_t>{2, 0}));
    EXPECT_TRUE(profile.isBonusUnlocked(0));
    EXPECT_FALSE(profile.isBonusUnlocked(1));

    profile.levelStars = 4;
    profile.addStarPurchase(5, 1234);
    EXPECT_EQ(profile.totalStars(), 9);
    // Reloading restores both the purchase and levelStars 4, so addStarPurchase saved the whole
    // profile.
    mProperties->profile()->levelStars = 0;
    ASSERT_TRUE(mProperties->load(0));
    EXPECT_EQ(mProperties->profile()->starPurchases, (std::vector<TimedCounter>{{5, 1234}}));
    EXPECT_EQ(mProperties->profile()->levelStars, 4);

    // findFriendEntry matches an entry by its first field and gives null when none matches.
    EXPECT_EQ(profile.findFriendEntry(3), nullptr);
    profile.friendEntries.push_back(std::make_unique<FriendRequestEntry>(FriendRequestEntry{3, 10}));
    ASSERT_NE(profile.findFriendEntry(3), nullptr);
    EXPECT_EQ(profile.findFriendEntry(3)->time, 10);
}

TEST_F(PlayerProfileTest, DaysCountFromUtcMidnight)
{
    constexpr int64_t midnight = 1699920000;  // 2023-11-14 00:00:00 UTC
    struct Case {
        int64_t created;
        int64_t now;
        int64_t days;
    };
    // Days count whole UTC midnights passed since the creation day, not spans of 24 hours: created
    // at 23:59:59, one second later is already day 1, and a clock set back gives 0 rather than a
    // negative count.
    for (const Case& c : {
             Case{midnight + 86399, midnight + 86399, 0},  // created a second before midnight
             Case{midnight + 86399, midnight + 86400, 1},
             Case{midnight, midnight + 86399, 0},
             Case{midnight, midnight + 86400, 1},
             Case{midnight + 5, midnight + 3 * 86400 + 4, 3},
             Case{midnight + 86400, midnight, 0},  // the clock went back
         }) {
        SCOPED_TRACE(c.now - c.created);
        PlayerProfile profile;
        profile.createdAt = c.created;
        now() = c.now;
        EXPECT_EQ(profile.daysSinceCreation(), c.days);
    }
}

TEST(ProfileIds, FormatAndZero)
{
    // formatU64 prints the full unsigned 64-bit range in decimal.
    EXPECT_EQ(formatU64(0), "0");
    EXPECT_EQ(formatU64(42), "42");
    EXPECT_EQ(formatU64(UINT64_MAX), "18446744073709551615");
    EXPECT_TRUE(isZeroId(0));
    EXPECT_FALSE(isZeroId(1));
}
