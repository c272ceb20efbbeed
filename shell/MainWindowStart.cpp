// Start-up, the close query and shutdown of the main window.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QToolButton>

#include "dialogs/AppInfo.h"
#include "dialogs/Prompts.h"
#include "grid/NodeGridWidget.h"
#include "platform/QtSaveHost.h"
#include "platform/QtText.h"
#include "platform/SoundPlayer.h"
#include "settings/AttachmentPlace.h"
#include "settings/PathHelpers.h"
#include "settings/RunPaths.h"
#include "shell/AfterFirstPaint.h"
#include "shell/MainHotKey.h"
#include "shell/MainWindow.h"
#include "shell/TrayIcon.h"
#include "store/BackupStore.h"
#include "store/MapFile.h"
#include "store/MapKeeper.h"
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
    if (!paths_) return relative;  // the working directory, as tests set it up
    return QString::fromStdString(paths_->resourceDir) + u'/' + relative;
}

std::string MainWindow::SettingsFile() const {
    return paths_ ? paths_->settingsFile : SettingsPathInWorkingDir();
}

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
    if (paths_) {
        // A relative map path names a file beside the settings file.
        settings_.FileName = AbsoluteMapPath(settings_.FileName, FolderOf(paths_->settingsFile));
        if (!startMap_.empty()) settings_.FileName = FromNativePath(startMap_);
    }
    // Neither shows in the first frame, and both wait on the desktop (the
    // tray's owner, the X server, the portal): they come once the window is
    // on the screen.
    AfterFirstPaint(*ui_.grid, [this] {
        SetUpTrayIcon(*this);
        RegisterMainHotKey(*this);  // a combination held elsewhere fails silently
        ApplyShowTray(*this);
        desktopHooksReady_ = true;
    });
    ui_.grid->ApplyGeometry();
    PlaceGrid();
    ShowNoticeLeft();
    if (OfferRecovery()) {
        KeepOpenMap();
        MapMayHaveChanged();  // the recovered map is not in its file yet
        return;
    }
    if (!settings_.FileName.empty() &&
        QFileInfo(QString::fromStdString(ToNativePath(settings_.FileName))).isFile()) {
        const bool loaded = Guarded([this] { LoadMapFromFile(settings_.FileName); });
        if (loaded) {
            ShowInCentre(state_, state_.Nodes().Root, *this);
            SetCaptionFor(GbToQString(FileTitle(settings_.FileName)));
            KeepOpenMap();
            return;
        }
    }
    // Missing or unreadable: start without a map.
    settings_.FileName.clear();
    SetCaptionFor({});
    KeepOpenMap();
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
    for (QToolButton* button : TopBarButtons())
        button->icon().pixmap(button->iconSize(), devicePixelRatioF());
}

void MainWindow::LoadMapFromFile(const std::string& fileName) {
    LoadReport report;
    const std::string path = ToNativePath(fileName);
    if (auto nodes = preload_ ? preload_->Take(path, &report, &mapFile_) : nullptr) {
        AdoptMap(state_, std::move(nodes));
    } else {
        LoadMap(state_, path, &report, &mapFile_);
    }
    if (report.repairs.empty()) return;
    QStringList lines;
    for (const std::string& repair : report.repairs) lines << QString::fromStdString(repair);
    prompts_->Warning(QStringLiteral("地图文件有损坏，已修复：\n") + lines.join(u'\n'));
}

void MainWindow::SetCaptionFor(const QString& name) {
    setWindowTitle(name.isEmpty() ? kAppTitle : name + kCaptionSeparator + kAppTitle);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (exiting_ || ConfirmClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool MainWindow::ConfirmClose() {
    if (settings_.FileName.empty()) return mapLeft_ = true;
    const KeepingPause pause = PauseKeeping();
    bool mayClose = false;  // stays false when the user stays: nothing is lost
    Guarded([&] {
        if (!modified_) {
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
    if (paths_) {
        Guarded([&] { SaveExitSettingsTo(settings_, paths_->settingsFile); });
        return;
    }
    Guarded([&] { SaveExitSettings(settings_, ProgramDir().toStdString()); });
}

}  // namespace zelvane
