/*
 * Tests the game's state flow: the state manager that switches between registered states, the
 * capped frame step, scene sizing per orientation, the logo sequence, the cut-scene built from
 * scene markers, the game's own manager, the loading scene's layout and the load job every state
 * starts. Fake states and a fake mode push short strings into a shared log, so most cases compare
 * the exact order of calls against an expected list. Each fixture builds only the subsystems its
 * cases touch and releases them in TearDown before handing back to its base fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "board/mode.h"
#include "config_manager.h"
#include "engine_allocators.h"
#include "flow/game_application.h"
#include "flow/game_level.h"
#include "flow/game_state_manager.h"
#include "flow/logo_game_state.h"
#include "flow/movie_state.h"
#include "flow/scene_layout.h"
#include "job_manager.h"
#include "lex_binded_function_manager.h"
#include "meta/game_properties.h"
#include "object_factory.h"
#include "particle_system.h"
#include "render_system.h"
#include "sprite.h"
#include "texture_manager.h"
#include "support/image_content.h"
#include "support/save_fixture.h"
#include "support/shipped_content_fixture.h"
#include "support/ui_fixture.h"
#include "tutorial/tutorial_registry.h"
#include "xml_cached_files_manager.h"

using namespace TestSupport;

namespace {

using Log = std::vector<std::string>;

// A state that loads at once and records what is done to it.
class FakeState : public IGameState {
public:
    // The log is held by reference and is written to again by the destructor, so it must outlive
    // the state.
    FakeState(std::string name, Log& log) : mName(std::move(name)), mLog(log) {}
    // Destruction is also how a state leaves the manager's map, as the first test's "Passing"
    // scope expects.
    ~FakeState() override { mLog.push_back(mName + " deleted"); }

    void load() override
    {
        mLog.push_back(mName + " load");
        // Marked loaded synchronously, so the manager sees a finished load as soon as load()
        // returns and no job is needed.
        setLoaded(true);
    }
    void unload() override { setLoaded(false); }
    void update(float dt) override
    {
        // std::to_string prints six decimals, so 0.033f becomes "0.033000" and the first five
        // characters give "0.033", the form the expected logs use.
        mLog.push_back(mName + " update " + std::to_string(dt).substr(0, 5));
        // Hook that lets a test ask for a switch from inside an update, while the manager is in
        // the middle of its frame.
        if (onUpdate)
            onUpdate();
    }
    void draw() override {}
    void onActivate() override { mLog.push_back(mName + " activate"); }
    void onDeactivate() override { mLog.push_back(mName + " deactivate"); }
    std::string getName() const override { return mName; }
    // Logged only when the manager decides to pass an orientation on, which is what the
    // orientation test checks.
    void applyOrientation(bool portrait) override { mLog.push_back(mName + (portrait ? " portrait" : " landscape")); }

    std::function<void()> onUpdate;

private:
    std::string mName;
    Log& mLog;
};

// A mode whose stubs do nothing except log the calls the state manager makes on it; board play is
// never reached.
class LoggingMode : public Mode {
public:
    explicit LoggingMode(Log& log) : mLog(log) {}
    void deactivate() override
    {
        mLog.push_back("mode deactivate");
        // The base deactivate still runs, so whatever the base mode does on ending (the tests
        // expect the current mode to be cleared) happens after the log entry.
        Mode::deactivate();
    }
    void onStateLeave(const std::string& name) override { mLog.push_back("mode leave " + name); }
    // Logs the orientation passed on to the mode, next to the state's own entry.
    void layoutLevelUi(bool portrait) override { mLog.push_back(portrait ? "mode portrait" : "mode landscape"); }
    void save(AE::DataStream&) override {}
    void load(AE::DataStream&) override {}
    bool hasLevelBegun() override { return false; }
    bool onMatch(const ChipSelection&) override { return false; }
    bool onBonusSwap(Chip*, Chip*) override { return false; }

private:
    Log& mLog;
};

}  // namespace

// --- The state manager and the application's frame, over fake states ---

class StateManagerTest : public ::testing::Test {
protected:
    GameStateManager mStates{nullptr};
    // Declared before the fake states so it is built first and destroyed last; their destructors
    // write into it.
    Log mLog;
    FakeState mLogo{"Logo", mLog};
    FakeState mMenu{"MainMenu", mLog};
};

TEST_F(StateManagerTest, TheFirstRegisteredStateIsCurrentWithoutBeingLoaded)
{
    // Registration alone makes the first state current; nothing is loaded or logged until a switch
    // is asked for.
    mStates.registerState(&mLogo);
    mStates.registerState(&mMenu);
    EXPECT_EQ(mStates.getCurrent(), &mLogo);
    EXPECT_FALSE(mLogo.isLoaded());
    EXPECT_TRUE(mLog.empty());

    // An unknown name switches nothing.
    mStates.setState("MainModeMap");
    EXPECT_EQ(mStates.getCurrent(), &mLogo);
    EXPECT_TRUE(mLog.empty());

    // A state going away leaves the map.
    {
        FakeState passing("Passing", mLog);
        mStates.registerState(&passing);
        // Found while alive; once the scope ends, the lookup below must come back empty.
        EXPECT_EQ(mStates.findState("Passing"), &passing);
    }
    EXPECT_EQ(mStates.findState("Passing"), nullptr);
}

TEST_F(StateManagerTest, SwitchesDeactivateTheOldStateAndLoadOrActivateTheNew)
{
    mStates.registerState(&mLogo);
    mStates.registerState(&mMenu);
    // Trace: Logo is current but not loaded, so it is loaded with no deactivate; MainMenu is new,
    // so Logo is deactivated and MainMenu loaded; back to Logo, which is already loaded, so it is
    // only activated; Logo again, as the current state, gets activate without a deactivate.
    mStates.setState("Logo");
    mStates.setState("MainMenu");
    mStates.setState("Logo");
    mStates.setState("Logo");
    const Log expected = {"Logo load",       "Logo deactivate", "MainMenu load",
                          "MainMenu deactivate", "Logo activate", "Logo activate"};
    EXPECT_EQ(mLog, expected);
    // Switches asked for outside an update happen at once, so nothing is left pending.
    EXPECT_EQ(mStates.getPending(), nullptr);
}

TEST_F(StateManagerTest, ASwitchAskedForDuringAnUpdateWaitsForTheNextFrameAndTheLastOneWins)
{
    FakeState map("Map", mLog);
    mStates.registerState(&mLogo);
    mStates.registerState(&mMenu);
    mStates.registerState(&map);
    mStates.setState("Logo");
    mLog.clear();
    // Both switches are asked for during Logo's update; Map is dropped because the last request
    // replaces any earlier pending one.
    mLogo.onUpdate = [&] {
        mStates.setState("Map");
        mStates.setState("MainMenu");
    };

    // A one-second stall reaches the states as 0.033 s.
    runStateFrame(mStates, GameApplication::gameStep(1.0f));
    // The switch is deferred while updating: Logo stays current, MainMenu waits as pending and the
    // updating flag is clear again after the frame.
    EXPECT_EQ(mStates.getCurrent(), &mLogo);
    EXPECT_EQ(mStates.getPending(), &mMenu);
    EXPECT_FALSE(mStates.updating);

    // The next frame switches and updates no state.
    runStateFrame(mStates, 0.016f);
    // The first 0.016 frame only performs the switch (deactivate, load); the second one is the
    // first to update MainMenu.
    runStateFrame(mStates, 0.016f);
    const Log expected = {"Logo update 0.033", "Logo deactivate", "MainMenu load", "MainMenu update 0.016"};
    EXPECT_EQ(mLog, expected);
}

TEST(GameStepTest, TheFrameTimeIsCappedAt33Milliseconds)
{
    // The step is the frame time capped at 0.033, e.g. 0.05 gives 0.033 and 0.016 passes through
    // unchanged.
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.016f, 0.016f}, {0.033f, 0.033f},
                                             {0.05f, 0.033f}, {0.1f, 0.033f}, {1.0f, 0.033f}};
    for (const auto& [frame, step] : cases)
        EXPECT_FLOAT_EQ(GameApplication::gameStep(frame), step) << frame;
}

// --- Cases that need the configuration, the profile and a mode ---

class StateManagerModeTest : public SaveFolderTest {
protected:
    void SetUp() override
    {
        // usePlatform(1) runs after the base setup so its save folder is in place first.
        SaveFolderTest::SetUp();
        usePlatform(1);
    }
    void TearDown() override
    {
        // The tutorial registry is destroyed before the save folder goes, so no case leaves one
        // behind for the next.
        TutorialRegistry::destroy();
        SaveFolderTest::TearDown();
    }
    void setPlatformSize(int width, int height)
    {
        // The config is written and loaded only once per process; later calls only change the size
        // of the platform already loaded.
        if (!VQ::ConfigManager::exists()) {
            writeContent("config.lua", "config = { platforms = { { name = \"pc\", directories = {}, resolution = { 1726, 970 } } }, "
                                       "currentPlatform = \"pc\", currentLanguage = \"en\" }\n");
            loadConfig();
        }
        // The current platform is handed out as const, so the cast is what lets a test resize it
        // in place.
        auto* platform = const_cast<VQ::Platform*>(VQ::ConfigManager::instance()->currentPlatform());
        platform->width = width;
        platform->height = height;
    }
};

TEST_F(StateManagerModeTest, TheSceneSizeOfASquareWorkspaceFollowsTheOrientation)
{
    GameStateManager states(nullptr);
    struct Case {
        int width, height;
        bool portrait;
        VQ::Vector2f size;
    };
    // A square 1024 x 1024 workspace takes the configured 1726 x 970 resolution, swapped to 970 x
    // 1726 in portrait; any other size is returned as the platform size whatever the portrait flag
    // says.
    const Case cases[] = {
        {1024, 1024, false, {1726, 970}},
        {1024, 1024, true, {970, 1726}},
        {1280, 720, false, {1280, 720}},
        {1280, 720, true, {1280, 720}},
        {970, 1726, false, {970, 1726}},
    };
    for (const Case& c : cases) {
        setPlatformSize(c.width, c.height);
        states.portrait = c.portrait;
        EXPECT_EQ(states.getSceneSize(), c.size) << c.width << " x " << c.height << " " << c.portrait;
    }
}

TEST_F(StateManagerModeTest, LeavingAStateTellsTheModeAndTheMainMenuEndsIt)
{
    Log log;
    // The properties object is where the active mode is recorded; the test reads its currentMode
    // after switching to the menu.
    GameProperties properties;
    LoggingMode mode(log);
    GameStateManager states(nullptr);
    FakeState logo("Logo", log);
    FakeState menu("MainMenu", log);
    states.registerState(&logo);
    states.registerState(&menu);
    states.setState("Logo");
    mode.activate();

    // The current, loaded state again: left, then activated, not deactivated.
    states.setState("Logo");
    // Switching to MainMenu logs Logo's deactivate, the mode leaving Logo, the menu's load and
    // then the mode's deactivate: reaching the main menu ends the mode.
    states.setState("MainMenu");
    EXPECT_EQ(properties.currentMode, nullptr);
    // The menu again, already current: the mode still ends.
    mode.activate();
    // The menu is already current here, yet the mode is still told it left and is still ended,
    // after MainMenu's activate.
    states.setState("MainMenu");
    const Log expected = {"Logo load",     "mode leave Logo", "Logo activate",       "Logo deactivate",
                          "mode leave Logo", "MainMenu load",   "mode deactivate",     "mode leave MainMenu",
                          "MainMenu activate", "mode deactivate"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(properties.currentMode, nullptr);
}

TEST_F(StateManagerModeTest, AnOrientationChangeReachesTheLoadedStateAndTheModeWhenThereIsOne)
{
    Log log;
    GameProperties properties;
    GameStateManager states(nullptr);
    FakeState logo("Logo", log);
    FakeState menu("MainMenu", log);
    states.registerState(&logo);
    states.registerState(&menu);

    // Not loaded yet: the state is not told; there is no mode.
    notifyOrientation(states, true);
    EXPECT_TRUE(states.isPortrait());
    EXPECT_TRUE(log.empty());

    states.setState("Logo");
    log.clear();
    // Logo is loaded now, so it alone logs landscape; only after the mode is activated does
    // portrait reach both Logo and the mode.
    notifyOrientation(states, false);
    LoggingMode mode(log);
    mode.activate();
    notifyOrientation(states, true);
    const Log expected = {"Logo landscape", "Logo portrait", "mode portrait"};
    EXPECT_EQ(log, expected);
    // The mode is ended before the test's scope closes, so it is not left active.
    mode.deactivate();
}

// --- The logo ---

TEST(LogoFadeTest, EachLogoFadesInOverItsFirstSecondAndOutOverItsLast)
{
    struct Case {
        float duration, elapsed, fade;
    };
    // The fade is the product of a one-second ramp in and a one-second ramp out: for 3 s at 2.5 s,
    // min(1, 2.5) times min(1, 0.5) gives 0.5; for 0.5 s at 0.1 s both ramps are short, 0.1 times
    // 0.4 gives 0.04.
    const Case cases[] = {
        {3.0f, 0.0f, 0.0f},  {3.0f, 0.5f, 0.5f}, {3.0f, 1.0f, 1.0f},      {3.0f, 1.5f, 1.0f},
        {3.0f, 2.0f, 1.0f},  {3.0f, 2.5f, 0.5f}, {0.5f, 0.25f, 0.0625f},  {0.5f, 0.1f, 0.04f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LogoGameState::fadeLevel(c.elapsed, c.duration), c.fade, 1e-6f)
            << c.duration << " at " << c.elapsed;
}

TEST(LogoPlacementTest, APictureCoversTheSceneMeasuredOnItsWidth)
{
    struct Case {
        VQ::Vector2f picture, scene;
        float scale;
        VQ::Vector2f topLeft;
    };
    // The scale is the scene's longer side over the picture's width and the picture is centred:
    // 1726 / 512 turns 256 rows into 863, so the top is (970 − 863) / 2 = 53.5; in portrait the
    // 1726-wide picture sits at 485 − 863 on x.
    const Case cases[] = {
        {{512, 256}, {1726, 970}, 1726.0f / 512.0f, {0.0f, 53.5f}},
        {{864, 486}, {1726, 970}, 1726.0f / 864.0f, {0.0f, 485.0f - 243.0f * 1726.0f / 864.0f}},
        // Portrait: the longer side is the height, still measured on the width.
        {{864, 486}, {970, 1726}, 1726.0f / 864.0f, {485.0f - 863.0f, 863.0f - 243.0f * 1726.0f / 864.0f}},
    };
    for (const Case& c : cases) {
        float scale = 0.0f;
        VQ::Vector2f topLeft;
        LogoGameState::placePicture(c.picture, c.scene, scale, topLeft);
        EXPECT_FLOAT_EQ(scale, c.scale);
        EXPECT_NEAR(topLeft.x, c.topLeft.x, 1e-3f);
        EXPECT_NEAR(topLeft.y, c.topLeft.y, 1e-3f);
    }
}

class LogoStateTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The logo file is read into a block of the stack allocator.
        mAllocators = std::make_unique<VQ::EngineAllocators>();
        // Set up before any state loads, since reading the logo file needs the stack allocator.
        mAllocators->setUp();
    }
    void TearDown() override
    {
        // The logo is unloaded before the manager and the allocators are released, so its
        // resources go while those still exist.
        mLogo.unload();
        mManager.reset();
        mAllocators.reset();
        UITest::TearDown();
    }
    void start(const std::string& logoXml)
    {
        // Every logo in these cases points at this single 64 x 32 picture of one colour; the pixel
        // callback ignores its coordinates.
        addImage("card_png", 64, 32, [](uint32_t, uint32_t) { return 0xFF806040u; });
        // Empty: no file at all.
        if (logoXml.empty())
            std::filesystem::remove(contentPath("scenes/logo.xml"));
        else
            writeContent("scenes/logo.xml", logoXml);
        startUI();
        mManager = std::make_unique<GameStateManager>(nullptr);
        mManager->registerState(&mLogo);
        mManager->registerState(&mMenu);
        // The logo state registers under the name "LogoGameState", and MainMenu is the state it
        // hands over to when its sequence is done.
        mManager->setState("LogoGameState");
    }
    // One pointer frame at (10, 10), pressed or released; a click takes a press followed by a
    // release in later frames.
    void click(bool down) { frame(10, 10, down); }

    std::unique_ptr<VQ::EngineAllocators> mAllocators;
    Log mLog;
    LogoGameState mLogo;
    FakeState mMenu{"MainMenu", mLog};
    std::unique_ptr<GameStateManager> mManager;
};

TEST_F(LogoStateTest, TheSequenceIsReadWithItsSkipFlags)
{
    start(R"(<root>
        <a file="card_png" duration="3" esc="0x1"/>
        <b file="card_png" duration="2.5" esc="1"/>
        <c file="card_png" duration="1"/>
        <d file="card_png" esc="0"/>
        <e file="no_such_picture.png" duration="2"/>
    </root>)");
    ASSERT_TRUE(mLogo.isLoaded());
    ASSERT_EQ(mLogo.count, 5);
    // Expected values as read: "0x1" and "1" both mark an item skippable, a missing duration reads
    // as 0, and the last item is still counted although its picture is absent.
    const int skippable[] = {1, 1, 0, 0, 1};
    const float duration[] = {3.0f, 2.5f, 1.0f, 0.0f, 2.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(mLogo.items[size_t(i)].skippable, skippable[i]) << i;
        EXPECT_FLOAT_EQ(mLogo.items[size_t(i)].duration, duration[i]) << i;
        // A picture that is nowhere has no sprite.
        EXPECT_EQ(mLogo.items[size_t(i)].sprite != nullptr, i != 4) << i;
    }
}

TEST_F(LogoStateTest, AClickSkipsAtOnceAndTheNextLogoRunsInTheSameFrame)
{
    start(R"(<root><a file="card_png" duration="3" esc="1"/><b file="card_png" duration="3"/></root>)");
    mLogo.update(0.5f);
    EXPECT_FLOAT_EQ(mLogo.items[0].elapsed, 0.5f);
    // The press happens before the update, so the 0.25 s step that skips the first logo is also
    // credited to the second one.
    click(true);
    mLogo.update(0.25f);
    EXPECT_EQ(mLogo.current, 1);
    EXPECT_FLOAT_EQ(mLogo.items[1].elapsed, 0.25f);
    // The second logo is not skippable: a click changes nothing.
    click(false);
    // A fresh press after a release, still without effect, since the second logo was read without
    // a skip flag.
    click(true);
    mLogo.update(0.25f);
    EXPECT_EQ(mLogo.current, 1);
    EXPECT_FLOAT_EQ(mLogo.items[1].elapsed, 0.5f);
    // Its time runs out, then the menu follows.
    mLogo.update(2.6f);
    EXPECT_EQ(mLogo.current, 2);
    mLogo.update(0.016f);
    EXPECT_EQ(mManager->getCurrent(), &mMenu);
    EXPECT_FALSE(mLogo.isLoaded());
    // Leaving the logo restores the render fade to full, so the menu does not start darkened.
    EXPECT_EQ(mRender->fadeLevel(), 1.0f);
}

TEST_F(LogoStateTest, WithoutItsFileTheMenuFollowsAtTheFirstUpdate)
{
    start("");
    // A missing file still counts as loaded, with an empty sequence, so the start goes on.
    EXPECT_TRUE(mLogo.isLoaded());
    EXPECT_EQ(mLogo.count, 0);
    mLogo.update(0.016f);
    EXPECT_EQ(mManager->getCurrent(), &mMenu);
    bool logged = false;
    // The log lines carry a prefix, which is stripped before the message is compared.
    for (const std::string& line : splitLines(readFile(mDir.file("VQ.log"))))
        logged = logged || stripLogPrefix(line) == "Failed to load logo.xml";
    EXPECT_TRUE(logged);
}

// A sequence file that does not parse stops the start with a report that
// names the file and why.
TEST_F(LogoStateTest, ASequenceFileThatDoesNotParseIsNamedInTheReport)
{
    // The first item is left unclosed, so the parser fails; the report names the state as its file
    // and the "logo_xml" resource in its text.
    const VQ::FatalReport report = catchFatal([&] { start(R"(<root><a file="card_png" duration="3"></root>)"); });
    EXPECT_EQ(report.file, "LogoGameState");
    EXPECT_EQ(report.description, "Failed to parse XML file logo_xml: Start-end tags mismatch");
}

TEST_F(LogoStateTest, DrawingSetsTheFadeOfTheCurrentLogo)
{
    start(R"(<root><a file="card_png" duration="3" esc="1"/></root>)");
    // After 0.5 s of a 3 s logo the fade is 0.5, and after 1.5 s it is full; draw() is what hands
    // the value to the renderer.
    mLogo.update(0.5f);
    mLogo.draw();
    EXPECT_FLOAT_EQ(mRender->fadeLevel(), 0.5f);
    mLogo.update(1.0f);
    mLogo.draw();
    EXPECT_FLOAT_EQ(mRender->fadeLevel(), 1.0f);
}

// --- The cut-scene ---

namespace {

// A scene of one node "n" with ten frames and the given markers, each
// playing "n" over `frames` frames (entries "from-to").
std::string movieScene(const std::vector<std::pair<std::string, std::string>>& markers)
{
    // Node "n" moves from X 0 at frame 0 to X 100 at frame 10, so each frame is 10 units along.
    std::string xml = R"(<Scene><Object name="n">
      <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" PivotPointX="0" PivotPointY="0" Enable="1"/>
      <frames loop="0">
        <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" PivotPointX="0" PivotPointY="0"/></frame>
        <frame StartFrame="10"><Attributes X="100" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" PivotPointX="0" PivotPointY="0"/></frame>
      </frames></Object><markers>)";
    for (const auto& [name, range] : markers) {
        // Every caller passes a dash; without one, find gives npos, npos + 1 wraps to 0 and both
        // ends get the whole string.
        const size_t dash = range.find('-');
        xml += "<marker><name>" + name + "</name><playList><entry name=\"n\" from=\"" + range.substr(0, dash) +
               "\" to=\"" + range.substr(dash + 1) + "\"/></playList></marker>";
    }
    return xml + "</markers></Scene>";
}

class CountingListener : public MovieStateListener {
public:
    // Counts the end-of-movie calls, so a test can tell one end from none or from two.
    void onMovieFinished() override { ++finished; }
    int finished = 0;
};

}  // namespace

class MovieStateTest : public UITest {
protected:
    void TearDown() override
    {
        // The movie is unloaded first, while the particle system, the XML cache and the factory
        // its scene may use still exist.
        mMovie.unload();
        mManager.reset();
        mParticles.reset();
        mXmlCache.reset();
        mFactory.reset();
        UITest::TearDown();
    }
    void start()
    {
        startUI();
        // The intro's lanterns shed embers: its scene holds particle effects.
        mFactory = std::make_unique<VQ::ObjectFactory>();
        mParticles = std::make_unique<VQ::ParticleSystem>();
        // Turned off for these cases, so particle effects in the intro's scene are stepped only by
        // the movie's own updates.
        mParticles->liveUpdating = false;
        mXmlCache = std::make_unique<VQ::XmlCachedFilesManager>();
        mManager = std::make_unique<GameStateManager>(nullptr);
    }
    void play(const std::string& scene)
    {
        // Unloading first lets one test play several scenes in a row on the same state.
        mMovie.unload();
        mMovie.sceneName = scene;
        mMovie.listener = &mListener;
        mMovie.initialize();
    }
    void clickRelease()
    {
        // A full click is a press frame and a release frame, each followed by an update so the
        // movie sees both edges.
        frame(5, 5, true);
        mMovie.update(0.0f);
        frame(5, 5, false);
        mMovie.update(0.0f);
        // The release is over: later updates see no click.
        frame(5, 5, false);
    }
    std::vector<std::string> partNames() const
    {
        std::vector<std::string> names;
        for (const MovieState::Part& part : mMovie.parts)
            names.push_back(part.marker->name + (part.autoNext ? " auto" : ""));
        return names;
    }

    std::unique_ptr<VQ::ObjectFactory> mFactory;
    std::unique_ptr<VQ::ParticleSystem> mParticles;
    std::unique_ptr<VQ::XmlCachedFilesManager> mXmlCache;
    MovieState mMovie;
    CountingListener mListener;
    std::unique_ptr<GameStateManager> mManager;
};

TEST_F(MovieStateTest, PartsRunUntilTheFirstMissingNumber)
{
    // Parts are looked for as "#part:1", "#part:2" and so on, the plain name before the "a" form;
    // in "gaps_xml" part 3 is missing, so part 4 is never reached.
    addXml("gaps_xml", movieScene({{"#part:1", "0-5"}, {"#part:2a", "5-10"}, {"#part:4", "0-10"}}));
    addXml("plain_first_xml", movieScene({{"#part:1a", "0-2"}, {"#part:1", "0-5"}}));
    // Numbering must start at 1: a scene whose first part is 2 has no parts at all.
    addXml("none_xml", movieScene({{"#part:2", "0-5"}}));
    start();
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"gaps_xml", {"#part:1", "#part:2a auto"}},
        // The plain form is looked for first.
        {"plain_first_xml", {"#part:1"}},
        {"none_xml", {}},
        {"dialog_1_xml", {"#part:1a auto", "#part:2a auto", "#part:3a auto"}},
        // The second story moves on by itself as the intro does.
        {"dialog_2_xml", {"#part:1a auto", "#part:2a auto"}},
    };
    for (const auto& [scene, parts] : cases) {
        play(scene);
        EXPECT_TRUE(mMovie.isLoaded());
        EXPECT_EQ(partNames(), parts) << scene;
    }
}

TEST_F(MovieStateTest, AClickMovesOnAndAPartThatEndsByItselfPassesOn)
{
    // The "init" marker is not a part; part 1 runs frames 0-5 and the "a" part 2 runs 5-10 and
    // moves on by itself.
    addXml("chain_xml", movieScene({{"init", "0-0"}, {"#part:1", "0-5"}, {"#part:2a", "5-10"}}));
    start();
    play("chain_xml");
    EXPECT_EQ(mMovie.currentPart, 0);
    EXPECT_EQ(mMovie.parts[0].marker->state, AE::Marker::PLAYING);

    // The intro's own click only clears the flag.
    mMovie.skipNextClick = true;
    clickRelease();
    EXPECT_EQ(mMovie.currentPart, 0);
    EXPECT_FALSE(mMovie.skipNextClick);

    clickRelease();
    EXPECT_EQ(mMovie.currentPart, 1);
    EXPECT_EQ(mListener.finished, 0);

    // A starting click that was over before the scene showed takes nothing:
    // the player's first click moves on.
    play("chain_xml");
    mMovie.skipNextClick = true;
    // A frame with no press clears the flag at once, so the next full click counts.
    frame(5, 5, false);
    mMovie.update(0.0f);
    EXPECT_FALSE(mMovie.skipNextClick);
    clickRelease();
    EXPECT_EQ(mMovie.currentPart, 1);
    // Part 2 ends by itself: there is no part 3, so the listener hears of it.
    for (int i = 0; i < 30 && mListener.finished == 0; ++i)
        mMovie.update(0.05f);
    EXPECT_EQ(mListener.finished, 1);
    EXPECT_EQ(mMovie.currentPart, 1);
}

// The intro's one flame: from its second part to its third, a player sees a
// single lantern at every frame, not one fading out while another fades in.
TEST_F(MovieStateTest, TheIntroShowsOneLanternAsItsPartsCrossFade)
{
    start();
    play("dialog_1_xml");
    // A lantern counts as shown only if it is enabled and its world alpha is above 2, so a fully
    // faded copy is ignored.
    const auto lanternsShown = [&] {
        std::vector<AE::ISceneNode*> nodes;
        mMovie.scene->collectNodes(nodes);
        int shown = 0;
        for (const AE::ISceneNode* node : nodes)
            shown += node->tableName == "Lantern" && node->enabled && node->getWorldColor().a > 2 ? 1 : 0;
        return shown;
    };
    clickRelease();
    // Two seconds into the second part before checking, so that part has had time to settle.
    for (int i = 0; i < 40; ++i)
        mMovie.update(0.05f);
    ASSERT_EQ(mMovie.currentPart, 1);
    EXPECT_EQ(lanternsShown(), 1);
    clickRelease();
    ASSERT_EQ(mMovie.currentPart, 2);
    // Checked at each 0.05 s step of the third part's first two seconds, where its fade-in
    // overlaps the second part's fade-out.
    for (int i = 0; i < 40; ++i) {
        mMovie.update(0.05f);
        EXPECT_EQ(lanternsShown(), 1) << "at " << (i + 1) * 0.05f << " s into the third part";
    }
}

// The intro's valley: at every frame, from its first through each change
// of part, one far and one near ridge, the near one opaque. Two half-faded
// copies let the far ridge's foot show through the near one as a flat band
// over the screen's bottom, with every firefly twice.
TEST_F(MovieStateTest, TheIntrosRidgesStayWholeThroughEveryChangeOfPart)
{
    start();
    play("dialog_1_xml");
    // Exactly two visible ridges must remain at every checked frame, and after sorting the
    // brighter one must be fully opaque.
    const auto expectOneValley = [&](const std::string& when) {
        std::vector<AE::ISceneNode*> nodes;
        mMovie.scene->collectNodes(nodes);
        std::vector<int> alphas;
        for (const AE::ISceneNode* node : nodes)
            if (node->tableName == "Hills" && node->enabled && node->getWorldColor().a > 2)
                alphas.push_back(node->getWorldColor().a);
        std::sort(alphas.begin(), alphas.end());
        ASSERT_EQ(alphas.size(), 2u) << when;
        EXPECT_EQ(alphas.back(), 255) << when << ": the near ridge";
    };
    // One zero-length update lays out the first frame before anything is clicked.
    mMovie.update(0.0f);
    expectOneValley("the first frame");
    for (int part = 1; part <= 2; ++part) {
        clickRelease();
        ASSERT_EQ(mMovie.currentPart, part);
        // After each click the next 1.5 s is checked frame by frame.
        for (int i = 0; i < 30; ++i) {
            mMovie.update(0.05f);
            expectOneValley(std::to_string((i + 1) * 0.05f) + " s into part " + std::to_string(part + 1));
        }
    }
}

TEST_F(MovieStateTest, APartNotYetRunShowsItsEndFramesWhenClickedPast)
{
    addXml("two_xml", movieScene({{"#part:1", "0-5"}, {"#part:2", "5-10"}}));
    start();
    play("two_xml");
    AE::Marker* first = mMovie.parts[0].marker;
    // Part 1 is stopped and its elapsed time reset, so it counts as a part not yet run when the
    // movie is moved on.
    first->stop(true);
    first->elapsed = 0.0f;
    // Moving on shows part 1's end frame, 5, before part 2 starts: with 10 units per frame the
    // node sits at X 50.
    mMovie.nextPart();
    AE::ISceneNode* node = mMovie.scene->findNode("n");
    ASSERT_NE(node, nullptr);
    // Frame 5 of ten frames over 100 units.
    EXPECT_NEAR(node->posX, 50.0f, 1.0f);
    EXPECT_EQ(mMovie.currentPart, 1);
}

TEST_F(MovieStateTest, ASceneWithoutPartsOrThatFailsToLoadEndsAtTheFirstClick)
{
    // Only an "init" marker, so the scene has no parts; the second name is never added, so its
    // load fails.
    addXml("none_xml", movieScene({{"init", "0-5"}}));
    start();
    for (const char* scene : {"none_xml", "missing_scene_xml"}) {
        mListener.finished = 0;
        play(scene);
        EXPECT_TRUE(mMovie.isLoaded()) << scene;
        // With no parts nothing ends by itself, so an update alone does not finish the movie; the
        // first click does.
        mMovie.update(0.1f);
        EXPECT_EQ(mListener.finished, 0) << scene;
        clickRelease();
        EXPECT_EQ(mListener.finished, 1) << scene;
    }
    bool named = false;
    // The failed load must leave an ERROR line in the log that names the missing scene.
    for (const std::string& line : splitLines(readFile(mDir.file("VQ.log"))))
        named = named || (line.find("ERROR: ") != std::string::npos && line.find("missing_scene_xml") != std::string::npos);
    EXPECT_TRUE(named);
}

// --- The manager of the game itself ---

TEST_F(LogoStateTest, TheGamesManagerRegistersItsStatesLoadsTheLogoAndTakesItsCommandAway)
{
    // The UI is started by hand here, since this case builds the game's own manager instead of
    // calling start().
    startUI();
    {
        // The cut-scene state loads in a job.
        VQ::JobManager jobs;
        // Built without an argument, the manager registers its four states itself and loads the
        // logo.
        GameStateManager game;
        for (const char* name : {"LogoGameState", "MovieState", "MainMenu", "GameLevel"})
            EXPECT_NE(game.findState(name), nullptr) << name;
        EXPECT_EQ(game.getCurrent()->getName(), "LogoGameState");
        EXPECT_TRUE(game.getCurrent()->isLoaded());
        EXPECT_NE(mFunctions->find("setState"), nullptr);
        // The command switches states by name.
        mFunctions->find("setState")->bind({"MovieState"})->call();
        EXPECT_EQ(game.getCurrent(), static_cast<IGameState*>(game.getMovieState()));
    }
    // The command is only present while the manager lives; its destruction takes it away.
    EXPECT_EQ(mFunctions->find("setState"), nullptr);
}

// --- The loading screen in both orientations ---

using LoadingSceneLayout = ShippedContentTest;

TEST_F(LoadingSceneLayout, ThePortraitPlacingsFitTheNarrowSceneAndTheLandscapeOnesComeBack)
{
    GameStateManager states(nullptr);
    // Loaded from the shipped content, so these placings follow the real loading scene.
    std::unique_ptr<AE::ISceneNode> scene(AE::loadScene("loading_scene_xml"));
    ASSERT_NE(scene, nullptr);
    struct Case {
        const char* node;
        float x, y, scaleX;
    };
    const Case portrait[] = {
        {"sky", -24, -16, 63.625f}, {"hills", -27, 1290, 2.37f}, {"lantern_anchor", -378, 300, 1},
        {"gems", 153, 1000, 1},     {"loading", 310, 1110, 1.4f},
    };
    const Case landscape[] = {
        {"sky", -24, -16, 110.875f}, {"hills", -27, 538, 4.12f}, {"lantern_anchor", 0, 0, 1},
        {"gems", 531, 700, 1},       {"loading", 688, 810, 1.4f},
    };
    // Portrait runs first, then landscape, so the second pass shows that the portrait placings are
    // undone.
    for (const bool upright : {true, false}) {
        states.portrait = upright;
        // Only the scene is passed; the layout is applied after the manager's portrait flag has
        // been set.
        applySceneNodeLayout(scene.get());
        for (const Case& c : upright ? portrait : landscape) {
            AE::ISceneNode* node = scene->findNode(c.node);
            ASSERT_NE(node, nullptr) << c.node;
            EXPECT_FLOAT_EQ(node->posX, c.x) << c.node << " " << upright;
            EXPECT_FLOAT_EQ(node->posY, c.y) << c.node << " " << upright;
            EXPECT_FLOAT_EQ(node->scaleX, c.scaleX) << c.node << " " << upright;
        }
    }
}

// The load job every state starts: the state's build asks for its pictures
// inside a decode batch and counts as loaded only once they have their
// pixels; a build that fails leaves the state unloaded, its pictures still
// handed over.
class LoadJobTest : public TestSupport::ImageContentTest {
protected:
    class PictureState : public IGameState {
    public:
        void load() override
        {
            startLoadJob("PictureState", [this] {
                // Looked up inside the build, so the request falls within the load job's decode
                // batch.
                texture = VQ::TextureManager::instance()->getTexture("rgba_png", "default");
                decodingAside = texture->mDecodePending;
                // The build's result decides whether the state is marked loaded; false stands for
                // a build that fails.
                return builds;
            });
        }
        void unload() override { setLoaded(false); }
        void update(float) override {}
        void draw() override {}
        std::string getName() const override { return "PictureState"; }

        bool builds = true;
        VQ::Texture* texture = nullptr;
        bool decodingAside = false;
    };

    void SetUp() override
    {
        ImageContentTest::SetUp();
        // The texture is registered under the "default" group as "rgba_png", the name the build
        // asks for.
        addImageFixture("default", "rgba_png", "rgba.png");
        loadImageContent();
        mTextures = std::make_unique<VQ::TextureManager>();
        mJobs = std::make_unique<VQ::JobManager>();
    }
    void TearDown() override
    {
        // The job manager goes before the texture manager, so no job is still running when the
        // textures are released.
        mJobs.reset();
        mTextures.reset();
        ImageContentTest::TearDown();
    }

    std::unique_ptr<VQ::TextureManager> mTextures;
    std::unique_ptr<VQ::JobManager> mJobs;
};

TEST_F(LoadJobTest, AStateIsLoadedOnceItsBuildAndItsPicturesAreDone)
{
    for (const bool builds : {true, false}) {
        SCOPED_TRACE(builds);
        // A new texture manager each round, so the second round asks for the picture afresh and
        // must decode it again.
        mTextures = std::make_unique<VQ::TextureManager>();
        PictureState state;
        state.builds = builds;
        state.load();
        // Jobs are pumped until none are left, yielding so the worker threads can finish.
        while (mJobs->update() != 0)
            std::this_thread::yield();
        ASSERT_NE(state.texture, nullptr);
        EXPECT_TRUE(state.decodingAside) << "asked for inside the batch";
        // Whether or not the build succeeds, the picture has been decoded and has its pixels.
        EXPECT_FALSE(state.texture->mDecodePending);
        EXPECT_NE(state.texture->mPixels, nullptr);
        EXPECT_EQ(state.isLoaded(), builds);
    }
    // Two begin and two end lines, one pair per round, since the job is started once per load.
    EXPECT_EQ(countLogLines("void PictureState::initializeAsync() -begin"), 2);
    EXPECT_EQ(countLogLines("void PictureState::initializeAsync() -end"), 2);
}
