#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "application.h"
#include "file_system.h"
#include "job_manager.h"
#include "lex_binded_function_manager.h"
#include "log_system.h"
#include "notification_dispatcher.h"
#include "shell.h"
#include "support/game_sandbox.h"
#include "timer_manager.h"
#include "ui/text_manager.h"
#include "ui/ui_font_manager.h"

using namespace TestSupport;

namespace {

class CountingApplication : public Application {
public:
    void update() override { ++updates; }
    void render() override
    {
        ++renders;
        shownWhenDrawn.push_back(window->handle.shownOnce());
    }
    void updateWhileLoading() override { ++loadingUpdates; }
    void renderWhileLoading() override { ++loadingRenders; }
    // What destroy() found: the game deletes its objects there, so no job
    // may still be at work on them.
    void destroy() override
    {
        destroyed = true;
        jobsAtDestroy = VQ::JobManager::instance()->jobCount();
        jobWorkingAtDestroy = jobWorking.load();
    }

    int updates = 0;
    int renders = 0;
    // Whether the window had been on screen as each frame was drawn.
    std::vector<bool> shownWhenDrawn;
    int loadingUpdates = 0;
    int loadingRenders = 0;
    bool destroyed = false;
    size_t jobsAtDestroy = 0;
    bool jobWorkingAtDestroy = false;
    static inline std::atomic<bool> jobWorking{false};
};

class RecordingListener : public VQ::NotificationListener {
public:
    void onNotification(const VQ::Notification& notification) override { ids.push_back(notification.id); }
    std::vector<uint32_t> ids;
};

std::atomic<bool> gReleaseJob{false};

void blockUntilReleased()
{
    while (!gReleaseJob.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The engine brought up in-process on the sample content, in a working
// folder of its own.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mOldCwd = std::filesystem::current_path();
        std::filesystem::current_path(mSandbox.path());
        mOldContentRoot = VQ::contentRoot();
        VQ::contentRoot() = "./media/";
        mApp = std::make_unique<CountingApplication>();
    }

    void TearDown() override
    {
        if (mApp) {
            mApp->shutdownEngine();
            mApp.reset();
        }
        VQ::contentRoot() = mOldContentRoot;
        std::filesystem::current_path(mOldCwd);
    }

    GameSandbox mSandbox;
    std::filesystem::path mOldCwd;
    std::string mOldContentRoot;
    std::unique_ptr<CountingApplication> mApp;
};

}  // namespace

TEST_F(ApplicationTest, WhileAJobRunsOnlyTheLoadingScreenIsUpdatedAndDrawn)
{
    EXPECT_TRUE(mApp->initialised);
    EXPECT_TRUE(mApp->active);
    gReleaseJob = false;
    VQ::Job* job = VQ::JobManager::instance()->addJob(std::make_unique<VQ::Function<ApplicationTest>>(blockUntilReleased));
    job->start();

    mApp->frameUpdate();
    mApp->frameRender();
    EXPECT_EQ(mApp->loadingUpdates, 1);
    EXPECT_EQ(mApp->loadingRenders, 1);
    EXPECT_EQ(mApp->updates, 0);
    EXPECT_EQ(mApp->renders, 0);

    gReleaseJob = true;
    while (job->isRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mApp->frameUpdate();
    mApp->frameRender();
    EXPECT_EQ(mApp->loadingUpdates, 1);
    EXPECT_EQ(mApp->updates, 1);
    EXPECT_EQ(mApp->renders, 1);
}

TEST_F(ApplicationTest, NothingTicksWhileInactive)
{
    RecordingListener listener;
    VQ::EngineNotificationDispatcher::instance()->addListener(&listener);

    mApp->frameUpdate();
    mApp->onDeactivate();
    const uint64_t lastTick = VQ::TimerManager::instance()->lastCounter();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    mApp->frameUpdate();
    mApp->frameRender();
    EXPECT_EQ(VQ::TimerManager::instance()->lastCounter(), lastTick);
    EXPECT_EQ(mApp->updates, 1);
    EXPECT_EQ(mApp->renders, 0);

    // The first active frame gets the whole inactive time as its step.
    mApp->onActivate();
    mApp->frameUpdate();
    EXPECT_EQ(mApp->updates, 2);
    EXPECT_GE(VQ::TimerManager::instance()->frameTime(), 0.02f);

    mApp->onActivate();  // already active: no second notification
    EXPECT_EQ(listener.ids, (std::vector<uint32_t>{VQ::NOTIFICATION_APP_DEACTIVATED, VQ::NOTIFICATION_APP_ACTIVATED}));
    VQ::EngineNotificationDispatcher::instance()->removeListener(&listener);
}

// What the window system says of the window decides whether a frame is
// drawn; the game's update runs on either way.
TEST_F(ApplicationTest, AWindowNobodyCanSeeIsNotDrawnWhileTheGameRunsOn)
{
    using Type = VQ::WindowMessageType;
    const struct Step {
        Type type;
        uintptr_t wParam;
        bool drawn;
    } steps[] = {
        {Type::Covered, 1, false},  // wholly covered
        {Type::Covered, 0, true},   // some of it seen again
        {Type::Mapped, 0, false},   // unmapped
        {Type::Covered, 1, false},
        {Type::Mapped, 1, false},   // mapped, but still covered
        {Type::Covered, 0, true},
    };
    application() = mApp.get();
    VQ::ShellState& shell = VQ::shellState();
    const VQ::ShellState saved = shell;
    int updates = 0;
    int renders = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(&step - steps));
        VQ::windowProc({step.type, step.wParam, 0});
        mApp->frameUpdate();
        mApp->frameRender();
        EXPECT_EQ(mApp->updates, ++updates);
        EXPECT_EQ(mApp->renders, renders += step.drawn);
    }
    shell = saved;
    application() = nullptr;
}

