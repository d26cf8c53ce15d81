/*
 * Runs the main campaign. readCatalogue builds episodes of parts of levels from the catalogue
 * script, and save and load move the player's progress (lives, position, locks, completions and
 * best scores) through a binary save section checked against that catalogue. activate makes the
 * mode's dialog windows and sends the player either to the intro movie or to the map state that
 * start registered, and selectLevel then starts a level in the GameLevel state. A win is recorded
 * in steps (decided, paid in stars and silver as the run passes stars, then settled) that share
 * starsBeforeWin, paidStars and paidSilver. leaveWonLevel then picks where the player goes next.
 */
#include "flow/main_mode.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>

#include "animationeditor/data_stream.h"
#include "animationeditor/vector_stream.h"
#include "board/lua_array.h"
#include "dialogs/cutscenes_window.h"
#include "dialogs/fail_level_window.h"
#include "dialogs/ingame_menu_window.h"
#include "dialogs/play_level_window.h"
#include "dialogs/win_level_window.h"
#include "flow/game_level.h"
#include "flow/game_state_manager.h"
#include "flow/main_mode_map_state.h"
#include "flow/main_mode_records.h"
#include "flow/movie_state.h"
#include "fatal_error.h"
#include "function.h"
#include "game_helpers/bonus_chip_helper.h"
#include "game_helpers/bonus_gold_helper.h"
#include "game_helpers/chain_bomb_helper.h"
#include "game_helpers/chip_generator_helper.h"
#include "game_helpers/chip_up_helper.h"
#include "game_helpers/goals_helper.h"
#include "game_helpers/ice_helper.h"
#include "game_helpers/level_end_helper.h"
#include "game_helpers/passive_bonus.h"
#include "game_helpers/progress_helper.h"
#include "game_helpers/score_text_helper.h"
#include "lex_binded_function_manager.h"
#include "log_system.h"
#include "meta/game_time.h"
#include "lua_script_2.h"
#include "meta/facebook_integration.h"
#include "meta/game_properties.h"
#include "meta/player_profile.h"
#include "meta/remote_storage.h"
#include "meta/save_section.h"
#include "meta/store.h"
#include "script_report.h"
#include "ui/text_manager.h"

namespace {

// Used for any of a level's three star thresholds that its script leaves out.
constexpr int DEFAULT_STAR_SCORES[3] = {500, 1000, 2000};
// The fields before the first episode: version, lives, lastLifeChange,
// hasProgress, extraMoves, the position and the episode count.
constexpr size_t SECTION_HEADER_BYTES = 4 + 4 + 8 + 1 + 4 + 12 + 4;
// One byte for completed and four for the best score.
constexpr size_t LEVEL_RECORD_BYTES = 1 + 4;

// A part's "gatePrice": the stars that open the gate before it. The
// campaign's first part has no gate. A later part without a price keeps its
// gate shut, as no total of stars reaches it, and the log says why.
int readGatePrice(VQ::LuaScript2& script, int partId)
{
    int price = 0;
    // A price of zero or more is taken as given; a missing or negative one falls through.
    if (script.getInt("gatePrice", price, 0) && price >= 0)
        return price;
    if (partId == 0)
        return 0;
    VQ::logIfPossible(VQ::formatString(
        "WARNING: MainMode: part %d of the campaign has no gatePrice of zero or more: its gate stays shut", partId));
    // INT32_MAX serves as a price that no total of stars reaches.
    return INT32_MAX;
}

std::string readString(VQ::LuaScript2& script, const char* name)
{
    std::string value;
    script.getString(name, value);
    return value;
}

// The level's star scores from its own script; the defaults where it gives
// none.
void readStarScores(LevelInfo& level, const std::string& suffix)
{
    // The defaults are copied first, so a missing script, a missing GameField or a short stars
    // table keeps them: stars {300, 600} yields 300, 600, 2000.
    std::copy(std::begin(DEFAULT_STAR_SCORES), std::end(DEFAULT_STAR_SCORES), level.starScores);
    VQ::LuaScript2 script;
    // The level's script is named by its file, the mode's suffix and "_lua".
    if (!VQ::loadScriptReported(script, level.file + suffix + "_lua", "default") || !script.openTable("GameField"))
        return;
    if (script.openTable("stars")) {
        // A table of more than three scores: the rest have no star to give.
        int count = 0;
        forEachElement(script, [&] {
            int value = 0;
            script.topInt(value);
            if (count < 3)
                level.starScores[count] = value;
            ++count;
        });
        // Closes "stars", and the line below closes GameField, matching the two opens.
        script.closeTable();
    }
    script.closeTable();
}

// The catalogue's entries, read in order; the ids count up through the
// whole catalogue.
class CatalogueReader {
public:
    CatalogueReader(VQ::LuaScript2& script, const std::string& suffix) : script(script), suffix(suffix) {}

