// The main window's controls and their places.
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include "dialogs/AppInfo.h"
#include "dialogs/Prompts.h"
#include "grid/NodeGridWidget.h"
#include "help/BuildInfo.h"
#include "platform/LazyFileIcon.h"
#include "platform/LazySoundPlayer.h"
#include "platform/QtSaveHost.h"
#include "platform/ScreenFit.h"
#include "platform/SoundPlayer.h"
#include "settings/RunPaths.h"
#include "shell/ButtonRow.h"
#include "shell/ElidedLabel.h"
#include "shell/MainWindow.h"
#include "shell/TopBarLayout.h"
#include "document/MapDocument.h"

namespace zelvane {
namespace {

// Height of the status bar in pixels. PlaceBars puts it at the bottom edge (height minus 21), and
// PlaceGrid takes it out of the room left for the grid.
constexpr int kStatusBarHeight = 21;

// Makes a tool button with its text beside the picture, puts it at the end of the row through
// ButtonRow::Add and returns it, so the caller can keep it in ui_ and later give it a menu. An
// empty hint leaves the button with no tool tip.
QToolButton* AddButton(ButtonRow* bar, const QString& name, const QString& caption,
                       const QString& picture, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(caption);
    // A picture at double size for screens scaled by 2.
    b->setIcon(
        LazyFileIcon::Make({{QStringLiteral(":/toolbar/%1.png").arg(picture), {24, 24}},
                            {QStringLiteral(":/toolbar/%1@2x.png").arg(picture), {48, 48}}}));
    // The icon keeps 24 logical pixels whichever of the two files is drawn.
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Setting both the minimum and the maximum height fixes the height at 30, inside the 31-pixel
    // top bar. Width starts at 71 and can grow with the caption.
    b->setMinimumSize(71, 30);
    b->setMaximumHeight(30);
    b->setAutoRaise(true);
    if (!hint.isEmpty()) b->setToolTip(hint);
    bar->Add(b);
    return b;
}

}  // namespace

// Members are set up in the order they are declared, not the order of this list. saveHost_ must
// come before doc_, which takes *saveHost_, and doc_ before state_, which is read from it. When no
// settings file is given in deps.paths, the run paths are worked out from the program's folder.
MainWindow::MainWindow(const MainWindowDeps& deps, QWidget* parent)
    : QWidget(parent),
      saveHost_(std::make_unique<QtSaveHost>()),
      doc_(std::make_unique<MapDocument>(*saveHost_, DocumentFoldersOfUser(), deps.saveDelay)),
      state_(doc_->State()),
      prompts_(deps.prompts),
      launcher_(deps.launcher),
      sound_(deps.sound),
      programDir_(deps.programDir),
      preload_(deps.preload),
      paths_(deps.paths.settingsFile.empty() ? FindRunPaths(ProgramDir().toStdString())
                                             : deps.paths),
      startMap_(deps.startMap) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(kAppTitle);
    // When deps supplies no prompts or sound player, the window makes its own. It holds them in
    // ownPrompts_ and ownSound_, so the raw pointers stay valid for as long as the window lives.
    if (!prompts_) prompts_ = (ownPrompts_ = std::make_unique<QtPrompts>(this)).get();
    if (!sound_) {
        const QString modules = QString::fromStdString(paths_.moduleDir);
        // Reads paths_.moduleDir, which the initialiser list has already filled.
        sound_ = (ownSound_ = std::make_unique<LazySoundPlayer>(modules)).get();
    }
    WireKeeping();
    WireMerging();
    resize(775, 540);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    // The grid gets references to state_ and settings_ and is created before the bars. PlaceBars
    // later raises the bars above it wherever the grid has been moved.
    ui_.grid = new NodeGridWidget(state_, settings_, this);
    BuildTopBar();
    // Must follow BuildTopBar, because it attaches the menus to startButton and helpButton.
    BuildMenus();
    BuildNodeMenu();
    // The label is made here but goes into a status bar only in FinishBars.
    ui_.statusText = new QLabel(this);
    ui_.statusText->setObjectName(QStringLiteral("statusText"));
    // Named by what it says, so that each change is told; the bar says what it is.
    ui_.statusText->setAccessibleDescription(QStringLiteral("状态栏"));
    // Both bars measure their text, which loads the fonts: they are laid out,
    // and the status bar made, once the window is to be mapped (FinishBars).
    ui_.statusText->hide();
    ui_.topBar->hide();
    // The Wire steps run after every control and menu exists. WireUndo, for example, connects
    // ui_.undoAction and ui_.startMenu.
    WireGrid();
    WireCommands();
    WireEditing();
    WireUndo();
    WireExchange();
    WireKeyboard();
    // A first minimum. FinishBars widens it once the tool bar's width is known.
    setMinimumSize(480, 320);
    // Inside the screen's free area with its title bar, at any scale.
    PlaceOnScreen(*this);
}

