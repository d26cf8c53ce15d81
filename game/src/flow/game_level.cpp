/*
 * Runs one level of play. A background job builds the board and its renderer, the move-limit
 * banner, the in-game interface and the effect scenes. Each update then re-applies the layout when
 * needed, turns a held left button into cell clicks, and steps the effect, the mode, the helpers,
 * the scenes, the board, the renderer and the banner in that order. draw paints the layers from
 * the background up, with the UI manager last. Shake and effect markers report back through
 * onMarkerFinished. unload tears everything down, deleting the renderer before the board.
 */
#include "flow/game_level.h"

#include <algorithm>
#include <cmath>

#include "animationeditor/scene_node.h"
#include "animationeditor/scene_node_animation.h"
#include "board/game_field.h"
#include "board/mode.h"
#include "board/view/game_field_renderer.h"
#include "dialogs/dialog_window_manager.h"
#include "fatal_error.h"
#include "flow/game_state_manager.h"
#include "flow/scene_layout.h"
#include "game_helpers/game_helper.h"
#include "game_helpers/goals_helper.h"
#include "game_helpers/limit_helper.h"
#include "input_manager.h"
#include "lex_binded_function_manager.h"
#include "log_system.h"
#include "meta/game_properties.h"
#include "meta/player_profile.h"
#include "sound_system/sound_manager.h"
#include "tutorial/tutorial_registry.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// The name under which showIngameMenu is registered with the script function manager while the
// level loads; unload unregisters it.
constexpr const char* SHOW_INGAME_MENU = "showIngameMenu";
// The shaker's keys are drawn for 72 frames a second.
constexpr float SHAKER_FRAME_TIME = 1.0f / 72.0f;

// Counts as landscape when no state manager exists, such as during teardown.
bool isPortrait()
{
    return GameStateManager::exists() && GameStateManager::instance()->isPortrait();
}

// A scene the level cannot do without: missing content is fatal, naming it.
AE::ISceneNode* requireScene(const std::string& name)
{
    AE::ISceneNode* scene = AE::loadScene(name);
    if (!scene)
        VQ::assertFailed("VQ", VQ::formatString("The level cannot load the scene '%s'", name.c_str()), "GameLevel",
                         0);
    return scene;
}

// The scene must be non-null; a missing node goes to assertFailed with both the scene's name and
// the node's name.
AE::ISceneNode* requireNode(AE::ISceneNode* scene, const std::string& name)
{
    AE::ISceneNode* node = scene->findNode(name);
    if (!node)
        VQ::assertFailed("VQ",
                         VQ::formatString("The scene '%s' has no node '%s'", scene->name.c_str(), name.c_str()),
                         "GameLevel", 0);
    return node;
}

void layOut(AE::ISceneNode* scene)
{
    applySceneNodeLayout(scene);
}

// Dialogs count as active only when the dialog manager exists and reports an active window.
// dialogShown makes the same test.
bool dialogsActive()
{
    const DialogWindowManager* dialogs = DialogWindowManager::instancePtr();
    return dialogs && dialogs->hasActiveWindow();
}

// Falls back to full volume (1) when the properties or the profile are absent, so restoring the
// ambient never reads a null profile.
float musicVolume()
{
    if (!GameProperties::exists() || !GameProperties::instance()->profile())
        return 1.0f;
    return GameProperties::instance()->profile()->musicVolume;
}

// The widget must be non-null; it counts as live only when it is enabled, visible and not marked
// for deletion.
bool widgetLive(const VQ::UIWidget* widget)
{
    return widget->enabled && widget->visible && !widget->deleteMark;
}

}  // namespace

// --- MoveWarning ---

MoveWarning::MoveWarning(bool portrait) : portrait(portrait)
{
    // A missing banner scene is tolerated: update then returns at once and no count is ever shown.
    scene.reset(AE::loadScene("move_warning_xml"));
    if (scene) {
        layOut(scene.get());
        scene->stop(true);
    }
}

MoveWarning::~MoveWarning() = default;

void MoveWarning::update()
{
    // There is nothing to warn about without a scene, or on a level with no move limit.
    if (!scene || !limit)
        return;
    if (goals && goals->isComplete()) {
        // The count the winning move started would stand beside the win's
        // banner ("No moves left!" with "Level complete!").
        if (shown) {
            shown = false;
            if (AE::Marker* hide = scene->getMarker("hide"))
                hide->start(true);
        }
        return;
    }
    // Pending moves count as moves left. For example, 3 moves plus 1 pending gives 4, which is
    // within MOVES_WARNED (5), so marker "4" starts once. A later update with the same total stops
    // at the lastShown check. Totals above 5 or below 0 show nothing.
    const int left = limit->moves + limit->pendingMoves;
    if (left < 0 || left > MOVES_WARNED || left == lastShown)
        return;
    lastShown = left;
    // lastShown is updated even when no marker has this name, so a missing marker is not looked up
    // again on every frame.
    if (AE::Marker* marker = scene->getMarker(std::to_string(left))) {
        marker->start(true);
        shown = true;
    }
}

// --- GameLevel ---

GameLevel::~GameLevel()
{
    // The mode hears that it leaves only if the level had loaded. The mode and the helpers are
    // dropped before unload, so none of them is reached during teardown.
    if (isLoaded() && mode)
        mode->onStateLeave("GameLevel");
    mode = nullptr;
    helpers.clear();
    unload();
}

void GameLevel::initializeAsync()
{
    // The job always reports success. Missing content goes to assertFailed, and a level that fails
    // to load is noted through levelLoadFailed instead.
    startLoadJob("GameLevel", [this] {
        loadBody();
        return true;
    });
}

// The level's pictures decode on the texture manager's workers while the
// board and the interface are built (see startLoadJob).
void GameLevel::loadBody()
{
    // The shake marker belongs to a field scene that loadFieldScene has not loaded yet.
    shakeMarker = nullptr;
    VQ::log("Loading gamefield...");
    field = new GameField(this);
    renderer = new GameFieldRenderer(field);
    // The board and the renderer refer to each other; unload deletes the renderer first.
    field->renderer = renderer;
    VQ::log("Loading gui...");
    // The banner is laid out for the orientation at load time; update lays it out again whenever
    // the orientation changes.
    moveWarning = std::make_unique<MoveWarning>(isPortrait());
    introProgress = 0.0f;
    introRunning = true;
    // isLoaded is still false here, so onActivate registers the script command, builds the
    // interface and loads the effect scenes. needsLayout defers the orientation pass to the first
    // update.
    onActivate();
    needsLayout = true;
}

void GameLevel::onActivate()
{
    // Runs only before the level is loaded. Later activations just reset the effect and busy state
    // and re-enter the mode.
    if (!isLoaded()) {
        VQ::LexBindedFunctionManager::instance()->registerFunction(
            SHOW_INGAME_MENU, std::make_unique<VQ::LexBinder<GameLevel>>(this, &GameLevel::showIngameMenu));
        if (!interfaceRoot) {
            interfaceRoot = VQ::UIManager::instance()->loadUI("ingame_interface_ui", "IngameInterface", nullptr,
                                                              "default");
            if (!interfaceRoot)
                VQ::assertFailed("VQ", "The level cannot build its interface 'ingame_interface_ui'", "GameLevel", 0);
            interfaceRoot->show();
            applyWidgetLayout(interfaceRoot);
        }
        for (int i = 0; i < GAME_LEVEL_EFFECT_COUNT; ++i)
            effectScenes[i].reset(requireScene(GAME_LEVEL_EFFECT_SCENES[i]));
    }
    // On activation, any effect in flight and any outstanding busy holds are forgotten.
    currentEffectScene = nullptr;
    effectMarker = nullptr;
    busyCount = 0;
    if (!mode)
        return;
    mode->onStateEnter("GameLevel");
    if (moveWarning) {
        // Either helper may be null after the casts; with no move limit the banner stays idle.
        // lastShown starts at the current total, so the count at entry is not announced until it
        // changes.
        moveWarning->limit = dynamic_cast<MoveLimitHelper*>(mode->getHelper(HelperKind::MoveLimit));
        moveWarning->lastShown =
            moveWarning->limit ? moveWarning->limit->moves + moveWarning->limit->pendingMoves : -1;
        moveWarning->goals = dynamic_cast<GoalsHelper*>(mode->getHelper(HelperKind::Goals));
    }
}

