/*
 * Draws a board and steps its presentation. update restarts and runs the blind-tile flash on the
 * board's hotspot period, then ages distortion sources and effects. render draws cells, chip
 * behaviours, the two particle layers, distortion and effects, under the renderer's own camera.
 * Chips and effect drawables go through a queue sorted by layer. An entry marked inside the board
 * is clipped by a stencil mask built from the solid cells' runs, and the mask is reused while
 * nothing else has written the stencil. TileChipEffect plays one cloned highlight scene per cell
 * after a delay.
 */
#include "view/game_field_renderer.h"

#include <lua.hpp>

#include <algorithm>

#include "animation.h"
#include "behavior.h"
#include "chip.h"
#include "chip_appearence.h"
#include "chip_manager.h"
#include "drawable.h"
#include "fatal_error.h"
#include "font.h"
#include "game_field.h"
#include "level_owner.h"
#include "log_system.h"
#include "lua_context.h"
#include "lua_script_2.h"
#include "move_hint.h"
#include "particle_fx.h"
#include "particle_system.h"
#include "sprite.h"
#include "sprite_manager.h"
#include "view/field_scene.h"
#include "script_report.h"

namespace {

// Queue and distortion capacities reserved at construction.
constexpr size_t DRAW_QUEUE_RESERVE = 1000;
constexpr size_t DISTORTION_RESERVE = 128;
constexpr float DEFAULT_HIGHLIGHT_INTERVAL = 0.15f;

VQ::SpriteManager<VQ::Sprite>& sprites()
{
    return *VQ::SpriteManager<VQ::Sprite>::instance();
}

// No field or no level counts as fully shown (fade 1).
float levelFade(const GameField* field)
{
    return field && field->level ? field->level->levelFade() : 1.0f;
}

}  // namespace

bool distortionPassAvailable(const VQ::RenderSystem& render)
{
    return render.distortionPassAvailable();
}

GameFieldRenderer::GameFieldRenderer(GameField* board) : field(board)
{
    drawQueue.reserve(DRAW_QUEUE_RESERVE);
    // Cell sprite groups load first; a bad cells script is fatal at construction.
    loadCellSprites();
    loadBlindTile();
    hotspotTimer = 0.0f;
    font = new VQ::Font();
    font->load("font2_fnt");
    // One shadow sprite per column, its table named by the column index.
    for (int column = 0; column < field->columnCount(); ++column)
        shadowSprites.push_back(sprites().createSpriteFromScript(
            "game_field_sprites", VQ::formatString("s_p_%d_shadows_psd", column), "default"));
    tileExplosion = VQ::ParticleSystem::instance()->create("explosion_orange_tile_fx");
    distortionSources.reserve(DISTORTION_RESERVE);
    effects = std::make_unique<GameFieldEffectList>();
    // A white sprite with no texture, drawn only to shape the stencil mask in beginInsideBoard.
    cellMask = sprites().createSpriteFromTexture(nullptr);
    cellMask->setColor(VQ::Color(0xFFFFFFFFu));
}

GameFieldRenderer::~GameFieldRenderer()
{
    for (VQ::Sprite* shadow : shadowSprites)
        sprites().releaseSprite(shadow);
    shadowSprites.clear();
    sprites().releaseSprite(blindTileSprite);
    sprites().releaseSprite(cellMask);
    delete blindTileAnimation;
    if (tileExplosion)
        VQ::ParticleSystem::instance()->release(tileExplosion);
    delete font;
    // Effects are cleared before the list is freed.
    effects->clear();
    effects.reset();
    for (auto& group : cellSprites)
        for (VQ::Sprite* sprite : group)
            sprites().releaseSprite(sprite);
}