    std::unique_ptr<EpisodeInfo> episode()
    {
        auto episode = std::make_unique<EpisodeInfo>();
        // The counters belong to the reader, so ids number episodes, parts and levels in catalogue
        // order across all episodes, not within each.
        episode->id = episodeIds++;
        episode->mapScene = readString(script, "mapScene");
        if (script.openTable("parts")) {
            VQ::forEachTableEntry(script, [&] { episode->parts.push_back(part()); }, [] {});
            script.closeTable();
        }
        // Only the first part of the first episode is opened here; the other parts keep PartInfo's
        // default.
        if (episode->id == 0 && !episode->parts.empty())
            episode->parts.front()->locked = false;
        return episode;
    }

    // The stars each part's gate asks, by part id.
    std::vector<int> gatePrices;

private:
    std::unique_ptr<PartInfo> part()
    {
        auto part = std::make_unique<PartInfo>();
        part->id = partIds++;
        if (script.openTable("levels")) {
            VQ::forEachTableEntry(
                script,
                [&] {
                    const LevelInfo* prev = part->levels.empty() ? nullptr : part->levels.back().get();
                    part->levels.push_back(level(prev));
                },
                [] {});
            script.closeTable();
        }
        part->openMarker = readString(script, "openMarker");
        // Pushed in part-id order, so gatePrices[id] is that part's price.
        gatePrices.push_back(readGatePrice(script, part->id));
        return part;
    }

    std::unique_ptr<LevelInfo> level(const LevelInfo* prev)
    {
        auto level = std::make_unique<LevelInfo>();
        level->id = levelIds++;
        level->file = readString(script, "file");
        level->back1 = readString(script, "back1");
        level->back2 = readString(script, "back2");
        level->movieScene = readString(script, "movieScene");
        std::string title;
        // No title uses the file name, a title starting with '#' becomes a text key without the
        // '#', and an empty title stays empty.
        if (!script.getString("title", title)) {
            level->title = level->file;
        } else if (!title.empty() && title[0] == '#') {
            level->titleIsKey = true;
            level->title = title.substr(1);
        } else {
            level->title = title;
        }
        // Backgrounds carry over within a part.
        if (prev && level->back1.empty())
            level->back1 = prev->back1;
        if (prev && level->back2.empty())
            level->back2 = prev->back2;
        readStarScores(*level, suffix);
        return level;
    }

    VQ::LuaScript2& script;
    const std::string& suffix;
    int episodeIds = 0;
    int partIds = 0;
    int levelIds = 0;
};

bool readFlag(SectionReader& in, bool& out)
{
    uint8_t byte = 0;
    // On a failed read the flag keeps its value.
    if (!in.u8(byte))
        return false;
    out = byte != 0;
    return true;
}

// `locked`, then `completed` and `bestScore` of the part's first `saved`
// levels; the levels the record lacks were added since, not yet played.
void readPartRecord(SectionReader& in, PartInfo& part, size_t saved)
{
    readFlag(in, part.locked);
    for (size_t l = 0; l < part.levels.size(); ++l) {
        LevelInfo& level = *part.levels[l];
        // Levels past the record's count are reset and read no bytes, so a part that has gained
        // levels since the save still reads in step.
        if (l >= saved) {
            level.completed = false;
            level.bestScore = 0;
            continue;
        }
        readFlag(in, level.completed);
        int32_t best = 0;
        // A failed read leaves the best score as it was.
        if (in.i32(best))
            level.bestScore = best;
    }
}

void writePartRecord(SectionWriter& out, const PartInfo& part)
{
    out.u8(part.locked ? 1 : 0);
    for (const auto& level : part.levels) {
        out.u8(level->completed ? 1 : 0);
        out.i32(level->bestScore);
    }
}

}  // namespace

