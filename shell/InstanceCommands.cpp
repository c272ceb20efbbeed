#include "shell/InstanceCommands.h"

#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "platform/InstanceServer.h"
#include "platform/WindowToggle.h"
#include "shell/MainWindow.h"
#include "shell/TrayIcon.h"

namespace zelvane {
namespace {

void Handle(MainWindow& form, const InstanceMessage& message) {
    switch (message.command) {
        case InstanceCommand::Toggle:
            ToggleMainWindow(form);
            break;
        case InstanceCommand::Show:
            RestoreInFront(form);
            form.ReadyToType();
            break;
        case InstanceCommand::Quit:
            form.Guarded([&form] { form.ExitProgram(); });
            break;
        case InstanceCommand::Open:
            RestoreInFront(form);
            form.OpenMapPath(QFile::decodeName(QByteArray::fromStdString(message.argument)));
            break;
        case InstanceCommand::Ok:
        case InstanceCommand::Error:
            break;  // answers, never sent to us
    }
}

class FirstPaintFilter : public QObject {
public:
    FirstPaintFilter(QWidget& widget, std::function<void()> then)
        : QObject(&widget), then_(std::move(then)) {
        widget.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            // After this paint has reached the screen.
            QTimer::singleShot(0, watched, std::move(then_));
            then_ = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

}  // namespace

bool ServeOtherInstances(MainWindow& form, const QString& socketPath) {
    auto* server = new InstanceServer(
        socketPath, [&form](const InstanceMessage& m) { Handle(form, m); }, &form);
    QString error;
    if (server->Listen(&error)) return true;
    std::fprintf(stderr, "zelvane: no channel for other starts: %s\n", qPrintable(error));
    delete server;
    return false;
}

void AfterFirstPaint(QWidget& widget, std::function<void()> then) {
    new FirstPaintFilter(widget, std::move(then));
}

}  // namespace zelvane