void GameFieldRenderer::loadCellSprites()
{
    VQ::LuaScript2 script;
    if (!VQ::loadScriptReported(script, "cells_lua", "default"))
        VQ::assertFailed("VQ", "Failed to load script", "GameFieldRenderer", 198);
    if (!script.openTable("CellSprites"))
        VQ::assertFailed("VQ", "Failed to open table", "GameFieldRenderer", 200);
    lua_State* state = script.state();
    // After openTable, the CellSprites table is at the stack top. Group g of it supplies the
    // sprites for cells of solidity g.
    const int groups = lua_gettop(state);
    for (int g = 1;; ++g) {
        lua_rawgeti(state, groups, g);
        if (lua_isnil(state, -1)) {
            lua_pop(state, 1);
            break;
        }
        // A group must hold at least one entry: its variant is picked by a
        // modulo of its size.
        if (!lua_istable(state, -1) || lua_objlen(state, -1) == 0)
            VQ::assertFailed("VQ", "Failed to open table", "GameFieldRenderer", 210);
        const int group = lua_gettop(state);
        std::vector<VQ::Sprite*> variants;
        for (int e = 1;; ++e) {
            lua_rawgeti(state, group, e);
            if (lua_isnil(state, -1)) {
                lua_pop(state, 1);
                break;
            }
            if (!lua_istable(state, -1))
                VQ::assertFailed("VQ", "Failed to open table", "GameFieldRenderer", 210);
            std::string file, table;
            // protectedGetField pushes the value, leaving the entry table at -2. After "table" is
            // pushed too, the pop of 3 removes both strings and the entry.
            VQ::protectedGetField(state, -1, "file");
            if (lua_isstring(state, -1))
                file = lua_tostring(state, -1);
            VQ::protectedGetField(state, -2, "table");
            if (lua_isstring(state, -1))
                table = lua_tostring(state, -1);
            lua_pop(state, 3);
            // Missing or non-string fields stay empty and are passed on to the sprite manager as
            // they are.
            variants.push_back(sprites().createSpriteFromScript(file, table, "default"));
        }
        lua_pop(state, 1);
        cellSprites.push_back(std::move(variants));
    }
    script.closeTable();
}

void GameFieldRenderer::loadBlindTile()
{
    blindTileSprite = sprites().createSpriteFromScript("game_field_sprites", "s_blind_tile", "default");
    blindTileAnimation = new VQ::Animation();
    // The animation is bound to the sprite before its frames are loaded.
    blindTileSprite->bindAnimation(*blindTileAnimation);
    blindTileAnimation->load("game_field_sprites", "default", "s_blind_tile");
}

void GameFieldRenderer::createCellHighlights()
{
    std::unique_ptr<AE::ISceneNode> scene = loadFieldScene("hightlight_xml");
    // Without the highlight scene, or without content, the board gets no highlights.
    if (!scene)
        return;
    float interval = DEFAULT_HIGHLIGHT_INTERVAL;
    // The scene's "#interval:" marker can override the 0.15 s step; without one the default stays.
    markerNumber(*scene, "#interval:", interval);
    for (int row = 1; row <= field->lastRow(); ++row)
        for (int column = 0; column < field->columnCount(); ++column) {
            FieldCell* cell = field->cellAt(column, row);
            if (!cell || cell->solidity <= 0)
                continue;
            // Each solid cell gets its own clone, deleted by its TileChipEffect. The delay grows
            // with min(column, row), so at 0.15 s the cell at column 3, row 5 starts after 0.45 s.
            effects->add(new TileChipEffect("hightlight", cell, scene->clone(nullptr),
                                            interval * static_cast<float>(std::min(column, row))));
        }
}

void GameFieldRenderer::playTileExplosion(const VQ::Vector2f& point)
{
    if (!tileExplosion)
        return;
    VQ::ParticleSystem* particles = VQ::ParticleSystem::instance();
    // The particle system's lock is held from the copy until it is added to a layer.
    std::lock_guard<std::recursive_mutex> lock(particles->mutex());
    VQ::ParticleFX* copy = particles->createCopy(tileExplosion);
    if (!copy)
        return;
    copy->mPosition = point;
    // Layer 1 is drawn in render right after the cells, below the chips.
    particles->addLayerEffect(copy, 1);
}

void GameFieldRenderer::queueDrawable(Drawable* drawable, float x, float y)
{
    // The drawable's layer is read now, so a later change does not move it in this frame's queue.
    drawQueue.push_back({drawable, x, y, drawable->layer});
}

bool GameFieldRenderer::isRunning(const VQ::Animation& animation)
{
    if (!animation.playing)
        return false;
    // A negative from means the whole animation. Otherwise it ends on reaching to, going forward
    // or backward.
    if (animation.from < 0.0f)
        return animation.time < animation.totalDuration();
    if (animation.from < animation.to)
        return animation.time < animation.to;
    return animation.time > animation.to;
}

