// The notice left at the end of a session for the next start: what is shown
// of any bytes, and reading a file that is no notice.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/SessionNotice.h"
#include "support/TempDir.h"

namespace zelvane {
namespace {

using testing::TempDir;

TEST(SessionNoticeTest, OnlyTextFitToShowIsKept) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"地图另存为 a.zelv\n第二行", "地图另存为 a.zelv\n第二行"},
        {"a\x01\tb\rc\x7f", "abc"},  // control characters
        {"a\xff\xfe"
         "b",
         "ab"},  // bytes that are no UTF-8
        {"a\xc0\xaf"
         "b",
         "ab"},  // an overlong '/'
        {"a\xed\xa0\x80"
         "b",
         "ab"},  // a surrogate
        {"a\xf4\x90\x80\x80"
         "b",
         "ab"},            // past U+10FFFF
        {"\xe5\x9c", ""},  // cut in the middle of 地
        {std::string("a\0b", 3), "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanNotice(c.in), c.out) << c.in;
}

TEST(SessionNoticeTest, ALongNoticeIsCutAtTheEndOfACharacter) {
    std::string long_text;
    for (int i = 0; i < 3000; ++i) long_text += "地";  // 3 bytes each
    const std::string shown = CleanNotice(long_text);
    EXPECT_EQ(shown.size(), kMaxNoticeBytes / 3 * 3);
    EXPECT_EQ(CleanNotice(shown), shown);
}

TEST(SessionNoticeTest, ANoticeIsShownOnceInTheOrderItWasLeft) {
    TempDir dir;
    const std::string path = dir.File("state/notice");
    LeaveNotice(path, "one");
    LeaveNotice(path, "two");
    EXPECT_EQ(TakeNotice(path), "one\ntwo\n");
    EXPECT_EQ(TakeNotice(path), "");
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST(SessionNoticeTest, WhatIsNoNoticeFileGivesNothingAndNeverBlocks) {
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(TakeNotice(fifo), "");
    EXPECT_EQ(TakeNotice(dir.path()), "");
    EXPECT_EQ(TakeNotice(dir.File("missing")), "");
    // An endless file is read only as far as a notice can go.
    const std::string zeros = dir.File("zeros");
    ASSERT_EQ(::symlink("/dev/zero", zeros.c_str()), 0);
    EXPECT_EQ(TakeNotice(zeros), "");
}

}  // namespace
}  // namespace zelvane