void GameLevel::startLevel(const std::string& levelScript)
{
    // A failure is only noted here; update hands it to the mode on the next frame.
    levelLoadFailed = !field->loadLevel(levelScript);
    // Every start replays the board's fade-in from 0 at 0.5 per second, which takes 2 seconds.
    introProgress = 0.0f;
    introRunning = true;
    busyCount = 0;
    // The rules would count and place on a board that has no cells.
    if (levelLoadFailed)
        return;
    if (mode)
        mode->prepareLevel();

    VQ::SoundManager* sounds = VQ::SoundManager::instancePtr();
    if (!sounds)
        return;
    // A loop still playing from the level before would play on under the
    // new one.
    stopAmbient();
    if (ambientResource)
        sounds->releaseResource(ambientResource);
    // Alternates between the two loops: the first level (levelsStarted 0) plays loop 2, the second
    // plays loop 1, and so on.
    const char* name =
        levelsStarted % 2 == 1 ? "game_level_ambient_sound_1_sound" : "game_level_ambient_sound_2_sound";
    ambientResource = sounds->acquireResource(name);
    // A resource unknown to the sound manager is registered with these fixed parameters. If that
    // also fails, ambientHandle stays 0, and stopAmbient and setAmbientVolume do nothing.
    if (!ambientResource)
        ambientResource = sounds->registerResource({name, 1, 1.0f, 1, 0});
    ambientHandle = ambientResource ? sounds->createAndPlay(ambientResource) : 0;
    ++levelsStarted;
}

void GameLevel::stopAmbient()
{
    // A handle of 0 means no ambient is playing.
    if (ambientHandle)
        if (VQ::SoundManager* sounds = VQ::SoundManager::instancePtr())
            sounds->stop(ambientHandle);
    ambientHandle = 0;
}

void GameLevel::setAmbientVolume(float volume)
{
    if (ambientHandle)
        if (VQ::SoundManager* sounds = VQ::SoundManager::instancePtr())
            sounds->setSoundVolume(ambientHandle, volume);
}

void GameLevel::loadBackgroundScene(const std::string& name)
{
    // The old background goes first, so an empty name leaves the level with no background.
    backgroundScene.reset();
    if (name.empty())
        return;
    backgroundScene.reset(AE::loadScene(name));
    if (backgroundScene)
        backgroundScene->setPlaying(true, true);
}

void GameLevel::loadFieldScene(const std::string& name)
{
    // The level stops listening to the old marker before that marker's scene is destroyed.
    if (shakeMarker)
        shakeMarker->removeListener(this);
    shakeMarker = nullptr;
    fieldNode = nullptr;
    fieldScene.reset();
    if (name.empty())
        return;
    fieldScene.reset(requireScene(name));
    // Both "#game_field" and "#shaker" must exist, or the level is fatal.
    fieldNode = requireNode(fieldScene.get(), "#game_field");
    AE::ISceneNode* shaker = requireNode(fieldScene.get(), "#shaker");
    if (shaker->animation)
        shaker->animation->frameTime = SHAKER_FRAME_TIME;
    if (AE::Marker* init = fieldScene->getMarker("init"))
        init->start(true);
    layOut(fieldScene.get());
    // Nodes whose names start with '@' are layout anchors read through anchor(); they are disabled
    // so they take no visible part in the scene.
    for (AE::ISceneNode* node : fieldScene->collectDescendants())
        if (!node->name.empty() && node->name[0] == '@')
            node->setEnabled(false);
    // Places the board's origin and the menu offset on the freshly laid-out anchors.
    applyOrientation(isPortrait());
}

