// The offline friends over the shipped content: the message bus and its
// deliveries, the session with its fixed friends and requests, the photo
// worker, the data file, and the windows and rows that show them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "animationeditor/scene_node.h"
#include "dialogs/dialog_window_manager.h"
#include "dialogs/facebook_message_wnd.h"
#include "dialogs/facebook_request_wnd.h"
#include "dialogs/friend_passed_wnd.h"
#include "dialogs/help_random_friends_wnd.h"
#include "dialogs/social_rows.h"
#include "flow/game_state_manager.h"
#include "flow/main_mode.h"
#include "meta/facebook_data_saver.h"
#include "meta/facebook_data_streamer.h"
#include "meta/facebook_integration.h"
#include "meta/game_properties.h"
#include "meta/platform_config.h"
#include "meta/player_profile.h"
#include "meta/progress_saver.h"
#include "meta/remote_storage.h"
#include "meta/save_file.h"
#include "meta/store.h"
#include "random.h"
#include "sprite.h"
#include "sprite_manager.h"
#include "support/game_windows_fixture.h"
#include "support/ui_scene_fixture.h"
#include "tutorial/tutorial_registry.h"
#include "ui/ui_widget.h"

using namespace TestSupport;

namespace {

// Records what reaches it and can act during a delivery.
struct Ear : FacebookMessageListener {
    // Records each type in order of arrival before running the hook, so a message counts even when
    // the hook changes the bus during that same delivery.
    void onMessage(const SocialMessage* message) override
    {
        heard.push_back(message->type);
        if (onHear)
            onHear();
    }
    // Tests compare this whole vector, so a duplicate or out-of-order delivery shows up as a
    // mismatch.
    std::vector<int32_t> heard;
    // Empty by default; tests set it back to nullptr so the hook fires only during the delivery
    // they are probing.
    std::function<void()> onHear;
};

// Each test gets a fresh social layer on top of the windows fixture, and reaches the bus and the
// photo streamer as singletons through instance().
class SocialTest : public GameWindowsTest {
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        mSocial = std::make_unique<FacebookIntegration>();
    }
    void TearDown() override
    {
        // As the application: the worker stops before the layer goes.
        delete FacebookDataStreamer::instancePtr();
        mSocial.reset();
        // Deleting the singletons after every test lets the next test's instance() start with no
        // listeners and an unstarted worker, which the never-started streamer test relies on.
        delete FacebookMessageDispatcher::instancePtr();
        GameWindowsTest::TearDown();
    }

    FacebookMessageDispatcher& bus() { return *FacebookMessageDispatcher::instance(); }
    // The message lives on the stack, so listeners may use it only during dispatch; it carries
    // nothing but its type.
    void send(int32_t type)
    {
        SocialMessage message;
        message.type = type;
        bus().dispatch(&message);
    }
    // at() throws if no mode has that name, and the reference dynamic_cast throws std::bad_cast on
    // a wrong type, so a broken fixture fails loudly instead of handing back null.
    MainMode& campaign() { return dynamic_cast<MainMode&>(*mProperties->modes.at("MainMode")); }
    // The fixed requests as the session sends them.
    std::vector<SocialRequest> offlineRequests()
    {
        // Keeps only the payload of the last requests message and ignores every other type.
        struct Catch : FacebookMessageListener {
            void onMessage(const SocialMessage* m) override
            {
                if (m->type == SOCIAL_REQUESTS)
                    requests = m->requests;
            }
            std::vector<SocialRequest> requests;
        } mail;
        bus().addListener(&mail);
        // The result is read straight after this call, so the requests must arrive during it;
        // while logged out nothing arrives and the vector comes back empty.
        mSocial->loadRequests();
        return mail.requests;
    }
    // Null-safe, because findNode and the row pointers may return nothing.
    static bool on(AE::ISceneNode* node) { return node && node->enabled; }

