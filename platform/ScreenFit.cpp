#include "platform/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtMath>
#include <QWidget>
#include <algorithm>

namespace zelvane {

QRect FitOnScreen(const QSize& wanted, const QSize& minimum, const QRect& available,
                  const QMargins& frame) {
    const int roomW = available.width() - frame.left() - frame.right();
    const int roomH = available.height() - frame.top() - frame.bottom();
    const int w =
        std::max(std::min(wanted.width(), roomW), std::min(minimum.width(), wanted.width()));
    const int h =
        std::max(std::min(wanted.height(), roomH), std::min(minimum.height(), wanted.height()));
    const int outerW = w + frame.left() + frame.right();
    const int outerH = h + frame.top() + frame.bottom();
    // Centred; a window larger than the free area keeps its top-left corner in it.
    const int x = available.left() + std::max(0, (available.width() - outerW) / 2);
    const int y = available.top() + std::max(0, (available.height() - outerH) / 2);
    return QRect(x + frame.left(), y + frame.top(), w, h);
}

QMargins ExpectedFrame(qreal devicePixelRatio) {
    const qreal r = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const int border = qCeil(4 / r), title = qCeil(32 / r);
    return QMargins(border, title, border, border);
}

namespace {

QRect AvailableFor(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Waits for the window manager's frame after the first show and moves the
// window in when the frame sticks out; gone once it has seen the frame, or
// after a few seconds without one (no window manager).
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget& window, QSize wanted)
        : QObject(&window), window_(&window), wanted_(wanted) {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            QTimer::singleShot(3000, this, [this] { deleteLater(); });
        }
        if (shown_ && (event->type() == QEvent::Show || event->type() == QEvent::Move ||
                       event->type() == QEvent::Resize)) {
            // The frame extents arrive a little after the window is mapped.
            QTimer::singleShot(50, this, [this] { Check(); });
        }
        return false;
    }

private:
    void Check() {
        if (!window_ || !window_->isVisible() || window_->isMaximized() || window_->isFullScreen())
            return;
        const QRect outer = window_->frameGeometry(), inner = window_->geometry();
        if (outer == inner) return;  // not framed yet
        deleteLater();
        const QRect available = AvailableFor(*window_);
        if (available.isEmpty() || available.contains(outer)) return;
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
        const QRect fit = FitOnScreen(wanted_, window_->minimumSize(), available, frame);
        window_->resize(fit.size());
        window_->move(fit.topLeft() - QPoint(frame.left(), frame.top()));
    }
    QPointer<QWidget> window_;
    QSize wanted_;
    bool shown_ = false;
};

}  // namespace

void PlaceOnScreen(QWidget& window, QSize wanted) {
    if (!wanted.isValid()) wanted = window.size();
    const QRect available = AvailableFor(window);
    if (available.isEmpty()) return;
    const qreal ratio = window.screen() ? window.screen()->devicePixelRatio() : 1;
    const QMargins frame = ExpectedFrame(ratio);
    const QRect fit = FitOnScreen(wanted, window.minimumSize(), available, frame);
    window.resize(fit.size());
    // move() places the frame's top-left corner.
    window.move(fit.topLeft() - QPoint(frame.left(), frame.top()));
    new FrameWatch(window, wanted);
}

}  // namespace zelvane
