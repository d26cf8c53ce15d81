// The board renderer over the sample content on the recording device: cell
// variants and shadows, the fade, the queue's layer order, the glare's
// period, the highlights' delays and their hiding under a dialog, the
// distortion sources, the board's stencil and the fatal reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "board/behavior.h"
#include "board/chip.h"
#include "board/view/field_effects.h"
#include "board/view/game_field_renderer.h"
#include "board_sim_fixture.h"
#include "dialogs/dialog_window_manager.h"
#include "flow/game_level.h"
#include "platform/recording_graphics_device.h"
#include "random.h"
#include "render_system.h"
#include "sprite.h"
#include "test_drawable.h"

namespace {

// A drawable that notes its layer in a shared journal when drawn.
class JournalDrawable : public TestDrawable {
public:
    JournalDrawable(std::vector<int>& journal, int layerValue, int tag) : TestDrawable(layerValue), mJournal(journal), mTag(tag) {}
    void draw(int, int) override { mJournal.push_back(mTag); }

private:
    std::vector<int>& mJournal;
    int mTag;
};

class GameFieldRendererTest : public BoardSimFixture::BoardSimTest {
protected:
    void SetUp() override
    {
        BoardSimTest::SetUp();
        addResource("renderer_level_lua", "levels/renderer_level.lua", R"(
GameField = {
    AvailableChips = { "Simple_R", "Simple_G", "Simple_B" },
    Grid = { Cells = { { PosX = 0, PosY = 1, Solidity = 0 }, { PosX = 1, PosY = 2, Solidity = 0 },
                       { PosX = 1, PosY = 3, Solidity = 0 }, { PosX = 2, PosY = 2, Solidity = 2 },
                       { PosX = 3, PosY = 2, Solidity = 3 }, { PosX = 4, PosY = 2, Solidity = 4 } } },
    Chips = {},
}
)");
        // A hole of each kind in row 3: solidity 0 (no cell) and below 0.
        addResource("stencil_level_lua", "levels/stencil_level.lua", R"(
GameField = {
    AvailableChips = { "Simple_R", "Simple_G", "Simple_B" },
    Grid = { Cells = { { PosX = 2, PosY = 3, Solidity = -1 }, { PosX = 5, PosY = 3, Solidity = 0 },
                       { PosX = 6, PosY = 3, Solidity = 2 } } },
    Chips = {},
}
)");
    }
    void TearDown() override
    {
        mRenderer.reset();
        if (mRender)
            mRender->releaseBatches();
        BoardSimTest::TearDown();
        mRender.reset();
    }
    // The level started, then a renderer of its own on the recording device.
    GameFieldRenderer& startRenderer(const std::string& level = "renderer_level_lua")
    {
        start(level, 3);
        mRender = std::make_unique<VQ::RenderSystem>();
        VQ::RenderSettings settings;
        settings.workspaceWidth = 1726;
        settings.workspaceHeight = 970;
        mRender->setSettings(settings);
        mRender->setWindowSize(1726, 970);
        mRender->setDevice(std::make_unique<VQ::RecordingGraphicsDevice>());
        mRender->createDevice();
        mRenderer = std::make_unique<GameFieldRenderer>(&field());
        return *mRenderer;
    }
    VQ::Sprite* variant(int group, int column, int row)
    {
        const auto& sprites = mRenderer->cellSprites[group];
        return sprites[static_cast<size_t>(column + row * field().gridWidth) % sprites.size()];
    }

