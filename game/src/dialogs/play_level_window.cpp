/*
 * The level start window. open runs the level's script in a fresh Lua context and reads its
 * GameField table into a LevelPreview. From that preview it fills the time-limit icon, up to two
 * goal panels (or a score target when there are none), the booster slots and the stars marker. A
 * level whose script is missing, broken or unreadable sends the game back to the map instead.
 * Clicking an armed slot sells the booster back for silver; clicking an unarmed slot opens the
 * info bubble, and a BOUGHT result from it plays the slot's "buy" marker. play sets result to PLAY
 * before hiding.
 */
#include "dialogs/play_level_window.h"

#include <lua.hpp>

#include <algorithm>
#include <string>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/info_passive_bonus_window.h"
#include "fatal_error.h"
#include "flow/game_state_manager.h"
#include "flow/localized_format.h"
#include "flow/main_mode_map_state.h"
#include "flow/main_mode.h"
#include "flow/scene_markers.h"
#include "game_helpers/goals_helper.h"
#include "game_helpers/passive_bonus.h"
#include "log_system.h"
#include "lua_context.h"
#include "meta/game_properties.h"
#include "meta/player_profile.h"
#include "meta/progress_saver.h"
#include "tutorial/game_event.h"
#include "tutorial/tutorial_registry.h"
#include "ui/ui_widget.h"
#include "utils.h"


namespace {

PlayerProfile* profile()
{
    // Returns null when the game properties do not exist; callers check for it.
    return GameProperties::exists() ? GameProperties::instance()->profile() : nullptr;
}

// Calls `each` with every value of the table on the top of the stack.
template <typename F>
void forEachValue(lua_State* state, F each)
{
    // The table's absolute index is taken before nil is pushed, because lua_next needs a fixed
    // index while the stack grows. Each pass pops the value and keeps the key for the next call.
    const int table = lua_gettop(state);
    lua_pushnil(state);
    while (lua_next(state, table) != 0) {
        each();
        lua_pop(state, 1);
    }
}

int numberField(lua_State* state, int table, const char* name, int fallback)
{
    VQ::protectedGetField(state, table, name);
    // A missing, nil or non-number field gives the fallback. A number is truncated by the cast;
    // for example, 2.7 gives 2.
    const int value = lua_type(state, -1) == LUA_TNUMBER ? static_cast<int>(lua_tonumber(state, -1)) : fallback;
    lua_pop(state, 1);
    return value;
}

void setNodeText(AE::ISceneNode* node, const std::string& text)
{
    if (auto* label = dynamic_cast<AE::TextSceneNode*>(node))
        label->setText(text);
}

}  // namespace

