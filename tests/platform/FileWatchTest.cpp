// Noticing changes of a watched file and its folder, with the desktop's
// notices and with the fallback that looks now and then: writes in place,
// a new file renamed over the old one (and writes to that one after), a file
// left beside it; a burst of writes is told once, after it settles.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "platform/FileWatch.h"
#include "RunEvents.h"

namespace zelvane {
namespace {

void Write(const QString& path, const char* text) {
    std::FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
    ASSERT_TRUE(f);
    std::fputs(text, f);
    std::fclose(f);
}

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

struct Kind {
    const char* name;
    std::unique_ptr<FileWatch> (*make)(QObject*, int, int);
};

void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

class FileWatchTest : public ::testing::TestWithParam<Kind> {};

TEST_P(FileWatchTest, TellsOfWritesRenamesAndFilesBeside) {
    QTemporaryDir dir;
    const QString map = dir.filePath("a.zelv");
    Write(map, "one");
    std::unique_ptr<FileWatch> watch = GetParam().make(nullptr, 100, 50);
    int told = 0;
    watch->onChange = [&] { ++told; };
    watch->Watch(map);
    Spin(300);
    EXPECT_EQ(told, 0);  // watching is no change

    Write(map, "two");  // in place
    ASSERT_TRUE(WaitFor([&] { return told == 1; }));

    Write(dir.filePath("a.zelv.part"), "three");  // as sync engines do
    ASSERT_EQ(std::rename(dir.filePath("a.zelv.part").toLocal8Bit().constData(),
                          map.toLocal8Bit().constData()), 0);
    ASSERT_TRUE(WaitFor([&] { return told >= 2; }));
    Spin(300);
    const int afterRename = told;

    Write(map, "four!");  // the file renamed in is watched too
    ASSERT_TRUE(WaitFor([&] { return told > afterRename; }));
    Spin(300);
    const int afterWrite = told;

    Write(dir.filePath("a.sync-conflict-20261216-090500-ABCDEFG.zelv"), "beside");
    ASSERT_TRUE(WaitFor([&] { return told > afterWrite; }));
}

TEST_P(FileWatchTest, ABurstOfWritesIsToldOnceItSettles) {
    QTemporaryDir dir;
    const QString map = dir.filePath("a.zelv");
    Write(map, "x");
    // Settling far longer than the gaps, so that a busy machine does not split the burst.
    std::unique_ptr<FileWatch> watch = GetParam().make(nullptr, 1500, 50);
    int told = 0;
    watch->onChange = [&] { ++told; };
    watch->Watch(map);
    for (int i = 0; i < 5; ++i) {
        Write(map, i % 2 ? "a longer text" : "short");
        Spin(100);
    }
    EXPECT_EQ(told, 0);  // still being written
    ASSERT_TRUE(WaitFor([&] { return told == 1; }));
    Spin(1800);
    EXPECT_EQ(told, 1);

    watch->Watch({});  // nothing watched any more
    Write(map, "after");
    Spin(1800);
    EXPECT_EQ(told, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileWatchTest,
                         ::testing::Values(Kind{"Notices", &MakeFileWatch},
                                           Kind{"Polling", &MakePollingFileWatch}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelvane
