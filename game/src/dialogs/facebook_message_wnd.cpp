/*
 * Shows the social login state in one of five mode nodes found in the scene. The constructor joins
 * the dispatcher, which calls onMessage; login, failure and logout messages switch the mode
 * through setMode, and other types are ignored. The close button stays hidden while waiting, and
 * close refuses then. Logout works only from the question mode: it switches to waiting, closes the
 * session and saves the social data.
 */
#include "dialogs/facebook_message_wnd.h"

#include "animationeditor/scene_node.h"
#include "meta/facebook_data_saver.h"
#include "meta/facebook_integration.h"
#include "ui/ui_widget.h"

FacebookMessageWnd::FacebookMessageWnd() : DialogWindow("facebook_message_wnd_ui", "FacebookMessageWnd", "gui")
{
    if (FacebookMessageDispatcher* dispatcher = FacebookMessageDispatcher::instancePtr())
        dispatcher->addListener(this);
    bindWayBack("btnClose", this, &FacebookMessageWnd::close);
    bindButton("btnLogout", this, &FacebookMessageWnd::logout);
    // Each pointer in modes pairs with the name at the same index; a missing node stays null, and
    // its mode then shows nothing.
    AE::ISceneNode** modes[] = {&waitMode, &failedMode, &successMode, &questionMode, &closedMode};
    const char* names[] = {"wait_mode", "failed_mode", "success_mode", "close_connection_question",
                           "connection_closed"};
    for (size_t i = 0; i < std::size(modes); ++i) {
        *modes[i] = sceneNode(names[i]);
        if (*modes[i])
            (*modes[i])->setEnabled(false);
    }
    closeButton = root ? root->findChild("btn_close") : nullptr;
    logoutButton = root ? root->findChild("btnLogout") : nullptr;
    if (logoutButton)
        logoutButton->setVisible(false);
}

FacebookMessageWnd::~FacebookMessageWnd()
{
    if (FacebookMessageDispatcher* dispatcher = FacebookMessageDispatcher::instancePtr())
        dispatcher->removeListener(this);
}

void FacebookMessageWnd::setMode(AE::ISceneNode* node, int32_t newState)
{
    if (currentMode) {
        currentMode->stop(true);
        currentMode->setEnabled(false);
    }
    currentMode = node;
    messageState = newState;
    if (closeButton)
        closeButton->setVisible(node != waitMode);
    // The logout button stands only beside its question.
    if (logoutButton)
        logoutButton->setVisible(node && node == questionMode);
    if (node) {
        node->setEnabled(true);
        node->play(true);
    }
}

void FacebookMessageWnd::onMessage(const SocialMessage* message)
{
    switch (message->type) {
    case SOCIAL_LOGGED_IN:
        setMode(successMode, SUCCESS);
        break;
    case SOCIAL_LOGIN_FAILED:
        setMode(failedMode, FAILED);
        break;
    case SOCIAL_LOGGED_OUT:
        setMode(closedMode, LOGGED_OUT);
        break;
    default:
        break;
    }
}

void FacebookMessageWnd::close()
{
    // The wait node's enabled flag marks waiting, since setMode enables only the current node.
    if (waitMode && waitMode->enabled)
        return;
    hide();
}

void FacebookMessageWnd::logout()
{
    if (!questionMode || !questionMode->enabled)
        return;
    // Waiting is shown before the session closes. A logout message sent back during closeSession
    // then switches to closedMode instead of being overwritten.
    setMode(waitMode, WAITING);
    if (FacebookIntegration* integration = FacebookIntegration::instancePtr())
        integration->closeSession();
    FacebookDataSaver::instance()->save();
}
