// A stand-in for the window that owns the dialogs: the map, the settings and
// scripted prompts, and a record of what the dialogs asked the window to do.
#pragma once

#include <QDir>
#include <QStringList>
#include <QWidget>

#include "dialogs/EditorHost.h"
#include "platform/QtText.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"

namespace zelvane::testing {

// Implements EditorHost with plain public members. Tests can script prompts, read the settings
// back and compare the ordered list of window steps a dialog asked for.
class StandInHost : public EditorHost {
public:
    // The map defaults to MakeMap(1). Loading settings from a path that does not exist leaves the
    // default values in place.
    explicit StandInHost(std::unique_ptr<TNodes> map = MakeMap(1)) {
        state.nodes = std::move(map);
        LoadSettings(settings, "/nonexistent/zelvane.ini");  // the defaults
    }

    MapState& State() override { return state; }
    Settings& Config() override { return settings; }
    Prompts& Ask() override { return prompts; }
    ShellLauncher* Launcher() override { return &launcher; }
    void OpenInShell(const std::string& target, const std::string& params,
                     const std::string& workDir) override {
        const ShellOpenResult r = ShellOpen(target, params, workDir, &launcher);
        // A failed launch is turned into a prompt, so tests see it through the scripted prompts.
        if (!r.ok) prompts.LaunchFailed(r);
    }
    Notifier& Notices() override { return notices; }
    QWidget* DialogOwner() override { return &owner; }
    // Runs the command and returns true when it finishes. A std::exception becomes one error
    // prompt with its text and a false result. Exceptions of other types pass through uncaught.
    bool Guarded(const std::function<void()>& command) override {
        try {
            command();
            return true;
        } catch (const std::exception& e) {
            prompts.Error(QString::fromUtf8(e.what()));
        }
        return false;
    }
    void MapChanged() override { calls << "MapChanged"; }
    // No point ever lies over a cell.
    bool CellAt(const QPoint&, int&, int&) const override { return false; }
    void ShowStatus(const QString& text) override { status << text; }
    void SetPasteEnabled(bool enabled) override { pasteEnabled = enabled; }
    // Stores the word in the settings as the window would, then logs it in lower-case hex without
    // a prefix. For example 0x8057 is logged as "ChangeHotKey 8057".
    void ChangeHotKey(std::uint16_t hotKey) override {
        settings.HotKey = hotKey;
        calls << QStringLiteral("ChangeHotKey %1").arg(hotKey, 0, 16);
    }
    void ColoursChanged() override { calls << "ColoursChanged"; }
    void ApplySettings() override { calls << "ApplySettings"; }
    // Relative names come back unchanged, so tests resolve resources against the working folder.
    QString ResourceFile(const QString& relative) const override { return relative; }
    std::string SettingsFile() const override { return SettingsPathInWorkingDir(); }
    // Uses the folders a test set. With none set it falls back to the current folder.
    std::vector<std::string> AttachmentFolders() const override {
        if (!attachmentFolders.empty()) return attachmentFolders;
        return {QStringToGb(QDir::currentPath())};
    }

    MapState state;
    Settings settings;
    ScriptedPrompts prompts;
    RecordingLauncher launcher;
    RecordingNotifier notices;
    QWidget owner;
    QStringList calls;   // the window's steps the dialogs asked for, in order
    QStringList status;  // status texts shown
    bool pasteEnabled = false;
    std::vector<std::string> attachmentFolders;  // none: the working folder
};

}  // namespace zelvane::testing
