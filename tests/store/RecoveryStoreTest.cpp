// Recovery copies: written whole, listed with time and node count, offered
// only while newer than their map, removed on request; bad notes are skipped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <filesystem>

#include "store/FileError.h"
#include "store/MapFile.h"
#include "store/RecoveryStore.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"

namespace zelvane {
namespace {

using testing::MakeMap;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Nanoseconds since the epoch on the wall clock, the same scale as savedAtNs.
std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// utime sets both the access and modification times, in whole seconds.
void SetModified(const std::string& path, std::time_t when) {
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

// The store's folder lies under dir but is not created by the fixture; a later test relies on it
// not existing until the first Write.
class RecoveryStoreTest : public ::testing::Test {
protected:
    RecoveryInfo InfoFor(const std::string& name, bool madeByNew = true) {
        // The map's path is always inside dir, so the tests can create or rename the map there.
        return {name, dir.File(name), madeByNew};
    }
    TempDir dir;
    RecoveryStore store{dir.File("state/zelvane/recovery")};
};

TEST_F(RecoveryStoreTest, ACopyIsListedWithItsTimeAndNodeCountAndLoadsAsWritten) {
    const auto map = MakeMap(3, {{1, 2}, {1, 3}});
    const std::int64_t before = NowNs();
    const std::string copyPath = store.Write(*map, InfoFor("新地图.zelv"));
    const auto copies = store.List();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].copyPath, copyPath);
    EXPECT_EQ(copies[0].info.name, "新地图.zelv");
    EXPECT_EQ(copies[0].info.path, dir.File("新地图.zelv"));
    EXPECT_TRUE(copies[0].info.madeByNew);
    EXPECT_EQ(copies[0].count, 3);
    // One second of slack either way allows for file times that are coarser than nanoseconds.
    EXPECT_GE(copies[0].savedAtNs, before - 1'000'000'000);  // file times may be coarse
    EXPECT_LE(copies[0].savedAtNs, NowNs() + 1'000'000'000);
    auto loaded = MakeEmptyMap();
    LoadMapFile(*loaded, copyPath);
    EXPECT_EQ(*loaded, *map);
    // Maps can be private: only the user reads the copies.
    struct stat st {};
    ASSERT_EQ(::stat(store.Folder().c_str(), &st), 0);
    // The folder must be exactly 0700, while for the copy only the absence of group and other bits
    // is checked.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(copyPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
}

// Two writes for a.zelv and one for b.zelv must give two copies, with a.zelv's being the later,
// five-node one.
TEST_F(RecoveryStoreTest, OneCopyPerMapTheNewestWins) {
    store.Write(*MakeMap(2), InfoFor("a.zelv"));
    store.Write(*MakeMap(5), InfoFor("a.zelv"));
    store.Write(*MakeMap(1), InfoFor("b.zelv"));
    const auto copies = store.List();
    ASSERT_EQ(copies.size(), 2u);
    // The list is ordered by time, not by name, so a.zelv's entry is picked by its name.
    const auto& a = copies[0].info.name == "a.zelv" ? copies[0] : copies[1];
    EXPECT_EQ(a.count, 5);
    EXPECT_GE(copies[0].savedAtNs, copies[1].savedAtNs);  // newest first
    std::filesystem::path folder(store.Folder());
    // Four entries are two copies, each with its note, and nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              4);  // no temporary files left
}

// Each copy's time is set to now; the map is then missing, older, newer, in the same second, or
// newer with askAgain set, and only the newer map without askAgain has no offer.
TEST_F(RecoveryStoreTest, OffersCopiesNotOlderThanTheirMapOrPutOff) {
    const std::time_t now = std::time(nullptr);
    struct Case {
        const char* name;
        bool mapExists;
        std::time_t mapTime;  // relative to now
        bool offered;
        bool askAgain = false;
    };
    const Case cases[] = {
        {"gone.zelv", false, 0, true},
        {"older.zelv", true, -3600, true},
        {"newer.zelv", true, +3600, false},
        {"same tick.zelv", true, 0, true},
        {"put off.zelv", true, +3600, true, true},
    };
    for (const Case& c : cases) {
        RecoveryInfo info = InfoFor(c.name, false);
        info.askAgain = c.askAgain;
        const std::string copy = store.Write(*MakeMap(1), info);
        // The copy's time is set after Write, so every copy has the same time however long the
        // writes took.
        SetModified(copy, now);
        if (c.mapExists) {
            SaveMap(*MakeMap(2), dir.File(c.name));
            SetModified(dir.File(c.name), now + c.mapTime);
        }
    }
    // List counts all five copies; only Offers leaves out the one whose map is newer.
    EXPECT_EQ(store.List().size(), std::size(cases));
    std::vector<std::string> offered, expected;
    for (const auto& copy : store.Offers()) offered.push_back(copy.info.name);
    for (const Case& c : cases)
        if (c.offered) expected.push_back(c.name);
    // Both lists are sorted, so only the set of names is compared and not the order in which
    // Offers returns them.
    std::sort(offered.begin(), offered.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(offered, expected);
}

TEST_F(RecoveryStoreTest, RemoveTakesTheCopyAndItsNoteAway) {
    store.Write(*MakeMap(1), InfoFor("a.zelv"));
    store.Write(*MakeMap(1), InfoFor("b.zelv"));
    EXPECT_TRUE(store.Has(dir.File("a.zelv")));
    store.Remove(dir.File("a.zelv"));
    EXPECT_FALSE(store.Has(dir.File("a.zelv")));
    ASSERT_EQ(store.List().size(), 1u);
    EXPECT_EQ(store.List()[0].info.name, "b.zelv");
    // Removing a copy that is already gone, or one never written, must not throw.
    EXPECT_NO_THROW(store.Remove(dir.File("a.zelv")));  // already gone
    EXPECT_NO_THROW(store.Remove(dir.File("never.zelv")));
}

TEST_F(RecoveryStoreTest, UnusableEntriesAreSkippedAndLeftAlone) {
    // Listing before anything was written must give an empty list, not an error, even though the
    // folder does not exist yet.
    EXPECT_TRUE(store.List().empty());  // no folder yet
    store.Write(*MakeMap(2), InfoFor("good.zelv"));
    const std::string folder = store.Folder();
    WriteBytes(folder + "/junk.info", "not a note");
    WriteBytes(folder + "/0000000000000000.zelv", "a copy without its note");
    // A note whose copy is missing, and one filed under another map's name.
    RecoveryStore other(folder);
    other.Write(*MakeMap(1), InfoFor("lost.zelv"));
    std::filesystem::remove(other.List()[0].info.name == "lost.zelv" ? other.List()[0].copyPath
                                                                     : other.List()[1].copyPath);
    // A well-formed note for moved.zelv is written under a name that no copy has.
    WriteBytes(folder + "/1111111111111111.info", FormatRecoveryInfo(InfoFor("moved.zelv")));
    // A folder named like a note must be skipped like any other unusable entry.
    std::filesystem::create_directory(folder + "/dir.info");
    const auto copies = store.List();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].info.name, "good.zelv");
    // Skipped entries are left exactly as they were, not deleted or rewritten.
    EXPECT_EQ(ReadBytes(folder + "/junk.info"), "not a note");
}

// A sync client or file manager copies a note under another name: the copy
// it stands for is still offered once.
TEST_F(RecoveryStoreTest, ANoteCopiedUnderAnotherNameListsItsCopyOnce) {
    const std::string copy = store.Write(*MakeMap(2), InfoFor("good.zelv"));
    // A copy's note is its path with the five characters of ".zelv" replaced by ".info", so
    // ".../x.zelv" gives ".../x.info".
    const std::string note = copy.substr(0, copy.size() - 5) + ".info";
    std::filesystem::copy_file(note, store.Folder() + "/note (conflicted copy).info");
    // Two more notes with the same contents, one of them named in the same shape as the store's
    // own files, must still give one listing and one offer.
    std::filesystem::copy_file(note, store.Folder() + "/0123456789abcdef.info");
    EXPECT_EQ(store.List().size(), 1u);
    EXPECT_EQ(store.Offers().size(), 1u);
}

// The map renamed after its copy was written: the copy is found for the
// map under its new name, and not for another map.
TEST_F(RecoveryStoreTest, ACopyIsFoundForItsRenamedMap) {
    SaveMap(*MakeMap(1), dir.File("a.zelv"));
    // The map is saved before the copy is written, so the file exists when Write runs.
    store.Write(*MakeMap(3), InfoFor("a.zelv", false));
    std::filesystem::rename(dir.File("a.zelv"), dir.File("b.zelv"));
    // c.zelv is another existing map, which must not be matched to the copy.
    SaveMap(*MakeMap(1), dir.File("c.zelv"));
    const auto moved = store.For(dir.File("b.zelv"));
    ASSERT_TRUE(moved);
    // The copy is found for b.zelv even though its note still names a.zelv.
    EXPECT_EQ(moved->info.path, dir.File("a.zelv"));
    EXPECT_EQ(moved->count, 3);
    EXPECT_FALSE(store.For(dir.File("c.zelv")));
    EXPECT_TRUE(store.For(dir.File("a.zelv")));  // by its path as well
    // Copied back under the old name: the copy is that file's again, not the renamed one's.
    std::filesystem::copy_file(dir.File("b.zelv"), dir.File("a.zelv"));
    std::filesystem::remove(dir.File("b.zelv"));
    std::filesystem::rename(dir.File("a.zelv"), dir.File("b.zelv"));
    // b.zelv is now the copy made from the original file, not the file the recovery copy was
    // written for, and its path is not the note's, so nothing must be found.
    EXPECT_FALSE(store.For(dir.File("b.zelv"))) << "another file taken for the map";
}

TEST_F(RecoveryStoreTest, AFolderThatCannotBeMadeGivesAFileErrorNamingIt) {
    // A regular file named state sits where the first folder of the store's path must go, so the
    // folder cannot be made.
    WriteBytes(dir.File("state"), "a file where the folder should be");
    try {
        store.Write(*MakeMap(1), InfoFor("a.zelv"));
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(store.Folder()), std::string::npos) << e.what();
    }
}

TEST(RecoveryInfo, RoundTripsAnyBytesAndRefusesWhatItDidNotWrite) {
    // The explicit length keeps the embedded NUL, and the name also holds a newline, a percent
    // sign and a carriage return, so the format must escape each of these to round-trip.
    const RecoveryInfo info{std::string("a\nb%c\rd\0e", 10), "/x/新\n.zelv", true};
    const auto back = ParseRecoveryInfo(FormatRecoveryInfo(info));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, info.name);
    EXPECT_EQ(back->path, info.path);
    EXPECT_TRUE(back->madeByNew);

