/*
 * Animates chips entering the board and a reshuffle of them. Each subclass's `apply` builds one
 * `Entry` per chip: an animation moving a position through keyed points over given frame
 * durations. `update` copies that position into the chip and drops finished entries. Cross sends
 * each chip from beyond its nearest board corner to that corner and home, starting later the
 * farther it sits from the centre. Line sends chips in reading order from above the board through
 * the top centre. Mixing moves single-layer simple chips into new cells, avoiding ready-made
 * lines, and reshuffles until the move hint finds a move.
 */
#include "chip_appearence.h"

#include <cmath>

#include "animation.h"
#include "chip.h"
#include "chip_selector.h"
#include "game_field.h"
#include "move_hint.h"
#include "random.h"
#include "random_seed.h"

namespace {

// Whole shuffles tried; if none leaves a move, the last one stays.
constexpr int SHUFFLE_ATTEMPTS = 5;
// Candidates tried for one cell before the last one is kept even if it completes a line.
constexpr int SHUFFLE_TRIES = 50;

float length(const VQ::Vector2f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The chips of the play rows in reading order.
template <typename Body>
void forEachBoardChip(GameField* field, Body body)
{
    // Row 0 is skipped; only rows 1 to `lastRow` are visited, each left to right.
    for (int row = 1; row <= field->lastRow(); ++row)
        for (int column = 0; column < field->columnCount(); ++column)
            if (FieldCell* cell = field->cellAt(column, row); cell && cell->chip)
                body(cell->chip);
}

}  // namespace

ChipAppearence::~ChipAppearence() = default;

void ChipAppearence::clearEntries()
{
    entries.clear();
}

void ChipAppearence::addEntry(Chip* chip, const std::vector<float>& durations, const std::vector<VQ::Vector2f>& keys)
{
    auto entry = std::make_unique<Entry>();
    entry->chip = chip;
    entry->position = VQ::Vector2f(chip->x, chip->y);
    entry->animation = std::make_unique<VQ::Animation>();
    VQ::Animation& animation = *entry->animation;
    animation.smooth = true;
    // The animation writes into the Entry's own `position`, and the Entry is heap-allocated, so
    // that bound address stays valid when `entries` grows.
    animation.bindVector2("position", &entry->position);
    for (float duration : durations)
        animation.addFrame(duration);
    // Key i is the position reached at frame i, so `keys` pairs one-to-one with `durations`.
    for (unsigned i = 0; i < keys.size(); ++i)
        *animation.vector2KeyAt("position", i) = keys[i];
    entries.push_back(std::move(entry));
}

void ChipAppearence::update(float dt)
{
    // `i` advances only when nothing was erased, so the entry shifted into slot i is still updated
    // in this call.
    for (size_t i = 0; i < entries.size();) {
        Entry& entry = *entries[i];
        entry.animation->update(dt);
        // The chip is moved even on the finishing step, so it ends on the last key before its
        // entry goes.
        entry.chip->x = entry.position.x;
        entry.chip->y = entry.position.y;
        if (entry.animation->isFinished())
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

bool ChipAppearence::isFinished() const
{
    for (const auto& entry : entries)
        if (!entry->animation->isFinished())
            return false;
    return true;
}

void ChipAppearenceCross::apply(GameField* field)
{
    clearEntries();
    const float W = static_cast<float>(field->gridWidth);
    const float H = static_cast<float>(field->gridHeight + 1);
    // The first frame lasts ratio squared times `a`. A chip at the centre (ratio 0) sets off at
    // once; one at a corner (ratio 1) waits the full `a`, 0.25 s at speed 1.
    const float a = 0.25f / speed;
    const VQ::Vector2f middle(W / 2.0f, H / 2.0f);
    forEachBoardChip(field, [&](Chip* chip) {
        const VQ::Vector2f p(chip->x, chip->y);
        const float ratio = length(VQ::Vector2f(middle.x - p.x, middle.y - p.y)) / length(middle);
        const bool left = p.x < W / 2.0f;
        const bool top = p.y < H / 2.0f;
        // The start lies a whole board width and height beyond the chip's quarter: a top-left chip
        // starts at (-W, -H), a bottom-right one at (2W, 2H).
        const VQ::Vector2f start(left ? -W : 2.0f * W, top ? -H : 2.0f * H);
        const VQ::Vector2f corner(left ? 0.0f : W, top ? 0.0f : H);
        addEntry(chip, {ratio * ratio * a, 0.5f / speed, 0.25f / speed}, {start, corner, p});
    });
}

void ChipAppearenceLine::apply(GameField* field)
{
    clearEntries();
    const float W = static_cast<float>(field->gridWidth);
    const float H = static_cast<float>(field->gridHeight + 1);
    // A height of 1 or less means `gridHeight` is 0 or negative; no entries are built then.
    if (H <= 1.0f)
        return;
    const float a = 0.25f / speed;
    // With W 8, H 10 and speed 1, `a` is 0.25 and `step` is 0.003125.
    const float step = a / (W * H);
    float wait = 0.0f;
    const VQ::Vector2f above(W / 2.0f, -H / 2.0f);
    const VQ::Vector2f topCentre(W / 2.0f, 0.0f);
    forEachBoardChip(field, [&](Chip* chip) {
        addEntry(chip, {wait, step, a, 0.0f}, {above, above, topCentre, VQ::Vector2f(chip->x, chip->y)});
        // Each chip waits (2a + step) / 100 longer than the chip before it, so they leave one by
        // one in reading order.
        wait += (2.0f * a + step) / 100.0f;
    });
}

void ChipMixing::apply(GameField* field)
{
    seedRandomFromCounter();
    for (int attempt = 0; attempt < SHUFFLE_ATTEMPTS; ++attempt) {
        clearEntries();
        std::vector<FieldCell*> cells;
        std::vector<Chip*> pool;
        for (int row = 1; row <= field->lastRow(); ++row) {
            for (int column = 0; column < field->columnCount(); ++column) {
                FieldCell* cell = field->cellAt(column, row);
                Chip* chip = cell ? cell->chip : nullptr;
                // Only chips whose single layer is simple are shuffled; every other chip keeps its
                // cell.
                if (chip && chip->layers.size() == 1 && chip->layers.top()->type == BEHAVIOR_SIMPLE) {
                    cells.push_back(cell);
                    pool.push_back(chip);
                }
            }
        }
        for (FieldCell* cell : cells) {
            const int left = static_cast<int>(pool.size());
            int k = 0;
            for (int tries = 0; tries < SHUFFLE_TRIES; ++tries) {
                // The candidate is placed tentatively and its selector asked for runs. It is
                // accepted when it makes no row or column run of three, or when it is the last
                // chip left. Otherwise, after 50 tries the last pick stays.
                k = VQ::rand() % left;
                Chip* chip = pool[static_cast<size_t>(k)];
                cell->chip = chip;
                chip->x = cell->column + 0.5f;
                chip->y = cell->row + 0.5f;
                const ChipSelection selection = chip->selector ? chip->selector->select(field, chip) : ChipSelection();
                const bool line = selection.rowRun.size() >= 3 || selection.columnRun.size() >= 3;
                if (!line || left == 1)
                    break;
            }
            addMoveAnimation(field, pool[static_cast<size_t>(k)], cell->column, cell->row);
            // The placed chip is replaced by the pool's last one, so each gathered chip goes to
            // exactly one gathered cell.
            pool[static_cast<size_t>(k)] = pool.back();
            pool.pop_back();
        }
        FieldCell* pair[2] = {nullptr, nullptr};
        // A null first entry means no move exists, and another shuffle attempt begins.
        field->moveHint->findMove(pair);
        if (pair[0])
            break;
    }
}

void ChipMixing::addMoveAnimation(GameField* field, Chip* chip, int column, int row)
{
    const float W = static_cast<float>(field->gridWidth);
    const float H = static_cast<float>(field->gridHeight + 1);
    const VQ::Vector2f p(chip->x, chip->y);
    // Unlike the entry effects, `speed` multiplies these durations. A chip at (W/2, H/2) gets dx
    // and dy of 0.5, so its first wait is 0.2375 × speed + 0.025.
    const float dx = std::fabs(p.x - W) / W;
    const float dy = std::fabs(p.y - H) / H;
    // Left-half chips circle out past x = -1 and the rest past W + 1. The path drops below the
    // board to H + 5, crosses to that side, rises above the top, moves to the top centre and comes
    // down home.
    const VQ::Vector2f side(p.x < W / 2.0f ? -1.0f : W + 1.0f, H / 2.0f);
    const VQ::Vector2f home(column + 0.5f, row + 0.5f);
    addEntry(chip,
             {dx * dy * speed * 0.95f + 0.025f, speed * 0.25f, speed * 0.175f, speed * 0.125f, 0.25f, 0.25f, 0.0f},
             {p, VQ::Vector2f(p.x, H + 5.0f), side, VQ::Vector2f(side.x, -1.0f), VQ::Vector2f(W / 2.0f, -1.0f), home,
              home});
}
