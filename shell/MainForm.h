// The main window: the top bar with the tool bar, the note and the search box,
// the map grid behind it, the status bar, and the menus.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "dialogs/EditorHost.h"
#include "settings/Settings.h"
#include "store/Notifier.h"
#include "view/MapState.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace zelvane {

class EditingCommands;
class MapPreload;
class NodeGridWidget;
class Prompts;
class ShellLauncher;
class SoundPlayer;

// What the window talks to outside itself; tests put in their own.
struct MainFormDeps {
    Prompts* prompts = nullptr;         // default: message boxes and file dialogs
    ShellLauncher* launcher = nullptr;  // default: the real shell
    SoundPlayer* sound = nullptr;       // default: the sound module, loaded at the first sound
    QString programDir;                 // default: the program file's folder
    MapPreload* preload = nullptr;      // the map read ahead at start-up, if any
};

class TMForm : public QWidget, public ViewUi, public Notifier, public EditorHost {
    Q_OBJECT
public:
    explicit TMForm(const MainFormDeps& deps = {}, QWidget* parent = nullptr);
    ~TMForm() override;

    // Start-up and shutdown.
    void FormCreate();
    bool FormCloseQuery();  // true: the window may close
    void FormDestroy();     // writes the exit settings; runs once

    // Documents.
    void NNewFileClick();
    void CreateNewMap(const QString& name);  // the new-map dialog's OK
    void NOpenfileClick();
    void NExitClick();
    void NReduceClick();

    // Help.
    void NReadmeClick();
    void NforumClick();
    void NAboutClick();

    // Map view.
    void PlaceGrid();
    void SwitchButtonClick();
    void NodeGridMouseDown(Qt::MouseButton button, int xInCell);
    void NodeGridMouseMove();
    void ShowNodeMenu(const QPoint& globalPos);

    // ViewUi: the user-interface steps of every relayout.
    void RepaintGrid() override;
    void PlayRefreshSound() override;
    void SetNoteCaption(const std::string& noteBytes) override;
    void SetBackForwardEnabled(bool back, bool forward) override;
    // Notifier: the store's warnings.
    void Warning(std::string_view text) override;

    // Runs `command` under the general error handler: an error ends the
    // command, shows the error box, and the program goes on. False on error.
    bool Guarded(const std::function<void()>& command) override;
    // Connects a menu item to its command (under the error handler) and lets
    // the node menu enable it.
    void ConnectCommand(QAction* item, std::function<void()> command);

    // EditorHost: what the dialogs and the editing commands use.
    MapState& State() override { return state_; }
    Settings& Config() override { return settings_; }
    Prompts& Ask() override { return *prompts_; }
    ShellLauncher* Launcher() override { return launcher_; }
    Notifier& Notices() override { return *this; }
    QWidget* DialogOwner() override { return this; }
    void MapChanged() override;
    bool CellAt(const QPoint& gridPos, int& col, int& row) const override;
    void ShowStatus(const QString& text) override;
    void SetPasteEnabled(bool enabled) override;
    void ChangeHotKey(std::uint16_t hotKey) override;
    void ColoursChanged() override;
    void ApplySettings() override;

    bool Modified = false;

    // Controls, named as in the window's design.
    QWidget* pnl1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton *StartButton = nullptr, *HelpButton = nullptr;
    QToolButton *RootButton = nullptr, *backButton = nullptr, *ForwardButton = nullptr,
                *SwitchButton = nullptr;
    QLabel* lblNote = nullptr;
    QLineEdit* SearchEdit = nullptr;
    NodeGridWidget* NodeGrid = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel = nullptr;
    QMenu *NodeMenu = nullptr, *StartMenu = nullptr, *HelpMenu = nullptr;
    QAction *NEdit, *NNewNode, *NDelect, *NCopy, *NPaste, *NSetroot, *N3, *N4, *NPasteFile,
        *NAddFile, *NBrowse;
    QAction *NNewFile1, *NOpenfile, *NConfig, *NReduce, *NExit;
    QAction *NReadme, *Nforum, *NAbout;
    QMenu* PopupMenu = nullptr;  // chosen by the last right press on the grid

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildTopBar();
    void BuildMenus();
    void BuildNodeMenu();
    void WireGrid();
    void WireCommands();
    void WireEditing();
    void LoadPictures();
    void UpdateNodeMenu();
    void RunAttachment(const TNode& node);
    // Loads the map file `fileName` (map bytes); shows what was repaired. Throws FileError.
    void LoadMapFromFile(const std::string& fileName);
    void SaveMapTo(const std::string& fileName);
    void SetCaptionFor(const QString& name);  // "<name> - Zelvane0.91", or the title alone
    enum class SaveOutcome { Cancelled, No, Saved, DialogCancelled };
    SaveOutcome AskToSave(std::string& savedPath);  // the save question; throws on a failed save
    void EndApplication();

    MapState state_;
    Settings settings_;
    std::unique_ptr<Prompts> ownPrompts_;
    std::unique_ptr<SoundPlayer> ownSound_;
    Prompts* prompts_;
    ShellLauncher* launcher_;
    SoundPlayer* sound_;
    QString programDir_;
    MapPreload* preload_;
    std::set<QAction*> unbuilt_;  // node-menu items without a command yet
    bool exiting_ = false;
    bool destroyed_ = false;
};

}  // namespace zelvane
