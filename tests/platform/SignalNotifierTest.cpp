// The end-of-session signals reach the event loop as `received`, in order,
// without ending the process; afterwards they have their default action again.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/SignalNotifier.h"

namespace zelvane {
namespace {

std::vector<int> WaitForSignals(std::size_t count, const std::vector<int>& got) {
    QElapsedTimer timer;
    timer.start();
    while (got.size() < count && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return got;
}

bool HasDefaultAction(int signo) {
    struct sigaction current {};
    ::sigaction(signo, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

TEST(SignalNotifier, EachSignalArrivesInTheEventLoopAndTheProcessGoesOn) {
    std::vector<int> got;
    {
        SignalNotifier notifier;
        ASSERT_TRUE(notifier.Active());
        QObject::connect(&notifier, &SignalNotifier::received,
                         [&](int signo) { got.push_back(signo); });
        ::kill(::getpid(), SIGTERM);
        ::kill(::getpid(), SIGHUP);
        ::kill(::getpid(), SIGINT);
        got = WaitForSignals(3, got);
        EXPECT_EQ(got, (std::vector<int>{SIGTERM, SIGHUP, SIGINT}));
        EXPECT_FALSE(HasDefaultAction(SIGTERM));
    }
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) EXPECT_TRUE(HasDefaultAction(signo)) << signo;
}

}  // namespace
}  // namespace zelvane
