/*
 * Implements the widget tree. Positions are summed up the parent chain, and bounds and hit tests
 * recurse into the children. Rendering and updates walk the tree depth-first in child order. A
 * widget's look changes only through named states whose property changes are started or finished;
 * "onIdle" and "onHide" cascade to the children. Show, hide, enable and disable apply a state,
 * then notify each component, then the UI manager where needed. The manager is fetched through
 * instancePtr on each use and may be absent.
 */
#include "ui/ui_widget.h"

#include <algorithm>

#include "lua_script_2.h"
#include "sound_system/sound_manager.h"
#include "ui/ui_controller.h"
#include "ui/ui_manager.h"
#include "ui/ui_script_keys.h"

namespace VQ {

namespace {

const std::string ON_IDLE = "onIdle";
const std::string ON_HIDE = "onHide";
const std::string ON_DISABLE = "onDisable";
const std::string ON_SELECT = "onSelect";

// Can be null, and every caller here checks it first.
UIManager* manager()
{
    return UIManager::instancePtr();
}

}  // namespace

// A widget fades out as its parent does unless its script says otherwise:
// a window's "hideStateDuration" is meant for all of it, and its children
// are built, with their default "onHide", before the parent could pass it on.
UIWidget::UIWidget(std::string name, UIWidget* parent) :
    name(std::move(name)), parent(parent), hideStateDuration(parent ? parent->hideStateDuration : 0.25f)
{
}

UIWidget::~UIWidget()
{
    // The manager drops its references before the children are deleted, so it does not keep
    // pointing at this widget.
    if (UIManager* m = manager())
        m->forgetWidget(this);
    states.clear();
    for (UIWidget* child : children)
        delete child;
    children.clear();
    components.clear();
}

void UIWidget::connect(const std::string& signal, std::unique_ptr<IFunction> function)
{
    (void)signal;
    // The base class knows no signals, so it destroys the callback; the classes that have signals
    // override this.
    function.reset();
}

int32_t UIWidget::processMessage(uint32_t event)
{
    (void)event;
    // The value comes from the script key "processMessageReturnValue", 0 by default.
    return processMessageReturnValue;
}

bool UIWidget::hitTest(const Vector2f& point) const
{
    // Excludes the widget and its whole subtree, because the children are never tested.
    if (notSelecting)
        return false;
    const Vector2f at = absolutePosition();
    Rect box;
    if (customRectEnabled) {
        // The custom rectangle is offset from the absolute position: at (100,50), a custom rect of
        // (10,5,60,25) gives the box (110,55,160,75).
        box = Rect(at.x + customRect.left, at.y + customRect.top, at.x + customRect.right, at.y + customRect.bottom);
    } else {
        const Vector2f extent = getSize();
        box = Rect(at.x, at.y, at.x + extent.x, at.y + extent.y);
    }
    bool clipHolds = true;
    // Clipping needs both the box to overlap the clip rectangle and the point to lie inside it;
    // edges count as inside.
    if (clipEnabled) {
        const bool intersects = box.left <= clipRect.right && box.right >= clipRect.left &&
                                box.top <= clipRect.bottom && box.bottom >= clipRect.top;
        const bool pointInClip = point.x >= clipRect.left && point.x <= clipRect.right && point.y >= clipRect.top &&
                                 point.y <= clipRect.bottom;
        clipHolds = intersects && pointInClip;
    }
    const bool inside = point.x >= box.left && point.x <= box.right && point.y >= box.top && point.y <= box.bottom;
    if (inside && clipHolds)
        return true;
    // A custom rectangle stands for the whole widget, so the children are skipped.
    if (customRectEnabled)
        return false;
    // Children are tested even when the point is outside this box, since they may lie beyond it.
    for (const UIWidget* child : children)
        if (child->hitTest(point))
            return true;
    return false;
}

void UIWidget::setClipRect(const Rect& rect)
{
    clipRect = rect;
    clipEnabled = true;
    for (UIWidget* child : children)
        child->setClipRect(rect);
    // Called after the children, so an override sees them already updated.
    onClipChanged();
}

void UIWidget::loadProperties(LuaScript2& script)
{
    // A reader leaves its field unchanged when the key is missing.
    UIKeys::readVector(script, "position", position);
    UIKeys::readFlag(script, "modal", modal);
    float duration = 0.0f;
    if (UIKeys::readFloat(script, "hideStateDuration", duration))
        setHideStateDuration(duration);
    // This sets the flag false when the key is missing. Where both key pairs are present, the
    // later "enableCustomContentRect" and "customContentRect" win.
    customRectEnabled = UIKeys::readRect(script, "customClientRect", customRect);
    bool on = enabled;
    // Goes through enable or disable, so the state and the components follow, and only when the
    // value actually changes.
    if (UIKeys::readFlag(script, "enabled", on) && on != enabled) {
        if (on)
            enable();
        else
            disable();
    }
    UIKeys::readFlag(script, "notSelecting", notSelecting);
    UIKeys::readInt(script, "tabOrder", tabOrder);
    UIKeys::readInt(script, "hotkey", hotkey);
    UIKeys::readInt(script, "defaultChildTabOrder", defaultChildTabOrder);
    UIKeys::readInt(script, "tabNavigation", tabNavigation);
    UIKeys::readInt(script, "processMessageReturnValue", processMessageReturnValue);
    UIKeys::readFlag(script, "enableCustomContentRect", customRectEnabled);
    UIKeys::readRect(script, "customContentRect", customRect);
    UIKeys::readFlag(script, "hideWidgetOnOutsideClick", hideWidgetOnOutsideClick);
}

Vector2f UIWidget::absolutePosition() const
{
    // Offset is added on top of position: with the parent at (100,0), position (10,20) and offset
    // (5,0), the result is (115,20).
    Vector2f at = parent ? parent->absolutePosition() : Vector2f(0.0f, 0.0f);
    return Vector2f(at.x + position.x + offset.x, at.y + position.y + offset.y);
}

Vector2f UIWidget::contentBounds() const
{
    const Vector2f at = absolutePosition();
    // This uses the size field, not getSize. With the widget at (0,0) sized (50,50) and a child at
    // (40,10) whose bounds are (30,10), the result is (70,50).
    float right = at.x + size.x;
    float bottom = at.y + size.y;
    for (const UIWidget* child : children) {
        const Vector2f childAt = child->absolutePosition();
        const Vector2f childBounds = child->contentBounds();
        right = std::max(right, childAt.x + childBounds.x);
        bottom = std::max(bottom, childAt.y + childBounds.y);
    }
    return Vector2f(right - at.x, bottom - at.y);
}

bool UIWidget::isClippedOut() const
{
    if (!clipEnabled)
        return false;
    const Vector2f at = absolutePosition();
    const Vector2f bounds = contentBounds();
    const float right = at.x + bounds.x;
    const float bottom = at.y + bounds.y;
    // True only when the whole content lies outside the clip rectangle; touching an edge still
    // counts as visible.
    return clipRect.left > right || clipRect.right < at.x || clipRect.top > bottom || clipRect.bottom < at.y;
}

UIWidget* UIWidget::findChild(const std::string& childName)
{
    // The widget itself is checked first, so a child with the same name is never returned from
    // here.
    if (name == childName)
        return this;
    for (UIWidget* child : children)
        if (UIWidget* found = child->findChild(childName))
            return found;
    return nullptr;
}

bool UIWidget::isDescendant(const UIWidget* widget) const
{
    // The widget itself does not count as its own descendant.
    for (const UIWidget* child : children)
        if (child == widget || child->isDescendant(widget))
            return true;
    return false;
}

int32_t UIWidget::insertChild(UIWidget* child, size_t index)
{
    // Only direct children are checked. A child is not removed from a former parent's list, so
    // call detachChild there first.
    if (std::find(children.begin(), children.end(), child) != children.end())
        return 1;
    child->parent = this;
    // An index past the end appends: index 5 with 3 children appends.
    if (index >= children.size())
        children.push_back(child);
    else
        children.insert(children.begin() + std::ptrdiff_t(index), child);
    return 0;
}

bool UIWidget::detachChild(UIWidget* child)
{
    const auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end())
        return false;
    children.erase(it);
    child->parent = nullptr;
    return true;
}