    std::unique_ptr<FacebookIntegration> mSocial;
};

}  // namespace

// --- The bus ---

TEST_F(SocialTest, ALogoutAlwaysReachesTheListenersAndAnyOtherMessageOnlyWhileLoggedIn)
{
    Ear ear;
    bus().addListener(&ear);
    // Adding the same listener a second time must not add a second entry, which the count of one
    // proves.
    bus().addListener(&ear);
    EXPECT_EQ(std::count(bus().listeners.begin(), bus().listeners.end(), &ear), 1);
    // Logged out, the requests message is dropped but the logout still goes through.
    send(SOCIAL_REQUESTS);
    send(SOCIAL_LOGGED_OUT);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{SOCIAL_LOGGED_OUT}));
    // Setting the flag directly opens the bus without starting a session.
    mSocial->loggedIn = 1;
    send(SOCIAL_REQUESTS);
    // Heard once even though the listener was added twice.
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{SOCIAL_LOGGED_OUT, SOCIAL_REQUESTS})) << "heard once";
}

TEST_F(SocialTest, ADeliverySkipsAListenerRemovedDuringItAndLeavesOneAddedForTheNext)
{
    Ear first, removed, added;
    bus().addListener(&first);
    bus().addListener(&removed);
    // Runs inside the first listener's delivery: it removes a listener that comes later in the
    // list and adds a new one.
    first.onHear = [&] {
        bus().removeListener(&removed);
        bus().addListener(&added);
    };
    send(SOCIAL_LOGGED_OUT);
    EXPECT_EQ(first.heard.size(), 1u);
    // The removed listener is skipped even though it had not yet been reached.
    EXPECT_TRUE(removed.heard.empty());
    // The newly added listener waits for the next message.
    EXPECT_TRUE(added.heard.empty());
    first.onHear = nullptr;
    send(SOCIAL_LOGGED_OUT);
    EXPECT_EQ(added.heard.size(), 1u);
}

// --- The session ---

TEST_F(SocialTest, ALoginTellsEveryListenerAndBringsThePlayerAndTheFixedFriends)
{
    Ear ear;
    bus().addListener(&ear);
    mSocial->openSession();
    // The friends arrive while the login is still being delivered.
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{SOCIAL_FRIENDS_READY, SOCIAL_LOGGED_IN}));
    // Twenty-nine fixed friends; friends[0] has id 1, as the lookups and request senders below
    // show.
    ASSERT_EQ(mSocial->friends.size(), 29u);
    EXPECT_TRUE(mSocial->userLoaded && mSocial->friendsLoaded);
    EXPECT_EQ(mSocial->currentUser.idText, "0");
    EXPECT_EQ(mSocial->friends[0]->fullName, u"Friend1 Friend1");
    // The first friend is the only askable one, which is why the help window later offers exactly
    // one row.
    EXPECT_EQ(mSocial->friends[0]->askable, 1);
    EXPECT_EQ(mSocial->friends[1]->askable, 0);
    for (const SocialUser* user : mSocial->friends)
        EXPECT_TRUE(user->photo && user->photoLoaded);

    struct Case {
        uint64_t id;
        const SocialUser* found;
    };
    // Id 0 finds the player, id 2 finds friends[1], and an unknown id 99 finds nothing.
    for (const Case& c : {Case{0, &mSocial->currentUser}, Case{2, mSocial->friends[1]}, Case{99, nullptr}})
        EXPECT_EQ(mSocial->findUser(c.id), c.found) << c.id;
}

TEST_F(SocialTest, ALogoutDeletesEveryFriendAndReleasesEveryPhoto)
{
    auto* sprites = VQ::SpriteManager<VQ::Sprite>::instance();
    // Counted before the session so that only the friends' photos are measured: one sprite for
    // each of the 29 friends.
    const size_t before = sprites->spriteCount();
    mSocial->openSession();
    EXPECT_EQ(sprites->spriteCount(), before + 29);
    mSocial->closeSession();
    // The count returns to the starting value, so no photo outlives the logout.
    EXPECT_EQ(sprites->spriteCount(), before);
    EXPECT_TRUE(mSocial->friends.empty());
    EXPECT_FALSE(mSocial->loggedIn || mSocial->userLoaded || mSocial->friendsLoaded);
    EXPECT_EQ(mSocial->findUser(1), nullptr);
}

