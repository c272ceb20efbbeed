// The signals that ask the program to end (SIGTERM, SIGHUP, SIGINT), turned
// into bytes on a pipe: the handler only writes the signal's number, and the
// event loop reads it and does the work.
#pragma once

#include <initializer_list>
#include <vector>

namespace zelvane {

class SignalPipe {
public:
    // Installs the handlers for `signos`; one pipe for the whole process.
    // False when the pipe or a handler could not be set up (the signals then
    // keep their default action).
    static bool Install(std::initializer_list<int> signos);
    // Restores the default action of every signal installed.
    static void Uninstall();

    // The end the event loop watches; -1 before Install.
    static int ReadEnd();
    // The signals that arrived since the last call, oldest first (never blocks).
    static std::vector<int> TakePending();
};

}  // namespace zelvane