GameLevel::Anchor GameLevel::anchor(const std::string& name) const
{
    Anchor result;
    // Without a field scene, every field of the anchor is 0.
    if (!fieldScene)
        return result;
    // For example, "menuButton" in portrait looks up "@v:menuButton".
    const std::string full = (isPortrait() ? "@v:" : "@h:") + name;
    const AE::ISceneNode* node = requireNode(fieldScene.get(), full);
    result.x = node->worldPosition.x;
    result.y = node->worldPosition.y;
    // The depth is posZ truncated toward zero.
    result.depth = static_cast<int>(node->posZ);
    result.rotation = node->rotation;
    return result;
}

void GameLevel::takeOriginFromFieldNode()
{
    if (!fieldNode || !renderer || !field)
        return;
    // Places the camera one cell above the node. For example, cellSize 80 and a node at y 300 give
    // y 220, so row 0 (the spawn row) lies above the node.
    renderer->camera.position =
        VQ::Vector2f(fieldNode->worldPosition.x, fieldNode->worldPosition.y - static_cast<float>(field->cellSize));
}

void GameLevel::applyOrientation(bool portrait)
{
    (void)portrait;
    if (fieldScene) {
        layOut(fieldScene.get());
        // A zero-time update refreshes the world positions after the layout, before the anchors
        // are read.
        AE::ISceneNode::update(fieldScene.get(), 0.0f);
        takeOriginFromFieldNode();
        if (interfaceRoot) {
            const Anchor menu = anchor("menuButton");
            interfaceRoot->offset = VQ::Vector2f(menu.x, menu.y);
        }
    }
    if (currentEffectScene && fieldScene) {
        const Anchor centre = anchor("fieldCenter");
        currentEffectScene->setPosition(centre.x, centre.y);
    }
}

void GameLevel::update(float dt)
{
    if (!isLoaded())
        return;
    // The failure is handed to the mode once, on the main thread; that frame does nothing else.
    if (levelLoadFailed) {
        // Switching states is the main thread's; the load job only noted it.
        levelLoadFailed = false;
        if (mode)
            mode->onLevelLoadFailed();
        return;
    }
    const bool portrait = isPortrait();
    if (needsLayout) {
        applyOrientation(portrait);
        if (mode)
            mode->layoutLevelUi(portrait);
        needsLayout = false;
    }

    VQ::InputManager* input = VQ::InputManager::instancePtr();
    // Counts as held only when a mouse exists and its left button is down.
    const bool held = input && input->mouse() && input->leftButtonDown();
    // Releasing the button ends a paired press, so the next press reaches the board again.
    if (!held)
        pressPaired = false;
    if (introRunning) {
        // No clicks are handled while the intro runs, which takes 2 seconds at 0.5 per second.
        introProgress += 0.5f * dt;
        if (introProgress >= 1.0f) {
            introProgress = 1.0f;
            introRunning = false;
        }
    } else if (!dialogsActive() && !clickedThisUpdate) {
        if (held) {
            // A held button goes on clicking its cell once the swap it made
            // is over, which selected the chip that had moved there.
            if (busyCount <= 0 && renderer && field && !pressPaired) {
                const bool selecting = field->selectedChip != nullptr;
                const VQ::Vector2f cursor = input->cursorPosition();
                // The cursor becomes board-relative by subtracting the camera position.
                clickAt(cursor.x - renderer->camera.position.x, cursor.y - renderer->camera.position.y);
                pressPaired = selecting && !field->selectedChip;
            }
            clickedThisUpdate = true;
        }
    }

    if (currentEffectScene)
        currentEffectScene->update(dt);
    if (mode)
        mode->update(dt);
    // Iterates over a copy, so a helper that adds or removes helpers during its update cannot
    // invalidate the loop.
    for (GameHelper* helper : std::vector<GameHelper*>(helpers))
        helper->update(dt);
    if (backgroundScene)
        backgroundScene->update(dt);
    if (fieldScene) {
        fieldScene->update(dt);
        // While a shake plays, the board's origin follows the moving field node every frame.
        if (shakeMarker)
            takeOriginFromFieldNode();
    }
    if (field)
        field->update(dt);
    if (renderer)
        renderer->update(dt);
    if (moveWarning) {
        if (moveWarning->portrait != portrait && moveWarning->scene) {
            layOut(moveWarning->scene.get());
            moveWarning->portrait = portrait;
        }
        moveWarning->update();
        if (moveWarning->scene)
            moveWarning->scene->update(dt);
    }
    clickedThisUpdate = false;
}

