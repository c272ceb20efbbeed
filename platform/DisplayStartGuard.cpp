/*
 * Installs a process-wide Qt message handler that passes every message on, and for a fatal one
 * prints the hint and ends the process with status 1. The constructor, OnMessage and Release share
 * the file-level guarding, previous and Hint. Only a guard built while none is active takes
 * effect. Release puts back the handler that was there before. DisplayStartHint picks the hint
 * text from the platform choice and DISPLAY.
 */
#include "platform/DisplayStartGuard.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace zelvane {
namespace {

// The message handler is process-wide: one guard at a time.
bool guarding = false;
// The handler in place before the guard; null when it was Qt's default.
QtMessageHandler previous = nullptr;

std::string& Hint() {
    static std::string hint;
    return hint;
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (previous) {
        previous(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }
    // Non-fatal messages only pass through. _exit skips stdio flushing and atexit handlers, hence
    // the explicit fflush, and it returns before Qt's abort.
    if (type != QtFatalMsg) return;
    if (!Hint().empty()) std::fprintf(stderr, "%s\n", Hint().c_str());
    std::fflush(stderr);
    ::_exit(1);  // nothing of the program is up yet that could be saved
}

}  // namespace

// A guard made while another is active stays inactive and changes nothing.
DisplayStartGuard::DisplayStartGuard(std::string hint) : active_(!guarding) {
    if (!active_) return;
    guarding = true;
    Hint() = std::move(hint);
    previous = qInstallMessageHandler(OnMessage);
}

void DisplayStartGuard::Release() {
    if (!active_) return;
    active_ = false;
    // Installing null restores Qt's default handler.
    qInstallMessageHandler(previous);  // none: Qt's default again
    previous = nullptr;
    Hint().clear();
    guarding = false;
}

std::string DisplayStartHint(bool platformChosen) {
    if (platformChosen)
        return "zelvane: the display platform chosen with QT_QPA_PLATFORM or -platform cannot be "
               "started here; without that choice the program runs on X11 (through XWayland on "
               "a Wayland desktop)";
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as unset.
    if (!display || !*display)
        return "zelvane: no X11 display to show the window on (DISPLAY is not set); on a "
               "Wayland desktop the program needs XWayland, or else Qt's Wayland platform";
    return std::string("zelvane: the window cannot be shown on the X11 display \"") + display +
           "\"";
}

}  // namespace zelvane
