#include "shell/AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zelvane {
namespace {

constexpr int kNeverPaintedMs = 1000;

// A child of the widget: gone with it, and with it whatever is still pending.
class FirstPaintFilter : public QObject {
public:
    FirstPaintFilter(QWidget& widget, std::function<void()> then)
        : QObject(&widget), then_(std::move(then)) {
        widget.installEventFilter(this);
        QTimer::singleShot(kNeverPaintedMs, this, [this] { Run(); });
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // After this paint has reached the screen.
        if (event->type() == QEvent::Paint) QTimer::singleShot(0, this, [this] { Run(); });
        return false;
    }

private:
    void Run() {
        if (!then_) return;  // the paint or the timer came first
        parent()->removeEventFilter(this);
        const std::function<void()> then = std::move(then_);
        then_ = nullptr;
        deleteLater();
        then();
    }
    std::function<void()> then_;
};

}  // namespace

void AfterFirstPaint(QWidget& widget, std::function<void()> then) {
    new FirstPaintFilter(widget, std::move(then));
}

}  // namespace zelvane
