// zelvane-map diff and merge, run as a user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "store/Compaction.h"
#include "support/TempDir.h"
#include "tests/merge/MergeSupport.h"

namespace zelvane {
namespace {

using nlohmann::json;
using testing::CopyOf;
using testing::Link;
using testing::TempDir;

struct ToolRun {
    int exitCode;
    std::string out, err;
};

// Runs the map tool through the shell with the given arguments and returns its exit code,
// everything it wrote to stdout, and its stderr as read back from a file in the test directory.
ToolRun Tool(const std::string& args, const TempDir& dir) {
    const std::string errFile = dir.File("stderr.txt");
    // Stderr goes to a file so the pipe carries stdout alone. The file is rewritten on each run,
    // so `err` holds only this run's output. The `timeout` wrapper stops a hung tool from stalling
    // the suite.
    const std::string command = "timeout 20 " + std::string(MAP_TOOL) + " " + args + " 2>" + errFile;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    // Reads in 4096-byte chunks until fread returns 0, which happens at end of stream or on a read
    // error.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    // A run ended by a signal has no exit status, so it reports -1; callers treat that as a
    // failure because no test expects -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, testing::ReadBytes(errFile)};
}

class MergeTool : public ::testing::Test {
protected:
    // Every test starts from the same four-node base with links 1→2, 1→3 and 3→4 and a distinct
    // time on each node. `ours` and `theirs` begin as copies of it, so any difference between the
    // sides comes from the test body.
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
        base = testing::MakeMap(4, {{1, 2}, {1, 3}, {3, 4}});
        for (Word i = 1; i <= 4; ++i) base->Items[i].Time = 46000 + i;
        ours = CopyOf(*base);
        theirs = CopyOf(*base);
    }
    std::string Save(const TNodes& map, const char* name) {
        SaveMap(map, dir.File(name));
        return dir.File(name);
    }
    // Writes all three maps again on every call, so edits made since an earlier call reach the
    // tool. `extra` is appended without a separator and must begin with a space.
    std::string Merge(const std::string& extra = "") {
        return Save(*base, "base.zelv") + " " + Save(*ours, "ours.zelv") + " " +
               Save(*theirs, "theirs.zelv") + " -o " + out + extra;
    }
    TempDir dir;
    // This is initialised after `dir` only because `dir` is declared first; swapping the two
    // declarations would make it read an unconstructed TempDir.
    std::string out = dir.File("out.zelv");
    std::unique_ptr<TNodes> base, ours, theirs;
};

TEST_F(MergeTool, CleanMergeExitsZeroAndWritesASoundMap) {
    ours->Items[2].Note = "ours";
    Link(*theirs, 2, 4);
    const ToolRun run = Tool("merge " + Merge(), dir);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("冲突0处"), std::string::npos) << run.out;
    EXPECT_EQ(Tool("check " + out, dir).exitCode, 0);
    auto merged = MakeEmptyMap();
    LoadMapFile(*merged, out);
    EXPECT_EQ(merged->Items[2].Note, "ours");
    EXPECT_NE(FindInList(merged->Items[2].Sons, 4), 0);
}

// Exit code 1 means conflicts remain, and by default ours wins. Deciding one conflict for theirs
// changes the written map, but the conflict is still reported, so the exit code stays 1.
TEST_F(MergeTool, ConflictsExitOneAreListedAndCanBeDecidedForTheirs) {
    ours->Items[3].Name = "ours' name";
    theirs->Items[3].Name = "theirs' name";
    const ToolRun run = Tool("merge " + Merge(" --json"), dir);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const json report = json::parse(run.out);
    EXPECT_FALSE(report["clean"]);
    ASSERT_EQ(report["conflicts"].size(), 1u);
    const json& c = report["conflicts"][0];
    EXPECT_EQ(c["kind"], "field");
    EXPECT_EQ(c["field"], "name");
    EXPECT_EQ(c["node"], 3);
    EXPECT_EQ(c["base"], "N3");
    EXPECT_EQ(c["ours"], "ours' name");
    EXPECT_EQ(c["theirs"], "theirs' name");
    EXPECT_EQ(c["chosen"], "ours");
    for (const char* member : {"count", "root", "theirsChanges", "kept", "removed", "output"})
        EXPECT_TRUE(report.contains(member)) << member;

    const ToolRun text = Tool("merge " + Merge(), dir);
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_NE(text.out.find("冲突：节点 3「ours' name」的名称：我方 “ours' name”，对方 “theirs' name”"),
              std::string::npos)
        << text.out;

    // The key is wrapped in single quotes for the shell, so a key containing a single quote would
    // break the command.
    const ToolRun decided = Tool("merge " + Merge(" --theirs '" + c["key"].get<std::string>() + "'"), dir);
    EXPECT_EQ(decided.exitCode, 1);
    auto merged = MakeEmptyMap();
    LoadMapFile(*merged, out);
    EXPECT_EQ(merged->Items[3].Name, "theirs' name");
}