int LevelInfo::starsOf(int score) const
{
    int stars = 0;
    // Counts thresholds from the first and stops at the first one not reached: with 500, 1000 and
    // 2000, a score of 1200 gives 2 and 499 gives 0.
    while (stars < 3 && starScores[stars] <= score)
        ++stars;
    return stars;
}

std::string levelTitleText(const LevelInfo& level)
{
    // Falls back to the key itself when no text manager exists.
    if (level.titleIsKey && VQ::TextManager::exists())
        return VQ::wideToAnsi(VQ::TextManager::instance()->text(level.title));
    return level.title;
}

MainMode::MainMode(std::string suffix) : suffix(std::move(suffix))
{
    readCatalogue();
}

MainMode::~MainMode()
{
    // Level rules and windows go before the catalogue that currentLevel points into.
    deleteLevelRules();
    releaseWindows();
    clearCatalogue();
}

void MainMode::clearCatalogue()
{
    episodes.clear();
    currentLevel = nullptr;
}

void MainMode::readCatalogue()
{
    clearCatalogue();
    // Reading the catalogue resets the position, the progress flag and the lives as well as the
    // entries.
    episodeIndex = partIndex = levelIndex = 0;
    hasProgress = false;
    lives = MAX_LIVES;
    VQ::LuaScript2 script;
    CatalogueReader reader(script, suffix);
    // Without its campaign the game has nothing to play, and a save would
    // write the empty catalogue's progress over the player's.
    std::string error;
    const bool loaded = script.load(CATALOGUE, "default", &error);
    // Only a load that fails with an error message is fatal; a failure with no message leaves an
    // empty catalogue.
    if (!loaded && !error.empty())
        VQ::assertFailed("VQ", VQ::formatString("Failed to load %s: %s", CATALOGUE, error.c_str()), "main_mode",
                         __LINE__);
    if (loaded && script.openTable("episodes")) {
        VQ::forEachTableEntry(script, [&] { episodes.push_back(reader.episode()); }, [] {});
        script.closeTable();
    }
    // Makes sure the first part is open and that every part after a locked one is locked too.
    normaliseLocks();
    // Moved out, so the reader's gatePrices are empty afterwards.
    if (Store::exists())
        Store::instance()->setBlockerPrices(std::move(reader.gatePrices));
}

std::vector<PartInfo*> MainMode::allParts() const
{
    std::vector<PartInfo*> parts;
    for (const auto& episode : episodes)
        for (const auto& part : episode->parts)
            parts.push_back(part.get());
    return parts;
}

void MainMode::normaliseLocks()
{
    const std::vector<PartInfo*> parts = allParts();
    // Locks cascade: once a part is locked, every later part is locked and its levels' progress
    // wiped, while an open part after an open part stays as it is.
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i == 0) {
            parts[i]->locked = false;
        } else if (parts[i - 1]->locked) {
            parts[i]->locked = true;
            for (const auto& level : parts[i]->levels) {
                level->completed = false;
                level->bestScore = 0;
            }
        }
    }
}

// The argument is unused. Dropping unreadSection makes the next save write this fresh progress
// instead of the kept bytes.
void MainMode::resetProgress(bool)
{
    unreadSection.clear();
    hasProgress = false;
    lives = MAX_LIVES;
    for (const auto& part : allParts()) {
        part->locked = true;
        for (const auto& level : part->levels) {
            level->completed = false;
            level->bestScore = 0;
        }
    }
    if (!episodes.empty() && !episodes.front()->parts.empty())
        episodes.front()->parts.front()->locked = false;
    updatePosition();
}

bool MainMode::isPartCompleted(const PartInfo& part)
{
    // A part with no levels counts as completed, and through isEpisodeCompleted so does an episode
    // with no parts.
    return std::all_of(part.levels.begin(), part.levels.end(), [](const auto& level) { return level->completed; });
}

bool MainMode::isEpisodeCompleted(const EpisodeInfo& episode)
{
    return std::all_of(episode.parts.begin(), episode.parts.end(),
                       [](const auto& part) { return !part->locked && isPartCompleted(*part); });
}

