// The tutorial: sequences and the registry (hand-on of an event, positions
// saved and restored, reset, the board's cell check), the hint window's
// blackouts as the device receives them, and the lesson kinds over a game
// of the test's own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "animationeditor/vector_stream.h"
#include "board/chip.h"
#include "flow/game_state_manager.h"
#include "meta/player_profile.h"
#include "support/ui_scene_fixture.h"
#include "tutorial/game_event.h"
#include "tutorial/tutorial_lessons.h"
#include "tutorial/tutorial_registry.h"
#include "tutorial/tutorial_window.h"
#include "ui/ui_controller.h"

using namespace TestSupport;
using namespace TestSupport::SceneXml;

namespace {

// Records the events it sees; finishes on the event type it is told.
class ProbeLesson : public TutorialLesson {
public:
    // The default of -1 is what the tests pass when the lesson should never finish. The base gets
    // null in place of lesson data.
    explicit ProbeLesson(int finishOn = -1, bool allowsCells = true) :
        TutorialLesson(nullptr), finishOn(finishOn), allowsCells(allowsCells)
    {
    }
    // Once the state is DONE, the sequence moves on to its next lesson, and that lesson is handed
    // the same event, as the first registry test shows.
    void onEvent(GameEvent* event) override
    {
        seen.push_back(event->type);
        if (event->type == finishOn)
            setState(DONE);
    }
    // Ignores the cell and answers with a flag that a test can flip between calls.
    bool isCellAllowed(const int cell[2]) const override
    {
        (void)cell;
        return allowsCells;
    }
    // Counts resets, so a test can check that the registry's reset reached each lesson once.
    void reset() override { ++resets; }

