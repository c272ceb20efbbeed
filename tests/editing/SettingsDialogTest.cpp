// The settings dialog: filled from the settings, colour buttons, OK and its errors.
#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>

#include "dialogs/HotKeyEdit.h"
#include "dialogs/HotKeyWord.h"
#include "dialogs/SettingsDialog.h"
#include "grid/NodeGridWidget.h"
#include "settings/IniFile.h"
#include "shell/AppSetup.h"
#include "shell/TrayIcon.h"
#include "tests/editing/EditFixture.h"
#include "tests/editing/StandInHost.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

// Samples the centre of a 23 by 15 pixmap of the button's icon, so the result is the swatch's fill
// and not an edge pixel.
QColor GlyphColour(QPushButton* b) { return b->icon().pixmap(23, 15).toImage().pixelColor(11, 7); }

QString IniValue(EditRig& r, const char* section, const char* key) {
    IniFile ini(r.dir.Native("zelvane.ini"));
    return QString::fromStdString(Gb18030ToUtf8(ini.ReadString(Gb(section), Gb(key), "<none>")));
}

}  // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before every test function of the class.
    void initTestCase() { SetUpApplication(*qApp); }

    // A host with default settings shows the dialog's starting state: the hot key word 0x8057
    // appears as Alt+W and the width as 100. The main-node and focus buttons show the palette's
    // button face colour, not a fixed colour.
    void opensWithTheDefaults() {
        StandInHost host;
        SettingsDialog f(host);
        QCOMPARE(f.windowTitle(), QString("设置"));
        QCOMPARE(f.Controls().hotKeyEdit->HotKey(), std::uint16_t(0x8057));
        QCOMPARE(f.Controls().hotKeyEdit->keySequence(), QKeySequence("Alt+W"));
        QVERIFY(f.Controls().miniToTrayCheck->isChecked());
        QVERIFY(!f.Controls().relativePathCheck->isChecked());
        QVERIFY(f.Controls().soundCheck->isChecked());
        QVERIFY(f.Controls().showTrayCheck->isChecked());
        QCOMPARE(f.Controls().widthEdit->text(), QString("100"));
        const QColor face = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
        QCOMPARE(GlyphColour(f.Controls().backColorButton), QColor(0x60, 0x60, 0x60));
        QCOMPARE(GlyphColour(f.Controls().lineColorButton), QColor(0xA6, 0xCA, 0xF0));
        QCOMPARE(GlyphColour(f.Controls().nodeColorButton), QColor(Qt::white));
        QCOMPARE(GlyphColour(f.Controls().mainNodeColorButton), face);
        QCOMPARE(GlyphColour(f.Controls().focusColorButton), face);
        QCOMPARE(f.Controls().nodeColorButton->icon().pixmap(23, 15).size(), QSize(23, 15));
    }

    // Each row pairs a swatch colour with the transparent colour the button must get. That colour
    // always differs from the swatch: white gets black, black and grey get white. So no swatch
    // pixel is treated as see-through.
    void swatchTransparency_data() {
        QTest::addColumn<int>("colour");
        QTest::addColumn<QColor>("transparent");
        QTest::newRow("white") << 0xFFFFFF << QColor(Qt::black);
        QTest::newRow("black") << 0x000000 << QColor(Qt::white);
        QTest::newRow("grey") << 0x606060 << QColor(Qt::white);
    }
    void swatchTransparency() {
        QFETCH(int, colour);
        QFETCH(QColor, transparent);
        QPushButton b;
        PaintColorGlyph(&b, colour);
        QCOMPARE(b.property("transparentColor").value<QColor>(), transparent);
        const QImage glyph = b.icon().pixmap(23, 15).toImage();
        // Colour ints hold red in the low byte and blue in the third. For example 0x606060 gives
        // (96,96,96), and 0x0000FF would give pure red.
        const QColor expected(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        QCOMPARE(glyph.pixelColor(0, 0), expected);  // drawn, not left out
        // The opposite corner is checked too, so the fill covers the whole 23 by 15 glyph with no
        // border left out.
        QCOMPARE(glyph.pixelColor(22, 14), expected);
    }

    // The scripted dialogs run in order: the settings dialog, then the colour dialog opened by the
    // background button, then the one for the node colour. A colour accepted in a colour dialog is
    // applied to the live settings at once. It survives the settings dialog's Cancel, yet nothing
    // is written to disk.
    void chosenColourStaysForTheRunAfterCancel() {
        EditRig r(MakeMap(1));
        r.Then([](QDialog& d) {
            auto& f = As<SettingsDialog>(d);
            f.Controls().backColorButton->click();
            QCOMPARE(GlyphColour(f.Controls().backColorButton), QColor(255, 0, 0));
            f.Controls().nodeColorButton->click();
            f.Controls().cancelButton->click();
        });
        r.Then([](QDialog& d) {
            auto& c = As<QColorDialog>(d);
            QCOMPARE(c.currentColor(), QColor(0x60, 0x60, 0x60));  // starts at the setting
            c.setCurrentColor(QColor(255, 0, 0));
            d.accept();
        });
        r.Then([](QDialog& d) { d.reject(); });  // a second colour dialog, cancelled
        r.commands->EditSettings();
        // Red (255,0,0) is stored with red in the low byte, so the background becomes 0x0000FF.
        // The node colour stays 0xFFFFFF because its colour dialog was rejected.
        QCOMPARE(r.Form().Config().BackColor, 0x0000FF);
        QCOMPARE(r.Form().Config().NodeColor, 0xFFFFFF);
        QVERIFY(!QFile::exists(r.dir.Path("zelvane.ini")));
    }

    // LineColor is set before the dialog opens, to show that values the dialog leaves alone are
    // still written from the current settings.
    void okAppliesAndWritesTheElevenKeys() {
        EditRig r(MakeMap(1));
        r.Form().Config().LineColor = 0x123456;
        r.Then([&](QDialog& d) {
            auto& f = As<SettingsDialog>(d);
            d.show();
            f.Controls().hotKeyEdit->setFocus();
            QTest::keyClick(f.Controls().hotKeyEdit, Qt::Key_Q);  // no modifier: Alt is added
            // Q alone becomes Alt+Q. The high byte 0x80 is Alt, as in the default 0x8057, and the
            // low byte 0x51 is the key.
            QCOMPARE(f.Controls().hotKeyEdit->HotKey(), std::uint16_t(0x8051));
            QTest::keyClick(f.Controls().hotKeyEdit, Qt::Key_F5,
                            Qt::ControlModifier | Qt::ShiftModifier);
            // Ctrl+Shift gives the high byte 0x60 (Ctrl 0x40 plus Shift 0x20) and F5 gives the low
            // byte 0x74. The second press replaces the first.
            QCOMPARE(f.Controls().hotKeyEdit->HotKey(), std::uint16_t(0x6074));
            f.Controls().widthEdit->setText("150");
            f.Controls().miniToTrayCheck->setChecked(false);
            f.Controls().relativePathCheck->setChecked(true);
            f.Controls().soundCheck->setChecked(false);
            f.Controls().showTrayCheck->setChecked(false);
            f.Controls().okButton->click();
        });
        r.commands->EditSettings();
        const Settings& s = r.Form().Config();
        QCOMPARE(s.HotKey, std::uint16_t(0x6074));
        QCOMPARE(s.NodeWidth, std::uint16_t(150));
        QVERIFY(!s.MiniToTray && s.RelativePath && !s.SoundOn && !s.ShowTray);
        // The new width 150 reaches the grid's column width and total width, so OK applies the
        // settings to the window and not only to the file.
        QCOMPARE(r.Form().Controls().grid->ColumnWidth(), 188);
        QCOMPARE(r.Form().Controls().grid->width(), 2070);
        QVERIFY(!SetUpTrayIcon(r.Form()).Icon().isVisible());
        // The eleven keys are spread over two sections and colours are written as signed decimal.
        // So 0x606060 appears as 6316128 and 0xFFFFFF as 16777215. The main-node and focus colours
        // are written as the same value.
        QCOMPARE(IniValue(r, "常规", "热键"), QString::number(0x6074));
        QCOMPARE(IniValue(r, "常规", "最小化到托盘"), QString("0"));
        QCOMPARE(IniValue(r, "常规", "相对路径"), QString("1"));
        QCOMPARE(IniValue(r, "常规", "音效"), QString("0"));
        QCOMPARE(IniValue(r, "界面", "节点宽度"), QString("150"));
        QCOMPARE(IniValue(r, "界面", "背景颜色"), QString("6316128"));
        QCOMPARE(IniValue(r, "界面", "连线颜色"), QString::number(0x123456));
        QCOMPARE(IniValue(r, "界面", "节点颜色"), QString("16777215"));
        QCOMPARE(IniValue(r, "界面", "主节点颜色"), QString("-16777201"));
        QCOMPARE(IniValue(r, "界面", "焦点颜色"), QString("-16777201"));
        QCOMPARE(IniValue(r, "界面", "托盘图标"), QString("0"));
        QCOMPARE(IniValue(r, "常规", "打开文件"), QString("<none>"));
        QCOMPARE(IniValue(r, "界面", "居中显示"), QString("<none>"));
    }

    // The width text is parsed as an integer: a leading $ marks hex ($96 is 150), and leading
    // blanks are allowed but trailing characters are not. The value must then lie from 20 to 1000
    // inclusive. A width of 0 in a row means OK is refused.
    void widthTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");  // 0: refused
        QTest::addColumn<QString>("error");
        QTest::newRow("letters") << "abc" << 0 << "'abc' is not a valid integer value";
        QTest::newRow("empty") << "" << 0 << "'' is not a valid integer value";
        QTest::newRow("trailing") << "12x" << 0 << "'12x' is not a valid integer value";
        QTest::newRow("too wide") << "5000" << 0 << "20到1000";
        QTest::newRow("zero") << "0" << 0 << "20到1000";
        QTest::newRow("negative") << "-1" << 0 << "20到1000";
        QTest::newRow("hex") << "$96" << 150 << "";
        QTest::newRow("leading blanks") << "  120" << 120 << "";
        QTest::newRow("lowest") << "20" << 20 << "";
        QTest::newRow("highest") << "1000" << 1000 << "";
    }
    // OK takes the fields over in order: the hot key is applied first, and mini-to-tray before the
    // width is checked. So a refused width leaves those two applied, never reaches the sound
    // setting and writes no settings file.
    void widthTexts() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, error);
        WorkDir dir;
        StandInHost host;
        SettingsDialog f(host);
        f.show();
        f.Controls().miniToTrayCheck->setChecked(false);
        f.Controls().soundCheck->setChecked(false);
        f.Controls().widthEdit->setText(text);
        f.Controls().okButton->click();
        const Settings& s = host.settings;
        if (width == 0) {
            QVERIFY(f.isVisible());
            QCOMPARE(host.prompts.errors.size(), 1);
            QVERIFY2(host.prompts.errors[0].contains(error), qPrintable(host.prompts.errors[0]));
            QVERIFY(!s.MiniToTray);  // taken over before the width
            QVERIFY(s.SoundOn);      // not reached
            QCOMPARE(s.NodeWidth, std::uint16_t(100));
            // Even for a refused width the host was already asked to change the hot key. The
            // unchanged default 0x8057 is recorded as "ChangeHotKey 8057".
            QCOMPARE(host.calls, QStringList{"ChangeHotKey 8057"});  // nothing else applied
            QVERIFY(!QFile::exists(dir.Path("zelvane.ini")));
        } else {
            QVERIFY(!f.isVisible());
            QVERIFY(host.prompts.errors.isEmpty());
            QCOMPARE(s.NodeWidth, std::uint16_t(width));
            // An accepted width closes the dialog after ChangeHotKey and a single ApplySettings,
            // and the settings file appears in the working folder.
            QCOMPARE(host.calls, (QStringList{"ChangeHotKey 8057", "ApplySettings"}));
            QVERIFY(QFile::exists(dir.Path("zelvane.ini")));
        }
    }

    // Escape in the width field does not close the dialog, and the Return after it does not reach
    // OK either, so nothing is applied or written.
    void escapeDoesNotClose() {
        WorkDir dir;
        StandInHost host;
        SettingsDialog f(host);
        f.show();
        f.Controls().widthEdit->setFocus();
        QTest::keyClick(f.Controls().widthEdit, Qt::Key_Escape);
        QTest::keyClick(f.Controls().widthEdit, Qt::Key_Return);
        QVERIFY(f.isVisible());
        QVERIFY(host.calls.isEmpty());
        QVERIFY(!QFile::exists(dir.Path("zelvane.ini")));
    }

    // Each row pairs a hot key word with its key sequence. The high byte holds the modifiers (0x80
    // Alt, 0x40 Ctrl, 0x20 Shift, summed to 0x60 for Ctrl+Shift) and the low byte the key. So
    // keypad 5 (0x65) and the digit 1 (0x31) stay apart.
    void hotKeyWords_data() {
        QTest::addColumn<int>("word");
        QTest::addColumn<QKeySequence>("sequence");
        QTest::newRow("Alt+W") << 0x8057 << QKeySequence(Qt::ALT | Qt::Key_W);
        QTest::newRow("Ctrl+Shift+1") << 0x6031 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1);
        QTest::newRow("Alt+F12") << 0x807B << QKeySequence(Qt::ALT | Qt::Key_F12);
        QTest::newRow("Ctrl+keypad 5")
            << 0x4065
            << QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_5));
        QTest::newRow("Shift+Home") << 0x2024 << QKeySequence(Qt::SHIFT | Qt::Key_Home);
        QTest::newRow("Alt+/") << 0x80BF << QKeySequence(Qt::ALT | Qt::Key_Slash);
    }
    // Checks both directions: the word converts to the row's sequence, and that sequence's first
    // key with its modifiers converts back to the same word.
    void hotKeyWords() {
        QFETCH(int, word);
        QFETCH(QKeySequence, sequence);
        const auto combination = CombinationForHotKey(std::uint16_t(word));
        QVERIFY(combination);
        QCOMPARE(QKeySequence(*combination), sequence);
        const QKeyCombination c = sequence[0];
        QCOMPARE(HotKeyForKeyPress(c.key(), c.keyboardModifiers()),
                 std::optional(std::uint16_t(word)));
    }

    // Pressing Control alone leaves the hot key as it was. Shift with the exclamation mark is
    // stored as Shift (0x20) with the digit 1 (0x31), giving 0x2031.
    void hotKeyControlIgnoresModifiersAloneAndShiftedSymbols() {
        HotKeyEdit e;
        e.SetHotKey(0x8057);
        QTest::keyClick(&e, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(e.HotKey(), std::uint16_t(0x8057));
        QTest::keyClick(&e, Qt::Key_Exclam, Qt::ShiftModifier);  // Shift+1 on a US keyboard
        QCOMPARE(e.HotKey(), std::uint16_t(0x2031));
    }
};

ZELVANE_QTEST(SettingsDialogTest)
#include "SettingsDialogTest.moc"
