/*
 * Tests path helpers under two PathRules: kWindowsPathRules, where backslash and colon separate
 * and letters compare without case, and kLinuxPathRules, where only "/" separates and case
 * matters. Calls without rules give the Linux results. Paths are map bytes in a double-byte code,
 * so a byte such as 0x5C or 0x41 that is a character's second byte is neither a separator nor
 * case-folded. GetAttachFolder looks at the disk, so its test converts UTF-8 names there to
 * GB18030 map bytes and back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "codec/Gb18030.h"
#include "settings/PathHelpers.h"
#include "tests/settings/TempDir.h"

namespace zelvane {
namespace {

TEST(FileTitle, WindowsRules) {
    // FileTitle drops the folder and only the last extension ("archive.tar.gz" gives
    // "archive.tar"). A path ending in a separator gives "", but a bare drive root is returned
    // whole.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Maps\\work.zelv", "work"},
        {"C:\\a.b.c", "a.b"},
        {"D:\\Notes\\plan", "plan"},
        {"x.txt", "x"},
        {"abc", "abc"},
        {"C:\\", "C:\\"},
        {"C:\\Games\\", ""},
        {"C:\\x", "x"},
        {"C:\\archive.tar.gz", "archive.tar"},
        {"C:x.txt", "x"},  // the colon separates too
        // 0x5C is the second byte of the character "\x95\x5C", not a separator.
        {"C:\\\x95\x5C.txt", "\x95\x5C"},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(FileTitle(path, kWindowsPathRules), title) << path;
}

TEST(FileTitle, LinuxRules) {
    // Here backslash and colon are ordinary name bytes, so "C:\\a\\b.txt" loses only ".txt";
    // "/dir.d/name" shows a dot in a folder name is not an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/maps/work.zelv", "work"},
        {"/a.b.c", "a.b"},
        {"/notes/plan", "plan"},
        {"x.txt", "x"},
        {"/", "/"},
        {"/games/", ""},
        {"/dir.d/name", "name"},
        {"C:\\a\\b.txt", "C:\\a\\b"},  // backslash is a name byte
        {"/\xD6\xD0\xCE\xC4.txt", "\xD6\xD0\xCE\xC4"},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(FileTitle(path), title) << path;
}

struct RelCase {
    const char* path;
    const char* want;
};

// MakeRelativePath rewrites path in place. Only the program folder and its parent are used as
// prefixes, so a path elsewhere stays as it was.
void CheckRelative(const char* programDir, const PathRules& rules,
                   std::initializer_list<RelCase> cases) {
    for (const auto& c : cases) {
        std::string path = c.path;
        MakeRelativePath(path, programDir, rules);
        EXPECT_EQ(path, c.want) << c.path << " from " << programDir;
    }
}

TEST(MakeRelativePath, WindowsRules) {
    // "C:\\Apps\\other" is under the parent "C:\\Apps", giving "..\\other\\x.exe"; "C:\\Apps2" is
    // not under the parent and is kept whole.
    CheckRelative("C:\\Apps\\Map", kWindowsPathRules,
                  {
                      {"C:\\Apps\\Map\\docs\\a.txt", ".\\docs\\a.txt"},
                      {"c:\\apps\\map\\B.doc", ".\\B.doc"},
                      {"C:\\Apps\\Map", "."},
                      {"C:\\Apps\\other\\x.exe", "..\\other\\x.exe"},
                      {"C:\\Apps", ".."},
                      {"D:\\x.txt", "D:\\x.txt"},
                      // A name that merely continues the folder's name is not inside it.
                      {"C:\\Apps\\Map2\\x.txt", "..\\Map2\\x.txt"},
                      {"C:\\Apps2\\x.txt", "C:\\Apps2\\x.txt"},
                  });
    // A trailing separator on the program folder changes nothing.
    CheckRelative("C:\\Apps\\Map\\", kWindowsPathRules, {{"C:\\Apps\\Map\\a", ".\\a"}});
    // With the program just under a drive root, the root is never the prefix.
    CheckRelative("C:\\Apps", kWindowsPathRules,
                  {{"C:\\Apps\\a", ".\\a"}, {"C:\\x.txt", "C:\\x.txt"}, {"C:\\", "C:\\"}});
    // When the program folder is itself a root, nothing is made relative.
    CheckRelative("C:\\", kWindowsPathRules, {{"C:\\x.txt", "C:\\x.txt"}});
    // Letters are folded, second bytes of characters are not: "\x81\x41" != "\x81\x61".
    CheckRelative(
        "C:\\\x81\x41\\Map", kWindowsPathRules,
        {{"c:\\\x81\x41\\MAP\\a", ".\\a"}, {"C:\\\x81\x61\\Map\\a", "C:\\\x81\x61\\Map\\a"}});
}

TEST(MakeRelativePath, LinuxRules) {
    // Same prefix rules with "/" separators; "/OPT" differs from "/opt" and stays absolute.
    CheckRelative("/opt/apps/map", kLinuxPathRules,
                  {
                      {"/opt/apps/map/docs/a.txt", "./docs/a.txt"},
                      {"/opt/apps/map", "."},
                      {"/opt/apps/other/x", "../other/x"},
                      {"/opt/apps", ".."},
                      {"/OPT/apps/map/b", "/OPT/apps/map/b"},  // case matters
                      {"/opt/apps/map2/x", "../map2/x"},
                      {"/opt/apps2/x", "/opt/apps2/x"},
                      {"/home/x", "/home/x"},
                  });
    CheckRelative("/opt/apps/map/", kLinuxPathRules, {{"/opt/apps/map/a", "./a"}});
    // The parent of "/zelvane" is "/", which is never used, so "/etc/x" and "/" are unchanged.
    CheckRelative("/zelvane", kLinuxPathRules,
                  {{"/zelvane/a", "./a"}, {"/etc/x", "/etc/x"}, {"/", "/"}});
    CheckRelative("/", kLinuxPathRules, {{"/etc/x", "/etc/x"}});
}

TEST(AttachFolder, ByKind) {
    // A file gives its folder with a trailing separator, a folder gives itself unchanged, a
    // missing path gives "", and a bare file name gives "./".
    EXPECT_EQ(AttachFolderFor("C:\\a\\b.txt", PathKind::File, kWindowsPathRules), "C:\\a\\");
    EXPECT_EQ(AttachFolderFor("C:\\a", PathKind::Folder, kWindowsPathRules), "C:\\a");
    EXPECT_EQ(AttachFolderFor("C:\\a\\b.txt", PathKind::Missing, kWindowsPathRules), "");
    EXPECT_EQ(AttachFolderFor("b.txt", PathKind::File, kLinuxPathRules), "./");
}

TEST(AttachFolder, OnDisk) {
    test::TempDir dir;
    // The name is written to disk as UTF-8; the calls below pass GB18030 map bytes, which
    // GetAttachFolder must convert before looking at the disk.
    const std::string file = dir.File("\xE4\xB8\xAD.txt");  // a UTF-8 name on disk
    test::WriteText(file, "x");
    const std::string gbFile = Utf8ToGb18030(file);
    const std::string gbDir = Utf8ToGb18030(dir.Path());
    EXPECT_EQ(GetAttachFolder(gbFile), gbDir + "/");
    EXPECT_EQ(GetAttachFolder(gbDir), gbDir);
    EXPECT_EQ(GetAttachFolder(gbDir + "/missing.txt"), "");
    // Empty text and web addresses give "" without any folder being found.
    EXPECT_EQ(GetAttachFolder(""), "");
    EXPECT_EQ(GetAttachFolder("http://example.com/a"), "");
    EXPECT_EQ(GetAttachFolder("www.example.com"), "");
    // A relative path is looked up in the working directory.
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    // A bare relative name found in the working directory yields "./", as AttachFolderFor does for
    // a file.
    EXPECT_EQ(GetAttachFolder(Utf8ToGb18030("\xE4\xB8\xAD.txt")), "./");
    ASSERT_EQ(chdir(old), 0);
}

TEST(WebAddress, Recognised) {
    for (const char* yes : {"http://x", "HTTPS://x", "mailto:a@b", "ftp://f", "www.x.com",
                            "WWW.X.COM", "file:///tmp", "svn+ssh://h"})
        EXPECT_TRUE(IsWebAddress(yes)) << yes;
    // Refused: "c:x" (one letter before the colon reads as a drive), a leading digit, "www"
    // without a dot, and a colon that is not in the leading scheme position.
    for (const char* no : {"", "C:\\x", "c:x", "/tmp/a:b", "www", "1http://x", "readme"})
        EXPECT_FALSE(IsWebAddress(no)) << no;
}

}  // namespace
}  // namespace zelvane