bool MainMode::updatePosition()
{
    // Walks to the first episode not completed, then to its first part that is locked or not
    // completed, then to that part's first level not completed.
    episodeIndex = partIndex = levelIndex = 0;
    // The last level of a part, and the leading completed levels, are never
    // below the first one, even in a part without levels.
    auto lastIndex = [](size_t count) { return count > 0 ? static_cast<int>(count) - 1 : 0; };
    // An episode 0 with a completed part of three levels, then an open part whose first of two
    // levels is completed, gives episode 0, part 1, level 1.
    for (const auto& episode : episodes) {
        if (!isEpisodeCompleted(*episode)) {
            partIndex = 0;
            levelIndex = 0;
            for (const auto& part : episode->parts) {
                if (part->locked || !isPartCompleted(*part)) {
                    int leading = 0;
                    while (leading < static_cast<int>(part->levels.size()) && part->levels[leading]->completed)
                        ++leading;
                    // When all of a part's levels are completed, as can be true of a locked part,
                    // the index stays on its last level: three completed levels give 2.
                    levelIndex = std::min(leading, lastIndex(part->levels.size()));
                    break;
                }
                partIndex = std::min(partIndex + 1, lastIndex(episode->parts.size()));
            }
            break;
        }
        // A completed episode moves the position on to the next one, provisionally at its last
        // level; if every episode is completed, the position rests on the campaign's last level.
        episodeIndex = std::min(episodeIndex + 1, lastIndex(episodes.size()));
        const EpisodeInfo* reached = episodes[episodeIndex].get();
        partIndex = lastIndex(reached->parts.size());
        levelIndex = reached->parts.empty() ? 0 : lastIndex(reached->parts[partIndex]->levels.size());
    }
    // Progress once made is kept: the map recomputes the position on every
    // build, and a player who has seen the intro but not yet won the first
    // level must not be shown the intro again on the next start.
    hasProgress = hasProgress || episodeIndex != 0 || partIndex != 0 || levelIndex != 0;
    return hasProgress;
}

LevelInfo* MainMode::levelAt(int episode, int part, int level) const
{
    // Any index out of range, negative ones included, gives null.
    if (episode < 0 || episode >= static_cast<int>(episodes.size()))
        return nullptr;
    const auto& parts = episodes[episode]->parts;
    if (part < 0 || part >= static_cast<int>(parts.size()))
        return nullptr;
    const auto& levels = parts[part]->levels;
    if (level < 0 || level >= static_cast<int>(levels.size()))
        return nullptr;
    return levels[level].get();
}

void MainMode::start()
{
    // The map state is created once; without a state manager nothing is made.
    if (mapState || !GameStateManager::exists())
        return;
    mapState = new MainModeMapState(this);
    GameStateManager::instance()->registerState(mapState);
}

bool MainMode::selectLevel(int episode, int part, int level)
{
    LevelInfo* info = levelAt(episode, part, level);
    if (!info)
        return false;
    currentLevel = info;
    // Stored for the level to load and for the broken-level message.
    levelScript = info->file + suffix + "_lua";
    levelBegun = false;
    if (GameStateManager::exists()) {
        GameStateManager* states = GameStateManager::instance();
        // The level state is pointed at this mode before the switch loads it.
        if (GameLevel* gameLevel = states->getGameLevel())
            gameLevel->mode = this;
        states->setState("GameLevel");
    }
    return true;
}

void MainMode::addLife()
{
    if (lives < MAX_LIVES)
        ++lives;
}

std::vector<FriendValue> MainMode::friendsRanking() const
{
    std::vector<FriendValue> ranking;
    if (!RemoteStorage::exists())
        return ranking;
    const std::map<uint64_t, int>& values = RemoteStorage::instance()->friendValues;
    const uint64_t own = GameProperties::exists() ? GameProperties::instance()->profile()->profileId : 0;
    const auto ownEntry = values.find(own);
    // When the player appears in the values, four friends are kept beside them; otherwise five.
    const size_t limit = ownEntry != values.end() ? 4 : 5;
    // Takes only friends with a positive value, other than the player, in the map's order of user
    // ids, and cuts them to the limit before sorting.
    for (const auto& [userId, value] : values) {
        if (value > 0 && userId != own)
            ranking.push_back({userId, value});
    }
    if (ranking.size() > limit)
        ranking.resize(limit);
    if (ownEntry != values.end())
        ranking.push_back({ownEntry->first, ownEntry->second});
    // Highest value first; stable_sort keeps equal values in id order, with the player's own entry
    // after friends of equal value.
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const FriendValue& a, const FriendValue& b) { return a.value > b.value; });
    return ranking;
}