bool readLevelPreview(lua_State* state, LevelPreview& preview)
{
    VQ::LuaStackGuard guard(state);
    VQ::protectedGetField(state, LUA_GLOBALSINDEX, "GameField");
    if (!lua_istable(state, -1))
        return false;
    const int field = lua_gettop(state);
    // Reading into a local and assigning only on success leaves the caller's preview untouched
    // when reading fails.
    LevelPreview read;
    read.targetChips = numberField(state, field, "TargetChips", 0);
    // Any non-zero LevelLimitType counts as a time limit.
    read.timeLimit = numberField(state, field, "LevelLimitType", 0) != 0;
    VQ::protectedGetField(state, field, "LevelGoals");
    if (lua_istable(state, -1)) {
        // The window has room for two goal kinds; any further ones are dropped.
        size_t n = 0;
        // Only number entries take one of the two slots; other values are skipped without using a
        // slot.
        forEachValue(state, [&] {
            if (n < 2 && lua_type(state, -1) == LUA_TNUMBER)
                read.goalKinds[n++] = static_cast<int>(lua_tonumber(state, -1));
        });
    }
    // Pops LevelGoals, whether or not it was a table.
    lua_pop(state, 1);
    // The falling count starts from TargetChips, and each Falling chip in Chips adds to it. For
    // example, TargetChips 5 and two Falling chips give 7.
    read.counts[GOAL_FALLING] = read.targetChips;
    VQ::protectedGetField(state, field, "Chips");
    if (lua_istable(state, -1)) {
        forEachValue(state, [&] {
            if (!lua_istable(state, -1))
                return;
            VQ::protectedGetField(state, -1, "Type");
            const std::string type = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "";
            lua_pop(state, 1);
            // The order of tests matters: "StrongWall" also contains "Wall", so it is tested
            // first. The wall and falling kinds match on a substring; ChipUp must match exactly.
            if (type.find("StrongWall") != std::string::npos)
                ++read.counts[GOAL_STRONG_WALLS];
            else if (type.find("Wall") != std::string::npos)
                ++read.counts[GOAL_WALLS];
            else if (type.find("Falling") != std::string::npos)
                ++read.counts[GOAL_FALLING];
            else if (type == "ChipUp")
                ++read.counts[GOAL_CHIP_UP];
        });
    }
    lua_pop(state, 1);
    VQ::protectedGetField(state, field, "Grid");
    if (lua_istable(state, -1)) {
        VQ::protectedGetField(state, -1, "Cells");
        if (lua_istable(state, -1)) {
            forEachValue(state, [&] {
                // The cell table is at the top of the stack. Only cells with Solidity above 1
                // count as tiles; a cell without Solidity takes the fallback 1 and is not counted.
                if (lua_istable(state, -1) && numberField(state, lua_gettop(state), "Solidity", 1) > 1)
                    ++read.counts[GOAL_TILES];
            });
        }
        // Pops Cells, whether or not it was a table; the next pop removes Grid.
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    // A read a metamethod failed makes the preview worthless.
    if (!VQ::scriptReadError(state).empty())
        return false;
    preview = read;
    return true;
}

std::vector<int> goalPanelKinds(const LevelPreview& preview)
{
    std::vector<int> kinds;
    // The panels follow this fixed order, not the script's, and there are at most two. A kind
    // listed twice appears once. For example, goalKinds {GOAL_CHIP_UP, GOAL_WALLS} gives
    // [GOAL_WALLS, GOAL_CHIP_UP].
    for (int kind : {GOAL_WALLS, GOAL_TILES, GOAL_FALLING, GOAL_STRONG_WALLS, GOAL_CHIP_UP})
        if (kinds.size() < 2 && (preview.goalKinds[0] == kind || preview.goalKinds[1] == kind))
            kinds.push_back(kind);
    return kinds;
}

// These are silver prices; clickSlot refunds the same amount when an armed booster is sold back.
int boosterPrice(int kind)
{
    switch (kind) {
    case BOOSTER_COLOR:
        return 110;
    case BOOSTER_MOVES:
        return 50;
    case BOOSTER_BOMB:
        return 75;
    default:
        return 0;
    }
}

PlayLevelWindow::PlayLevelWindow() : DialogWindow("play_level_window_ui", "PlayLevelWindow", "gui")
{
    bindButton("btnPlay", this, &PlayLevelWindow::play);
    bindWayBack("btnClose", this, &PlayLevelWindow::close);
    friendPanels.attach(this);
    bindButton("btnBonusBuy1", this, &PlayLevelWindow::clickSlot0);
    bindButton("btnBonusBuy2", this, &PlayLevelWindow::clickSlot1);
    bindButton("btnBonusBuy3", this, &PlayLevelWindow::clickSlot2);
    // The bubble is created here and marked for removal in the destructor. The window listens to
    // it so onHidden can see a BOUGHT result.
    info = new InfoPassiveBonusWindow();
    info->addListener(this);
}

PlayLevelWindow::~PlayLevelWindow()
{
    info->removeListener(this);
    info->removalMark = true;
}

void PlayLevelWindow::open(LevelInfo* record, bool currencyPanel)
{
    if (!record)
        return;
    level = record;
    // Each open resets result to CLOSED, so only play() leaves PLAY behind.
    result = CLOSED;
    // The script name is the level file, then the mode's suffix, then "_lua". For example, file
    // "lvl5" with no mode gives "lvl5_lua".
    const std::string name = record->file + (mode ? mode->suffix : std::string()) + "_lua";
    VQ::LuaContext script;
    std::string error;
    if (!script.runFile(name, &error)) {
        // A failed run with an empty error is treated as a missing file and asserts; a failure
        // with an error message is logged.
        if (error.empty())
            VQ::assertFailed("VQ", VQ::formatString("Not found %s level file!", name.c_str()),
                             "..\\src\\dialogs\\play_level_window", 116);
        // A script that is there but broken is the level's fault, not the
        // game's: the player stays on the map, as when the level fails to
        // load once started.
        VQ::log(VQ::formatString("ERROR: Level '%s' could not be loaded or run: %s; back to the map", name.c_str(),
                                 error.c_str()));
        leaveForTheMap();
        return;
    }
    if (!readLevelPreview(script.state(), preview)) {
        // scriptReadError tells a failed read apart from a plain missing GameField table.
        const std::string readError = VQ::scriptReadError(script.state());
        if (readError.empty())
            VQ::log(VQ::formatString("ERROR: Level '%s' has no GameField table; back to the map", name.c_str()));
        else
            VQ::log(VQ::formatString("ERROR: Level '%s' could not be read: %s; back to the map", name.c_str(),
                                     readError.c_str()));
        leaveForTheMap();
        return;
    }
    if (AE::ISceneNode* icon = sceneNode("#time_limit_icon"))
        icon->setEnabled(preview.timeLimit);
    // Slots are filled after the preview is read because their sprites depend on
    // preview.timeLimit.
    fillSlots();
    fillGoals();
    // starCount is kept for onMarkerFinished, which plays "stars<count>" once "show" ends;
    // "stars0" starts here first.
    starCount = record->stars();
    if (scene)
        if (AE::Marker* stars = scene->requireMarker("stars0"))
            stars->start(true);
    setNodeText(sceneNode("#levelNum"), formatLocalized("LEVEL_NUM", record->title));
    friendPanels.rewind();
    setSocialButtons(socialSessionOpen());
    // The flag is remembered so that hide plays "hide_valuta_panel" only when the panel was shown.
    showCurrencyPanel = currencyPanel;
    if (showCurrencyPanel)
        startMarkerIfPresent(scene, "show_valuta_panel");
    fillFriendRows();
    show(true);
}

void PlayLevelWindow::leaveForTheMap()
{
    // This does nothing without a mode or a state manager. When the map state is already current,
    // it does not switch again.
    if (!mode || !GameStateManager::exists())
        return;
    if (GameStateManager::instance()->getCurrent() != static_cast<IGameState*>(mode->mapState))
        mode->goToMap();
}

void PlayLevelWindow::fillGoals()
{
    // goalPanelKinds returns at most two kinds, so panels[i] stays within bounds.
    AE::ISceneNode* panels[2] = {sceneNode("#target1"), sceneNode("#target2")};
    const std::vector<int> kinds = goalPanelKinds(preview);
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (!panels[i])
            continue;
        if (auto* icon = dynamic_cast<AE::SpriteSceneNode*>(panels[i]->findNode("#icon")))
            icon->loadSprite("targets_sprites", goalTypeSpriteName(kinds[i]));
        setNodeText(panels[i]->findNode("#text"),
                    formatLocalized(goalTypeTextKey(kinds[i]), preview.counts[kinds[i]]));
        panels[i]->setEnabled(true);
    }
    AE::ISceneNode* scoreTarget = sceneNode("#score_target_text");
    // With no goal kinds, the score target shows the first star score and both panels are
    // disabled.
    if (kinds.empty()) {
        if (scoreTarget) {
            scoreTarget->setEnabled(true);
            setNodeText(scoreTarget, formatLocalized("SCORE_TARGET", level->starScores[0]));
        }
        for (AE::ISceneNode* panel : panels)
            if (panel)
                panel->setEnabled(false);
        return;
    }
    if (scoreTarget)
        scoreTarget->setEnabled(false);
    // With one kind, the "goals1" layout is used and the second panel is turned off; with two,
    // "goals2" is used.
    if (kinds.size() == 1) {
        startMarkerIfPresent(scene, "goals1");
        if (panels[1])
            panels[1]->setEnabled(false);
    } else {
        startMarkerIfPresent(scene, "goals2");
    }
}

