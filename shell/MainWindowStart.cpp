// Start-up, the close query and shutdown of the main window.
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QToolButton>
#include <utility>

#include "dialogs/AppInfo.h"
#include "dialogs/Prompts.h"
#include "document/MapDocument.h"
#include "grid/NodeGridWidget.h"
#include "platform/QtSaveHost.h"
#include "platform/QtText.h"
#include "platform/SoundPlayer.h"
#include "platform/StartupTrace.h"
#include "settings/AttachmentPlace.h"
#include "settings/PathHelpers.h"
#include "settings/RunPaths.h"
#include "shell/AfterFirstPaint.h"
#include "shell/MainHotKey.h"
#include "shell/MainWindow.h"
#include "shell/TrayIcon.h"
#include "store/MapFile.h"
#include "store/MapPreload.h"
#include "view/Navigation.h"

namespace zelvane {
namespace {

// A 32 x 32 picture with white as its transparent colour.
QPixmap LoadPicture(const QString& relativePath, QString& error) {
    const QString path = QFileInfo(relativePath).absoluteFilePath();
    QImage image(path);
    if (image.isNull()) {
        error = QStringLiteral("无法加载图片 \"%1\"").arg(path);
        return {};
    }
    QPixmap picture = QPixmap::fromImage(image);
    picture.setMask(picture.createMaskFromColor(QColor(255, 255, 255), Qt::MaskInColor));
    return picture;
}

// On a screen scaled by 2 or more, the same picture drawn at double size
// (":/URL@2x.png" beside "res/URL.bmp"), if the file loaded; else `picture`.
QPixmap Sharper(const QPixmap& picture, const QString& relativePath) {
    if (picture.isNull() || qApp->devicePixelRatio() < 1.5) return picture;
    QPixmap twice(QStringLiteral(":/%1@2x.png").arg(QFileInfo(relativePath).completeBaseName()));
    if (twice.isNull()) return picture;
    twice.setDevicePixelRatio(2);
    return twice;
}

}  // namespace

MainWindow::~MainWindow() { ShutDown(); }

QString MainWindow::ResourceFile(const QString& relative) const {
    return QString::fromStdString(paths_.resourceDir) + u'/' + relative;
}

std::string MainWindow::SettingsFile() const { return paths_.settingsFile; }

QString MainWindow::ProgramDir() const {
    return programDir_.isEmpty() ? QCoreApplication::applicationDirPath() : programDir_;
}

std::vector<std::string> MainWindow::AttachmentFolders() const {
    const QString cwd = QDir::currentPath();
    return zelvane::AttachmentFolders(AbsoluteMapPath(settings_.FileName, cwd.toStdString()),
                                      QStringToGb(cwd), QStringToGb(ProgramDir()));
}

void MainWindow::LoadPictures() {
    QString error;
    const QPixmap url = LoadPicture(ResourceFile(kUrlPicturePath), error);
    if (!error.isEmpty()) prompts_->Error(error);
    error.clear();
    const QPixmap noIcon = LoadPicture(ResourceFile(kNoIconPicturePath), error);
    if (!error.isEmpty()) prompts_->Error(error);
    // A missing picture leaves its place empty; the rest of the start goes on.
    ui_.grid->SetPictures(Sharper(url, kUrlPicturePath), Sharper(noIcon, kNoIconPicturePath));
}

void MainWindow::StartUp() {
    Guarded([this] { LoadSettings(settings_, SettingsFile()); });
    // A relative map path names a file beside the settings file.
    settings_.FileName = AbsoluteMapPath(settings_.FileName, FolderOf(paths_.settingsFile));
    const std::string remembered = settings_.FileName;
    // Neither shows in the first frame, and both wait on the desktop (the
    // tray's owner, the X server, the portal): they come once the window is
    // on the screen, and so does the look for other versions of the map
    // (reading the folder beside it and any conflict files there).
    looksHeld_ = true;
    AfterFirstPaint(*ui_.grid, [this] {
        SetUpTrayIcon(*this);
        RegisterMainHotKey(*this);  // a combination held elsewhere fails silently
        ApplyShowTray(*this);
        desktopHooksReady_ = true;
        looksHeld_ = false;
        if (std::exchange(lookHeldBack_, false)) arrivalRetry_->start(0);
    });
    ui_.grid->ApplyGeometry();
    PlaceGrid();
    ShowNoticeLeft();
    if (OfferRecovery()) {
        MapMayHaveChanged();  // the recovered map is not in its file yet
        return;
    }
    // The map named on the command line; when it cannot be opened, a box says
    // why and the remembered map opens instead.
    if (!startMap_.empty() && OpenStartMap(FromNativePath(startMap_))) return;
    if (!remembered.empty() &&
        QFileInfo(QString::fromStdString(ToNativePath(remembered))).isFile()) {
        if (Guarded([&] { LoadMapFromFile(remembered); })) {
            ShowInCentre(state_, state_.Nodes().Root, *this);
            ShowMapCaption();
            return;
        }
    }
    // Missing or unreadable: start without a map.
    doc_->Close();
    settings_.FileName.clear();
    SetCaptionFor({});
}

bool MainWindow::OpenStartMap(const std::string& fileName) {
    const QString shown = QFile::decodeName(QByteArray::fromStdString(ToNativePath(fileName)));
    const QFileInfo info(shown);
    QString reason;
    if (!info.exists()) {
        reason = QStringLiteral("文件不存在");
    } else if (info.isDir()) {
        reason = QStringLiteral("这是一个文件夹，不是地图文件");
    } else if (!info.isFile()) {
        reason = QStringLiteral("这不是普通文件");
    } else {
        try {
            LoadMapFromFile(fileName);
            ShowInCentre(state_, state_.Nodes().Root, *this);
            ShowMapCaption();
            return true;
        } catch (const std::exception& e) {
            reason = info.isReadable() ? QString::fromUtf8(e.what())
                                       : QStringLiteral("没有读取它的权限");
        }
    }
    prompts_->Error(QStringLiteral("无法打开地图“%1”：%2").arg(shown, reason));
    return false;
}

// The pictures and the bars' text are not needed for the window's size: they
// are read and measured once the window is to be mapped, while the window
// manager frames it, before the first frame is drawn.
void MainWindow::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (!visible || shownOnce_) return;
    shownOnce_ = true;
    FinishBars();
    LoadPictures();
    TraceStartup("bars");
    for (QToolButton* button : TopBarButtons())
        button->icon().pixmap(button->iconSize(), devicePixelRatioF());
}

