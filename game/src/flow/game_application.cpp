/*
 * Drives the game's lifetime. The constructor and create build engine settings and the game's
 * singletons in a set order. update and render run each frame through the dialog windows, the game
 * state manager and the social icon. destroy takes everything down in its own order. While
 * start-up runs, updateWhileLoading and renderWhileLoading show only the loading scene, and
 * orientation changes are passed to the states, windows, mode and tutorials as they are seen.
 */
#include "flow/game_application.h"

#include <lua.hpp>

#include <algorithm>
#include <optional>

#include "animationeditor/scene_node.h"
#include "board/chip_manager.h"
#include "board/chip_selector.h"
#include "board/mode.h"
#include "config_manager.h"
#include "dialogs/buy_valuta_window.h"
#include "dialogs/dialog_window.h"
#include "dialogs/dialog_window_manager.h"
#include "dialogs/options_window.h"
#include "dialogs/save_problem_window.h"
#include "fatal_error.h"
#include "file_system.h"
#include "flow/game_state.h"
#include "flow/game_state_manager.h"
#include "flow/main_mode.h"
#include "flow/scene_layout.h"
#include "font.h"
#include "input_manager.h"
#include "log_system.h"
#include "lua_script_2.h"
#include "meta/facebook_data_saver.h"
#include "meta/facebook_data_streamer.h"
#include "meta/facebook_integration.h"
#include "meta/facebook_message_dispatcher.h"
#include "meta/ff_icon.h"
#include "meta/game_properties.h"
#include "meta/player_profile.h"
#include "meta/progress_saver.h"
#include "meta/store.h"
#include "meta/user_data_serializer.h"
#include "particle_system.h"
#include "render_system.h"
#include "shell.h"
#include "sound_system/sound_manager.h"
#include "sprite.h"
#include "sprite_manager.h"
#include "texture_manager.h"
#include "timer_manager.h"
#include "tutorial/game_event.h"
#include "tutorial/tutorial_registry.h"
#include "ui/text_manager.h"
#include "ui/ui_font_manager.h"
#include "xml_cached_files_manager.h"

namespace {

GameApplication* gGameApplication = nullptr;

constexpr const char* PACKAGE = "default";

// Constructs T only when none exists and keeps no pointer here, so later code reaches the object
// through T's own accessors, and a second start-up makes no second copy.
template <typename T>
void createIfAbsent()
{
    if (!T::exists())
        new T();
}

// Deleting a null pointer does nothing, so a singleton that was never made is simply skipped.
template <typename T>
void deleteInstance()
{
    delete T::instancePtr();
}

// Start-up cannot go on without these; a missing one is named.
void requireResource(const std::string& package, const std::string& name)
{
    if (!VQ::FileSystem::instance()->contains(package, name))
        VQ::assertFailed("VQ", "Missing resource: " + name, "game_application", __LINE__);
}

// The sequences named by the script's table "load", in Lua's order.
void createTutorialSequences(VQ::LuaScript2& script)
{
    std::string error;
    // A failed load with no error text is reported as a missing resource; any other failure
    // carries Lua's message.
    if (!script.load("tutorial_lua", PACKAGE, &error)) {
        if (error.empty())
            VQ::assertFailed("VQ", "Missing resource: tutorial_lua", "game_application", __LINE__);
        VQ::assertFailed("VQ", "Failed to load tutorial_lua: " + error, "game_application", __LINE__);
    }
    if (!script.openTable("load"))
        VQ::assertFailed("VQ", "tutorial_lua has no table load", "game_application", __LINE__);
    lua_State* state = script.state();
    TutorialRegistry* registry = TutorialRegistry::instance();
    // A standard lua_next walk: nil is the first key, each pass leaves key and value on the stack,
    // and popping only the value keeps the key for the next call. A value that is neither string
    // nor number gives a sequence with an empty name.
    lua_pushnil(state);
    while (lua_next(state, -2) != 0) {
        size_t length = 0;
        const char* text = lua_isstring(state, -1) ? lua_tolstring(state, -1, &length) : nullptr;
        registry->add(new TutorialSequence(text ? std::string(text, length) : std::string()));
        lua_pop(state, 1);
    }
    script.closeTable();
}

}  // namespace

GameApplication*& gameApplication()
{
    return gGameApplication;
}

