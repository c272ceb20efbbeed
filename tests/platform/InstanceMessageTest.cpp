// Messages between instances: what is sent reads back the same, in whatever
// pieces it arrives; anything else is refused with a reason and stops the
// reader.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/InstanceMessage.h"

namespace zelvane {
namespace {

using C = InstanceCommand;

// All messages are encoded into one stream and fed to a fresh reader in pieces of 1 byte, 3 bytes
// and the whole stream. Every split must give back the same messages in order, with no error and
// nothing left buffered. The list covers each command, a non-UTF-8 path kept byte for byte, empty
// and non-empty error texts, and optional tokens including one of the maximum length.
TEST(InstanceMessage, EveryMessageReadsBackInAnyPieces) {
    const InstanceMessage messages[] = {
        {C::Toggle, ""},
        {C::Show, ""},
        {C::Quit, ""},
        {C::Open, "/home/u/地图 with spaces.zelv"},
        {C::Open, std::string("/bytes/\xB5\xD8\xCD\xBC.zelv")},  // not UTF-8: kept as is
        {C::Ok, ""},
        {C::Error, "无法打开"},
        {C::Error, ""},
        // With the desktop's activation token of the start that sends it.
        {C::Show, "", "kwin-42_ab.c"},
        {C::Toggle, "", std::string(kMaxActivationToken, '~')},
        {C::Open, "/地图 token=x.zelv", "mutter_TIME123"},
    };
    std::string stream;
    for (const auto& m : messages) stream += EncodeMessage(m);
    // A message is one line: the zelvane1 tag, then an optional token= word, then the lower-case
    // command word, a space and the argument, and finally a newline.
    EXPECT_EQ(EncodeMessage({C::Open, "/a"}), "zelvane1 open /a\n");
    EXPECT_EQ(EncodeMessage({C::Open, "/a", "t-1"}), "zelvane1 token=t-1 open /a\n");
    for (std::size_t step : {std::size_t{1}, std::size_t{3}, stream.size()}) {
        MessageReader reader;
        std::vector<InstanceMessage> got;
        // The last piece may be shorter than step, because substr clamps it at the end of the
        // stream.
        for (std::size_t at = 0; at < stream.size(); at += step)
            for (auto& m : reader.Feed(std::string_view(stream).substr(at, step))) got.push_back(m);
        EXPECT_FALSE(reader.Failed()) << reader.Error();
        EXPECT_FALSE(reader.HasPartialLine());
        ASSERT_EQ(got.size(), std::size(messages)) << "pieces of " << step;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], messages[i]) << i;
    }
}

// Each bad line sits between a valid show and a valid quit. The reader must return the show, stop
// at the bad line with exactly the expected error text, and drop the quit that follows it.
TEST(InstanceMessage, BadLinesAreRefusedAndStopTheReader) {
    // kMaxMessageLine letters after the slash make the path alone longer than a whole allowed
    // line. Such a line is too long with or without its newline, and it fails at once rather than
    // being buffered.
    const std::string longPath = "/" + std::string(kMaxMessageLine, 'a');
    // A second token word, or a doubled space after the token, is taken as the command word, which
    // gives "unknown command" rather than a token error.
    struct Case {
        std::string line;
        const char* error;
    } cases[] = {
        {"GET / HTTP/1.0\n", "not a message of this program"},
        {"zelvane2 show\n", "not a message of this program"},
        {"zelvane1 launch\n", "unknown command"},
        {"zelvane1 SHOW\n", "unknown command"},
        {"zelvane1 \n", "unknown command"},
        {"zelvane1 show now\n", "unexpected argument"},
        {"zelvane1 toggle \n", "unexpected argument"},
        {"zelvane1 open\n", "missing argument"},
        {"zelvane1 open \n", "the path to open is not absolute"},
        {"zelvane1 open map.zelv\n", "the path to open is not absolute"},
        {std::string("zelvane1 open /a\0b\n", 19), "NUL in the message"},
        {"zelvane1 open /a\rb\n", "line break in the message"},
        {"zelvane1 open " + longPath + "\n", "message too long"},
        {"zelvane1 open " + longPath, "message too long"},  // no line end: not buffered on
        {"zelvane1 token= show\n", "not an activation token"},
        {"zelvane1 token=abc\n", "not an activation token"},
        {"zelvane1 token=a\tb show\n", "not an activation token"},
        {"zelvane1 token=\xC3\xA9 show\n", "not an activation token"},
        {std::string("zelvane1 token=a\0b show\n", 24), "not an activation token"},
        {"zelvane1 token=" + std::string(kMaxActivationToken + 1, 't') + " show\n",
         "not an activation token"},
        {"zelvane1 token=abc token=def show\n", "unknown command"},
        {"zelvane1 token=abc  show\n", "unknown command"},
        {"zelvane1 token=abc ok\n", "a token on an answer"},
        {"zelvane1 token=abc show now\n", "unexpected argument"},
        {"zelvane1 token=abc open rel\n", "the path to open is not absolute"},
    };
    for (const Case& c : cases) {
        MessageReader reader;
        const auto got = reader.Feed("zelvane1 show\n" + c.line + "zelvane1 quit\n");
        ASSERT_EQ(got.size(), 1u) << c.line;  // the good line before, nothing after
        EXPECT_EQ(got[0].command, C::Show);
        EXPECT_TRUE(reader.Failed()) << c.line;
        EXPECT_EQ(reader.Error(), c.error) << c.line;
        // Once the reader has failed, even a valid line yields nothing.
        EXPECT_TRUE(reader.Feed("zelvane1 show\n").empty()) << "a failed reader reads on";
        EXPECT_FALSE(reader.HasPartialLine());
    }
}

