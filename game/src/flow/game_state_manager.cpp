/*
 * Keeps the game's top-level states in a map keyed by name and moves the `current` pointer between
 * them. A switch asked while `updating` is set is parked in `pending` for the application to
 * apply. The main constructor creates and owns the four states and registers the "setState" script
 * command. Its destructor stops the load jobs before it deletes the states, while the one-level
 * constructor owns nothing. The board and helper code reach the level and the workspace through
 * source functions that ask the singleton at each call, and IGameState's loading helpers (a decode
 * batch around the build, run inline or as a job) live here too.
 */
#include "flow/game_state_manager.h"

#include "board/level_owner.h"
#include "board/mode.h"
#include "config_manager.h"
#include "flow/game_level.h"
#include "flow/logo_game_state.h"
#include "flow/main_menu.h"
#include "flow/movie_state.h"
#include "function.h"
#include "job_manager.h"
#include "lex_binded_function_manager.h"
#include "log_system.h"
#include "meta/game_properties.h"
#include "texture_manager.h"

namespace {

constexpr const char* SET_STATE_COMMAND = "setState";

Mode* currentModeOrNull()
{
    const GameProperties* properties = GameProperties::instancePtr();
    return properties ? properties->currentMode : nullptr;
}

// Asked at each call, as tools and tests hand a manager its level after
// building it.
GameLevel* levelOfTheStates()
{
    const GameStateManager* states = GameStateManager::instancePtr();
    return states ? states->getGameLevel() : nullptr;
}

LevelOwner* boardLevelOfTheStates()
{
    // The GameLevel converts to the board's LevelOwner; null when there is no manager or it holds
    // no level.
    return levelOfTheStates();
}

HelperLevel* helperLevelOfTheStates()
{
    return levelOfTheStates();
}

const Workspace* workspaceOfTheStates()
{
    return GameStateManager::instancePtr();
}

}  // namespace

IGameState::~IGameState()
{
    // Runs from the base destructor, after the derived parts are gone, which is why
    // unregisterState finds the state by pointer and never calls getName.
    if (GameStateManager* manager = GameStateManager::instancePtr())
        manager->unregisterState(this);
}

namespace {

// Wraps a lambda in the job manager's function interface; invoke runs it once.
class LoadJob : public VQ::IFunction {
public:
    explicit LoadJob(std::function<void()> work) : mWork(std::move(work)) {}
    void invoke() override { mWork(); }

private:
    std::function<void()> mWork;
};

}  // namespace

void IGameState::loadWith(const std::function<bool()>& build)
{
    VQ::TextureManager::DecodeBatch pictures;
    const bool built = build();
    pictures.finish();
    // A build that returns false leaves the state unloaded, though its pictures have still
    // finished decoding.
    if (built)
        setLoaded(true);
}

void IGameState::startLoadJob(const char* className, std::function<bool()> build)
{
    VQ::log(VQ::formatString("void %s::initializeAsync() -begin", className));
    // The job's lambda holds `this`, so the state must outlive it; the owning manager's destructor
    // clears the jobs before deleting states. The two log lines bracket only the job's start, not
    // its build.
    VQ::JobManager::instance()
        ->addJob(std::make_unique<LoadJob>([this, build = std::move(build)] { loadWith(build); }))
        ->start();
    VQ::log(VQ::formatString("void %s::initializeAsync() -end", className));
}

bool platformIsPortrait()
{
    const VQ::ConfigManager* config = VQ::ConfigManager::instancePtr();
    const VQ::Platform* platform = config ? config->currentPlatform() : nullptr;
    // No configuration or no platform counts as landscape; a square workspace counts as portrait.
    return platform && platform->width <= platform->height;
}

GameStateManager::GameStateManager() : mOwnsStates(true)
{
    setPlayedLevelSource(&boardLevelOfTheStates);
    setHelperLevelSource(&helperLevelOfTheStates);
    setWorkspaceSource(&workspaceOfTheStates);
    VQ::LexBindedFunctionManager::instance()->registerFunction(
        SET_STATE_COMMAND, std::make_unique<VQ::LexBinder1<std::string, GameStateManager>>(
                               this, &GameStateManager::setState));
    // The logo is registered first, so registerState makes it current; the setState below then
    // finds current already equal to it, skips onDeactivate and loads it on this thread.
    level = new GameLevel();
    menu = new MainMenu();
    movie = new MovieState();
    IGameState* logo = new LogoGameState();
    registerState(logo);
    registerState(movie);
    registerState(menu);
    registerState(level);
    portrait = platformIsPortrait();
    setState("LogoGameState");
}

