#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "animationeditor/vector_stream.h"
#include "meta/facebook_message_dispatcher.h"
#include "meta/game_properties.h"
#include "meta/save_file.h"
#include "game/test_disk.h"
#include "support/save_fixture.h"
#include "tutorial/tutorial_registry.h"

using namespace TestSupport;
using SaveFixtures::HexText;

namespace {

using Bytes = std::vector<uint8_t>;

// A mode that saves fixed bytes and records what is done to it.
class SavingMode : public Mode, public FacebookMessageListener {
public:
    SavingMode(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}
    ~SavingMode() override { mLog.push_back(mName + " deleted"); }

    void start() override { mLog.push_back(mName + " start"); }
    void save(AE::DataStream& stream) override { stream.write(mName.data(), uint32_t(mName.size())); }
    void load(AE::DataStream& stream) override
    {
        std::string bytes(size_t(stream.size()), '\0');
        if (!bytes.empty())
            stream.read(bytes.data(), uint32_t(bytes.size()));
        mLog.push_back(mName + " load " + bytes);
        mUnread = bytes == "misfit";
    }
    bool sectionUnread() const override { return mUnread; }
    void resetProgress(bool full) override { mLog.push_back(mName + (full ? " reset true" : " reset false")); }
    bool hasLevelBegun() override { return false; }
    bool onMatch(const ChipSelection&) override { return false; }
    bool onBonusSwap(Chip*, Chip*) override { return false; }
    void onMessage(const SocialMessage*) override {}

private:
    std::string mName;
    std::vector<std::string>& mLog;
    bool mUnread = false;
};

class GamePropertiesTest : public SaveFolderTest {
protected:
    void addMode(GameProperties& properties, const std::string& name)
    {
        properties.modes[name] = std::make_unique<SavingMode>(name, mModeLog);
    }

    // The section names of a profile file, in file order.
    std::vector<std::string> sectionNames(const std::string& file)
    {
        Bytes payload(65536);
        payload.resize(size_t(SaveFile::read(file, payload.data(), 0)));
        std::vector<std::string> names;
        size_t at = 4;
        while (at < payload.size()) {
            std::string name(reinterpret_cast<const char*>(&payload[at]));
            at += name.size() + 1;
            const uint32_t length = payload[at] | payload[at + 1] << 8 | payload[at + 2] << 16 | payload[at + 3] << 24;
            at += 4 + length;
            names.push_back(name);
        }
        return names;
    }

    // A profile file of the given sections, in the given order.
    void writeProfileFile(const std::string& file, const std::vector<std::pair<std::string, Bytes>>& sections,
                          uint32_t count)
    {
        HexText payload;
        payload.u32(count, "count");
        for (const auto& [name, data] : sections) {
            payload.cString(name, "name");
            payload.u32(uint32_t(data.size()), "length");
            payload.field(data, "data");
        }
        writeSaveBytes(file, SaveFixtures::saveFile(payload).bytes());
    }