void GameFieldRenderer::update(float dt)
{
    hotspotTimer += dt;
    // Once the timer passes the board's hotspot period, the blind-tile flash starts over from time
    // 0. update(0) shows its first frame at once.
    const bool restart = field->cellHotspotPeriod < hotspotTimer;
    if (restart) {
        blindTileAnimation->time = 0.0f;
        blindTileAnimation->update(0.0f);
        blindTileAnimation->playing = true;
    }
    if (isRunning(*blindTileAnimation))
        blindTileAnimation->update(dt);
    // The timer is reset only after the check and the flash's update.
    if (restart)
        hotspotTimer = 0.0f;
    updateDistortion(*this, dt);
    effects->update(dt);
}

void GameFieldRenderer::drawCell(float x, float y, FieldCell& cell, int column, int row, float fade)
{
    const int solidity = cell.solidity;
    if (solidity < 0)
        return;
    // Solidity above the number of loaded groups is fatal: group solidity-1 would not exist.
    if (solidity > static_cast<int>(cellSprites.size()))
        VQ::assertFailed("VQ",
                         VQ::formatString("The cell at (%d, %d) has solidity %d; the highest drawn is %zu", column,
                                          row, solidity, cellSprites.size()),
                         "GameFieldRenderer", 229);
    const bool animating = cell.appearAnimation && !cell.appearAnimation->isFinished();
    if (animating) {
        // A cell still flying in is drawn at its animated screen position, truncated to whole
        // pixels.
        x = static_cast<float>(static_cast<int>(cell.screenPosition.x));
        y = static_cast<float>(static_cast<int>(cell.screenPosition.y));
    }
    VQ::Color color = cell.color;
    // The cell's own alpha is replaced by the level fade.
    color.a = static_cast<uint8_t>(static_cast<int>(fade * 255.0f));
    const float size = static_cast<float>(field->cellSize);
    auto paint = [&](VQ::Sprite* sprite) {
        const uint32_t cols = sprite->cols();
        // Colours the vertices at indices 0, 1, cols+1 and cols+2, skipping any the sprite lacks:
        // with cols 1, these are vertices 0 to 3.
        for (uint32_t corner : {0u, 1u, cols + 1, cols + 2})
            if (corner < sprite->vertexCount())
                sprite->setVertexColor(corner, color);
        sprite->updateVertices();
        sprite->draw();
    };
    if (solidity == 0) {
        // An empty cell shows only its column's shadow, and only under a solid cell. Row 1 has no
        // row above to check.
        const FieldCell* above = row - 1 >= 1 ? field->cellAt(column, row - 1) : nullptr;
        VQ::Sprite* shadow = column < static_cast<int>(shadowSprites.size()) ? shadowSprites[column] : nullptr;
        if (above && above->solidity > 0 && shadow) {
            shadow->setPositionXY(x, y);
            shadow->setAngle(cell.angle);
            paint(shadow);
        }
        return;
    }
    const std::vector<VQ::Sprite*>& group = cellSprites[solidity - 1];
    // The variant is fixed per cell. With gridWidth 9, column 2, row 3 gives 29, which is variant
    // 1 in a group of 4.
    VQ::Sprite* sprite = group[static_cast<size_t>(column + row * field->gridWidth) % group.size()];
    sprite->setPositionXY(x, y);
    sprite->setSize(VQ::Vector2f(size, size));
    if (solidity == 1)
        sprite->setRotationCenter(VQ::Vector2f(size / 2.0f, size / 2.0f));
    sprite->setAngle(cell.angle);
    paint(sprite);
    // The blind-tile flash covers cells of solidity 2 and up while it runs, except cells still
    // flying in.
    if (solidity >= 2 && !animating && isRunning(*blindTileAnimation)) {
        blindTileSprite->setPositionXY(x, y);
        blindTileSprite->setSize(VQ::Vector2f(size, size));
        paint(blindTileSprite);
    }
}

void GameFieldRenderer::flushDrawQueue()
{
    // A stable sort keeps the queue order of entries on the same layer.
    std::stable_sort(drawQueue.begin(), drawQueue.end(),
                     [](const QueuedDrawable& a, const QueuedDrawable& b) { return a.layer < b.layer; });
    bool inside = false;
    for (const QueuedDrawable& entry : drawQueue) {
        // The stencil state changes only where consecutive entries differ in insideBoard. A
        // still-open mask is closed after the last entry.
        if (entry.insideBoard != inside) {
            inside = entry.insideBoard;
            if (inside)
                beginInsideBoard();
            else
                endInsideBoard();
        }
        entry.drawable->draw(static_cast<int>(entry.x), static_cast<int>(entry.y));
    }
    if (inside)
        endInsideBoard();
    drawQueue.clear();
}

