/*
 * Offers the export formats in a combo box next to a file field, keeping the file's extension in
 * step with the format. ExportOpenMap drives the whole command. It proposes a name beside the open
 * map, runs the dialog through Prompts and asks before replacing a file. It then builds the bytes,
 * as PNG for the grid picture or as text from ExportMap, and writes them whole.
 */
#include "dialogs/ExportDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

#include "dialogs/EditorHost.h"
#include "dialogs/ExchangeFiles.h"
#include "dialogs/PlaceWidget.h"
#include "dialogs/Prompts.h"
#include "exchange/Export.h"
#include "platform/QtText.h"
#include "settings/PathHelpers.h"
#include "settings/Settings.h"
#include "view/MapState.h"

namespace zelvane {
namespace {

struct ExportChoice {
    const char* name;     // the format's name, also the file's extension
    const char* caption;  // UTF-8
};
// The first entry is json, matching the ".json" name ExportOpenMap proposes; the combo keeps this
// order and stores each name as item data for Format.
constexpr ExportChoice kExportChoices[] = {
    {"json", "JSON（全部内容，可以再导入）"}, {"opml", "OPML 大纲"},
    {"mm", "FreeMind/Freeplane 思维导图"},    {"md", "Markdown 列表"},
    {"dot", "Graphviz DOT 关系图"},           {"svg", "SVG 关系图（整个地图）"},
    {"png", "PNG 图片（当前网格）"},
};

QString Filter(const QString& name) {
    // Example: "svg" gives "SVG (*.svg)".
    return QStringLiteral("%1 (*.%2)").arg(name.toUpper(), name);
}

}  // namespace

ExportDialog::ExportDialog(EditorHost& host, const QString& proposed)
    : QDialog(host.DialogOwner()), host_(host) {
    SetUpDialog(*this, "ExportDialog", QStringLiteral("导出"), 420, 112);
    auto* formatLabel = new QLabel(QStringLiteral("格式："), this);
    formatLabel->setGeometry(12, 12, 48, 21);
    FormatBox = Place(new QComboBox(this), "FormatBox", 60, 12, 348, 21);
    formatLabel->setBuddy(FormatBox);
    for (const ExportChoice& c : kExportChoices)
        FormatBox->addItem(QString::fromUtf8(c.caption), QString::fromLatin1(c.name));
    auto* fileLabel = new QLabel(QStringLiteral("文件："), this);
    fileLabel->setGeometry(12, 44, 48, 21);
    FileEdit = Place(new QLineEdit(proposed, this), "FileEdit", 60, 44, 266, 21);
    fileLabel->setBuddy(FileEdit);
    BrowseButton =
        Place(new QPushButton(QStringLiteral("浏览…"), this), "BrowseButton", 333, 43, 75, 23);
    OKButton = Place(new QPushButton(QStringLiteral("导出"), this), "OKButton", 252, 78, 75, 25);
    CancelButton =
        Place(new QPushButton(QStringLiteral("取消"), this), "CancelButton", 333, 78, 75, 25);
    OKButton->setDefault(true);
    // At first enabled by a non-empty proposal; after that the textChanged handler requires text
    // that is not blank after trimming.
    OKButton->setEnabled(!proposed.isEmpty());
    connect(FormatBox, &QComboBox::currentIndexChanged, this, [this] { FormatChanged(); });
    connect(FileEdit, &QLineEdit::textChanged, this,
            [this] { OKButton->setEnabled(!FileEdit->text().trimmed().isEmpty()); });
    connect(BrowseButton, &QPushButton::clicked, this, [this] { Browse(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString ExportDialog::Format() const { return FormatBox->currentData().toString(); }

QString ExportDialog::File() const { return FileEdit->text().trimmed(); }

void ExportDialog::FormatChanged() {
    // The file keeps its name and takes the format's extension.
    if (File().isEmpty()) return;
    // Switching replaces a known format's extension: "map.json" becomes "map.opml", while
    // "notes.txt" keeps its name and extension.
    FileEdit->setText(WithSuffix(File(), Format(), true));
}

void ExportDialog::Browse() {
    const QString chosen = host_.Ask().SaveFileName(File(), Filter(Format()));
    // A picked name keeps its extension, even another format's; only a name with none gets the
    // current format's. A cancelled picker returns an empty name and changes nothing.
    if (!chosen.isEmpty()) FileEdit->setText(WithSuffix(chosen, Format(), false));
}

void ExportOpenMap(EditorHost& host, const std::function<QImage()>& gridPicture) {
    const TNodes& map = host.State().Nodes();
    const QString caption = QStringLiteral("导出");
    // With no nodes there is nothing to export, so it informs the user and stops before any
    // dialog.
    if (map.Count == 0) return host.Ask().Inform(caption, QStringLiteral("没有打开的地图。"));
    const std::string& mapFile = host.Config().FileName;
    const QString title =
        mapFile.empty() ? QStringLiteral("地图") : GbToQString(FileTitle(mapFile));
    const QString folder =
        mapFile.empty() ? QString() : QFileInfo(GbToQString(mapFile)).absolutePath();
    // An unsaved map is offered as "地图.json" with no folder of its own.
    ExportDialog dialog(host, QFileInfo(QDir(folder), title + QStringLiteral(".json")).filePath());
    // Cancelling, or OK with a blank name, ends the command with nothing written.
    if (host.Ask().RunDialog(dialog) != QDialog::Accepted || dialog.File().isEmpty()) return;
    // A name typed without an extension gets the format's.
    const QString file =
        QFileInfo(WithSuffix(dialog.File(), dialog.Format(), false)).absoluteFilePath();
    if (!MayReplace(host, caption, file)) return;
    // The wait cursor is restored when `busy` leaves scope, also when PngBytes, ExportMap or
    // WriteWhole throws.
    BusyCursor busy;
    QByteArray bytes;
    if (dialog.Format() == QStringLiteral("png")) {
        bytes = PngBytes(gridPicture());
    } else {
        // The format name picks the exporter; the returned text's bytes are written as they are.
        const std::string text = ExportMap(map, ExportFormatNamed(dialog.Format().toStdString()));
        bytes = QByteArray(text.data(), qsizetype(text.size()));
    }
    WriteWhole(file, bytes);
    // Reached only after WriteWhole succeeded; a failure throws to the caller instead.
    host.ShowStatus(QStringLiteral("已导出到“%1”。").arg(file));
}

}  // namespace zelvane