GameApplication::GameApplication()
{
    // Both global handles point here from construction on; the destructor clears gGameApplication
    // only if it still points at this object.
    gGameApplication = this;
    application() = this;
    VQ::log("Application started");
    title = VQ::wideToAnsi(VQ::TextManager::instance()->text("APP_WINDOW_TITLE"));
    VQ::ConfigManager::instance()->setVertexFormat(VQ::ConfigManager::DEFAULT_VERTEX_FORMAT);
    VQ::RenderSystem::instance()->setCountPixels(true);
    // Scene sprites read their XML descriptions first.
    AE::effectsLevel = 1;
    mPortrait = platformIsPortrait();
    createIfAbsent<Store>();
    createIfAbsent<DialogWindowManager>();
    createIfAbsent<UserDataSerializer>();
}

GameApplication::~GameApplication()
{
    if (gGameApplication == this)
        gGameApplication = nullptr;
}

float GameApplication::gameStep(float frameTime)
{
    // Caps each step at 0.033 seconds so a slow frame or a pause does not make the game jump: a
    // 0.05 frame steps 0.033, while a 0.016 frame steps 0.016.
    return std::min(std::min(frameTime, 0.1f), 0.033f);
}

void GameApplication::create()
{
    // The pictures the steps ask for decode on the texture manager's workers
    // while the steps go on. Each step still makes its textures, sized, in
    // its turn; their pixels, which only the first frame's end uploads, are
    // all in place when start-up ends, and a damaged picture is reported
    // then.
    VQ::TextureManager::DecodeBatch pictures;
    createIfAbsent<FacebookIntegration>();
    VQ::LuaScript2 tutorialScript;
    createTutorialSequences(tutorialScript);
    createIfAbsent<GameProperties>();
    GameProperties::instance()->writeInBackground();
    VQ::log("void GameApplication::create()");

    // The loading font's file is checked before the font is made, so a missing file stops start-up
    // with its name.
    requireResource(PACKAGE, "font2_fnt");
    mLoadingFont = new VQ::Font();
    mLoadingFont->load("font2_fnt");
    // From here on every owner advances its own effects.
    VQ::ParticleSystem::instance()->liveUpdating = false;
    mLoadingScene = AE::loadScene("loading_scene_xml");
    if (mLoadingScene)
        mLoadingScene->play(true);

    VQ::SpriteManager<VQ::Sprite>* sprites = VQ::SpriteManager<VQ::Sprite>::instance();
    mLeftBorderSprite = sprites->createSpriteFromScript("screen_borders_sprites", "screen_leftborder", PACKAGE);
    mTopBorderSprite = sprites->createSpriteFromScript("screen_borders_sprites", "screen_topborder", PACKAGE);
    mCursorSprite = sprites->createSpriteFromScript("other_sprites", "s_cursor", PACKAGE);

    mStateManager = new GameStateManager();

    VQ::UIFontManager* fonts = VQ::UIFontManager::instance();
    // The UI fonts are checked in the font manager's own package, which need not be the default
    // one.
    requireResource(fonts->getFontPackage(), "font2_fnt");
    requireResource(fonts->getFontPackage(), "small_font_fnt");
    mUiFont = fonts->getFont("font2_fnt");
    mSmallUiFont = fonts->getFont("small_font_fnt");
    applySceneNodeLayout(mLoadingScene);

    createIfAbsent<ChipManager>();
    createIfAbsent<FacebookDataSaver>();
    createIfAbsent<ProgressSaver>();
    createIfAbsent<RemoteStorage>();
    // ProgressSaver is added to the remote storage's listeners only when it is not there yet, so
    // it is never told twice.
    std::vector<RemoteStorageListener*>& listeners = RemoteStorage::instance()->listeners;
    RemoteStorageListener* saver = ProgressSaver::instance();
    if (std::find(listeners.begin(), listeners.end(), saver) == listeners.end())
        listeners.push_back(saver);
    GameProperties::instance()->registerMainModeSocialListener();
    mSocialIcon = new FFIcon();
    createIfAbsent<OptionsWindow>();
    createIfAbsent<BuyValutaWindowSingleton>();
    // This launch is counted in the profile before the modes start, so they see the new count.
    GameProperties::instance()->profile()->launchCount += 1;
    GameProperties::instance()->startModes();
    pictures.finish();
}

