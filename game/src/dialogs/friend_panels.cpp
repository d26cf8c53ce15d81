#include "dialogs/friend_panels.h"

#include <tuple>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "dialogs/dialog_window.h"
#include "dialogs/play_level_window.h"
#include "flow/main_mode.h"
#include "meta/facebook_integration.h"
#include "meta/game_properties.h"
#include "meta/game_time.h"
#include "meta/player_profile.h"
#include "meta/workspace.h"
#include "ui/ui_scene_list.h"
#include "ui/ui_widget.h"

namespace {

constexpr int64_t ASKED_RECENTLY_SECONDS = 86400;

// A friends' board of the window, with what stands on it.
struct Board {
    const char* group;
    const char* title;
    const char* note;
};
constexpr Board SIDE_BOARD = {"#left_board", "#left_list_title", "#left_list_empty"};
constexpr Board BOTTOM_BOARD = {"#bottom_board", "#bottom_list_title", "#bottom_list_empty"};

VQ::UIWidget* widgetOf(DialogWindow* window, const char* name)
{
    return window && window->root ? window->root->findChild(name) : nullptr;
}

// Both boards list the same cards, so only one stands: beside the window
// in landscape, under it in portrait, where the side has no room.
bool sideBoardStands()
{
    const Workspace* workspace = gameWorkspace();
    return !(workspace && workspace->isPortrait());
}

}  // namespace

bool socialSessionOpen()
{
    const FacebookIntegration* integration = FacebookIntegration::instancePtr();
    return integration && integration->loggedIn != 0;
}

FriendPanels::~FriendPanels()
{
    clear();
}

void FriendPanels::attach(DialogWindow* owner)
{
    window = owner;
    leftList = dynamic_cast<VQ::UISceneList*>(widgetOf(owner, "leftListFriends"));
    bottomList = dynamic_cast<VQ::UISceneList*>(widgetOf(owner, "bottomListFriends"));
}

void FriendPanels::rewind()
{
    if (!window || !window->scene)
        return;
    for (const char* name : {"leftPanel", "bottomPanel"})
        if (AE::Marker* marker = window->scene->getMarker(name)) {
            marker->setReverse(false);
            marker->start(true);
            marker->stop(false);
        }
}

void FriendPanels::setSocialButtons(bool loggedIn)
{
    for (const char* name : {"facebook_btn_left", "facebook_btn_bottom"})
        if (VQ::UIWidget* button = widgetOf(window, name))
            button->setVisible(!loggedIn);
    showBoards(loggedIn);
}

// Logged out the boards go with their titles, so that the window stands
// alone rather than beside empty boards; logged in, the standing board
// (with its list) shows, and without a card says that no friend has a
// score yet.
void FriendPanels::showBoards(bool loggedIn)
{
    if (!window)
        return;
    const bool side = sideBoardStands();
    for (const auto& [board, list, stands] :
         {std::tuple{SIDE_BOARD, leftList, side}, std::tuple{BOTTOM_BOARD, bottomList, !side}}) {
        const bool shown = loggedIn && stands;
        // The group takes its title and note with it; the note then stands
        // only over an empty list.
        if (AE::ISceneNode* group = window->sceneNode(board.group))
            group->setEnabled(shown);
        if (AE::ISceneNode* title = window->sceneNode(board.title))
            title->setEnabled(shown);
        if (AE::ISceneNode* note = window->sceneNode(board.note))
            note->setEnabled(shown && rows.empty());
        // Hidden after its cards are added, so that they go with it.
        if (list)
            list->setVisible(stands);
    }
}

void FriendPanels::clear()
{
    rows.clear();
    if (leftList)
        leftList->clearItems();
    if (bottomList)
        bottomList->clearItems();
}

void FriendPanels::fillFriendRows(LevelInfo* level, MainMode* mode)
{
    FacebookIntegration* integration = FacebookIntegration::instancePtr();
    if (!level || !mode || !integration || !integration->loggedIn)
        return;
    clear();
    GameProperties* properties = GameProperties::instancePtr();
    const PlayerProfile* player = properties ? properties->profile() : nullptr;
    const int64_t now = currentTime();
    bool first = true;
    int best = 0;
    for (const FriendValue& entry : mode->friendsRanking()) {
        const FriendRequestEntry* asked = player ? player->findFriendEntry(entry.userId) : nullptr;
        const bool askedRecently = asked && now - asked->time < ASKED_RECENTLY_SECONDS;
        const bool leader = first || entry.value == best;
        if (first)
            best = entry.value;
        first = false;
        auto row = std::make_unique<UserItemController>(askedRecently, entry.value,
                                                        integration->findUser(entry.userId), leader);
        // A card without its list stays with the controller.
        if (leftList)
            leftList->addItem(row->takeSideRow());
        if (bottomList)
            bottomList->addItem(row->takeBottomRow());
        rows.push_back(std::move(row));
    }
    showBoards(true);
}

// The level start window's panels.

void PlayLevelWindow::setSocialButtons(bool loggedIn)
{
    friendPanels.setSocialButtons(loggedIn);
}

void PlayLevelWindow::fillFriendRows()
{
    friendPanels.fillFriendRows(level, mode);
}