    std::unique_ptr<VQ::RenderSystem> mRender;
    std::unique_ptr<GameFieldRenderer> mRenderer;
};

TEST_F(GameFieldRendererTest, CellsPickTheirGroupAndVariantAndTakeTheFade)
{
    GameFieldRenderer& renderer = startRenderer();
    ASSERT_EQ(renderer.cellSprites.size(), 4u);
    ASSERT_EQ(renderer.shadowSprites.size(), 9u);
    struct Case {
        int column, row, group;
    };
    // (2 + 9) mod 2 = 1: the second variant, and so on.
    for (const Case& c : {Case{2, 1, 0}, Case{3, 1, 0}, Case{2, 2, 1}, Case{3, 2, 2}, Case{4, 2, 3}}) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        FieldCell& cell = field().rows[c.row][c.column];
        cell.appearAnimation.reset();
        cell.color = VQ::Color(0xFFFFFFFFu);
        renderer.drawCell(100.0f, 200.0f, cell, c.column, c.row, 0.5f);
        VQ::Sprite* sprite = variant(c.group, c.column, c.row);
        EXPECT_EQ(sprite->position().x, 100.0f);
        EXPECT_EQ(sprite->position().y, 200.0f);
        EXPECT_EQ(sprite->vertexColor(0).a, 127);
        sprite->setPositionXY(0, 0);
    }
    FieldCell& strong = field().rows[1][5];
    strong.solidity = 5;
    const VQ::FatalReport report =
        TestSupport::catchFatal([&] { renderer.drawCell(0.0f, 0.0f, strong, 5, 1, 1.0f); });
    EXPECT_EQ(report.description, "The cell at (5, 1) has solidity 5; the highest drawn is 4");
    EXPECT_EQ(report.file, "GameFieldRenderer");
    EXPECT_EQ(report.line, 229);
}

TEST_F(GameFieldRendererTest, AGroupOfThreeVariantsCountsTheCellsRowByRow)
{
    // Three plain-cell variants on the 9-wide board: cell (c, r) takes
    // variant (c + 9 r) mod 3, so that a row starts where the one above
    // ended rather than repeating it.
    TestSupport::writeFile((media() / "scripts/cells.lua").string(), R"(
local function entry(name) return { file = "cells_sprites", table = name } end
CellSprites = {
    { entry("cell_a"), entry("cell_b"), entry("tile1_a") },
    { entry("tile1_a") }, { entry("tile2_a") }, { entry("tile3_a") },
}
)");
    GameFieldRenderer& renderer = startRenderer();
    const std::vector<VQ::Sprite*>& group = renderer.cellSprites[0];
    ASSERT_EQ(group.size(), 3u);
    struct Case {
        int column, row;
        size_t variant;
    };
    for (const Case& c : {Case{2, 1, 2}, Case{3, 1, 0}, Case{4, 1, 1}, Case{0, 2, 0}, Case{5, 2, 2}, Case{6, 3, 0},
                          Case{1, 4, 1}}) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        FieldCell& cell = field().rows[c.row][c.column];
        ASSERT_EQ(cell.solidity, 1);
        cell.appearAnimation.reset();
        for (VQ::Sprite* sprite : group)
            sprite->setPositionXY(0.0f, 0.0f);
        renderer.drawCell(100.0f, 200.0f, cell, c.column, c.row, 1.0f);
        for (size_t v = 0; v < group.size(); ++v)
            EXPECT_EQ(group[v]->position().x == 100.0f, v == c.variant) << "variant " << v;
    }
}

TEST_F(GameFieldRendererTest, MalformedCellArtStopsWithTheFatalReport)
{
    struct Case {
        const char* what;
        const char* script;  // null: no script at all
        const char* description;
        int line;
    };
    const Case cases[] = {
        {"no script", nullptr, "Failed to load script", 198},
        {"no table", "Other = {}\n", "Failed to open table", 200},
        {"an entry that is no table", "CellSprites = { { 7 } }\n", "Failed to open table", 210},
        // Its variant would be picked by a modulo of 0.
        {"an empty group", "CellSprites = { {} }\n", "Failed to open table", 210},
    };
    start("renderer_level_lua", 3);
    mRender = std::make_unique<VQ::RenderSystem>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.script)
            TestSupport::writeFile((media() / "scripts/cells.lua").string(), c.script);
        else
            std::filesystem::remove(media() / "scripts/cells.lua");
        const VQ::FatalReport report = TestSupport::catchFatal([&] { GameFieldRenderer renderer(&field()); });
        EXPECT_EQ(report.description, c.description);
        EXPECT_EQ(report.file, "GameFieldRenderer");
        EXPECT_EQ(report.line, c.line);
    }
}

