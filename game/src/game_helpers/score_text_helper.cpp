/*
 * Turns the points scored in a frame into a floating "+N" effect on the board. At construction the
 * helper loads the template scene, gathers its "#text[i]" nodes and its "limit:N" markers, and
 * measures for each marker, by a dry run on a copy, how high the text climbs. Each update with
 * points pending writes the text into the template, clones it, picks the marker by the score and
 * places the clone so its measured rise stays under the board's top edge. The clone is handed to
 * the field renderer as a TextScoreEffect, which plays the marker and finishes when it ends.
 */
#include "game_helpers/score_text_helper.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "board/board_renderer.h"
#include "board/game_field.h"
#include "log_system.h"
#include "ui/ui_font.h"

// Reads from index 6, just past "limit:". Example: "limit:250" gives 250, "limit:-5x" gives -5,
// "limit:" gives 0; strtol stops at a later minus sign, so "limit:5-3" gives 5.
int scoreMarkerLimit(const std::string& name)
{
    std::string run;
    for (size_t i = 6; i < name.size() && ((name[i] >= '0' && name[i] <= '9') || name[i] == '-'); ++i)
        run += name[i];
    return run.empty() ? 0 : static_cast<int>(std::strtol(run.c_str(), nullptr, 10));
}

namespace {

// The top of what a text node draws, in its scene: the band of one line in
// the middle of its area when it centres one, else the whole area.
float drawnTop(const AE::TextSceneNode& text)
{
    const VQ::Vector2f area = text.getSize();
    float top = 0.0f;
    float bottom = area.y;
    // Example for valign 1: an area 100 high with a line height of 40 gives a drawn band from 30
    // to 70.
    if (text.valign == 1 && text.getFont()) {
        const float line = text.getFont()->lineHeight(text.ycoeff);
        if (line < area.y) {
            top = (area.y - line) / 2.0f;
            bottom = top + line;
        }
    }
    float highest = 0.0f;
    bool first = true;
    // The four corners of the band are taken to world space; the smallest y is the highest point,
    // as y grows downward.
    for (const float x : {0.0f, area.x})
        for (const float y : {top, bottom}) {
            float wx = 0.0f;
            float wy = 0.0f;
            text.worldMatrix.transformPoint(x, y, wx, wy);
            highest = first ? wy : std::min(highest, wy);
            first = false;
        }
    return highest;
}

}  // namespace

float scoreTextRise(const AE::ISceneNode& scene, const std::string& name)
{
    // A marker longer than this is no floating text's; it is cut short.
    constexpr int MAX_FRAMES = 600;
    constexpr float STEP = 1.0f / 60.0f;
    // Played on a clone so the template's marker and node states are left untouched; the clone is
    // freed on return.
    std::unique_ptr<AE::ISceneNode> copy(scene.clone(nullptr));
    AE::Marker* marker = copy->getMarker(name);
    if (!marker)
        return 0.0f;
    std::vector<AE::ISceneNode*> nodes;
    copy->collectNodes(nodes);
    marker->start(true);
    float rise = 0.0f;
    // 60 steps a second for at most 600 frames, which is ten seconds of animation.
    for (int frame = 0; frame < MAX_FRAMES && marker->getState() == AE::Marker::PLAYING; ++frame) {
        AE::ISceneNode::update(copy.get(), STEP);
        for (AE::ISceneNode* node : nodes) {
            const auto* text = dynamic_cast<const AE::TextSceneNode*>(node);
            // Only enabled texts with world alpha above 1 count, so a hidden or fully faded text
            // does not raise the result. The top is negated: a text reaching 30 above the origin
            // gives a rise of 30.
            if (text && text->enabled && text->getWorldColor().a > 1)
                rise = std::max(rise, -drawnTop(*text));
        }
    }
    return rise;
}

// --- TextScoreEffect ---

TextScoreEffect::TextScoreEffect(AE::ISceneNode* copy, const std::string& markerName) : scene(copy)
{
    layer = LAYER;
    // An empty name skips the lookup; markerFor returns one when the scene has no score markers.
    marker = markerName.empty() ? nullptr : scene->getMarker(markerName);
    if (!marker) {
        // Nothing to play: such a text would stay for the whole level.
        finished = true;
        return;
    }
    // Listens before starting, so the end of the marker reaches onMarkerFinished.
    marker->addListener(this);
    marker->start(true);
}

TextScoreEffect::~TextScoreEffect()
{
    if (marker)
        marker->removeListener(this);
}

void TextScoreEffect::update(float dt)
{
    AE::ISceneNode::update(scene.get(), dt);
}

void TextScoreEffect::draw()
{
    AE::renderScene(scene.get());
}

void TextScoreEffect::onMarkerFinished(AE::Marker* ended)
{
    // Only the end of this effect's own marker finishes it.
    if (ended == marker)
        finished = true;
}

// --- ScoreTextHelper ---

ScoreTextHelper::ScoreTextHelper()
{
    scene.reset(AE::loadScene("score_text_scene_xml"));
    if (!scene) {
        VQ::log("ERROR: Failed to load score text scene score_text_scene_xml");
        return;
    }
    // Collects "#text[0]", "#text[1]" and so on, up to the first missing index.
    for (int i = 0;; ++i) {
        auto* text = dynamic_cast<AE::TextSceneNode*>(scene->findNode(VQ::formatString("#text[%d]", i)));
        if (!text)
            break;
        texts.push_back(text);
    }
    for (const auto& marker : scene->markers)
        if (marker->name.find("limit:") != std::string::npos)
            scoreMarkers.push_back({scoreMarkerLimit(marker->name), marker->name, scoreTextRise(*scene, marker->name)});
    // Stable, so markers with equal limits keep their scene order and markerFor picks the later of
    // them.
    std::stable_sort(scoreMarkers.begin(), scoreMarkers.end(),
                     [](const ScoreMarker& a, const ScoreMarker& b) { return a.limit < b.limit; });
}

ScoreTextHelper::~ScoreTextHelper() = default;

std::string ScoreTextHelper::markerFor(int points) const
{
    if (scoreMarkers.empty())
        return std::string();
    std::string chosen = scoreMarkers.front().name;
    // Example: limits 0, 100 and 500; 250 points picks the 100 marker, while -5 points matches
    // none and keeps the smallest.
    for (const ScoreMarker& marker : scoreMarkers)
        if (marker.limit <= points)
            chosen = marker.name;
    return chosen;
}

void ScoreTextHelper::update(float)
{
    if (pendingScore == 0 || !scene)
        return;
    const std::string text = VQ::formatString("+%d", pendingScore);
    // The text is set on the template before cloning, so the copy carries it.
    for (AE::TextSceneNode* node : texts)
        node->setText(text);
    GameField* field = currentGameField();
    const float cell = field ? static_cast<float>(field->cellSize) : 0.0f;
    AE::ISceneNode* copy = scene->clone(nullptr);
    const std::string name = markerFor(pendingScore);
    float rise = 0.0f;
    for (const ScoreMarker& marker : scoreMarkers)
        if (marker.name == name)
            rise = marker.rise;
    // Row 0 is the spawn row above the board: the first row's top is the
    // board's top edge, which the text's whole rise stays under.
    copy->setPosition(cell * (column + 0.5f), std::max(cell * (row + 0.5f), cell + rise));
    auto* effect = new TextScoreEffect(copy, name);
    if (field && field->renderer)
        field->renderer->effectList().add(effect);
    else
        delete effect;
    // Reset so the next frame shows only points scored after this one.
    pendingScore = 0;
}