std::vector<uint64_t> MainMode::friendsWithoutValue() const
{
    std::vector<uint64_t> ids;
    if (!RemoteStorage::exists())
        return ids;
    const uint64_t own = GameProperties::exists() ? GameProperties::instance()->profile()->profileId : 0;
    for (const auto& [userId, value] : RemoteStorage::instance()->friendValues) {
        // Zero only, so negative values appear in neither list.
        if (value == 0 && userId != own)
            ids.push_back(userId);
    }
    return ids;
}

size_t MainMode::sectionBytes() const
{
    // Must follow save's layout: one episode holding one part of three levels needs 37 + 4 + 1 + 3
    // × 5 = 57 bytes.
    size_t bytes = SECTION_HEADER_BYTES;
    for (const auto& episode : episodes) {
        bytes += 4;
        for (const auto& part : episode->parts)
            bytes += 1 + LEVEL_RECORD_BYTES * part->levels.size();
    }
    return bytes;
}

void MainMode::save(AE::DataStream& stream)
{
    SectionWriter out(stream);
    // A section that could not be read is written back byte for byte, so the old progress survives
    // until a win, a reset or the intro clears it.
    if (!unreadSection.empty()) {
        out.bytes(unreadSection.data(), unreadSection.size());
        return;
    }
    // This field order is the one load reads for version 12 and later, and the one
    // SECTION_HEADER_BYTES counts.
    out.u32(SAVE_VERSION);
    out.i32(lives);
    out.i64(lastLifeChange);
    out.u8(hasProgress ? 1 : 0);
    out.i32(extraMoves);
    out.i32(episodeIndex);
    out.i32(partIndex);
    out.i32(levelIndex);
    out.u32(static_cast<uint32_t>(episodes.size()));
    for (const auto& episode : episodes) {
        out.u32(static_cast<uint32_t>(episode->parts.size()));
        for (const auto& part : episode->parts)
            writePartRecord(out, *part);
    }
}

void MainMode::load(AE::DataStream& stream)
{
    // The whole section is checked against the catalogue before anything
    // of it is taken: a misread progress would be saved over the old one.
    std::vector<uint8_t> data;
    {
        SectionReader whole(stream, SECTION);
        // The whole section is copied out first and then parsed again from memory.
        data.resize(whole.bytesLeft());
        whole.bytes(data.data(), data.size());
    }
    unreadSection.clear();
    // Gives, per episode and part, the number of level records the section holds, or nothing when
    // the records cannot fit the campaign.
    const std::optional<SavedLevelCounts> saved = layOutSavedRecords(data, episodes);
    if (!saved) {
        VQ::log(VQ::formatString("WARNING: Save section '%s' holds %zu bytes whose part records do not fit the "
                                 "campaign's parts and levels; it is not read",
                                 SECTION, data.size()));
        unreadSection = std::move(data);
        return;
    }
    // Otherwise an empty catalogue's progress could be saved over a non-empty section.
    if (episodes.empty() && !data.empty()) {
        VQ::log(VQ::formatString("WARNING: Save section '%s' is kept unread: the campaign has no episodes", SECTION));
        unreadSection = std::move(data);
        return;
    }
    AE::VectorStream section(data);
    SectionReader in(section, SECTION);
    uint32_t word = 0;
    if (in.u32(word)) {
        const int32_t version = static_cast<int32_t>(word);
        // From version 11 a lives field follows the version word; a first word below 11 is itself
        // the lives count.
        if (version >= 11) {
            int32_t value = 0;
            if (in.i32(value))
                lives = value;
        } else {
            lives = version;
        }
        // Any field that fails to read keeps the value left by readCatalogue or an earlier load.
        in.i64(lastLifeChange);
        readFlag(in, hasProgress);
        in.i32(extraMoves);
        // Saves before version 12 carry no episode index, so the one in memory stays.
        if (version >= 12)
            in.i32(episodeIndex);
        in.i32(partIndex);
        in.i32(levelIndex);

        if (version >= 12) {
            uint32_t episodeCount = 0;
            in.u32(episodeCount);
            // Reads stop at the fewer of the saved and the catalogue's episodes, and of their
            // parts, or as soon as the reader fails; parts past the saved count keep their current
            // state.
            for (size_t e = 0; episodeCount > 0 && e < episodes.size() && in.ok(); ++e, --episodeCount) {
                uint32_t partCount = 0;
                in.u32(partCount);
                const auto& parts = episodes[e]->parts;
                for (size_t p = 0; partCount > 0 && p < parts.size() && in.ok(); ++p, --partCount)
                    readPartRecord(in, *parts[p], (*saved)[e][p]);
            }
        } else if (!episodes.empty()) {
            const auto& parts = episodes.front()->parts;
            uint32_t partCount = static_cast<uint32_t>(parts.size());
            // Version 11 stores a part count for the first episode; older saves hold a record for
            // each of its parts with no count.
            if (version == 11) {
                partCount = 0;
                in.u32(partCount);
            }
            for (size_t p = 0; partCount > 0 && p < parts.size() && in.ok(); ++p, --partCount)
                readPartRecord(in, *parts[p], saved->front()[p]);
        }
    }
    // Out-of-range values are clamped before the locks are made consistent.
    holdLoadedValues();
    normaliseLocks();
}

