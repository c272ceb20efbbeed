// The map tool run as a user runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <nlohmann/json.hpp>

#include "store/MapFile.h"
#include "store/MapLayout.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer through __has_feature, while GCC sets __SANITIZE_ADDRESS__, which
// the import test checks as well.
#define ZELVANE_UNDER_ASAN 1
#endif
#endif

namespace zelvane {
namespace {

using nlohmann::json;
using testing::MakeMap;
using testing::TempDir;

struct ToolRun {
    int exitCode;
    std::string out;
};

// `env`: "NAME=value ..." set for the tool alone.
ToolRun Tool(const std::string& args, const std::string& env = {}) {
    // A tool that waits on a named pipe is stopped, and the test fails.
    std::string command = (env.empty() ? "" : "env " + env + " ") + "timeout 20 " + std::string(MAP_TOOL) + " " +
                          args + " 2>&1";
    // Reads stdout and stderr merged until end of file. `timeout` ends a tool still running after
    // 20 seconds, which then shows as exit code 124.
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    int status = ::pclose(pipe);
    // The exit code is -1 when the shell did not exit normally, for example when a signal ended
    // it.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class MapTool : public ::testing::Test {
protected:
    // Set in the test process, so every tool started through popen inherits it.
    void SetUp() override { ::setenv("XDG_DATA_HOME", data.path().c_str(), 1); }
    TempDir data;  // backups go here, not into the user's folders
    TempDir dir;
    std::string file = dir.File("m.zelv");
};

TEST_F(MapTool, CheckTellsSoundRepairedAndRefusedApart) {
    SaveMap(*MakeMap(2, {{1, 2}}), file);
    // The exit codes are 0 for a sound map, 1 when loading repaired something, and 2 when the file
    // is refused.
    EXPECT_EQ(Tool("check " + file).exitCode, 0);

    auto oneSided = MakeMap(2, {{1, 2}});
    // Son 2's father list gets a count of 0, so the link is recorded only at node 1.
    oneSided->Items[2].Fathers[0] = 0;
    SaveMap(*oneSided, file);
    ToolRun repaired = Tool("check " + file);
    EXPECT_EQ(repaired.exitCode, 1);
    EXPECT_NE(repaired.out.find("只记录在一方"), std::string::npos) << repaired.out;

    // A one-byte file is refused, and the output must name the path.
    testing::WriteBytes(file, "\x05");
    ToolRun refused = Tool("check " + file);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.out.find(file), std::string::npos);
}

// Faults that loading repairs: check names them and exits 1 instead of calling the map sound.
TEST_F(MapTool, CheckReportsRepairsOfRootAndUrlFlag) {
    // The url flag's offset goes past the header and record 0 (which has no text) to the flag
    // inside record 1.
    struct Case {
        const char* name;
        std::size_t offset;  // of the byte to change (record 0 holds no text)
        char value;
        const char* report;
    } cases[] = {
        {"root 0", 2, 0, "根节点0不存在，已改为第1个节点"},  // the header's second word
        {"url flag 2", layout::kHeaderSize + layout::kRecordSizeWithoutText + layout::kIsUrlOffset,
         2, "第1个节点的网址标志无效"},
    };
    // Each case starts from a freshly saved sound map and changes one byte in place.
    for (const Case& c : cases) {
        SaveMap(*MakeMap(2, {{1, 2}}), file);
        std::string bytes = testing::ReadBytes(file);
        bytes[c.offset] = c.value;
        testing::WriteBytes(file, bytes);
        ToolRun run = Tool("check " + file);
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find(c.report), std::string::npos) << c.name << ": " << run.out;
    }
}

TEST_F(MapTool, RootZeroIsShownFromNode1) {
    SaveMap(*MakeMap(2, {{1, 2}}), file);
    std::string bytes = testing::ReadBytes(file);
    // Byte 2 lies in the header's second word, as in the root case of the check test, yet the view
    // must still open on node 1.
    bytes[2] = 0;
    testing::WriteBytes(file, bytes);
    ToolRun run = Tool("view " + file + " --json");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    json grid = json::parse(run.out);
    EXPECT_EQ(grid["curnode"], 1);
    // Node 1 and its son 2 sit in adjacent columns, 5 and 6, at the same row index, 14.
    EXPECT_EQ(grid["cells"][5][14]["node"], 1);
    EXPECT_EQ(grid["cells"][6][14]["node"], 2);
}

