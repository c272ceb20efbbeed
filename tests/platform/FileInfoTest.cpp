/*
 * Tests the file icon and type-name lookups on GB-encoded paths. An existing file and a folder
 * each get a non-null icon and a type name of at most 79 characters, and the two names differ.
 * Empty, missing and web-looking paths get nothing. A type found once is not returned again after
 * the file is removed.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/FileInfo.h"
#include "platform/QtText.h"

namespace zelvane {
namespace {

TEST(FileInfo, TextFileAndFolderHaveIconAndTypeName) {
    QTemporaryDir dir;
    const QString text = dir.filePath("说明.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello\n");
    f.close();
    for (const QString& path : {text, dir.path()}) {
        const std::string gb = QStringToGb(path);
        EXPECT_FALSE(GetFileIcon(gb).isNull()) << path.toStdString();
        const QString type = GetFileTypeName(gb);
        EXPECT_FALSE(type.isEmpty()) << path.toStdString();
        EXPECT_LE(type.size(), 79);
    }
    // The folder's type is not the text file's.
    EXPECT_NE(GetFileTypeName(QStringToGb(text)), GetFileTypeName(QStringToGb(dir.path())));
}

TEST(FileInfo, NothingForEmptyMissingOrWebPaths) {
    QTemporaryDir dir;
    // The two web strings are passed as they stand. Neither names an existing local file, so both
    // must give a null icon and an empty name.
    for (const std::string& path :
         {std::string(), QStringToGb(dir.filePath("missing.txt")),
          std::string("https://example.com/a.txt"), std::string("www.example.com")}) {
        EXPECT_TRUE(GetFileIcon(path).isNull()) << path;
        EXPECT_TRUE(GetFileTypeName(path).isEmpty()) << path;
    }
}

TEST(FileInfo, TypeFollowsAFileThatChanges) {
    QTemporaryDir dir;
    const QString path = dir.filePath("noext");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    const std::string gb = QStringToGb(path);
    const QString first = GetFileTypeName(gb);
    ASSERT_FALSE(first.isEmpty());
    // The path is looked up a second time after the file is removed. This checks that the lookup
    // consults the file again each time.
    QFile::remove(path);
    EXPECT_TRUE(GetFileTypeName(gb).isEmpty());  // a cached type is not given for a gone file
}

}  // namespace
}  // namespace zelvane
