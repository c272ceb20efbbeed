// The main window: the top bar with the tool bar, the note and the search box,
// the map grid behind it, the status bar, and the menus.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "dialogs/EditorHost.h"
#include "help/HelpWindow.h"
#include "platform/FileWatch.h"
#include "settings/RunPaths.h"
#include "settings/Settings.h"
#include "store/KnownFile.h"
#include "store/Notifier.h"
#include "view/MapState.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTimer;
class QToolButton;

namespace zelvane {

struct Arrival;
struct ArrivalOutcome;
class ButtonRow;
class EditingCommands;
class ElidedLabel;
class FindListControl;
struct DocumentFolders;
class MapDocument;
class MapPreload;
struct PromptSaveResult;
class QtSaveHost;
struct RecoveryCopy;
class NodeGridWidget;
class Prompts;
class ShellLauncher;
struct ShellOpenResult;
class SoundPlayer;

// What the window talks to outside itself; tests put in their own.
struct MainWindowDeps {
    Prompts* prompts = nullptr;         // default: message boxes and file dialogs
    ShellLauncher* launcher = nullptr;  // default: the real shell
    SoundPlayer* sound = nullptr;       // default: the sound module, loaded at the first sound
    QString programDir;                 // default: the program file's folder
    MapPreload* preload = nullptr;      // the map read ahead at start-up, if any
    // Where run-time files and the settings are. Default: as found from the
    // program's folder (FindRunPaths).
    RunPaths paths;
    std::string startMap;  // a map named on the command line (native, absolute)
    std::chrono::milliseconds saveDelay{2000};  // prompt saving after the first unsaved change
};

class MainWindow : public QWidget, public ViewUi, public Notifier, public EditorHost {
    Q_OBJECT
public:
    explicit MainWindow(const MainWindowDeps& deps = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up and shutdown.
    // Settings and the last map; the pictures come as the window is first
    // shown, the tray icon and the hot key after the first paint.
    void StartUp();
    void setVisible(bool visible) override;
    bool DesktopHooksReady() const { return desktopHooksReady_; }
    bool ConfirmClose();  // saves or asks to; true: the window may close
    void ShutDown();      // writes the exit settings; runs once
    // The session ends (a signal, the session manager, the display gone, or
    // the event loop ended without the window being closed): the map goes
    // where closing would save it, or to its recovery copy, without a
    // question; then the exit settings. Runs once. `displayGone`: nothing
    // may talk to the display any more.
    void EndSession(bool displayGone = false);
    // The session manager's commit request: the map and the settings are
    // saved without a question, and the program goes on.
    void SaveForSessionManager();
    bool MapLeft() const { return mapLeft_; }  // closed with its map saved or dropped

    // The Start menu.
    void NewMap();
    void CreateNewMap(const QString& name);  // the new-map dialog's OK
    void OpenMap();
    void CompactMap();
    void RestoreFromBackup();  // "恢复备份…"
    void ExitProgram();

    // The Help menu.
    void OpenReadme();
    void OpenForum();
    void ShowAbout();

    // The map view.
    void PlaceGrid();
    void ToggleCentreView();
    void GridPressed(Qt::MouseButton button, int xInCell);
    void GridHovered();
    void ShowNodeMenu(const QPoint& globalPos);
    // The search box takes the focus with its text selected, ready for a new search.
    void ReadyToType();
    FindListControl* FindList() const { return findList_; }  // under the search box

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
    void OpenInShell(const std::string& target, const std::string& params = {},
                     const std::string& workDir = {}) override;
    Notifier& Notices() override { return *this; }
    QWidget* DialogOwner() override { return this; }
    void MapChanged() override;
    bool CellAt(const QPoint& gridPos, int& col, int& row) const override;
    void ShowStatus(const QString& text) override;
    void SetPasteEnabled(bool enabled) override;
    void ChangeHotKey(std::uint16_t hotKey) override;
    void ColoursChanged() override;
    void ApplySettings() override;
    QString ResourceFile(const QString& relative) const override;
    std::string SettingsFile() const override;
    std::vector<std::string> AttachmentFolders() const override;
    // Opens `path` (native) as Open does with a chosen file, after the save
    // question for the map left.
    void OpenMapPath(const QString& path);

    // True for a map made with New until it is saved or dropped: leaving it
    // asks whether to save it.
    bool IsModified() const;
    // The map file as the window last read or wrote it.
    const KnownFile& MapFile() const;
    // The open map and how it is kept.
    MapDocument& Document() { return *doc_; }
    // The node menu while the last right press on the grid was on a node, else null.
    QMenu* PopupMenu() const { return popupMenu_; }

    HelpWindow* Help() const { return helpWindow_; }  // null before the first "说明"

    // The window's controls; read by the tray icon and by tests.
    struct Ui {
        QWidget* topBar = nullptr;  // tool bar, note and search box over the grid
        ButtonRow* toolBar = nullptr;
        QToolButton* startButton = nullptr;
        QToolButton* helpButton = nullptr;
        QToolButton* rootButton = nullptr;
        QToolButton* backButton = nullptr;
        QToolButton* forwardButton = nullptr;
        QToolButton* centreButton = nullptr;  // the grid centred, or shifted to the left
        ElidedLabel* noteLabel = nullptr;     // the current node's note
        QLineEdit* searchEdit = nullptr;
        NodeGridWidget* grid = nullptr;
        QStatusBar* statusBar = nullptr;
        QLabel* statusText = nullptr;

        QMenu* startMenu = nullptr;
        QAction* newMapAction = nullptr;
        QAction* openMapAction = nullptr;
        QAction* undoAction = nullptr;  // the last editing command (Ctrl+Z)
        QAction* redoAction = nullptr;  // the last one undone (Ctrl+Shift+Z, Ctrl+Y)
        QAction* settingsAction = nullptr;
        QAction* compactAction = nullptr;
        QAction* restoreBackupAction = nullptr;
        QAction* importAction = nullptr;            // "导入…"
        QAction* exportAction = nullptr;            // "导出…"
        QAction* checkAttachmentsAction = nullptr;  // "检查附件…"
        QAction* exitAction = nullptr;

        QMenu* helpMenu = nullptr;
        QAction* readmeAction = nullptr;
        QAction* forumAction = nullptr;
        QAction* aboutAction = nullptr;

        QMenu* nodeMenu = nullptr;
        QAction* editAttributesAction = nullptr;
        QAction* newNodeAction = nullptr;
        QAction* deleteLinkAction = nullptr;  // the link between the cell and its chain node
        QAction* copyNodeAction = nullptr;
        QAction* pasteNodeAction = nullptr;
        QAction* setRootAction = nullptr;
        QAction* moveAwayAction = nullptr;    // the cell's entry away from the centre
        QAction* moveCloserAction = nullptr;  // the cell's entry closer to the centre
        QAction* pasteFileAction = nullptr;
        QAction* addFileAction = nullptr;
        QAction* browseFolderAction = nullptr;  // the attachment's folder
        QAction* newFatherAction = nullptr;     // not in the menu: Shift+Insert on the grid
    };
    // The search box is there once the window has been shown.
    const Ui& Controls() const { return ui_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString ProgramDir() const;  // the program file's folder, unless the start chose one
    void BuildTopBar();
    void BuildMenus();
    void BuildNodeMenu();
    void WireGrid();
    void WireCommands();
    void WireEditing();
    void WireUndo();
    void WireExchange();
    void WireKeyboard();
    void UndoLastEdit();
    void RedoLastEdit();
    void LoadPictures();
    void FinishBars();
    void BuildSearchBox();
    std::array<QToolButton*, 6> TopBarButtons() const;
    void PlaceBars();
    void UpdateNodeMenu();
    void RunAttachment(const TNode& node);
    void ReportLaunchFailure(const ShellOpenResult& failure);
    // Loads the map file `fileName` (map bytes); shows what was repaired. Throws FileError.
    void LoadMapFromFile(const std::string& fileName);
    void ShowRepairs(const LoadReport& report);
    // The map named on the command line at start; a box says why it cannot be opened.
    bool OpenStartMap(const std::string& fileName);
    void OpenMapFrom(const QString& path);    // empty: the file the open dialog gives
    void SetCaptionFor(const QString& name);  // "<name> - Zelvane0.91", or the title alone
    void ShowMapCaption();                    // the open map's, as Open and New show it
    // Another map is about to become the open one: a dialog of the map left
    // (attributes, paste, a question) is closed unapplied. `keep`: the
    // dialog that asked for the change.
    void CloseMapDialogs(const QWidget* keep = nullptr);
    enum class SaveOutcome { Cancelled, No, Saved, DialogCancelled };
    SaveOutcome AskToSave(std::string& savedPath);  // the save question; throws on a failed save
    void EndApplication();
    // The open map reaches its file before it is left (close, Exit, Open,
    // New). Asks when the file changed behind the program's back, and offers
    // a way out of a failed save. False: the user stays with the map.
    bool LeaveMap();
    // Saves to `name` (map bytes); `checked` against what was read from it.
    // On success FileName becomes the name written and the map is no longer new.
    bool SaveWithWayOut(std::string name, bool checked);
    bool LeaveUnsaved();  // a recovery copy, and where it is
    void LoadOtherVersion();
    // Recovery copies and backups in the user's state and data folders.
    static DocumentFolders DocumentFoldersOfUser();
    // Prompt saving follows the open map: its file, its recovery copy, or nothing.
    void WireKeeping();
    void MapMayHaveChanged();  // after each relayout
    // No prompt save runs or starts while a command saves, loads or asks;
    // prompt saving resumes with whatever map is open when it ends.
    struct KeepingPause {
        MainWindow* window;
        ~KeepingPause();
    };
    [[nodiscard]] KeepingPause PauseKeeping();
    void PromptSaved(const PromptSaveResult& result);
    // What a save did besides writing the map (another version kept as a
    // conflict copy, backups that failed): told in a box `now` or once the
    // current command ends, or at the next start when the session is ending.
    // `staying`: the window stays on the map, so a version the save set
    // beside is merged in rather than told.
    void TellSaveNotes(std::string theirsKeptAt, const std::string& backupFailure, bool now,
                       bool staying = false);
    // A version a save set beside the map that could not be merged in.
    void TellKeptBesideBySave(const std::string& path);
    void SaveQuietly();
    void ShowNoticeLeft();  // what the end of the last session could not say
    // The recovery copies at start: true when one of them became the open map.
    bool OfferRecovery();
    bool Recover(const RecoveryCopy& copy);

    // Other versions of the map arriving (MainWindowMerging.cpp).
    void WireMerging();
    void FollowMapFile();    // the open map's file is watched
    void LookForArrivals();  // the file changed, or a file appeared beside it
    void TakeArrival(const Arrival& arrival, bool final);
    void TellArrival(const ArrivalOutcome& outcome);
    void LeaveMergeNotice();  // what the session's end merged, said at the next start

    Ui ui_;
    // The open map; the keeper's host goes after it, once its last save is done.
    std::unique_ptr<QtSaveHost> saveHost_;
    std::unique_ptr<MapDocument> doc_;
    MapState& state_;
    Settings settings_;
    std::unique_ptr<Prompts> ownPrompts_;
    std::unique_ptr<SoundPlayer> ownSound_;
    Prompts* prompts_ = nullptr;
    ShellLauncher* launcher_ = nullptr;
    SoundPlayer* sound_ = nullptr;
    QString programDir_;
    bool desktopHooksReady_ = false;
    bool shownOnce_ = false;  // the bars are made and the pictures read
    MapPreload* preload_ = nullptr;
    RunPaths paths_;
    std::string startMap_;
    bool toldKeptBoth_ = false;        // the box about a map kept beside was shown
    bool toldSaveFailed_ = false;      // the box about a failing prompt save was shown
    bool mapLeft_ = false;             // the window was closed with its map saved or dropped
    bool quiet_ = false;               // no box may be shown: the session is ending
    std::set<QAction*> unbuilt_;       // node-menu items without a command yet
    QMenu* popupMenu_ = nullptr;       // chosen by the last right press on the grid
    QPointer<HelpWindow> helpWindow_;  // made at the first "说明"
    FindListControl* findList_ = nullptr;
    bool exiting_ = false;
    bool destroyed_ = false;
    std::unique_ptr<FileWatch> watch_;
    QTimer* arrivalRetry_ = nullptr;
    int unsettledLooks_ = 0;     // looks at a file still being written
    bool looksHeld_ = false;     // a start's first look waits for the first frame
    bool lookHeldBack_ = false;  // and one was asked for meanwhile
    bool lookingAtArrivals_ = false;
    std::set<std::string> toldLeftAlone_;  // files beside the map that are no version of it
    // Versions our own saves set beside the map (another program wrote one in
    // the moment of the write): merged like any conflict file, and only one
    // that cannot be merged is told in a box.
    std::set<std::string> setBesideBySave_;
};

}  // namespace zelvane
