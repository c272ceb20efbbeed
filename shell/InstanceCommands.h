// What another start of the program (a second start, `zelvane --toggle`, a
// file opened from the file manager) asks of the running window.
#pragma once

#include <QString>

namespace zelvane {

class MainWindow;

// Listens for the other starts' messages; false (and nothing else) when the
// channel cannot be made: the program runs on without it.
bool ServeOtherInstances(MainWindow& form, const QString& socketPath);

}  // namespace zelvane
