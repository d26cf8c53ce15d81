// The list of the game's windows and the content of each: the menus and
// questions, the level start window and the level result windows.

#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "ui_gen.h"

namespace UiGen {

namespace {

// The two volume sliders of the menus, from the window point (x, y).
void volumeSliders(Content& c, int x, int y)
{
    slider(c, "#musicBar", "OPTIONS_MUSIC", x, y);
    slider(c, "#soundBar", "OPTIONS_SOUND", x, y + 60);
}

// The middle of the room between the title ribbon's foot (the art ends 30
// below the window's top edge) and the row of buttons along the bottom:
// content set there leaves as much parchment above it as below, where a
// fixed place left a wide bare band above a short question.
int roomMiddle(const Content& c)
{
    constexpr int RIBBON_FOOT = 30;
    return (RIBBON_FOOT + c.height - BUTTON_HEIGHT - 36) / 2;
}

// A question or message under the title, its lines kept to `measure` so
// that they break evenly rather than leave a word alone; its box of `height`
// stands at `y`, or in the middle of the room above the buttons.
void question(Content& c, const std::string& name, const std::string& key, int measure, int y = -1)
{
    constexpr int HEIGHT = 110;
    if (y < 0)
        y = roomMiddle(c) - HEIGHT / 2;
    text(c, name, key, (c.width - measure) / 2, y, measure, HEIGHT, "question");
}

void exitQuestion(Content& c)
{
    question(c, "#question", "EXIT_QUESTION_TEXT", 320);
}

void confirmExitLevel(Content& c)
{
    question(c, "#question", "CONFIRM_EXIT_LEVEL_TEXT", c.width - 100);
}

void options(Content& c)
{
    volumeSliders(c, 70, 76);
    checkBox(c, "checkFullScreen", "OPTIONS_FULLSCREEN", 78, 212);
    checkBox(c, "checkGameCursor", "OPTIONS_GAME_CURSOR", 78, 260);
    // The social login button; the window keeps it off in this build.
    sceneButton(c, "facebook_btn", "FACEBOOK_BTN_TEXT_CONNECT", c.width - 220, 216, "#facebook_btn_text");
}

void resetQuestion(Content& c)
{
    question(c, "#question", "RESET_QUESTION_TEXT", c.width - 100, 110);
    const int row = 2 * BUTTON_WIDTH + BUTTON_GAP;
    const int x = (c.width - row) / 2;
    const int y = c.height - BUTTON_HEIGHT - 36;
    sceneButton(c, "btnAccept", "RESET_QUESTION_HOLD", x, y);
    c.scene += textObject(c, "#timer", "3", false, x, y - 56, BUTTON_WIDTH, 48, "counter", "0.75 0.35 0.05");
    widgetButton(c, "btnReject", "BUTTON_NO", x + BUTTON_WIDTH + BUTTON_GAP, y);
}

// The two sliders, whose thumbs span 92 from 2 below their point, in the
// middle of the room above the buttons.
void menu(Content& c)
{
    volumeSliders(c, 90, roomMiddle(c) - 48);
}

void help(Content& c)
{
    const char* rows[][3] = {{"HELP_SWAP", "gem_R", "gem_B"},
                             {"HELP_SPECIAL", "bomb_G", "wave_hor_Y"},
                             {"HELP_GOALS", "star_R", ""}};
    int y = 84;
    for (const auto& row : rows) {
        sprite(c, std::string(row[0]) + "_a", "chips_sprites", row[1], 56, y, 0.8f);
        if (row[2][0])
            sprite(c, std::string(row[0]) + "_b", "chips_sprites", row[2], 116, y, 0.8f);
        text(c, std::string("#") + row[0], row[0], 200, y - 6, c.width - 250, 84);
        y += 120;
    }
}

void authors(Content& c)
{
    text(c, "#credits", "AUTHORS_TEXT", 60, 84, c.width - 120, c.height - 200);
}

void everydayBonus(Content& c)
{
    text(c, "#intro", "EVERYDAY_BONUS_TEXT", 50, 76, c.width - 100, 50);
    for (int d = 1; d <= 5; ++d) {
        const int x = 40 + (d - 1) * 136;
        const std::string day = "#day_" + std::to_string(d);
        const float sx = x - c.width / 2.0f;
        const float sy = 140 - c.height / 2.0f;
        Content inner{128, 150, "", "", {}, ""};
        // Inside the day the points are the day's own, from its corner.
        auto at = [&](int px, int py) { return std::pair<int, int>{px + 64, py + 75}; };
        std::string children;
        children += spriteObject(inner, day + "_card", "widget_sprites", "ContentRow", at(0, 0).first,
                                 at(0, 0).second, 128.0f / 220.0f, 150.0f / 32.0f, 3);
        children += textObject(inner, day + "_title", "EVERYDAY_BONUS_DAY_" + std::to_string(d), true, at(0, 6).first,
                               at(0, 6).second, 128, 30, "button");
        children += spriteObject(inner, day + "_silver", "dialogs_sprites", "SilverCoin", at(12, 44).first,
                                 at(12, 44).second, 0.5f, 0.5f, 1);
        children += textObject(inner, "#amount_s", "0", false, at(52, 44).first, at(52, 44).second, 70, 40, "counter",
                               "0.35 0.35 0.42");
        // Only the fifth day gives gold as well (the store's table).
        if (d == 5)
            children += spriteObject(inner, day + "_gold", "dialogs_sprites", "GoldCoin", at(12, 92).first,
                                     at(12, 92).second, 0.5f, 0.5f, 1);
        children += textObject(inner, "#amount_g", "", false, at(52, 92).first, at(52, 92).second, 70, 40, "counter",
                               "0.7 0.45 0.05");
        c.scene += "      <Object name=\"" + day + "\">\n        <Parameters " + attributes(sx, sy, 0, 1, 1, 1) +
                   " Enable=\"1\"/>\n        <Childs>\n" + children + "        </Childs>\n      </Object>\n";
    }
}

void blockerMessage(Content& c)
{
    question(c, "#message", "BLOCKER_TEXT", 340);
}

// The text is the game's, made when a save fails: what, where and why.
void saveProblem(Content& c)
{
    c.scene += textObject(c, "#message", "", false, 50, 86, c.width - 100, 150, "text");
}

// The start window's upper block (number, stars, goals) stands lower while
// no booster slot is shown, so that the window stays balanced; "bonuses0"
// plays its frame 0, the other rows frame 1.
constexpr int UPPER_DROP = 70;

// The goals' band: a card across the window under the stars. While no
// booster slot is shown the card grows by GOALS_GROWTH downwards and its
// goals come down by half that with it ("goalsBand"), so that the card
// fills the slots' room down to where the slots end, as far above the play
// button as they stand, instead of leaving a bare band there.
constexpr int GOALS_TOP = 160;
constexpr int GOALS_HEIGHT = 140;
constexpr int GOALS_GROWTH = 66;

void playLevel(Content& c)
{
    const size_t upperStart = c.scene.size();
    c.scene += textObject(c, "#levelNum", "", false, 50, 36, c.width - 100, 50, "counter", "0.45 0.22 0.05");
    const size_t bandStart = c.scene.size();
    {
        // The card's band, and its brass rule along its foot: stretched with
        // the band, the rule grew into a thick shelf.
        constexpr float BAND_TEXELS = 24.0f, RULE = 3.0f;
        auto card = [&](int top, int height) {
            return attributes(56 - c.width / 2.0f, float(top) - c.height / 2.0f, 4, (c.width - 112) / 220.0f,
                              (float(height) - RULE) / BAND_TEXELS, 0.5f);
        };
        auto rule = [&](int top, int height) {
            return attributes(56 - c.width / 2.0f, float(top + height) - RULE - c.height / 2.0f, 4,
                              (c.width - 112) / 220.0f, 1, 1);
        };
        auto keyed = [&](const char* name, const char* table, auto place) {
            c.scene += std::string("      <Object type=\"Sprite\" name=\"") + name +
                       "\" filename=\"widget_sprites\" tablename=\"" + table + "\">\n        <Parameters " +
                       place(GOALS_TOP, GOALS_HEIGHT) + " Enable=\"1\"/>\n"
                       "        <frames loop=\"0\">\n          <frame StartFrame=\"0\"><Attributes " +
                       place(GOALS_TOP - GOALS_GROWTH / 2, GOALS_HEIGHT + GOALS_GROWTH) +
                       "/></frame>\n          <frame StartFrame=\"1\"><Attributes " + place(GOALS_TOP, GOALS_HEIGHT) +
                       "/></frame>\n        </frames>\n      </Object>\n";
        };
        keyed("goalsCard", "ContentFill", card);
        keyed("goalsRule", "ContentRule", rule);
    }
    // The score target stands alone in the goals' band: centred in it.
    std::string scoreTarget =
        textObject(c, "#score_target_text", "", false, 70, GOALS_TOP + 34, c.width - 140, 76, "counter");
    scoreTarget.replace(scoreTarget.find(" UsePreset="), 0, " HAlign=\"1\" VAlign=\"1\"");
    c.scene += scoreTarget;
    // One goal stands in the middle of the goals' band; two share it.
    std::vector<std::tuple<std::string, int, int>> one;
    std::vector<std::tuple<std::string, int, int>> two;
    for (int i = 1; i <= 2; ++i) {
        // The icon (80 drawn at 0.75) and the line beside it, each centred
        // in the goal's height: set from its middle down, they sat low in
        // the band.
        Content inner{c.width - 200, 70, "", "", {}, ""};
        const std::string name = "#target" + std::to_string(i);
        std::string children;
        children += spriteObject(inner, "#icon", "targets_sprites", "s_walls_ui_p_psd", 36, (70 - 60) / 2, 0.75f,
                                 0.75f, 1);
        children += textObject(inner, "#text", "", false, 100, (70 - 56) / 2, inner.width - 110, 56, "counter");
        auto at = [&](int y) {
            return attributes(100 + inner.width / 2.0f - c.width / 2.0f, y + 35 - c.height / 2.0f, 0, 1, 1, 1);
        };
        const int single = GOALS_TOP + (GOALS_HEIGHT - 70) / 2;
        const int paired = GOALS_TOP + 2 + (i - 1) * 70;
        c.scene += "      <Object name=\"" + name + "\">\n        <Parameters " + at(paired) +
                   " Enable=\"0\"/>\n        <frames loop=\"0\">\n          <frame StartFrame=\"0\"><Attributes " +
                   at(single) + "/></frame>\n          <frame StartFrame=\"1\"><Attributes " + at(paired) +
                   "/></frame>\n        </frames>\n        <Childs>\n" + children +
                   "        </Childs>\n      </Object>\n";
        if (i == 1)
            one.emplace_back(name, 0, 0);
        two.emplace_back(name, 1, 1);
    }
    marker(c, "goals1", one);
    marker(c, "goals2", two);
    {
        const std::string band = c.scene.substr(bandStart);
        c.scene.resize(bandStart);
        auto at = [&](int drop) { return attributes(0, float(drop), 0, 1, 1, 1); };
        c.scene += "      <Object name=\"goalsBand\">\n        <Parameters " + at(0) +
                   " Enable=\"1\"/>\n        <frames loop=\"0\">\n          <frame StartFrame=\"0\"><Attributes " +
                   at(GOALS_GROWTH / 2) + "/></frame>\n          <frame StartFrame=\"1\"><Attributes " + at(0) +
                   "/></frame>\n        </frames>\n        <Childs>\n" + band + "        </Childs>\n      </Object>\n";
    }
    // Beside the level number: this level runs against the clock.
    sprite(c, "#time_limit_icon", "ui_sprites", "TimeLimitIcon", c.width / 2 + 96, 30, 0.7f);
    playLevelStars(c);
    const std::string upper = c.scene.substr(upperStart);
    c.scene.resize(upperStart);
    auto at = [&](int drop) { return attributes(0, float(drop), 0, 1, 1, 1); };
    c.scene += "      <Object name=\"upper\">\n        <Parameters " + at(0) +
               " Enable=\"1\"/>\n        <frames loop=\"0\">\n          <frame StartFrame=\"0\"><Attributes " +
               at(UPPER_DROP) + "/></frame>\n          <frame StartFrame=\"1\"><Attributes " + at(0) +
               "/></frame>\n        </frames>\n        <Childs>\n" + upper + "        </Childs>\n      </Object>\n";
    playLevelSlots(c);
    playLevelSilver(c);
    friendPanels(c, true);
}

}  // namespace

// --- The level result windows ---

namespace {

// The level's title, a row of three star slots ("stars0" plays the row in
// dim; "stars<n>" lights the first n one after the other) and the empty
// friend panels' markers.
void resultHeader(Content& c, bool lit)
{
    constexpr int STAR_DELAY = 8;
    c.scene += textObject(c, "#levelNum", "", false, 60, 40, c.width - 120, 44, "counter", INK);
    const float scale = 1.6f;
    const float size = 48 * scale;
    std::vector<std::tuple<std::string, int, int>> row;
    for (int i = 0; i < 3; ++i) {
        const float x = c.width / 2.0f + (i - 1) * 110.0f - size / 2.0f;
        const float y = (i == 1 ? 98.0f : 114.0f);
        keyedSprite(c, "slot" + std::to_string(i + 1), "map_sprites", "StarDim", x, y, 24, 1.2f * scale, 0, scale, 1,
                    8, 2);
        row.emplace_back("slot" + std::to_string(i + 1), 0, 8);
        // The lit star: the dialogs' gold star (80 texels, its glow in
        // them) over the slot, landing from large.
        if (lit)
            keyedSprite(c, "star" + std::to_string(i + 1), "dialogs_sprites", "StarIcon", x - 40 * scale * 0.6f + 24,
                        y - 40 * scale * 0.6f + 24, 40, 2.0f * scale * 0.6f, 0, scale * 0.6f * 1.25f, 1,
                        STAR_DELAY * i + 10, 1, STAR_DELAY * i);
    }
    marker(c, "stars0", row);
    if (lit) {
        for (int n = 1; n <= 3; ++n) {
            std::vector<std::tuple<std::string, int, int>> stars = row;
            // Each star waits for the one before it: its first key is
            // held for a while.
            for (int i = 0; i < n; ++i)
                stars.emplace_back("star" + std::to_string(i + 1), 0, STAR_DELAY * i + 10);
            marker(c, "stars" + std::to_string(n), stars);
        }
    }
    marker(c, "leftPanel", {});
    marker(c, "bottomPanel", {});
}

// The festive touches of a win: a warm glow behind the star row, amber
// sparkles about it, and a lantern at each side.
void festoon(Content& c)
{
    c.scene += "      <Object type=\"Sprite\" name=\"starGlow\" filename=\"fx_sprites\" tablename=\"Glow\">\n"
               "        <Parameters " +
               attributes(c.width / 2.0f - 210 - c.width / 2.0f, 30 - c.height / 2.0f, 4, 420.0f / 64.0f,
                          170.0f / 64.0f, 0.55f, "1 0.72 0.28") +
               " Enable=\"1\"/>\n      </Object>\n";
    const float sparkles[][3] = {{150, 80, 0.7f}, {205, 150, 0.45f}, {440, 70, 0.6f}, {492, 146, 0.5f},
                                 {300, 52, 0.4f}, {372, 160, 0.35f}};
    for (size_t i = 0; i < std::size(sparkles); ++i)
        sprite(c, "sparkle" + std::to_string(i), "fx_sprites", "Sparkle", sparkles[i][0], sparkles[i][1],
               sparkles[i][2], 1.5f);
    sprite(c, "lanternLeft", "menu_sprites", "Lantern", 36, 150, 0.34f, 0.5f);
    sprite(c, "lanternRight", "menu_sprites", "Lantern", c.width - 80, 150, 0.34f, 0.5f);
}

// A row of the results: a card across the window with its label or icon at
// the left and its figure at the right.
void resultRow(Content& c, const std::string& name, int y)
{
    c.scene += spriteObject(c, name + "Card", "widget_sprites", "ContentRow", 150, y, 340.0f / 220.0f, 52.0f / 32.0f,
                            3);
}

void winLevel(Content& c)
{
    festoon(c);
    resultHeader(c, true);
    resultRow(c, "scoreRow", 196);
    text(c, "#scoreLabel", "WIN_SCORE", 172, 208, 140, 40);
    c.scene += textObject(c, "#score", "0", false, 300, 200, 170, 44, "counter", "0.55 0.3 0.05");
    // The silver's row says what it counts, as the score's does, its coin
    // between the word and the figure.
    resultRow(c, "moneyRow", 256);
    text(c, "#moneyLabel", "WIN_SILVER", 172, 268, 100, 40);
    constexpr int COIN_X = 262;
    sprite(c, "coin", "dialogs_sprites", "SilverCoin", COIN_X, 262, 0.5f);
    c.scene += textObject(c, "#money", "0", false, 300, 260, 170, 44, "counter", "0.35 0.35 0.42");
    // Six bursts about the coin, played in turn as the coins count up.
    const int count = 6;
    for (int i = 0; i < count; ++i) {
        const float dx = (i % 3) * 16.0f - 16.0f;
        const float dy = (i / 3) * 20.0f - 10.0f;
        keyedSprite(c, "silverBurst" + std::to_string(i), "fx_sprites", "Sparkle", COIN_X + 4 + dx, 254 + dy, 32,
                    0.5f, 1, 1.4f, 0, 8, 0);
        // Each burst rings its own coin, so quick steps overlap as coins do.
        const std::string clink = "clink" + std::to_string(i);
        c.scene += "      <Object type=\"Sound\" name=\"" + clink +
                   "\" filename=\"coin_clink_sound\">\n        <Parameters X=\"0\" Y=\"0\" Z=\"0\" Angle=\"0\" R=\"1\" "
                   "G=\"1\" B=\"1\" A=\"1\" PivotPointX=\"0\" PivotPointY=\"0\" Enable=\"1\" Volume=\"0.8\" "
                   "Playing=\"0\" SoundGroup=\"0\" priority=\"30\"/>\n        <frames loop=\"0\">\n";
        for (const auto& [frame, on] : {std::pair{0, 1}, std::pair{8, 0}})
            c.scene += "          <frame StartFrame=\"" + std::to_string(frame) +
                       "\"><Attributes X=\"0\" Y=\"0\" Z=\"0\" angle=\"0\" scaleX=\"1\" scaleY=\"1\" R=\"1\" G=\"1\" "
                       "B=\"1\" A=\"1\" PivotPointX=\"0\" PivotPointY=\"0\" Volume=\"0.8\" playSound=\"" +
                       std::to_string(on) + "\"/></frame>\n";
        c.scene += "        </frames>\n      </Object>\n";
        marker(c, "silverEffect[" + std::to_string(i) + "]",
               {{"silverBurst" + std::to_string(i), 0, 8}, {clink, 0, 8}});
    }
    marker(c, "#effectCount:" + std::to_string(count), {});
    friendPanels(c, false, true);
}

void failLevel(Content& c)
{
    resultHeader(c, false);
    // The lanterns of the win, gone out: dusk-blue and half clear.
    for (const auto& [name, x] : {std::pair{"lanternLeft", 36}, std::pair{"lanternRight", c.width - 80}})
        c.scene += "      <Object type=\"Sprite\" name=\"" + std::string(name) +
                   "\" filename=\"menu_sprites\" tablename=\"Lantern\">\n        <Parameters " +
                   attributes(x - c.width / 2.0f, 150 - c.height / 2.0f, 0.5f, 0.34f, 0.34f, 0.6f, "0.5 0.5 0.75") +
                   " Enable=\"1\"/>\n      </Object>\n";
    resultRow(c, "scoreRow", 206);
    c.scene += textObject(c, "#score", "", false, 60, 210, c.width - 120, 48, "counter", "0.55 0.3 0.05");
    // Why the level was lost: what is left of its goals, in ink under the
    // score.
    c.scene += textObject(c, "#reason", "", false, 40, 266, c.width - 80, 40, "button", INK);
    friendPanels(c, false, true);
}

// --- The out-of-moves offer ---

// One goal's panel: its icon (replaced by the game with the goal's own), a
// tick when the goal is met, a dim cross while it is not, and "7/10".
std::string goalPanel(const Content& c, const std::string& name, int x, int y, int w)
{
    Content inner{w, 72, "", "", {}, ""};
    std::string children;
    children += spriteObject(inner, "card", "widget_sprites", "ContentRow", 0, 0, float(w) / 220.0f, 72.0f / 32.0f, 3);
    children += spriteObject(inner, "icon", "targets_sprites", "s_walls_ui_p_psd", 12, 8, 0.7f, 0.7f, 1);
    children += textObject(inner, "text", "", false, 90, 14, w - 160, 44, "counter");
    children += spriteObject(inner, "check", "widget_sprites", "CheckTick", w - 60, 14, 1.0f, 1.0f, 1);
    children += spriteObject(inner, "uncheck", "widget_sprites", "CheckBox", w - 60, 14, 1.0f, 1.0f, 1);
    return "      <Object name=\"" + name + "\">\n        <Parameters " +
           attributes(x + w / 2.0f - c.width / 2.0f, y + 36 - c.height / 2.0f, 0, 1, 1, 1) +
           " Enable=\"0\"/>\n        <Childs>\n" + children + "        </Childs>\n      </Object>\n";
}

// The level's number, the goals with their progress (or the score target in
// their place), the player's gold and silver, and the price of going on.
void nomovesLevel(Content& c)
{
    c.scene += textObject(c, "#levelNum", "", false, 60, 40, c.width - 120, 44, "counter", INK);
    c.scene += textObject(c, "#score_target_text", "", false, 60, 110, c.width - 120, 60, "text");
    c.scene += goalPanel(c, "target1", 70, 96, c.width - 140);
    c.scene += goalPanel(c, "target2", 70, 180, c.width - 140);
    // "goals1" and "goals2" bring in the panels in use.
    for (int n = 1; n <= 2; ++n) {
        std::vector<std::tuple<std::string, int, int>> panels;
        for (int i = 1; i <= n; ++i)
            panels.emplace_back("target" + std::to_string(i), 0, 8);
        marker(c, "goals" + std::to_string(n), panels);
    }
    // The purse: gold then silver, on the left of the offer row.
    const int row = 272;
    sprite(c, "goldCoin", "dialogs_sprites", "GoldCoin", 70, row, 0.5f);
    c.scene += textObject(c, "#gold", "0", false, 110, row + 2, 110, 40, "counter", "0.7 0.45 0.05");
    sprite(c, "silverCoin", "dialogs_sprites", "SilverCoin", 230, row, 0.5f);
    c.scene += textObject(c, "#silver", "0", false, 270, row + 2, 110, 40, "counter", "0.35 0.35 0.42");
    // The offer: what is bought and what it costs.
    sprite(c, "#limit_icon", "ui_sprites", "s_plus_5_icon_ui_p_psd", c.width - 240, row - 6, 0.8f);
    sprite(c, "priceCoin", "dialogs_sprites", "SilverCoin", c.width - 170, row, 0.5f);
    c.scene += textObject(c, "#price", "250", false, c.width - 130, row + 2, 90, 40, "counter", "0.35 0.35 0.42");
}

}  // namespace

const std::vector<Window>& windows()
{
    static const std::vector<Window> list = {
        {"options_window", "OptionsWindow", "The options window, opened from the main menu.", "OPTIONS_TITLE", 600,
         420, true, {{"btnReset", "OPTIONS_RESET"}, {"btnAccept", "BUTTON_OK"}}, options},
        // The two questions asked over another window take that window's
        // size, so that its ribbon and buttons lie wholly under theirs.
        {"reset_question_window", "ResetQuestionWindow",
         "The question before the progress is reset; its accept button is held.", "RESET_QUESTION_TITLE", 600, 420,
         false, {}, resetQuestion},
        {"buy_valuta_window", "BuyValutaWindow", "The currency shop.", "WINDOW_SHOPPING_CURRENCY_TITLE", 520, 600,
         true, {}, valutaShop},
        {"exit_question_window", "ExitQuestionWindow", "The question before the game ends.", "EXIT_QUESTION_TITLE",
         520, 260, false, {{"btnAccept", "BUTTON_YES"}, {"btnReject", "BUTTON_NO"}}, exitQuestion},
        {"ingame_menu", "InGameMenu", "The in-level menu.", "INGAME_MENU_TITLE", 600, 300, true,
         {{"btnHelp", "MENU_HELP"}, {"btnMap", "INGAME_MENU_MAP"}, {"btnAccept", "BUTTON_OK"}}, menu},
        {"confirm_exit_level_window", "ConfirmExitLevelWindow", "The question before a level is left.",
         "CONFIRM_EXIT_LEVEL_TITLE", 600, 300, false, {{"btnAccept", "BUTTON_YES"}, {"btnReject", "BUTTON_NO"}},
         confirmExitLevel},
        {"map_menu", "MapMenu", "The map's menu.", "MAP_MENU_TITLE", 600, 300, true,
         {{"btnHelp", "MENU_HELP"}, {"btnMainMenu", "MAP_MENU_MAIN_MENU"}, {"btnAccept", "BUTTON_OK"}}, menu},
        {"help_window", "HelpWindow", "The help page: swapping, special chips and goals.", "HELP_TITLE", 720, 500,
         true, {}, help},
        {"authors_window", "AuthorsWindow", "The credits.", "AUTHORS_TITLE", 600, 420, true, {}, authors},
        {"everyday_bonus_window", "EverydayBonusWindow", "The everyday gifts of five days.", "EVERYDAY_BONUS_TITLE",
         760, 400, false, {{"btnOk", "BUTTON_OK"}}, everydayBonus},
        {"blocker_message_window", "BlockerMessageWindow", "The message on a closed way of the map.", "BLOCKER_TITLE",
         560, 320, true, {{"btnBuyStars", "BLOCKER_BUY_STARS"}}, blockerMessage},
        {"win_level_window", "WinLevelWindow", "The won level's window.", "WIN_TITLE", 640, 440, true,
         {{"btnNext", "WIN_NEXT"}}, winLevel},
        {"fail_level_window", "FailLevelWindow", "The lost level's window.", "FAIL_TITLE", 640, 400, true,
         {{"btnReplay", "FAIL_REPLAY"}}, failLevel},
        {"play_level_window", "PlayLevelWindow", "The level start window.", "PLAY_LEVEL_TITLE", 640, 560, true,
         {{"btnPlay", "PLAY_LEVEL_PLAY"}}, playLevel},
        {"buy_heart_window", "BuyHeartWindow", "The heart shop, opened from the map.", "BUY_HEART_TITLE", 560, 420,
         true, {}, heartShop},
        {"holiday_purchase_window", "HolidayPurchaseWindow", "The time-limited offer of the map's top panel.",
         "HOLIDAY_PURCHASE_TITLE", 600, 440, true, {{"btnBuy", "SHOP_BUY"}}, holidayOffer},
        {"save_problem_window", "SaveProblemWindow", "The message that the progress could not be saved.",
         "SAVE_PROBLEM_TITLE", 600, 340, false, {{"btnOk", "BUTTON_OK"}}, saveProblem},
        {"nomoves_level_window", "NomovesLevelWindow", "The offer of more moves or time when a level runs out.",
         "NOMOVES_TITLE", 640, 420, false, {{"btnEndLevel", "NOMOVES_END_LEVEL"}, {"btnContinue", "NOMOVES_CONTINUE"}},
         nomovesLevel},
    };
    return list;
}

}  // namespace UiGen
