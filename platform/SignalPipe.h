// The signals that ask the program to end (SIGTERM, SIGHUP, SIGINT), turned
// into bytes on pipes: the handler only writes the signal's number, to the
// pipe of every watcher, and each watcher's event loop reads its own.
#pragma once

#include <initializer_list>
#include <vector>

namespace zelvane {

class SignalPipe {
public:
    static constexpr int kMaxWatchers = 8;

    // A pipe of its own for one watcher, with the handlers for `signos`
    // installed; every open pipe gets every signal. Returns its read end, -1
    // when no pipe or handler could be set up (the signals then keep their
    // action).
    static int Open(std::initializer_list<int> signos);
    // Closes that pipe; when the last one closes, the signals installed get
    // their default action back.
    static void Close(int readEnd);
    // The signals that arrived on that pipe since the last call, oldest first
    // (never blocks).
    static std::vector<int> TakePending(int readEnd);
};

}  // namespace zelvane