TEST_F(GameFieldRendererTest, AHoleUnderACellOfThePlayRowsGetsItsColumnsShadow)
{
    GameFieldRenderer& renderer = startRenderer();
    struct Case {
        int column, row;
        bool shadow;
    };
    // (1, 2) lies under a cell; (0, 1) under the spawn row; (1, 3) under a hole.
    for (const Case& c : {Case{1, 2, true}, Case{0, 1, false}, Case{1, 3, false}}) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        VQ::Sprite* shadow = renderer.shadowSprites[c.column];
        shadow->setPositionXY(-1.0f, -1.0f);
        FieldCell& cell = field().rows[c.row][c.column];
        ASSERT_EQ(cell.solidity, 0);
        cell.appearAnimation.reset();
        renderer.drawCell(40.0f, 80.0f, cell, c.column, c.row, 1.0f);
        EXPECT_EQ(shadow->position().x == 40.0f, c.shadow);
    }
}

TEST_F(GameFieldRendererTest, TheQueueDrawsByLayerKeepingTheOrderOfEqualLayers)
{
    GameFieldRenderer& renderer = startRenderer();
    std::vector<int> journal;
    JournalDrawable a(journal, 5, 1), b(journal, 2, 2), c(journal, 5, 3), d(journal, 2, 4);
    for (Drawable* drawable : {static_cast<Drawable*>(&a), static_cast<Drawable*>(&b), static_cast<Drawable*>(&c),
                               static_cast<Drawable*>(&d)})
        renderer.queueDrawable(drawable, 1.9f, 2.9f);
    mRender->beginFrame();
    renderer.render();
    mRender->endFrame();
    // The chips' own drawables join the queue too; ours keep their order.
    EXPECT_EQ(journal, (std::vector<int>{2, 4, 1, 3}));
    EXPECT_TRUE(renderer.drawQueue.empty());
}

TEST_F(GameFieldRendererTest, TheGlareRestartsOnceItsPeriodHasPassed)
{
    GameFieldRenderer& renderer = startRenderer();
    field().cellHotspotPeriod = 3.0f;
    renderer.blindTileAnimation->playing = false;
    for (int step = 1; step <= 3; ++step) {
        renderer.update(1.0f);
        EXPECT_FLOAT_EQ(renderer.hotspotTimer, float(step));
        EXPECT_FALSE(renderer.blindTileAnimation->playing);
    }
    renderer.update(1.0f);
    EXPECT_EQ(renderer.hotspotTimer, 0.0f);
    EXPECT_TRUE(renderer.blindTileAnimation->playing);
}

TEST_F(GameFieldRendererTest, HighlightsStartLaterAwayFromTheTopLeftCorner)
{
    for (const char* interval : {"", "#interval:0.2"}) {
        SCOPED_TRACE(interval);
        const float step = *interval ? 0.2f : 0.15f;
        std::string scene = TestSupport::readFile((media() / "scenes/hightlight.xml").string());
        if (*interval) {
            const std::string marker = "<markers>\n    <marker>\n      <name>" + std::string(interval) +
                                       "</name>\n      <playList/>\n    </marker>";
            scene.replace(scene.find("<markers>"), 9, marker);
        }
        TestSupport::writeFile((media() / "scenes/hightlight.xml").string(), scene);
        GameFieldRenderer& renderer = startRenderer("test_random_lua");
        renderer.createCellHighlights();
        int made = 0;
        for (GameFieldEffect* effect : renderer.effectList().effects) {
            auto* tile = dynamic_cast<TileChipEffect*>(effect);
            ASSERT_NE(tile, nullptr);
            ++made;
            EXPECT_FLOAT_EQ(tile->delay, step * float(std::min<int>(tile->cell->column, tile->cell->row)));
            EXPECT_EQ(tile->layer, 1);
        }
        EXPECT_EQ(made, 9 * 9 - 2);  // the two holes have none
        mRenderer.reset();
        mSim.reset();
        mRender->releaseBatches();
        mRender.reset();
    }
}

