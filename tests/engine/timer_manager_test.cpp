#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "benchmarker.h"
#include "platform/performance_counter.h"
#include "timer_manager.h"
#include "wtimer.h"

namespace {

TEST(TimerManager, FrameTimeAfterARealSleepIsSaneAndNeverNegative)
{
    auto timers = std::make_unique<VQ::TimerManager>();
    EXPECT_EQ(timers->frameTime(), 0.0f);
    EXPECT_EQ(VQ::TimerManager::instance(), timers.get());
    // A busy machine may keep this thread waiting between any two lines:
    // each step is checked against the counter's readings, not a bound.
    const double frequency = double(timers->frequency());
    const uint64_t start = timers->lastCounter();

    VQ::sleepMilliseconds(100);
    timers->tick();
    const uint64_t first = timers->lastCounter();
    EXPECT_GE(timers->frameTime(), 0.095f);
    EXPECT_FLOAT_EQ(timers->frameTime(), float(double(first - start) / frequency));

    // The next tick measures only its own frame, not the time since start.
    timers->tick();
    EXPECT_GE(timers->frameTime(), 0.0f);
    EXPECT_FLOAT_EQ(timers->frameTime(), float(double(timers->lastCounter() - first) / frequency));
}

TEST(TimerManager, EachTickGetsTheStepSinceThePreviousReading)
{
    VQ::TimerManager timers;
    const uint64_t f = timers.frequency();
    const uint64_t start = timers.lastCounter();
    struct Case {
        uint64_t reading;
        float expected;
    };
    const Case cases[] = {
        {start + f / 2, 0.5f},
        {start + f / 2 + f / 100, 0.01f},
        {start + f / 2 + f / 100 + f / 1000, 0.001f},
        {start, 0.0f},                       // a reading before the last one
        {start + 3600 * f, 3600.0f},         // a long pause arrives unclamped
        {start + 3600 * f, 0.0f},
    };
    for (const Case& c : cases) {
        timers.tickAt(c.reading);
        EXPECT_NEAR(timers.frameTime(), c.expected, c.expected * 1e-5f + 1e-7f);
        EXPECT_EQ(timers.lastCounter(), c.reading);
    }
}

TEST(WTimer, MeasuresFromStartAndFromReset)
{
    // Read against the same clock around it: a busy machine may keep this
    // thread waiting between any two lines.
    const auto secondsSince = [](std::chrono::steady_clock::time_point from) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    };
    const auto made = std::chrono::steady_clock::now();
    VQ::WTimer timer;
    VQ::sleepMilliseconds(30);
    const float first = timer.elapsedSeconds();
    EXPECT_GE(first, 0.028f);
    EXPECT_LE(first, secondsSince(made) + 1e-4);
    EXPECT_GE(timer.elapsedSeconds(), first);

    const auto reset = std::chrono::steady_clock::now();
    timer.reset();
    EXPECT_LE(timer.elapsedSeconds(), secondsSince(reset) + 1e-4);
}

TEST(Benchmarker, IsCreatedOffWithEmptySlots)
{
    VQ::Benchmarker benchmarker;
    EXPECT_FALSE(benchmarker.isOn());
    for (int i = 0; i < VQ::Benchmarker::SLOT_COUNT; ++i) {
        EXPECT_FALSE(benchmarker.slot(i).measured);
        EXPECT_EQ(benchmarker.slot(i).next, nullptr);
    }
}

}  // namespace