void GameFieldRenderer::beginInsideBoard()
{
    VQ::RenderSystem* render = VQ::RenderSystem::instance();
    // Chips pushed about by a blast alternate with still ones in the queue,
    // so the mask is used again while it is there; it is drawn anew once a
    // chip's scene has drawn a mask of its own into the stencil.
    if (maskDrawn && render->stencilWrites() == maskStamp) {
        render->useStencilMask();
        return;
    }
    render->clearStencil();
    render->beginStencilMask();
    const float size = static_cast<float>(field->cellSize);
    const int columns = field->columnCount();
    for (int row = 1; row <= field->lastRow(); ++row)
        for (int column = 0; column < columns;) {
            int end = column;
            while (end < columns && field->rows[row][end].solidity > 0)
                ++end;
            if (end > column) {
                cellMask->setPositionXY(static_cast<float>(column) * size, static_cast<float>(row) * size);
                cellMask->setSize(VQ::Vector2f(static_cast<float>(end - column) * size, size));
                cellMask->updateVertices();
                cellMask->draw();
            }
            // Moving at least one column steps past the non-solid cell that ended a run, or past a
            // cell where no run began.
            column = std::max(end, column + 1);
        }
    render->endStencilMask();
    render->useStencilMask();
    // The stencil write count is saved so that a later call can tell whether anything else wrote
    // the stencil since.
    maskStamp = render->stencilWrites();
    maskDrawn = true;
    // A scene's mask must be drawn again before it is used.
    AE::activeClipNode = nullptr;
}

void GameFieldRenderer::endInsideBoard()
{
    VQ::RenderSystem::instance()->disableStencil();
}

void GameFieldRenderer::clipAboveColumnTop(const Chip& chip, int y, size_t firstQueued)
{
    // A new chip starts a cell above its column's top cell and slides in
    // from there: cut at the top cell's upper edge, it comes out from under
    // the board's frame instead of being drawn over it and the sky above.
    const int column = static_cast<int>(chip.x);
    const int top = column >= 0 && column < field->columnCount() ? field->findTopCellRow(column) : -1;
    if (top < 0)
        return;
    const float edge = static_cast<float>(top * field->cellSize);
    // Only a chip whose top edge is above the top cell's edge is clipped.
    if (static_cast<float>(y) >= edge)
        return;
    constexpr float FAR = 1.0e6f;
    // The clip applies to every queue entry this chip's behaviours added, from firstQueued on.
    for (size_t i = firstQueued; i < drawQueue.size(); ++i) {
        drawQueue[i].drawable->clipEnabled = true;
        drawQueue[i].drawable->clipRect = VQ::Rect(-FAR, edge, FAR, FAR);
    }
}

bool GameFieldRenderer::overCells(int x, int y) const
{
    const int size = field->cellSize;
    // A zero or negative cell size counts as over cells.
    if (size <= 0)
        return true;
    // Floor division: a square left of or above the board starts outside.
    auto first = [size](int v) { return v >= 0 ? v / size : -((size - 1 - v) / size); };
    for (int row = first(y); row <= first(y + size - 1); ++row)
        for (int column = first(x); column <= first(x + size - 1); ++column) {
            // Every cell under the chip's square must exist, lie in row 1 or below, and be solid.
            const FieldCell* cell = row >= 1 ? field->cellAt(column, row) : nullptr;
            if (!cell || cell->solidity <= 0)
                return false;
        }
    return true;
}

