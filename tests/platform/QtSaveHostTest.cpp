// Prompt saving in a running event loop: the timer wakes the scheduler, the
// worker writes, the result comes back on the event loop's thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>

#include "platform/QtSaveHost.h"
#include "store/MapFile.h"

namespace zelvane {
namespace {

using namespace std::chrono_literals;

TEST(QtSaveHost, AChangeIsWrittenByTheWorkerAndReportedInTheEventLoop) {
    QtSaveHost host;
    SaveScheduler saver(host, 50ms);
    auto map = MakeEmptyMap();
    map->Count = 1;
    map->Root = 1;
    std::atomic<bool> offMainThread = false;
    std::string written;
    saver.SetTarget(
        [&](const std::string& bytes) {
            offMainThread = QThread::currentThread() != qApp->thread();
            written = bytes;
            return SaveOutcome{};
        },
        "m.zelv");
    host.onWake = [&] { saver.Tick(*map); };
    bool reported = false, onMainThread = false;
    saver.onResult = [&](const PromptSaveResult& r) {
        reported = r.ok;
        onMainThread = QThread::currentThread() == qApp->thread();
    };
    saver.MarkChanged();
    QElapsedTimer timer;
    timer.start();
    while (!reported && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_TRUE(reported);
    EXPECT_TRUE(offMainThread);
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(written, SerializeMap(*map, "m.zelv"));
    EXPECT_GE(timer.elapsed(), 40);  // not before the delay
}

}  // namespace
}  // namespace zelvane