void UIWidget::render()
{
    // `drawn` stops a second draw until clearDrawn resets it; an invisible widget skips its whole
    // subtree.
    if (!visible || drawn)
        return;
    // At transparency 0 the widget's own content is skipped, but its children are still drawn.
    const bool ownContent = transparency > 0.0f;
    if (ownContent) {
        beginRender();
        forEachComponent([](UIComponent& c) { c.render(); });
    }
    // By index: drawing may not change the children, but a component of a
    // game might.
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->render();
    if (ownContent)
        endRender();
    drawn = true;
}

void UIWidget::updateTree(float dt)
{
    // The state's changes are advanced before update, so update sees the new values.
    if (currentState)
        for (const auto& change : currentState->changes)
            change->update(dt);
    update(dt);
    forEachComponent([dt](UIComponent& c) { c.update(dt); });
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->updateTree(dt);
}

void UIWidget::clearDrawn()
{
    drawn = false;
    for (UIWidget* child : children)
        child->clearDrawn();
}

UIState* UIWidget::findState(const std::string& stateName) const
{
    const auto it = states.find(stateName);
    return it == states.end() ? nullptr : it->second.get();
}

void UIWidget::applyState(const std::string& requested, bool forcibly)
{
    // Copied because a disabled widget remaps the name.
    std::string stateName = requested;
    // A disabled widget ignores "onSelect" and shows "onDisable" in place of "onIdle".
    if (!enabled) {
        if (stateName == ON_SELECT)
            return;
        if (stateName == ON_IDLE)
            stateName = ON_DISABLE;
    }
    if (stateName != ON_SELECT)
        hovered = false;
    // A missing state leaves currentState and `shown` as they were, but the cascade below still
    // runs.
    if (UIState* state = findState(stateName)) {
        setCurrentState(state);
        for (const auto& change : state->changes) {
            if (forcibly)
                change->finish();
            else
                change->start();
        }
        shown = stateName != ON_HIDE;
    }
    // Only "onIdle" and "onHide" cascade; each child remaps them by its own enabled flag.
    if (stateName == ON_IDLE || stateName == ON_HIDE)
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->applyState(stateName, forcibly);
}