void MainWindow::LoadMapFromFile(const std::string& fileName) {
    LoadReport report;
    doc_->Open(fileName, &report, preload_);
    TraceStartup("map");
    FollowMapFile();  // and the conflict files beside it are looked for
    ShowRepairs(report);
}

void MainWindow::ShowRepairs(const LoadReport& report) {
    if (report.repairs.empty()) return;
    QStringList lines;
    for (const std::string& repair : report.repairs) lines << QString::fromStdString(repair);
    prompts_->Warning(QStringLiteral("地图文件有损坏，已修复：\n") + lines.join(u'\n'));
}

void MainWindow::SetCaptionFor(const QString& name) {
    setWindowTitle(name.isEmpty() ? kAppTitle : name + kCaptionSeparator + kAppTitle);
}

void MainWindow::ShowMapCaption() {
    const std::string& name = doc_->FileName();
    if (name.empty()) return SetCaptionFor({});
    // A new map by its file's name with the extension, a saved one by its title.
    if (doc_->IsNew()) return SetCaptionFor(GbToQString(name.substr(name.rfind('/') + 1)));
    SetCaptionFor(GbToQString(FileTitle(name)));
}

void MainWindow::CloseMapDialogs(const QWidget* keep) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (!dialog || dialog == keep || !dialog->isVisible()) continue;
        if (dialog->parentWidget() == nullptr || dialog->parentWidget()->window() != this) continue;
        dialog->reject();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (exiting_ || ConfirmClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool MainWindow::ConfirmClose() {
    if (!doc_->HasMap()) return mapLeft_ = true;
    const KeepingPause pause = PauseKeeping();
    bool mayClose = false;  // stays false when the user stays: nothing is lost
    Guarded([&] {
        if (!doc_->IsNew()) {
            mayClose = LeaveMap();
            return;
        }
        std::string savedPath;
        const SaveOutcome outcome = AskToSave(savedPath);
        mayClose = outcome != SaveOutcome::Cancelled;
    });
    mapLeft_ = mayClose;  // prompt saving ends with the window
    return mayClose;
}

void MainWindow::ShutDown() {
    if (destroyed_) return;
    destroyed_ = true;
    UnregisterMainHotKey(*this);
    Guarded([&] { SaveExitSettingsTo(settings_, paths_.settingsFile); });
}

}  // namespace zelvane
