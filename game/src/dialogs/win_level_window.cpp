/*
 * Runs the win window each time a level is won. open resets the numbers to 0 and the stars to
 * their start frames. The show marker's end starts the stars marker for the stars reached, and
 * that marker's end starts the count-up. update then counts the score and coins up over COUNT_TIME
 * seconds. Hiding before the stars finish also starts the count-up, and a hiding window jumps it
 * straight to its final numbers; the buttons act only while the window is shown.
 */
#include "dialogs/win_level_window.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "flow/localized_format.h"
#include "flow/main_mode.h"
#include "log_system.h"

namespace {

constexpr const char* EFFECT_COUNT_PREFIX = "#effectCount:";

}  // namespace

WinLevelWindow::WinLevelWindow() : DialogWindow("win_level_window_ui", "WinLevelWindow", "gui")
{
    bindWayBack("btnClose", this, &WinLevelWindow::close);
    bindButton("btnNext", this, &WinLevelWindow::next);
    leftPanel = listenToMarker("leftPanel");
    bottomPanel = listenToMarker("bottomPanel");
    friendPanels.attach(this);
    if (scene)
        effectCount = effectCountOf(*scene);
    // Markers "stars0" to "stars3", indexed by the number of stars reached, so `stars` (0 to 3)
    // picks one; a missing marker stays a null entry and is skipped.
    for (int i = 0; i <= 3; ++i)
        starMarkers.push_back(listenToMarker(VQ::formatString("stars%d", i)));
}

WinLevelWindow::~WinLevelWindow()
{
    // The markers belong to the scene, so the window unregisters itself from each before it goes.
    for (AE::Marker* marker : starMarkers)
        if (marker)
            marker->removeListener(this);
    if (leftPanel)
        leftPanel->removeListener(this);
    if (bottomPanel)
        bottomPanel->removeListener(this);
}

int WinLevelWindow::effectCountOf(const AE::ISceneNode& scene)
{
    for (const auto& marker : scene.markers) {
        // This is a starts-with test, and the first matching marker decides. Its leading digits
        // and minus signs go to atoi: "#effectCount:12x" gives 12, and "#effectCount:" alone gives
        // 0.
        if (marker->name.rfind(EFFECT_COUNT_PREFIX, 0) != 0)
            continue;
        std::string digits;
        for (char c : marker->name.substr(std::char_traits<char>::length(EFFECT_COUNT_PREFIX))) {
            if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-')
                break;
            digits += c;
        }
        return std::atoi(digits.c_str());
    }
    return 0;
}

int WinLevelWindow::starsReached(const LevelInfo& level, int score)
{
    int reached = 0;
    // Counts the thresholds met in order: with star scores 1000, 2000 and 3000, a score of 2500
    // gives 2.
    while (reached < 3 && level.starScores[reached] <= score)
        ++reached;
    return reached;
}

void WinLevelWindow::open(LevelInfo* info, int levelScore, int coinsWon)
{
    darkenStars();
    phase = 0;
    setSceneText(sceneNode("#score"), "0", false);
    setSceneText(sceneNode("#money"), "0", false);
    score = levelScore;
    level = info;
    if (info)
        setSceneText(sceneNode("#levelNum"), formatLocalized("LEVEL_NUM", levelTitleText(*info)), false);
    friendPanels.setSocialButtons(socialSessionOpen());
    friendPanels.fillFriendRows(level, mode);
    show(true);
    remaining = COUNT_TIME;
    coins = coinsWon;
    effectIndex = 0;
    coinsShown = 0;
    stars = info ? starsReached(*info, levelScore == -1 ? info->bestScore : levelScore) : 0;
}

void WinLevelWindow::darkenStars()
{
    // The window is reused from level to level and a stars marker only
    // lights its own stars: put every star marker's nodes back on their
    // start frames, or the stars of the last win stay lit.
    for (AE::Marker* marker : starMarkers) {
        if (!marker)
            continue;
        marker->stop(true);
        for (const AE::MarkerEntry& entry : marker->entries) {
            entry.node->stop(entry.recursive);
            if (entry.from >= 0)
                entry.node->setTime(float(entry.from) * entry.node->animation->frameTime, entry.recursive);
        }
    }
}

void WinLevelWindow::hide()
{
    DialogWindow::hide();
    if (phase == 0) {
        phase = 1;
        remaining = COUNT_TIME;
    }
}

void WinLevelWindow::onMarkerFinished(AE::Marker* marker)
{
    if (marker == showMarker) {
        // The stars take the place of the shown signal: no onShown.
        if (state != SHOWN) {
            state = SHOWN;
            setButtonsEnabled(true, root);
        }
        if (AE::Marker* lit = starMarkers[static_cast<size_t>(stars)])
            lit->start(true);
        return;
    }
    // Any stars marker ending starts the count-up, but only the first time; later ends leave the
    // running or finished count alone.
    if (marker->name.rfind("stars", 0) == 0 && phase == 0) {
        phase = 1;
        remaining = COUNT_TIME;
    }
    DialogWindow::onMarkerFinished(marker);
}

void WinLevelWindow::update(float dt)
{
    if (remaining <= 0.0f || state == HIDDEN || phase != 1)
        return;
    // While hiding, remaining drops to 0, so this frame shows the final numbers. f rises from 0 to
    // 1 as remaining falls from 2 to 0: with remaining 1.5, f is 0.25 and a score of 4000 shows
    // 1000.
    remaining = state == HIDING ? 0.0f : std::max(remaining - dt, 0.0f);
    const float f = 1.0f - remaining * 0.5f;
    setSceneText(sceneNode("#score"), VQ::formatString("%d", static_cast<int>(static_cast<float>(score) * f)), false);
    const int step = static_cast<int>(static_cast<float>(coins) * f) - coinsShown;
    // With 100 coins, f at 0.05 asks for a step of 5, which waits; at 0.1 the step of 10 shows 10
    // and plays one burst. The last frame shows whatever remains, however small.
    if (step > 0 && (step >= COIN_STEP || remaining == 0.0f)) {
        coinsShown += step;
        setSceneText(sceneNode("#money"), VQ::formatString("%d", coinsShown), false);
        if (effectCount > 0) {
            if (scene)
                scene->playMarker(VQ::formatString("silverEffect[%d]", effectIndex));
            // The bursts "silverEffect[0]" up to the effect count minus one take turns.
            effectIndex = (effectIndex + 1) % effectCount;
        }
    }
    if (remaining == 0.0f)
        phase = 2;
}

void WinLevelWindow::next()
{
    if (state != SHOWN)
        return;
    result = NEXT;
    hide();
}

void WinLevelWindow::close()
{
    if (state != SHOWN)
        return;
    result = CLOSED;
    hide();
}