void UIWidget::setState(const std::string& stateName)
{
    applyState(stateName, false);
}

void UIWidget::setStateForcibly(const std::string& stateName)
{
    applyState(stateName, true);
}

void UIWidget::setCurrentState(UIState* state)
{
    // Re-setting the same state notifies nobody, although applyState still restarts its changes.
    if (state == currentState)
        return;
    currentState = state;
    onStateChanged(state);
    forEachComponent([state](UIComponent& c) { c.onStateChanged(state); });
}

void UIWidget::addState(const std::string& stateName, std::unique_ptr<UIState> state)
{
    // A duplicate name is dropped, and the unique_ptr deletes the offered state.
    if (states.count(stateName))
        return;
    UIState* added = state.get();
    states[stateName] = std::move(state);
    // A disabled widget stores the state without applying it.
    if (!enabled)
        return;
    // This mirrors a forced applyState, but without the disabled remapping.
    if (stateName != ON_SELECT)
        hovered = false;
    setCurrentState(added);
    for (const auto& change : added->changes)
        change->finish();
    shown = stateName != ON_HIDE;
    if (stateName == ON_IDLE || stateName == ON_HIDE)
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->setStateForcibly(stateName);
}

void UIWidget::addDefaultIdleState()
{
    if (states.count(ON_IDLE))
        return;
    auto state = std::make_unique<UIState>(ON_IDLE);
    // Fades transparency to 1 over 0.25, whatever hideStateDuration says.
    state->add(std::make_unique<UIState::PropertyChange<float>>(this, &transparency, 0.25f, 1.0f));
    addState(ON_IDLE, std::move(state));
}

void UIWidget::addDefaultHideState()
{
    if (states.count(ON_HIDE))
        return;
    auto state = std::make_unique<UIState>(ON_HIDE);
    state->add(std::make_unique<UIState::PropertyChange<float>>(this, &transparency, hideStateDuration, 0.0f));
    // Recorded so that setHideStateDuration can retime this change and no other.
    mDefaultHide = state->changes.back().get();
    addState(ON_HIDE, std::move(state));
    // Each child takes this duration first; a child that already has "onHide" keeps its state but
    // still gets the new field value.
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->hideStateDuration = hideStateDuration;
        children[i]->addDefaultHideState();
    }
}

