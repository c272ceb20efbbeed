/*
 * Tests how file paths are gathered from clipboard data in two forms, Qt's URL list and GNOME's
 * copied-files text. Each path is converted with QStringToGb and appended after whatever the list
 * already held. The system clipboard can be read repeatedly without being used up, and after it is
 * cleared no paths come back.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "platform/ClipboardFiles.h"
#include "platform/QtText.h"

namespace zelvane {
namespace {

using List = std::vector<std::string>;

TEST(ClipboardFiles, UriListKeepsOrderAndSkipsOtherUrls) {
    QMimeData data;
    // Only local file URLs count. The web and mail URLs are dropped, and the three files keep
    // their relative order.
    data.setUrls({QUrl::fromLocalFile("/a/中文.txt"), QUrl("https://example.com/x"),
                  QUrl::fromLocalFile("/b/c d"), QUrl("mailto:a@b"), QUrl::fromLocalFile("/z")});
    List list{"kept"};
    AppendMimeDataFiles(&data, list);
    EXPECT_EQ(list, (List{"kept", QStringToGb("/a/中文.txt"), "/b/c d", "/z"}));
}

TEST(ClipboardFiles, GnomeCopiedFiles) {
    QMimeData data;
    // The first line names the operation and is not taken as a path, and the sftp line is skipped.
    // The percent-escaped name must come out decoded, as the expected list shows.
    data.setData("x-special/gnome-copied-files",
                 "copy\nfile:///home/u/%E4%B8%AD.txt\nsftp://host/x\nfile:///home/u/b\n");
    List list;
    AppendMimeDataFiles(&data, list);
    EXPECT_EQ(list, (List{QStringToGb("/home/u/中.txt"), "/home/u/b"}));
}

TEST(ClipboardFiles, NothingWithoutFiles) {
    QMimeData text;
    text.setText("/not/a/file/list");
    List list{"x"};
    AppendMimeDataFiles(&text, list);
    // A null pointer is accepted and adds nothing.
    AppendMimeDataFiles(nullptr, list);
    EXPECT_EQ(list, List{"x"});
}

TEST(ClipboardFiles, ReadsTheSystemClipboardWithoutChangingIt) {
    auto* data = new QMimeData;
    data->setUrls(
        {QUrl::fromLocalFile("/one"), QUrl::fromLocalFile("/two"), QUrl::fromLocalFile("/three")});
    QGuiApplication::clipboard()->setMimeData(data);
    List list;
    GetClipboardFiles(list);
    EXPECT_EQ(list, (List{"/one", "/two", "/three"}));
    list.clear();
    // Reading a second time gives the same three paths, so reading does not consume the clipboard.
    GetClipboardFiles(list);
    EXPECT_EQ(list.size(), 3u);
    QGuiApplication::clipboard()->clear();
    list.clear();
    GetClipboardFiles(list);
    EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace zelvane