TEST_F(GameFieldRendererTest, AStartedHighlightHidesWhileADialogIsShownOrQueued)
{
    GameFieldRenderer& renderer = startRenderer("test_random_lua");
    renderer.createCellHighlights();
    TileChipEffect* tile = nullptr;
    for (GameFieldEffect* effect : renderer.effectList().effects)
        if (auto* candidate = dynamic_cast<TileChipEffect*>(effect); candidate && candidate->cell->column == 0)
            tile = candidate;
    ASSERT_NE(tile, nullptr);
    tile->cell->reserved = true;
    tile->update(0.0f);  // column 0 has no delay
    ASSERT_TRUE(tile->started);
    tile->update(0.1f);  // into the pulse, where it is visible
    auto* device = static_cast<VQ::RecordingGraphicsDevice*>(mRender->device());
    DialogWindowManager dialogs;
    DialogWindow window;
    const auto drawn = [&] {
        mRender->beginFrame();
        device->clearRecords();
        tile->draw();
        mRender->flushBatch();
        const bool any = !device->draws().empty();
        mRender->endFrame();
        return any;
    };
    drawn();  // the first frame's end creates the queued textures
    EXPECT_TRUE(drawn());
    dialogs.pendingWindow = &window;
    EXPECT_FALSE(drawn()) << "queued";
    dialogs.pendingWindow = nullptr;
    dialogs.shownStack.push_back(&window);
    EXPECT_FALSE(drawn()) << "shown";
    dialogs.shownStack.clear();
    EXPECT_TRUE(drawn()) << "closed again";
}

TEST_F(GameFieldRendererTest, ABlastGrowsFadesAndGoesTheUpdateAfterItsEnd)
{
    GameFieldRenderer& renderer = startRenderer();
    DistortionSource source;
    source.x = 40;
    source.y = 40;
    source.scaleX = source.scaleY = 0.1f;
    source.duration = source.timeLeft = 0.5f;
    renderer.pushDistortionSource(source);
    updateDistortion(renderer, 0.25f);
    updateDistortion(renderer, 0.25f);
    ASSERT_EQ(renderer.distortionSources.size(), 1u);
    const DistortionSource& grown = renderer.distortionSources[0];
    EXPECT_FLOAT_EQ(grown.scaleX, 2.1f);
    EXPECT_FLOAT_EQ(grown.timeLeft, 0.0f);
    renderer.explosionStrategy.render(grown, 1.0f);
    EXPECT_EQ(renderer.explosionStrategy.sprite->vertexColor(0).a, 0);
    updateDistortion(renderer, 0.01f);
    EXPECT_TRUE(renderer.distortionSources.empty());

    // An empty torch list still draws one number per update.
    VQ::srand(11);
    VQ::rand();
    const int second = VQ::rand();
    VQ::srand(11);
    updateDistortion(renderer, 0.01f);
    EXPECT_EQ(VQ::rand(), second);

    DistortionSource bad = source;
    bad.strategy = 2;
    renderer.pushDistortionSource(bad);
    const VQ::FatalReport report = TestSupport::catchFatal([&] { updateDistortion(renderer, 0.01f); });
    EXPECT_EQ(report.description, "Bad distortion strategy specified");
    EXPECT_EQ(report.line, 512);
}

// Making the pass's targets and first using its programs took a frame of a
// tenth of a second on a software rasteriser: a board's first frame runs
// the pass with nothing in it, so that the first blast later costs no more
// than any other; the frames between run it only for a source.
TEST_F(GameFieldRendererTest, TheFirstFrameAfterAResetRunsTheDistortionPassAndLaterOnesOnlyForABlast)
{
    GameFieldRenderer& renderer = startRenderer();
    const auto passDrawn = [&] {
        mRender->beginFrame();
        renderer.render();
        mRender->endFrame();
        mRender->present();
        return mRender->distortionDrawn();
    };
    ASSERT_EQ(mRender->distortionTexture(), nullptr);
    EXPECT_TRUE(passDrawn()) << "first frame";
    EXPECT_NE(mRender->distortionTexture(), nullptr);
    EXPECT_NE(mRender->sceneTexture(), nullptr);
    EXPECT_FALSE(passDrawn()) << "second frame";

    DistortionSource blast;
    blast.duration = blast.timeLeft = 0.5f;
    renderer.pushDistortionSource(blast);
    EXPECT_TRUE(passDrawn()) << "a blast";
    renderer.distortionSources.clear();
    EXPECT_FALSE(passDrawn()) << "after the blast";

    // A reset drops the targets: the next frame makes them again.
    mRender->reset();
    EXPECT_TRUE(passDrawn()) << "after a reset";
    EXPECT_FALSE(passDrawn());

    // Switched off, the pass makes nothing.
    mRender->reset();
    mRender->setDistortionEnabled(false);
    EXPECT_FALSE(passDrawn()) << "switched off";
    EXPECT_EQ(mRender->distortionTexture(), nullptr);
}

