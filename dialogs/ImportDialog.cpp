/*
 * Collects an import source, an optional format name and a destination in a dialog, then
 * ImportIntoMap carries the import out. Into the open map, the import runs under the current node
 * and a report box follows. As a new map, the source is read into an empty map first, and only
 * then is the user asked for a file name. That file is then checked against the open map and
 * against disk changes before the checked save writes it. FormatOf turns an empty format choice
 * into a guess based on the source.
 */
#include "dialogs/ImportDialog.h"

#include <unistd.h>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

#include "dialogs/EditorHost.h"
#include "dialogs/ExchangeFiles.h"
#include "dialogs/PlaceWidget.h"
#include "dialogs/Prompts.h"
#include "exchange/ExchangeText.h"
#include "exchange/Import.h"
#include "exchange/OpenMapEdits.h"
#include "platform/QtText.h"
#include "settings/Settings.h"
#include "store/CheckedSave.h"
#include "store/MapFile.h"
#include "view/LinkEdits.h"
#include "view/MapState.h"

namespace zelvane {
namespace {

const QString kImportCaption = QStringLiteral("导入");

// `name` is the item data that Format() returns and ImportFormatNamed receives; the empty name
// means "guess from the source".
struct ImportChoice {
    const char* name;
    const char* caption;  // UTF-8
};
// The guessing entry comes first, so it is the current item once the box is filled and is the
// default choice.
constexpr ImportChoice kImportChoices[] = {
    {"", "按来源自动判断"},
    {"json", "JSON 地图"},
    {"opml", "OPML 大纲"},
    {"mm", "FreeMind/Freeplane 思维导图 (.mm)"},
    {"bookmarks", "浏览器导出的书签 (HTML)"},
    {"folder", "文件夹（每个文件和子文件夹一个节点）"},
};

// The guess looks at the trimmed source as typed, not at the absolute path that ImportIntoMap
// builds later.
ImportFormat FormatOf(const ImportDialog& dialog) {
    const std::string source = dialog.Source().toStdString();
    return dialog.Format().isEmpty() ? GuessImportFormat(source)
                                     : ImportFormatNamed(dialog.Format().toStdString());
}

}  // namespace

ImportDialog::ImportDialog(EditorHost& host, const QString& under)
    : QDialog(host.DialogOwner()), host_(host) {
    SetUpDialog(*this, "ImportDialog", kImportCaption, 440, 176);
    auto* sourceLabel = new QLabel(QStringLiteral("来源："), this);
    sourceLabel->setGeometry(12, 12, 48, 21);
    SourceEdit = Place(new QLineEdit(this), "SourceEdit", 60, 12, 206, 21);
    sourceLabel->setBuddy(SourceEdit);
    FileButton =
        Place(new QPushButton(QStringLiteral("文件…"), this), "FileButton", 272, 11, 75, 23);
    FolderButton =
        Place(new QPushButton(QStringLiteral("文件夹…"), this), "FolderButton", 353, 11, 75, 23);
    auto* formatLabel = new QLabel(QStringLiteral("格式："), this);
    formatLabel->setGeometry(12, 44, 48, 21);
    FormatBox = Place(new QComboBox(this), "FormatBox", 60, 44, 368, 21);
    formatLabel->setBuddy(FormatBox);
    for (const ImportChoice& c : kImportChoices)
        FormatBox->addItem(QString::fromUtf8(c.caption), QString::fromLatin1(c.name));
    (new QLabel(QStringLiteral("导入到："), this))->setGeometry(12, 76, 48, 21);
    const QString underText = under.isEmpty() ? QStringLiteral("当前节点之下（没有打开的地图）")
                                              : QStringLiteral("当前节点“%1”之下").arg(under);
    UnderChoice = Place(new QRadioButton(underText, this), "UnderChoice", 60, 76, 368, 21);
    NewMapChoice = Place(new QRadioButton(QStringLiteral("新地图（另存为新文件）"), this),
                         "NewMapChoice", 60, 100, 368, 21);
    // With no node that can take sons, "under" is disabled and the new-map choice is checked, so
    // the checked choice can always be carried out.
    UnderChoice->setEnabled(!under.isEmpty());
    for (QRadioButton* choice : {UnderChoice, NewMapChoice})
        choice->setAccessibleDescription(QStringLiteral("导入到"));
    (under.isEmpty() ? NewMapChoice : UnderChoice)->setChecked(true);
    OKButton = Place(new QPushButton(QStringLiteral("导入"), this), "OKButton", 272, 140, 75, 25);
    CancelButton =
        Place(new QPushButton(QStringLiteral("取消"), this), "CancelButton", 353, 140, 75, 25);
    OKButton->setDefault(true);
    // OK stays off until Source() is non-empty; Source() trims, so text of only spaces keeps it
    // off.
    OKButton->setEnabled(false);
    connect(SourceEdit, &QLineEdit::textChanged, this,
            [this] { OKButton->setEnabled(!Source().isEmpty()); });
    connect(FileButton, &QPushButton::clicked, this, [this] {
        const QString file = host_.Ask().OpenFileName(
            QStringLiteral("可导入的文件 (*.json *.opml *.mm *.html *.htm);;所有文件 (*)"));
        // An empty result means the file box was cancelled, and the source typed before is kept.
        if (!file.isEmpty()) SourceEdit->setText(file);
    });
    connect(FolderButton, &QPushButton::clicked, this, [this] {
        const QString folder = host_.Ask().FolderName(QStringLiteral("选择要导入的文件夹"));
        if (folder.isEmpty()) return;
        SourceEdit->setText(folder);
        // A chosen folder also switches the format to the "folder" entry (index 5 in
        // kImportChoices) by its data, not its caption.
        FormatBox->setCurrentIndex(FormatBox->findData(QStringLiteral("folder")));
    });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString ImportDialog::Source() const { return SourceEdit->text().trimmed(); }

QString ImportDialog::Format() const { return FormatBox->currentData().toString(); }

bool ImportDialog::IntoNewMap() const { return NewMapChoice->isChecked(); }

// Returns an empty string on cancel and after importing into the open map; returns the absolute
// path of the new file only when a new map was saved.
QString ImportIntoMap(EditorHost& host, BackupStore* backups) {
    MapState& state = host.State();
    const int current = state.grid.CurNode();
    // `under` is passed only when the current node belongs to the map; an empty name disables the
    // "under" choice.
    const bool canTakeSons = IsNodeOfMap(state.Nodes(), current);
    ImportDialog dialog(host,
                        canTakeSons ? GbToQString(state.Nodes().Items[current].Name) : QString());
    // A trimmed source that is still empty returns without importing, even if the dialog was
    // accepted.
    if (host.Ask().RunDialog(dialog) != QDialog::Accepted || dialog.Source().isEmpty()) return {};
    // A relative source is resolved against the process's current directory.
    const std::string source = QFileInfo(dialog.Source()).absoluteFilePath().toStdString();
    const ImportFormat format = FormatOf(dialog);
    if (!dialog.IntoNewMap()) {
        ImportOutcome outcome;
        {
            // The busy cursor lasts only for the import and MapChanged, so it is gone before the
            // status line and the report box appear.
            BusyCursor busy;
            outcome = ImportIntoOpenMap(state, source, format, Word(current), NowNodeTime());
            host.MapChanged();
        }
        host.ShowStatus(QStringLiteral("已导入“%1”，可以撤销。").arg(dialog.Source()));
        host.Ask().Inform(kImportCaption, QString::fromUtf8(ImportReportText(outcome)));
        return {};
    }
    // Read first, so that a source that cannot be read asks for no file name.
    auto map = MakeEmptyMap();
    ImportOutcome outcome;
    {
        BusyCursor busy;
        outcome = ImportAsNewMap(source, format, *map, NowNodeTime());
    }
    // The proposed name drops only the last suffix: "notes.v2.opml" gives "notes.v2.zelv", and a
    // folder "docs" gives "docs.zelv".
    const QString proposed = QFileInfo(dialog.Source()).completeBaseName() + ".zelv";
    QString file = host.Ask().SaveFileName(proposed, QStringLiteral("Zelvane文件 (*.zelv)"));
    if (file.isEmpty()) return {};
    // Made absolute after WithSuffix, so it can be compared with the open map's absolute path
    // below and returned to the caller.
    file = QFileInfo(WithSuffix(file, QStringLiteral("zelv"), false)).absoluteFilePath();
    const std::string& open = host.Config().FileName;
    // Writing the new map over the open map's own file is refused with an exception, before the
    // user is asked about replacing it.
    if (!open.empty() && QFileInfo(GbToQString(open)).absoluteFilePath() == file)
        throw std::runtime_error("新地图不能替换当前打开的地图");
    const std::string path = QFile::encodeName(file).toStdString();
    // The file is observed before MayReplace asks, so the check below compares disk against the
    // version the user agreed to replace.
    KnownFile seen = ObserveFile(path);  // what the user is asked about
    // If the file was not seen, the target path is filled in so the save still knows where to
    // write.
    if (seen.path.empty()) seen.path = path;
    if (!MayReplace(host, kImportCaption, file)) return {};
    // Only what the user was asked about is replaced, kept first (in the
    // backups, else beside it); a file that changed or appeared since is not.
    if (seen.Valid() ? CompareWithDisk(seen) != DiskVersion::Same : ::access(path.c_str(), F_OK) == 0)
        throw FileChangedError(path);
    // Reached only when the disk still matches what was seen, or when no file existed and none
    // exists now.
    const SaveOutcome saved = OverwriteSave(SerializeMap(*map, path), seen, backups);
    QString text = QString::fromUtf8(ImportReportText(outcome)) + QStringLiteral("\n新地图保存为“%1”。").arg(file);
    // Each outcome of the save adds its own line to the report: a version on disk kept under
    // another name, or a failed backup.
    if (!saved.theirsKeptAt.empty())
        text += QStringLiteral("\n那里的另一个版本没有被覆盖掉，已另存为“%1”。")
                    .arg(QFile::decodeName(QByteArray::fromStdString(saved.theirsKeptAt)));
    if (!saved.backupFailure.empty())
        text += QStringLiteral("\n原来的文件没能备份：%1。").arg(QString::fromStdString(saved.backupFailure));
    host.Ask().Inform(kImportCaption, text);
    return file;
}

}  // namespace zelvane
