// Registration of sound resources through the file system, on the sample
// content of the repository and OpenAL's silent device.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <set>
#include <thread>

#include "sound_system/sound_manager.h"
#include "support/content_fixture.h"
#include "support/sound_fixtures.h"

using namespace TestSupport;
using testing::Contains;
using testing::Not;

namespace {

class SoundManagerTest : public ContentTest {
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        VQ::contentRoot() = std::string(LANTERRA_SOURCE_DIR) + "/media/";
        loadAll();
        useSilentAudioDevice();
        mManager = std::make_unique<VQ::SoundManager>();
        ASSERT_TRUE(mManager->isReady());
    }
    void TearDown() override
    {
        mManager.reset();
        ContentTest::TearDown();
    }

    static VQ::SoundDescription effect(const std::string& name) { return VQ::SoundDescription{name, 0, 1.0f, 0, 0}; }

    std::unique_ptr<VQ::SoundManager> mManager;
};

// The level's music last: the registration race takes it on its own.
const char* const SAMPLE_SOUNDS[] = {"button_clicked_sound", "chip_destroy_sound", "tile_destroy_sound",
                                     "bomb_sound",           "level_win_sound",    "level_lose_sound",
                                     "menu_music_sound",     "intro_music_sound",  "map_music_sound",
                                     "game_level_ambient_sound_1_sound"};
const char* const MUSIC[] = {"game_level_ambient_sound_1_sound", "game_level_ambient_sound_2_sound",
                             "menu_music_sound", "intro_music_sound", "map_music_sound"};

// The largest sample of the whole file, as a share of full scale.
float peakOf(VQ::OggSoundFile& file)
{
    constexpr uint32_t FRAMES = 8192;
    std::vector<char> bytes(FRAMES * 2 * VQ::OggSoundFile::MAX_CHANNELS);
    int peak = 0;
    for (uint32_t start = 0; start < file.totalFrames(); start += FRAMES) {
        const uint32_t got = file.decode(start, bytes.data(), std::min(FRAMES, file.totalFrames() - start));
        for (uint32_t at = 0; at + 1 < got; at += 2) {
            int16_t sample = 0;
            std::memcpy(&sample, bytes.data() + at, 2);
            peak = std::max(peak, std::abs(int(sample)));
        }
    }
    return float(peak) / 32768.0f;
}

}  // namespace

TEST_F(SoundManagerTest, TheSampleTableRegistersEverySoundOfTheGame)
{
    ASSERT_TRUE(mManager->loadResources("sound_resources_lua", "default"));
    for (const char* name : SAMPLE_SOUNDS) {
        const int id = mManager->acquireResource(name);
        ASSERT_NE(id, 0) << name;
        const VQ::SoundResource* resource = mManager->resource(id);
        EXPECT_EQ(resource->refCount, 2) << name;
        EXPECT_FALSE(resource->chunks.empty()) << name;
        EXPECT_NE(mManager->createAndPlay(id), 0) << name;
    }
    const VQ::SoundResource* music = mManager->resource(mManager->acquireResource("game_level_ambient_sound_1_sound"));
    EXPECT_EQ(music->group, 1);
    EXPECT_EQ(music->looped, 1);
    EXPECT_EQ(music->file.channels(), 2);
    const VQ::SoundResource* tile = mManager->resource(mManager->acquireResource("tile_destroy_sound"));
    EXPECT_EQ(tile->priority, 11u);
    EXPECT_FLOAT_EQ(mManager->resource(mManager->acquireResource("button_clicked_sound"))->volume, 0.8f);
    for (const std::string& line : logLines())
        EXPECT_THAT(line, Not(testing::StartsWith("WARNING"))) << line;

    // Loading again skips the names registered already.
    EXPECT_TRUE(mManager->loadResources("sound_resources_lua", "default"));
    EXPECT_EQ(mManager->registerResource(effect("bomb_sound")), 0);

    EXPECT_FALSE(mManager->loadResources("no_such_lua", "default"));
    EXPECT_FALSE(mManager->loadResources("content_info_lua", "default"));  // has no "SoundResources"
}

