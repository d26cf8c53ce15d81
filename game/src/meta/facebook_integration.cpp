/*
 * Keeps the social user and friends and reacts to messages on the social message bus. The base
 * holds the current user and the friend list and clears them; the WIN variant fills them with
 * fixed offline data, each friend given a photo loaded locally, and sends fixed requests.
 * FacebookIntegration registers for messages: a login fetches the user and friends and starts the
 * photo streamer, a logout clears both, and answers and removals update a user's request records.
 * The friend list owns its users, and clearFriends deletes them.
 */
#include "meta/facebook_integration.h"

#include <algorithm>
#include <sstream>

#include "log_system.h"
#include "meta/facebook_data_streamer.h"
#include "pugixml.hpp"
#include "sprite.h"
#include "sprite_manager.h"
#include "utils.h"

namespace {

const char* const PACKAGE = "default";
const char* const FRIEND_PHOTO = "face1_image";
constexpr int FRIEND_COUNT = 29;

// Returns the sprite to the sprite manager when one exists; the pointer is cleared either way.
void releasePhoto(SocialUser& user)
{
    if (user.photo)
        if (auto* sprites = VQ::SpriteManager<VQ::Sprite>::instancePtr())
            sprites->releaseSprite(user.photo);
    user.photo = nullptr;
}

void setNames(SocialUser& user, const std::string& first, const std::string& middle, const std::string& last)
{
    user.firstName = VQ::utf8ToWide(first);
    user.middleName = VQ::utf8ToWide(middle);
    user.lastName = VQ::utf8ToWide(last);
    // The full name is the first and last names only; the middle name is left out.
    user.fullName = VQ::utf8ToWide(first + " " + last);
}

}  // namespace

std::string makeRequestParams(const std::string& kind)
{
    // Builds a single "params" element with a type attribute and a value of "1", written with tab
    // indentation.
    pugi::xml_document document;
    pugi::xml_node params = document.append_child("params");
    params.append_attribute("type") = kind.c_str();
    params.append_attribute("value") = "1";
    std::ostringstream out;
    document.save(out, "\t");
    return out.str();
}

// --- FacebookIntegrationBase ---

SocialUser* FacebookIntegrationBase::findUser(uint64_t id)
{
    // The current user is matched first; after clearUser its id is 0, so findUser(0) returns it.
    if (currentUser.id == id)
        return &currentUser;
    std::lock_guard userGuard(currentUser.lock);
    std::lock_guard listGuard(friendsLock);
    // The first match wins; the offline ids repeat, so findUser(2) returns the second friend.
    for (SocialUser* user : friends) {
        std::lock_guard guard(user->lock);
        if (user->id == id)
            return user;
    }
    return nullptr;
}

void FacebookIntegrationBase::clearUser()
{
    {
        std::lock_guard guard(currentUser.lock);
        releasePhoto(currentUser);
        currentUser.id = 0;
        currentUser.idText.clear();
        currentUser.fullName.clear();
        currentUser.firstName.clear();
        currentUser.middleName.clear();
        currentUser.lastName.clear();
        currentUser.extra.clear();
        currentUser.photoLoaded = 0;
        // Wanted again after the clear, so the user of a new login counts as waiting for a photo.
        currentUser.photoWanted = 1;
        currentUser.answeredRequestIds.clear();
        currentUser.requestGroups.clear();
    }
    userLoaded = 0;
}

void FacebookIntegrationBase::clearFriends()
{
    std::lock_guard listGuard(friendsLock);
    for (SocialUser* user : friends) {
        {
            std::lock_guard guard(user->lock);
            releasePhoto(*user);
        }
        delete user;
    }
    friends.clear();
    friendsLoaded = 0;
}

// --- FacebookIntegrationWIN ---

void FacebookIntegrationWIN::openSession()
{
    VQ::log("FACEBOOK session opened");
    // Logged in before the message goes out, so listeners see the session as open.
    setLoggedIn(true);
    SocialMessage message;
    message.type = SOCIAL_LOGGED_IN;
    if (FacebookMessageDispatcher* bus = FacebookMessageDispatcher::instancePtr())
        bus->dispatch(&message);
}

void FacebookIntegrationWIN::closeSession()
{
    VQ::log("FACEBOOK session closed");
    SocialMessage message;
    message.type = SOCIAL_LOGGED_OUT;
    if (FacebookMessageDispatcher* bus = FacebookMessageDispatcher::instancePtr())
        bus->dispatch(&message);
    // Dispatched before the state changes, so listeners handling the logout still see the session
    // as logged in.
    setLoggedIn(false);
}

void FacebookIntegrationWIN::fetchUser()
{
    VQ::log("FACEBOOK: Get facebook user data");
    {
        std::lock_guard guard(currentUser.lock);
        currentUser.id = 0;
        currentUser.idText = "0";
        currentUser.askable = 1;
        setNames(currentUser, "Robin", "Ashford", "Lamplight");
    }
    userLoaded = 1;
}