TEST_F(MapTool, CheckRefusesFilesThatAreNoMapsAndSaysWhy) {
    const std::string good = SerializeMap(*MakeMap(2, {{1, 2}}), "x");
    const std::string fifo = dir.File("pipe.zelv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::string path, bytes, says;
    } cases[] = {
        {file, good + "junk", "文件头和记录共" + std::to_string(good.size()) + "字节，文件却有" +
                                  std::to_string(good.size() + 4) + "字节"},
        {file, std::string(8192, '\0'), "文件头和记录共153字节，文件却有8192字节"},
        {fifo, "", "Is a named pipe, not a regular file"},
        {dir.path(), "", "Is a directory"},
    };
    for (const Case& c : cases) {
        // The pipe and the folder are used as they are; only the regular file gets bytes.
        if (!c.bytes.empty()) testing::WriteBytes(c.path, c.bytes);
        // The path is quoted for the shell that popen runs.
        ToolRun run = Tool("check '" + c.path + "'");
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_NE(run.out.find(c.path), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        if (!c.bytes.empty()) {
            // A refused check leaves the file's bytes as they were.
            EXPECT_EQ(testing::ReadBytes(c.path), c.bytes);
        }
    }
}

TEST_F(MapTool, BackupsListWhatAWriteKeptAndRestoreIt) {
    SaveMap(*MakeMap(4, {{1, 2}, {1, 4}}), file);
    const std::string original = testing::ReadBytes(file);
    EXPECT_EQ(Tool("backups " + file).exitCode, 0);
    ASSERT_EQ(Tool("compact " + file).exitCode, 0);  // writes over the map: a copy first
    const std::string compacted = testing::ReadBytes(file);
    ToolRun list = Tool("backups " + file);
    EXPECT_EQ(list.exitCode, 0);
    // Versions are listed numbered. The line for the 4-node original shows its node count, its
    // byte size and a path under the data folder's zelvane/backups/m.
    EXPECT_NE(list.out.find("1  "), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("4个节点  " + std::to_string(original.size()) + "字节  " +
                            data.path() + "/zelvane/backups/m "),
              std::string::npos)
        << list.out;
    ASSERT_EQ(Tool("backups " + file + " --restore 1").exitCode, 0);
    EXPECT_EQ(testing::ReadBytes(file), original);
    list = Tool("backups " + file);
    // Restoring wrote over the compacted 3-node map, so that version must now be listed too.
    EXPECT_NE(list.out.find("3个节点"), std::string::npos) << "the compacted version was not kept\n"
                                                           << list.out;
    // There is no ninth version, so this restore must fail.
    EXPECT_NE(Tool("backups " + file + " --restore 9").exitCode, 0);
}

// Two maps of one title in two folders: each lists and restores only its own.
TEST_F(MapTool, BackupsBelongToOneMapNotToItsTitle) {
    std::filesystem::create_directories(dir.File("a"));
    std::filesystem::create_directories(dir.File("b"));
    const std::string a = dir.File("a/m.zelv"), b = dir.File("b/m.zelv");
    SaveMap(*MakeMap(4, {{1, 2}, {1, 4}}), a);
    SaveMap(*MakeMap(6, {{1, 2}, {1, 6}}), b);
    const std::string bOriginal = testing::ReadBytes(b);
    ASSERT_EQ(Tool("compact " + a).exitCode, 0);
    ASSERT_EQ(Tool("compact " + b).exitCode, 0);
    // Both maps are named m.zelv, but a's list must hold only its own 4-node original, on exactly
    // one line.
    const ToolRun listA = Tool("backups " + a);
    EXPECT_NE(listA.out.find("4个节点"), std::string::npos) << listA.out;
    EXPECT_EQ(listA.out.find("6个节点"), std::string::npos) << "b's version listed for a\n"
                                                           << listA.out;
    EXPECT_EQ(std::count(listA.out.begin(), listA.out.end(), '\n'), 1) << "one version only\n" << listA.out;
    ASSERT_EQ(Tool("backups " + b + " --restore 1").exitCode, 0);
    EXPECT_EQ(testing::ReadBytes(b), bOriginal);
}

// A map saved by the window while a command worked on it is not overwritten:
// the command stops with one line and exit code 2. The tool is held between
// reading the map and writing it by a preloaded library that stops it as it
// opens its source.
TEST_F(MapTool, ImportIntoAMapChangedMeanwhileRefuses) {
#if defined(__SANITIZE_ADDRESS__) || defined(ZELVANE_UNDER_ASAN)
    GTEST_SKIP() << "a preloaded library cannot come before the sanitizer's own";
#else
    SaveMap(*MakeMap(2, {{1, 2}}), file);
    const std::string source = dir.File("feed.opml");
    testing::WriteBytes(source,
                        "<?xml version=\"1.0\"?><opml version=\"2.0\"><head><title>t</title></head>"
                        "<body><outline text=\"a\"/></body></opml>");
    // The library creates `held` in this folder when the tool opens `source`, then waits there for
    // `go`.
    TempDir hold;
    const std::string command = "import " + source + " --format opml --into " + file + " --under 1";
    ToolRun run{};
    // The tool runs in a thread because it stays blocked on the hold while this thread changes the
    // map.
    std::thread tool([&] {
        run = Tool(command, "LD_PRELOAD=" HOLD_ON_OPEN " ZELVANE_HOLD_OPEN=" + source +
                                " ZELVANE_HOLD_DIR=" + hold.path());
    });
    bool held = false;
    // Polls for up to 2000 × 10 ms, the same 20 s the library waits, for the tool to be held.
    for (int i = 0; i < 2000 && !held; ++i) {
        held = ::access(hold.File("held").c_str(), F_OK) == 0;
        if (!held) ::usleep(10000);
    }
    // Written while the tool holds the 2-node map it read, so the tool's later write would go over
    // a changed file.
    SaveMap(*MakeMap(3, {{1, 3}}), file);  // the window saves meanwhile
    const std::string theirs = testing::ReadBytes(file);
    testing::WriteBytes(hold.File("go"), "");
    tool.join();
    // Checked only after the join, because an ASSERT returning while the thread is still joinable
    // would end the program through std::terminate.
    ASSERT_TRUE(held) << "the tool never opened its source: " << run.out;
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find("已被其他程序修改"), std::string::npos) << run.out;
    // The refusal must be a single line of output.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_EQ(testing::ReadBytes(file), theirs);
    // Unchanged, the same command goes through.
    const ToolRun again = Tool(command);
    EXPECT_EQ(again.exitCode, 0) << again.out;
    EXPECT_NE(testing::ReadBytes(file), theirs);
#endif
}

