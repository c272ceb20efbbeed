/*
 * Turns InstanceMessage values into single tagged text lines and back. EncodeMessage finds the
 * command in kWords and builds the line from the tag, an optional "token=<token> ", the word, and
 * for open and error a space and the argument. It throws rather than write a line the reader would
 * refuse. MessageReader::Feed gathers bytes in pending_ until a newline and hands each whole line
 * to ParseLine. The first error is kept in error_, after which Feed takes nothing more.
 */
#include "platform/InstanceMessage.h"

#include <stdexcept>

namespace zelvane {
namespace {

constexpr std::string_view kTag = "zelvane1 ";
constexpr std::string_view kToken = "token=";

// Ok and Error are the instance's answers; neither may carry an activation token, whether it is
// being encoded or parsed.
bool IsAnswer(InstanceCommand command) {
    return command == InstanceCommand::Ok || command == InstanceCommand::Error;
}

struct Word {
    InstanceCommand command;
    std::string_view name;
    bool takesArgument;
};
// The encoder searches this table by command and the parser by word, so both columns must stay
// unique.
constexpr Word kWords[] = {
    {InstanceCommand::Toggle, "toggle", false}, {InstanceCommand::Show, "show", false},
    {InstanceCommand::Quit, "quit", false},     {InstanceCommand::Open, "open", true},
    {InstanceCommand::Ok, "ok", false},         {InstanceCommand::Error, "error", true},
};

// Why `argument` cannot follow `word`; empty when it can.
std::string ArgumentFault(const Word& word, std::string_view argument) {
    if (argument.find('\0') != std::string_view::npos) return "NUL in the message";
    if (argument.find_first_of("\r\n") != std::string_view::npos)
        return "line break in the message";
    if (word.command == InstanceCommand::Open && (argument.empty() || argument.front() != '/'))
        return "the path to open is not absolute";
    return {};
}

}  // namespace

bool IsActivationToken(std::string_view token) {
    if (token.empty() || token.size() > kMaxActivationToken) return false;
    // This rejects space, control bytes, DEL and every byte above 0x7E. If char is signed such
    // bytes are negative and fail the first test; if it is unsigned they fail the second.
    for (const char c : token)
        if (c <= ' ' || c > '~') return false;
    return true;
}

std::string EncodeMessage(const InstanceMessage& message) {
    for (const Word& word : kWords) {
        if (word.command != message.command) continue;
        std::string line(kTag);
        if (!message.activationToken.empty()) {
            if (!IsActivationToken(message.activationToken))
                throw std::invalid_argument("not an activation token");
            if (IsAnswer(message.command)) throw std::invalid_argument("a token on an answer");
            line += kToken;
            line += message.activationToken;
            line += ' ';
        }
        line += word.name;
        if (word.takesArgument) {
            if (std::string fault = ArgumentFault(word, message.argument); !fault.empty())
                throw std::invalid_argument(fault);
            line += ' ';
            line += message.argument;
        }
        line += '\n';
        if (line.size() > kMaxMessageLine) throw std::invalid_argument("message too long");
        return line;
    }
    throw std::invalid_argument("unknown command");
}

std::vector<InstanceMessage> MessageReader::Feed(std::string_view bytes) {
    std::vector<InstanceMessage> messages;
    while (!Failed() && !bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece =
            bytes.substr(0, end == std::string_view::npos ? bytes.size() : end);
        // The 1 reserves the newline, so a partial line is refused as soon as it cannot fit. The
        // limit is 4422: with 4000 bytes pending, a piece of 400 passes (4401) and one of 430
        // fails (4431).
        if (pending_.size() + piece.size() + 1 > kMaxMessageLine) {
            error_ = "message too long";
            break;
        }
        pending_ += piece;
        // A piece with no newline waits in pending_, so "zelvane1 sh" followed by "ow\n" gives one
        // show message, on the second call.
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
        InstanceMessage message;
        // A bad line sets error_, which ends the loop; messages parsed earlier from the same bytes
        // are still returned.
        if (ParseLine(pending_, message)) messages.push_back(std::move(message));
        pending_.clear();
    }
    if (Failed()) pending_.clear();
    return messages;
}

bool MessageReader::ParseLine(std::string_view line, InstanceMessage& out) {
    if (line.substr(0, kTag.size()) != kTag) {
        error_ = "not a message of this program";
        return false;
    }
    line.remove_prefix(kTag.size());
    std::string token;
    if (line.substr(0, kToken.size()) == kToken) {
        const std::size_t end = line.find(' ');
        // For "token=abc show", end is 9, the token is the 3 bytes from offset 6, and removing 10
        // bytes leaves "show". A token followed by no word leaves end at npos and is refused.
        token = std::string(line.substr(kToken.size(), end - kToken.size()));
        if (end == std::string_view::npos || !IsActivationToken(token)) {
            error_ = "not an activation token";
            return false;
        }
        line.remove_prefix(end + 1);
    }
    const std::size_t space = line.find(' ');
    const std::string_view name = line.substr(0, space);
    for (const Word& word : kWords) {
        if (word.name != name) continue;
        if (!word.takesArgument) {
            if (space != std::string_view::npos) error_ = "unexpected argument";
        } else if (space == std::string_view::npos) {
            error_ = "missing argument";
        } else {
            // An empty fault leaves error_ empty, so the line is accepted.
            error_ = ArgumentFault(word, line.substr(space + 1));
        }
        if (!Failed() && !token.empty() && IsAnswer(word.command)) error_ = "a token on an answer";
        if (Failed()) return false;
        out.command = word.command;
        out.activationToken = std::move(token);
        if (word.takesArgument) out.argument = std::string(line.substr(space + 1));
        return true;
    }
    error_ = "unknown command";
    return false;
}

}  // namespace zelvane
