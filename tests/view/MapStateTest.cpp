/*
 * Tests LoadMap on a file written by SaveMap. A successful load replaces the nodes with the file's
 * nodes, resets the history ring and clears the copied node. A load that throws FileError leaves
 * the nodes, the history and the copied node as they were. Each test uses its own temporary file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "ViewFixture.h"
#include "store/FileError.h"
#include "view/History.h"
#include "view/MapState.h"

namespace zelvane::testing {
namespace {

class LoadMapTest : public ViewTest {
protected:
    void SetUp() override {
        // The process id in the file name keeps test processes that run at the same time from
        // sharing one file.
        path = (std::filesystem::temp_directory_path() /
                ("view_loadmap_" + std::to_string(::getpid()) + ".zelv"))
                   .string();
    }
    // In the failed-load test this file is never written, so the error that std::remove returns is
    // ignored.
    void TearDown() override { std::remove(path.c_str()); }
    std::string path;
};

TEST_F(LoadMapTest, ReadsTheFileResetsHistoryAndForgetsTheCopiedNode) {
    MapState saved;
    saved.Nodes().Count = 2;
    saved.Nodes().Root = 2;
    saved.Nodes().Items[2].Name = "saved";
    SaveMap(saved.Nodes(), path);

    MakeNodes(5);
    ResetHistory(state.history);
    // Pushing node 4 gives the history a second entry, so the reset that LoadMap does can be seen
    // in History[1].
    PushHistory(state.history, 4);
    state.CopiedNode = 5;
    LoadMap(state, path);
    EXPECT_EQ(Nodes().Count, 2);
    EXPECT_EQ(Nodes().Items[2].Name, "saved");
    EXPECT_EQ(state.history.History[0], 1);
    EXPECT_EQ(state.history.History[1], 0);
    EXPECT_EQ(state.history.HistoryPos, 0);
    EXPECT_EQ(state.CopiedNode, 0);
}

TEST_F(LoadMapTest, FailedLoadKeepsEverything) {
    MakeNodes(5);
    ResetHistory(state.history);
    PushHistory(state.history, 4);
    state.CopiedNode = 5;
    auto history = state.history.History;
    // No file is ever created under this name, so LoadMap must throw before it changes any state.
    EXPECT_THROW(LoadMap(state, path + ".missing"), FileError);
    EXPECT_EQ(Nodes().Count, 5);
    EXPECT_EQ(state.history.History, history);
    EXPECT_EQ(state.CopiedNode, 5);
}

}  // namespace
}  // namespace zelvane::testing
