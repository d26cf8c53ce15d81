#include "flow/main_menu.h"

#include <memory>

#include "animationeditor/mesh_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "application.h"
#include "board/mode.h"
#include "dialogs/confirm_window.h"
#include "dialogs/dialog_window_manager.h"
#include "dialogs/facebook_message_wnd.h"
#include "dialogs/options_window.h"
#include "flow/game_state_manager.h"
#include "flow/scene_layout.h"
#include "lex_binded_function_manager.h"
#include "log_system.h"
#include "meta/facebook_integration.h"
#include "meta/game_properties.h"
#include "platform/window_sdl.h"
#include "shell.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_widget.h"
#include "utils.h"

namespace {

using Binder = VQ::LexBinder<MainMenu>;

// The product's copyright line.
const std::u16string COPYRIGHT = u"\u00a9 Carrowmere";

// Registered by each build and removed by each unload.
const char* const COMMANDS[] = {"exit", "activateMode", "showOptions", "connectFacebook", "showPartner"};

}  // namespace

MainMenu::MainMenu()
{
    // Joins only if the dispatcher already exists when the menu is made.
    if (FacebookMessageDispatcher* dispatcher = FacebookMessageDispatcher::instancePtr())
        dispatcher->addListener(this);
}

MainMenu::~MainMenu()
{
    // Releases without clearing the flag, as the object is going away.
    if (isLoaded())
        release();
    VQ::log("MainMenu::~MainMenu()");
}

void MainMenu::load()
{
    VQ::log("MainMenu::load");
    initializeAsync();
}

void MainMenu::initializeAsync()
{
    // The lambda holds `this`; the owning manager clears its jobs before it deletes the states.
    startLoadJob("MainMenu", [this] { return build(); });
}

void MainMenu::initialize()
{
    loadWith([this] { return build(); });
}

bool MainMenu::build()
{
    VQ::log("void MainMenu::initialize() -begin");
    // The whole build is onActivate, and build never fails, so `loaded` follows once its pictures
    // have decoded.
    onActivate();
    VQ::log("void MainMenu::initialize() -end");
    return true;
}

void MainMenu::onActivate()
{
    VQ::LexBindedFunctionManager* functions = VQ::LexBindedFunctionManager::instance();
    functions->registerFunction("exit", std::make_unique<Binder>(this, &MainMenu::exit));
    functions->registerFunction("activateMode", std::make_unique<VQ::LexBinder1<std::string, MainMenu>>(
                                                    this, &MainMenu::activateMode));
    functions->registerFunction("showOptions", std::make_unique<Binder>(this, &MainMenu::showOptions));
    functions->registerFunction("connectFacebook", std::make_unique<Binder>(this, &MainMenu::connectFacebook));
    functions->registerFunction("showPartner", std::make_unique<Binder>(this, &MainMenu::showPartner));
    // The root is kept for release to remove, and every later lookup goes through it or the scene
    // it hosts.
    root = VQ::UIManager::instance()->loadUI("main_menu_ui", "MainMenu", nullptr, "default");
    AE::convertMeshNodes(rootScene());
    root->show();
    // Hidden until a social message reports a logout or a failed login.
    setConnectButton(false);
    exitQuestion = new ConfirmWindow("ExitQuestionWindow", "exit_question_window_ui");
    exitQuestion->addListener(this);
    AE::ISceneNode* scene = rootScene();
    if (auto* version = dynamic_cast<AE::TextSceneNode*>(scene ? scene->findNode("#version") : nullptr))
        version->setText(VQ::versionString());
    // Runs after the root exists, since applyOrientation does nothing without one.
    applyOrientation(GameStateManager::instance()->isPortrait());
    if (auto* copyright = dynamic_cast<AE::TextSceneNode*>(scene ? scene->findNode("#copyright") : nullptr)) {
        copyright->setEnabled(true);
        // Set as raw text and then rebuilt, so the line shows as written.
        copyright->rawText = COPYRIGHT;
        copyright->updateText();
    }
    if (AE::ISceneNode* partner = scene ? scene->findNode("#btnPartner") : nullptr)
        partner->setEnabled(false);
}

