// The conflict files of the sync engines and of this program, made and found.
#include "merge/ConflictNames.h"

#include <gtest/gtest.h>

namespace zelvane {
namespace {

// Builds a std::tm from calendar values: tm_year counts from 1900 and tm_mon from 0, so At(2026,
// 3, 7, 9, 5, 1) gives tm_year 126 and tm_mon 2; the other fields stay zero.
std::tm At(int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
    return t;
}

// Each case checks both ways: the name made for a source, map and who, and that FindConflictFiles
// reads that same name back to its source, who and time.
TEST(ConflictNames, EachEngineNamesItsCopies) {
    const std::tm when = At(2026, 3, 7, 9, 5, 1);
    struct Case {
        ConflictSource source;
        const char* map;
        const char* who;
        // "my.map.zelv" shows that only the last extension is split off before the Syncthing part
        // goes in, and "noext" shows that a map without an extension gets none.
        const char* name;
    } cases[] = {
        {ConflictSource::Syncthing, "工作.zelv", "ABCDEF7", "工作.sync-conflict-20260307-090501-ABCDEF7.zelv"},
        {ConflictSource::Nextcloud, "工作.zelv", "", "工作 (conflicted copy 2026-03-07 090501).zelv"},
        {ConflictSource::Dropbox, "工作.zelv", "laptop", "工作 (laptop's conflicted copy 2026-03-07).zelv"},
        {ConflictSource::Program, "工作.zelv", "", "工作 (冲突 2026-03-07 090501).zelv"},
        {ConflictSource::Syncthing, "my.map.zelv", "Q2", "my.map.sync-conflict-20260307-090501-Q2.zelv"},
        {ConflictSource::Nextcloud, "noext", "", "noext (conflicted copy 2026-03-07 090501)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConflictFileName(c.source, c.map, when, c.who), c.name);
        // A listing holding only the made name must give exactly one match.
        const auto found = FindConflictFiles({c.name}, c.map);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].source, c.source);
        EXPECT_EQ(found[0].who, c.who);
        // Dropbox names carry only a date, so only the date comes back; the others carry a time
        // written as 090501, which comes back as 09:05:01.
        EXPECT_EQ(found[0].when, c.source == ConflictSource::Dropbox ? "2026-03-07" : "2026-03-07 09:05:01");
    }
}

// Rejected here: the map itself, other maps (including one whose name is a prefix), a suffix after
// the extension, a Syncthing name with only a date, a Nextcloud name with no time, a month of 13,
// and temporary files.
TEST(ConflictNames, OnlyTheMapsOwnConflictFilesAreFound) {
    const std::vector<std::string> listing = {
        "工作.zelv",                                          // the map itself
        "工作2 (冲突 2026-03-07 090501).zelv",                 // another map's
        "工 (冲突 2026-03-07 090501).zelv",                   // a map whose name is a prefix
        "工作 (冲突 2026-03-07 090501).zelv.bak",             // not a map
        "工作 (冲突 2026-03-07 090501) 2.zelv",               // the second of the same second
        "工作.sync-conflict-20260101-000000-ZZZZZZZ.zelv",
        "工作.sync-conflict-2026-01-01.zelv",                 // no such Syncthing name
        "工作 (conflicted copy alice 2026-02-01 101010).zelv",  // a client that names the user
        "工作 (conflicted copy 2026-02-01).zelv",             // no time: not Nextcloud's
        "工作 (home-pc's conflicted copy 2026-02-15) (1).zelv",
        "工作 (冲突 2026-13-07).zelv",
        ".syncthing.工作.zelv.tmp",
        "工作.sync-conflict-20260101-000000-ZZZZZZZ.zelv.tmp",
    };
    const auto found = FindConflictFiles(listing, "工作.zelv");
    std::vector<std::string> names;
    for (const ConflictFile& f : found) names.push_back(f.name);
    // The expected order is not the listing's: it runs from the oldest time in the name to the
    // newest.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "工作.sync-conflict-20260101-000000-ZZZZZZZ.zelv",
                         "工作 (conflicted copy alice 2026-02-01 101010).zelv",
                         "工作 (home-pc's conflicted copy 2026-02-15) (1).zelv",
                         "工作 (冲突 2026-03-07 090501) 2.zelv",
                     }));
    // found[2] is the Dropbox copy with " (1)" after it; who is the device name before "'s".
    EXPECT_EQ(found[2].who, "home-pc");
}

}  // namespace
}  // namespace zelvane