// Builds the search box and the status bar, then lays out both bars. PlaceBars uses searchEdit and
// statusBar, which exist only from here on.
void MainWindow::FinishBars() {
    BuildSearchBox();
    ui_.statusBar = new QStatusBar(this);
    ui_.statusBar->setObjectName(QStringLiteral("statusBar"));
    ui_.statusBar->setAccessibleName(QStringLiteral("状态栏"));
    ui_.statusBar->setAutoFillBackground(true);
    ui_.statusBar->setBackgroundRole(QPalette::Button);
    ui_.statusBar->addWidget(ui_.statusText, 1);
    // Narrow enough for small screens, never so narrow that the top bar overlaps.
    setMinimumSize(std::max(480, MinimumTopBarWidth(ui_.toolBar->sizeHint().width())), 320);
    PlaceBars();
    ui_.topBar->show();
    ui_.statusText->show();
    ui_.statusBar->show();
}

// The top bar holds the tool bar row at its left and the note label. BuildSearchBox adds the
// search box later, from FinishBars.
void MainWindow::BuildTopBar() {
    ui_.topBar = new QWidget(this);
    ui_.topBar->setObjectName(QStringLiteral("topBar"));
    ui_.topBar->setAutoFillBackground(true);
    ui_.topBar->setBackgroundRole(QPalette::Button);
    ui_.toolBar = new ButtonRow(ui_.topBar);
    ui_.toolBar->setObjectName(QStringLiteral("toolBar"));
    ui_.startButton = AddButton(ui_.toolBar, "startButton", QStringLiteral("开始"), "start", {});
    ui_.helpButton = AddButton(ui_.toolBar, "helpButton", QStringLiteral("帮助"), "help", {});
    // An 8-pixel gap that separates the Start and Help buttons from the navigation buttons.
    auto* divider = new QWidget(ui_.toolBar);
    divider->setFixedWidth(8);
    ui_.toolBar->Add(divider);
    ui_.rootButton = AddButton(ui_.toolBar, "rootButton", QStringLiteral("根节点"), "root",
                               QStringLiteral("转到根节点"));
    ui_.backButton = AddButton(ui_.toolBar, "backButton", QStringLiteral("后退"), "back",
                               QStringLiteral("后退"));
    ui_.forwardButton = AddButton(ui_.toolBar, "forwardButton", QStringLiteral("前进"), "forward",
                                  QStringLiteral("前进"));
    ui_.centreButton = AddButton(ui_.toolBar, "centreButton", QStringLiteral("切换"), "switch",
                                 QStringLiteral("中心位置"));

    // The note label gets its size and place only from PlaceBars, through PlaceTopBar.
    ui_.noteLabel = new ElidedLabel(ui_.topBar);
    ui_.noteLabel->setObjectName(QStringLiteral("noteLabel"));
    QFont noteFont = ui_.noteLabel->font();
    noteFont.setPixelSize(15);
    ui_.noteLabel->setFont(noteFont);
    ui_.noteLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Start and Help open their menus on the first press (InstantPopup), not after a hold. The Start
// menu also serves as the tray icon's context menu.
void MainWindow::BuildMenus() {
    ui_.startMenu = new QMenu(this);
    ui_.startMenu->setObjectName(QStringLiteral("startMenu"));
    ui_.newMapAction = ui_.startMenu->addAction(QStringLiteral("新建"));
    ui_.openMapAction = ui_.startMenu->addAction(QStringLiteral("打开"));
    ui_.undoAction = ui_.startMenu->addAction(QStringLiteral("撤销"));
    ui_.redoAction = ui_.startMenu->addAction(QStringLiteral("重做"));
    ui_.startMenu->addSeparator();
    ui_.importAction = ui_.startMenu->addAction(QStringLiteral("导入…"));
    ui_.exportAction = ui_.startMenu->addAction(QStringLiteral("导出…"));
    ui_.checkAttachmentsAction = ui_.startMenu->addAction(QStringLiteral("检查附件…"));
    ui_.startMenu->addSeparator();
    ui_.settingsAction = ui_.startMenu->addAction(QStringLiteral("配置"));
    ui_.compactAction = ui_.startMenu->addAction(QStringLiteral("压缩数据"));
    ui_.restoreBackupAction = ui_.startMenu->addAction(QStringLiteral("恢复备份…"));
    ui_.exitAction = ui_.startMenu->addAction(QStringLiteral("退出"));
    ui_.settingsAction->setEnabled(false);  // the settings dialog connects it
    ui_.startButton->setMenu(ui_.startMenu);
    ui_.startButton->setPopupMode(QToolButton::InstantPopup);

    ui_.helpMenu = new QMenu(this);
    ui_.helpMenu->setObjectName(QStringLiteral("helpMenu"));
    ui_.readmeAction = ui_.helpMenu->addAction(QStringLiteral("说明"));
    ui_.forumAction = ui_.helpMenu->addAction(QStringLiteral("访问论坛"));
    ui_.forumAction->setVisible(!kHomePage.isEmpty());  // the build gave no page
    ui_.aboutAction = ui_.helpMenu->addAction(QStringLiteral("关于"));
    ui_.helpButton->setMenu(ui_.helpMenu);
    ui_.helpButton->setPopupMode(QToolButton::InstantPopup);
}

// The node context menu. newFatherAction is parented to the window but never added to the menu.
void MainWindow::BuildNodeMenu() {
    ui_.nodeMenu = new QMenu(this);
    ui_.nodeMenu->setObjectName(QStringLiteral("nodeMenu"));
    auto add = [this](const char* caption) {
        return ui_.nodeMenu->addAction(QString::fromUtf8(caption));
    };
    ui_.editAttributesAction = add("编辑属性...");
    ui_.newNodeAction = add("新建...");
    ui_.deleteLinkAction = add("删除");
    ui_.copyNodeAction = add("复制");
    ui_.pasteNodeAction = add("粘贴...");
    ui_.nodeMenu->addSeparator();
    ui_.setRootAction = add("设为根节点");
    ui_.moveAwayAction = add("远离中间");
    ui_.moveCloserAction = add("靠近中间");
    ui_.nodeMenu->addSeparator();
    ui_.pasteFileAction = add("粘贴文件...");
    ui_.addFileAction = add("添加文件...");
    ui_.browseFolderAction = add("浏览附件目录");
    ui_.newFatherAction = new QAction(this);
    ui_.newFatherAction->setObjectName(QStringLiteral("newFatherAction"));
    // Every action listed in unbuilt_ starts disabled. The root and move actions are not listed,
    // so they start enabled.
    unbuilt_ = {ui_.editAttributesAction, ui_.newNodeAction,      ui_.deleteLinkAction,
                ui_.copyNodeAction,       ui_.pasteNodeAction,    ui_.pasteFileAction,
                ui_.addFileAction,        ui_.browseFolderAction, ui_.newFatherAction};
    for (QAction* item : unbuilt_) item->setEnabled(false);
}

// The bars are placed here only once shownOnce_ is set. The grid is placed again on every resize.
void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (shownOnce_) PlaceBars();  // else FinishBars places them
    PlaceGrid();
}

