// The main window's controls and their places.
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "editing/EditingCommands.h"
#include "shell/AppInfo.h"
#include "shell/MainForm.h"
#include "shell/Prompts.h"
#include "shell/SoundPlayer.h"
#include "platform/LazySoundPlayer.h"
#include "view/NodeGridWidget.h"

namespace zelvane {
namespace {

// These heights are shared by resizeEvent and PlaceGrid, which allow for the top bar and the
// status bar.
constexpr int kTopBarHeight = 31;
constexpr int kStatusBarHeight = 21;
constexpr int kSearchWidth = 121, kSearchHeight = 21;

// The icon comes from the resource path ":/toolbar/<picture>.png". A tool tip is set only for a
// non-empty hint.
QToolButton* AddButton(QToolBar* bar, const QString& name, const QString& caption,
                       const QString& picture, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(QIcon(QStringLiteral(":/toolbar/") + picture + QStringLiteral(".png")));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setMinimumSize(71, 30);
    b->setMaximumHeight(30);
    b->setAutoRaise(true);
    if (!hint.isEmpty()) b->setToolTip(hint);
    bar->addWidget(b);
    return b;
}

}  // namespace

// The controls must be built in this order. The grid comes first; BuildMenus hangs the menus on
// StartButton and HelpButton from BuildTopBar. The wiring and the keyboard come last, because they
// use the grid, the search box, the buttons and the menu items.
TMForm::TMForm(const MainFormDeps& deps, QWidget* parent)
    : QWidget(parent),
      prompts_(deps.prompts),
      launcher_(deps.launcher),
      sound_(deps.sound),
      programDir_(deps.programDir),
      preload_(deps.preload) {
    setObjectName(QStringLiteral("MForm"));
    setWindowTitle(kAppTitle);
    // A missing Prompts or SoundPlayer is replaced by one this window owns through ownPrompts_ or
    // ownSound_. prompts_ and sound_ point at whichever one is in use.
    if (!prompts_) prompts_ = (ownPrompts_ = std::make_unique<QtPrompts>(this)).get();
    if (!sound_) sound_ = (ownSound_ = std::make_unique<LazySoundPlayer>()).get();
    resize(775, 540);
    // The window is centred in the primary screen's available area; without a screen it keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    setMinimumSize(480, 320);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    NodeGrid = new NodeGridWidget(state_, settings_, this);
    BuildTopBar();
    BuildMenus();
    BuildNodeMenu();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setAutoFillBackground(true);
    StatusBar1->setBackgroundRole(QPalette::Button);
    StatusPanel = new QLabel(StatusBar1);
    StatusBar1->addWidget(StatusPanel, 1);
    WireGrid();
    WireCommands();
    InstallEditingCommands(*this);
    InstallKeyboard();
}

void TMForm::BuildTopBar() {
    pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setAutoFillBackground(true);
    pnl1->setBackgroundRole(QPalette::Button);
    ToolBar1 = new QToolBar(pnl1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(24, 24));
    StartButton = AddButton(ToolBar1, "StartButton", QStringLiteral("开始"), "start", {});
    HelpButton = AddButton(ToolBar1, "HelpButton", QStringLiteral("帮助"), "help", {});
    auto* divider = new QWidget(ToolBar1);
    divider->setFixedWidth(8);
    ToolBar1->addWidget(divider);
    RootButton = AddButton(ToolBar1, "RootButton", QStringLiteral("根节点"), "root",
                           QStringLiteral("转到根节点"));
    backButton = AddButton(ToolBar1, "backButton", QStringLiteral("后退"), "back",
                           QStringLiteral("后退"));
    ForwardButton = AddButton(ToolBar1, "ForwardButton", QStringLiteral("前进"), "forward",
                              QStringLiteral("前进"));
    SwitchButton = AddButton(ToolBar1, "SwitchButton", QStringLiteral("切换"), "switch",
                             QStringLiteral("中心位置"));

    lblNote = new QLabel(pnl1);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    QFont noteFont = lblNote->font();
    noteFont.setPixelSize(15);
    lblNote->setFont(noteFont);
    lblNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    SearchEdit = new QLineEdit(pnl1);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setPlaceholderText(QStringLiteral("搜索节点"));
    SearchEdit->setToolTip(QStringLiteral("搜索节点"));
}

void TMForm::BuildMenus() {
    StartMenu = new QMenu(this);
    StartMenu->setObjectName(QStringLiteral("StartMenu"));
    NNewFile1 = StartMenu->addAction(QStringLiteral("新建"));
    NOpenfile = StartMenu->addAction(QStringLiteral("打开"));
    StartMenu->addSeparator();
    NConfig = StartMenu->addAction(QStringLiteral("配置"));
    NReduce = StartMenu->addAction(QStringLiteral("压缩数据"));
    NExit = StartMenu->addAction(QStringLiteral("退出"));
    NConfig->setEnabled(false);  // the settings dialog connects it
    StartButton->setMenu(StartMenu);
    StartButton->setPopupMode(QToolButton::InstantPopup);

    HelpMenu = new QMenu(this);
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    NReadme = HelpMenu->addAction(QStringLiteral("说明"));
    Nforum = HelpMenu->addAction(QStringLiteral("访问论坛"));
    NAbout = HelpMenu->addAction(QStringLiteral("关于"));
    HelpButton->setMenu(HelpMenu);
    HelpButton->setPopupMode(QToolButton::InstantPopup);
}

void TMForm::BuildNodeMenu() {
    NodeMenu = new QMenu(this);
    NodeMenu->setObjectName(QStringLiteral("NodeMenu"));
    auto add = [this](const char* caption) {
        return NodeMenu->addAction(QString::fromUtf8(caption));
    };
    NEdit = add("编辑属性...");
    NNewNode = add("新建...");
    NDelect = add("删除");
    NCopy = add("复制");
    NPaste = add("粘贴...");
    NodeMenu->addSeparator();
    NSetroot = add("设为根节点");
    N3 = add("远离中间");
    N4 = add("靠近中间");
    NodeMenu->addSeparator();
    NPasteFile = add("粘贴文件...");
    NAddFile = add("添加文件...");
    NBrowse = add("浏览附件目录");
    NNewFather = new QAction(this);  // not in the menu: Shift+Insert on the grid
    NNewFather->setObjectName(QStringLiteral("NNewFather"));
    // Every item listed here stays disabled until ConnectCommand reaches it, so a node-menu item
    // with no command cannot be chosen.
    unbuilt_ = {NEdit, NNewNode, NNewFather, NDelect, NCopy, NPaste, NPasteFile, NAddFile, NBrowse};
    for (QAction* item : unbuilt_) item->setEnabled(false);
}

void TMForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    // The top bar spans the width, and the tool bar keeps its preferred width. The search box sits
    // 4 pixels from the right edge, and the note fills the gap between them.
    pnl1->setGeometry(0, 0, w, kTopBarHeight);
    const QSize bar = ToolBar1->sizeHint();
    ToolBar1->setGeometry(0, 0, bar.width(), kTopBarHeight);
    SearchEdit->setGeometry(w - kSearchWidth - 4, 5, kSearchWidth, kSearchHeight);
    // The note's width is clamped at zero. For example, with a width of 775 and a tool bar 400
    // wide, it gets 775 - 121 - 8 - 400 = 246.
    lblNote->setGeometry(bar.width(), 0, std::max(0, w - kSearchWidth - 8 - bar.width()),
                         kTopBarHeight);
    StatusBar1->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
    // Both bars are raised so the grid, placed afterwards, stays behind them.
    pnl1->raise();
    StatusBar1->raise();
    PlaceGrid();
}

void TMForm::PlaceGrid() {
    // Halving truncates towards zero, as the design's integer division did.
    const int H = height() + kTopBarHeight - kStatusBarHeight - NodeGrid->height();
    const int V = width() - NodeGrid->width();
    if (settings_.CenterView) {
        NodeGrid->move(V / 2, H / 2);
    } else {
        // Off centre, the grid moves left by NodeWidth + 38 and up by 76 from the centred place.
        // Halves of negative room round towards zero, so -5 / 2 = -2.
        NodeGrid->move(V / 2 - settings_.NodeWidth - 38, H / 2 - 76);
    }
}

void TMForm::SwitchButtonClick() {
    // The flipped setting stays in settings_, and the grid moves at once.
    settings_.CenterView = !settings_.CenterView;
    PlaceGrid();
}

}  // namespace zelvane
