// The main window: the top bar with the tool bar, the note and the search box,
// the map grid behind it, the status bar, and the menus.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>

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

class FindListControl;
class GridKeys;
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

class TMForm : public QWidget, public ViewUi, public Notifier {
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
    // The search box takes the focus with its text selected, ready for a new search.
    void ReadyToType();

    // ViewUi: the user-interface steps of every relayout.
    void RepaintGrid() override;
    void PlayRefreshSound() override;
    void SetNoteCaption(const std::string& noteBytes) override;
    void SetBackForwardEnabled(bool back, bool forward) override;
    // Notifier: the store's warnings.
    void Warning(std::string_view text) override;

    // Runs `command` under the general error handler: an error ends the
    // command, shows the error box, and the program goes on. False on error.
    bool Guarded(const std::function<void()>& command);
    // Connects a menu item to its command (under the error handler) and lets
    // the node menu enable it.
    void ConnectCommand(QAction* item, std::function<void()> command);

    MapState& State() { return state_; }
    Settings& Config() { return settings_; }
    Prompts& Ask() { return *prompts_; }
    ShellLauncher* Launcher() { return launcher_; }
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
    QAction* NNewFather = nullptr;  // Shift+Insert on the grid: "新建..." as a father
    GridKeys* GridKeyInput = nullptr;
    FindListControl* FindList = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildTopBar();
    void BuildMenus();
    void BuildNodeMenu();
    void WireGrid();
    void WireCommands();
    void InstallKeyboard();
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
