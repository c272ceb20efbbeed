// Application-wide set-up shared by the program and its tests.
#pragma once

class QApplication;

namespace zelvane {

// A font with Chinese glyphs for every widget, and the program's icon.
void SetUpApplication(QApplication& app);

}  // namespace zelvane
