// Under an English or C locale the interface still speaks Chinese. The test
// runs with LANG=C.UTF-8 (set in CMake).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/ChineseUi.h"
#include "platform/FileInfo.h"
#include "platform/QtText.h"

namespace zelvane {
namespace {

// True when the text holds at least one character in U+4E00–U+9FFF, the main CJK ideograph block.
// It checks only that some Chinese is present, so a mixed text such as "OK 确定" also passes.
bool HasChinese(const QString& text) {
    return text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")));
}

TEST(ChineseUi, QtTextsAndTypeNamesAreChinese) {
    // This must succeed first, because the button texts and the translate() lookup below read
    // whatever translations it installs on the running application.
    ASSERT_TRUE(UseChineseInterface(*QCoreApplication::instance()));
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No | QDialogButtonBox::Save);
    for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Yes,
                       QDialogButtonBox::No, QDialogButtonBox::Save}) {
        const QString text = box.button(which)->text();
        EXPECT_TRUE(HasChinese(text)) << text.toStdString();
    }
    // An exact match pins one string from Qt's own file-dialog context, which is stricter than
    // checking that some Chinese is present.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));

    QTemporaryDir dir;
    const QString text = dir.filePath("a.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello\n");
    f.close();
    // A regular file and its folder both go through the GB conversion, so each kind of type name
    // is checked under the C locale.
    for (const QString& path : {text, dir.path()}) {
        const QString type = GetFileTypeName(QStringToGb(path));
        EXPECT_TRUE(HasChinese(type)) << type.toStdString();
    }
}

}  // namespace
}  // namespace zelvane