    int finishOn;
    bool allowsCells;
    std::vector<int> seen;
    int resets = 0;
};

// Puts the raw lessons into unique_ptrs inside the sequence. The test keeps its raw pointers to
// inspect the lessons while the sequence lives.
std::unique_ptr<TutorialSequence> sequenceOf(const std::string& name, std::vector<ProbeLesson*> lessons)
{
    std::vector<std::unique_ptr<TutorialLesson>> owned;
    for (ProbeLesson* lesson : lessons)
        owned.emplace_back(lesson);
    return std::make_unique<TutorialSequence>(name, std::move(owned));
}

// The registry is a singleton, so TearDown destroys it and the next test starts with no sequences.
class TutorialRegistryTest : public ::testing::Test {
protected:
    void TearDown() override { TutorialRegistry::destroy(); }
    TutorialRegistry& registry() { return *TutorialRegistry::instance(); }
    // Releases the sequence to the registry and returns the raw pointer, so the test can still
    // read index and current afterwards.
    TutorialSequence* add(std::unique_ptr<TutorialSequence> sequence)
    {
        TutorialSequence* raw = sequence.release();
        registry().add(raw);
        return raw;
    }
    // Writes the registry's section into a byte vector through a VectorStream, so a test can
    // compare the exact bytes.
    std::vector<uint8_t> saved()
    {
        std::vector<uint8_t> bytes;
        AE::VectorStream stream(bytes);
        registry().save(stream);
        return bytes;
    }
    // Takes the bytes by value, so the stream reads the copy that this call holds.
    void load(std::vector<uint8_t> bytes)
    {
        AE::VectorStream stream(bytes);
        registry().load(stream);
    }
};

// "first" finishes on BEGIN_LEVEL, so "second" sees the same event and becomes current at index 1.
// A null event still returns true, and the empty sequence stays at index 0.
TEST_F(TutorialRegistryTest, AFinishingLessonHandsTheSameEventToTheNextAndAnEmptySequenceIsOver)
{
    auto* first = new ProbeLesson(GameEvent::BEGIN_LEVEL);
    auto* second = new ProbeLesson();
    TutorialSequence* sequence = add(sequenceOf("a_lua", {first, second}));
    TutorialSequence* empty = add(sequenceOf("b_lua", {}));
    EXPECT_TRUE(empty->isOver());

    EXPECT_TRUE(registry().dispatchEvent(new BeginLevelGameEvent("level_1_lua")));
    EXPECT_EQ(first->seen, std::vector<int>{GameEvent::BEGIN_LEVEL});
    EXPECT_EQ(second->seen, std::vector<int>{GameEvent::BEGIN_LEVEL});
    EXPECT_EQ(sequence->index, 1);
    EXPECT_EQ(sequence->current, second);
    EXPECT_TRUE(registry().dispatchEvent(nullptr));
    EXPECT_EQ(empty->index, 0);
}

// The cell is refused while either sequence refuses it. isLessonActive turns true only once some
// lesson's state is ACTIVE.
TEST_F(TutorialRegistryTest, ACellIsRefusedWhenAnySequenceRefusesItAndALessonIsActiveWhileOneRuns)
{
    auto* allowing = new ProbeLesson(-1, true);
    auto* refusing = new ProbeLesson(-1, false);
    add(sequenceOf("a_lua", {allowing}));
    add(sequenceOf("b_lua", {refusing}));
    const int cell[2] = {3, 4};
    EXPECT_FALSE(registry().isCellAllowed(cell));
    refusing->allowsCells = true;
    EXPECT_TRUE(registry().isCellAllowed(cell));

    EXPECT_FALSE(registry().isLessonActive());
    refusing->state = TutorialLesson::ACTIVE;
    EXPECT_TRUE(registry().isLessonActive());
}

// The expected bytes follow the layout that section() and entry() build below: a four-byte count
// of 2, then for each sequence its name, a zero byte, a length of 4 and the index as four bytes.
// Entries appear in the order the sequences were added, not by name, with "zz_lua" at 2 and
// "aa_lua" at 0.
TEST_F(TutorialRegistryTest, TheSectionHoldsEachNameAndItsIndexInListOrder)
{
    add(sequenceOf("zz_lua", {new ProbeLesson(), new ProbeLesson()}))->index = 2;
    add(sequenceOf("aa_lua", {new ProbeLesson()}));
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 'z', 'z', '_', 'l', 'u', 'a', 0, 4, 0, 0, 0, 2, 0, 0, 0,
                                           'a', 'a', '_', 'l', 'u', 'a', 0, 4, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(saved(), expected);
}

// One sequence of five lessons at index 1, then a section read over it.
struct LoadCase {
    const char* what;
    std::vector<uint8_t> section;
    int index;       // afterwards
    int current;     // index of the current lesson, -1 for none
};

// Builds one saved entry: the name's bytes, a zero byte, the blob's length as four little-endian
// bytes, then the blob. entry("s_lua", {2, 0, 0, 0}) gives 5 + 1 + 4 + 4 = 14 bytes.
std::vector<uint8_t> entry(const std::string& name, std::vector<uint8_t> blob)
{
    std::vector<uint8_t> out(name.begin(), name.end());
    out.push_back(0);
    const uint32_t length = static_cast<uint32_t>(blob.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(length >> (8 * i)));
    out.insert(out.end(), blob.begin(), blob.end());
    return out;
}

// Only the low byte of count is written, followed by three zeros, so a count above 255 cannot be
// expressed. The entries are not checked against count, so a case can give a count that the bytes
// do not back.
std::vector<uint8_t> section(std::vector<std::vector<uint8_t>> entries, uint32_t count)
{
    std::vector<uint8_t> out = {uint8_t(count), 0, 0, 0};
    for (const auto& e : entries)
        out.insert(out.end(), e.begin(), e.end());
    return out;
}

// Worked results, starting from index 1: a blob of 2 moves to lesson 2; 5 is past the five
// lessons, so current becomes null; four 0xff bytes read as -1, which also leaves current null. A
// duplicate name takes the later 4. Another sequence's name, a 3-byte blob, or no bytes at all
// leave index 1 untouched. A table that breaks off, or claims 200 entries, discards even its first
// whole entry.
TEST_F(TutorialRegistryTest, LoadRestoresPositionsAndKeepsThemWhenAnEntryCannotSay)
{
    const std::vector<LoadCase> cases = {
        {"index 2 of 5", section({entry("s_lua", {2, 0, 0, 0})}, 1), 2, 2},
        {"past the end", section({entry("s_lua", {5, 0, 0, 0})}, 1), 5, -1},
        {"below 0", section({entry("s_lua", {0xff, 0xff, 0xff, 0xff})}, 1), -1, -1},
        {"a later duplicate wins", section({entry("s_lua", {3, 0, 0, 0}), entry("s_lua", {4, 0, 0, 0})}, 2), 4, 4},
        {"another sequence's entry", section({entry("other_lua", {3, 0, 0, 0})}, 1), 1, 1},
        {"a 3-byte blob", section({entry("s_lua", {3, 0, 0})}, 1), 1, 1},
        {"no section", {}, 1, 1},
        // A table that does not read whole is damage: nothing of it is taken.
        {"broken off after a whole entry", section({entry("s_lua", {3, 0, 0, 0}), {'x', 'y'}}, 2), 1, 1},
        {"a count the bytes cannot hold", section({entry("s_lua", {3, 0, 0, 0})}, 200), 1, 1},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh registry with a single "s_lua" sequence. TearDown only runs
        // once, after the last case.
        TutorialRegistry::destroy();
        std::vector<ProbeLesson*> lessons;
        for (int i = 0; i < 5; ++i)
            lessons.push_back(new ProbeLesson());
        TutorialSequence* sequence = add(sequenceOf("s_lua", lessons));
        // Every case starts from the same position, index 1 with lessons[1] as current, so that a
        // load which is refused shows up as 1 and 1.
        sequence->index = 1;
        sequence->current = lessons[1];
        lessons[1]->state = TutorialLesson::DONE;
        load(c.section);
        EXPECT_EQ(sequence->index, c.index);
        EXPECT_EQ(sequence->current, c.current < 0 ? nullptr : lessons[static_cast<size_t>(c.current)]);
    }
}

// One BEGIN_LEVEL finishes "first" and then "second", so the sequence is over. reset brings it
// back to "first", with both lessons IDLE and each reset once. The next event reaches "first"
// again, which makes its second entry in seen.
TEST_F(TutorialRegistryTest, ResetSendsEverySequenceBackToItsFirstLessonIdle)
{
    auto* first = new ProbeLesson(GameEvent::BEGIN_LEVEL);
    auto* second = new ProbeLesson(GameEvent::BEGIN_LEVEL);
    TutorialSequence* sequence = add(sequenceOf("a_lua", {first, second}));
    registry().dispatchEvent(new BeginLevelGameEvent("x"));
    ASSERT_TRUE(sequence->isOver());
    registry().reset();
    EXPECT_EQ(sequence->index, 0);
    EXPECT_EQ(sequence->current, first);
    EXPECT_EQ(first->state, TutorialLesson::IDLE);
    EXPECT_EQ(second->state, TutorialLesson::IDLE);
    EXPECT_EQ(first->resets + second->resets, 2);
    registry().dispatchEvent(new BeginLevelGameEvent("x"));
    EXPECT_EQ(first->seen.size(), 2u);
}

// --- The window, the blackouts and the lessons ---

class FakeGame : public TutorialGame {
public:
    bool levelLoaded() const override { return loaded; }
    bool levelOver() const override { return over; }
    int levelBusyCount() const override { return busy; }
    bool levelCompleted() const override { return completed; }
    std::string levelScript() const override { return script; }
    void setLevelUiEnabled(bool on) override { uiEnabled = on; }
    // With the origin at (100, 50) and cells of 80, a cell's centre is at 100 + 80 * (column +
    // 0.5) and 50 + 80 * (row + 0.5). The lesson tests' expected points use this.
    VQ::Vector2f boardOrigin() const override { return {100.0f, 50.0f}; }
    float cellSize() const override { return 80.0f; }
    VQ::Vector2f anchor(const std::string&) const override { return {40.0f, 30.0f}; }
    VQ::Vector2f bonusButtonCenter(int) const override { return {300.0f, 400.0f}; }
    void showFreeBonusWindow(int kind) override { offers.push_back(kind); }
    void activateBonus(int kind) override { fired.push_back(kind); }
    // Always reports the same 100 x 60 slot at (200, 300), which the passive-bonus test measures
    // its arrow against.
    bool boosterSlot(PlayLevelWindow*, int, VQ::Vector2f& position, VQ::Vector2f& size) const override
    {
        position = {200.0f, 300.0f};
        size = {100.0f, 60.0f};
        return true;
    }
    // player is mutable, so this const method can hand out a pointer that lessons change, for
    // example silver, flags and purchases.
    PlayerProfile* profile() const override { return &player; }
    void setSilver(int value) override { player.silver = value; }
    void saveProfile() override { ++saves; }
    bool isPortrait() const override { return portrait; }
    bool boardStill() const override { return still; }