TEST_F(GameFieldRendererTest, AnAnimatedSpriteRestartsOnTheFirstDrawAfterItIsShownUnlessToldNotTo)
{
    startRenderer();
    AnimSpriteDrawable drawable("chips_sprites", "gem_R", 10);
    EXPECT_TRUE(drawable.animation->loop);
    mRender->beginFrame();
    drawable.setVisible(true);
    drawable.animation->time = 0.3f;
    drawable.animation->playing = false;
    drawable.draw(0, 0);
    EXPECT_EQ(drawable.animation->time, 0.0f);
    EXPECT_TRUE(drawable.animation->playing);
    // Shown again without a change: no restart.
    drawable.setVisible(true);
    drawable.animation->time = 0.3f;
    drawable.draw(0, 0);
    EXPECT_EQ(drawable.animation->time, 0.3f);
    // Drawn at the board's cell size, with the corners' opacity.
    EXPECT_EQ(drawable.sprite->size().x, 80.0f);
    drawable.cornerAlpha[0] = 0.5f;
    drawable.draw(0, 0);
    EXPECT_EQ(drawable.sprite->vertexColor(0).a, 127);
    // Without the restart, hidden and shown again it runs on where it was.
    drawable.setRestartOnShow(false);
    for (const bool shown : {false, true}) {
        drawable.setVisible(shown);
        drawable.draw(0, 0);
        EXPECT_EQ(drawable.animation->time, 0.3f) << shown;
        EXPECT_TRUE(drawable.animation->playing) << shown;
    }
    mRender->endFrame();
}

TEST_F(GameFieldRendererTest, TheFreezingRingEndsInTheUpdateThatReachesItsLifetime)
{
    startRenderer();
    GameFieldEffectList list;
    auto* ring = new FreezingRingEffect(VQ::Vector2f(4.5f, 4.5f), 2.0f);
    EXPECT_EQ(ring->field, &field());
    list.add(ring);
    mRender->beginFrame();
    ring->draw();  // radius 0: nothing
    for (int i = 0; i < 5; ++i) {
        list.update(0.2f);
        ring->draw();
    }
    mRender->endFrame();
    ASSERT_EQ(list.effects.size(), 1u);
    list.update(0.2f);
    EXPECT_TRUE(list.effects.empty());
}

}  // namespace

TEST_F(GameFieldRendererTest, AChipAboveItsColumnsTopCellIsCutAtThatCellsUpperEdge)
{
    GameFieldRenderer& renderer = startRenderer();
    // Column 0's top cell is row 2 (row 1 a hole), column 2's is row 1.
    struct Case {
        int column;
        float y;  // the chip's centre, cell units
        float edge;  // the clip's top in board pixels, or -1 for none
    };
    const Case cases[] = {
        {0, 1.5f, 160.0f},  // new in the hole above row 2, sliding in
        {0, 2.3f, 160.0f},  // half in: still cut
        {0, 2.5f, -1.0f},   // at rest in its top cell
        {2, 0.9f, 80.0f},   // in the spawn row above a full column
        {2, 4.5f, -1.0f},
    };
    // The empty board fills from the spawn row.
    for (int i = 0; i < 600 && !(chipAt(2, 4) && chipAt(2, 4)->falling == 0); ++i)
        mSim->frame();
    Chip* chip = chipAt(2, 4);
    ASSERT_NE(chip, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << " at " << c.y);
        chip->x = static_cast<float>(c.column) + 0.5f;
        chip->y = c.y;
        mRender->beginFrame();
        renderer.render();
        mRender->endFrame();
        const DrawablesGroup& idle = chip->layers.objects.front()->OnIdleDrawables;
        ASSERT_FALSE(idle.objects.empty());
        for (const Drawable* drawable : idle.objects) {
            EXPECT_EQ(drawable->clipEnabled, c.edge >= 0.0f);
            if (c.edge >= 0.0f) {
                EXPECT_EQ(drawable->clipRect.top, c.edge);
            }
        }
    }
}

