/*
 * Builds the remove message and cuts it into 20-byte client-message pieces, using no X calls.
 */
#include "platform/StartupNotice.h"

#include <cstdlib>

namespace zelvane {

std::string StartupRemoveMessage(std::string_view id) {
    std::string message = "remove: ID=\"";
    for (char c : id) {
        if (c == '"' || c == '\\') message += '\\';
        message += c;
    }
    message += '"';
    return message;
}

std::vector<std::array<char, 20>> StartupMessagePieces(std::string_view message) {
    std::vector<std::array<char, 20>> pieces;
    // The NUL that ends the message travels too.
    const std::size_t total = message.size() + 1;
    // A 40-byte message makes three pieces, the third holding only the ending NUL and padding,
    // since total is 41.
    for (std::size_t at = 0; at < total; at += 20) {
        std::array<char, 20> piece{};
        for (std::size_t i = 0; i < 20 && at + i < message.size(); ++i) piece[i] = message[at + i];
        pieces.push_back(piece);
    }
    return pieces;
}

}  // namespace zelvane