    // The defaults describe a loaded level in landscape, at rest and not over, running
    // level_1_lua, which is the level that most lesson scripts name.
    bool loaded = true;
    bool still = true;
    bool over = false;
    bool portrait = false;
    int busy = 0;
    bool completed = false;
    std::string script = "level_1_lua";
    bool uiEnabled = true;
    std::vector<int> offers, fired;
    mutable PlayerProfile player;
    int saves = 0;
};

class TutorialWindowTest : public UISceneTest {
protected:
    // Registers the window's scene, its Lua UI description, a 200 x 100 mask image with its sprite
    // table, and the lesson scripts, all before startSceneUI. It then makes a GameStateManager,
    // whose portrait flag and scene size the tests read, and installs the fake game.
    void SetUp() override
    {
        UISceneTest::SetUp();
        // The bubble's show marker plays frames 0 to 8 and its hide marker plays 8 to 0. The other
        // markers are empty, named for what the window plays, including the "east" and "south"
        // that info_lua's hor and ver name.
        std::string scene = group("bubble", 0, 0, frames({{0, 0, 0, 0}, {8, 0, 0, 1}}) +
                                                      children(text("#text", 0, 0) + group("#aura", 0, 0)));
        scene += markers(marker("show", {{"bubble", 0, 8}}) + marker("hide", {{"bubble", 8, 0}}) +
                         marker("center") + marker("show_arrow") + marker("hide_arrow") + marker("show_button") +
                         marker("hide_button") + marker("90") + marker("east") + marker("south") + marker("onIdle") +
                         marker("onHide"));
        addScene("tutorial_window_xml", scene);
        addLua("tutorial_window_ui",
               "TutorialWindow = { id = 'TutorialWindow', class = 'UIWidget', childs = {\n"
               "  { id = 'gui', class = 'UISceneNode', scene = 'tutorial_window_xml', childs = {\n"
               "    { id = 'btnClose', class = 'UIButton', customClientRect = { 0, 0, 40, 40 } } } } } }\n");
        addImage("mask_png", 200, 100, [](uint32_t, uint32_t) { return 0xff000000u; });
        addLua("mask_sprites", "Mask = { Image0 = 'mask_png', Package0 = 'default', SrcRect0 = { 0, 0, 200, 100 } }\n");
        for (const auto& [name, text] : lessonScripts())
            addLua(name, text);
        startSceneUI();
        mStates = std::make_unique<GameStateManager>(nullptr);
        TutorialGame::install(&mGame);
    }
    // Tears down in reverse of SetUp: the registry with its lessons and windows first, then the
    // game hook and the state manager, then the UI.
    void TearDown() override
    {
        TutorialRegistry::destroy();
        TutorialGame::install(nullptr);
        mStates.reset();
        UISceneTest::TearDown();
    }
    // Each script tests one thing. broken_lua leaves its table open. chips_lua gives one offset as
    // the string '10'. nochips_lua holds an unknown class. oddbonus_lua names bonuses that no
    // lesson knows. multi_lua nests a PassiveBonusLesson and is followed by an empty MultiLesson.
    static std::vector<std::pair<std::string, std::string>> lessonScripts()
    {
        return {
            {"broken_lua", "lessons = { { class = 'InfoLesson'\n"},
            {"chips_lua", "lessons = { { class = 'DestroyChipLesson', data = { level = 'level_1_lua', text = 'T',\n"
                          "  chips = { { x = 2, y = 5 }, { x = 3, y = 5 } }, maskFile = 'mask_sprites',\n"
                          "  maskTable = 'Mask', padding = { 4, 4 }, offset = { '10', 0 } } } }\n"},
            {"unmasked_lua", "lessons = { { class = 'DestroyChipLesson', data = { level = 'level_1_lua',\n"
                             "  chips = { { x = 1, y = 1 } } } } }\n"},
            {"nochips_lua", "lessons = { { class = 'DestroyChipLesson', data = { level = 'level_1_lua' } },\n"
                            "  { class = 'Unknown', data = {} }, { class = 'InfoLesson', data = { level = 'x' } } }\n"},
            {"info_lua", "lessons = { { class = 'InfoLesson', data = { level = 'level_1_lua', isCell = true,\n"
                         "  targetH = { 3, 4 }, targetV = { 1, 1 }, hor = 'east', ver = 'south', maskFile = 'mask_sprites',\n"
                         "  maskTable = 'Mask' } },\n"
                         "  { class = 'InfoLesson', data = { level = 'level_1_lua' } } }\n"},
            {"zeus_lua", "lessons = { { class = 'BonusLesson', data = { bonusType = 'light', level = 'level_1_lua',\n"
                         "  text1 = 'A', text2 = 'B' } } }\n"},
            {"oddbonus_lua", "lessons = { { class = 'BonusLesson', data = { bonusType = 'lightning' } },\n"
                             "  { class = 'PassiveBonusLesson', data = { bonus = 'shield' } } }\n"},
            {"booster_lua", "lessons = { { class = 'PassiveBonusLesson', data = { bonus = 'moves',\n"
                            "  maskFile = 'mask_sprites', maskTable = 'Mask' } } }\n"},
            {"multi_lua", "lessons = { { class = 'MultiLesson', data = {\n"
                          "  { class = 'DestroyChipLesson', data = { level = 'level_1_lua', chips = { { x = 0, y = 0 } } } },\n"
                          "  { class = 'PassiveBonusLesson', data = { bonus = 'moves' } },\n"
                          "  { class = 'InfoLesson', data = { level = 'level_1_lua' } } } },\n"
                          "  { class = 'MultiLesson', data = {} } }\n"},
        };
    }
    // Building a TutorialSequence from a script name loads its lessons from that script. The
    // registry is given the sequence, and the raw pointer is returned for inspection.
    TutorialSequence* sequence(const std::string& script)
    {
        auto* made = new TutorialSequence(script);
        TutorialRegistry::instance()->add(made);
        return made;
    }
    void dispatch(GameEvent* event) { TutorialRegistry::instance()->dispatchEvent(event); }
    // The default level matches the level field in the scripts, so the lessons that wait for it
    // start.
    void beginLevel(const std::string& script = "level_1_lua") { dispatch(new BeginLevelGameEvent(script)); }
    // The chip's float x and y carry the column and row, and the event takes a snapshot of the
    // chip.
    void destroyChip(int column, int row)
    {
        Chip chip;
        chip.x = static_cast<float>(column);
        chip.y = static_cast<float>(row);
        dispatch(new DestroyChipGameEvent(ChipSnapshot(chip)));
    }
    // The window's hide animation ends.
    static void hidden(TutorialWindow* window) { window->onMarkerFinished(window->hideMarker); }
    // With no current lesson, every cell is allowed. This is how the helper reads a sequence that
    // is over.
    static bool allowed(const TutorialSequence& s, int column, int row)
    {
        const int cell[2] = {column, row};
        return !s.current || s.current->isCellAllowed(cell);
    }

