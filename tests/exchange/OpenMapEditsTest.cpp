// An import into the open map, and a relink, are one undo step each.
#include <gtest/gtest.h>

#include "exchange/OpenMapEdits.h"
#include "store/MapFile.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"
#include "view/Undo.h"

namespace zelvane {
namespace {

// The map starts as node 1 over node 2. Importing x, y and z under node 2 adds three nodes (2 + 3
// = 5), and the relink then changes node 2's Attach. This gives two undo records, with the relink
// on top.
TEST(OpenMapEdits, ImportAndRelinkUndoInOneStepEach) {
    testing::TempDir dir;
    testing::WriteBytes(dir.File("a.opml"),
                        "<opml><body><outline text='x'><outline text='y'/></outline>"
                        "<outline text='z'/></body></opml>");
    MapState state;
    state.nodes = testing::MakeMap(2, {{1, 2}});
    state.Nodes().Items[2].Attach = "/gone/file.txt";
    const std::string original = SerializeMap(state.Nodes(), "t");

    ImportOutcome outcome = ImportIntoOpenMap(state, dir.File("a.opml"), ImportFormat::Opml, 2, 0);
    EXPECT_EQ(outcome.placed.placed, 3u);
    EXPECT_EQ(state.Nodes().Count, 5);
    RelinkInOpenMap(state, {{2, "/found/file.txt"}});
    EXPECT_EQ(state.undo.UndoCount(), 2u);
    EXPECT_EQ(state.undo.UndoLabel(), kRelinkLabel);

    NullViewUi ui;
    // The first undo takes back only the relink, so the count stays 5. The second must give back
    // the starting bytes exactly, checked through SerializeMap.
    ASSERT_TRUE(UndoEdit(state, ui));
    EXPECT_EQ(state.Nodes().Items[2].Attach, "/gone/file.txt");
    EXPECT_EQ(state.Nodes().Count, 5);
    ASSERT_TRUE(UndoEdit(state, ui));
    EXPECT_EQ(SerializeMap(state.Nodes(), "t"), original);

    // A refused import leaves no record.
    testing::WriteBytes(dir.File("bad.opml"), "<opml>");
    // After both undos the stack is empty. A source that fails to parse must push nothing and
    // change no byte of the map.
    EXPECT_ANY_THROW(ImportIntoOpenMap(state, dir.File("bad.opml"), ImportFormat::Opml, 1, 0));
    EXPECT_EQ(state.undo.UndoCount(), 0u);
    EXPECT_EQ(SerializeMap(state.Nodes(), "t"), original);
}

}  // namespace
}  // namespace zelvane
