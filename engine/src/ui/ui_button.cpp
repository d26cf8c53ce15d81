/*
 * Handles pointer events for a button and a check box. A button consumes the press, captures the
 * pointer once a held press is inside it, and on release emits its clicked callbacks only when the
 * press point and the cursor both pass hitTest. A check box captures on the first press, flips its
 * tick on a release over it, and update keeps its indicator child's visibility in step with the
 * tick.
 */
#include "ui/ui_button.h"

#include <cmath>

#include "animationeditor/scene_node.h"
#include "ui/ui_controller.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_script_keys.h"

namespace VQ {

UIButton::~UIButton()
{
    forgetSignal(clickedCallbacks);
}

void UIButton::connect(const std::string& signal, std::unique_ptr<IFunction> function)
{
    // Any other signal name is ignored without error.
    if (signal == "clicked")
        appendCallback(clickedCallbacks, std::move(function));
}

int32_t UIButton::processMessage(uint32_t event)
{
    const UIPCController* input = pointerInput();
    switch (UIEvent::kind(event)) {
    case UIEvent::POINTER_PRESSED:
        // The bare press is consumed with no state change; the button reacts only once the press
        // is held.
        return 1;
    case UIEvent::POINTER_HELD:
        // Returns 0, not consumed, when there is no pointer input or the press began outside the
        // button.
        if (!input || !hitTest(input->pressPoint))
            return 0;
        setState("onPress");
        capturePointer();
        return 1;
    case UIEvent::POINTER_RELEASED:
        // The release and the original press must both land on the button, so dragging off and
        // back on still clicks; state and capture are reset either way.
        if (input && hitTest(input->cursor) && hitTest(input->pressPoint)) {
            emit(clickedCallbacks);
            playClickSound();
        }
        setState("onSelect");
        releasePointer();
        return 1;
    case UIEvent::CLICK:
        // Emitted without any hit test, unlike a pointer release.
        emit(clickedCallbacks);
        playClickSound();
        return 1;
    default:
        return 0;
    }
}

bool UIButton::hitTest(const Vector2f& point) const
{
    if (!UIWidget::hitTest(point))
        return false;
    if (face.empty())
        return true;
    // A player cannot press what is not there: a face folded away, faded
    // out, switched off or missing from the scene takes nothing.
    AE::ISceneNode* node = findInEnclosingScenes(parent, face);
    return node && node->hitTest(std::trunc(point.x), std::trunc(point.y), true);
}

void UIButton::loadProperties(LuaScript2& script)
{
    // Read twice, as a button's keys always were: every common key sets its
    // value outright ("enabled" only when it differs from it), so the second
    // reading changes nothing.
    UIWidget::loadProperties(script);
    UIWidget::loadProperties(script);
    UIKeys::readString(script, "face", face);
}

int32_t UICheckBox::processMessage(uint32_t event)
{
    const UIPCController* input = pointerInput();
    switch (UIEvent::kind(event)) {
    case UIEvent::POINTER_PRESSED:
        setState("onPress");
        capturePointer();
        return 1;
    case UIEvent::POINTER_RELEASED:
        // Only the cursor at release is tested; where the press began does not matter.
        if (input && hitTest(input->cursor)) {
            isChecked = !isChecked;
            playClickSound();
        }
        setState("onSelect");
        releasePointer();
        return 1;
    default:
        return 0;
    }
}

void UICheckBox::update(float dt)
{
    (void)dt;
    // Looked up once only: a child not found is never retried, since the flag stays set.
    if (!indicatorResolved) {
        indicator = findChild(thumbName);
        indicatorResolved = true;
    }
    if (indicator)
        indicator->setVisible(isChecked);
}

void UICheckBox::forgetSubtree(const UIWidget* gone)
{
    UIWidget::forgetSubtree(gone);
    // Cleared when the removed subtree is or contains the indicator, so update never touches a
    // destroyed widget; it is not looked up again.
    if (indicator && (indicator == gone || gone->isDescendant(indicator)))
        indicator = nullptr;
}

void UICheckBox::loadProperties(LuaScript2& script)
{
    UIWidget::loadProperties(script);
    UIKeys::readString(script, "thumb", thumbName);
}

}  // namespace VQ