void GameApplication::destroy()
{
    VQ::log("void GameApplication::destroy()");
    VQ::SpriteManager<VQ::Sprite>* sprites = VQ::SpriteManager<VQ::Sprite>::instancePtr();
    // Sprites are released through the manager only while it still exists; the fields are nulled
    // in every case, so a second destroy releases nothing twice.
    for (VQ::Sprite** sprite : {&mLeftBorderSprite, &mTopBorderSprite, &mCursorSprite}) {
        if (sprites)
            sprites->releaseSprite(*sprite);
        *sprite = nullptr;
    }
    delete mLoadingScene;
    mLoadingScene = nullptr;
    delete mStateManager;
    mStateManager = nullptr;
    delete mSocialIcon;
    mSocialIcon = nullptr;
    // The save problem window is marked for removal rather than deleted here, and this pointer to
    // it is dropped.
    if (mSaveProblemWindow)
        mSaveProblemWindow->removalMark = true;
    mSaveProblemWindow = nullptr;
    delete mLoadingFont;
    mLoadingFont = nullptr;

    // The save at end and the mode's deactivation happen while GameProperties still exists, since
    // it is deleted just below.
    GameProperties::instance()->saveAtEnd();
    if (Mode* mode = GameProperties::instance()->currentMode)
        mode->deactivate();
    // The photo worker reads the social layer: it stops before the layer goes.
    deleteInstance<FacebookDataStreamer>();
    deleteInstance<GameProperties>();
    deleteInstance<ProgressSaver>();
    deleteInstance<RemoteStorage>();
    deleteInstance<ChipManager>();
    deleteInstance<FacebookIntegration>();
    clearChipSelectorCache();
    clearBehaviorPrototypes();
    deleteInstance<Store>();
    deleteInstance<FacebookDataSaver>();
    deleteInstance<OptionsWindow>();
    deleteInstance<BuyValutaWindowSingleton>();
    deleteInstance<DialogWindowManager>();
    deleteInstance<UserDataSerializer>();
    deleteInstance<FacebookMessageDispatcher>();
    TutorialRegistry::destroy();
    VQ::XmlCachedFilesManager::instance()->purge();
}

void GameApplication::applyProfileSettings()
{
    PlayerProfile* profile = GameProperties::instance()->profile();
    // Runs every frame, so a change to the profile's cursor or volumes takes effect on the next
    // frame; music goes to group 1 and sounds to group 0.
    window->hideCursor = profile->gameCursor;
    VQ::SoundManager* sound = VQ::SoundManager::instance();
    sound->setGroup1Volume(profile->musicVolume);
    sound->setGroup0Volume(profile->soundVolume);
}

void runStateFrame(GameStateManager& states, float dt)
{
    // A pending state takes the whole frame: it is switched in and nothing updates until the next
    // frame. The tutorials advance only while a loaded state does, inside the span where updating
    // is true.
    if (IGameState* pending = states.getPending()) {
        states.switchTo(pending);
        return;
    }
    states.updating = true;
    if (IGameState* current = states.getCurrent(); current && current->isLoaded()) {
        current->update(dt);
        TutorialRegistry::instance()->update(dt);
    }
    states.updating = false;
}

void notifyOrientation(GameStateManager& states, bool portrait)
{
    // The new orientation is stored first so the state, the windows and the mode read it during
    // their refresh; windows marked for removal are not refreshed.
    states.portrait = portrait;
    if (IGameState* current = states.getCurrent(); current && current->isLoaded())
        current->applyOrientation(portrait);
    if (DialogWindowManager* windows = DialogWindowManager::instancePtr()) {
        for (DialogWindow* window : windows->windowsSnapshot()) {
            if (!window->removalMark)
                window->refreshScene();
        }
    }
    const GameProperties* properties = GameProperties::instancePtr();
    if (Mode* mode = properties ? properties->currentMode : nullptr)
        mode->layoutLevelUi(portrait);
    // The lessons' hints point at places that have just moved.
    if (TutorialRegistry::exists())
        TutorialRegistry::instance()->dispatchEvent(new GameEvent(GameEvent::ORIENTATION_CHANGED));
}

