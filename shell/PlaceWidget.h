// Dialog controls are placed at the designed positions (logical pixels).
#pragma once

#include <QString>

namespace zelvane {

// Names `widget` and puts it at (x, y) with the size w x h; returns it.
template <typename W>
W* Place(W* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

}  // namespace zelvane