AE::ISceneNode* MainMenu::rootScene() const
{
    // Null when the root is null or is not a scene-hosting widget, so every caller checks the
    // result.
    auto* host = dynamic_cast<VQ::UISceneNode*>(root);
    return host ? host->node : nullptr;
}

void MainMenu::setConnectButton(bool visible)
{
    VQ::UIWidget* button = root ? root->findChild("btnFacebook") : nullptr;
    AE::ISceneNode* scene = rootScene();
    AE::ISceneNode* backing = scene ? scene->findNode("s_bt_f_pdloja_bkg_psd") : nullptr;
    // Both the widget and its scene backing must be found; otherwise neither changes.
    if (!button || !backing)
        return;
    button->setVisible(visible);
    backing->setEnabled(visible);
}

void MainMenu::onDeactivate()
{
    if (isLoaded())
        unload();
}

void MainMenu::unload()
{
    if (!isLoaded())
        return;
    release();
    setLoaded(false);
}

void MainMenu::release()
{
    VQ::UIManager* ui = VQ::UIManager::instance();
    // Open windows are hidden before the root leaves the UI manager.
    ui->hideAllForcibly();
    ui->removeRoot(root);
    root = nullptr;
    VQ::LexBindedFunctionManager* functions = VQ::LexBindedFunctionManager::instance();
    // These names must match those onActivate registers, or a command would stay bound to an
    // unloaded menu.
    for (const char* name : COMMANDS)
        functions->unregisterFunction(name);
    if (exitQuestion) {
        exitQuestion->removeListener(this);
        // Marked for removal rather than deleted here, and no longer heard by this menu.
        exitQuestion->removalMark = true;
        exitQuestion = nullptr;
    }
}

void MainMenu::update(float dt)
{
    (void)dt;
    // Escape is polled each frame and opens the question only while the menu is built.
    if (isLoaded() && exitQuestion && DialogWindowManager::escapeForState())
        exitQuestion->show(true);
}

void MainMenu::draw()
{
    if (isLoaded())
        VQ::UIManager::instance()->render();
}

void MainMenu::applyOrientation(bool portrait)
{
    (void)portrait;
    // The argument is not used; the layout helpers are applied to the title scene and to each
    // top-level widget.
    if (!root)
        return;
    applySceneNodeLayout(rootScene());
    for (VQ::UIWidget* child : root->children)
        applyWidgetLayout(child);
}

void MainMenu::onMessage(const SocialMessage* message)
{
    // A login hides the button, a logout or failed login shows it again, and other message types
    // change nothing.
    if (message->type == SOCIAL_LOGGED_IN)
        setConnectButton(false);
    else if (message->type == SOCIAL_LOGGED_OUT || message->type == SOCIAL_LOGIN_FAILED)
        setConnectButton(true);
}

void MainMenu::exit()
{
    if (exitQuestion)
        exitQuestion->show(true);
}

void MainMenu::onHidden(DialogWindow* window)
{
    // Any other result just closes the question.
    if (window == exitQuestion && exitQuestion->result == ConfirmWindow::ACCEPTED)
        application()->quit();
}

void MainMenu::activateMode(std::string name)
{
    GameProperties* properties = GameProperties::instance();
    const auto found = properties->modes.find(name);
    // An unknown name, or one mapped to null, logs a warning and activates nothing.
    if (found == properties->modes.end() || !found->second) {
        VQ::log(VQ::formatString("WARNING: there is no game mode %s", name.c_str()));
        return;
    }
    found->second->activate();
}

void MainMenu::showOptions()
{
    if (OptionsWindow* options = OptionsWindow::instancePtr())
        options->open();
}

void MainMenu::connectFacebook()
{
    FacebookIntegration* integration = FacebookIntegration::instancePtr();
    // Does nothing without the integration or when the player is already logged in.
    if (!integration || integration->loggedIn)
        return;
    setConnectButton(false);
    if (OptionsWindow* options = OptionsWindow::instancePtr()) {
        FacebookMessageWnd* window = options->messageWindow;
        // The options window's message window shows the waiting mode while the session opens.
        window->setMode(window->waitMode, FacebookMessageWnd::WAITING);
        window->show(false);
    }
    integration->openSession();
}

void MainMenu::showPartner() {}