// mOwnsStates stays false, so the destructor returns at once and leaves `level` to its owner; no
// command or state is registered here.
GameStateManager::GameStateManager(GameLevel* level) : level(level)
{
    setPlayedLevelSource(&boardLevelOfTheStates);
    setHelperLevelSource(&helperLevelOfTheStates);
    setWorkspaceSource(&workspaceOfTheStates);
}

GameStateManager::~GameStateManager()
{
    if (!mOwnsStates)
        return;
    VQ::log("GameStateManager::~GameStateManager()");
    // A script command must never reach a deleted manager.
    if (VQ::LexBindedFunctionManager* functions = VQ::LexBindedFunctionManager::instancePtr())
        functions->unregisterFunction(SET_STATE_COMMAND);
    // A state's load job may still run on its thread (the game closed while
    // loading): it ends before the state it builds is deleted.
    if (VQ::JobManager* jobs = VQ::JobManager::instancePtr())
        jobs->clear();
    while (!states.empty()) {
        IGameState* state = states.begin()->second;
        // A state unregisters itself; one that did not is dropped here, so
        // the loop always ends.
        delete state;
        // Only the pointer value is compared; the deleted state is not touched again.
        if (!states.empty() && states.begin()->second == state)
            states.erase(states.begin());
    }
    current = nullptr;
    pending = nullptr;
}

void GameStateManager::setState(std::string name)
{
    const auto found = states.find(name);
    // An unknown name switches nothing, yet "MainMenu" still deactivates the current mode below.
    if (found != states.end())
        switchTo(found->second);
    if (name == "MainMenu") {
        if (Mode* mode = currentModeOrNull())
            mode->deactivate();
    }
}

void GameStateManager::switchTo(IGameState* state)
{
    // During a state's update the switch waits; of several switches asked in one update, only the
    // last is kept.
    if (updating) {
        pending = state;
        return;
    }
    if (current && current != state)
        current->onDeactivate();
    // The mode hears the old state's name even when a state switches to itself.
    if (Mode* mode = currentModeOrNull(); mode && current)
        mode->onStateLeave(current->getName());
    current = state;
    // A state still loaded is only reactivated; otherwise load runs, and for a job-built state it
    // returns before the state is ready.
    if (state->isLoaded())
        state->onActivate();
    else
        state->load();
    pending = nullptr;
}

void GameStateManager::registerState(IGameState* state)
{
    // Only the first state registered becomes current this way, and it is not loaded here.
    if (!current)
        current = state;
    // emplace keeps an existing entry, so a second state under a taken name is not stored.
    states.emplace(state->getName(), state);
}

void GameStateManager::unregisterState(IGameState* state)
{
    for (auto it = states.begin(); it != states.end(); ++it) {
        if (it->second == state) {
            states.erase(it);
            return;
        }
    }
}

IGameState* GameStateManager::findState(const std::string& name) const
{
    const auto found = states.find(name);
    return found == states.end() ? nullptr : found->second;
}

VQ::Vector2f GameStateManager::getSceneSize() const
{
    const VQ::ConfigManager* config = VQ::ConfigManager::instancePtr();
    const VQ::Platform* platform = config ? config->currentPlatform() : nullptr;
    if (!platform)
        return VQ::Vector2f(1726.0f, 970.0f);
    const float w = static_cast<float>(platform->width);
    const float h = static_cast<float>(platform->height);
    // A non-square platform gives its own size; a square one gets the game's 1726 by 970
    // workspace, turned in portrait, so a 1024 by 1024 platform in portrait yields (970, 1726).
    if (platform->width != platform->height)
        return VQ::Vector2f(w, h);
    return portrait ? VQ::Vector2f(970.0f, 1726.0f) : VQ::Vector2f(1726.0f, 970.0f);
}