TEST_F(SocialTest, TheFixedRequestsComeOnlyWhileLoggedIn)
{
    // While logged out the session sends no requests.
    EXPECT_TRUE(offlineRequests().empty());
    mSocial->openSession();
    const std::vector<SocialRequest> requests = offlineRequests();
    ASSERT_EQ(requests.size(), 3u);
    // The second request has id "1" and comes from friend id 2, whose name the session fills in.
    EXPECT_EQ(requests[1].id, "1");
    EXPECT_EQ(requests[1].senderId, 2u);
    EXPECT_EQ(requests[1].senderName, u"Friend2 Friend2");
    EXPECT_EQ(requests[2].params, "<?xml version=\"1.0\"?>\n<params type=\"giveLife\" value=\"1\" />\n");
}

TEST_F(SocialTest, AnAnswerMatchingAnAnsweredRequestCompletesItsUserOnce)
{
    mSocial->openSession();
    Ear ear;
    bus().addListener(&ear);
    SocialUser& friend1 = *mSocial->friends[0];
    // One request is still pending, so the first answer only records its id.
    friend1.pendingRequests = 1;
    SocialMessage answer;
    answer.type = SOCIAL_ANSWER;
    answer.group.userId = 1;
    answer.group.requestId = "r";
    bus().dispatch(&answer);
    EXPECT_EQ(friend1.answeredRequestIds, (std::vector<std::string>{"r"}));
    EXPECT_EQ(friend1.pendingRequests, 1);
    // The same answer again matches the recorded id; the user is then completed, with a second
    // group and state 2.
    bus().dispatch(&answer);
    EXPECT_EQ(friend1.requestState, 2);
    EXPECT_EQ(friend1.requestGroups.size(), 2u);
    // The all-answered message goes out once across both deliveries.
    EXPECT_EQ(std::count(ear.heard.begin(), ear.heard.end(), SOCIAL_ALL_ANSWERED), 1);

    SocialMessage removal;
    removal.type = SOCIAL_REQUEST_REMOVED;
    removal.userId = 1;
    removal.removedRequestId = "r";
    // Removing request "r" drops one group and clears the recorded ids.
    bus().dispatch(&removal);
    EXPECT_EQ(friend1.requestGroups.size(), 1u);
    EXPECT_TRUE(friend1.answeredRequestIds.empty());
}

// --- The photo worker and the data file ---

TEST_F(SocialTest, TheWorkerCountsThePhotosStillWantedLessOne)
{
    FacebookDataStreamer& streamer = *FacebookDataStreamer::instance();
    // With nobody logged in no photo is wanted, so the count is 0.
    EXPECT_EQ(streamer.process(1), 0) << "nobody logged in";
    mSocial->openSession();
    // Only the player's photo waits, and 1 less one gives 0.
    EXPECT_EQ(streamer.process(1), 0) << "only the player waits";
    {
        // The worker reads these fields on its own thread, so every write and read here holds the
        // user's lock.
        std::lock_guard guard(mSocial->friends[0]->lock);
        mSocial->friends[0]->photoLoaded = 0;
    }
    // The player and friends[0] wait now, and 2 less one gives 1.
    EXPECT_EQ(streamer.process(1), 1) << "two wait";
    // A photo no longer wanted is released by the pass.
    {
        std::lock_guard guard(mSocial->friends[1]->lock);
        mSocial->friends[1]->photoWanted = 0;
    }
    EXPECT_EQ(streamer.process(0), 0);
    std::lock_guard guard(mSocial->friends[1]->lock);
    EXPECT_EQ(mSocial->friends[1]->photo, nullptr);
    EXPECT_EQ(mSocial->friends[1]->photoLoaded, 0);
}

