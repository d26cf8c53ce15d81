/*
 * A reset-progress question whose accept button must be held. A left-button press over "btnAccept"
 * starts a countdown in "#timer". Releasing early hides the countdown. Holding for HOLD_SECONDS
 * sets result 0 and hides the window. Every show sets result back to 1, so rejecting or any other
 * way of hiding leaves 1.
 */
#include "dialogs/reset_question_window.h"

#include <algorithm>

#include "animationeditor/scene_node.h"
#include "fatal_error.h"
#include "input_manager.h"
#include "log_system.h"
#include "meta/game_time.h"
#include "render_system.h"
#include "utils.h"

ResetQuestionWindow::ResetQuestionWindow() :
    DialogWindow("reset_question_window_ui", "ResetQuestionWindow", "gui"),
    acceptNode(sceneNode("btnAccept")),
    timer(sceneNode("#timer"))
{
    // Both nodes are used later without null checks, so their absence asserts here, at
    // construction.
    if (!acceptNode || !timer)
        VQ::assertFailed("VQ", "Scene node 'btnAccept' or '#timer' is missing in " + scriptName,
                         "reset_question_window", __LINE__);
    bindWayBack("btnReject", this, &ResetQuestionWindow::close);
}

void ResetQuestionWindow::show(bool queued)
{
    result = 1;
    holding = false;
    DialogWindow::show(queued);
    timer->setEnabled(false);
}

void ResetQuestionWindow::showCount(int64_t seconds)
{
    setSceneText(timer, VQ::formatString("%d", static_cast<int>(seconds)), false);
}

void ResetQuestionWindow::update(float dt)
{
    (void)dt;
    VQ::InputManager* input = VQ::InputManager::instancePtr();
    VQ::MouseDevice* mouse = input ? input->mouse() : nullptr;
    if (!mouse)
        return;
    // A press is the bit set now and not in the previous state; a release is the reverse.
    const bool down = mouse->left & 0x80;
    const bool wasDown = mouse->previousLeft & 0x80;
    if (down && !wasDown) {
        VQ::Vector2f cursor = mouse->workspacePosition;
        // When a render system exists, the raw mouse coordinates are converted by it; otherwise
        // the mouse's own workspace position is used.
        if (const VQ::RenderSystem* render = VQ::RenderSystem::instancePtr()) {
            const VQ::Vector2<int32_t> p = render->screenToWorkspace(mouse->x, mouse->y);
            cursor = VQ::Vector2f(static_cast<float>(p.x), static_cast<float>(p.y));
        }
        if (acceptNode->hitTest(cursor.x, cursor.y, true)) {
            holding = true;
            holdStart = currentTime();
            timer->setEnabled(true);
            showCount(HOLD_SECONDS);
        }
        // A press that misses the button still ends this frame's handling.
        return;
    }
    if (!holding)
        return;
    if (!down && wasDown) {
        timer->setEnabled(false);
        holding = false;
        return;
    }
    // The count shows the time left, clamped at zero. For example, holdStart 100 and current time
    // 101 show HOLD_SECONDS - 1. Once elapsed reaches HOLD_SECONDS, the question closes with
    // result 0.
    const int64_t elapsed = currentTime() - holdStart;
    showCount(std::max<int64_t>(HOLD_SECONDS - elapsed, 0));
    if (elapsed >= HOLD_SECONDS) {
        result = 0;
        holding = false;
        hide();
    }
}
