// The messages between a second start (or a command such as `zelvane
// --toggle`) and the running instance. One line each, starting with a tag:
//   "zelvane1 toggle\n", "zelvane1 show\n", "zelvane1 quit\n",
//   "zelvane1 open /absolute/path\n"; the answer "zelvane1 ok\n" or
//   "zelvane1 error <text>\n". A command may carry the desktop's activation
//   token of the start that sends it, before the command word:
//   "zelvane1 token=<token> show\n". Plain C++.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvane {

enum class InstanceCommand { Toggle, Show, Quit, Open, Ok, Error };

struct InstanceMessage {
    InstanceMessage(InstanceCommand c = InstanceCommand::Show, std::string arg = {},
                    std::string token = {})
        : command(c), argument(std::move(arg)), activationToken(std::move(token)) {}

    InstanceCommand command;
    std::string argument;  // Open: an absolute path (file-system bytes); Error: the text
    // The desktop's activation token (Wayland's XDG_ACTIVATION_TOKEN) that lets
    // the running window come to the front; empty when there is none.
    std::string activationToken;
    bool operator==(const InstanceMessage&) const = default;
};

// The longest activation token carried: printable ASCII without blanks.
inline constexpr std::size_t kMaxActivationToken = 255;

// Whether `token` can travel in a message (1 to kMaxActivationToken bytes of
// printable ASCII, no blank).
bool IsActivationToken(std::string_view token);

// The longest line accepted, newline included: a path of PATH_MAX, the words
// and a token.
inline constexpr std::size_t kMaxMessageLine = 4096 + 64 + kMaxActivationToken + 7;

// The line for `message`. Throws std::invalid_argument for one that could not
// be read back: a relative or empty path to open, a NUL or line break in the
// argument, a token that is not one or on an answer, a line over
// kMaxMessageLine.
std::string EncodeMessage(const InstanceMessage& message);

// Reads messages from a stream of bytes that may arrive in pieces. The first
// bad line (unknown tag or command, a missing or unexpected argument, a
// relative path, a NUL, an over-long line) stops the reader for good.
class MessageReader {
public:
    // The messages completed by `bytes`, in order, up to the first bad line.
    std::vector<InstanceMessage> Feed(std::string_view bytes);
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    bool HasPartialLine() const { return !pending_.empty(); }

private:
    bool ParseLine(std::string_view line, InstanceMessage& out);

    std::string pending_;
    std::string error_;
};

}  // namespace zelvane
