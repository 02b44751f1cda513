#include "app/shell/state/CritSection.h"
#include "app/shell/state/StateThread.h"

#include "common/bus/ZEMIWait.h"
#include "platform/WindowMessage.h"
#include "testing/TimeScale.h"
#include "testing/Workers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

using testing_kit::pumpUntil;

namespace {

// Stands for the main dialog: answers every tick at once and counts it.
class TickAnswerer : public QObject
{
public:
    CStateThread* thread = nullptr;
    int ticks = 0;

protected:
    bool event(QEvent* event) override
    {
        if (!platform::WindowMessage::match(event, WM_CONNECTION_ALIVE))
            return QObject::event(event);
        ++ticks;
        thread->TickHandled();
        return true;
    }
};

int countOf(const std::string& text, const std::string& line)
{
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
        ++count;
    return count;
}

const std::string kIdleLine = "Entered IDLE state (starting connection alive tests)\n";
const std::string kBusyLine = "Entered BUSY state (HALT communication)\n";
const std::string kLeaveLine = "Leaving BUSY state\n";

// A state thread ticking every 20 ms into a counting answerer; its log lines are kept.
class StateThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousOutput = std::cout.rdbuf(m_log.rdbuf());
        answerer.thread = &*thread;
    }
    void TearDown() override
    {
        thread.reset();
        std::cout.rdbuf(m_previousOutput);
    }

    // What the thread logged; read once it has stopped.
    std::string stoppedLog()
    {
        thread->Stop();
        return m_log.str();
    }
    // Lets the thread run for a few periods while the answerer pumps.
    static void pumpPeriods(int periods) { ZEMISleepEx(periods * platform::scaledMilliseconds(CStateThread::kTickPeriodMs)); }

    testing_kit::ScopedTimeScale m_scale{0.02};
    CStateManager state;
    TickAnswerer answerer;
    std::optional<CStateThread> thread{std::in_place, state};

private:
    std::stringstream m_log;
    std::streambuf* m_previousOutput = nullptr;
};

TEST_F(StateThreadTest, IdleTicksUntilBusyThenResumesAfterLeaving)
{
    ASSERT_TRUE(thread->Start(&answerer));
    EXPECT_FALSE(thread->Start(&answerer));
    EXPECT_EQ(thread->GetThreadState(), CStateThread::kBusy);
    thread->EnterIdleState();
    EXPECT_EQ(thread->GetThreadState(), CStateThread::kIdle);
    EXPECT_FALSE(state.IsBusy());
    ASSERT_TRUE(pumpUntil([&] { return answerer.ticks >= 3; }));

    thread->EnterBusyState();
    EXPECT_TRUE(state.IsBusy());
    EXPECT_EQ(thread->GetThreadState(), CStateThread::kBusy);
    // The second request finds the thread busy and asks nothing.
    thread->EnterBusyState();
    const int posted = thread->TicksPosted();
    pumpPeriods(5);
    EXPECT_EQ(thread->TicksPosted(), posted);

    thread->LeaveBusyState();
    EXPECT_FALSE(state.IsBusy());
    EXPECT_EQ(thread->GetThreadState(), CStateThread::kIdle);
    ASSERT_TRUE(pumpUntil([&] { return answerer.ticks >= posted + 2; }));
    // Leaving while idle does nothing.
    thread->LeaveBusyState();

    const std::string log = stoppedLog();
    EXPECT_EQ(countOf(log, kBusyLine), 1);
    EXPECT_EQ(countOf(log, kLeaveLine), 1);
    EXPECT_EQ(countOf(log, kIdleLine), 2);
    EXPECT_EQ(log.find(kIdleLine), 0u);
    EXPECT_LT(log.find(kBusyLine), log.find(kLeaveLine));
}

TEST_F(StateThreadTest, RequestsWithoutThreadDoNothing)
{
    thread->EnterIdleState();
    thread->EnterBusyState();
    thread->LeaveBusyState();
    EXPECT_EQ(thread->GetThreadState(), CStateThread::kBusy);
    EXPECT_FALSE(thread->Start(nullptr));
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(stoppedLog(), "");
}

// Quit ends the thread from each of its waits.
TEST_F(StateThreadTest, StopEndsTheThreadFromEveryWait)
{
    enum class Wait { Main, Idle, Busy };
    for (Wait wait : {Wait::Main, Wait::Idle, Wait::Busy}) {
        SCOPED_TRACE(static_cast<int>(wait));
        ASSERT_TRUE(thread->Start(&answerer));
        if (wait != Wait::Main)
            thread->EnterIdleState();
        if (wait == Wait::Busy)
            thread->EnterBusyState();
        thread->Stop();
        EXPECT_FALSE(thread->IsRunning());
        EXPECT_EQ(thread->GetThreadState(), CStateThread::kBusy);
    }
}

// A dialog that no longer pumps holds a tick unanswered; stopping still ends the thread, and the
// tick it posted is never delivered.
TEST_F(StateThreadTest, StopWhileATickWaitsForTheDialogDropsTheTick)
{
    ASSERT_TRUE(thread->Start(&answerer));
    thread->EnterIdleState();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (thread->TicksPosted() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(thread->TicksPosted(), 1);
    thread->Stop();
    EXPECT_FALSE(thread->IsRunning());
    QCoreApplication::processEvents();
    EXPECT_EQ(answerer.ticks, 0);
}

} // namespace
