/*
 * Places scene nodes by placing strings carried in their marker names. applySceneNodeLayout takes
 * the first marker whose name starts with the orientation's prefix and parses the rest with
 * parseSceneLayoutSpec. It positions the node with placeByLayout, using the scene size and the
 * crop margins from layoutMargins, then recurses into every child. applyWidgetLayout walks a
 * widget tree and applies the layout to the node of each scene-node widget. The spec records which
 * values were given, so any value left out keeps the node's current setting.
 */
#include "flow/scene_layout.h"

#include <cctype>
#include <cstdlib>

#include "animationeditor/scene_node.h"
#include "board/view/field_scene.h"
#include "flow/game_state_manager.h"
#include "render_system.h"
#include "ui/ui_scene_node.h"

namespace {

// "-" then an optional sign and digits; without the separator the value is
// 0 and nothing is read.
int readInteger(const char*& p)
{
    // Examples: "-12" gives 12, "--12" gives -12, and "12" with no separator gives 0 and reads
    // nothing.
    if (*p != '-')
        return 0;
    ++p;
    int sign = 1;
    if (*p == '-') {
        sign = -1;
        ++p;
    }
    long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        // Digits past the limit are still consumed but are no longer added, which keeps the value
        // within int range.
        if (value < 100000000)
            value = value * 10 + (*p - '0');
        ++p;
    }
    return static_cast<int>(sign * value);
}

bool bang(const char*& p)
{
    if (*p != '!')
        return false;
    ++p;
    return true;
}

}  // namespace

SceneLayoutSpec parseSceneLayoutSpec(const std::string& text)
{
    SceneLayoutSpec placing;
    const char* p = text.c_str();
    while (*p) {
        const char c = *p++;
        switch (c) {
        case 't':
        case 'b':
            placing.vertical |= c == 't' ? SceneLayoutSpec::FIRST : SceneLayoutSpec::SECOND;
            // A '!' right after the letter drops the margin, and once set for an axis it stays
            // set. For example, "t!-20" places the node 20 from the top with no margin.
            placing.verticalNoMargin = bang(p) || placing.verticalNoMargin;
            placing.v = static_cast<float>(readInteger(p));
            break;
        case 'l':
        case 'r':
            placing.horizontal |= c == 'l' ? SceneLayoutSpec::FIRST : SceneLayoutSpec::SECOND;
            placing.horizontalNoMargin = bang(p) || placing.horizontalNoMargin;
            placing.h = static_cast<float>(readInteger(p));
            break;
        case 'c':
            // A lone 'c' starts no token.
            if (*p == 'v') {
                ++p;
                placing.vertical = SceneLayoutSpec::CENTRE;
                // For example, "cv-10" places the node at half the scene height plus 10; a centred
                // value takes no margin.
                placing.v = static_cast<float>(readInteger(p));
            } else if (*p == 'h') {
                ++p;
                placing.horizontal = SceneLayoutSpec::CENTRE;
                placing.h = static_cast<float>(readInteger(p));
            }
            break;
        case 'a':
            placing.hasRotation = true;
            placing.rotation = static_cast<float>(readInteger(p));
            break;
        case 's':
            // The one character after 'h' or 'v' is skipped as the separator, and parseFloatToken
            // reads from the character after it.
            if (*p == 'h' || *p == 'v') {
                const bool horizontal = *p++ == 'h';
                // The separator; at the end of the placing there is none.
                if (!*p)
                    break;
                ++p;
                const float value = parseFloatToken(p);
                (horizontal ? placing.scaleX : placing.scaleY) = value;
                (horizontal ? placing.hasScaleX : placing.hasScaleY) = true;
            }
            break;
        case 'e': {
            std::string digits;
            // Digits and '-' are gathered and read by strtol: "e0" disables, "e1" enables, and a
            // bare "e" reads 0, so it disables.
            while (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-')
                digits += *p++;
            placing.hasEnabled = true;
            placing.enabled = std::strtol(digits.c_str(), nullptr, 10) != 0;
            break;
        }
        default:
            break;
        }
    }
    return placing;
}

VQ::Vector2f placeByLayout(const SceneLayoutSpec& placing, const VQ::Vector2f& position, const VQ::Vector2f& sceneSize,
                           const VQ::Vector2f& margin)
{
    auto place = [](int anchor, bool noMargin, float value, float current, float size, float edge) {
        // Example with size 1000, margin 30 and value 20: FIRST gives 50 and SECOND gives 950.
        // With value 10, CENTRE gives 510. An anchor that was not given keeps current.
        const float m = noMargin ? 0.0f : edge;
        switch (anchor) {
        case SceneLayoutSpec::FIRST:
            return value + m;
        case SceneLayoutSpec::SECOND:
            return size - value - m;
        case SceneLayoutSpec::CENTRE:
            return size / 2.0f + value;
        default:
            return current;
        }
    };
    return VQ::Vector2f(place(placing.horizontal, placing.horizontalNoMargin, placing.h, position.x, sceneSize.x, margin.x),
                        place(placing.vertical, placing.verticalNoMargin, placing.v, position.y, sceneSize.y, margin.y));
}

VQ::Vector2f layoutMargins()
{
    const VQ::RenderSystem* render = VQ::RenderSystem::instancePtr();
    if (!render)
        return VQ::Vector2f(0.0f, 0.0f);
    VQ::Vector2f offset, size;
    float scale = 1.0f;
    render->getWorkspaceViewport(offset, size, scale);
    if (scale <= 0.0f)
        return VQ::Vector2f(0.0f, 0.0f);
    // A positive offset (bars around the scene) gives no margin. An offset of -60 at scale 0.5
    // gives 120.
    auto margin = [scale](float o) { return o > 0.0f ? 0.0f : -o / scale; };
    return VQ::Vector2f(margin(offset.x), margin(offset.y));
}

void applySceneNodeLayout(AE::ISceneNode* node)
{
    if (!node)
        return;
    const GameStateManager* states = GameStateManager::instance();
    const std::string prefix = states->isPortrait() ? "#ver:" : "#hor:";
    for (const auto& marker : node->markers) {
        // Only the first marker with the prefix applies, because of the break below.
        if (marker->name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const SceneLayoutSpec placing = parseSceneLayoutSpec(marker->name.substr(prefix.size()));
        if (placing.hasRotation)
            node->setRotation(placing.rotation);
        const VQ::Vector2f at = placeByLayout(placing, VQ::Vector2f(node->posX, node->posY), states->getSceneSize(),
                                              layoutMargins());
        node->setPosition(at);
        if (placing.hasScaleX)
            node->setScaleX(placing.scaleX);
        if (placing.hasScaleY)
            node->setScaleY(placing.scaleY);
        node->update(0.0f);
        if (placing.hasEnabled)
            node->setEnabled(placing.enabled);
        break;
    }
    // A copy: a child's layout does not change the list.
    const std::vector<AE::ISceneNode*> children = node->children;
    for (AE::ISceneNode* child : children)
        applySceneNodeLayout(child);
}

void applyWidgetLayout(VQ::UIWidget* widget)
{
    if (!widget)
        return;
    // The static_cast relies on the type check just before it.
    if (widget->getType() == VQ::UIWidget::TYPE_SCENE_NODE)
        applySceneNodeLayout(static_cast<VQ::UISceneNode*>(widget)->node);
    for (size_t i = 0; i < widget->children.size(); ++i)
        applyWidgetLayout(widget->children[i]);
}