void PlayLevelWindow::fillSlots()
{
    PlayerProfile* player = profile();
    // All three slots are cleared to -1 on each open, so slots past the unlocked ones hold no
    // kind.
    slotKinds = {-1, -1, -1};
    int n = 0;
    // Filling stops at three slots, at the end of the list, or at the first -1. For example,
    // unlocked [2, -1, 0] gives n = 1.
    if (player)
        while (n < 3 && n < static_cast<int>(player->unlockedPassiveBonuses.size()) &&
               player->unlockedPassiveBonuses[n] != -1) {
            slotKinds[n] = player->unlockedPassiveBonuses[n];
            ++n;
        }
    // The "bonuses<n>" marker lays out the row for n slots, e.g. "bonuses2".
    startMarkerIfPresent(scene, VQ::formatString("bonuses%d", n));
    for (int i = 0; i < 3; ++i) {
        AE::ISceneNode* slot = sceneNode(VQ::formatString("#bonus%d", i));
        if (!slot)
            continue;
        slot->setEnabled(i < n);
        if (i >= n)
            continue;
        const int kind = slotKinds[i];
        if (auto* face = dynamic_cast<AE::SpriteSceneNode*>(slot->findNode("regular")))
            face->loadSprite("ui_sprites", boosterLook(kind, preview.timeLimit).slotSprite);
        // Only a kind in range is checked in passiveBonusArmed. An armed slot jumps to the end of
        // "buy", any other to the end of "sell".
        const bool armed = kind >= 0 && kind < BOOSTER_KIND_COUNT && player->passiveBonusArmed[kind] != 0;
        // A slot without the marker skips the jump rather than failing.
        skipMarkerToEnd(slot, armed ? "buy" : "sell");
    }
}