void GameFieldRenderer::render()
{
    VQ::RenderSystem* render = VQ::RenderSystem::instance();
    // The caller's camera is saved and restored at the end.
    const VQ::RenderCamera saved = render->camera();
    render->setCamera(camera);
    // What the stencil holds from the frame before is not known.
    maskDrawn = false;
    const float fade = levelFade(field);
    const int size = field->cellSize;
    // While the cells fly in they come from above and left of the board:
    // they show only where the board's cells are, as if slid out from under
    // its frame.
    bool flying = false;
    // One unfinished appear animation anywhere puts the whole cell pass inside the mask.
    for (int row = 1; row <= field->lastRow() && !flying; ++row)
        for (const FieldCell& cell : field->rows[row])
            flying = flying || (cell.appearAnimation && !cell.appearAnimation->isFinished());
    if (flying)
        beginInsideBoard();
    for (int row = 1; row <= field->lastRow(); ++row)
        for (int column = 0; column < field->columnCount(); ++column)
            drawCell(static_cast<float>(column * size), static_cast<float>(row * size), field->rows[row][column],
                     column, row, fade);
    if (flying)
        endInsideBoard();
    VQ::ParticleSystem* particles = VQ::ParticleSystem::instance();
    particles->drawLayer(1, fade);
    if (field->chipManager) {
        const int h = size / 2;
        // The entry flights start beyond the board's corners or above it; a
        // reshuffle's way round the board is its whole show and stays seen.
        const ChipAppearence* flight = field->appearance ? field->appearance->currentAppearance() : nullptr;
        const bool entering = flight && !flight->isFinished() && flight->cutAtBoardEdge();
        for (const auto& chip : field->chipManager->chips) {
            if (chip->released)
                continue;
            // Chip positions are in cells. Subtracting half a cell turns the centre into the
            // top-left corner, and the wobble is scaled to pixels too.
            const int x = static_cast<int>(size * chip->x) - h + static_cast<int>(size * chip->wobbleX);
            const int y = static_cast<int>(size * chip->y) - h + static_cast<int>(size * chip->wobbleY);
            // Queue size before this chip, marking where its entries begin.
            const size_t queued = drawQueue.size();
            // With behaviour drawing off, only the chip's first layer is drawn.
            if (field->drawBehaviors)
                chip->layers.drawAll(*this, field, chip.get(), x, y);
            else if (Behavior* first = chip->layers.empty() ? nullptr : chip->layers.objects.front())
                first->draw(*this, field, chip.get(), x, y);
            clipAboveColumnTop(*chip, y, queued);
            // Carried off its cell by the entry or a blast's push, a chip
            // shows only over the board's cells. A swing that stays over
            // cells is drawn as it is: the mask breaks the queue's batches.
            const bool swinging = chip->wobbleX != 0.0f || chip->wobbleY != 0.0f;
            if (entering || (swinging && !overCells(x, y)))
                for (size_t i = queued; i < drawQueue.size(); ++i)
                    drawQueue[i].insideBoard = true;
        }
    }
    for (const EffectDrawable& entry : field->effectDrawables) {
        // Effect drawables take the level fade, capped at 1, and keep their own order and
        // insideBoard flag.
        entry.drawable->setAlpha(std::min(fade, 1.0f));
        drawQueue.push_back({entry.drawable, entry.x, entry.y, entry.order, entry.insideBoard});
    }
    flushDrawQueue();
    if (field->moveHint)
        field->moveHint->draw();
    // Particle layer 0 goes over the chips and move hint, followed by distortion and the effect
    // list.
    particles->drawLayer(0, fade);
    renderDistortion(*this);
    if (effects->enabled)
        for (GameFieldEffect* effect : effects->effects)
            effect->draw();
    render->setCamera(saved);
}

// --- TileChipEffect ---

TileChipEffect::TileChipEffect(const std::string& markerName, FieldCell* fieldCell, AE::ISceneNode* scene,
                               float delaySeconds)
    : node(scene), marker(markerName), delay(delaySeconds), cell(fieldCell)
{
    layer = 1;
    const float size = static_cast<float>(currentBoardCellSize());
    // Placed at its cell's pixel position, using the cell size of the board current at
    // construction.
    node->setPosition(size * cell->column, size * cell->row);
}

TileChipEffect::~TileChipEffect()
{
    // The effect owns its scene node.
    delete node;
}

void TileChipEffect::update(float dt)
{
    // Once started, only the scene advances. In the frame the delay runs out, the marker starts
    // but the scene does not advance.
    if (started) {
        node->update(dt);
        return;
    }
    delay -= dt;
    if (delay <= 0.0f) {
        started = true;
        if (AE::Marker* pulse = node->requireMarker(marker))
            pulse->start(true);
    }
}

void TileChipEffect::draw()
{
    if (!started)
        return;
    // Hidden while the played level shows a dialog or plays an effect.
    if (const LevelOwner* level = playedLevel(); level && (level->dialogShown() || level->effectPlaying()))
        return;
    // Only cells holding a chip or reserved show the highlight.
    if (cell->chip || cell->reserved)
        AE::renderScene(node);
}