    // A valid note, used as the base for the longer texts below.
    const std::string good = FormatRecoveryInfo({"a", "/a", false});
    const char* const bad[] = {
        "",
        "zelvane recovery copy\n",                      // no path
        "zelvane recovery copy\npath=relative.zelv\n",  // not absolute
        "zelvane recovery copy\npath=/a%2\n",           // cut escape
        "zelvane recovery copy\npath=/a%zz\n",          // not hex
        "other first line\npath=/a\n",
        "zelvane recovery copy\npath=/a\ninode=1x\n",     // not a number
        "zelvane recovery copy\npath=/a\ndevice=-2\n",    // not a file's
    };
    for (const char* text : bad) EXPECT_FALSE(ParseRecoveryInfo(text)) << text;
    // A valid note followed by 70 KiB of extra bytes is refused.
    EXPECT_FALSE(ParseRecoveryInfo(good + std::string(70 * 1024, 'x')));
    // Unknown keys, and lines without an equals sign, after a valid note do not make it invalid.
    EXPECT_TRUE(ParseRecoveryInfo(good + "later=1\nno equals sign\n"));
    // The device and inode fields round-trip, and askAgain reads back false until it is set.
    RecoveryInfo withFile{"a", "/a", false, 2049, 77};
    const auto file = ParseRecoveryInfo(FormatRecoveryInfo(withFile));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->device, 2049u);
    EXPECT_EQ(file->inode, 77u);
    EXPECT_FALSE(file->askAgain);
    withFile.askAgain = true;
    EXPECT_TRUE(ParseRecoveryInfo(FormatRecoveryInfo(withFile))->askAgain);
}

}  // namespace
}  // namespace zelvane