TEST_F(SocialTest, TheWorkerStartsOnceAndEndsCleanlyAcrossALogoutAndTheShutDown)
{
    FacebookDataStreamer& streamer = *FacebookDataStreamer::instance();
    mSocial->openSession();
    EXPECT_TRUE(streamer.started && streamer.threadCreated);
    // A second start is accepted without starting another worker.
    EXPECT_EQ(streamer.start(), 1) << "a second start";
    // The sleeps let the worker run across the logout and the new login before the tear-down
    // deletes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    mSocial->closeSession();
    mSocial->openSession();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The tear-down deletes the streamer with the worker running: it joins.
}

TEST_F(SocialTest, AStreamerNeverStartedEndsWithoutAThread)
{
    FacebookDataStreamer& streamer = *FacebookDataStreamer::instance();
    // Taken fresh after the fixture, so neither flag may be set.
    EXPECT_FALSE(streamer.started || streamer.threadCreated);
}

TEST_F(SocialTest, TheDataFileHoldsTheCountOfNoRecords)
{
    FacebookDataSaver saver;
    saver.save();
    std::ifstream file(SaveFile::path("facebook_data.dat"), std::ios::binary);
    // Reads the whole file in binary and compares it byte for byte, so any extra or missing byte
    // fails the test.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 0, 0x41, 0, 0, 0, 0, 0, 0, 0}));
}

// --- The windows and rows ---

TEST_F(SocialTest, TheMessageWindowFollowsTheLoginAndCannotBeClosedWhileWaiting)
{
    FacebookMessageWnd window;
    window.setMode(window.waitMode, FacebookMessageWnd::WAITING);
    window.show(false);
    finishShow(window);
    EXPECT_FALSE(window.closeButton->visible);
    // While the window waits, close is ignored and the window stays shown.
    window.close();
    EXPECT_EQ(window.state, DialogWindow::SHOWN) << "waiting";

    struct Case {
        int32_t type;
        AE::ISceneNode* mode;
        int32_t state;
    };
    // Only a logout passes a logged-out bus, so the flag must be set for the login and failure
    // cases to arrive.
    mSocial->loggedIn = 1;
    for (const Case& c : {Case{SOCIAL_LOGGED_IN, window.successMode, FacebookMessageWnd::SUCCESS},
                          Case{SOCIAL_LOGIN_FAILED, window.failedMode, FacebookMessageWnd::FAILED},
                          Case{SOCIAL_LOGGED_OUT, window.closedMode, FacebookMessageWnd::LOGGED_OUT}}) {
        // Each message switches to its own mode, hides the wait mode and shows the close button
        // again.
        send(c.type);
        EXPECT_EQ(window.messageState, c.state) << c.type;
        EXPECT_TRUE(on(c.mode)) << c.type;
        EXPECT_FALSE(on(window.waitMode)) << c.type;
        EXPECT_TRUE(window.closeButton->visible) << c.type;
    }
    // With the wait over, close now starts hiding.
    window.close();
    EXPECT_EQ(window.state, DialogWindow::HIDING);
}

TEST_F(SocialTest, TheLogoutQuestionLogsOutAndWritesTheDataFile)
{
    FacebookDataSaver saver;
    FacebookMessageWnd window;
    mSocial->openSession();
    // Outside question mode logout does nothing.
    window.logout();
    EXPECT_TRUE(mSocial->loggedIn) << "no question asked";
    window.setMode(window.questionMode, FacebookMessageWnd::SUCCESS);
    window.logout();
    EXPECT_FALSE(mSocial->loggedIn);
    EXPECT_EQ(window.messageState, FacebookMessageWnd::LOGGED_OUT);
    // The logout also writes the data file, and its payload is four bytes.
    EXPECT_EQ(SaveFile::payloadSize("facebook_data.dat"), 4);
}