    FakeGame mGame;
    std::unique_ptr<GameStateManager> mStates;
};

// A lesson script that is there but does not run says why; only a missing
// one is "not found".
TEST_F(TutorialWindowTest, ABrokenLessonScriptReportsLuasErrorAndAMissingOneIsNotFound)
{
    VQ::FatalReport report = catchFatal([] { TutorialSequence broken("broken_lua"); });
    EXPECT_EQ(report.description.rfind("Failed to load lesson script broken_lua: [string \"broken_lua\"]:2:", 0), 0u)
        << report.description;
    report = catchFatal([] { TutorialSequence missing("absent_lua"); });
    EXPECT_EQ(report.description, "absent_lua file not found!");
}

TEST_F(TutorialWindowTest, TheMaskCoversTheScreenInNineQuadsAboutItsPlace)
{
    // The padding widens the mask's room about the point: the hole moves up
    // and left by it, over the chips the point's cell begins. A portrait
    // screen takes the portrait offset.
    struct Case {
        VQ::Vector2f padding;
        bool portrait;
        float left, top;
    };
    // The hole's top left is the origin plus an offset, less the padding. In landscape that is 500
    // - 100 = 400 and 300 - 50 = 250; with padding (4, 10) it is 396 and 240. In portrait the
    // second offset gives 500 - 20 - 4 = 476 and 300 - 20 - 10 = 270.
    for (const Case c : {Case{{0.0f, 0.0f}, false, 400.0f, 250.0f}, Case{{4.0f, 10.0f}, false, 396.0f, 240.0f},
                         Case{{4.0f, 10.0f}, true, 476.0f, 270.0f}}) {
        SCOPED_TRACE(testing::Message() << c.padding.y << (c.portrait ? " portrait" : " landscape"));
        mStates->portrait = c.portrait;
        MaskBlackout mask("mask_sprites", "Mask");
        mask.setOffsets({-100.0f, -50.0f}, {-20.0f, -20.0f});
        mask.maskPadding = c.padding;
        mask.setOrigin({500.0f, 300.0f});
        // The mask's texture is queued when the blackout is built, so it must be created before
        // render draws with it.
        createQueuedTextures();
        const std::vector<DrawnVertex> vertices = drawn([&] { mask.render(); });
        // Nine quads of four vertices each. Together they must reach from (0, 0) to the scene's
        // size, and every vertex carries the same tint.
        ASSERT_EQ(vertices.size(), 36u);
        const VQ::Vector2f screen = mStates->getSceneSize();
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const DrawnVertex& v : vertices) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
            EXPECT_EQ(v.color.a, 127);
            EXPECT_EQ(v.color.r, 255);
        }
        EXPECT_EQ(minX, 0.0f);
        EXPECT_EQ(minY, 0.0f);
        EXPECT_EQ(maxX, screen.x);
        EXPECT_EQ(maxY, screen.y);
        // The middle quad (the fifth) shows the whole mask, 200 x 100.
        const DrawnVertex* middle = &vertices[4 * 4];
        EXPECT_EQ(middle[0].x, c.left);
        EXPECT_EQ(middle[0].y, c.top);
        EXPECT_EQ(middle[2].x, c.left + 200.0f);
        EXPECT_EQ(middle[2].y, c.top + 100.0f);
    }
    mStates->portrait = false;
}

