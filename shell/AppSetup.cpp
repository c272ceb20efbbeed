#include "shell/AppSetup.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

#include "settings/PathHelpers.h"
#include "settings/Settings.h"

namespace zelvane {

void SetUpApplication(QApplication& app) {
    // Prefer a face that holds the Chinese glyphs itself, so text is not
    // pieced together from fallback fonts while the grid paints. Naming the
    // faces, rather than listing the installed ones, keeps start-up quick.
    QFont font = app.font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Source Han Sans SC"),
                      QStringLiteral("Droid Sans Fallback")});
    font.setPixelSize(12);
    app.setFont(font);
    QIcon icon;
    icon.addFile(QStringLiteral(":/zelvane16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/zelvane.png"), QSize(32, 32));
    app.setWindowIcon(icon);
    app.setApplicationName(QStringLiteral("Zelvane"));
}

std::string StartMapPath() {
    Settings settings;
    LoadSettings(settings);
    return settings.FileName.empty() ? std::string() : ToNativePath(settings.FileName);
}

}  // namespace zelvane