void GameLevel::clickAt(float x, float y)
{
    // Points left of or above the origin, and boards whose cell size is not positive, click
    // nothing. For example, cellSize 80 with x 170 and y 95 gives cell (2, 1). Points past the
    // right or bottom edge still reach onCellClicked.
    if (x < 0.0f || y < 0.0f || !field || field->cellSize <= 0)
        return;
    const int cell[2] = {static_cast<int>(x / static_cast<float>(field->cellSize)),
                         static_cast<int>(y / static_cast<float>(field->cellSize))};
    field->onCellClicked(cell);
}

void GameLevel::draw()
{
    if (!isLoaded())
        return;
    if (backgroundScene)
        AE::renderScene(backgroundScene.get());
    if (fieldScene)
        AE::renderScene(fieldScene.get());
    // Both helper passes iterate over copies, as in update.
    for (GameHelper* helper : std::vector<GameHelper*>(helpers))
        helper->drawUnderField();
    if (renderer)
        renderer->render();
    for (GameHelper* helper : std::vector<GameHelper*>(helpers))
        helper->drawOverField();
    // Drawn here, over the board; the UI manager then leaves it alone this
    // frame.
    if (interfaceRoot)
        interfaceRoot->render();
    if (currentEffectScene)
        AE::renderScene(currentEffectScene);
    if (moveWarning && moveWarning->scene)
        AE::renderScene(moveWarning->scene.get());
    // The UI manager draws last, over every other layer.
    VQ::UIManager::instance()->render();
}

void GameLevel::playEffect(GameLevelEffect effect)
{
    // An out-of-range effect, or one whose scene did not load, is ignored.
    if (effect < 0 || effect >= GAME_LEVEL_EFFECT_COUNT || !effectScenes[effect])
        return;
    currentEffect = effect;
    currentEffectScene = effectScenes[effect].get();
    effectMarker = currentEffectScene->getMarker("init");
    // An effect scene without an "init" marker is fatal.
    if (!effectMarker)
        VQ::assertFailed("VQ",
                         VQ::formatString("The effect scene '%s' has no marker 'init'",
                                          GAME_LEVEL_EFFECT_SCENES[effect]),
                         "GameLevel", 0);
    effectMarker->addListener(this);
    effectMarker->start(true);
    // The ambient is muted while the effect plays; onMarkerFinished restores it.
    setAmbientVolume(0.0f);
    if (fieldScene) {
        const Anchor centre = anchor("fieldCenter");
        currentEffectScene->setPosition(centre.x, centre.y);
    }
}

void GameLevel::playShake(const std::string& markerName)
{
    if (!fieldScene)
        return;
    // A shake that is still playing is dropped before the new one starts; its listener goes first,
    // so the level hears nothing more from it.
    if (shakeMarker) {
        shakeMarker->removeListener(this);
        shakeMarker->stop(true);
    }
    // An unknown marker name leaves no shake playing.
    shakeMarker = fieldScene->getMarker(markerName);
    if (!shakeMarker)
        return;
    shakeMarker->addListener(this);
    shakeMarker->start(true);
}

bool GameLevel::dialogShown() const
{
    const DialogWindowManager* dialogs = DialogWindowManager::instancePtr();
    return dialogs && dialogs->hasActiveWindow();
}

bool GameLevel::cellAllowed(const int cell[2]) const
{
    return !TutorialRegistry::exists() || TutorialRegistry::instance()->isCellAllowed(cell);
}

