// What the dialogs and the editing commands may use of the window that owns
// them. The main window provides it; a test can give a dialog a stand-in.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPoint;
class QWidget;

namespace zelvane {

struct MapState;
class Notifier;
class Prompts;
class ShellLauncher;
struct Settings;

class EditorHost {
public:
    virtual ~EditorHost() = default;

    // The open map, the settings, and the questions asked of the user.
    virtual MapState& State() = 0;
    virtual Settings& Config() = 0;
    virtual Prompts& Ask() = 0;
    virtual ShellLauncher* Launcher() = 0;  // null: the real shell
    // Opens `target` (map bytes) through the shell without waiting for it; a
    // failure, found at once or reported later by the desktop, gets the box
    // that names the target and the reason and offers the containing folder.
    virtual void OpenInShell(const std::string& target, const std::string& params = {},
                             const std::string& workDir = {}) = 0;
    virtual Notifier& Notices() = 0;        // where the map's warnings go
    virtual QWidget* DialogOwner() = 0;     // the parent of the dialogs

    // Runs `command` under the window's error handler (the error box on an
    // exception); false when it failed.
    virtual bool Guarded(const std::function<void()>& command) = 0;

    // The map changed: lay the grid out again from the current node.
    virtual void MapChanged() = 0;
    // The cell under `gridPos` (grid coordinates); false outside every cell.
    virtual bool CellAt(const QPoint& gridPos, int& col, int& row) const = 0;
    virtual void ShowStatus(const QString& text) = 0;
    // Whether the node menu offers Paste.
    virtual void SetPasteEnabled(bool enabled) = 0;

    // The settings dialog: a new hot key (re-registered at once), a colour in
    // use from the next painting, and the rest of the settings applied.
    virtual void ChangeHotKey(std::uint16_t hotKey) = 0;
    virtual void ColoursChanged() = 0;
    virtual void ApplySettings() = 0;
    // A run-time file ("res/URL.bmp") of the installation.
    virtual QString ResourceFile(const QString& relative) const = 0;
    // The settings file that is read and written.
    virtual std::string SettingsFile() const = 0;
    // Where relative attachment paths are looked up, in order, the map's own
    // folder first (absolute map-byte paths; never empty).
    virtual std::vector<std::string> AttachmentFolders() const = 0;
};

}  // namespace zelvane