// The top bar spans the full width at the top, with the tool bar at its left sized to its size
// hint. PlaceTopBar decides the search box and note rectangles. The raise calls keep both bars
// above the grid, which PlaceGrid may move under them.
void MainWindow::PlaceBars() {
    const int w = width(), h = height();
    ui_.topBar->setGeometry(0, 0, w, kTopBarHeight);
    const QSize bar = ui_.toolBar->sizeHint();
    ui_.toolBar->setGeometry(0, 0, bar.width(), kTopBarHeight);
    const TopBarPlaces places = PlaceTopBar(w, bar.width());
    ui_.searchEdit->setGeometry(places.search);
    ui_.noteLabel->setGeometry(places.note);
    ui_.statusBar->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
    ui_.topBar->raise();
    ui_.statusBar->raise();
}

// H and V are the spare height and width around the grid. With the window at 775×540 and the grid
// at 500×400, H = 540 + 31 − 21 − 400 = 150 and V = 275, so a centred grid goes to (137, 75). A
// negative V of −5 gives x = −2.
void MainWindow::PlaceGrid() {
    // Halving truncates towards zero, as the design's integer division did.
    const int H = height() + kTopBarHeight - kStatusBarHeight - ui_.grid->height();
    const int V = width() - ui_.grid->width();
    if (settings_.CenterView) {
        ui_.grid->move(V / 2, H / 2);
    } else {
        // With the centred view off, the grid moves left by NodeWidth + 38 and up by 76 from its
        // centred place.
        ui_.grid->move(V / 2 - settings_.NodeWidth - 38, H / 2 - 76);
    }
}

// Flips the setting and moves the grid at once; the bars stay where they are.
void MainWindow::ToggleCentreView() {
    settings_.CenterView = !settings_.CenterView;
    PlaceGrid();
}

}  // namespace zelvane
