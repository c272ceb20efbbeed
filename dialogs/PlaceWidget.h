// Dialog controls are placed at the designed positions (logical pixels).
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace zelvane {

// Names `widget` and puts it at (x, y) with the size w x h; returns it.
template <typename W>
W* Place(W* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// A dialog of the designed fixed size, in the dialogs' 11-pixel font.
inline void SetUpDialog(QWidget& dialog, const char* name, const QString& caption, int w, int h) {
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(w, h);
    QFont f = dialog.font();
    f.setPixelSize(11);
    dialog.setFont(f);
}

}  // namespace zelvane
