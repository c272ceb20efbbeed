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

// Processes events until `got` holds `count` entries or 5 seconds pass; the caller's connected
// lambda fills that same vector, and the copy returned is assigned back to it.
std::vector<int> WaitForSignals(std::size_t count, const std::vector<int>& got) {
    QElapsedTimer timer;
    timer.start();
    while (got.size() < count && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return got;
}

// Passing a null new action only reads the current disposition and leaves it as it is.
bool HasDefaultAction(int signo) {
    struct sigaction current {};
    ::sigaction(signo, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

TEST(SignalNotifier, EachSignalArrivesInTheEventLoopAndTheProcessGoesOn) {
    std::vector<int> got;
    {
        // While it lives, SIGTERM, SIGHUP and SIGINT sent to this process come back as `received`
        // and do not end it.
        SignalNotifier notifier;
        ASSERT_TRUE(notifier.Active());
        QObject::connect(&notifier, &SignalNotifier::received,
                         [&](int signo) { got.push_back(signo); });
        ::kill(::getpid(), SIGTERM);
        ::kill(::getpid(), SIGHUP);
        ::kill(::getpid(), SIGINT);
        got = WaitForSignals(3, got);
        EXPECT_EQ(got, (std::vector<int>{SIGTERM, SIGHUP, SIGINT}));
        // Still inside the notifier's scope, so SIGTERM must not have its default action.
        EXPECT_FALSE(HasDefaultAction(SIGTERM));
    }
    // Once the notifier is destroyed, each of the three signals has its default action again.
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) EXPECT_TRUE(HasDefaultAction(signo)) << signo;
}

// Two watchers (the window's and another's): each sees every signal, and the
// first one gone leaves the other catching them.
TEST(SignalNotifier, EveryNotifierSeesEverySignal) {
    std::vector<int> first, second;
    {
        SignalNotifier one;
        {
            SignalNotifier two;
            ASSERT_TRUE(one.Active());
            ASSERT_TRUE(two.Active());
            QObject::connect(&one, &SignalNotifier::received, [&](int s) { first.push_back(s); });
            QObject::connect(&two, &SignalNotifier::received, [&](int s) { second.push_back(s); });
            ::kill(::getpid(), SIGHUP);
            // If `first` already holds the signal by the time `second` does, the next wait returns
            // at once.
            second = WaitForSignals(1, second);
            first = WaitForSignals(1, first);
            EXPECT_EQ(first, std::vector<int>{SIGHUP});
            EXPECT_EQ(second, std::vector<int>{SIGHUP});
        }
        // With `two` destroyed, `one` still keeps a handler installed.
        EXPECT_FALSE(HasDefaultAction(SIGTERM));
        ::kill(::getpid(), SIGTERM);
        first = WaitForSignals(2, first);
        EXPECT_EQ(first, (std::vector<int>{SIGHUP, SIGTERM}));
    }
    // Only after the last notifier goes do the defaults return.
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) EXPECT_TRUE(HasDefaultAction(signo)) << signo;
}

}  // namespace
}  // namespace zelvane