TEST_F(TutorialWindowTest, TheSolidBlackoutIsHalfBlackOverTheSceneWhateverItsOrigin)
{
    // The origin is set far from the corner to show that it does not move the layer, which still
    // spans the whole scene.
    SolidBlackout solid;
    solid.setOrigin({123.0f, 456.0f});
    const std::vector<DrawnVertex> vertices = drawn([&] { solid.render(); });
    ASSERT_FALSE(vertices.empty());
    const VQ::Vector2f screen = mStates->getSceneSize();
    float maxX = 0.0f, maxY = 0.0f;
    for (const DrawnVertex& v : vertices) {
        maxX = std::max(maxX, v.x), maxY = std::max(maxY, v.y);
        EXPECT_EQ(v.color.r + v.color.g + v.color.b, 0);
        EXPECT_EQ(v.color.a, 127);
    }
    EXPECT_EQ(maxX, screen.x);
    EXPECT_EQ(maxY, screen.y);
}

TEST_F(TutorialWindowTest, ADestroyChipLessonAllowsOnlyItsChipsAndEndsWhenOneGoes)
{
    // Beginning level_2_lua leaves the lesson IDLE, because its script names level_1_lua.
    TutorialSequence* s = sequence("chips_lua");
    auto* lesson = static_cast<DestroyChipTutorialLesson*>(s->current);
    beginLevel("level_2_lua");
    EXPECT_EQ(lesson->state, TutorialLesson::IDLE);
    beginLevel();
    ASSERT_EQ(lesson->state, TutorialLesson::ACTIVE);
    ASSERT_NE(lesson->window, nullptr);
    EXPECT_FALSE(mGame.uiEnabled);
    // The arrow at the first chip's centre, the mask at the smallest cell's
    // corner, shifted and padded.
    EXPECT_EQ(lesson->window->arrowPoint.x, 100.0f + 80.0f * 2.5f);
    EXPECT_EQ(lesson->window->arrowPoint.y, 50.0f + 80.0f * 5.5f);
    auto* mask = static_cast<MaskBlackout*>(lesson->window->blackoutRenderer->blackout);
    EXPECT_EQ(mask->origin.x, 100.0f + 160.0f);
    EXPECT_EQ(mask->offsets[0].x, 10.0f);
    EXPECT_EQ(mask->maskPadding.y, 4.0f);

    // Only the listed chips (2, 5) and (3, 5) may be touched while the lesson runs.
    EXPECT_TRUE(allowed(*s, 2, 5));
    EXPECT_TRUE(allowed(*s, 3, 5));
    EXPECT_FALSE(allowed(*s, 4, 5));
    EXPECT_TRUE(TutorialRegistry::instance()->isLessonActive());

    // A chip that is not in the list leaves the lesson ACTIVE. Destroying a listed chip gives the
    // level's UI back before the hide animation ends, and only the end of that animation frees the
    // window and ends the sequence.
    destroyChip(7, 7);
    EXPECT_EQ(lesson->state, TutorialLesson::ACTIVE);
    destroyChip(3, 5);
    EXPECT_TRUE(mGame.uiEnabled);
    hidden(lesson->window);
    EXPECT_EQ(lesson->window, nullptr);
    EXPECT_TRUE(s->isOver());
}

TEST_F(TutorialWindowTest, ADestroyChipLessonWithoutAMaskRefusesCellsAndWithoutChipsEndsAtOnce)
{
    // Both sequences get the same BEGIN_LEVEL event.
    TutorialSequence* unmasked = sequence("unmasked_lua");
    TutorialSequence* noChips = sequence("nochips_lua");
    auto* lesson = static_cast<DestroyChipTutorialLesson*>(unmasked->current);
    beginLevel();
    ASSERT_NE(lesson->window, nullptr);
    // The window exists but is not shown. Cell (0, 0), which is not the lesson's chip, is still
    // refused.
    EXPECT_FALSE(lesson->window->isShown());
    EXPECT_FALSE(allowed(*unmasked, 0, 0));
    destroyChip(1, 1);
    hidden(lesson->window);
    EXPECT_TRUE(unmasked->isOver());

    // The unknown class is skipped; the empty lesson handed over at once.
    EXPECT_EQ(noChips->lessons.size(), 2u);
    EXPECT_EQ(noChips->index, 1);
    EXPECT_TRUE(allowed(*noChips, 5, 5));
}