void MainMode::holdLoadedValues()
{
    const auto hold = [](const char* field, auto& value, int64_t low, int64_t high) {
        // Compared and clamped as 64-bit so every field type fits; a best score of -20 becomes 0,
        // with a warning.
        const auto held = std::clamp<int64_t>(value, low, high);
        if (held == value)
            return;
        VQ::logIfPossible(VQ::formatString("WARNING: Save section '%s': %s %lld is out of range; %lld is used",
                                           SECTION, field, static_cast<long long>(value),
                                           static_cast<long long>(held)));
        value = static_cast<std::remove_reference_t<decltype(value)>>(held);
    };
    hold("lives", lives, 0, MAX_LIVES);
    hold("last life change", lastLifeChange, EARLIEST_SAVED_TIME, LATEST_SAVED_TIME);
    hold("extra moves", extraMoves, 0, MAX_EXTRA_MOVES);
    for (PartInfo* part : allParts())
        for (const auto& level : part->levels)
            hold("best score", level->bestScore, 0, INT32_MAX);
}

void MainMode::activate()
{
    // Windows of an earlier activation are marked for removal before the new ones are made.
    releaseWindows();
    winWindow = new WinLevelWindow();
    winWindow->mode = this;
    winWindow->addListener(this);
    ingameMenu = new IngameMenuWindow();
    ingameMenu->addListener(this);
    failWindow = new FailLevelWindow();
    failWindow->mode = this;
    failWindow->addListener(this);
    playLevelWindow = new PlayLevelWindow();
    playLevelWindow->mode = this;
    playLevelWindow->addListener(this);
    // A cross cast: the map state also hears the start window only if it is a dialog listener, and
    // with no map state the cast yields null.
    if (auto* mapListener = dynamic_cast<DialogWindowListener*>(static_cast<IGameState*>(mapState)))
        playLevelWindow->addListener(mapListener);

    VQ::LexBindedFunctionManager::instance()->registerFunction(
        "newGame", std::make_unique<VQ::LexBinder<MainMode>>(this, &MainMode::newGame));
    GameStateManager* states = GameStateManager::exists() ? GameStateManager::instance() : nullptr;
    // The level UI is laid out for the current orientation before the base activation.
    layoutLevelUi(states && states->isPortrait());
    Mode::activate();
    MovieState* movie = states ? states->getMovieState() : nullptr;
    if (movie)
        movie->listener = this;
    cutscenesWindow = new CutscenesWindow();

    // A player with progress goes to the map, and a new one gets the intro movie with
    // skipNextClick set; with no movie state the current state stays.
    if (hasProgress) {
        goToMap();
    } else if (movie) {
        movie->skipNextClick = true;
        movie->sceneName = "dialog_1_xml";
        states->setState("MovieState");
    }
}

void MainMode::deactivate()
{
    releaseWindows();
    Mode::deactivate();
}

