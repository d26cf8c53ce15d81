#pragma once
// The campaign's level map, the game state "MainModeMap": one episode of
// the catalogue as an animated map scene with a medallion per level, a gate
// before each part that needs stars, the player's lantern-bearer on the
// level reached and the top panel with the player's silver and stars. Built
// by a job on every activation, so that it always shows the mode's
// progress; the player drags, flings and wheels it through its camera and
// steps between episodes with the two signposts.

#include <memory>
#include <string>
#include <vector>

#include "animationeditor/marker.h"
#include "dialogs/dialog_window.h"
#include "flow/game_state.h"
#include "flow/map_button.h"
#include "flow/map_camera.h"
#include "vector2.h"

namespace AE {
class ISceneNode;
class MovieCamera;
class TextSceneNode;
}  // namespace AE
namespace VQ {
class UIWidget;
}

class MainMode;
struct EpisodeInfo;
struct PartInfo;
class MapMenuWindow;
class BlockerMessageWindow;
class HolidayPurchaseWindow;
class BuyHeartWindow;
class FacebookRequestWnd;
class HelpRandomFriendsWnd;
class EverydayBonusWindow;
struct SocialRequest;

// What the map built for one part: its level medallions (one slot per level
// of the part, null where the map scene has no place for it) and its gate.
struct MapPartView {
    std::vector<AE::ISceneNode*> levelNodes;
    AE::ISceneNode* blocker = nullptr;
    PartInfo* part = nullptr;
};