void UIWidget::setHideStateDuration(float duration)
{
    hideStateDuration = duration;
    // An "instance" table's keys are read over a tree built already.
    if (const UIState* hide = findState(ON_HIDE))
        for (const auto& change : hide->changes)
            if (change.get() == mDefaultHide)
                static_cast<UIState::PropertyChange<float>*>(change.get())->duration = duration;
    for (UIWidget* child : children)
        child->setHideStateDuration(duration);
}

void UIWidget::show()
{
    // "onDisable" does not cascade, so a disabled widget's children keep their states.
    setState(enabled ? ON_IDLE : ON_DISABLE);
    forEachComponent([](UIComponent& c) { c.onShow(); });
    if (UIManager* m = manager())
        m->showRoot(this);
}

void UIWidget::showForcibly()
{
    setStateForcibly(enabled ? ON_IDLE : ON_DISABLE);
    forEachComponent([](UIComponent& c) { c.onShowForcibly(); });
    if (UIManager* m = manager())
        m->showRoot(this);
}

void UIWidget::afterHide()
{
    if (UIManager* m = manager())
        m->onWidgetHidden(this);
}

void UIWidget::hide()
{
    setState(ON_HIDE);
    forEachComponent([](UIComponent& c) { c.onHide(); });
    // The manager hears of the hide after the state and the components have changed.
    afterHide();
}

void UIWidget::hideOnOutsideClick()
{
    setState(ON_HIDE);
    forEachComponent([](UIComponent& c) { c.onHideOnOutsideClick(); });
    afterHide();
}

void UIWidget::hideForcibly()
{
    setStateForcibly(ON_HIDE);
    forEachComponent([](UIComponent& c) { c.onHideForcibly(); });
    afterHide();
}

void UIWidget::enable()
{
    // Set first, because while `enabled` is false applyState turns "onIdle" into "onDisable".
    enabled = true;
    setStateForcibly(ON_IDLE);
    forEachComponent([](UIComponent& c) { c.onEnable(); });
}

void UIWidget::disable()
{
    setStateForcibly(ON_DISABLE);
    enabled = false;
    forEachComponent([](UIComponent& c) { c.onDisable(); });
}

void UIWidget::addComponent(std::unique_ptr<UIComponent> component)
{
    // Null components are ignored.
    if (!component)
        return;
    for (const auto& held : components)
        if (held == component)
            return;
    components.push_back(std::move(component));
}

void UIWidget::forgetSubtree(const UIWidget* gone)
{
    for (auto& [stateName, state] : states) {
        auto& changes = state->changes;
        changes.erase(std::remove_if(changes.begin(), changes.end(),
                                     [gone](const std::unique_ptr<UIState::IPropertyChange>& change) {
                                         // `gone` must still be alive, since its children are
                                         // searched; changes that target it or anything below it
                                         // are erased.
                                         return change->widget == gone || gone->isDescendant(change->widget);
                                     }),
                      changes.end());
    }
}

void UIWidget::appendCallback(UICallbackList& list, std::unique_ptr<IFunction> function)
{
    // Null callbacks are ignored, and a pointer already in the list is not added twice.
    if (!function)
        return;
    for (const auto& held : list)
        if (held.get() == function.get())
            return;
    list.push_back(std::move(function));
}

void UIWidget::emit(UICallbackList& list)
{
    // Only queued here; the manager runs the list after the input dispatch.
    if (UIManager* m = manager())
        m->queueSignal(list);
}

void UIWidget::forgetSignal(UICallbackList& list)
{
    if (UIManager* m = manager())
        m->forgetSignal(list);
}

void UIWidget::capturePointer()
{
    // The first capture wins; a later widget cannot take over until the holder releases.
    if (UIManager* m = manager())
        if (!m->capturedWidget)
            m->capturedWidget = this;
}

void UIWidget::releasePointer()
{
    if (UIManager* m = manager())
        if (m->capturedWidget == this)
            m->capturedWidget = nullptr;
}

const UIPCController* UIWidget::pointerInput()
{
    const UIManager* m = manager();
    // Null when the controller is another kind, so callers must check it.
    return m ? dynamic_cast<const UIPCController*>(m->controller()) : nullptr;
}

void UIWidget::playClickSound()
{
    UIManager* m = manager();
    // Silent when there is no UI manager or no sound manager.
    if (m && SoundManager::exists())
        SoundManager::instance()->playByName(m->clickSoundName);
}

}  // namespace VQ
