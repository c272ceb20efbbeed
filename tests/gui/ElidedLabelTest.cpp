// The top bar's note: cut between characters with "…", the whole as tooltip.
#include <QtTest>

#include "platform/QtText.h"
#include "shell/ElidedLabel.h"
#include "tests/support/QtTestRunner.h"

namespace zelvane {

class ElidedLabelTest : public QObject {
    Q_OBJECT
private slots:
    void CutsOnlyBetweenCharacters() {
        // Map bytes as stored: GB18030, with four-byte characters (outside the
        // BMP: two UTF-16 units) and two-byte ones.
        const std::string bytes =
            QStringToGb(QStringLiteral("𠀀𠀁𠀂备注𠀃很长的一段文字𠀄𠀅𠀆𠀇𠀈"));
        const QString note = GbToQString(bytes);
        ElidedLabel label;
        label.setText(note);
        label.show();  // resize events come at once only to a shown widget
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        for (int width = 0; width <= label.sizeHint().width() + 10; ++width) {
            label.resize(width, 20);
            const QString shown = label.shownText();
            if (shown == note) {
                QVERIFY(label.toolTip().isEmpty());
                continue;
            }
            QCOMPARE(label.toolTip(), note);
            if (shown.isEmpty()) continue;
            QVERIFY2(shown.endsWith(u'…'), qPrintable(shown));
            const QString kept = shown.chopped(1);
            QVERIFY(note.startsWith(kept));
            // Never half of a surrogate pair: the kept part survives the map's encoding.
            QVERIFY(kept.isEmpty() || !kept.back().isHighSurrogate());
            QCOMPARE(GbToQString(QStringToGb(kept)), kept);
            QVERIFY(label.fontMetrics().horizontalAdvance(shown) <= width);
        }
    }

    void OneLineAndWholeWhenItFits() {
        ElidedLabel label;
        label.setText(QStringLiteral("第一行\n第二行\r\n第三行"));
        QCOMPARE(label.text(), QStringLiteral("第一行 第二行 第三行"));
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        label.resize(label.sizeHint().width() + 1, 20);
        QCOMPARE(label.shownText(), label.text());
        QVERIFY(label.toolTip().isEmpty());
        QCOMPARE(label.minimumSizeHint().width(), 0);  // it gives way to the tool buttons
    }
};

}  // namespace zelvane

ZELVANE_QTEST(zelvane::ElidedLabelTest)
#include "ElidedLabelTest.moc"
