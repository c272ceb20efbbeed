// Where relative attachment paths point: beside the map first, then the
// working folder and the program's folder that older maps relied on.
#include <gtest/gtest.h>

#include <filesystem>

#include "codec/Gb18030.h"
#include "settings/AttachmentPlace.h"
#include "tests/settings/TempDir.h"

namespace zelvane {
namespace {

namespace fs = std::filesystem;

class Folders : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"maps/docs", "work", "program"})
            fs::create_directories(fs::u8path(dir.File(sub)));
        for (const char* file : {"maps/docs/计划.txt", "maps/both.txt", "work/both.txt",
                                 "work/only-work.txt", "program/only-program.txt"})
            test::WriteText(fs::u8path(dir.File(file)).string(), "x");
        folders = AttachmentFolders(Gb(dir.File("maps/m.zelv")), Gb(dir.File("work")),
                                    Gb(dir.File("program")));
    }
    static std::string Gb(const std::string& utf8) { return Utf8ToGb18030(utf8); }

    test::TempDir dir;
    std::vector<std::string> folders;
};

TEST_F(Folders, LookedUpInOrderMapFolderFirst) {
    EXPECT_EQ(folders,
              (std::vector<std::string>{dir.File("maps"), dir.File("work"), dir.File("program")}));
    struct Case {
        const char* attach;
        const char* expected;  // under the temp folder; "" = unchanged
    } cases[] = {
        {"./docs/计划.txt", "maps/docs/计划.txt"},  // beside the map
        {"docs/计划.txt", "maps/docs/计划.txt"},
        {"both.txt", "maps/both.txt"},              // the map's folder wins
        {"./only-work.txt", "work/only-work.txt"},  // older maps: the working folder
        {"only-program.txt", "program/only-program.txt"},
        {"../maps/docs/计划.txt", "maps/docs/计划.txt"},
        {"gone.txt", "maps/gone.txt"},  // missing: where the map would keep it
        {"docs", "maps/docs"},
        {"docs/", "maps/docs"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Gb18030ToUtf8(ResolveAttachment(Gb(c.attach), folders)), dir.File(c.expected))
            << c.attach;
    for (const char* same : {"", "/abs/x.txt", "https://example.org/a", "www.example.org"})
        EXPECT_EQ(ResolveAttachment(same, folders), same) << same;
    EXPECT_EQ(ResolveAttachment("x.txt", {}), "x.txt");
}

TEST_F(Folders, WithoutMapFileOrWithRepeats) {
    EXPECT_EQ(AttachmentFolders("", "/w/", "/w"), (std::vector<std::string>{"/w"}));
    EXPECT_EQ(AttachmentFolders("/m/a.zelv", "", "/"), (std::vector<std::string>{"/m", "/"}));
    EXPECT_EQ(AttachmentFolders("/a.zelv", "/w", ""), (std::vector<std::string>{"/", "/w"}));
}

TEST_F(Folders, RelativeFormFromTheMapsFolder) {
    const std::string maps = dir.File("maps");
    struct Case {
        std::string attach, expected;
    } cases[] = {
        {dir.File("maps/docs/计划.txt"), "./docs/计划.txt"},
        {"only-work.txt", "../work/only-work.txt"},       // found in the working folder
        {dir.File("work/both.txt"), "../work/both.txt"},  // the map folder's parent
        {"only-program.txt", "../program/only-program.txt"},
        {"./docs/计划.txt", "./docs/计划.txt"},
        {"/elsewhere/x.txt", "/elsewhere/x.txt"},  // outside both: kept whole
        {"https://example.org/", "https://example.org/"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Gb18030ToUtf8(RelativeAttachment(Gb(c.attach), folders, maps)), c.expected)
            << c.attach;
}

}  // namespace
}  // namespace zelvane