void MainMode::releaseWindows()
{
    // Marked, not deleted: this can run inside a window's own onHidden.
    DialogWindow* windows[] = {winWindow, failWindow, ingameMenu, playLevelWindow, cutscenesWindow};
    for (DialogWindow* window : windows) {
        if (window)
            window->removalMark = true;
    }
    winWindow = nullptr;
    failWindow = nullptr;
    ingameMenu = nullptr;
    playLevelWindow = nullptr;
    cutscenesWindow = nullptr;
}

void MainMode::goToMap()
{
    // A logged-in player's social requests are fetched on each trip to the map.
    if (FacebookIntegration* social = FacebookIntegration::instancePtr(); social && social->loggedIn)
        social->loadRequests();
    if (GameStateManager::exists())
        GameStateManager::instance()->setState(MainModeMapState::NAME);
}

void MainMode::onLevelLoadFailed()
{
    VQ::log(VQ::formatString("ERROR: Level '%s' is broken; back to the map", levelScript.c_str()));
    goToMap();
}

void MainMode::onMovieFinished()
{
    // Finishing the intro counts as progress, so later starts skip it, and any kept unread section
    // is dropped.
    unreadSection.clear();
    hasProgress = true;
    goToMap();
}

void MainMode::showIngameMenu()
{
    // Only once the limit panel has landed in this level.
    if (!limitShown)
        return;
    if (ingameMenu)
        ingameMenu->open();
}

void MainMode::newGame()
{
    restartLevel();
}

void MainMode::restartLevel()
{
    levelBegun = false;
    if (GameStateManager::exists())
        GameStateManager::instance()->setState("GameLevel");
}

void MainMode::onHidden(DialogWindow* window)
{
    if (window == winWindow) {
        leaveWonLevel(winWindow->result);
    } else if (window == ingameMenu) {
        // Result 0 leaves for the map; any other result just closes the menu.
        if (ingameMenu->result == 0)
            goToMap();
    } else if (window == failWindow) {
        // A replay reopens the start window on the same level rather than restarting at once.
        if (failWindow->result == FailLevelWindow::REPLAY)
            playLevelWindow->open(currentLevel, true);
        else
            goToMap();
    } else if (window == playLevelWindow) {
        // The map state answers the start window while it is loaded.
        if (mapState && mapState->isLoaded())
            return;
        // Result 0 backs out to the map; anything else restarts the level.
        if (playLevelWindow->result == 0)
            goToMap();
        else
            restartLevel();
    }
}

bool MainMode::isLastLevel(const LevelInfo& level) const
{
    // Ids rise in catalogue order, so the last level is the one with the highest id.
    int highest = level.id;
    for (const auto& part : allParts())
        for (const auto& other : part->levels)
            highest = std::max(highest, other->id);
    return level.id == highest;
}

void MainMode::finishWin()
{
    const int score = progress ? progress->score : 0;
    recordWin(score);
    holdBonusPanel();
    // A settling run skips the win window, but the win is still recorded.
    if (winWindow && !settlingRun)
        winWindow->open(currentLevel, score, silverReward);
}

void MainMode::recordDecidedWin(int score)
{
    if (!currentLevel)
        return;
    PlayerProfile* profile = GameProperties::exists() ? GameProperties::instance()->profile() : nullptr;
    if (profile && Store::exists()) {
        const Store* store = Store::instance();
        // Each bonus is added once, even when several wins unlock it.
        for (int32_t bonus : store->bonusesUnlockedAtLevel(currentLevel->id)) {
            if (std::find(profile->unlockedBonuses.begin(), profile->unlockedBonuses.end(), bonus) ==
                profile->unlockedBonuses.end())
                profile->unlockedBonuses.push_back(bonus);
        }
        for (int32_t booster : store->passiveBonusesUnlockedAtLevel(currentLevel->id))
            profile->unlockPassiveBonus(booster);
    }
    unreadSection.clear();
    // Taken before bestScore rises, so payWin counts only the stars this win adds; a value of zero
    // or more marks the win as decided.
    starsBeforeWin = currentLevel->stars();
    paidStars = 0;
    paidSilver = 0;
    if (currentLevel->bestScore < score)
        currentLevel->bestScore = score;
    currentLevel->completed = true;
    // A replay of an earlier level does not move the position.
    if (!replay)
        updatePosition();
    if (profile)
        profile->levelWon = 1;
    // Every win adds a life, up to the cap. The save below runs only when payWin paid nothing or
    // found no profile, since a payment saves on its own.
    addLife();
    // Saved even when the score pays no star or silver yet: the completion,
    // the position and the life are the win's too.
    if (!payWin(score, true) && GameProperties::exists())
        GameProperties::instance()->save();
}

bool MainMode::payWin(int score, bool whole)
{
    // Nothing is paid while no win is decided, since starsBeforeWin is -1 outside one.
    if (!currentLevel || starsBeforeWin < 0)
        return false;
    const int best = std::max(currentLevel->bestScore, score);
    // Stars come from the best score, less those held before the win and those already paid: with
    // thresholds 500, 1000 and 2000 and a best of 800 before (1 star), a run passing 1500 pays 1
    // star, and ending at 2100 pays 1 more.
    const int stars = std::max(currentLevel->starsOf(best) - starsBeforeWin, 0);
    const int newStars = std::max(stars - paidStars, 0);
    // A save costs the disk a write and a flush: the run banks only when
    // it passes a star, and the rest waits for the run's end.
    if (!whole && newStars == 0)
        return false;
    // Silver is the score's thousandths rounded down (1500 gives 1, 2100 gives 2), and only the
    // part not yet paid is added.
    const int silver = static_cast<int>(static_cast<double>(score) * 0.001);
    const int newSilver = std::max(silver - paidSilver, 0);
    // A settlement with no new stars, no new silver and no better score pays and saves nothing.
    if (newStars == 0 && newSilver == 0 && best == currentLevel->bestScore)
        return false;
    currentLevel->bestScore = best;
    paidStars += newStars;
    paidSilver += newSilver;
    PlayerProfile* profile = GameProperties::exists() ? GameProperties::instance()->profile() : nullptr;
    if (!profile)
        return false;
    // Added in 64 bits and capped at the profile's maximum, so the sum cannot overflow.
    profile->levelStars =
        static_cast<int32_t>(std::min<int64_t>(int64_t(profile->levelStars) + newStars, PlayerProfile::MAX_AMOUNT));
    // The silver's setter saves, with the stars and the best score.
    if (newSilver > 0)
        profile->setSilver(int64_t(profile->silver) + newSilver);
    else
        GameProperties::instance()->save();
    return true;
}

void MainMode::recordWin(int score)
{
    // A win recorded whole, with no run before it, is decided here.
    if (starsBeforeWin < 0)
        recordDecidedWin(score);
    // Settles whatever the run left unpaid, which after an earlier decision may be nothing.
    payWin(score, true);
    levelStarted = false;
    // All of it paid by now: at the decision, at the run's stars and here.
    silverReward = paidSilver;
    if (mapState) {
        mapState->awardFlight = true;
        mapState->pendingStars = paidStars;
    }
    // Ends the win, so any later payWin pays nothing until the next decision.
    starsBeforeWin = -1;
}

void MainMode::leaveWonLevel(int32_t result)
{
    // Expects currentLevel to have been set by selectLevel.
    const bool last = isLastLevel(*currentLevel);
    if (!last && mapState) {
        mapState->walkPending = true;
        // The map walks on from the won level and advances by itself when the player chose NEXT;
        // walkToNewLevel is off for a replay.
        mapState->autoAdvance = result == WinLevelWindow::NEXT;
        mapState->walkToNewLevel = !replay;
    }
    GameStateManager* states = GameStateManager::exists() ? GameStateManager::instance() : nullptr;
    MovieState* movie = states ? states->getMovieState() : nullptr;
    // A replay goes straight to the map and skips any movie; otherwise the level's movie plays
    // first when it has one and a movie state exists.
    if (replay) {
        goToMap();
    } else if (!currentLevel->movieScene.empty() && movie) {
        movie->listener = this;
        movie->sceneName = currentLevel->movieScene;
        states->setState("MovieState");
    } else if (last) {
        // The catalogue is done: the main menu, and the save waits for the
        // next one.
        if (states)
            states->setState("MainMenu");
        return;
    } else {
        goToMap();
    }
    // Reached on every path except the last level's; the map shows the silver paid for the win,
    // and then the progress is saved.
    if (mapState) {
        mapState->awardFlight = true;
        mapState->pendingSilver = silverReward;
    }
    if (GameProperties::exists())
        GameProperties::instance()->save();
}
