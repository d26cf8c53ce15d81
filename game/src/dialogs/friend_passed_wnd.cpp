/*
 * Shows the player's photo and best score beside the friend who leads the level. open keeps the
 * level, the new score and the leader's user for later use. send only fills the four feed strings
 * from localized texts.
 */
#include "dialogs/friend_passed_wnd.h"

#include "dialogs/dialog_window_manager.h"
#include "dialogs/social_rows.h"
#include "flow/localized_format.h"
#include "flow/main_mode.h"
#include "meta/facebook_integration.h"
#include "ui/text_manager.h"
#include "utils.h"

FriendPassedWnd::FriendPassedWnd() : DialogWindow("friend_passed_wnd_ui", "FriendPassedWnd", "gui")
{
    bindWayBack("btnClose", this, &FriendPassedWnd::close);
    bindButton("btnSend", this, &FriendPassedWnd::sendClicked);
}

void FriendPassedWnd::open(LevelInfo* info, int newScore, const FriendValue& leader)
{
    level = info;
    score = newScore;
    FacebookIntegration* integration = FacebookIntegration::instancePtr();
    user = integration ? integration->findUser(leader.userId) : nullptr;
    if (integration)
        showUserPhoto(sceneNode("#user_photo"), &integration->currentUser);
    setSceneText(sceneNode("#user_score"), std::to_string(info ? info->bestScore : 0), false);
    showUserPhoto(sceneNode("#leader_photo"), user);
    setSceneText(sceneNode("#leader_score"), std::to_string(leader.value), false);
    show(true);
}

void FriendPassedWnd::send()
{
    // Without a level the name gets 0; otherwise the number shown is the id plus one, so id 0
    // reads as level 1.
    feedName = formatLocalized("LEVEL_FRIEND_PASSED_FEED_NAME", level ? level->id + 1 : 0);
    feedCaption = formatLocalized("LEVEL_FRIEND_PASSED_FEED_CAPTION", score);
    // Uses the key itself as the text when no text manager exists.
    auto text = [](const char* key) {
        return VQ::TextManager::exists() ? VQ::wideToUtf8(VQ::TextManager::instance()->text(key)) : std::string(key);
    };
    feedPicture = text("LEVEL_FRIEND_PASSED_FEED_PIC_URL");
    feedLink = text("LEVEL_FRIEND_PASSED_FEED_LINK");
}