// In theirs, compaction drops nodes 2 and 4 and moves node 3 into slot 2, so theirs' root 2 is the
// same node as ours' root 3 and no root conflict arises. Node 4 is kept because ours edited it.
// Node 2 is removed.
TEST_F(MergeTool, JsonNamesEveryKindOfConflictAndEveryNodeLeftOutOrKept) {
    // Root moved on both sides; theirs drops 2 (unlinked, compacted) and 4,
    // which ours changed; a full list on node 1.
    ours->Root = 3;
    theirs->Root = 4;
    testing::Unlink(*theirs, 1, 2);
    testing::Unlink(*theirs, 3, 4);
    theirs->Root = 3;
    Compact(*theirs);
    theirs->Root = 2;  // node 3, renumbered by compaction
    ours->Items[4].Note = "wanted";
    for (int k = 0; k < 13; ++k)
        Link(*ours, 1, Word(testing::CreateNamed(*ours, "o" + std::to_string(k))));
    for (int k = 0; k < 2; ++k)
        Link(*theirs, 1, Word(testing::CreateNamed(*theirs, "t" + std::to_string(k))));
    const ToolRun run = Tool("merge " + Merge(" --json"), dir);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const json report = json::parse(run.out);
    std::set<std::string> kinds;
    for (const json& c : report["conflicts"]) kinds.insert(c["kind"].get<std::string>());
    EXPECT_EQ(kinds, (std::set<std::string>{"linkLimit"})) << report.dump(1);
    ASSERT_EQ(report["kept"].size(), 1u);
    EXPECT_EQ(report["kept"][0]["name"], "N4");
    EXPECT_EQ(report["kept"][0]["removedBy"], "theirs");
    ASSERT_EQ(report["removed"].size(), 1u);
    EXPECT_EQ(report["removed"][0]["name"], "N2");
    EXPECT_EQ(report["conflicts"][0]["from"], "theirs");
    EXPECT_EQ(Tool("check " + out, dir).exitCode, 0);

    // Resets theirs to the base with root 4, while ours' root is still 3, so the only conflict
    // left is the root itself.
    theirs = CopyOf(*base);
    theirs->Root = 4;
    const ToolRun root = Tool("merge " + Merge(" --json"), dir);
    const json rootReport = json::parse(root.out);
    ASSERT_EQ(rootReport["conflicts"].size(), 1u);
    EXPECT_EQ(rootReport["conflicts"][0]["kind"], "root");
    EXPECT_EQ(rootReport["conflicts"][0]["ours"], 3);
    EXPECT_EQ(rootReport["conflicts"][0]["theirs"], 4);
}

// The argument string is built once, before the corruption. Calling Merge() inside the loop would
// save theirs.zelv again and overwrite the bad bytes.
TEST_F(MergeTool, RefusesWhatIsNotAMapAndWritesNothing) {
    const std::string args = Merge();
    // The output is deleted first so the existence check below proves that a refused merge creates
    // no file.
    std::filesystem::remove(out);
    for (const char* bad : {"\x05", "not a map at all, just text\n", ""}) {
        testing::WriteBytes(dir.File("theirs.zelv"), bad);
        const ToolRun run = Tool("merge " + args, dir);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        // Each refusal must be one stderr line that names the bad file.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("theirs.zelv"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // A missing input file is refused with the same exit code 2 as unreadable content.
    const ToolRun missing = Tool("diff " + dir.File("base.zelv") + " " + dir.File("gone.zelv"), dir);
    EXPECT_EQ(missing.exitCode, 2);
}

TEST_F(MergeTool, DiffSaysWhatChangedInWordsAndJson) {
    // Identical maps give exit 0; any difference gives exit 1.
    EXPECT_EQ(Tool("diff " + Save(*base, "a.zelv") + " " + Save(*base, "b.zelv"), dir).exitCode, 0);
    theirs->Items[2].Attach = "/new/place";
    testing::Unlink(*theirs, 3, 4);
    // Compaction drops node 4, which nothing links to any more, so the diff reports it both as a
    // removed node and as a removed link from node 3.
    Compact(*theirs);
    const std::string args = Save(*base, "a.zelv") + " " + Save(*theirs, "b.zelv");
    const ToolRun text = Tool("diff " + args, dir);
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_NE(text.out.find("删除节点 4「N4」"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("节点 2「N2」：附件 “” → “/new/place”"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("删除链接 3「N3」 → 4「N4」"), std::string::npos) << text.out;
    const ToolRun js = Tool("diff " + args + " --json", dir);
    EXPECT_EQ(js.exitCode, 1);
    const json d = json::parse(js.out);
    EXPECT_FALSE(d["same"]);
    EXPECT_EQ(d["removed"][0]["node"], 4);
    EXPECT_EQ(d["changed"][0]["fields"][0]["field"], "attach");
    EXPECT_EQ(d["changed"][0]["fields"][0]["after"], "/new/place");
    EXPECT_EQ(d["linksRemoved"][0], (json{{"father", 3}, {"son", 4}}));
    for (const char* member : {"added", "renumbered", "linksAdded", "reordered", "root"})
        EXPECT_TRUE(d.contains(member)) << member;
}

}  // namespace
}  // namespace zelvane
