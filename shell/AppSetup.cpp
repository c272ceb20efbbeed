#include "shell/AppSetup.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>

namespace zelvane {

void SetUpApplication(QApplication& app) {
    // Prefer a face that holds the Chinese glyphs itself, so text is not
    // pieced together from fallback fonts while the grid paints.
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"Noto Sans CJK SC", "Noto Sans SC", "WenQuanYi Micro Hei",
                             "Source Han Sans SC", "Droid Sans Fallback"}) {
        if (families.contains(QString::fromLatin1(name))) {
            QFont font(QString::fromLatin1(name));
            font.setPixelSize(12);
            app.setFont(font);
            break;
        }
    }
    QIcon icon;
    icon.addFile(QStringLiteral(":/zelvane16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/zelvane.png"), QSize(32, 32));
    app.setWindowIcon(icon);
    app.setApplicationName(QStringLiteral("Zelvane"));
}

}  // namespace zelvane
