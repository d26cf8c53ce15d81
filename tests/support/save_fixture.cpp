/*
 * Supports save-format tests. SaveFolderTest gives each test its own save folder under a
 * redirected XDG_DATA_HOME, a fixed clock and a generated platform configuration. Free functions
 * convert profiles to and from fixture values, read hex fixtures, and compare campaign shapes read
 * from the campaign's Lua script. SetUp must run before createSavers, and TearDown undoes SetUp in
 * reverse.
 */
#include "support/save_fixture.h"

#include <lua.hpp>

#include <cstdlib>
#include <filesystem>

#include "animationeditor/vector_stream.h"
#include "meta/game_time.h"
#include "tutorial/tutorial_registry.h"

namespace TestSupport {

namespace {

int64_t readNow()
{
    return SaveFolderTest::now();
}

}  // namespace

int64_t& SaveFolderTest::now()
{
    // Static, so it outlives each test; SetUp puts it back to FIXED_NOW every time.
    static int64_t value = SaveFixtures::FIXED_NOW;
    return value;
}

void SaveFolderTest::SetUp()
{
    ContentTest::SetUp();
    // The earlier value, or its absence, is remembered so TearDown can restore the environment for
    // later tests.
    if (const char* old = getenv("XDG_DATA_HOME")) {
        mHadDataHome = true;
        mOldDataHome = old;
    }
    useDataHome(mDir.path() + "/data");
    now() = SaveFixtures::FIXED_NOW;
    setTimeSource(readNow);
    mFileSystem->filesOfPackage("default")["platform_config_lua"] = "platform_config.lua";
    usePlatform(0);
}

void SaveFolderTest::useDataHome(const std::string& path)
{
    mDataHome = path;
    setenv("XDG_DATA_HOME", path.c_str(), 1);
}

void SaveFolderTest::createSavers()
{
    mProperties = std::make_unique<GameProperties>();
    mSaver = std::make_unique<ProgressSaver>();
    mRemote = std::make_unique<RemoteStorage>();
}

void SaveFolderTest::TearDown()
{
    // Savers go first, in the reverse of createSavers' order, while the tutorial registry and
    // platform configuration still exist.
    mRemote.reset();
    mSaver.reset();
    mProperties.reset();
    TutorialRegistry::destroy();
    mPlatformConfig.reset();
    setTimeSource(nullptr);
    if (mHadDataHome)
        setenv("XDG_DATA_HOME", mOldDataHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    ContentTest::TearDown();
}

void SaveFolderTest::usePlatform(int code, const std::string& modes)
{
    mPlatformConfig.reset();
    // For example, usePlatform(3, "{ hd = true }") writes "platformCode = 3" and "modes = { hd =
    // true }" on two lines. The old configuration is dropped first, and the new one is made only
    // after the file is written.
    writeContent("platform_config.lua", "platformCode = " + std::to_string(code) + "\nmodes = " + modes + "\n");
    mPlatformConfig = std::make_unique<PlatformConfig>();
}

std::vector<uint8_t> SaveFolderTest::saveBytes(const std::string& name) const
{
    const std::string text = readFile(savePath(name));
    return std::vector<uint8_t>(text.begin(), text.end());
}

void SaveFolderTest::writeSaveBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    std::filesystem::create_directories(saveFolder());
    writeFile(savePath(name), std::string(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> saveFixture(const std::string& name)
{
    std::vector<uint8_t> bytes;
    // A fixture that is not hex records a non-fatal failure and gives whatever parseHex left in
    // bytes.
    if (!SaveFixtures::parseHex(readFile(fixturePath("saves/" + name)), bytes))
        ADD_FAILURE() << "tests/fixtures/saves/" << name << " is not hex";
    return bytes;
}

SaveFixtures::ProfileValues valuesOf(const PlayerProfile& p)
{
    SaveFixtures::ProfileValues v;
    v.profileId = p.profileId;
    v.fullscreen = p.fullscreen;
    v.gameCursor = p.gameCursor;
    v.musicVolume = p.musicVolume;
    v.soundVolume = p.soundVolume;
    v.gold = p.gold;
    v.silver = p.silver;
    v.levelStars = p.levelStars;
    v.armed.assign(p.passiveBonusArmed.begin(), p.passiveBonusArmed.end());
    v.bonus.assign(p.bonusCounts.begin(), p.bonusCounts.end());
    v.levelWon = p.levelWon;
    v.unlockedBonuses = p.unlockedBonuses;
    v.unlockedPassiveBonuses = p.unlockedPassiveBonuses;
    for (const TimedCounter& c : p.starPurchases)
        v.starPurchases.push_back({c.count, c.time});
    v.wasReset = p.wasReset;
    v.createdAt = p.createdAt;
    v.bonusDayStart = p.bonusDayStart;
    v.everydayBonusDay = p.everydayBonusDay;
    v.launchCount = p.launchCount;
    v.newPassiveBonus = p.newPassiveBonus;
    for (const TimedCounter& c : p.passiveBonusPurchases)
        v.passiveBonusPurchases.push_back({c.count, c.time});
    for (const TimedCounter& c : p.bonusPurchases)
        v.bonusPurchases.push_back({c.count, c.time});
    v.goldPurchaseCounter = p.goldPurchaseCounter;
    v.flags.assign(p.flags.begin(), p.flags.end());
    v.reserved = p.reserved;
    return v;
}

void assignValues(PlayerProfile& p, const SaveFixtures::ProfileValues& v)
{
    p.profileId = v.profileId;
    p.fullscreen = v.fullscreen;
    p.gameCursor = v.gameCursor;
    p.musicVolume = v.musicVolume;
    p.soundVolume = v.soundVolume;
    p.gold = v.gold;
    p.silver = v.silver;
    p.levelStars = v.levelStars;
    // at() throws std::out_of_range when the values hold fewer entries than the profile's array;
    // extra entries are ignored.
    for (size_t i = 0; i < p.passiveBonusArmed.size(); ++i)
        p.passiveBonusArmed[i] = static_cast<uint8_t>(v.armed.at(i));
    for (size_t i = 0; i < p.bonusCounts.size(); ++i)
        p.bonusCounts[i] = v.bonus.at(i);
    p.levelWon = v.levelWon;
    p.unlockedBonuses = v.unlockedBonuses;
    p.unlockedPassiveBonuses = v.unlockedPassiveBonuses;
    // Star purchases take the values' length, while the two purchase lists below keep the
    // profile's length and are overwritten element by element.
    p.starPurchases.clear();
    for (const SaveFixtures::Counter& c : v.starPurchases)
        p.starPurchases.push_back({c.count, c.time});
    p.wasReset = v.wasReset;
    p.createdAt = v.createdAt;
    p.bonusDayStart = v.bonusDayStart;
    p.everydayBonusDay = v.everydayBonusDay;
    p.launchCount = v.launchCount;
    p.newPassiveBonus = v.newPassiveBonus;
    for (size_t i = 0; i < p.passiveBonusPurchases.size(); ++i)
        p.passiveBonusPurchases[i] = {v.passiveBonusPurchases.at(i).count, v.passiveBonusPurchases.at(i).time};
    for (size_t i = 0; i < p.bonusPurchases.size(); ++i)
        p.bonusPurchases[i] = {v.bonusPurchases.at(i).count, v.bonusPurchases.at(i).time};
    p.goldPurchaseCounter = v.goldPurchaseCounter;
    p.flags.clear();
    for (const auto& [key, value] : v.flags)
        p.flags[key] = value;
    p.reserved = v.reserved;
}

std::vector<uint8_t> savedSection(const PlayerProfile& profile)
{
    std::vector<uint8_t> bytes;
    AE::VectorStream stream(bytes);
    profile.save(stream);
    return bytes;
}

bool loadSection(PlayerProfile& profile, std::vector<uint8_t> bytes)
{
    AE::VectorStream stream(bytes);
    return profile.load(stream);
}

SaveFixtures::CampaignShape campaignShapeOf(const std::string& script)
{
    SaveFixtures::CampaignShape shape;
    // A fresh state per call, with the standard libraries, so one script's globals cannot reach
    // another; it is closed before returning.
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    // The length of each element's table `field`, in order, the element
    // left on the stack for `each`.
    const auto forEach = [lua](const char* field, const auto& each) {
        lua_getfield(lua, -1, field);
        // Elements are read from index 1 until the first one that is not a table, so the nil past
        // the end stops the loop; a missing field gives no elements.
        for (int i = 1; lua_istable(lua, -1); ++i) {
            lua_rawgeti(lua, -1, i);
            if (!lua_istable(lua, -1)) {
                lua_pop(lua, 1);
                break;
            }
            each();
            lua_pop(lua, 1);
        }
        lua_pop(lua, 1);
    };
    // A script that fails to load or run yields an empty shape. The globals table is pushed so
    // episodes is read as a global: episodes = { { parts = { { levels = { 'a', 'b', 'c' } }, {} }
    // } } gives {{3, 0}}.
    if (luaL_dostring(lua, script.c_str()) == 0) {
        lua_pushvalue(lua, LUA_GLOBALSINDEX);
        forEach("episodes", [&] {
            shape.emplace_back();
            forEach("parts", [&] {
                lua_getfield(lua, -1, "levels");
                shape.back().push_back(lua_istable(lua, -1) ? int(lua_objlen(lua, -1)) : 0);
                lua_pop(lua, 1);
            });
        });
    }
    lua_close(lua);
    return shape;
}

std::string shippedCampaignScript()
{
    return readFile(std::string(LANTERRA_SOURCE_DIR) + "/media/scripts/main_mode.lua");
}

std::string shippedCampaignWithALevelAdded()
{
    std::string script = shippedCampaignScript();
    // The line goes in before the first "local place = 0", so the added level is already in the
    // table when that code runs.
    const size_t titled = script.find("local place = 0");
    if (titled == std::string::npos)
        return "";
    return script.insert(titled, "table.insert(episodes[1].parts[1].levels, { file = 'level_added' })\n");
}

SaveFixtures::CampaignShape shippedCampaignShape()
{
    return campaignShapeOf(shippedCampaignScript());
}

const SaveFixtures::CampaignShape& thirtyFourLevelShape()
{
    // 15 + 7 + 5 + 2 levels in the first episode's four parts, plus 5 in the second episode, make
    // 34.
    static const SaveFixtures::CampaignShape shape = {{15, 7, 5, 2}, {5}};
    return shape;
}

bool campaignGrows(const SaveFixtures::CampaignShape& older, const SaveFixtures::CampaignShape& grown)
{
    // Episode count, part counts and level counts may only stay or rise. Against {{15, 7, 5, 2},
    // {5}}, {{16, 7, 5, 2}, {5}, {3}} grows, while {{15, 7}, {5}} does not.
    if (grown.size() < older.size())
        return false;
    for (size_t e = 0; e < older.size(); ++e) {
        if (grown[e].size() < older[e].size())
            return false;
        for (size_t p = 0; p < older[e].size(); ++p)
            if (grown[e][p] < older[e][p])
                return false;
    }
    return true;
}

SaveFixtures::MainModeValues grownTo(SaveFixtures::MainModeValues values, const SaveFixtures::CampaignShape& grown)
{
    // resize keeps every existing record and value-initialises the added ones; a smaller grown
    // shape would cut records, which the campaignGrows precondition rules out.
    values.episodes.resize(grown.size());
    for (size_t e = 0; e < grown.size(); ++e) {
        values.episodes[e].resize(grown[e].size());
        for (size_t p = 0; p < grown[e].size(); ++p)
            values.episodes[e][p].levels.resize(size_t(grown[e][p]));
    }
    return values;
}

}  // namespace TestSupport