namespace {

std::atomic<int> gLoopTurns{0};
std::atomic<int> gTurnsBeforeMessage{-1};
std::atomic<int64_t> gMillisecondsBeforeMessage{0};
std::atomic<bool> gMessageSent{false};
std::thread gSender;

// Read by the loop once a turn: counts the turns, sends a message from
// another thread a while after the first, and ends the loop on the turn
// after it was sent.
bool countLoopTurn()
{
    if (gLoopTurns++ == 0) {
        gSender = std::thread([start = std::chrono::steady_clock::now()] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            gTurnsBeforeMessage = gLoopTurns.load();
            gMillisecondsBeforeMessage = std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - start)
                                             .count();
            gMessageSent = true;
            SDL_Event event{};
            event.type = SDL_USEREVENT;
            SDL_PushEvent(&event);
        });
    } else if (gMessageSent) {
        VQ::postMessage({VQ::WindowMessageType::Quit, 0, 0});
    }
    return false;
}

}  // namespace

// Nothing is updated or drawn while the application is inactive, so its
// paced loop sleeps until a message comes instead of turning each frame.
TEST_F(ApplicationTest, AnInactiveLoopWaitsForMessages)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    application() = mApp.get();
    VQ::ShellState& shell = VQ::shellState();
    const VQ::ShellState saved = shell;
    shell.hooks = {};
    shell.hooks.wantedFullscreen = countLoopTurn;
    mApp->onDeactivate();
    EXPECT_EQ(VQ::mainLoop(), 0);
    gSender.join();
    // Turning each frame makes one turn per 16 ms; waiting, one per 250 ms
    // (the slack is for a loaded machine).
    EXPECT_GE(gTurnsBeforeMessage.load(), 1);
    EXPECT_LE(gTurnsBeforeMessage.load(), 2 + gMillisecondsBeforeMessage.load() / 100)
        << "in " << gMillisecondsBeforeMessage.load() << " ms";
    EXPECT_EQ(mApp->updates, 0);
    mApp->initialised = true;
    shell = saved;
    application() = nullptr;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// The window stays off the screen until its first frame is drawn and comes
// on with it: the loop draws the frame, then shows the window.
TEST_F(ApplicationTest, TheWindowIsFirstShownOnceItsFirstFrameIsDrawn)
{
    application() = mApp.get();
    VQ::ShellState& shell = VQ::shellState();
    const VQ::ShellState saved = shell;
    shell.hooks = {};
    shell.hooks.noPacing = true;
    shell.hooks.afterFrame = [](uint64_t frame) {
        if (frame == 2)
            VQ::postMessage({VQ::WindowMessageType::Quit, 0, 0});
    };
    VQ::createWindow();
    mApp->startRenderer();
    EXPECT_FALSE(mApp->window->handle.shownOnce());
    EXPECT_EQ(VQ::mainLoop(), 0);
    EXPECT_EQ(mApp->shownWhenDrawn, (std::vector<bool>{false, true}));
    mApp->initialised = true;
    shell = saved;
    application() = nullptr;
}

