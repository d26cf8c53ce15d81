#include "task_manager.h"

#include "task.h"

TaskManager::~TaskManager()
{
    clear();
}

void TaskManager::addTask(std::unique_ptr<Task> task)
{
    tasks.push_back(std::move(task));
    ++count;
}

bool TaskManager::update(float dt)
{
    if (!enabled)
        return false;
    bool result = true;
    // std::list iterators stay valid while tasks are appended, so a task added
    // by a running task is reached later in this same walk.
    for (auto it = tasks.begin(); it != tasks.end();) {
        Task* task = it->get();
        task->delay -= dt;
        if (task->delay > 0.0f || task->delay != task->delay) {
            ++it;
            continue;
        }
        if (task->blockWhileRunning)
            result = false;
        if (task->run(dt)) {
            // Deleted while still listed, as the walk has always done.
            it->reset();
            it = tasks.erase(it);
            --count;
        } else {
            ++it;
        }
    }
    return result;
}

bool TaskManager::hasDelayedBlockingTask() const
{
    for (const std::unique_ptr<Task>& task : tasks)
        if (task->delay > 0.0f && task->blockWhileDelayed)
            return true;
    return false;
}

void TaskManager::clear()
{
    // Each deleted while the whole list is still there, in list order.
    for (std::unique_ptr<Task>& task : tasks)
        task.reset();
    tasks.clear();
    count = 0;
}

bool TaskManager::allTasksOfType(int type) const
{
    for (const std::unique_ptr<Task>& task : tasks)
        if (task->getType() != type)
            return false;
    return true;
}