TEST_F(TutorialWindowTest, AnInfoLessonPointsAtACellOrShowsACentredWindowOverASolidLayer)
{
    // The first lesson targets a cell: landscape uses targetH (3, 4), which puts the arrow at 100
    // + 280 = 380 and 50 + 360 = 410, over a mask.
    TutorialSequence* s = sequence("info_lua");
    auto* first = static_cast<InfoTutorialLesson*>(s->current);
    beginLevel();
    ASSERT_NE(first->window, nullptr);
    EXPECT_TRUE(first->window->hasArrow);
    EXPECT_EQ(first->window->arrowPoint.x, 100.0f + 80.0f * 3.5f);
    EXPECT_EQ(first->window->arrowPoint.y, 50.0f + 80.0f * 4.5f);
    EXPECT_NE(dynamic_cast<MaskBlackout*>(first->window->blackoutRenderer->blackout), nullptr);
    EXPECT_FALSE(allowed(*s, 0, 0));

    // The second shows as soon as the first ends, the level being loaded.
    hidden(first->window);
    auto* second = static_cast<InfoTutorialLesson*>(s->current);
    ASSERT_NE(second, first);
    ASSERT_NE(second->window, nullptr);
    EXPECT_FALSE(second->window->hasArrow);
    EXPECT_NE(dynamic_cast<SolidBlackout*>(second->window->blackoutRenderer->blackout), nullptr);
    const VQ::Vector2f screen = mStates->getSceneSize();
    EXPECT_EQ(second->window->root->position.x, screen.x / 2.0f);
    EXPECT_EQ(second->window->root->position.y, screen.y / 2.0f);
}

TEST_F(TutorialWindowTest, ATurnedScreenMovesTheHintToThePortraitTarget)
{
    TutorialSequence* s = sequence("info_lua");
    auto* lesson = static_cast<InfoTutorialLesson*>(s->current);
    beginLevel();
    ASSERT_NE(lesson->window, nullptr);
    AE::ISceneNode* scene = lesson->window->scene;
    const auto playing = [&](const char* name) { return scene->getMarker(name)->getState() == AE::Marker::PLAYING; };
    EXPECT_TRUE(playing("east")) << "the landscape arrow";
    EXPECT_FALSE(playing("south"));
    // Both the game and the state manager must report portrait. The event then moves the hint to
    // targetV (1, 1): 100 + 120 = 220 for the arrow and 50 + 120 = 170 for the root's y.
    mGame.portrait = true;
    mStates->portrait = true;
    dispatch(new GameEvent(GameEvent::ORIENTATION_CHANGED));
    EXPECT_EQ(lesson->window->arrowPoint.x, 100.0f + 80.0f * 1.5f);
    EXPECT_EQ(lesson->window->root->position.y, 50.0f + 80.0f * 1.5f);
    EXPECT_TRUE(playing("south")) << "the portrait arrow";
}

TEST_F(TutorialWindowTest, ABonusLessonGivesItsCoinsOnceOffersTheBonusAndFiresIt)
{
    // Bonus 1 must be unlocked for the lesson to start. silver is read first so that the gift can
    // be measured.
    mGame.player.unlockedBonuses = {1};
    const int silver = mGame.player.silver;
    TutorialSequence* s = sequence("zeus_lua");
    auto* lesson = static_cast<BonusTutorialLesson*>(s->current);
    beginLevel();
    ASSERT_NE(lesson->window, nullptr);
    EXPECT_EQ(lesson->window->arrowPoint.x, 300.0f);
    EXPECT_FALSE(allowed(*s, 0, 0));
    // Pressing without the bonus and then ending the hide gives 200 silver once, sets the flag,
    // offers the free bonus window for kind 1 and moves on to step 1.
    dispatch(new BonusEvent(1, BonusEvent::PRESSED_WITHOUT_BONUS));
    hidden(lesson->window);
    EXPECT_EQ(mGame.player.silver, silver + 200);
    EXPECT_TRUE(mGame.player.hasFlag("MoneyHasBeenIssued:zeus"));
    EXPECT_EQ(mGame.offers, std::vector<int>{1});
    EXPECT_EQ(lesson->step, 1);

    // Buying the bonus brings the window back. Pressing with the bonus then fires it, and the
    // sequence ends.
    dispatch(new BonusEvent(1, BonusEvent::BOUGHT));
    ASSERT_NE(lesson->window, nullptr);
    EXPECT_EQ(mGame.player.bonusPurchases[1].count, 1);
    dispatch(new BonusEvent(1, BonusEvent::PRESSED_WITH_BONUS));
    hidden(lesson->window);
    EXPECT_EQ(mGame.fired, std::vector<int>{1});
    EXPECT_TRUE(s->isOver());

    // Played again, the lesson finds the flag and gives nothing.
    TutorialRegistry::instance()->reset();
    beginLevel();
    EXPECT_EQ(lesson->window, nullptr);
    EXPECT_TRUE(s->isOver());
    EXPECT_EQ(mGame.player.silver, silver + 200);
}

TEST_F(TutorialWindowTest, LessonsThatAreNotNeededEndWhenTheyWouldStart)
{
    mGame.player.unlockedBonuses = {1};
    // On a completed level the bonus lesson ends at the level's start without showing.
    mGame.completed = true;
    TutorialSequence* bonus = sequence("zeus_lua");
    beginLevel();
    EXPECT_TRUE(bonus->isOver());

    // Kinds the tutorial does not know end at their trigger, so the later
    // positions keep their meaning.
    TutorialSequence* odd = sequence("oddbonus_lua");
    beginLevel();
    EXPECT_EQ(odd->index, 1);
    dispatch(new PlayLevelWindowGameEvent(nullptr));
    EXPECT_TRUE(odd->isOver());

    // The booster lesson ends at once when newPassiveBonus is 0.
    mGame.player.unlockedPassiveBonuses = {1};
    mGame.player.newPassiveBonus = 0;
    TutorialSequence* booster = sequence("booster_lua");
    dispatch(new PlayLevelWindowGameEvent(nullptr));
    EXPECT_TRUE(booster->isOver());
}