// What is cut at the board's edge (a wave's beams) shows over the level's
// cells alone: the stencil's mask covers every cell there is and leaves out
// every hole, of solidity 0 or below.
TEST_F(GameFieldRendererTest, TheBoardsStencilCoversItsCellsAndLeavesEveryHoleOut)
{
    GameFieldRenderer& renderer = startRenderer("stencil_level_lua");
    auto* device = static_cast<VQ::RecordingGraphicsDevice*>(mRender->device());
    device->setRecordVertices(true);
    field().effectDrawables.push_back({new TestDrawable(5), 0.0f, 0.0f, 5, true});
    mRender->beginFrame();
    renderer.render();
    mRender->endFrame();
    // The mask's quads: what is drawn into the stencil with no colour.
    struct Box {
        float left, top, right, bottom;
    };
    std::vector<Box> mask;
    for (const auto& draw : device->draws()) {
        if (!draw.state(VQ::RenderState::StencilEnable) || draw.state(VQ::RenderState::ColorWriteEnable) != 0 ||
            draw.vertexCount == 0)
            continue;
        const size_t stride = draw.vertices.size() / draw.vertexCount;
        ASSERT_GE(stride, 2 * sizeof(float));
        for (size_t quad = 0; quad + 4 <= draw.vertexCount; quad += 4) {
            Box box{1e9f, 1e9f, -1e9f, -1e9f};
            for (size_t v = quad; v < quad + 4; ++v) {
                float xy[2];
                std::memcpy(xy, draw.vertices.data() + v * stride, sizeof(xy));
                box = {std::min(box.left, xy[0]), std::min(box.top, xy[1]), std::max(box.right, xy[0]),
                       std::max(box.bottom, xy[1])};
            }
            mask.push_back(box);
        }
    }
    ASSERT_FALSE(mask.empty());
    const float size = static_cast<float>(field().cellSize);
    for (int row = 1; row <= field().lastRow(); ++row)
        for (int column = 0; column < field().columnCount(); ++column) {
            const float x = (column + 0.5f) * size, y = (row + 0.5f) * size;
            const bool covered = std::any_of(mask.begin(), mask.end(), [&](const Box& b) {
                return x > b.left && x < b.right && y > b.top && y < b.bottom;
            });
            EXPECT_EQ(covered, field().rows[row][column].solidity > 0) << column << "," << row;
        }
}

// Chips a blast pushes off the board's cells show only over those cells:
// they are drawn under the cells' mask, which one frame draws once however
// the pushed and the still chips alternate in the queue; a board at rest,
// and a chip swinging over cells, mask nothing.
TEST_F(GameFieldRendererTest, PushedChipsAreDrawnUnderOneMaskOfTheCells)
{
    GameFieldRenderer& renderer = startRenderer();
    finishEntry();
    for (int i = 0; i < 600 && field().isUnsettled(); ++i)
        mSim->frame();
    auto* device = static_cast<VQ::RecordingGraphicsDevice*>(mRender->device());
    auto frame = [&] {
        mRender->beginFrame();
        device->clearRecords();
        renderer.render();
        mRender->flushBatch();
        int stencilClears = 0, masked = 0;
        for (const auto& clear : device->clears())
            stencilClears += (clear.flags & VQ::CLEAR_STENCIL) != 0;
        for (const auto& draw : device->draws())
            masked += draw.state(VQ::RenderState::StencilEnable) != 0 &&
                      draw.state(VQ::RenderState::StencilFunc) == uint32_t(VQ::Cmp::Equal);
        mRender->endFrame();
        return std::pair{stencilClears, masked};
    };
    const auto [restClears, restMasked] = frame();
    EXPECT_EQ(restClears, 0);
    EXPECT_EQ(restMasked, 0);
    Chip* inner = chipAt(4, 5);
    ASSERT_NE(inner, nullptr);
    inner->wobbleX = 0.4f;
    inner->wobbleY = -0.3f;
    EXPECT_EQ(frame(), std::pair(0, 0)) << "a swing over cells";
    inner->wobbleX = inner->wobbleY = 0.0f;

    int pushed = 0;
    for (const auto& chip : field().chipManager->chips)
        if (!chip->released && pushed++ % 2 == 0)
            chip->wobbleX = -0.4f;
    ASSERT_GT(pushed, 6);
    const auto [clears, masked] = frame();
    EXPECT_EQ(clears, 1);
    EXPECT_GT(masked, 0);
}

