// The kept base of each map, and telling related maps from unrelated ones.
#include "merge/BaseStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "merge/Ancestry.h"
#include "store/FileError.h"
#include "support/TempDir.h"
#include "tests/merge/MergeSupport.h"
#include "tools/MapGenerator.h"

namespace zelvane {
namespace {

using testing::TempDir;

TEST(BaseStore, KeepsOneBasePerMapByFullPath) {
    TempDir dir;
    BaseStore store(dir.File("state/bases"));
    const std::string a = dir.File("a.zelv"), b = dir.File("sub/a.zelv");
    EXPECT_FALSE(store.Find(a));
    store.Keep(a, "first");
    store.Keep(b, "other map of the same title");
    store.Keep(a, std::string("second\0bytes", 12));
    EXPECT_EQ(store.Find(a), std::string("second\0bytes", 12));
    EXPECT_EQ(store.Find(b), "other map of the same title");
    EXPECT_NE(store.FileFor(a), store.FileFor(b));
    // A relative name and a symbolic link reach the same base.
    std::filesystem::create_symlink(a, dir.File("link.zelv"));
    EXPECT_EQ(store.Find(dir.File("link.zelv")), store.Find(a));
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(store.Find("a.zelv"), store.Find(a));
    std::filesystem::current_path(cwd);
    store.Forget(a);
    EXPECT_FALSE(store.Find(a));
    EXPECT_TRUE(store.Find(b));
}

TEST(BaseStore, ABaseWhoseNameFileIsAnotherMapsIsNotUsed) {
    TempDir dir;
    BaseStore store(dir.File("bases"));
    const std::string a = dir.File("a.zelv");
    store.Keep(a, "bytes");
    testing::WriteBytes(std::filesystem::path(store.FileFor(a)).replace_extension(".path"), "/else/a.zelv");
    EXPECT_FALSE(store.Find(a));
}

// Each start keeps the map it opens as the base: when that is what is kept
// already, nothing is written (no new file, no sync of the disk); anything
// else kept under the map's name is replaced.
TEST(BaseStore, KeepingTheBytesKeptAlreadyWritesNothing) {
    TempDir dir;
    BaseStore store(dir.File("bases"));
    const std::string a = dir.File("a.zelv");
    store.Keep(a, "bytes");
    const auto base = std::filesystem::path(store.FileFor(a));
    auto name = base;
    name.replace_extension(".path");
    const auto inodeOf = [](const std::filesystem::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto baseInode = inodeOf(base), nameInode = inodeOf(name);
    store.Keep(a, "bytes");
    EXPECT_EQ(inodeOf(base), baseInode);
    EXPECT_EQ(inodeOf(name), nameInode);

    struct Case {
        const char* what;
        const char* baseBytes;  // written over the kept base, null: left
        const char* nameBytes;  // written over its name file, null: left
    };
    for (const Case& c : {Case{"a cut base", "byt", nullptr},
                          Case{"a name file of another map", nullptr, "/else/a.zelv"},
                          Case{"no name file", nullptr, ""}}) {
        SCOPED_TRACE(c.what);
        if (c.baseBytes) testing::WriteBytes(base, c.baseBytes);
        if (c.nameBytes && *c.nameBytes) testing::WriteBytes(name, c.nameBytes);
        if (c.nameBytes && !*c.nameBytes) std::filesystem::remove(name);
        store.Keep(a, "bytes");
        EXPECT_EQ(store.Find(a), "bytes");
    }
    store.Keep(a, "other bytes");
    EXPECT_EQ(store.Find(a), "other bytes");
}

TEST(BaseStore, AFolderThatCannotBeMadeIsAFileError) {
    TempDir dir;
    testing::WriteBytes(dir.File("state"), "a file where the folder should be");
    BaseStore store(dir.File("state/bases"));
    EXPECT_THROW(store.Keep(dir.File("a.zelv"), "bytes"), FileError);
    EXPECT_FALSE(store.Find(dir.File("a.zelv")));
}

TEST(Ancestry, RelatedVersionsAndTheBestCommonAncestor) {
    auto map = MakeRandomMap({200, 5, true});
    auto other = MakeRandomMap({200, 6, true});
    for (Word i = 1; i <= 200; ++i) other->Items[i].Time += 1000;  // no node alike
    EXPECT_FALSE(Unrelated(*map, *map));
    EXPECT_TRUE(Unrelated(*map, *other));

    // Two descendants of `map`: the older backup that both still share most with wins.
    auto ours = testing::CopyOf(*map), theirs = testing::CopyOf(*map);
    for (Word i = 1; i <= 50; ++i) ours->Items[i].Name += "+";
    for (Word i = 51; i <= 100; ++i) theirs->Items[i].Note += "+";
    auto older = testing::CopyOf(*map);
    for (Word i = 150; i <= 200; ++i) older->Items[i].Param = "old";
    EXPECT_EQ(PickAncestor({other.get(), older.get(), map.get()}, *ours, *theirs), 2);
    EXPECT_EQ(PickAncestor({other.get()}, *ours, *theirs), -1);

    // A copy of theirs, kept in the backups when it came, can share as much
    // with ours as the ancestor does: taken as the base, what theirs added
    // would look removed by ours and be lost.
    Word father = 1;
    while (map->Items[father].Sons[0] >= 14) ++father;
    auto added = testing::CopyOf(*map), renamed = testing::CopyOf(*ours);
    ASSERT_TRUE(testing::Link(*added, father, testing::CreateNamed(*added, "from theirs")));
    ASSERT_TRUE(testing::Link(*renamed, father, testing::CreateNamed(*renamed, "from ours")));
    for (const bool theirsOnlyAdded : {true, false}) {
        SCOPED_TRACE(theirsOnlyAdded ? "theirs only added a node" : "theirs renamed nodes too");
        const TNodes& o = theirsOnlyAdded ? *renamed : *added;
        const TNodes& t = theirsOnlyAdded ? *added : *renamed;
        auto copy = testing::CopyOf(t);  // kept in the backups when it came
        const int pick = PickAncestor({copy.get(), map.get()}, o, t);
        EXPECT_EQ(pick, 1);
        const MergeResult merged = Merge(pick == 1 ? *map : *copy, o, t, {});
        EXPECT_TRUE(testing::Named(*merged.map, "from theirs"));
        EXPECT_TRUE(testing::Named(*merged.map, "from ours"));
    }
}

}  // namespace
}  // namespace zelvane
