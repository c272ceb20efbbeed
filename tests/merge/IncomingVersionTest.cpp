// Another version of the open map arrives: merged three-way, from an older
// version, two-way, or not at all.
#include "merge/IncomingVersion.h"

#include <gtest/gtest.h>

#include "store/Compaction.h"
#include "store/MapFile.h"
#include "tests/merge/MergeSupport.h"
#include "tools/MapGenerator.h"

namespace zelvane {
namespace {

using testing::CopyOf;

// Writes a map as file bytes, so a case can hand MergeIncoming both theirs and the base as they
// would be read from disk.
std::string Bytes(const TNodes& map) { return SerializeMap(map, "m"); }

// The expected action and whether theirs' removed link stays removed show which base, if any, each
// case's merge used.
TEST(IncomingVersion, EachWayOfMergingOrNot) {
    auto base = MakeRandomMap({60, 9, true});
    auto ours = CopyOf(*base), theirs = CopyOf(*base);
    ours->Items[5].Note = "ours";
    // Theirs removes a link: only a merge that knows a common version removes it.
    const Word son = theirs->Items[3].Sons[1];
    testing::Unlink(*theirs, 3, son);
    theirs->Items[7].Note = "theirs";
    auto unrelated = MakeRandomMap({60, 10, true});
    // Shifting every time by 5000 leaves no node alike with ours, so the map reads as unrelated.
    for (Word i = 1; i <= 60; ++i) unrelated->Items[i].Time += 5000;
    // A single byte that does not load as a map, used as bad incoming bytes, a bad base and a bad
    // backup.
    const std::string junk = "\x05";

    struct Case {
        const char* name;
        std::string theirs;
        std::optional<std::string> base;
        // Backups tried when the base is unusable; in the fourth case only the third one (index 2)
        // is the real common version.
        std::vector<std::string> older;
        IncomingAction action;
        bool linkRemoved;
    } cases[] = {
        {"not a map", junk, Bytes(*base), {}, IncomingAction::NotAMap, false},
        {"another map", Bytes(*unrelated), Bytes(*base), {}, IncomingAction::Unrelated, false},
        {"kept base", Bytes(*theirs), Bytes(*base), {}, IncomingAction::MergedThreeWay, true},
        {"base is another map's, backups hold it", Bytes(*theirs), Bytes(*unrelated),
         {junk, Bytes(*unrelated), Bytes(*base)}, IncomingAction::MergedFromOlder, true},
        {"unreadable base, no backups", Bytes(*theirs), junk, {}, IncomingAction::MergedTwoWay, false},
        {"nothing known", Bytes(*theirs), std::nullopt, {junk}, IncomingAction::MergedTwoWay, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is passed so that a refusal can name the file in its reason.
        const IncomingMerge in = MergeIncoming(*ours, c.theirs, "/sync/map.zelv", c.base, c.older);
        EXPECT_EQ(in.action, c.action);
        if (c.action == IncomingAction::NotAMap) {
            EXPECT_NE(in.reason.find("/sync/map.zelv"), std::string::npos);
        }
        // NotAMap and Unrelated leave no merged map to check.
        if (!in.Merged()) continue;
        if (c.action == IncomingAction::MergedFromOlder) {
            // ancestor is the index in older of the backup used: junk at 0 and the unrelated map
            // at 1 are skipped.
            EXPECT_EQ(in.ancestor, 2);
        }
        const TNodes& m = *in.result.map;
        EXPECT_TRUE(testing::LoadsWithoutRepairs(m));
        EXPECT_EQ(m.Items[5].Note, "ours");
        if (c.action == IncomingAction::MergedTwoWay) {
            // No one knows which note is newer: a conflict, this machine's kept.
            EXPECT_EQ(m.Items[7].Note, ours->Items[7].Note);
            EXPECT_FALSE(in.result.Clean());
        } else {
            EXPECT_EQ(m.Items[7].Note, "theirs");
            EXPECT_TRUE(in.result.Clean());
        }
        // FindInList gives 0 when son is absent; in a two-way merge the link is only in ours, so
        // it looks added and stays.
        EXPECT_EQ(FindInList(m.Items[3].Sons, son) == 0, c.linkRemoved);
    }
}

}  // namespace
}  // namespace zelvane
