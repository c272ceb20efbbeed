// The main window's system-wide hot key: pressing it anywhere toggles the
// window (minimise / restore in front), like a click on the tray icon.
#pragma once

namespace zelvane {

class MainWindow;

// Registers window.Config().HotKey for the window, replacing any earlier
// registration. A combination that another program holds fails silently
// (false); the tray icon still works.
bool RegisterMainHotKey(MainWindow& window);
// Drops the window's hot key; harmless when none is registered.
void UnregisterMainHotKey(MainWindow& window);

}  // namespace zelvane
