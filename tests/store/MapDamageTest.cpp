/*
 * Feeds damaged or patched map bytes to ParseMap and checks what it refuses and what it repairs.
 * The files are built with SerializeMap and then cut short, patched through the offset helpers, or
 * scrambled at random. A broken layout throws MapFormatError naming the path. Faults in link
 * lists, the root, the template or the URL flag are repaired on load, and each repair adds one
 * line to the LoadReport. LinksAreConsistent is checked against one injected fault at a time.
 */
#include <gtest/gtest.h>

#include <random>

#include "store/FileError.h"
#include "store/LinkCheck.h"
#include "store/LinkList.h"
#include "store/MapFile.h"
#include "store/MapLayout.h"
#include "support/MapBuilder.h"

namespace zelvane {
namespace {

using testing::Entries;
using testing::MakeMap;

std::string Bytes(const TNodes& map) { return SerializeMap(map, "x"); }

// Writes w as a 16-bit value with the low byte first, the same order RecordOffset uses to read
// lengths.
void PutWordAt(std::string& bytes, std::size_t offset, Word w) {
    bytes[offset] = char(w & 0xFF);
    bytes[offset + 1] = char(w >> 8);
}

// Offset of node i's record in a file whose records carry only names "N<k>".
std::size_t RecordOffset(const std::string& bytes, int node) {
    // Skips the header, then steps over each record's fixed part and four strings, each a 2-byte
    // length followed by that many bytes. Node 0, the template, sits right after the header.
    std::size_t pos = layout::kHeaderSize;
    for (int i = 0; i < node; ++i) {
        pos += layout::kFixedRecordSize;
        for (int s = 0; s < 4; ++s)
            pos += 2 + (unsigned char)bytes[pos] + ((unsigned char)bytes[pos + 1] << 8);
    }
    return pos;
}

// Returns the MapFormatError message, or an empty string when the bytes were accepted.
std::string Refused(const std::string& bytes, TNodes& into) {
    try {
        ParseMap(bytes, "/maps/d.zelv", into, nullptr);
    } catch (const MapFormatError& e) {
        return e.what();
    }
    return "";
}

TEST(DamagedMap, EveryCutShortOfTheEndIsRefusedAndLeavesTheMapAlone) {
    auto source = MakeMap(4, {{1, 2}, {2, 3}, {3, 4}, {4, 1}});
    source->Items[3].Note = "note";
    const std::string whole = Bytes(*source);
    auto map = MakeMap(2, {{1, 2}});
    const TNodes before = *map;
    // Every prefix up to one byte short of the whole must be refused, and the map must be equal to
    // before after each refusal, so parsing may not write into it until the whole file has been
    // read.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        std::string message = Refused(whole.substr(0, cut), *map);
        ASSERT_NE(message, "") << "cut at " << cut;
        EXPECT_NE(message.find("/maps/d.zelv"), std::string::npos);
        ASSERT_EQ(*map, before) << "cut at " << cut;
    }
}

TEST(DamagedMap, CountsBeyondTheFormatAreRefused) {
    const std::string good = Bytes(*MakeMap(2, {{1, 2}}));
    auto map = MakeEmptyMap();
    std::string tooMany = good;
    // Word 0 is Count, and 1024 is one more than the 1023 nodes a full map holds; the message must
    // quote the value.
    PutWordAt(tooMany, 0, 1024);
    EXPECT_NE(Refused(tooMany, *map).find("1024"), std::string::npos);
    std::string longList = good;
    // The first word of node 1's son list is its count, and 17 is beyond what a list can hold.
    PutWordAt(longList, RecordOffset(good, 1) + layout::kSonsOffset, 17);
    EXPECT_NE(Refused(longList, *map).find("17"), std::string::npos);
    EXPECT_EQ(map->Count, 0);
}

TEST(DamagedMap, ListOf16LoadsAs15AndThePartnerLosesTheUnnamedLink) {
    auto source = MakeMap(17);
    testing::RecordingNotifier quiet;
    for (Word s = 2; s <= 16; ++s) AddLink(*source, 1, s, quiet);
    // Node 17 believes it is node 1's 16th son; the file has no room to say so.
    source->Items[17].Fathers[0] = 1;
    source->Items[17].Fathers[1] = 1;
    std::string bytes = Bytes(*source);
    // Node 1 has 15 real sons. Claiming 16 makes the loader keep 15, which is one repair, and drop
    // node 17's father entry for 1, which now has no son side; that is the second repair.
    PutWordAt(bytes, RecordOffset(bytes, 1) + layout::kSonsOffset, 16);
    auto map = MakeEmptyMap();
    LoadReport report;
    ParseMap(bytes, "m", *map, &report);
    EXPECT_EQ(map->Items[1].Sons[0], 15);
    EXPECT_EQ(map->Items[17].Fathers[0], 0);
    EXPECT_EQ(report.repairs.size(), 2u);
}

TEST(DamagedMap, RepairsKeepEveryLinkBothSidesAgreeOn) {
    auto source = MakeMap(4, {{1, 2}, {1, 3}, {2, 4}}, 1);
    TNode& one = source->Items[1];
    // Node 1's son list becomes 2, 3, 9, 2, 4. The 9 names no node, the second 2 repeats, and 4
    // lists no father 1, so only 2 and 3 survive.
    one.Sons[0] = 5;
    one.Sons[3] = 9;                  // names no node
    one.Sons[4] = 2;                  // twice in one list
    one.Sons[5] = 4;                  // 4 does not list 1 as father
    source->Items[3].Fathers[2] = 3;  // 3 lists itself as father, without the son side
    source->Items[3].Fathers[0] = 2;
    source->Root = 7;
    source->Items[0].Sons[0] = 1;  // the template must stay unlinked
    source->Items[0].Sons[1] = 2;
    auto map = MakeEmptyMap();
    LoadReport report;
    ParseMap(Bytes(*source), "m", *map, &report);
    EXPECT_EQ(Entries(map->Items[1].Sons), (std::vector<Word>{2, 3}));
    EXPECT_EQ(Entries(map->Items[3].Fathers), (std::vector<Word>{1}));
    EXPECT_EQ(Entries(map->Items[4].Fathers), (std::vector<Word>{2}));
    EXPECT_EQ(map->Items[0].Sons[0], 0);
    EXPECT_EQ(map->Items[100].Sons[0], 0);
    EXPECT_EQ(map->Root, 1);
    // There are six repairs: three son entries of node 1, node 3's self-father, root 7 beyond
    // Count 4 falling back to 1, and the template's sons.
    EXPECT_EQ(report.repairs.size(), 6u);
}

TEST(DamagedMap, RootThatNamesNoNodeBecomesNode1) {
    struct Case {
        Word root;
        const char* note;
    } cases[] = {{0, "根节点0不存在"}, {4, "根节点4不存在"}, {65535, "根节点65535不存在"}};
    for (const Case& c : cases) {
        auto source = MakeMap(3, {{1, 2}, {2, 3}}, 2);
        source->Root = c.root;
        auto map = MakeEmptyMap();
        LoadReport report;
        ParseMap(Bytes(*source), "m", *map, &report);
        // Root 0, root 4 (beyond Count 3) and root 65535 all fall back to node 1 with a single
        // repair that quotes the old value.
        EXPECT_EQ(map->Root, 1) << c.root;
        ASSERT_EQ(report.repairs.size(), 1u) << c.root;
        EXPECT_NE(report.repairs[0].find(c.note), std::string::npos) << report.repairs[0];
    }
}

// The template is copied into every free slot, so links left in it would
// reach every node made later.
TEST(DamagedMap, TemplateLosesBothListsAndFreeSlotsStartBlank) {
    struct Case {
        const char* name;
        bool fathers, sons;
    } cases[] = {{"fathers", true, false}, {"sons", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        auto source = MakeMap(2, {{1, 2}});
        if (c.fathers) source->Items[0].Fathers = {2, 1, 2};
        if (c.sons) source->Items[0].Sons = {1, 2};
        auto map = MakeEmptyMap();
        LoadReport report;
        ParseMap(Bytes(*source), "m", *map, &report);
        for (int slot : {0, 3, kSlotCount - 1}) {
            EXPECT_EQ(Entries(map->Items[slot].Fathers), std::vector<Word>{}) << c.name << slot;
            EXPECT_EQ(Entries(map->Items[slot].Sons), std::vector<Word>{}) << c.name << slot;
        }
        EXPECT_EQ(Entries(map->Items[1].Sons), std::vector<Word>{2}) << c.name;
        EXPECT_EQ(report.repairs, std::vector<std::string>{"空白模板（第0个记录）含有链接，已清除"})
            << c.name;
    }
}

TEST(DamagedMap, UrlFlagOtherThan0Or1IsReported) {
    auto source = MakeMap(3);
    source->Items[3].IsUrl = true;
    std::string bytes = Bytes(*source);
    // Nodes 2 and 3 get flag bytes 2 and 0xFF, which both load as set with one repair each, while
    // node 1's 0 loads as unset.
    bytes[RecordOffset(bytes, 2) + layout::kIsUrlOffset] = 2;
    bytes[RecordOffset(bytes, 3) + layout::kIsUrlOffset] = char(0xFF);
    auto map = MakeEmptyMap();
    LoadReport report;
    ParseMap(bytes, "m", *map, &report);
    EXPECT_EQ(report.repairs, (std::vector<std::string>{"第2个节点的网址标志无效，已按“是”读入",
                                                        "第3个节点的网址标志无效，已按“是”读入"}));
    EXPECT_TRUE(map->Items[2].IsUrl);
    EXPECT_TRUE(map->Items[3].IsUrl);
    EXPECT_FALSE(map->Items[1].IsUrl);
}

TEST(DamagedMap, SelfLinksAndCyclesThatAgreeAreKept) {
    auto source = MakeMap(2, {{1, 1}, {1, 2}, {2, 1}});
    auto map = MakeEmptyMap();
    LoadReport report;
    ParseMap(Bytes(*source), "m", *map, &report);
    EXPECT_TRUE(report.repairs.empty());
    EXPECT_EQ(*map, *source);
}

TEST(LinkCheck, FindsEverySingleFault) {
    // The sound map already has the self link 4 -> 4, so a self link alone must not count as a
    // fault.
    const auto sound = [] { return MakeMap(4, {{1, 2}, {1, 3}, {2, 3}, {3, 4}, {4, 4}}); };
    EXPECT_TRUE(LinksAreConsistent(*sound()));
    struct Fault {
        const char* name;
        void (*apply)(TNodes&);
    };
    const Fault faults[] = {
        {"son side only",
         [](TNodes& m) {
             // Leaves one father, 4, so the link 3 -> 4 survives only on node 3's son list.
             m.Items[4].Fathers = {1, 4};
         }},
        {"father side only",
         [](TNodes& m) {
             m.Items[1].Sons = {1, 2};
         }},
        {"partner swapped", [](TNodes& m) { m.Items[3].Fathers[1] = 4; }},
        {"entry above Count", [](TNodes& m) { m.Items[2].Sons[1] = 5; }},
        {"entry 0", [](TNodes& m) { m.Items[2].Sons[1] = 0; }},
        {"repeated son",
         [](TNodes& m) {
             m.Items[1].Sons = {3, 2, 3, 2};
         }},
        {"16 entries", [](TNodes& m) { m.Items[1].Sons[0] = 16; }},
        {"linked template",
         [](TNodes& m) {
             m.Items[0].Sons = {1, 1};
         }},
        {"root beyond Count", [](TNodes& m) { m.Root = 5; }},
        {"root 0", [](TNodes& m) { m.Root = 0; }},
    };
    for (const Fault& fault : faults) {
        auto map = sound();
        fault.apply(*map);
        EXPECT_FALSE(LinksAreConsistent(*map)) << fault.name;
    }
}

TEST(DamagedMap, RandomBytesNeverCrashAndLeaveConsistentLinks) {
    std::mt19937 random(12345);
    const std::string base = Bytes(*MakeMap(6, {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {4, 5}, {5, 6}}));
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = base;
        // Round r changes 1 + r % 8 bytes at random places, and the fixed seed makes any failure
        // repeatable.
        for (int k = 0; k < 1 + round % 8; ++k) bytes[random() % bytes.size()] = char(random());
        auto map = MakeEmptyMap();
        try {
            ParseMap(bytes, "m", *map, nullptr);
        } catch (const MapFormatError&) {
            continue;
        }
        // Any map that loads must have every son in range and mirrored on that son's father list,
        // and a root in range unless Count is 0.
        for (int i = 1; i <= map->Count; ++i)
            for (Word s : Entries(map->Items[i].Sons)) {
                ASSERT_TRUE(s >= 1 && s <= map->Count);
                ASSERT_NE(FindInList(map->Items[s].Fathers, Word(i)), 0);
            }
        ASSERT_TRUE(map->Count == 0 || (map->Root >= 1 && map->Root <= map->Count));
    }
}

}  // namespace
}  // namespace zelvane