    bool logContains(const std::string& text) const
    {
        for (const std::string& line : logLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    int countLines(const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& line : logLines())
            count += line.rfind(prefix, 0) == 0;
        return count;
    }

    std::vector<std::string> mModeLog;
};

Bytes richProfileSection()
{
    SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
    values.silver = 999;
    values.flags = {{"spring:2", "true"}};
    return SaveFixtures::profileSection(10, values).bytes();
}

// A "profile" section of the given id and silver.
Bytes profileSectionOf(uint64_t id, int32_t silver)
{
    SaveFixtures::ProfileValues values = SaveFixtures::freshProfile();
    values.profileId = id;
    values.silver = silver;
    return SaveFixtures::profileSection(10, values).bytes();
}

// A "last_profile.dat" naming `id`.
Bytes lastProfileNaming(uint64_t id)
{
    HexText payload;
    payload.u64(id, "id");
    return SaveFixtures::saveFile(payload).bytes();
}

}  // namespace

TEST_F(GamePropertiesTest, FirstStartReadsNothingAndTheFirstSaveWritesBothFiles)
{
    GameProperties properties;
    EXPECT_EQ(valuesOf(*properties.profile()), SaveFixtures::freshProfile());
    EXPECT_TRUE(std::filesystem::is_empty(saveFolder()));

    EXPECT_TRUE(properties.save());
    EXPECT_EQ(saveBytes("last_profile.dat"), saveFixture("last_profile.dat.hex"));
    EXPECT_EQ(saveBytes("profile_0.dat"), saveFixture("profile_0.dat.hex"));

    // The golden file loads to a fresh profile.
    properties.profile()->gold = 3;
    EXPECT_TRUE(properties.load(0));
    EXPECT_EQ(valuesOf(*properties.profile()), SaveFixtures::freshProfile());
}

TEST_F(GamePropertiesTest, TheProfileSavedLastIsLoadedAtStart)
{
    {
        GameProperties properties;
        properties.profile()->profileId = 42;
        properties.profile()->silver = 777;
        ASSERT_TRUE(properties.save());
    }
    const Bytes last = saveBytes("last_profile.dat");
    EXPECT_EQ(Bytes(last.begin() + 8, last.end()), (Bytes{42, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(std::filesystem::exists(savePath("profile_42.dat")));
    EXPECT_FALSE(std::filesystem::exists(savePath("profile_0.dat")));

    GameProperties restarted;
    EXPECT_EQ(restarted.profile()->profileId, 42u);
    EXPECT_EQ(restarted.profile()->silver, 777);
}

TEST_F(GamePropertiesTest, LastProfileThatIsShortOrDamagedNamesProfileZero)
{
    writeProfileFile("profile_0.dat", {{"profile", richProfileSection()}}, 1);
    HexText shortId;
    shortId.u32(42, "four bytes of an id");
    Bytes damaged = SaveFixtures::saveFile([] {
                        HexText id;
                        id.u64(42, "id");
                        return id;
                    }())
                        .bytes();
    damaged.back() ^= 1;
    for (const Bytes& last : {SaveFixtures::saveFile(shortId).bytes(), damaged}) {
        writeSaveBytes("last_profile.dat", last);
        GameProperties properties;
        EXPECT_EQ(properties.profile()->silver, 999);
    }
}

TEST_F(GamePropertiesTest, SectionsAreWrittenInNameOrderAndReadByName)
{
    GameProperties properties;
    addMode(properties, "Zeta");
    addMode(properties, "MainMode");
    ASSERT_TRUE(properties.save());
    const Bytes first = saveBytes("profile_0.dat");
    ASSERT_TRUE(properties.save());
    EXPECT_EQ(saveBytes("profile_0.dat"), first);
    EXPECT_EQ(sectionNames("profile_0.dat"), (std::vector<std::string>{"MainMode", "Zeta", "profile", "tutorial"}));

    // An unknown section is passed over, a mode without a section keeps its
    // reset progress, a repeated name keeps the later section.
    writeProfileFile("profile_0.dat",
                     {{"Other", {1, 2}}, {"MainMode", {'o', 'l', 'd'}}, {"profile", richProfileSection()},
                      {"MainMode", {'n', 'e', 'w'}}},
                     4);
    mModeLog.clear();
    EXPECT_TRUE(properties.load(0));
    EXPECT_EQ(mModeLog, (std::vector<std::string>{"MainMode reset false", "Zeta reset false", "MainMode load new"}));
    EXPECT_EQ(properties.profile()->silver, 999);
    EXPECT_TRUE(properties.profile()->hasFlag("spring:2"));
}

TEST_F(GamePropertiesTest, LoadResetsEvenWhenNothingCanBeRead)
{
    GameProperties properties;
    addMode(properties, "MainMode");
    properties.profile()->silver = 5;
    properties.profile()->profileId = 8;
    EXPECT_FALSE(properties.load(7));
    EXPECT_EQ(properties.profile()->silver, 350);
    EXPECT_EQ(properties.profile()->profileId, 8u);  // the id only names the file
    EXPECT_EQ(mModeLog, std::vector<std::string>{"MainMode reset false"});

    Bytes damaged = saveFixture("profile_0.dat.hex");
    damaged[20] ^= 1;
    writeSaveBytes("profile_7.dat", damaged);
    properties.profile()->silver = 5;
    EXPECT_FALSE(properties.load(7));
    EXPECT_EQ(properties.profile()->silver, 350);
}

// A file without a "profile" section is read: the profile keeps its reset
// values. A checksum is blind to bytes swapped, so a file whose sections do
// not read whole is damaged though its sum matches: nothing of it is taken,
// and it is kept aside before the first save over it.
TEST_F(GamePropertiesTest, AProfileWhoseSectionsDoNotReadWholeIsKeptAside)
{
    {
        GameProperties properties;
        properties.profile()->flags["old"] = "true";
        properties.profile()->gold = 1;
        writeProfileFile("profile_0.dat", {{"MainMode", {'m'}}}, 1);
        EXPECT_TRUE(properties.load(0));
        EXPECT_EQ(properties.profile()->gold, 20);
        EXPECT_TRUE(properties.profile()->flags.empty());
    }

    const std::vector<std::pair<std::string, Bytes>> sections = {{"MainMode", {'m'}},
                                                                 {"profile", richProfileSection()}};
    const auto fileOf = [&](const std::vector<std::pair<std::string, Bytes>>& given, uint32_t count) {
        writeProfileFile("profile_0.dat", given, count);
        return saveBytes("profile_0.dat");
    };
    Bytes swapped = fileOf(sections, 2);
    // The low and high bytes of the "MainMode" length: a length of 2^24.
    std::swap(swapped[8 + 4 + 9], swapped[8 + 4 + 9 + 3]);
    Bytes hugeLength = fileOf({{"MainMode", {'m'}}}, 1);
    for (size_t i = 0; i < 4; ++i)
        hugeLength[8 + 4 + 9 + i] = i < 3 ? 0xFF : 0x7F;
    hugeLength = SaveFixtures::saveFile([&] {
                     HexText payload;
                     payload.field(Bytes(hugeLength.begin() + 8, hugeLength.end()), "the table");
                     return payload;
                 }())
                     .bytes();
    Bytes cutProfile = richProfileSection();
    cutProfile.resize(30);
    const struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"two bytes swapped", swapped},
        {"a count past the end", fileOf(sections, 0xFFFFFFFF)},
        {"a length past the end", hugeLength},
        {"a table that breaks off", fileOf(sections, 3)},
        // A count lower than the sections there leaves bytes after the last
        // one it counts.
        {"a count short of the sections there", fileOf(sections, 1)},
        {"a count of 0", fileOf(sections, 0)},
        {"a profile section that breaks off", fileOf({{"profile", cutProfile}}, 1)},
        {"a tutorial table that breaks off", fileOf({{"profile", richProfileSection()}, {"tutorial", {1, 0, 0, 0}}}, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(savePath("profile_0.dat.bad"));
        writeSaveBytes("profile_0.dat", c.file);
        {
            GameProperties properties;
            addMode(properties, "MainMode");
            mModeLog.clear();
            EXPECT_FALSE(properties.load(0));
            for (const std::string& done : mModeLog)
                EXPECT_EQ(done, "MainMode reset false") << "nothing of the file is taken";
            EXPECT_EQ(valuesOf(*properties.profile()), SaveFixtures::freshProfile());
            ASSERT_TRUE(properties.save());
        }
        EXPECT_EQ(saveBytes("profile_0.dat.bad"), c.file);
        GameProperties restarted;
        EXPECT_EQ(valuesOf(*restarted.profile()), SaveFixtures::freshProfile());
    }
    EXPECT_GE(countLines("WARNING: Save section 'profile_0.dat' ends before"), 4);
    // Two cases, each read at the start and by the test's load.
    EXPECT_EQ(countLines("WARNING: Save file 'profile_0.dat' holds "), 4);
    EXPECT_TRUE(logContains(" bytes after the last section it counts; it is not read"));
}

// "last_profile.dat" may name a profile whose file is not there (a file
// lost, a save folder put together from two machines). The profile files
// that are there are tried, the one saved last first, and the first that
// reads is loaded; a new profile writes over none of them.
TEST_F(GamePropertiesTest, ALastProfileNamingAnAbsentProfileLoadsTheProfileThereSavedLast)
{
    const auto clean = [&] {
        std::filesystem::remove_all(saveFolder());
        std::filesystem::create_directories(saveFolder());
    };
    const auto age = [&](const std::string& name, int hours) {
        std::filesystem::last_write_time(savePath(name),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(hours));
    };
    for (const uint64_t named : {uint64_t(7), uint64_t(1) << 56, UINT64_MAX}) {
        SCOPED_TRACE(named);
        clean();
        writeProfileFile("profile_0.dat", {{"profile", profileSectionOf(0, 999)}}, 1);
        writeSaveBytes("last_profile.dat", lastProfileNaming(named));
        {
            GameProperties properties;
            EXPECT_EQ(properties.profile()->silver, 999);
            EXPECT_EQ(properties.profile()->profileId, 0u);
            EXPECT_FALSE(properties.takeReadProblem());
            ASSERT_TRUE(properties.save());
        }
        EXPECT_EQ(saveBytes("last_profile.dat"), lastProfileNaming(0));
        EXPECT_EQ(GameProperties().profile()->silver, 999) << "the player's profile, saved back";
        EXPECT_FALSE(std::filesystem::exists(savePath(GameProperties::profileFileName(named))));
        EXPECT_TRUE(logContains("WARNING: Save file '" + savePath(GameProperties::profileFileName(named)) +
                                "' that 'last_profile.dat' names is missing; '" + savePath("profile_0.dat") +
                                "', the profile there saved last, is loaded"));
    }

    // The newest of several; names the game does not write are not
    // profiles of its own.
    clean();
    writeSaveBytes("last_profile.dat", lastProfileNaming(7));
    writeProfileFile("profile_0.dat", {{"profile", profileSectionOf(0, 100)}}, 1);
    writeProfileFile("profile_5.dat", {{"profile", profileSectionOf(5, 555)}}, 1);
    for (const char* other : {"profile_007.dat", "profile_18446744073709551616.dat", "profile_x.dat", "profile_.dat"})
        writeProfileFile(other, {{"profile", profileSectionOf(0, 1)}}, 1);
    age("profile_0.dat", 2);
    age("profile_5.dat", 1);
    {
        GameProperties properties;
        EXPECT_EQ(properties.profile()->silver, 555);
        EXPECT_EQ(properties.profile()->profileId, 5u);
    }
    age("profile_5.dat", 3);
    {
        GameProperties properties;
        EXPECT_EQ(properties.profile()->silver, 100);
    }

    // The newest does not read: it is kept aside, never written over, and
    // the next is loaded.
    Bytes damaged = saveBytes("profile_5.dat");
    damaged.back() ^= 1;
    writeSaveBytes("profile_5.dat", damaged);
    age("profile_0.dat", 2);
    age("profile_5.dat", 1);
    {
        GameProperties properties;
        EXPECT_EQ(properties.profile()->silver, 100);
        EXPECT_FALSE(properties.takeReadProblem()) << "the player has progress";
        ASSERT_TRUE(properties.save());
    }
    EXPECT_EQ(saveBytes("profile_5.dat"), damaged);
    EXPECT_EQ(saveBytes("profile_5.dat.bad"), damaged);

    // None reads: a new profile under the named id, which no file uses, and
    // the player is told of the newest.
    std::filesystem::remove(savePath("profile_0.dat"));
    writeSaveBytes("last_profile.dat", lastProfileNaming(7));
    {
        GameProperties properties;
        EXPECT_EQ(valuesOf(*properties.profile()).silver, 350);
        EXPECT_EQ(properties.profile()->profileId, 7u);
        const auto told = properties.takeReadProblem();
        ASSERT_TRUE(told);
        EXPECT_EQ(told->kept, savePath("profile_5.dat.bad"));
        ASSERT_TRUE(properties.save());
    }
    EXPECT_EQ(saveBytes("profile_5.dat"), damaged);
    EXPECT_TRUE(std::filesystem::exists(savePath("profile_7.dat")));
    EXPECT_TRUE(logContains("WARNING: Save file '" + savePath("profile_7.dat") +
                            "' that 'last_profile.dat' names is missing, and no other profile there reads; a new "
                            "profile starts"));

    // None there at all: a new profile under the named id.
    clean();
    writeSaveBytes("last_profile.dat", lastProfileNaming(9));
    {
        GameProperties properties;
        EXPECT_EQ(properties.profile()->profileId, 9u);
        ASSERT_TRUE(properties.save());
    }
    EXPECT_TRUE(std::filesystem::exists(savePath("profile_9.dat")));
}

// A named profile that is there but does not read is the player's: the new
// profile takes its id (its bytes kept aside), and no other profile file is
// written over.
TEST_F(GamePropertiesTest, ANamedProfileThatDoesNotReadLeavesANewProfileUnderItsId)
{
    writeProfileFile("profile_0.dat", {{"profile", profileSectionOf(0, 100)}}, 1);
    const Bytes other = saveBytes("profile_0.dat");
    writeProfileFile("profile_7.dat", {{"profile", profileSectionOf(7, 777)}}, 1);
    Bytes damaged = saveBytes("profile_7.dat");
    damaged.back() ^= 1;
    writeSaveBytes("profile_7.dat", damaged);
    writeSaveBytes("last_profile.dat", lastProfileNaming(7));
    {
        GameProperties properties;
        EXPECT_EQ(properties.profile()->silver, 350);
        EXPECT_EQ(properties.profile()->profileId, 7u);
        EXPECT_EQ(properties.takeReadProblem().value_or(GameProperties::ReadProblem()).kept,
                  savePath("profile_7.dat.bad"));
        ASSERT_TRUE(properties.save());
    }
    EXPECT_EQ(saveBytes("profile_0.dat"), other);
    EXPECT_EQ(saveBytes("profile_7.dat.bad"), damaged);
    EXPECT_EQ(saveBytes("last_profile.dat"), lastProfileNaming(7));
}

// A mode that keeps its section unread (the campaign's records do not fit
// its parts) leaves the file read in part: the rest is taken, and the file
// is kept aside at once, before the progress that replaces the section.
TEST_F(GamePropertiesTest, AFileWithASectionAModeKeepsUnreadIsKeptAsideAtItsLoad)
{
    writeProfileFile("profile_0.dat", {{"MainMode", {'m', 'i', 's', 'f', 'i', 't'}}, {"profile", richProfileSection()}},
                     2);
    const Bytes original = saveBytes("profile_0.dat");
    GameProperties properties;
    addMode(properties, "MainMode");
    EXPECT_TRUE(properties.load(0));
    EXPECT_EQ(properties.profile()->silver, 999);
    EXPECT_EQ(saveBytes("profile_0.dat.bad"), original);
    EXPECT_TRUE(logContains("WARNING: Save file '" + savePath("profile_0.dat") + "' was read in part; kept as '" +
                            savePath("profile_0.dat.bad") + "' (a copy)"));
    const auto told = properties.takeReadProblem();
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->partly);
    EXPECT_EQ(told->kept, savePath("profile_0.dat.bad"));
    EXPECT_FALSE(properties.takeReadProblem());
    properties.profile()->silver = 5;
    ASSERT_TRUE(properties.save());
    ASSERT_TRUE(properties.save());
    EXPECT_EQ(saveBytes("profile_0.dat.bad"), original);

    // A file read whole is not kept.
    std::filesystem::remove(savePath("profile_0.dat.bad"));
    EXPECT_TRUE(properties.load(0));
    EXPECT_FALSE(properties.takeReadProblem());
    EXPECT_FALSE(std::filesystem::exists(savePath("profile_0.dat.bad")));
}

// A save never writes over a profile file this copy did not read: one whose
// id the loaded profile took (a file copied under another name), or one
// that appeared since. Its bytes are kept aside first.
TEST_F(GamePropertiesTest, AProfileFileThisCopyNeverReadIsKeptAsideBeforeASaveOverIt)
{
    writeProfileFile("profile_0.dat", {{"profile", profileSectionOf(0, 100)}}, 1);
    const Bytes zero = saveBytes("profile_0.dat");
    writeProfileFile("profile_7.dat", {{"profile", profileSectionOf(0, 777)}}, 1);
    writeSaveBytes("last_profile.dat", lastProfileNaming(7));
    {
        GameProperties properties;
        EXPECT_EQ(properties.profile()->silver, 777);
        ASSERT_TRUE(properties.save());
        ASSERT_TRUE(properties.save());
    }
    EXPECT_EQ(saveBytes("profile_0.dat.bad"), zero);
    EXPECT_TRUE(logContains("WARNING: Save file '" + savePath("profile_0.dat") +
                            "' was not read by this game; kept as '" + savePath("profile_0.dat.bad") + "' (a copy)"));
    EXPECT_EQ(countLines("WARNING: Save file '" + savePath("profile_0.dat") + "' was not read"), 1);

    // One that appeared after the load (the profile took the id of a
    // social user whose file is there) is kept as well.
    GameProperties properties;
    EXPECT_EQ(properties.profile()->silver, 777);
    writeProfileFile("profile_3.dat", {{"profile", profileSectionOf(3, 333)}}, 1);
    const Bytes three = saveBytes("profile_3.dat");
    properties.profile()->profileId = 3;
    ASSERT_TRUE(properties.save());
    EXPECT_EQ(saveBytes("profile_3.dat.bad"), three);
}

TEST_F(GamePropertiesTest, ResetsReachTheModesInNameOrder)
{
    GameProperties properties;
    addMode(properties, "b");
    addMode(properties, "a");
    properties.profile()->starPurchases = {{5, 1}};
    properties.profile()->musicVolume = 0.5f;
    properties.profile()->flags["k"] = "true";
    properties.profile()->silver = 1;

    properties.resetProgress();
    EXPECT_EQ(properties.profile()->silver, 350);
    EXPECT_EQ(properties.profile()->starPurchases.size(), 1u);
    EXPECT_EQ(properties.profile()->musicVolume, 0.5f);
    EXPECT_TRUE(properties.profile()->hasFlag("k"));

    properties.newProfile();
    EXPECT_TRUE(properties.profile()->starPurchases.empty());
    EXPECT_EQ(properties.profile()->musicVolume, 0.8f);

    properties.startModes();
    EXPECT_EQ(mModeLog, (std::vector<std::string>{"a reset true", "b reset true", "a reset false", "b reset false",
                                                  "a start", "b start"}));
}

TEST_F(GamePropertiesTest, OnlyTheMainModeJoinsTheSocialMessages)
{
    {
        GameProperties properties;
        addMode(properties, "Other");
        // Without a "MainMode" the message bus is not needed.
        properties.registerMainModeSocialListener();

        FacebookMessageDispatcher dispatcher;
        addMode(properties, "MainMode");
        properties.registerMainModeSocialListener();
        properties.registerMainModeSocialListener();
        ASSERT_EQ(dispatcher.listeners.size(), 1u);
        EXPECT_EQ(dispatcher.listeners[0],
                  dynamic_cast<FacebookMessageListener*>(properties.modes.at("MainMode").get()));
        mModeLog.clear();
    }
    // Modes are deleted in name order.
    EXPECT_EQ(mModeLog, (std::vector<std::string>{"MainMode deleted", "Other deleted"}));
}

TEST_F(GamePropertiesTest, FailedProfileWriteIsReported)
{
    GameProperties properties;
    std::filesystem::create_directories(savePath("profile_0.dat/x"));
    EXPECT_FALSE(properties.save());
    EXPECT_EQ(countLines("ERROR: Save file '" + savePath("profile_0.dat") + "' not written: "), 1);
    EXPECT_TRUE(std::filesystem::exists(savePath("last_profile.dat")));
}

TEST_F(GamePropertiesTest, TutorialSectionIsReadToItsEnd)
{
    Bytes saved;
    {
        AE::VectorStream stream(saved);
        TutorialRegistry::instance()->save(stream);
    }
    EXPECT_EQ(saved, (Bytes{0, 0, 0, 0}));

    struct Case {
        const char* what;
        Bytes section;
        int warnings;
    };
    const Case cases[] = {
        {"entries naming no sequence", {2, 0, 0, 0, 'a', 0, 4, 0, 0, 0, 1, 0, 0, 0, 'b', 0, 0, 0, 0, 0}, 0},
        {"a blob longer than the section", {1, 0, 0, 0, 'a', 0, 200, 0, 0, 0, 1}, 1},
        {"a name without its end", {1, 0, 0, 0, 'a', 'b', 'c'}, 1},
        {"a count no section could hold", {0xFF, 0xFF, 0xFF, 0x7F}, 1},
        {"nothing", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = countLines("WARNING: Save section 'tutorial'");
        Bytes section = c.section;
        AE::VectorStream stream(section);
        EXPECT_EQ(TutorialRegistry::instance()->load(stream), c.warnings == 0);
        EXPECT_EQ(countLines("WARNING: Save section 'tutorial'") - before, c.warnings);
    }
}

// Without a readable "last_profile.dat" the game still loads profile 0 (and
// says why), so its next save cannot wipe the player's profile.
TEST_F(GamePropertiesTest, AMissingOrUnreadableLastProfileLoadsProfileZero)
{
    for (const char* kind : {"missing", "empty", "folder"}) {
        SCOPED_TRACE(kind);
        writeProfileFile("profile_0.dat", {{"profile", richProfileSection()}}, 1);
        std::filesystem::remove_all(savePath("last_profile.dat"));
        if (std::string(kind) == "empty")
            writeSaveBytes("last_profile.dat", {});
        else if (std::string(kind) == "folder")
            std::filesystem::create_directory(savePath("last_profile.dat"));
        {
            GameProperties properties;
            EXPECT_EQ(properties.profile()->silver, 999);
            // A folder in its place fails "last_profile.dat", which counts.
            EXPECT_EQ(properties.save(), std::string(kind) != "folder");
        }
        EXPECT_TRUE(logContains("WARNING: Save file '" + savePath("last_profile.dat") +
                                "' is missing or unreadable; profile 0 is loaded"));
        GameProperties restarted;
        EXPECT_EQ(restarted.profile()->silver, 999) << "the save kept the player's profile";
    }
}

// A profile file that fails its checks says why when it is loaded and is
// kept as "<name>.bad" (replacing an older copy) before the first save over
// it; later saves write over the new file only.
TEST_F(GamePropertiesTest, ARejectedProfileIsKeptAsBadBeforeTheFirstSaveOverIt)
{
    Bytes damaged = saveFixture("profile_0.dat.hex");
    damaged[20] ^= 1;
    HexText negative;
    negative.u32(1, "count");
    negative.cString("profile", "name");
    const Bytes section = SaveFixtures::profileSection(-3, SaveFixtures::freshProfile()).bytes();
    negative.u32(uint32_t(section.size()), "length");
    negative.field(section, "data");
    struct Case {
        const char* name;
        Bytes bytes;
        bool folder;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, false, "0 bytes is not the size of a save file"},
        {"over-size", Bytes(SaveFile::MAX_PAYLOAD_BYTES + 9, 1), false, "is not the size of a save file"},
        {"damaged", damaged, false, "its checksum does not match"},
        {"negative version", SaveFixtures::saveFile(negative).bytes(), false, "version -3 was never written"},
        {"folder", {}, true, "it is not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(savePath("profile_0.dat"));
        std::filesystem::remove_all(savePath("last_profile.dat"));
        writeSaveBytes("profile_0.dat.bad", {7, 7});
        if (c.folder)
            std::filesystem::create_directory(savePath("profile_0.dat"));
        else
            writeSaveBytes("profile_0.dat", c.bytes);
        GameProperties properties;
        EXPECT_TRUE(logContains(c.reason));
        EXPECT_EQ(properties.profile()->silver, 350);
        // The player is told once of a file that held progress.
        const auto told = properties.takeReadProblem();
        EXPECT_EQ(told.has_value(), !c.folder);
        if (!c.folder && told) {
            EXPECT_EQ(told->kept, savePath("profile_0.dat.bad"));
            EXPECT_FALSE(told->partly);
            EXPECT_EQ(saveBytes("profile_0.dat.bad"), c.bytes) << "kept at its load";
            EXPECT_EQ(saveBytes("profile_0.dat"), c.bytes) << "a copy: the file stays until a save replaces it";
        }
        EXPECT_FALSE(properties.takeReadProblem());
        ASSERT_TRUE(properties.save());
        EXPECT_TRUE(logContains("WARNING: Save file '" + savePath("profile_0.dat") + "' failed its checks; kept as '" +
                                savePath("profile_0.dat.bad") + "'"));
        if (c.folder) {
            EXPECT_TRUE(std::filesystem::is_directory(savePath("profile_0.dat.bad")));
        } else {
            EXPECT_EQ(saveBytes("profile_0.dat.bad"), c.bytes);
        }
        properties.profile()->silver = 400;
        ASSERT_TRUE(properties.save());
        if (!c.folder) {
            EXPECT_EQ(saveBytes("profile_0.dat.bad"), c.bytes) << "the second save moves nothing";
        }
        GameProperties restarted;
        EXPECT_EQ(restarted.profile()->silver, 400);
    }
}

// The ".bad" name may be taken by something the player made: only a
// regular file is replaced; a folder or a link keeps its place and its
// contents, and the damaged file takes the next free name.
TEST_F(GamePropertiesTest, ADamagedProfileIsKeptAsideWithoutRemovingWhatIsNotOurs)
{
    Bytes damaged = saveFixture("profile_0.dat.hex");
    damaged[20] ^= 1;
    writeSaveBytes("profile_0.dat", damaged);
    std::filesystem::create_directories(savePath("profile_0.dat.bad"));
    writeSaveBytes("profile_0.dat.bad/notes.txt", {1, 2, 3});
    writeSaveBytes("elsewhere", {4});
    std::filesystem::create_symlink(savePath("elsewhere"), savePath("profile_0.dat.bad1"));

    GameProperties properties;
    ASSERT_TRUE(properties.save());
    EXPECT_EQ(saveBytes("profile_0.dat.bad/notes.txt"), Bytes({1, 2, 3}));
    EXPECT_TRUE(std::filesystem::is_symlink(savePath("profile_0.dat.bad1")));
    EXPECT_EQ(saveBytes("elsewhere"), Bytes({4}));
    EXPECT_EQ(saveBytes("profile_0.dat.bad2"), damaged);
    EXPECT_TRUE(logContains("WARNING: Save file '" + savePath("profile_0.dat") + "' failed its checks; kept as '" +
                            savePath("profile_0.dat.bad2") + "'"));
}

// A named pipe where a save file belongs would block the start-up in its
// open: it is refused as not a file, and a profile is moved aside as any
// other that fails its checks.
TEST_F(GamePropertiesTest, ASaveFileThatIsANamedPipeIsNotReadAndDoesNotHoldTheStart)
{
    for (const char* name : {"last_profile.dat", "profile_0.dat"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(savePath("last_profile.dat"));
        std::filesystem::remove_all(savePath("profile_0.dat"));
        std::filesystem::create_directories(saveFolder());
        ASSERT_EQ(::mkfifo(savePath(name).c_str(), 0600), 0);
        GameProperties properties;
        EXPECT_TRUE(logContains("WARNING: Save file '" + savePath(name) + "' ignored: it is not a file (a named pipe)"));
        EXPECT_EQ(properties.profile()->silver, 350);
        ASSERT_TRUE(properties.save());
        GameProperties restarted;
        EXPECT_EQ(restarted.profile()->silver, 350);
    }
}

namespace {

// The id of a process that has ended.
pid_t endedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

}  // namespace

// Saves killed half-way leave "<file>.tmp-<pid>"; the next start removes
// those whose writer is surely gone (no such process here, and quiet for
// an hour, as a writer on another machine sharing the folder would not
// be), and nothing else, and logs each.
TEST_F(GamePropertiesTest, TemporaryFilesOfUnfinishedSavesAreRemovedAtStartOnlyWhenTheirWriterIsGone)
{
    const std::string ended = std::to_string(endedProcess());
    const std::string live = std::to_string(getpid());
    const struct {
        std::string name;
        bool old;
        bool removed;
    } cases[] = {
        {"profile_0.dat.tmp-" + ended, true, true},
        {"facebook_data.dat.tmp-" + ended, true, true},
        {"profile_0.dat.tmp-" + live, true, false},  // a running copy's save
        {"last_profile.dat.tmp-" + ended, false, false},  // written a moment ago, maybe elsewhere
        {"notes.tmp-x", true, false},
        {"tmp-5", true, false},
        {"profile_0.dat.tmp-0", true, false},
        {"profile_0.dat.tmp-99999999999", true, false},
    };
    for (const auto& c : cases) {
        writeSaveBytes(c.name, {1});
        if (c.old)
            std::filesystem::last_write_time(savePath(c.name),
                                             std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    }
    GameProperties properties;
    for (const auto& c : cases) {
        EXPECT_EQ(std::filesystem::exists(savePath(c.name)), !c.removed) << c.name;
        EXPECT_EQ(logContains("WARNING: Removed '" + savePath(c.name) + "', left by a save that did not finish"),
                  c.removed)
            << c.name;
    }
}

// A profile is read only once every save handed to the writer is on disk:
// read before, it would be the file as it was before them.
TEST_F(GamePropertiesTest, ReadingAProfileWaitsForEverySaveQueued)
{
    auto disk = std::make_shared<TestDisk>();
    disk->delay = std::chrono::milliseconds(200);
    disk->toFiles = true;
    GameProperties properties;
    ASSERT_TRUE(properties.writeInBackground(writeOn(disk)));
    properties.profile()->silver = 777;
    ASSERT_TRUE(properties.save());
    properties.profile()->silver = 1;
    EXPECT_TRUE(properties.load(0));
    EXPECT_EQ(properties.profile()->silver, 777);
}

// The game's end says the progress is lost when its own save failed, not
// when an earlier one did; a disk that does not answer is waited for only
// a bound, and what it did not write is named.
TEST_F(GamePropertiesTest, TheEndTellsOfItsOwnSaveFailing)
{
    const std::string ENDS_FAILED = "ERROR: The game ends with its last save failed";
    const std::string blocker = savePath("profile_0.dat");
    const struct Case {
        const char* what;
        bool earlierFails;
        bool endFails;
        bool hangs;
    } cases[] = {
        {"an earlier save failed, the end's worked", true, false, false},
        {"the end's save failed", false, true, false},
        {"the disk stopped answering", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(blocker);
        auto disk = std::make_shared<TestDisk>();
        disk->toFiles = true;
        {
            GameProperties properties;
            ASSERT_TRUE(properties.writeInBackground(writeOn(disk)));
            if (c.earlierFails)
                std::filesystem::create_directory(blocker);
            properties.save();
            properties.flushSaves();
            EXPECT_EQ(properties.takeSaveProblem().kind != GameProperties::SaveProblem::NONE, c.earlierFails);
            std::filesystem::remove_all(blocker);
            if (c.endFails)
                std::filesystem::create_directory(blocker);
            disk->hold(c.hangs);
            const int before = countLines(ENDS_FAILED);
            properties.saveAtEnd();
            EXPECT_EQ(countLines(ENDS_FAILED) - before, c.endFails || c.hangs ? 1 : 0);
        }
        EXPECT_EQ(countLines("ERROR: The disk did not finish the saves within 5000 ms; not written: '" +
                             savePath("last_profile.dat") + "', '" + savePath("profile_0.dat") + "'"),
                  c.hangs ? 1 : 0);
        disk->hold(false);
        waitUntilLetGo(disk);
    }
}

// The game's frames never wait for the save folder: the check that the
// folder is still this copy's runs before each save on the writer's
// thread, so a folder that answers nothing, lookups included, holds no
// save (the social data's at the close included). Once the check refuses,
// saving stops and the player is told.
TEST_F(GamePropertiesTest, NoSaveWaitsForTheFolderItsCheckIncluded)
{
    auto disk = std::make_shared<TestDisk>();
    disk->mustNotWait = std::this_thread::get_id();
    disk->hold(true);
    GameProperties properties;
    ASSERT_TRUE(properties.writeInBackground(writeOn(disk), checkOn(disk)));
    EXPECT_TRUE(properties.save());
    EXPECT_TRUE(properties.saveFile("facebook_data.dat", "x", 1));
    disk->waitEntered(1);
    EXPECT_EQ(properties.takeSaveProblem().kind, GameProperties::SaveProblem::NONE);
    disk->hold(false);
    properties.flushSaves();
    EXPECT_EQ(disk->enteredByMustNotWait, 0) << "the game's thread asked the folder";
    EXPECT_EQ(disk->writtenSoFar(), (std::vector<std::string>{"(check)", savePath("last_profile.dat"),
                                                              savePath("profile_0.dat"), "(check)",
                                                              savePath("facebook_data.dat")}));

    {
        std::lock_guard<std::mutex> lock(disk->mutex);
        disk->permission = {false, "ERROR: taken"};
    }
    EXPECT_TRUE(properties.save());
    properties.flushSaves();
    EXPECT_EQ(properties.takeSaveProblem().kind, GameProperties::SaveProblem::FOLDER_TAKEN);
    EXPECT_FALSE(properties.save());
    EXPECT_FALSE(properties.saveFile("facebook_data.dat", "x", 1));
    EXPECT_EQ(countLines("ERROR: taken"), 1);
    EXPECT_EQ(disk->writtenSoFar().size(), 6u) << "the refused save's check, and nothing written";
}
