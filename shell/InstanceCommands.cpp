/*
 * Links a new start of the program with the one already running. The new start builds one message,
 * Show when no map was given and Open with the map path otherwise, and retries it for up to five
 * seconds. In the running instance an InstanceServer owned by the window passes each message to
 * Handle, which maps its command onto the window's actions.
 */
#include "shell/InstanceCommands.h"

#include <QFile>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/ActivationToken.h"
#include "platform/InstanceServer.h"
#include "platform/StartupNotice.h"
#include "platform/WindowToggle.h"
#include "shell/MainWindow.h"
#include "shell/TrayIcon.h"

namespace zelvane {
namespace {

void Handle(MainWindow& form, const InstanceMessage& message) {
    // Only the window's own activation takes the sender's token, not a
    // dialog the command may open after.
    const auto inFront = [&message](auto&& bringForward) {
        // The token scope lasts only for the bringForward call, so it has ended before ReadyToType
        // or OpenMapPath run.
        ActivationTokenScope token(message.activationToken);
        bringForward();
    };
    switch (message.command) {
        case InstanceCommand::Toggle:
            inFront([&form] { ToggleMainWindow(form); });
            break;
        case InstanceCommand::Show:
            inFront([&form] { RestoreInFront(form); });
            form.ReadyToType();
            break;
        case InstanceCommand::Quit:
            // An error during exit ends in the window's error box.
            form.Guarded([&form] { form.ExitProgram(); });
            break;
        case InstanceCommand::Open:
            inFront([&form] { RestoreInFront(form); });
            // The argument holds native file-name bytes; decodeName turns them into a QString.
            form.OpenMapPath(QFile::decodeName(QByteArray::fromStdString(message.argument)));
            break;
        case InstanceCommand::Ok:
        case InstanceCommand::Error:
            break;  // answers, never sent to us
    }
}

}  // namespace

bool HandOverToRunningInstance(const QString& socketPath, const std::string& map) {
    // One activation token is made and sent with every retry.
    const InstanceMessage message{map.empty() ? InstanceCommand::Show : InstanceCommand::Open, map,
                                  StartActivationToken()};
    // The running instance listens once its window has been painted.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const InstanceAnswer answer = SendToRunningInstance(socketPath, message);
        if (answer.delivered) {
            EndStartupNotice();
            return true;
        }
        // An instance that answered without taking the message is not retried. An unreached one is
        // retried every 100 ms until the 5-second deadline, about 50 tries.
        if (answer.answered || std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "zelvane: the running instance was not reached: %s\n",
                         qPrintable(answer.error));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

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
