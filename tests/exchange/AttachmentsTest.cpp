// Attachments whose files were moved: listed, found again under a folder,
// relinked; paths stored relative or absolute.
#include <gtest/gtest.h>

#include <filesystem>

#include "codec/Gb18030.h"
#include "exchange/Attachments.h"
#include "settings/AttachmentPlace.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"

namespace zelvane {
namespace {

namespace fs = std::filesystem;

class MovedFiles : public ::testing::Test {
protected:
    // Builds files under old/ and a seven-node map whose nodes 1 to 7 take the attach list in
    // order. Nodes 1 and 7 are empty, nodes 2 to 5 hold paths relative to the temporary folder,
    // and node 6 holds a web address.
    void SetUp() override {
        fs::create_directories(fs::u8path(dir.File("old/文档")));
        fs::create_directories(fs::u8path(dir.File("old/folder")));
        for (const char* file : {"old/文档/计划.txt", "old/a.txt", "old/b.txt"})
            testing::WriteBytes(fs::u8path(dir.File(file)).string(), "x");
        map = testing::MakeMap(7);
        const char* attach[] = {"",           "old/文档/计划.txt",    "old/a.txt", "old/b.txt",
                                "old/folder", "https://example.org/", ""};
        for (int i = 0; i < 7; ++i) map->Items[i + 1].Attach = Utf8ToGb18030(attach[i]);
        // Node 2 is then made absolute, so it stays valid from any folder, while nodes 3 to 5 do
        // not.
        map->Items[2].Attach = Utf8ToGb18030(dir.File("old/文档/计划.txt"));  // absolute
    }

    testing::TempDir dir;
    std::unique_ptr<TNodes> map;
};

TEST_F(MovedFiles, MissingListsOnlyPathsThatAreGone) {
    // From the temporary folder every path resolves, so nothing is listed.
    EXPECT_TRUE(MissingAttachments(*map, {dir.path()}).empty());
    // From another folder the relative ones are gone; web addresses never are.
    EXPECT_EQ(MissingAttachments(*map, {"/nonexistent"}), (std::vector<Word>{3, 4, 5}));
}

// After the moves, node 4's file is deleted outright, so node 4 can only end up not found.
TEST_F(MovedFiles, MovedFilesAreFoundByNameAndRelinked) {
    fs::create_directories(fs::u8path(dir.File("new/deep/文档")));
    fs::create_directories(fs::u8path(dir.File("new/other/文档")));
    fs::rename(fs::u8path(dir.File("old/文档/计划.txt")),
               fs::u8path(dir.File("new/deep/文档/计划.txt")));
    fs::rename(fs::u8path(dir.File("old/folder")), fs::u8path(dir.File("new/folder")));
    fs::rename(fs::u8path(dir.File("old/a.txt")), fs::u8path(dir.File("new/deep/a.txt")));
    testing::WriteBytes(dir.File("new/other/a.txt"), "x");          // a.txt twice: ambiguous
    testing::WriteBytes(dir.File("new/other/文档/计划.txt"), "x");  // same tail "文档/计划.txt"
    testing::WriteBytes(dir.File("new/deep/计划.txt"), "x");        // a shorter match loses
    fs::remove(dir.File("old/b.txt"));
    ASSERT_EQ(MissingAttachments(*map, {dir.path()}), (std::vector<Word>{2, 3, 4, 5}));

    // Only node 5 has a single candidate, new/folder. Node 2 has two candidates sharing the
    // longest tail, and the bare-name match in new/deep does not count against them. Node 3's
    // a.txt exists twice. So nodes 2 and 3 are both ambiguous.
    RelinkSearch search =
        SearchMoved(*map, MissingAttachments(*map, {dir.path()}), dir.File("new"), {dir.path()});
    ASSERT_EQ(search.found.size(), 1u);
    EXPECT_EQ(search.found[0].node, 5);
    EXPECT_EQ(search.found[0].attach, dir.File("new/folder"));
    EXPECT_EQ(search.ambiguous, (std::vector<Word>{2, 3}));
    EXPECT_EQ(search.notFound, (std::vector<Word>{4}));

    // With the duplicates removed, nodes 2 and 3 each have one candidate and are relinked to
    // absolute paths. Node 4 stays missing.
    fs::remove(fs::u8path(dir.File("new/other/文档/计划.txt")));
    fs::remove(dir.File("new/other/a.txt"));
    search =
        SearchMoved(*map, MissingAttachments(*map, {dir.path()}), dir.File("new"), {dir.path()});
    ApplyRelinks(*map, search.found);
    EXPECT_EQ(Gb18030ToUtf8(map->Items[2].Attach), dir.File("new/deep/文档/计划.txt"));
    EXPECT_EQ(map->Items[3].Attach, dir.File("new/deep/a.txt"));
    EXPECT_EQ(MissingAttachments(*map, {dir.path()}), (std::vector<Word>{4}));
}

TEST_F(MovedFiles, PathsStoredRelativeOrAbsolute) {
    // Only nodes 3, 4 and 5 change, since node 2 is already absolute, node 6 is a web address and
    // nodes 1 and 7 are empty.
    EXPECT_EQ(RewriteAttachments(*map, {dir.path()}, PathStyle::Absolute), 3);
    EXPECT_EQ(map->Items[3].Attach, dir.File("old/a.txt"));
    EXPECT_EQ(map->Items[6].Attach, "https://example.org/");
    // Made relative to old/, the four path nodes 2 to 5 get a "./" prefix and still resolve from
    // that folder.
    EXPECT_EQ(RewriteAttachments(*map, {dir.File("old")}, PathStyle::Relative), 4);
    EXPECT_EQ(map->Items[3].Attach, "./a.txt");
    EXPECT_EQ(Gb18030ToUtf8(map->Items[2].Attach), "./文档/计划.txt");
    EXPECT_TRUE(MissingAttachments(*map, {dir.File("old")}).empty());
}

// A map moved with its files keeps them; one whose relative paths were made
// from another folder (the working one) has them made from its own.
TEST_F(MovedFiles, RelativePathsFollowTheMapsFolder) {
    const std::string mapFolder = dir.File("old");
    // The folder list is built from the map's file, the working folder and no extra folders. So
    // old/a.txt still resolves through the working folder.
    const Folders folders = AttachmentFolders(mapFolder + "/m.zelv", dir.path(), {});
    EXPECT_TRUE(MissingAttachments(*map, folders).empty());  // "old/a.txt" from the working one
    // Relative paths are now based on the map's folder, so old/a.txt becomes ./a.txt.
    EXPECT_EQ(RewriteAttachments(*map, folders, PathStyle::Relative), 4);
    EXPECT_EQ(map->Items[3].Attach, "./a.txt");
    EXPECT_EQ(map->Items[5].Attach, "./folder");
    fs::rename(mapFolder, dir.File("moved"));
    // After the move the working folder does not exist, yet the ./ paths resolve from the map's
    // new folder. Making them absolute then gives paths under moved/.
    const Folders moved = AttachmentFolders(dir.File("moved/m.zelv"), "/nonexistent", {});
    EXPECT_TRUE(MissingAttachments(*map, moved).empty());
    EXPECT_EQ(RewriteAttachments(*map, moved, PathStyle::Absolute), 4);
    EXPECT_EQ(Gb18030ToUtf8(map->Items[2].Attach), dir.File("moved/文档/计划.txt"));
}

}  // namespace
}  // namespace zelvane