TEST_F(ApplicationTest, StartsEveryManagerAndRemovesThemAll)
{
    EXPECT_EQ(VQ::TextManager::instance()->text("APP_WINDOW_TITLE"), u"Lanterra");
    for (const char* command : {"show", "hide", "showForcibly", "hideForcibly"})
        EXPECT_NE(VQ::LexBindedFunctionManager::instance()->find(command), nullptr) << command;

    mApp->shutdownEngine();
    EXPECT_FALSE(mApp->initialised);
    EXPECT_FALSE(VQ::LogSystem::exists());
    EXPECT_FALSE(VQ::TextManager::exists());
    EXPECT_FALSE(VQ::UIFontManager::exists());
    EXPECT_FALSE(VQ::LexBindedFunctionManager::exists());
    EXPECT_FALSE(VQ::EngineNotificationDispatcher::exists());
    EXPECT_FALSE(VQ::FileSystem::exists());
    mApp.reset();
}

// Closed while a job is still at work: the close waits for it, and only
// then does the game's destroy() run.
TEST_F(ApplicationTest, DestroyRunsOnlyOnceTheJobsHaveEnded)
{
    gReleaseJob = false;
    CountingApplication::jobWorking = true;
    VQ::Job* job = VQ::JobManager::instance()->addJob(std::make_unique<VQ::Function<ApplicationTest>>(+[] {
        blockUntilReleased();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        CountingApplication::jobWorking = false;
    }));
    job->start();
    std::thread release([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gReleaseJob = true;
    });
    mApp->shutdownEngine();
    release.join();
    EXPECT_TRUE(mApp->destroyed);
    EXPECT_FALSE(mApp->jobWorkingAtDestroy);
    EXPECT_EQ(mApp->jobsAtDestroy, 0u);
    mApp.reset();
}

// The window procedure's activation path, fed the messages in the orders the
// window layer posts them for a focus change (lost: non-client, window,
// application; gained: application, non-client, window). Losing the focus
// deactivates the application and, in full-screen form only, minimises the
// window; it is active again only once all three parts are back.
TEST_F(ApplicationTest, FocusChangesActivateAndInFullScreenMinimise)
{
    using Type = VQ::WindowMessageType;
    struct Message {
        Type type;
        uintptr_t wParam;
    };
    const std::vector<Message> lost = {{Type::NcActivate, 0}, {Type::Activate, 0}, {Type::ActivateApp, 0}};
    const std::vector<Message> gained = {{Type::ActivateApp, 1}, {Type::NcActivate, 1}, {Type::Activate, 1}};
    const struct Case {
        const char* name;
        bool fullscreen;
        std::vector<Message> messages;
        bool active;
        uint32_t flags;
        int minimised;
        bool hangUpLine;  // "wParam = FALSE"
    } cases[] = {
        {"lost in full screen", true, lost, false, 0, 1, false},
        {"lost in a window", false, lost, false, 0, 0, false},
        {"application only, full screen", true, {{Type::ActivateApp, 0}}, false, 8, 1, true},
        {"window only, full screen", true, {{Type::Activate, 0}}, false, 12, 1, false},
        {"non-client only", true, {{Type::NcActivate, 0}}, true, 6, 0, false},
        {"lost and gained in full screen", true, [&] {
             std::vector<Message> both = lost;
             both.insert(both.end(), gained.begin(), gained.end());
             return both;
         }(), true, 14, 1, false},
        {"gained without the application", true, [&] {
             std::vector<Message> partial = lost;
             partial.push_back({Type::NcActivate, 1});
             partial.push_back({Type::Activate, 1});
             return partial;
         }(), false, 10, 1, false},
    };
    const auto countLogLines = [&](const std::string& line) {
        const std::vector<std::string> lines = mSandbox.logLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    };
    // The program's entry sets the process's application; this test is it.
    application() = mApp.get();
    VQ::ShellState& shell = VQ::shellState();
    const VQ::ShellState saved = shell;
    shell.desktopSize = VQ::desktopSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell.fullscreen = c.fullscreen;
        shell.activationFlags = VQ::ACTIVATION_ALL;
        mApp->onActivate();
        const int minimisedBefore = mApp->window->handle.minimiseRequests();
        const int linesBefore = countLogLines("wParam = FALSE");
        for (const Message& message : c.messages)
            VQ::windowProc({message.type, message.wParam, 0});
        EXPECT_EQ(mApp->active, c.active);
        EXPECT_EQ(shell.activationFlags, c.flags);
        EXPECT_EQ(mApp->window->handle.minimiseRequests() - minimisedBefore, c.minimised);
        EXPECT_EQ(countLogLines("wParam = FALSE") - linesBefore, c.hangUpLine ? 1 : 0);
    }
    shell = saved;
    application() = nullptr;
}