class MainModeMapState : public IGameState,
                         public AE::MarkerListener,
                         public DialogWindowListener,
                         public MapButtonListener {
public:
    static constexpr const char* NAME = "MainModeMap";
    static constexpr float SOCIAL_REFRESH_SECONDS = 60.0f;

    // The long-lived windows are made here (when the interface exists);
    // nothing is built yet.
    explicit MainModeMapState(MainMode* mode);
    ~MainModeMapState() override;

    void load() override { initializeAsync(); }
    void unload() override;
    void update(float dt) override;
    void draw() override;
    // The map is built again on every activation.
    void onActivate() override { initializeAsync(); }
    void onDeactivate() override { unload(); }
    std::string getName() const override { return NAME; }
    void applyOrientation(bool portrait) override;

    void onMarkerFinished(AE::Marker* marker) override;
    void onHidden(DialogWindow* window) override;
    void onButtonClicked(MapButton* button) override;

    // Starts the build job.
    void initializeAsync();
    // The load job's work; true when the map is built (or already was),
    // false when the campaign has no episode to show.
    bool build();
    // The part of the build that makes `episodeScene` for `episode`: the
    // map, its awards, medallions, camera, figure and gates, their looks
    // and the lit road.
    void buildEpisodeScene();
    void stepEpisode(int index);
    void onRequestsChanged(const std::vector<SocialRequest>& requests);

    // Camera.
    void readCameraBounds();
    VQ::Vector2f cameraTargetForLevel(int part, int level) const;
    void updateCamera(float dt);
    void placeCamera();
    // What the camera shows of the map at (0, 0): the visible part of the
    // screen and the top panel over it.
    CameraFrame cameraFrame();
    // The camera aimed at `target` moved to where no medallion or gate is
    // cut, with `focus` (when given) whole in view.
    VQ::Vector2f framedWhole(VQ::Vector2f target, const AE::ISceneNode* focus);

    // Buttons, walk, gate and awards.
    void refreshLevelButtons();
    bool handleMapInput();
    void openLevelWindow(int part, int level);
    void beginWalk();
    void updateWalk(float dt);
    void checkGate();
    void updateGate(float dt);
    void updateAwards(float dt);
    static constexpr float WALK_SECONDS = 0.6f;
    static constexpr float FLIGHT_SECONDS = 0.42f;
    static constexpr float SILVER_DELAY = 0.9f;

    // Social decorations.
    void refreshSocial();
    void showFriendsAtLevel(AE::ISceneNode* node);

    // The script-bound commands.
    void showMenu();
    void showMail();
    void showBuyGoldWindow();
    void showBuySilverWindow();
    void showBuyStarsWindow();
    void buyHolidayPurchase();

    // The medallion of a level in a view; null outside or where missing.
    AE::ISceneNode* levelNode(int part, int level) const;
    // The player may move the map: no walk, no gate and no award flight.
    bool idle() const { return walkState == Walk::IDLE && gateState == Gate::IDLE && !awardFlight; }

    // The figure's walk to the level a win opened. It goes through every
    // step in order, or straight from IDLE to ARRIVED when there is nothing
    // to walk to; a gate into the next episode moves the figure to the
    // episode's end through FIGURE_MOVING.
    enum class Walk {
        IDLE,
        CAMERA_PANNING,  // the camera pans to the new level
        LEVEL_SHOWING,   // the new level's "show" plays; the figure waits
        FIGURE_MOVING,   // the figure walks to the new level
        ARRIVED,         // next: the new level's start window, when auto-advancing
    };
    // A gate opening once the player owns its stars: IDLE, CAMERA_PANNING,
    // OPENING, OPENED (which starts the walk through it) and back to IDLE;
    // or IDLE, OPENING_INTO_NEXT_EPISODE (the gate at the episode's end) and
    // back to IDLE with the figure walking to the episode's end.
    enum class Gate {
        IDLE,
        CAMERA_PANNING,  // the camera pans to the gate
        OPENING,         // the gate's "open" plays
        OPENED,
        OPENING_INTO_NEXT_EPISODE,
    };

    MainMode* mode;  // not owned
    int displayedEpisode = -1;
    EpisodeInfo* episode = nullptr;
    AE::ISceneNode* episodeScene = nullptr;  // owned
    AE::ISceneNode* playerScene = nullptr;   // in episodeScene
    VQ::UIWidget* mapInterface = nullptr;    // the UI manager's
    AE::ISceneNode* guiScene = nullptr;
    AE::ISceneNode* topPanel = nullptr;
    AE::TextSceneNode* timeText = nullptr;
    AE::TextSceneNode* heartText = nullptr;
    AE::TextSceneNode* silverText = nullptr;
    AE::TextSceneNode* goldText = nullptr;
    AE::TextSceneNode* starsText = nullptr;
    AE::ISceneNode* actionPanel = nullptr;
    AE::TextSceneNode* actionTitle = nullptr;
    AE::TextSceneNode* actionTime = nullptr;
    AE::ISceneNode* silverIcon = nullptr;
    AE::ISceneNode* starIcon = nullptr;
    std::vector<MapPartView> partViews;
    int selectedPart = 0;
    int selectedLevel = -1;
    int playerPart = -1;
    int playerLevel = -1;

    // Made by every build, given up (marked) by unload.
    MapMenuWindow* mapMenu = nullptr;
    BlockerMessageWindow* blockerMessage = nullptr;
    HolidayPurchaseWindow* holidayPurchase = nullptr;
    // Made at construction, deleted by the destructor.
    std::unique_ptr<BuyHeartWindow> buyHeart;
    std::unique_ptr<FacebookRequestWnd> requestsWindow;
    std::unique_ptr<HelpRandomFriendsWnd> helpFriendsWindow;
    std::unique_ptr<EverydayBonusWindow> everydayBonus;

    std::unique_ptr<MapButton> prevEpisodeButton;
    std::unique_ptr<MapButton> nextEpisodeButton;
    // The button clicked in this frame's button updates; the step runs
    // after them, not inside a button's own update.
    int pendingEpisode = -1;
    bool helpFriendsShown = false;
    bool ownPhotoShown = false;
    bool friendsShown = false;
    float socialTimer = 0.0f;

    // Camera.
    AE::MovieCamera* cameraNode = nullptr;
    VQ::Vector2f cameraPosition{0.0f, 0.0f};
    MapCamera camera;
    int cameraJump = 0;

    // Set by the mode after a level; the walk, the gate and the awards.
    AE::ISceneNode* hoveredLevel = nullptr;
    bool walkPending = false;
    bool walkToNewLevel = false;
    bool autoAdvance = false;
    Walk walkState = Walk::IDLE;
    float walkTime = 0.0f;
    VQ::Vector2f figureStart{0.0f, 0.0f};
    VQ::Vector2f figureTarget{0.0f, 0.0f};
    VQ::Vector2f cameraTarget{0.0f, 0.0f};
    AE::Marker* awaitedMarker = nullptr;
    Gate gateState = Gate::IDLE;
    AE::Marker* gateMarker = nullptr;
    bool awardFlight = false;
    int pendingStars = 0;
    int pendingSilver = 0;
    float flightTime = 0.0f;
    float flightDelay = 0.0f;
    AE::ISceneNode* starAward = nullptr;
    AE::ISceneNode* silverAward = nullptr;

private:
    // The "#user" point of a level's medallion; `fallback` without one.
    VQ::Vector2f userPoint(int part, int level, VQ::Vector2f fallback) const;
    // The map point under a workspace point, through the map camera.
    VQ::Vector2f mapPoint(VQ::Vector2f workspace) const;
    // The camera moved along the straight pan from `cameraPosition` to
    // `cameraTarget`; true once it arrived.
    bool panCamera(float dt);
    void registerCommands();
    void unregisterCommands();
    void buildLevelButtons();
    void buildBlockers();
    // The roads of the open parts lit, at once.
    void lightOpenRoads();
    // The road of view `k` lights up: its gate has just opened.
    void lightRoad(size_t k);
    void setCounters(int silver, int stars);
    // "scroll_open" plays backwards exactly when there are no requests.
    void setMailScroll(bool empty);
    // The everyday bonus's reward of the profile's day, on its window's close.
    void grantEverydayBonus();
};

// How a level's medallion looks: its stars (0 to 3) once completed, else
// locked (in a locked part, or after a level not yet completed) or open.
constexpr int LEVEL_LOCKED = -1;
constexpr int LEVEL_OPEN = -2;
int levelLook(const PartInfo& part, size_t index);
// A medallion lights up under the mouse: its part is open and it is the
// first level or follows a completed one.
bool levelHoverable(const PartInfo& part, size_t index);
// A click on a medallion opens its start window: it is completed, or its
// part is open and it is not past the mode's current level.
bool levelClickOpens(const PartInfo& part, size_t index, int currentLevel);

// The marker that lights the road of part `k` of episode `displayed` (k
// may be the episode's part count: the road past its last gate, into the
// next episode): the open marker of the part before it. The first part of an
// episode after the first goes on from the previous episode's last gate, so
// its road is lit by that episode's last open marker; the campaign's first
// part has none (the map's "init" lights it). Empty for no marker.
std::string roadMarker(const std::vector<std::unique_ptr<EpisodeInfo>>& episodes, int displayed, size_t k);
// The road markers the map plays for episode `displayed`: those of the
// parts that are open (the road past the last gate once the next episode's
// first part is), so that no lamp burns beside a level behind a shut gate.
std::vector<std::string> litRoadMarkers(const std::vector<std::unique_ptr<EpisodeInfo>>& episodes, int displayed);
