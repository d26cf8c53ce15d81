/*
 * Tests the task manager through ProbeTask, which writes each run and its own deletion into a log
 * that the test owns, so the log shows the order of runs and deletions. One table of cases feeds
 * frame steps to update and checks, after each step, what update returned, what
 * hasDelayedBlockingTask reports and how many tasks are left in count. The other tests cover an
 * empty manager, a disabled one, tasks added from inside a run, and the order in which clear
 * deletes tasks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/task.h"
#include "board/task_manager.h"

namespace {

// A task that records its runs and finishes after `runsToFinish` of them.
struct ProbeTask : Task {
    // delay and the two block flags belong to Task, so they are set in the body and not in the
    // initializer list.
    ProbeTask(float d, bool blockRunning, bool blockDelayed, int runs, std::vector<std::string>* log, std::string n)
        : runsToFinish(runs), events(log), name(std::move(n))
    {
        delay = d;
        blockWhileRunning = blockRunning;
        blockWhileDelayed = blockDelayed;
    }
    // Logging the deletion lets the tests check when the manager frees a task, and in what order,
    // without holding a pointer to it.
    ~ProbeTask() override { events->push_back("delete " + name); }
    // Returns true on the run that brings runs up to runsToFinish: with runsToFinish 3 it returns
    // false, false, then true.
    bool run(float dt) override
    {
        events->push_back("run " + name);
        lastDt = dt;
        if (onRun)
            onRun();
        return ++runs >= runsToFinish;
    }
    int runsToFinish;
    int runs = 0;
    float lastDt = 0.0f;
    // The task does not own this log. The vector must outlive the task, because the destructor
    // writes into it when the manager frees the task.
    std::vector<std::string>* events;
    std::string name;
    // Lets a test run code in the middle of update, for example to add tasks while the manager is
    // walking its list.
    std::function<void()> onRun;
};

TEST(TaskManager, UpdatesCountDownRunAndBlockAsTheFlagsSay)
{
    struct Step {
        float dt;
        bool expectedResult;
        bool expectedDelayedBlocking;
        int expectedCount;
    };
    struct Case {
        const char* what;
        float delay;
        bool blockRunning;
        bool blockDelayed;
        int runsToFinish;
        std::vector<Step> steps;
    };
    // A worked case is the delayed one. Its delay of 0.5 is 0.2 after the first 0.3 step, so it
    // does not run, update still returns true, and only hasDelayedBlockingTask holds the board.
    // After the second step the delay is -0.1, so the task runs and blocks. On the third step it
    // finishes and is deleted, yet that update still returns false.
    const Case cases[] = {
        {"due at once, finishes, does not block", 0.0f, false, false, 1, {{0.016f, true, false, 0}}},
        {"blocks the frame it finishes in", 0.0f, true, false, 1, {{0.016f, false, false, 0}}},
        {"blocks every frame until it finishes", 0.0f, true, false, 3,
         {{0.016f, false, false, 1}, {0.016f, false, false, 1}, {0.016f, false, false, 0}, {0.016f, true, false, 0}}},
        {"waits its delay, holding the board while delayed", 0.5f, true, true, 2,
         {{0.3f, true, true, 1}, {0.3f, false, false, 1}, {0.3f, false, false, 0}}},
        {"a delay reaching exactly 0 is due", 0.25f, false, true, 1, {{0.25f, true, false, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> events;
        TaskManager manager;
        manager.addTask(std::make_unique<ProbeTask>(c.delay, c.blockRunning, c.blockDelayed, c.runsToFinish, &events, "t"));
        for (const Step& step : c.steps) {
            EXPECT_EQ(manager.update(step.dt), step.expectedResult);
            EXPECT_EQ(manager.hasDelayedBlockingTask(), step.expectedDelayedBlocking);
            EXPECT_EQ(manager.count, step.expectedCount);
        }
    }
}

TEST(TaskManager, EmptyManagerIsIdle)
{
    TaskManager manager;
    EXPECT_TRUE(manager.update(0.016f));
    EXPECT_FALSE(manager.hasDelayedBlockingTask());
    EXPECT_EQ(manager.count, 0);
}

// While disabled, update returns false and leaves the delay at 0.1. Once the manager is enabled
// again, one 1.0 step takes the delay past zero, and the task runs and is deleted in that same
// update.
TEST(TaskManager, DisabledManagerNeitherCountsDownNorRuns)
{
    std::vector<std::string> events;
    TaskManager manager;
    auto owned = std::make_unique<ProbeTask>(0.1f, false, true, 1, &events, "t");
    ProbeTask* task = owned.get();
    manager.addTask(std::move(owned));
    manager.enabled = false;
    EXPECT_FALSE(manager.update(1.0f));
    EXPECT_FLOAT_EQ(task->delay, 0.1f);
    EXPECT_TRUE(events.empty());
    manager.enabled = true;
    EXPECT_TRUE(manager.update(1.0f));
    EXPECT_EQ(events, (std::vector<std::string>{"run t", "delete t"}));
}

// "late" is added with no delay, so it runs after "second" with the full 0.016 step. "delayed" is
// counted down in the same update, from 0.2 to 0.184, and stays as the only task left.
TEST(TaskManager, TaskAddedDuringUpdateIsVisitedInTheSameWalk)
{
    std::vector<std::string> events;
    TaskManager manager;
    auto first = std::make_unique<ProbeTask>(0.0f, false, false, 1, &events, "first");
    ProbeTask* delayed = nullptr;
    first->onRun = [&] {
        manager.addTask(std::make_unique<ProbeTask>(0.0f, false, false, 1, &events, "late"));
        auto owned = std::make_unique<ProbeTask>(0.2f, false, false, 1, &events, "delayed");
        delayed = owned.get();
        manager.addTask(std::move(owned));
    };
    manager.addTask(std::move(first));
    manager.addTask(std::make_unique<ProbeTask>(0.0f, false, false, 1, &events, "second"));
    EXPECT_TRUE(manager.update(0.016f));
    // The task added with delay 0 runs after the tasks that were there before
    // it, with the whole frame step; the delayed one has counted down once.
    EXPECT_EQ(events, (std::vector<std::string>{"run first", "delete first", "run second", "delete second",
                                                "run late", "delete late"}));
    EXPECT_EQ(manager.count, 1);
    EXPECT_NEAR(delayed->delay, 0.184f, 1e-6f);
}

// "a" has never run and "b" has run once but needs five runs. clear deletes them in the order they
// were added. "c" is added after the clear and is deleted only when the manager goes out of scope.
TEST(TaskManager, ClearDeletesEveryTaskInListOrder)
{
    std::vector<std::string> events;
    {
        TaskManager manager;
        manager.addTask(std::make_unique<ProbeTask>(1.0f, false, false, 1, &events, "a"));
        manager.addTask(std::make_unique<ProbeTask>(0.0f, false, false, 5, &events, "b"));
        manager.update(0.016f);
        manager.clear();
        EXPECT_EQ(manager.count, 0);
        EXPECT_TRUE(manager.tasks.empty());
        manager.addTask(std::make_unique<ProbeTask>(1.0f, false, false, 1, &events, "c"));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"run b", "delete a", "delete b", "delete c"}));
}

}  // namespace
