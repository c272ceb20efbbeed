/*
 * Tests ParseIniInteger's number forms and IniFile's reading, snapshotting and rewriting of ini
 * files. Each test writes a file into a TempDir, calls IniFile's Read or Write methods, then
 * checks the values returned or the file's bytes read back with ReadText. The write tests check
 * that untouched lines, key order, line endings and file permissions survive, and that a failed
 * write leaves the old file and raises FileError. Failure cases run in RunUnprivileged so that
 * folder and file modes actually refuse the write. Reading a missing file gives the defaults and
 * leaves no file behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "settings/IniFile.h"
#include "store/FileError.h"
#include "tests/settings/TempDir.h"
#include "tests/settings/Unprivileged.h"

namespace zelvane {
namespace {

using test::ReadText;
using test::TempDir;
using test::WriteText;

// Accepted forms are a signed decimal, 0x or 0X hex, $ hex, "-$" hex and surrounding spaces. Hex
// that fills 32 bits wraps into int32: "$FF00000F" is 4278190095, minus 2^32 gives -16777201. A
// decimal above INT32_MAX or hex wider than 32 bits is refused, as is any stray character, even an
// inner space.
TEST(IniNumber, Forms) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {"0x8041", true, 0x8041},
        {"0X1f", true, 31},
        {"$64", true, 100},
        {"-16777201", true, -16777201},
        {"+7", true, 7},
        {" 12 ", true, 12},
        {"$FF00000F", true, -16777201},
        {"0xFFFFFFFF", true, -1},
        {"-$10", true, -16},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"0x100000000", false, 0},
        {"abc", false, 0},
        {"12abc", false, 0},
        {"", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"-", false, 0},
        {"1 2", false, 0},
        {"0x1g", false, 0},
    };
    for (const auto& c : cases) {
        std::int32_t v = 0;
        // v is compared only when the parse succeeds; what it holds after a refused parse is not
        // checked.
        EXPECT_EQ(ParseIniInteger(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// Section and key names match without regard to case, values are trimmed, and surrounding quotes
// are dropped, so "  \"C:\\x y\"  " reads as C:\x y. The same key in another section stays
// separate.
TEST(IniFile, ReadsValuesAndDefaults) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    WriteText(path,
              "; comment\r\n[General]\r\nHot = 0x8041 \r\nWidth=$64\r\nSound=abc\r\n"
              "Tray=2\r\nOff=0\r\nName=  \"C:\\x y\"  \r\nEmpty=\r\n[Other]\r\nHot=5\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("general", "HOT", 7), 0x8041);  // names ignore case
    EXPECT_EQ(ini.ReadInteger("General", "Width", 7), 100);
    // "abc" is not a number, so the default 7 comes back rather than a partial value.
    EXPECT_EQ(ini.ReadInteger("General", "Sound", 7), 7);
    // ReadBool on a non-number returns whichever default it is given, as this pair of checks
    // shows.
    EXPECT_TRUE(ini.ReadBool("General", "Sound", true));
    EXPECT_FALSE(ini.ReadBool("General", "Sound", false));
    // Tray=2 reads true: any nonzero number counts, not only 1.
    EXPECT_TRUE(ini.ReadBool("General", "Tray", false));
    EXPECT_FALSE(ini.ReadBool("General", "Off", true));
    EXPECT_EQ(ini.ReadString("General", "Name"), "C:\\x y");
    // A key present with an empty value reads as "", unlike a missing key, which gives the
    // default.
    EXPECT_EQ(ini.ReadString("General", "Empty", "d"), "");
    EXPECT_EQ(ini.ReadString("General", "Missing", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("Other", "Hot", 7), 5);
    EXPECT_EQ(ini.ReadInteger("Nowhere", "Hot", 7), 7);
}

TEST(IniFile, MissingFileGivesDefaultsAndIsNotCreated) {
    TempDir dir;
    IniFile ini(dir.File("none.ini"));
    EXPECT_EQ(ini.ReadInteger("s", "k", 42), 42);
    EXPECT_EQ(ini.ReadString("s", "k", "x"), "x");
    EXPECT_TRUE(ini.ReadBool("s", "k", true));
    // Only reads happened, so the file must still not exist.
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.ini")));
}

// Values read together stay together while another program rewrites the file.
TEST(IniFile, SnapshotAnswersFromOneReadingUntilItWrites) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    WriteText(path, "[s]\na=1\nb=2\nname=old\n");
    // The snapshot reads the file once, here, so the rewrite on the next line is not seen by its
    // reads.
    IniFile snapshot = IniFile::Snapshot(path);
    WriteText(path, "[s]\na=5\nb=6\nname=new\n");
    EXPECT_EQ(snapshot.ReadInteger("s", "a", 0), 1);
    EXPECT_EQ(snapshot.ReadInteger("s", "b", 0), 2);
    EXPECT_EQ(snapshot.ReadString("s", "name"), "old");
    EXPECT_EQ(IniFile(path).ReadInteger("s", "a", 0), 5);
    // A write goes to the file as it is now, and reads follow the file.
    snapshot.WriteInteger("s", "c", 9);
    // The write is merged into the file as it is now (a=5, b=6), not into the snapshot's old copy,
    // so the other program's values survive.
    EXPECT_EQ(ReadText(path), "[s]\na=5\nb=6\nname=new\nc=9\n");
    EXPECT_EQ(snapshot.ReadInteger("s", "a", 0), 5);

    // A missing file is not a read problem: ReadProblem stays empty and defaults come back.
    const IniFile missing = IniFile::Snapshot(dir.File("none.ini"));
    EXPECT_EQ(missing.ReadInteger("s", "a", 42), 42);
    EXPECT_EQ(missing.ReadProblem(), "");
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.ini")));
    // dir.File("") names the temp folder itself, which cannot be read as a file; ReadProblem
    // reports it while reads still give defaults.
    const IniFile folder = IniFile::Snapshot(dir.File(""));
    EXPECT_NE(folder.ReadProblem(), "");
    EXPECT_EQ(folder.ReadInteger("s", "a", 42), 42);
}

TEST(IniFile, LongStringIsCutAtCharacterBoundary) {
    TempDir dir;
    // 2046 ASCII bytes then a double-byte character: cutting at 2047 would split it.
    std::string value(2046, 'a');
    // "\xD6\xD0" is one two-byte character after 2046 ASCII bytes; the expected 2046-byte result
    // shows the whole character is dropped rather than a lone lead byte kept.
    value += "\xD6\xD0";
    WriteText(dir.File("a.ini"), "[s]\nk=" + value + "\n");
    std::string read = IniFile(dir.File("a.ini")).ReadString("s", "k");
    EXPECT_EQ(read, std::string(2046, 'a'));
    WriteText(dir.File("a.ini"), "[s]\nk=" + std::string(3000, 'b') + "\n");
    // A 3000-byte single-byte value is cut to exactly kMaxValue bytes.
    EXPECT_EQ(IniFile(dir.File("a.ini")).ReadString("s", "k").size(), IniFile::kMaxValue);
}

TEST(IniFile, CaseFoldingSparesSecondBytesOfCharacters) {
    TempDir dir;
    // "\x81\x41" and "\x81\x61" are different characters though 0x41/0x61 look like A/a.
    WriteText(dir.File("a.ini"), "[\x81\x41]\nk=1\n");
    IniFile ini(dir.File("a.ini"));
    // "K" finds "k" because ASCII letters fold, while "\x81\x61" must miss the "\x81\x41" section:
    // its 0x41 is a character's second byte and is left unfolded.
    EXPECT_EQ(ini.ReadInteger("\x81\x41", "K", 0), 1);
    EXPECT_EQ(ini.ReadInteger("\x81\x61", "k", 0), 0);
}

TEST(IniFile, WriteKeepsForeignLinesAndOtherKeys) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    WriteText(path,
              "; keep me\r\n[A]\r\nx=1\r\nK=old\r\ny=2\r\n\r\n[B]\r\nz=3\r\ngarbage line\r\n");
    IniFile ini(path);
    // The K=old line is replaced where it stands and takes the case given here, giving k=new.
    ini.WriteString("a", "k", "new");       // in place, whatever the case
    // A new key goes after the section's last entry, before the blank line, and gets the file's
    // CRLF ending.
    ini.WriteInteger("A", "n", -16777201);  // appended to its section
    ini.WriteBool("C", "b", true);          // new section at the end
    // In [B] the new key follows "garbage line", which is kept; an empty string is written as
    // "e=".
    ini.WriteString("B", "e", "");
    EXPECT_EQ(ReadText(path),
              "; keep me\r\n[A]\r\nx=1\r\nk=new\r\ny=2\r\nn=-16777201\r\n\r\n[B]\r\nz=3\r\n"
              "garbage line\r\ne=\r\n[C]\r\nb=1\r\n");
    EXPECT_EQ(ini.ReadString("A", "K"), "new");
    EXPECT_EQ(ini.ReadInteger("A", "n", 0), -16777201);
}

TEST(IniFile, FirstWriteCreatesFile) {
    TempDir dir;
    const std::string path = dir.File("new.ini");
    IniFile ini(path);
    ini.WriteString("s", "k", "v");
    ini.WriteString("s", "j", "w");
    // A file created by the first write uses LF endings; the second write appends to the same
    // section.
    EXPECT_EQ(ReadText(path), "[s]\nk=v\nj=w\n");
    // Appending after a last line without a line break.
    WriteText(path, "[s]\nk=v");
    // The last line lacks a line break, so one is added before j=w is appended.
    ini.WriteString("s", "j", "w");
    EXPECT_EQ(ReadText(path), "[s]\nk=v\nj=w\n");
}

TEST(IniFile, WriteKeepsPermissions) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    WriteText(path, "[s]\nk=1\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    IniFile(path).WriteInteger("s", "k", 2);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask 07777 compares the permission and special bits only, so the replaced file must
    // carry exactly 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadText(path), "[s]\nk=2\n");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// The write's error text, or "written".
std::string TryWrite(const std::string& path, int value) {
    // Turns the outcome into one string, so the unprivileged run can hand back either "written" or
    // the FileError message.
    try {
        IniFile(path).WriteInteger("s", "k", value);
        return "written";
    } catch (const FileError& e) {
        return e.what();
    }
}

TEST(IniFile, FailedWriteRaisesAndKeepsOldFile) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    WriteText(path, "[s]\nk=1\n");
    // With the folder at 0555 no file can be created in it, so the write must fail and the old
    // contents stay.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    EXPECT_EQ(test::RunUnprivileged([&] { return TryWrite(path, 2); }),
              "Unable to write to " + path);
    EXPECT_EQ(ReadText(path), "[s]\nk=1\n");
    // A read-only file in a writable folder is not replaced either.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
    // The folder is writable again but the file is 0444; the write is still refused and the file
    // keeps k=1.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(test::RunUnprivileged([&] { return TryWrite(path, 3); }),
              "Unable to write to " + path);
    EXPECT_EQ(ReadText(path), "[s]\nk=1\n");
}

}  // namespace
}  // namespace zelvane