bool GameLevel::lessonShown() const
{
    return TutorialRegistry::exists() && TutorialRegistry::instance()->isLessonActive();
}

void GameLevel::onMarkerFinished(AE::Marker* marker)
{
    if (marker && marker == shakeMarker) {
        marker->removeListener(this);
        // When the shake ends, the board node's time goes back to 0, and the origin is taken from
        // the node at rest.
        if (fieldNode)
            fieldNode->setTime(0.0f, false);
        takeOriginFromFieldNode();
        shakeMarker = nullptr;
    } else if (marker && marker == effectMarker) {
        marker->removeListener(this);
        effectMarker = nullptr;
        // Tells the mode which effect has finished.
        if (mode)
            mode->onEffectPlayed(currentEffect);
    }
    // The end of any marker, shake or effect, brings the ambient back to the profile's music
    // volume.
    setAmbientVolume(musicVolume());
}

void GameLevel::showIngameMenu()
{
    // No menu opens during a lesson, over a missing, hidden or disabled interface, or while a
    // modal root is on top.
    if (TutorialRegistry::exists() && TutorialRegistry::instance()->isLessonActive())
        return;
    if (!interfaceRoot || !widgetLive(interfaceRoot))
        return;
    // A missing button does not block the menu; only a button that exists but is not live does.
    if (VQ::UIWidget* button = interfaceRoot->findChild("btnMenu"); button && !widgetLive(button))
        return;
    VQ::UIWidget* top = VQ::UIManager::instance()->topmostVisibleRoot();
    if (top && top->modal)
        return;
    if (mode)
        mode->showIngameMenu();
}

void GameLevel::onDeactivate()
{
    // The mode and the helpers are dropped before unload, as in the destructor.
    mode = nullptr;
    helpers.clear();
    unload();
}

void GameLevel::unload()
{
    // Does nothing when not loaded, so calling it again (the destructor after onDeactivate) has no
    // effect.
    if (!isLoaded())
        return;
    // Effects the renderer holds may point into the board.
    delete renderer;
    renderer = nullptr;
    delete field;
    field = nullptr;
    moveWarning.reset();
    backgroundScene.reset();
    if (shakeMarker)
        shakeMarker->removeListener(this);
    shakeMarker = nullptr;
    fieldNode = nullptr;
    fieldScene.reset();
    currentEffectScene = nullptr;
    effectMarker = nullptr;
    for (auto& scene : effectScenes)
        scene.reset();
    // The UI manager owns the interface tree; the root is removed only while the manager still
    // exists.
    if (interfaceRoot && VQ::UIManager::exists())
        VQ::UIManager::instance()->removeRoot(interfaceRoot);
    interfaceRoot = nullptr;
    if (VQ::LexBindedFunctionManager::exists())
        VQ::LexBindedFunctionManager::instance()->unregisterFunction(SHOW_INGAME_MENU);
    stopAmbient();
    if (ambientResource)
        if (VQ::SoundManager* sounds = VQ::SoundManager::instancePtr())
            sounds->releaseResource(ambientResource);
    ambientResource = 0;
    // Once unloaded, the next onActivate builds the interface, the script command and the effect
    // scenes again.
    setLoaded(false);
}

void GameLevel::addHelper(GameHelper* helper)
{
    // Null pointers and helpers already in the list are ignored.
    if (!helper || std::find(helpers.begin(), helpers.end(), helper) != helpers.end())
        return;
    helpers.push_back(helper);
    sortHelpers();
}

void GameLevel::removeHelper(GameHelper* helper)
{
    auto it = std::find(helpers.begin(), helpers.end(), helper);
    // Only the first matching entry is removed.
    if (it != helpers.end())
        helpers.erase(it);
}

void GameLevel::sortHelpers()
{
    // A stable sort keeps helpers of equal priority in the order they were added.
    std::stable_sort(helpers.begin(), helpers.end(),
                     [](const GameHelper* a, const GameHelper* b) { return a->priority < b->priority; });
}