// The longest line allowed, newline included (the longest token and path), is
// sent and read in any pieces; one byte more is refused at both ends.
TEST(InstanceMessage, TheLongestLineAndOneByteMore) {
    // The slash that ends words is also the path's first byte. The encoded line is therefore
    // (words.size() − 1) + 1 + (kMaxMessageLine − words.size() − 1) bytes plus the newline, which
    // adds up to exactly kMaxMessageLine.
    const std::string token(kMaxActivationToken, 'k');
    const std::string words = "zelvane1 token=" + token + " open /";
    const std::string longest = "/" + std::string(kMaxMessageLine - words.size() - 1, 'a');
    const std::string line = EncodeMessage({C::Open, longest, token});
    ASSERT_EQ(line.size(), kMaxMessageLine);
    // A single extra path byte makes the line too long, and EncodeMessage throws instead of
    // producing it.
    EXPECT_THROW(EncodeMessage({C::Open, longest + "a", token}), std::invalid_argument);
    for (std::size_t step : {std::size_t{1}, std::size_t{4096}, line.size()}) {
        MessageReader reader;
        std::vector<InstanceMessage> got;
        for (std::size_t at = 0; at < line.size(); at += step)
            for (auto& m : reader.Feed(std::string_view(line).substr(at, step))) got.push_back(m);
        EXPECT_FALSE(reader.Failed()) << reader.Error() << " in pieces of " << step;
        ASSERT_EQ(got.size(), 1u) << "pieces of " << step;
        EXPECT_EQ(got[0].argument, longest);
        EXPECT_EQ(got[0].activationToken, token);

        MessageReader over;
        std::string longer = line;
        // The extra byte goes before the newline, making the line kMaxMessageLine + 1 bytes. No
        // piece may yield a message, and the reader must end failed with "message too long"
        // whichever piece crosses the limit.
        longer.insert(longer.size() - 1, "a");
        for (std::size_t at = 0; at < longer.size(); at += step)
            EXPECT_TRUE(over.Feed(std::string_view(longer).substr(at, step)).empty());
        EXPECT_TRUE(over.Failed()) << "pieces of " << step;
        EXPECT_EQ(over.Error(), "message too long");
    }
}

// EncodeMessage must throw std::invalid_argument for each of these. The list covers empty or
// relative open paths, a newline or NUL in the argument, an oversize path and a multi-line error
// text. It also covers tokens with a space, a newline, non-ASCII bytes or one byte over the limit,
// and any token at all on an Ok answer.
TEST(InstanceMessage, UnsendableMessagesAreRefused) {
    const InstanceMessage bad[] = {
        {C::Open, ""},
        {C::Open, "relative.zelv"},
        {C::Open, "/a\nzelvane1 quit"},  // would smuggle a second command
        {C::Open, std::string("/a\0b", 4)},
        {C::Open, "/" + std::string(kMaxMessageLine, 'a')},
        {C::Error, "two\nlines"},
        {C::Show, "", "two words"},
        {C::Show, "", "line\nzelvane1 quit"},
        {C::Show, "", std::string(kMaxActivationToken + 1, 't')},
        {C::Open, "/a", "\xC3\xA9"},
        {C::Ok, "", "t"},  // answers carry none
    };
    for (const auto& m : bad)
        EXPECT_THROW(EncodeMessage(m), std::invalid_argument) << m.argument << m.activationToken;
}

}  // namespace
}  // namespace zelvane