TEST_F(SocialTest, AcceptingTheRequestsGrantsALifeAndExtraMovesAndEmptiesTheList)
{
    mSocial->openSession();
    FacebookRequestWnd window;
    std::vector<SocialRequest> requests = offlineRequests();
    SocialRequest stranger = requests[0];
    // A sender unknown to the layer gets no row, so four requests yield three rows.
    stranger.senderId = 99;
    requests.push_back(stranger);
    window.setRequests(requests);
    ASSERT_EQ(window.list->items.size(), 3u) << "a stranger gets no row";
    auto* second = dynamic_cast<RequestItem*>(window.list->items[1]);
    auto* third = dynamic_cast<RequestItem*>(window.list->items[2]);
    EXPECT_EQ(second->kind, "takeSteps");
    EXPECT_EQ(third->kind, "giveLife");
    // The kind without a description stands its title lower, in the row's
    // middle.
    const auto titleY = [](RequestItem* row) { return row->scene->findNode("#text:title")->posY; };
    EXPECT_FLOAT_EQ(titleY(third) - titleY(second), 16.0f);
    EXPECT_FALSE(window.empty());

    // Accepting all three rows adds one life, 3 to 4, and three extra moves, 0 to 3, and then
    // empties the list.
    campaign().lives = 3;
    campaign().extraMoves = 0;
    for (VQ::UISceneListItem* row : window.list->items)
        setTreeEnabled(window.rowCheck(row), true);
    window.acceptChecked();
    EXPECT_EQ(campaign().lives, 4);
    EXPECT_EQ(campaign().extraMoves, 3);
    EXPECT_TRUE(window.empty());

    // A full set of lives stays full; an unmarked row stays.
    campaign().lives = MainMode::MAX_LIVES;
    window.setRequests(offlineRequests());
    setTreeEnabled(window.rowCheck(window.list->items[1]), false);
    window.acceptChecked();
    EXPECT_EQ(campaign().lives, MainMode::MAX_LIVES);
    ASSERT_EQ(window.list->items.size(), 1u);
    EXPECT_EQ(dynamic_cast<RequestItem*>(window.list->items[0])->requestId, "1");
}

TEST_F(SocialTest, TheSelectAllMarkFollowsTheRowsAndTurnsThemAllOverItself)
{
    mSocial->openSession();
    FacebookRequestWnd window;
    window.setRequests(offlineRequests());
    std::vector<VQ::UISceneListItem*> rows = window.list->items;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(on(window.thumb)) << "the rows come marked, and the mark with them";
    for (VQ::UISceneListItem* row : rows)
        EXPECT_TRUE(on(window.rowCheck(row)));

    auto* first = dynamic_cast<RequestItem*>(rows[0]);
    // Clicking the row toggles its own mark; clearing any one mark clears the select-all mark, and
    // restoring it brings it back.
    first->onElementClicked(first, "row");
    EXPECT_FALSE(on(first->check));
    EXPECT_FALSE(on(window.thumb)) << "a cleared mark";
    first->onElementClicked(first, "row");
    EXPECT_TRUE(on(window.thumb)) << "every row marked again";

    // With every row marked, select-all clears every mark and its own.
    window.selectAll();
    EXPECT_FALSE(on(window.thumb));
    for (VQ::UISceneListItem* row : rows)
        EXPECT_FALSE(on(window.rowCheck(row)));
    // Accepting with nothing marked removes no row.
    window.ok();
    EXPECT_EQ(window.list->items.size(), 3u) << "nothing marked, nothing accepted";
}