void FacebookIntegrationWIN::fetchFriends()
{
    VQ::log("FACEBOOK: Get facebook user's friends data");
    // Marked loaded before the list is filled.
    friendsLoaded = 1;
    {
        std::lock_guard userGuard(currentUser.lock);
        std::lock_guard listGuard(friendsLock);
        auto* sprites = VQ::SpriteManager<VQ::Sprite>::instancePtr();
        for (int i = 1; i <= FRIEND_COUNT; ++i) {
            auto* user = new SocialUser();
            // From the fourth on the ids repeat the second's.
            user->id = i <= 3 ? uint64_t(i) : 2;
            user->idText = std::to_string(user->id);
            const std::string name = "Friend" + std::to_string(std::min(i, 4));
            setNames(*user, name, name, name);
            // Only the first friend is askable.
            user->askable = i == 1 ? 1 : 0;
            std::lock_guard guard(user->lock);
            user->photo = sprites ? sprites->createSpriteFromImage(FRIEND_PHOTO, PACKAGE) : nullptr;
            // The photo comes with the data, so these friends are not counted as waiting for one.
            user->photoLoaded = 1;
            friends.push_back(user);
        }
    }
    SocialMessage message;
    message.type = SOCIAL_FRIENDS_READY;
    if (FacebookMessageDispatcher* bus = FacebookMessageDispatcher::instancePtr())
        bus->dispatch(&message);
}

void FacebookIntegrationWIN::loadRequests()
{
    if (!isLoggedIn())
        return;
    SocialMessage message;
    message.type = SOCIAL_REQUESTS;
    const char* kinds[] = {"takeLife", "takeSteps", "giveLife"};
    {
        std::lock_guard listGuard(friendsLock);
        // One request each for the first three friends, with the kinds in the listed order; fewer
        // friends give fewer requests.
        for (size_t i = 0; i < 3 && i < friends.size(); ++i) {
            SocialRequest request;
            request.id = std::to_string(i);
            request.senderId = friends[i]->id;
            request.senderName = friends[i]->fullName;
            request.params = makeRequestParams(kinds[i]);
            message.requests.push_back(request);
        }
    }
    if (FacebookMessageDispatcher* bus = FacebookMessageDispatcher::instancePtr())
        bus->dispatch(&message);
}

// --- FacebookIntegration ---

FacebookIntegration::FacebookIntegration()
{
    if (!FacebookMessageDispatcher::exists())
        new FacebookMessageDispatcher();
    if (!FacebookDataStreamer::exists())
        new FacebookDataStreamer();
    // The dispatcher and streamer are created here when absent, so instance() has one to return.
    FacebookMessageDispatcher::instance()->addListener(this);
}

FacebookIntegration::~FacebookIntegration()
{
    if (FacebookMessageDispatcher* bus = FacebookMessageDispatcher::instancePtr())
        bus->removeListener(this);
    // Cleared on destruction as on logout, which also deletes the friends.
    clearUser();
    clearFriends();
}

void FacebookIntegration::onMessage(const SocialMessage* message)
{
    switch (message->type) {
    case SOCIAL_LOGGED_IN:
        fetchUser();
        fetchFriends();
        if (FacebookDataStreamer* streamer = FacebookDataStreamer::instancePtr())
            streamer->start();
        break;
    case SOCIAL_LOGGED_OUT:
        clearUser();
        clearFriends();
        break;
    case SOCIAL_USER_READY:
        userLoaded = 1;
        break;
    case SOCIAL_FRIENDS_READY:
        friendsLoaded = 1;
        break;
    case SOCIAL_ANSWER:
    // Both answer types are handled alike.
    case SOCIAL_ANSWER_2:
        onAnswer(message->group);
        break;
    case SOCIAL_REQUEST_REMOVED:
        onRequestRemoved(message->userId, message->removedRequestId);
        break;
    default:
        break;
    }
}

void FacebookIntegration::onAnswer(const RequestGroup& group)
{
    SocialUser* user = findUser(group.userId);
    if (!user)
        return;
    std::vector<std::string>& answered = user->answeredRequestIds;
    // A request id already recorded counts pendingRequests down; a new id is only recorded. The
    // group is stored in both cases.
    const auto found = std::find(answered.begin(), answered.end(), group.requestId);
    const bool matched = found != answered.end();
    if (matched)
        user->pendingRequests -= 1;
    else
        answered.push_back(group.requestId);
    user->requestGroups.push_back(group);
    // Example: with pendingRequests at 1, an answer repeating a recorded id takes it to 0, so the
    // user's state becomes 2 and SOCIAL_ALL_ANSWERED goes out with the user's id; a negative count
    // is reset to 0.
    if (matched && user->pendingRequests < 1) {
        user->requestState = 2;
        user->pendingRequests = 0;
        SocialMessage done;
        done.type = SOCIAL_ALL_ANSWERED;
        done.userId = user->id;
        if (FacebookMessageDispatcher* bus = FacebookMessageDispatcher::instancePtr())
            bus->dispatch(&done);
    }
}

void FacebookIntegration::onRequestRemoved(uint64_t userId, const std::string& requestId)
{
    // An empty id removes nothing.
    if (requestId.empty())
        return;
    SocialUser* user = findUser(userId);
    if (!user)
        return;
    auto& groups = user->requestGroups;
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const RequestGroup& g) { return g.requestId == requestId; });
    // Only the first matching group and the first matching recorded id are removed.
    if (group != groups.end())
        groups.erase(group);
    auto& answered = user->answeredRequestIds;
    if (const auto id = std::find(answered.begin(), answered.end(), requestId); id != answered.end())
        answered.erase(id);
}