TEST_F(TutorialWindowTest, APassiveBonusLessonPointsAtItsSlotAndClearsTheNewMark)
{
    // A newPassiveBonus of 1 is the mark that the lesson shows for and then clears.
    mGame.player.unlockedPassiveBonuses = {1};
    mGame.player.newPassiveBonus = 1;
    TutorialSequence* s = sequence("booster_lua");
    auto* lesson = static_cast<PassiveBonusTutorialLesson*>(s->current);
    dispatch(new PlayLevelWindowGameEvent(nullptr));
    ASSERT_NE(lesson->window, nullptr);
    // The slot's left edge 200 plus half its width 50, less 5, and its top 300 plus half its
    // height 30.
    EXPECT_EQ(lesson->window->arrowPoint.x, 200.0f - 5.0f + 50.0f);
    EXPECT_EQ(lesson->window->arrowPoint.y, 300.0f + 30.0f);
    auto* mask = static_cast<MaskBlackout*>(lesson->window->blackoutRenderer->blackout);
    // The offsets are minus half the 200 x 100 mask on each axis.
    EXPECT_EQ(mask->offsets[0].x, -100.0f);
    EXPECT_EQ(mask->offsets[1].y, -50.0f);
    // Ending the hide clears the new mark and finishes the sequence.
    hidden(lesson->window);
    EXPECT_EQ(mGame.player.newPassiveBonus, 0);
    EXPECT_TRUE(s->isOver());
}

TEST_F(TutorialWindowTest, AMultiLessonKeepsAnEventForItsCurrentSubLessonAndPlaysThemInOrder)
{
    TutorialSequence* s = sequence("multi_lua");
    auto* multi = static_cast<MultiTutorialLesson*>(s->current);
    // The booster lesson is not accepted inside.
    ASSERT_EQ(multi->lessons.size(), 2u);
    beginLevel();
    EXPECT_EQ(multi->state, TutorialLesson::ACTIVE);
    // The nested chip lesson refuses (1, 0), because only (0, 0) is its chip.
    EXPECT_FALSE(allowed(*s, 1, 0));
    // With the level unloaded, the InfoLesson does not start when it becomes current and stays
    // IDLE at index 1.
    mGame.loaded = false;
    destroyChip(0, 0);
    hidden(static_cast<DestroyChipTutorialLesson*>(multi->lessons[0].get())->window);
    auto* info = static_cast<InfoTutorialLesson*>(multi->lessons[1].get());
    EXPECT_EQ(multi->index, 1);
    EXPECT_EQ(info->state, TutorialLesson::IDLE);

    // A level beginning now reaches only the current sub-lesson.
    mGame.loaded = true;
    // This BEGIN_LEVEL reaches only the InfoLesson. Ending its hide finishes the multi-lesson.
    beginLevel();
    ASSERT_NE(info->window, nullptr);
    EXPECT_EQ(multi->state, TutorialLesson::ACTIVE);
    hidden(info->window);
    EXPECT_EQ(multi->state, TutorialLesson::DONE);
    // The empty multi-lesson after it ends as soon as it becomes current.
    EXPECT_TRUE(s->isOver());
}

