// The one-instance lock: held by a live process it refuses; left by a dead
// one it is taken over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include "platform/SingleInstance.h"

namespace zelvane {
namespace {

// A child process that takes the lock, says so through a pipe, then waits to
// be killed (or, with `leave`, ends at once without releasing it).
pid_t HoldInChild(const QString& folder, bool leave) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        SingleInstance instance(QStringLiteral("zelvane"), folder);
        const char ok = instance.TryAcquire() ? '1' : '0';
        if (write(fds[1], &ok, 1) != 1) _exit(2);
        if (leave) _exit(0);  // no destructor: the lock file stays behind
        for (;;) pause();
    }
    close(fds[1]);
    char ok = '0';
    const bool got = read(fds[0], &ok, 1) == 1;
    close(fds[0]);
    EXPECT_TRUE(got && ok == '1') << "the child could not take the lock";
    return pid;
}

void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

TEST(SingleInstance, SecondHolderIsRefusedWhileTheFirstLives) {
    QTemporaryDir dir;
    const pid_t first = HoldInChild(dir.path(), false);
    ASSERT_GT(first, 0);
    SingleInstance second(QStringLiteral("zelvane"), dir.path());
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_FALSE(second.Held());
    KillAndReap(first);
}

TEST(SingleInstance, LockOfAKilledInstanceIsTakenOver) {
    QTemporaryDir dir;
    const pid_t first = HoldInChild(dir.path(), false);
    ASSERT_GT(first, 0);
    KillAndReap(first);
    SingleInstance next(QStringLiteral("zelvane"), dir.path());
    EXPECT_TRUE(next.TryAcquire());
}

TEST(SingleInstance, LockLeftByAnExitWithoutReleaseIsTakenOver) {
    QTemporaryDir dir;
    const pid_t first = HoldInChild(dir.path(), true);
    ASSERT_GT(first, 0);
    waitpid(first, nullptr, 0);
    SingleInstance next(QStringLiteral("zelvane"), dir.path());
    EXPECT_TRUE(QFile::exists(next.LockPath()));
    EXPECT_TRUE(next.TryAcquire());
}

TEST(SingleInstance, ReleasedOnDestructionAndPerName) {
    QTemporaryDir dir;
    {
        SingleInstance first(QStringLiteral("zelvane"), dir.path());
        ASSERT_TRUE(first.TryAcquire());
        EXPECT_TRUE(first.TryAcquire());  // asking again keeps it
        SingleInstance other(QStringLiteral("other"), dir.path());
        EXPECT_TRUE(other.TryAcquire());
    }
    SingleInstance again(QStringLiteral("zelvane"), dir.path());
    EXPECT_TRUE(again.TryAcquire());
}

TEST(SingleInstance, DefaultFolderIsTheRuntimeFolder) {
    QTemporaryDir dir;
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    SingleInstance instance(QStringLiteral("zelvane"));
    EXPECT_EQ(instance.LockPath(), dir.path() + QStringLiteral("/zelvane.lock"));
    qputenv("XDG_RUNTIME_DIR", old);
}

}  // namespace
}  // namespace zelvane
