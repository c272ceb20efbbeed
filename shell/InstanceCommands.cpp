#include "shell/InstanceCommands.h"

#include <QFile>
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

}  // namespace zelvane