TEST_F(TutorialWindowTest, AHintEndsWithItsLevelAndIsGivenAgainWhenTheLevelNextBegins)
{
    // Each lesson is active with its window when its level is lost; the
    // next frame takes the window away and nothing holds the game any more.
    struct Case {
        // reach brings its lesson to ACTIVE with a window showing. For a multi-lesson, the window
        // belongs to the current sub-lesson.
        const char* script;
        std::function<void()> reach;
    };
    const Case cases[] = {
        {"chips_lua", [this] { beginLevel(); }},
        {"info_lua", [this] { beginLevel(); }},
        // The hint that shows on its own once the swap lesson before it is
        // over, as on the first level.
        {"multi_lua",
         [this] {
             beginLevel();
             destroyChip(0, 0);
             auto* multi = static_cast<MultiTutorialLesson*>(TutorialRegistry::instance()->sequences.front()->current);
             hidden(static_cast<DestroyChipTutorialLesson*>(multi->lessons[0].get())->window);
         }},
        {"zeus_lua",
         [this] {
             mGame.player.unlockedBonuses = {1};
             beginLevel();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Each case needs a fresh registry and a level that is not over, because the previous case
        // ended with the level lost.
        TutorialRegistry::destroy();
        mGame.over = false;
        TutorialSequence* s = sequence(c.script);
        c.reach();
        TutorialLesson* lesson = s->current;
        ASSERT_EQ(lesson->state, TutorialLesson::ACTIVE);
        auto* multi = dynamic_cast<MultiTutorialLesson*>(lesson);
        // For multi_lua the window belongs to sub-lesson 1, the InfoLesson that showed once the
        // chip lesson was over.
        auto* shown = dynamic_cast<WindowTutorialLesson*>(multi ? multi->lessons[size_t(multi->index)].get() : lesson);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->window, nullptr);
        VQ::UIWidget* root = shown->window->root;

        // While the level plays, update keeps the window.
        TutorialRegistry::instance()->update(0.016f);
        EXPECT_NE(shown->window, nullptr) << "kept while the level plays";
        mGame.over = true;
        // Once the level is over, update drops the window and marks its root for deletion. The
        // lesson goes back to IDLE, freeing every cell, and stays current.
        TutorialRegistry::instance()->update(0.016f);
        EXPECT_EQ(shown->window, nullptr);
        EXPECT_TRUE(root->deleteMark);
        EXPECT_EQ(lesson->state, TutorialLesson::IDLE);
        EXPECT_FALSE(TutorialRegistry::instance()->isLessonActive());
        EXPECT_TRUE(allowed(*s, 6, 6));
        EXPECT_EQ(s->current, lesson) << "still the lesson to give";

        // The level's next start shows the same lesson again.
        mGame.over = false;
        beginLevel();
        EXPECT_EQ(lesson->state, TutorialLesson::ACTIVE);
        EXPECT_NE(shown->window, nullptr);
    }
}

TEST_F(TutorialWindowTest, AMultiLessonWhoseNextHintShowsOnBecomingCurrentHoldsTheGame)
{
    TutorialSequence* s = sequence("multi_lua");
    auto* multi = static_cast<MultiTutorialLesson*>(s->current);
    beginLevel();
    destroyChip(0, 0);
    hidden(static_cast<DestroyChipTutorialLesson*>(multi->lessons[0].get())->window);
    auto* info = static_cast<InfoTutorialLesson*>(multi->lessons[1].get());
    // The level is still loaded, so the InfoLesson shows as soon as the chip lesson ends, and the
    // multi-lesson stays ACTIVE, holding the game.
    ASSERT_NE(info->window, nullptr) << "shown at once, the level being loaded";
    EXPECT_EQ(multi->state, TutorialLesson::ACTIVE);
    EXPECT_TRUE(TutorialRegistry::instance()->isLessonActive());
}

// The hint that follows the swap lesson on its own (the bomb's blast on the
// second level) waits for the board to come to rest, holding the board's
// cells meanwhile; a board that never rests does not keep it away for good,
// and a level left meanwhile takes it back to idle.
TEST_F(TutorialWindowTest, AHintFollowingAMoveWaitsForTheBoardToComeToRest)
{
    // Rebuilds the registry and reaches the hint with the board still moving: still is false when
    // the chip goes. It returns the sequence and the InfoLesson that waits.
    auto reachTheHint = [this] {
        TutorialRegistry::destroy();
        TutorialSequence* s = sequence("multi_lua");
        auto* multi = static_cast<MultiTutorialLesson*>(s->current);
        mGame.still = true;
        mGame.over = false;
        beginLevel();
        mGame.still = false;
        destroyChip(0, 0);
        hidden(static_cast<DestroyChipTutorialLesson*>(multi->lessons[0].get())->window);
        return std::pair{s, static_cast<InfoTutorialLesson*>(multi->lessons[1].get())};
    };

    auto [s, info] = reachTheHint();
    // While waiting, the multi-lesson is ACTIVE and refuses cells, though no window shows yet.
    EXPECT_EQ(info->window, nullptr) << "the blast's chips still fall";
    EXPECT_EQ(s->current->state, TutorialLesson::ACTIVE);
    EXPECT_FALSE(allowed(*s, 3, 3));
    // A 1.0 step on a moving board does not show the hint. Once the board is still, the next step
    // does.
    TutorialRegistry::instance()->update(1.0f);
    EXPECT_EQ(info->window, nullptr);
    mGame.still = true;
    TutorialRegistry::instance()->update(0.016f);
    EXPECT_NE(info->window, nullptr);

    std::tie(s, info) = reachTheHint();
    // The two steps add up to exactly BOARD_REST_WAIT, and the hint shows once they do, even
    // though still stays false.
    TutorialRegistry::instance()->update(InfoTutorialLesson::BOARD_REST_WAIT - 0.5f);
    EXPECT_EQ(info->window, nullptr);
    TutorialRegistry::instance()->update(0.5f);
    EXPECT_NE(info->window, nullptr) << "shown on a board that does not rest";

    std::tie(s, info) = reachTheHint();
    // Losing the level while waiting sends the hint back to IDLE. A board at rest afterwards does
    // not bring it back before a new BEGIN_LEVEL.
    mGame.over = true;
    TutorialRegistry::instance()->update(0.016f);
    EXPECT_EQ(info->state, TutorialLesson::IDLE);
    mGame.over = false;
    mGame.still = true;
    TutorialRegistry::instance()->update(0.016f);
    EXPECT_EQ(info->window, nullptr) << "given again only when its level next begins";
}

}  // namespace

// A click on a hint's close while the hint still comes in does nothing; once
// it is in, the click takes it away.
TEST_F(TutorialWindowTest, AHintsCloseActsOnlyOnceItsShowHasEnded)
{
    TutorialSequence* s = sequence("info_lua");
    auto* lesson = static_cast<InfoTutorialLesson*>(s->current);
    beginLevel();
    TutorialWindow* window = lesson->window;
    ASSERT_NE(window, nullptr);
    VQ::UIWidget* close = window->root->findChild("btnClose");
    ASSERT_NE(close, nullptr);
    // The first round clicks while the show marker still plays, and the hide must not start. The
    // second round stops the show marker, reports it finished, and then the click starts the hide.
    for (const bool showEnded : {false, true}) {
        SCOPED_TRACE(showEnded ? "shown" : "coming in");
        if (showEnded) {
            window->showMarker->setState(AE::Marker::STOPPED);
            window->onMarkerFinished(window->showMarker);
        }
        ASSERT_EQ(window->showMarker->getState() == AE::Marker::PLAYING, !showEnded);
        close->processMessage(VQ::UIEvent::CLICK);
        // Deferred UI signals are delivered here, so the click's effect is there before the hide
        // marker is checked.
        mUI->runPendingSignals();
        EXPECT_EQ(window->hideMarker->getState() == AE::Marker::PLAYING, showEnded);
    }
}