// Five effects sound at once at most, at 1.0, 0.8, 0.6, 0.4 and 0.2 of
// their volume, and a match starts one sound per chip in the same frame, so
// that their peaks add up: three times the loudest effect, over the loudest
// music, at the default volumes of 0.8, stays under full scale.
TEST_F(SoundManagerTest, EveryShippedSoundLeavesTheMixRoomAtTheDefaultVolumes)
{
    ASSERT_TRUE(mManager->loadResources("sound_resources_lua", "default"));
    const std::string list = readFile(std::string(LANTERRA_SOURCE_DIR) + "/media/lists/default.lua");
    const std::regex entry(R"re(name = "([a-z0-9_]+_sound)", filename = "sounds/)re");
    float loudestEffect = 0.0f, loudestMusic = 0.0f;
    std::string effectName, musicName;
    int sounds = 0;
    for (auto it = std::sregex_iterator(list.begin(), list.end(), entry); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        int id = mManager->acquireResource(name);
        if (id == 0)
            id = mManager->registerResource(effect(name));
        VQ::SoundResource* resource = mManager->resource(id);
        ASSERT_NE(resource, nullptr) << name;
        ASSERT_GT(resource->file.totalFrames(), 0u) << name;
        const float level = peakOf(resource->file) * resource->volume;
        const bool music = std::find(std::begin(MUSIC), std::end(MUSIC), name) != std::end(MUSIC);
        EXPECT_EQ(resource->group != 0, music) << name;
        if (music && level > loudestMusic) {
            loudestMusic = level;
            musicName = name;
        } else if (!music && level > loudestEffect) {
            loudestEffect = level;
            effectName = name;
        }
        ++sounds;
    }
    ASSERT_GE(sounds, 19);
    const float defaultVolume = 0.8f;
    const float voices = 1.0f + 0.8f + 0.6f + 0.4f + 0.2f;
    EXPECT_LT(defaultVolume * (voices * loudestEffect + loudestMusic), 1.0f)
        << effectName << " at " << loudestEffect << ", " << musicName << " at " << loudestMusic;
    // Still well heard on their own.
    EXPECT_GT(defaultVolume * loudestEffect, 0.2f);
}

TEST_F(SoundManagerTest, ReferencesKeepAResourceAndTheLastReleaseUnloadsIt)
{
    const int id = mManager->registerResource(effect("bomb_sound"));
    ASSERT_NE(id, 0);
    EXPECT_EQ(mManager->registerResource(effect("bomb_sound")), 0);
    EXPECT_EQ(mManager->acquireResource("bomb_sound"), id);
    EXPECT_EQ(mManager->acquireResource("unknown_sound"), 0);
    const int handle = mManager->createAndPlay(id);
    ASSERT_NE(handle, 0);

    mManager->releaseResource(id);
    EXPECT_NE(mManager->resource(id), nullptr);
    EXPECT_TRUE(mManager->isPlaying(handle));
    mManager->releaseResource(id);
    // Its sounds went with it, and so did its name.
    EXPECT_EQ(mManager->resource(id), nullptr);
    EXPECT_EQ(mManager->sound(handle), nullptr);
    EXPECT_EQ(mManager->acquireResource("bomb_sound"), 0);
}

// Unloaded and registered again under its name (a scene closed and opened
// again), a sound loads afresh and plays: nothing of the old one lingers.
TEST_F(SoundManagerTest, ASoundUnloadedAndRegisteredAgainByNamePlays)
{
    for (bool unload : {true, false}) {
        SCOPED_TRACE(unload);
        const int id = mManager->registerResource(effect("bomb_sound"));
        ASSERT_NE(id, 0);
        ASSERT_NE(mManager->createAndPlay(id), 0);
        if (unload)
            mManager->unloadResource(id);
        else
            mManager->releaseResource(id);
        EXPECT_EQ(mManager->acquireResource("bomb_sound"), 0);
        const int again = mManager->registerResource(effect("bomb_sound"));
        ASSERT_NE(again, 0);
        EXPECT_EQ(mManager->acquireResource("bomb_sound"), again);
        ASSERT_NE(mManager->resource(again), nullptr);
        const int handle = mManager->playByName("bomb_sound");
        ASSERT_NE(handle, 0);
        EXPECT_TRUE(mManager->isPlaying(handle));
        EXPECT_EQ(mManager->sound(handle)->resource, mManager->resource(again));
        mManager->stopAll();
        mManager->unloadResource(again);
    }
}

TEST_F(SoundManagerTest, Id1024IsNeverGivenAndAnUnloadedIdIsReused)
{
    std::vector<int> ids;
    for (int i = 1; i <= 1023; ++i)
        ids.push_back(mManager->registerResource(effect("missing_" + std::to_string(i) + "_sound")));
    for (int i = 1; i <= 1023; ++i)
        ASSERT_EQ(ids[static_cast<size_t>(i - 1)], i);
    EXPECT_EQ(mManager->registerResource(effect("one_too_many_sound")), 0);

    mManager->unloadResource(500);
    EXPECT_EQ(mManager->acquireResource("missing_500_sound"), 0);
    EXPECT_EQ(mManager->registerResource(effect("one_too_many_sound")), 500);
}

TEST_F(SoundManagerTest, AMissingFileWarnsGivesAHandleAndIsReleasedBySweep)
{
    const int handle = mManager->playByName("no_such_sound");
    ASSERT_NE(handle, 0);
    EXPECT_THAT(logLines(), Contains("WARNING. Sound not found no_such_sound"));
    EXPECT_FALSE(mManager->isPlaying(handle));
    // Kept through its first six frames, then released.
    for (int i = 0; i < 6; ++i)
        mManager->update();
    EXPECT_NE(mManager->sound(handle), nullptr);
    mManager->update();
    EXPECT_EQ(mManager->sound(handle), nullptr);

    // Registered once: a second play reuses it without a second warning.
    const int id = mManager->acquireResource("no_such_sound");
    EXPECT_NE(id, 0);
    EXPECT_NE(mManager->playByName("no_such_sound"), 0);
    EXPECT_EQ(mManager->acquireResource("no_such_sound"), id);
    EXPECT_EQ(countLogLines("WARNING. Sound not found no_such_sound"), 1);
}