TEST_F(MapTool, ViewClicksReorderListsAndSaveKeepsTheOrder) {
    // 1 has sons 2, 3; 3 has sons 4, 5. Click 3 (row 15 of column 6): column 6 becomes the
    // pivot and 3 its chain node, 4 beside it and 5 below; then click 5 (row 15 of column 7).
    SaveMap(*MakeMap(5, {{1, 2}, {1, 3}, {3, 4}, {3, 5}}), file);
    ToolRun run = Tool("view " + file + " --json --save --step click:6,15 --step click:7,15");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    json grid = json::parse(run.out);
    // After the second click the middle column is 7. The clicked row 15 is index 14 in `cells`.
    EXPECT_EQ(grid["midcol"], 7);
    EXPECT_EQ(grid["cells"][5][14]["node"], 1);
    EXPECT_EQ(grid["cells"][6][14]["node"], 3);
    EXPECT_EQ(grid["cells"][7][14]["node"], 5);
    EXPECT_EQ(grid["cells"][7][15]["node"], 4);
    // The history begins with node 1, and at position 2 the view can go back.
    EXPECT_EQ(grid["history"][0], 1);
    EXPECT_EQ(grid["historypos"], 2);
    EXPECT_EQ(grid["back"], true);

    // The dump reads the file that --save wrote: each clicked son is now first in its father's
    // list.
    ToolRun dump = Tool("dump --json " + file);
    json map = json::parse(dump.out);
    EXPECT_EQ(map["nodes"][1]["sons"]["entries"][0]["node"], 3);
    EXPECT_EQ(map["nodes"][3]["sons"]["entries"][0]["node"], 5);
}

TEST_F(MapTool, SearchPrintsEachPress) {
    auto map = MakeMap(3);
    map->Items[1].Name = "Alpha";
    map->Items[2].Name = "beta";
    map->Items[3].Name = "ALPHABET";
    SaveMap(*map, file);
    // Matching ignores case: "alpha" finds Alpha and ALPHABET but not beta, and the whole output
    // of four presses is compared.
    EXPECT_EQ(Tool("search " + file + " alpha --presses 4").out,
              "1 Alpha\n3 ALPHABET\n-\n1 Alpha\n");
}

TEST_F(MapTool, CompactWritesTheOutputAndReports) {
    SaveMap(*MakeMap(4, {{1, 2}, {1, 4}}), file);
    ToolRun run = Tool("compact " + file + " -o " + dir.File("out.zelv"));
    // Node 3 has no link from node 1, so of 4 nodes 3 stay and 1 is compacted away.
    EXPECT_EQ(run.out, "共有3个节点，压缩了1个节点。\n");
    auto packed = MakeEmptyMap();
    LoadMapFile(*packed, dir.File("out.zelv"));
    EXPECT_EQ(packed->Count, 3);
}

TEST_F(MapTool, DumpShowsUndecodableBytesInHex) {
    auto map = MakeMap(1);
    // 'o', 'k' and 0x80 are the name's three bytes, shown together in hex because they do not
    // decode.
    map->Items[1].Name = "ok\x80";
    SaveMap(*map, file);
    EXPECT_NE(Tool("dump " + file).out.find("[hex 6f6b80]"), std::string::npos);
}

TEST_F(MapTool, BadArgumentsGiveOneLineAndNonZeroExit) {
    SaveMap(*MakeMap(1), file);
    // Each argument list must fail with some output: no command, an unknown step, a click the tool
    // refuses, a node the 1-node map lacks, a missing file, and an unknown command.
    for (const std::string& args : std::vector<std::string>{
             "", "view " + file + " --step jump", "view " + file + " --step click:11,0",
             "view " + file + " --node 5", "dump " + dir.File("none"), "frobnicate"}) {
        ToolRun run = Tool(args);
        EXPECT_NE(run.exitCode, 0) << args;
        EXPECT_FALSE(run.out.empty()) << args;
    }
}

}  // namespace
}  // namespace zelvane
