// The start-up notification's "remove" message and its 20-byte pieces.
#include <gtest/gtest.h>

#include <string>

#include "platform/StartupNotice.h"

namespace zelvane {
namespace {

TEST(StartupNotice, TheIdIsQuotedWithItsQuotesAndBackslashesEscaped) {
    EXPECT_EQ(StartupRemoveMessage("kwin-123_TIME456"), "remove: ID=\"kwin-123_TIME456\"");
    EXPECT_EQ(StartupRemoveMessage("a b\"c\\d"), "remove: ID=\"a b\\\"c\\\\d\"");
    EXPECT_EQ(StartupRemoveMessage(""), "remove: ID=\"\"");
}

// Joined again, the pieces give the message and one NUL, then only NULs; a
// message filling its last piece exactly still gets a piece for its NUL.
TEST(StartupNotice, PiecesCarryTheMessageAndItsEndingNul) {
    for (std::size_t length : {0u, 1u, 19u, 20u, 21u, 39u, 40u, 41u, 200u}) {
        std::string message;
        for (std::size_t i = 0; i < length; ++i) message += char('a' + i % 26);
        const auto pieces = StartupMessagePieces(message);
        ASSERT_EQ(pieces.size(), length / 20 + 1) << length;
        std::string joined;
        for (const auto& p : pieces) joined.append(p.data(), p.size());
        EXPECT_EQ(joined.substr(0, length), message);
        EXPECT_EQ(joined.find('\0'), length) << "no NUL inside, one at the end";
        EXPECT_EQ(joined.find_first_not_of('\0', length), std::string::npos);
    }
}

}  // namespace
}  // namespace zelvane