TEST_F(SoundManagerTest, OverlappingRegistrationsNeverShareAnIdOrAName)
{
    // The same name from several loading threads: one registration wins.
    std::vector<int> sameName(6);
    {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < sameName.size(); ++i)
            threads.emplace_back([&, i] {
                sameName[i] = mManager->registerResource(effect("game_level_ambient_sound_1_sound"));
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(std::count_if(sameName.begin(), sameName.end(), [](int id) { return id != 0; }), 1);

    // Different names at once: every one gets an id of its own.
    std::vector<int> ids(std::size(SAMPLE_SOUNDS) - 1);
    {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < ids.size(); ++i)
            threads.emplace_back([&, i] { ids[i] = mManager->registerResource(effect(SAMPLE_SOUNDS[i])); });
        for (std::thread& thread : threads)
            thread.join();
    }
    const std::set<int> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size());
    EXPECT_EQ(distinct.count(0), 0u);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(mManager->acquireResource(SAMPLE_SOUNDS[i]), ids[i]);
}

TEST_F(SoundManagerTest, OnTheGameClockASoundEndsWhenItsLengthHasPassedInGameTime)
{
    ASSERT_TRUE(mManager->loadResources("sound_resources_lua", "default"));
    mManager->useGameClock();
    const int id = mManager->acquireResource("chip_destroy_sound");
    ASSERT_NE(id, 0);
    const VQ::SoundResource* resource = mManager->resource(id);
    ASSERT_GT(resource->file.rate(), 0);
    const float length = static_cast<float>(resource->file.totalFrames()) / resource->file.rate();
    ASSERT_GT(length, 0.1f);

    const int handle = mManager->createAndPlay(id);
    ASSERT_NE(handle, 0);
    mManager->advanceGameClock(length - 0.05f);
    mManager->update();  // the wall-time sweep leaves it alone
    EXPECT_TRUE(mManager->isPlaying(handle));
    mManager->advanceGameClock(0.1f);
    EXPECT_FALSE(mManager->isPlaying(handle));
    EXPECT_EQ(mManager->sound(handle), nullptr);

    // A looped sound plays until it is stopped.
    const int loopId = mManager->acquireResource("game_level_ambient_sound_1_sound");
    const int loop = mManager->createAndPlay(loopId);
    ASSERT_NE(loop, 0);
    mManager->advanceGameClock(1000.0f);
    EXPECT_TRUE(mManager->isPlaying(loop));
    mManager->stop(loop);
    mManager->advanceGameClock(1.0f / 60.0f);
    EXPECT_EQ(mManager->sound(loop), nullptr);
    mManager->releaseResource(loopId);

    // A game's worth of sounds, one every frame of 1/60 s, never runs out of
    // handles, however fast the frames come.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        mManager->createAndPlay(id);
        mManager->advanceGameClock(1.0f / 60.0f);
    }
    EXPECT_EQ(countLogLines("ERROR: SoundManager::createSound Can't play sound"), 0);
    mManager->releaseResource(id);
}

// While the game plays frames out unseen (a won level's run cut short), its
// starts are held: each is refused as without a device, with no handle or
// voice taken, nothing logged and no start told, however many come. Let go,
// the same sound starts again.
TEST_F(SoundManagerTest, HeldStartsTakeNothingAndSayNothingUntilLetGo)
{
    const int id = mManager->registerResource(effect("bomb_sound"));
    ASSERT_NE(id, 0);
    std::vector<std::string> started;
    mManager->setStartObserver([&](const std::string& name) { started.push_back(name); });
    const size_t logged = logLines().size();

    mManager->holdStarts(true);
    int handles = 0, sounds = 0;
    for (int i = 0; i < 2 * VQ::SoundManager::MAX_SOUNDS; ++i)
        handles += (mManager->createAndPlay(id) != 0) + (mManager->playByName("bomb_sound") != 0);
    for (int handle = 1; handle < VQ::SoundManager::MAX_SOUNDS; ++handle)
        sounds += mManager->sound(handle) != nullptr;
    EXPECT_EQ(handles, 0);
    EXPECT_EQ(sounds, 0);
    EXPECT_TRUE(mManager->voiceHandles().empty());
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(logLines().size(), logged);

    mManager->holdStarts(false);
    const int handle = mManager->createAndPlay(id);
    ASSERT_NE(handle, 0);
    EXPECT_TRUE(mManager->isPlaying(handle));
    EXPECT_EQ(mManager->voiceHandles(), std::vector<int>{handle});
    EXPECT_EQ(started, std::vector<std::string>{"bomb_sound"});
    mManager->setStartObserver({});
}