TEST_F(SocialTest, TheHelpWindowOffersTheOneAskableFriendAndPreparesItsId)
{
    HelpRandomFriendsWnd window;
    // With no askable friend the window stays hidden rather than opening empty.
    window.open();
    EXPECT_EQ(window.state, DialogWindow::HIDDEN) << "nobody askable while logged out";
    mSocial->openSession();
    window.open();
    ASSERT_EQ(window.list->items.size(), 1u);
    auto* row = dynamic_cast<HelpItem*>(window.list->items[0]);
    EXPECT_EQ(row->user, mSocial->friends[0]);
    EXPECT_TRUE(on(window.thumb));
    setTreeEnabled(row->check, true);
    window.askForMoves();
    // The prepared ids are the id text of the marked friend, here "1".
    EXPECT_EQ(window.preparedIds, "1");
    EXPECT_EQ(window.preparedParams, makeRequestParams("takeSteps"));
}

// Whom the window offers comes from the game's one random sequence, not
// the C library's.
TEST_F(SocialTest, TheHelpWindowPicksItsFriendsFromTheGamesSequence)
{
    mSocial->openSession();
    for (SocialUser* user : mSocial->friends)
        user->askable = 1;
    std::vector<std::vector<SocialUser*>> offered;
    for (unsigned other : {1u, 2u}) {
        // The C library is seeded differently each time while the game's sequence is seeded the
        // same, so matching lists prove which sequence drives the choice.
        std::srand(other);
        VQ::srand(7);
        HelpRandomFriendsWnd window;
        window.open();
        offered.emplace_back();
        for (VQ::UISceneListItem* item : window.list->items)
            offered.back().push_back(dynamic_cast<HelpItem*>(item)->user);
    }
    // More than one friend offered, so order and choice are both compared.
    ASSERT_GT(offered[0].size(), 1u);
    EXPECT_EQ(offered[1], offered[0]);
}

TEST_F(SocialTest, APlayersCardShowsNoHeartOrCheckAndTakesNoClick)
{
    mSocial->openSession();
    UserItemController player(false, 10, &mSocial->currentUser, true);
    for (UserItem* row : {player.sideRow, player.bottomRow}) {
        EXPECT_FALSE(on(row->scene->findNode("#heart")));
        EXPECT_FALSE(on(row->scene->findNode("#check")));
        // The player's rows get no click listeners, so clicking them does nothing.
        EXPECT_TRUE(row->listeners.empty());
    }
    UserItemController friend1(false, 5, mSocial->friends[0], false);
    EXPECT_TRUE(on(friend1.sideRow->scene->findNode("#heart")));
    EXPECT_FALSE(on(friend1.sideRow->scene->findNode("#check")));
    // A click on a friend's card prepares a request for a life and marks the request as sent.
    friend1.onElementClicked(friend1.sideRow, "card");
    EXPECT_TRUE(friend1.requestSent);
    EXPECT_EQ(friend1.preparedParams, makeRequestParams("takeLife"));
    // A sent request turns the heart into the check.
    SocialMessage sent;
    sent.type = SOCIAL_REQUEST_SENT;
    // Logged in, the sent message reaches the controller, which also updates the row that was not
    // clicked.
    bus().dispatch(&sent);
    EXPECT_FALSE(on(friend1.bottomRow->scene->findNode("#heart")));
    EXPECT_TRUE(on(friend1.bottomRow->scene->findNode("#check")));
}

TEST_F(SocialTest, PassingAFriendUnknownToTheLayerShowsNoPortraitButStillOpens)
{
    mSocial->openSession();
    FriendPassedWnd window;
    LevelInfo level;
    level.id = 4;
    // Friend id 99 is unknown to the layer, so the window has no user but still opens.
    window.open(&level, 1234, FriendValue{99, 500});
    EXPECT_EQ(window.user, nullptr);
    window.send();
    // The level id counts from zero and the feed counts from one: id 4 is shown as level 5, and
    // the caption carries the score.
    EXPECT_EQ(window.feedName, "I finished level 5!");
    EXPECT_EQ(window.feedCaption, "My new record: 1234");
}
