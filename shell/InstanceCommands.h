// What another start of the program (a second start, `zelvane --toggle`, a
// file opened from the file manager) asks of the running window.
#pragma once

#include <QString>
#include <string>

namespace zelvane {

class MainWindow;

// Listens for the other starts' messages; false (and nothing else) when the
// channel cannot be made: the program runs on without it.
bool ServeOtherInstances(MainWindow& form, const QString& socketPath);

// A start while another instance runs: the running window opens `map` (native,
// absolute), or comes to the front when it is empty, and this start's
// notice on the desktop ends. Waits a few seconds for an instance that is
// still starting. False when the running instance could not be reached.
bool HandOverToRunningInstance(const QString& socketPath, const std::string& map);

}  // namespace zelvane
