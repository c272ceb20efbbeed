// The interface is Chinese whatever the user's locale: Qt's own texts
// (standard buttons, the file and colour dialogs) and the file type names.
#pragma once

class QCoreApplication;

namespace zelvane {

// Makes Chinese (China) the default locale, which the MIME database's type
// names follow, and installs Qt's own Chinese translation when the system has
// it (Debian: qt6-translations-l10n). False when that translation is missing;
// the program then goes on with Qt's English texts.
bool UseChineseInterface(QCoreApplication& app);

}  // namespace zelvane
