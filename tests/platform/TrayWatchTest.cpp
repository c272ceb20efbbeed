// Following the tray: a change is reported once, when it happens; the first
// look is no change.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include "platform/TrayWatch.h"
#include "RunEvents.h"

namespace zelvane {
namespace {

TEST(TrayWatch, ReportsATrayThatComesAndGoes) {
    bool tray = false;
    TrayWatch watch(
        nullptr, [&] { return tray; }, 20);
    QSignalSpy changed(&watch, &TrayWatch::changed);
    EXPECT_FALSE(watch.Available());
    watch.Start();
    Spin(80);
    EXPECT_EQ(changed.count(), 0);  // nothing changed yet
    tray = true;                    // a tray host starts
    Spin(80);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed[0][0].toBool());
    EXPECT_TRUE(watch.Available());
    tray = false;  // and ends
    Spin(80);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed[1][0].toBool());
}

TEST(TrayWatch, FirstLookIsNotAChange) {
    TrayWatch watch(
        nullptr, [] { return true; }, 20);
    QSignalSpy changed(&watch, &TrayWatch::changed);
    EXPECT_TRUE(watch.Available());
    watch.Start();
    Spin(60);
    EXPECT_EQ(changed.count(), 0);
}

}  // namespace
}  // namespace zelvane
