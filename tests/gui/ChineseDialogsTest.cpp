// Under a C locale (set in CMake) every dialog and message box the program
// shows still speaks Chinese: the texts a user can read in each one are
// collected and searched for Latin words that are not names (Zelvane, URL,
// key names). Qt's own file and colour dialogs are checked as the program
// opens them.
#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTimer>

#include "dialogs/Confirm.h"
#include "platform/ChineseUi.h"
#include "platform/ShellOpen.h"
#include "store/FileError.h"
#include "store/OpenRegular.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

QString Plain(const QString& text) {
    QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText()
                                               : text;
    return plain.remove(u'&');  // mnemonics
}

// What a user can read in `top`: its title, labels, buttons, group and tab
// titles, list headers, choices, hints and tooltips of the visible controls.
QStringList Texts(QWidget& top) {
    QStringList texts{top.windowTitle()};
    for (QWidget* w : top.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&top)) continue;
        texts << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(w)) texts << group->title();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) texts << edit->placeholderText();
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable())
            for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
        if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
    }
    for (QString& t : texts) t = Plain(t);
    return texts;
}

// Latin words a Chinese interface keeps: the program's name, the file
// extension, key names, web terms and the names of file formats.
const QStringList kNames = {"Zelvane", "zelv", "URL", "Alt", "Ctrl", "Shift", "Esc", "Enter",
                            "Tab", "http", "https", "www", "HTML", "RGB", "HSV", "JSON", "OPML",
                            "FreeMind", "Freeplane", "mm", "Markdown", "md", "Graphviz", "DOT",
                            "dot", "SVG", "svg", "PNG", "png", "json", "opml", "html"};

QStringList EnglishWords(QWidget& top) {
    QStringList found;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    // Folders named in a text are the user's, not the interface's.
    static const QRegularExpression path(QStringLiteral("(^|[“\"\\s])/[^”\"\\s]*"));
    for (QString text : Texts(top)) {
        text.remove(path);
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QString w = it.next().captured();
            if (!kNames.contains(w)) found << QStringLiteral("%1 (in \"%2\")").arg(w, text);
        }
    }
    return found;
}

void CheckChinese(QWidget& top, const QString& what) {
    const QStringList english = EnglishWords(top);
    QVERIFY2(english.isEmpty(), qPrintable(what + QStringLiteral(": ") + english.join(QStringLiteral("; "))));
}

// Runs `show`, which opens a modal box; the box is checked and closed.
void CheckModal(const QString& what, const std::function<void()>& show) {
    bool seen = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || seen) return;
        seen = true;
        CheckChinese(*modal, what);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        else modal->close();
    });
    timer.start();
    show();
    QVERIFY2(seen, qPrintable(what + QStringLiteral(": no box was shown")));
}

}  // namespace

class ChineseDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(UseChineseInterface(*QCoreApplication::instance())); }

    // The program's own forms, opened from the window's menus.
    void WindowDialogs() {
        WorkDir dir;
        SaveMap(*MakeMap(3, {{1, 2}, {1, 3}}), dir.Native("m.zelv"));
        dir.WriteIni("[常规]\n打开文件=m.zelv\n音效=0\n");
        FormRig r(dir);
        QStringList opened;
        r.prompts.onDialog = [&](QDialog& d) {
            opened << d.windowTitle();
            CheckChinese(d, d.windowTitle());
            d.reject();
        };
        const auto& ui = r.form->Controls();
        for (QAction* a : {ui.settingsAction, ui.newMapAction, ui.aboutAction, ui.exportAction,
                           ui.importAction, ui.checkAttachmentsAction})
            a->trigger();
        r.RightClick(5, 14);  // the centre node
        ui.editAttributesAction->trigger();
        QCOMPARE(opened, (QStringList{"设置", "新建文档", "关于", "导出", "导入", "检查附件", "属性"}));
    }

    // Every kind of message box, as the program shows them.
    void MessageBoxes() {
        QWidget owner;
        QtPrompts prompts(&owner);
        CheckModal("warning", [&] { prompts.Warning(QStringLiteral("找不到文件")); });
        CheckModal("question", [&] { prompts.AskYesNoCancel(QStringLiteral("保存吗？")); });
        CheckModal("error", [&] { prompts.Error(QStringLiteral("出错了")); });
        CheckModal("choice", [&] {
            prompts.Choose(QStringLiteral("文件已改变"), QStringLiteral("怎么办？"),
                           {QStringLiteral("都保留"), QStringLiteral("覆盖")});
        });
        CheckModal("information", [&] { prompts.Inform(QStringLiteral("备份"), QStringLiteral("没有")); });
        CheckModal("confirmation", [&] { ConfirmOkCancel(prompts, &owner, QStringLiteral("删除？")); });
        ShellOpenResult failure;
        failure.ok = false;
        failure.target = QStringLiteral("/文件夹/报告.文档");
        failure.reason = QStringLiteral("没有能打开这种文件的程序");
        failure.error = QStringLiteral("无法打开“%1”：%2").arg(failure.target, failure.reason);
        failure.folder = QStringLiteral("/文件夹");
        CheckModal("failed launch", [&] { prompts.LaunchFailed(failure); });
    }

    // The file layer's own errors, as commands let them reach the boxes.
    void FileAndSystemErrors() {
        WorkDir dir;
        QWidget owner;
        QtPrompts prompts(&owner);
        for (const QString& path : {dir.Path("不在.zelv"), dir.Path(".")}) {
            QString error;
            try {
                OpenRegularFile(QFile::encodeName(path).toStdString());
            } catch (const FileError& e) {
                error = QString::fromUtf8(e.what());
            }
            QVERIFY2(!error.isEmpty(), qPrintable(path));
            CheckModal("error " + error, [&] { prompts.Error(error); });
            CheckModal("warning " + error, [&] { prompts.Warning("无法写入示例地图：" + error); });
            CheckModal("choice " + error, [&] {
                prompts.Choose(QStringLiteral("保存失败"), error + QStringLiteral("\n\n怎么办？"),
                               {QStringLiteral("另存为…")});
            });
        }
    }

    void aFullStopInTheLanguageOfTheText() {
        QCOMPARE(WithFullStop(QStringLiteral("无法打开文件“/a”：文件或文件夹不存在")),
                 QStringLiteral("无法打开文件“/a”：文件或文件夹不存在。"));
        QCOMPARE(WithFullStop(QStringLiteral("Zelvane")), QStringLiteral("Zelvane."));
        QCOMPARE(WithFullStop(QStringLiteral("已保存。")), QStringLiteral("已保存。"));
        QCOMPARE(WithFullStop(QString()), QString());
    }

    // Qt's own dialogs, opened as the program opens them.
    void StandardDialogs() {
        QWidget owner;
        QtPrompts prompts(&owner);
        CheckModal("open dialog", [&] { prompts.OpenFileName(QStringLiteral("Zelvane文件 (*.zelv)")); });
        CheckModal("save dialog", [&] {
            prompts.SaveFileName(QStringLiteral("地图.zelv"), QStringLiteral("Zelvane文件 (*.zelv)"));
        });
        CheckModal("colour dialog", [&] { ChooseColor(prompts, &owner, Qt::red); });
    }
};

ZELVANE_QTEST(ChineseDialogsTest)
#include "ChineseDialogsTest.moc"
