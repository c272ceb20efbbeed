// Application-wide set-up shared by the program and its tests.
#pragma once

#include <string>

class QApplication;

namespace zelvane {

// A font with Chinese glyphs for every widget, and the Chinese interface.
void SetUpApplication(QApplication& app);

// The program's icon for its windows. Decoding its pictures takes a
// millisecond or more: the program sets it once its window is painted.
void SetApplicationIcon(QApplication& app);

// The map the settings in the working directory name, as a native path, or
// empty when they name none. Plain C++: it runs on the thread that reads the
// map ahead while the application object is built.
std::string StartMapPath();

struct RunPaths;
// Everything in the working directory: res/, the settings file and the
// program's folder, as the benchmarks run the window.
RunPaths WorkingDirRunPaths();

// The same for the program as installed: the map named on the command line,
// else the one the settings file names (relative to that file's folder).
std::string StartMapPathFor(const RunPaths& paths, const std::string& startMap);

// On a first start (no settings file anywhere) the sample map in the user's
// data folder, written unless it is there already; with its settings file
// naming it. Empty when it is not a first start or writing failed (`error`).
std::string PrepareFirstStart(const RunPaths& paths, std::string& error);

}  // namespace zelvane
