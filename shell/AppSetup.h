// Application-wide set-up shared by the program and its tests.
#pragma once

#include <string>

class QApplication;

namespace zelvane {

// A font with Chinese glyphs for every widget, and the program's icon.
void SetUpApplication(QApplication& app);

// The map the settings in the working directory name, as a native path, or
// empty when they name none. Plain C++: it runs on the thread that reads the
// map ahead while the application object is built.
std::string StartMapPath();

}  // namespace zelvane