void GameApplication::update()
{
    applyProfileSettings();
    const float dt = gameStep(VQ::TimerManager::instance()->frameTime());
    // The windows, the state and then the save problems run in order, so a problem raised this
    // frame is shown this frame. Orientation is compared with the state manager's flag, and
    // mPortrait and the loading scene follow it too.
    DialogWindowManager::instance()->update(dt);
    runStateFrame(*mStateManager, dt);
    tellSaveProblems();

    const bool portrait = platformIsPortrait();
    if (portrait != mStateManager->portrait) {
        notifyOrientation(*mStateManager, portrait);
        mPortrait = portrait;
        applySceneNodeLayout(mLoadingScene);
    }

    if (mSocialIcon && mSocialIcon->scene)
        AE::ISceneNode::update(mSocialIcon->scene, dt);
}

void GameApplication::tellSaveProblems()
{
    // The board stands still while a window is up: a window over the
    // end-of-level run would hold the run behind it. The player hears of
    // the problem as the run ends, over the win window.
    const auto* campaign = dynamic_cast<const MainMode*>(GameProperties::instance()->currentMode);
    if (campaign && campaign->endRunPlaying())
        return;
    GameProperties* properties = GameProperties::instance();
    const auto open = [this](const auto& problem) {
        if (!mSaveProblemWindow)
            mSaveProblemWindow = new SaveProblemWindow();
        mSaveProblemWindow->open(problem);
    };
    const bool windowUp = mSaveProblemWindow && mSaveProblemWindow->state != DialogWindow::HIDDEN;
    // A profile that could not be read is told once, over the menu (not the
    // logo cards, which a click skips), before the player's first step; the
    // message is read before any other takes its place.
    if (windowUp && mSaveProblemWindow->readProblem)
        return;
    const IGameState* state = mStateManager ? mStateManager->getCurrent() : nullptr;
    // A read problem waits until no window is up and a loaded state other than "LogoGameState" is
    // current; takeReadProblem then hands it over.
    if (!windowUp && state && state->isLoaded() && state != mStateManager->findState("LogoGameState")) {
        if (const std::optional<GameProperties::ReadProblem> unread = properties->takeReadProblem()) {
            open(*unread);
            return;
        }
    }
    // A save problem is shown at once, reusing the window if it exists and replacing what it
    // shows.
    const GameProperties::SaveProblem problem = properties->takeSaveProblem();
    if (problem.kind != GameProperties::SaveProblem::NONE)
        open(problem);
}

void GameApplication::present()
{
    VQ::RenderSystem::instance()->present();
}

void GameApplication::render()
{
    VQ::RenderSystem* renderSystem = VQ::RenderSystem::instance();
    renderSystem->beginFrame();
    if (IGameState* current = mStateManager->getCurrent(); current && current->isLoaded())
        current->draw();
    // The social icon is drawn after the state, so it sits over it.
    if (mSocialIcon && mSocialIcon->scene)
        AE::renderScene(mSocialIcon->scene);
    renderSystem->endFrame();
    present();
}

void GameApplication::updateWhileLoading()
{
    if (!mLoadingScene)
        return;
    const bool portrait = platformIsPortrait();
    // This compares against mPortrait, not the state manager's flag, so the loading scene is laid
    // out again on its own whenever the device turns.
    if (portrait != mPortrait) {
        mPortrait = portrait;
        applySceneNodeLayout(mLoadingScene);
    }
    AE::ISceneNode::update(mLoadingScene, gameStep(VQ::TimerManager::instance()->frameTime()));
}

void GameApplication::renderWhileLoading()
{
    if (!mLoadingScene)
        return;
    VQ::RenderSystem* renderSystem = VQ::RenderSystem::instance();
    renderSystem->beginFrame();
    AE::renderScene(mLoadingScene);
    renderSystem->endFrame();
    present();
}

void GameApplication::drawCursor(float scale)
{
    if (!mCursorSprite)
        return;
    const GameProperties* properties = GameProperties::instancePtr();
    // The game cursor is drawn only when the profile asks for it, at the mouse position, scaled by
    // `scale`.
    if (!properties || !properties->profile()->gameCursor)
        return;
    const VQ::MouseDevice* mouse = VQ::InputManager::instance()->mouse();
    if (!mouse)
        return;
    mCursorSprite->setScaleXY(scale, scale);
    mCursorSprite->setPositionXY(static_cast<float>(mouse->x), static_cast<float>(mouse->y));
    mCursorSprite->updateVertices();
    mCursorSprite->draw();
}