void PlayLevelWindow::clickSlot(int index)
{
    // Clicks are ignored unless the window is shown and the index is 0, 1 or 2.
    if (state != SHOWN || index < 0 || index > 2)
        return;
    const int kind = slotKinds[index];
    PlayerProfile* player = profile();
    if (!player || kind < 0 || kind >= BOOSTER_KIND_COUNT)
        return;
    // Selling back an armed booster lowers its purchase count, disarms it, refunds its price in
    // silver (clamped at zero) and saves at once.
    if (player->passiveBonusArmed[kind] != 0) {
        player->passiveBonusPurchases[kind].count -= 1;
        player->passiveBonusArmed[kind] = 0;
        player->silver = std::max(player->silver + boosterPrice(kind), 0);
        if (ProgressSaver::exists())
            ProgressSaver::instance()->saveNow();
        startMarkerIfPresent(sceneNode(VQ::formatString("#bonus%d", index)), "sell");
        return;
    }
    if (!info)
        return;
    // The bubble's placement follows the slot's position in the row.
    static const char* const placements[] = {"left", "center", "right"};
    info->timeLimit = preview.timeLimit;
    info->open(kind, placements[index]);
    // infoSlot is remembered so that anchorInfo, also called from refreshScene, finds the same
    // slot again.
    infoSlot = index;
    anchorInfo();
}

void PlayLevelWindow::anchorInfo()
{
    AE::ISceneNode* slot = sceneNode(VQ::formatString("#bonus%d", infoSlot));
    AE::ISceneNode* face = slot ? slot->findNode("regular") : nullptr;
    if (!face || !info)
        return;
    // The bubble's x is the face's world x plus half its scaled width. For example, width 80 at
    // scaleX 1.5 adds 60.
    const float halfWidth = face->getSize().x * face->scaleX / 2.0f;
    info->anchorAt(VQ::Vector2f(face->worldPosition.x + halfWidth, face->worldPosition.y));
}

void PlayLevelWindow::refreshScene()
{
    DialogWindow::refreshScene();
    // While the bubble is not hidden, it is re-anchored after every refresh so it follows the
    // slot.
    if (info && info->state != HIDDEN)
        anchorInfo();
}

void PlayLevelWindow::onHidden(DialogWindow* window)
{
    // Only a BOUGHT close of the bubble counts. Every slot holding the bought kind plays "buy".
    if (window != info || info->result != InfoPassiveBonusWindow::BOUGHT)
        return;
    for (int i = 0; i < 3; ++i)
        if (slotKinds[i] == info->kind)
            startMarkerIfPresent(sceneNode(VQ::formatString("#bonus%d", i)), "buy");
}

void PlayLevelWindow::hide()
{
    // The panel's hide marker plays only from the shown state and only when the panel was turned
    // on in open.
    if (state == SHOWN && showCurrencyPanel)
        startMarkerIfPresent(scene, "hide_valuta_panel");
    DialogWindow::hide();
}

void PlayLevelWindow::update(float dt)
{
    (void)dt;
    // The slots' row is laid out by the number of slots: the buttons stay
    // on the faces.
    for (int i = 0; i < 3; ++i) {
        AE::ISceneNode* slot = sceneNode(VQ::formatString("#bonus%d", i));
        // The button names are 1-based while the slot nodes are 0-based, so slot i gets
        // btnBonusBuy(i+1).
        placeWidgetOver(root, VQ::formatString("btnBonusBuy%d", i + 1), slot ? slot->findNode("socket") : nullptr);
    }
    if (showCurrencyPanel)
        if (PlayerProfile* player = profile())
            setNodeText(sceneNode("#silver"), VQ::formatString("%d", player->silver));
}

void PlayLevelWindow::onMarkerFinished(AE::Marker* marker)
{
    // When "show" ends, a tutorial event is sent, the window is made SHOWN with its buttons
    // enabled if it is not already, and the stars marker for starCount starts. The base handler
    // still runs afterwards.
    if (marker && marker->name == "show") {
        if (TutorialRegistry::exists())
            TutorialRegistry::instance()->dispatchEvent(new PlayLevelWindowGameEvent(this));
        if (state != SHOWN) {
            state = SHOWN;
            setButtonsEnabled(true, root);
        }
        if (scene)
            if (AE::Marker* stars = scene->requireMarker(VQ::formatString("stars%d", starCount)))
                stars->start(true);
    }
    DialogWindow::onMarkerFinished(marker);
}

void PlayLevelWindow::play()
{
    if (state != SHOWN)
        return;
    // result is set before hide so listeners see PLAY when the window hides.
    result = PLAY;
    hide();
}

void PlayLevelWindow::close()
{
    hide();
}
