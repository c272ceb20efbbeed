/*
 * Tests loading and saving Settings through kSettingsFileName. Section and key names are Chinese
 * text stored as code page 936, so test files are written from UTF-8 text through WriteIni and Gb.
 * LoadSettings starts every field from its default, reads keys from [常规] and [界面], and keeps the
 * default for a value it cannot use. SaveDialogSettings writes eleven keys into a given or
 * current-folder file, while SaveExitSettings writes the open map and the centring flag into the
 * program folder's file. A write that fails raises FileError naming the file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "codec/Gb18030.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/FileError.h"
#include "tests/settings/TempDir.h"
#include "tests/settings/Unprivileged.h"
#include "tests/support/GbText.h"

namespace zelvane {
namespace {

using test::ReadText;
using test::TempDir;
using test::WriteText;

// An ini file whose text is written as UTF-8 here and stored as code page 936.
void WriteIni(const std::string& path, const char* utf8) { WriteText(path, Gb(utf8)); }

TEST(Settings, DefaultsWithoutFile) {
    TempDir dir;
    Settings s;
    s.FileName = "stale";
    // The stale FileName becomes "", so loading resets every field, not only those found in a
    // file; the missing file is not created.
    LoadSettings(s, dir.File(kSettingsFileName));
    EXPECT_EQ(s.HotKey, 0x8057);
    EXPECT_TRUE(s.MiniToTray);
    EXPECT_FALSE(s.RelativePath);
    EXPECT_EQ(s.FileName, "");
    EXPECT_EQ(s.NodeWidth, 100);
    EXPECT_EQ(s.BackColor, 0x606060);
    EXPECT_EQ(s.LineColor, 0xF0CAA6);
    EXPECT_EQ(s.NodeColor, 0xFFFFFF);
    EXPECT_EQ(s.MainNodeColor, -16777201);
    EXPECT_EQ(s.FocusColor, -16777201);
    EXPECT_TRUE(s.SoundOn);
    EXPECT_TRUE(s.ShowTray);
    EXPECT_TRUE(s.CenterView);
    EXPECT_FALSE(std::filesystem::exists(dir.File(kSettingsFileName)));
}

TEST(Settings, ValueFormsFromFile) {
    TempDir dir;
    const std::string path = dir.File(kSettingsFileName);
    WriteIni(path,
             "[常规]\n热键=0x8041\n音效=abc\n最小化到托盘=0\n打开文件=/home/u/地图.zelv\n"
             "[界面]\n节点宽度=$64\n托盘图标=2\n背景颜色=-16777201\n居中显示=0\n");
    Settings s;
    LoadSettings(s, path);
    EXPECT_EQ(s.HotKey, 0x8041);  // Alt+A
    EXPECT_EQ(s.NodeWidth, 100);
    EXPECT_TRUE(s.SoundOn);
    EXPECT_TRUE(s.ShowTray);
    EXPECT_FALSE(s.MiniToTray);
    EXPECT_FALSE(s.CenterView);
    EXPECT_EQ(s.BackColor, -16777201);
    // The map path is kept as the file's GB18030 bytes, not converted to UTF-8.
    EXPECT_EQ(s.FileName, Gb("/home/u/地图.zelv"));  // kept as code page 936 bytes
}

// Every field with its name, so two settings compare as readable text.
std::string Fields(const Settings& s) {
    std::ostringstream out;
    // Booleans print as 0 or 1, and FileName's raw bytes go in unchanged.
    out << "HotKey=" << s.HotKey << " MiniToTray=" << s.MiniToTray
        << " RelativePath=" << s.RelativePath << " FileName=" << s.FileName
        << " NodeWidth=" << s.NodeWidth << " BackColor=" << s.BackColor
        << " LineColor=" << s.LineColor << " NodeColor=" << s.NodeColor
        << " MainNodeColor=" << s.MainNodeColor << " FocusColor=" << s.FocusColor
        << " SoundOn=" << s.SoundOn << " ShowTray=" << s.ShowTray << " CenterView=" << s.CenterView;
    return out.str();
}

// Each key alone, with a value that is not its default, changes its own field
// and no other; all keys together set every field.
TEST(Settings, EachKeyReadsIntoItsOwnField) {
    // Each expect function applies one field's change; it is applied both to a fresh copy of the
    // defaults and to the running total for the all-keys file. Decimal values map to hex as 16449
    // = 0x4041, 1056816 = 0x102030 and 1193046 = 0x123456.
    struct Case {
        const char* section;
        const char* entry;  // key=value
        void (*expect)(Settings&);
    } cases[] = {
        {"常规", "热键=16449", [](Settings& s) { s.HotKey = 0x4041; }},
        {"常规", "最小化到托盘=0", [](Settings& s) { s.MiniToTray = false; }},
        {"常规", "相对路径=1", [](Settings& s) { s.RelativePath = true; }},
        {"常规", "打开文件=/home/用户/地图.zelv",
         [](Settings& s) { s.FileName = Gb("/home/用户/地图.zelv"); }},
        {"界面", "节点宽度=250", [](Settings& s) { s.NodeWidth = 250; }},
        {"界面", "背景颜色=1056816", [](Settings& s) { s.BackColor = 0x102030; }},
        {"界面", "连线颜色=255", [](Settings& s) { s.LineColor = 0x0000FF; }},
        {"界面", "节点颜色=65280", [](Settings& s) { s.NodeColor = 0x00FF00; }},
        {"界面", "主节点颜色=1193046", [](Settings& s) { s.MainNodeColor = 0x123456; }},
        {"界面", "焦点颜色=-16777208", [](Settings& s) { s.FocusColor = -16777208; }},
        {"常规", "音效=0", [](Settings& s) { s.SoundOn = false; }},
        {"界面", "托盘图标=0", [](Settings& s) { s.ShowTray = false; }},
        {"界面", "居中显示=0", [](Settings& s) { s.CenterView = false; }},
    };
    TempDir dir;
    const std::string path = dir.File(kSettingsFileName);
    Settings defaults;
    // Defaults come from loading a missing file, so want starts from exactly what LoadSettings
    // yields.
    LoadSettings(defaults, dir.File("missing.ini"));
    Settings all = defaults;
    std::map<std::string, std::string> allSections;
    for (const Case& c : cases) {
        const std::string entry = std::string(c.entry) + "\n";
        // The file is rewritten with one section holding one entry, so any other field that moves
        // shows up as a mismatch.
        WriteIni(path, ("[" + std::string(c.section) + "]\n" + entry).c_str());
        Settings want = defaults;
        c.expect(want);
        c.expect(all);
        allSections[c.section] += entry;
        Settings got;
        LoadSettings(got, path);
        EXPECT_EQ(Fields(got), Fields(want)) << c.entry;
    }
    std::string allText;
    // std::map orders the sections by their bytes; the order does not matter to loading.
    for (const auto& [section, entries] : allSections) allText += "[" + section + "]\n" + entries;
    WriteIni(path, allText.c_str());
    Settings got;
    LoadSettings(got, path);
    EXPECT_EQ(Fields(got), Fields(all)) << allText;
}

TEST(Settings, UnusableHotKeyOrWidthTakesDefault) {
    struct Case {
        const char* hotKey;
        const char* width;
        std::uint16_t wantHotKey;
        std::uint16_t wantWidth;
    } cases[] = {
        {"65636", "65636", 0x8057, 100},  // over 16 bits (low bits would be 100)
        {"70000", "70000", 0x8057, 100},  {"-1", "-1", 0x8057, 100},
        {"0x8000", "19", 0x8057, 100},  // Alt without a key code; width too small
        {"0", "1001", 0x8057, 100},       {"0x41", "20", 0x41, 20},  // a key code alone is kept
        {"0xE07A", "1000", 0xE07A, 1000},
    };
    TempDir dir;
    const std::string path = dir.File(kSettingsFileName);
    for (const auto& c : cases) {
        WriteIni(path,
                 (std::string("[常规]\n热键=") + c.hotKey + "\n[界面]\n节点宽度=" + c.width + "\n")
                     .c_str());
        Settings s;
        LoadSettings(s, path);
        EXPECT_EQ(s.HotKey, c.wantHotKey) << c.hotKey;
        EXPECT_EQ(s.NodeWidth, c.wantWidth) << c.width;
    }
}

TEST(Settings, DialogSaveWritesItsElevenKeysOnly) {
    TempDir dir;
    const std::string path = dir.File(kSettingsFileName);
    WriteIni(path, "[常规]\n打开文件=keep\n[界面]\n居中显示=0\n");
    Settings s;
    LoadSettings(s, dir.File("missing.ini"));
    s.NodeWidth = 150;
    s.FileName = "changed";
    s.CenterView = true;
    // Existing keys stay first and the eleven keys are appended to their sections in decimal,
    // 32855 being 0x8057 and 6316128 being 0x606060. FileName and CenterView are not written, so
    // "keep" and 0 survive though s holds other values.
    SaveDialogSettings(s, path);
    EXPECT_EQ(ReadText(path),
              Gb("[常规]\n打开文件=keep\n热键=32855\n最小化到托盘=1\n相对路径=0\n音效=1\n"
                 "[界面]\n居中显示=0\n节点宽度=150\n背景颜色=6316128\n连线颜色=15780518\n"
                 "节点颜色=16777215\n主节点颜色=-16777201\n焦点颜色=-16777201\n托盘图标=1\n"));
    Settings back;
    LoadSettings(back, path);
    EXPECT_EQ(back.NodeWidth, 150);
    EXPECT_EQ(back.FileName, "keep");
    EXPECT_FALSE(back.CenterView);
}

TEST(Settings, ExitSaveGoesToProgramFolder) {
    TempDir work, program;
    Settings s;
    LoadSettings(s, work.File(kSettingsFileName));
    s.FileName = Gb("/maps/中文.zelv");
    s.CenterView = false;
    // Only 打开文件 and 居中显示 are written, into the program folder's file; the file under work must not
    // appear.
    SaveExitSettings(s, program.Path());
    EXPECT_FALSE(std::filesystem::exists(work.File(kSettingsFileName)));
    EXPECT_EQ(ReadText(program.File(kSettingsFileName)),
              Gb("[常规]\n打开文件=/maps/中文.zelv\n[界面]\n居中显示=0\n"));
    s.FileName.clear();
    // A trailing slash on the folder gives the same file, and an empty FileName reads back as "".
    SaveExitSettings(s, program.Path() + "/");
    Settings back;
    LoadSettings(back, program.File(kSettingsFileName));
    EXPECT_EQ(back.FileName, "");
    EXPECT_FALSE(back.CenterView);
}

TEST(Settings, LoadAndDialogSaveUseWorkingDirectoryOfTheMoment) {
    TempDir a, b;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    WriteIni(a.File(kSettingsFileName), "[界面]\n节点宽度=300\n");
    ASSERT_EQ(chdir(a.Path().c_str()), 0);
    Settings s;
    // With no path, load reads from the working folder of this moment (a) and the later save
    // writes into the one then current (b).
    LoadSettings(s);
    ASSERT_EQ(chdir(b.Path().c_str()), 0);
    SaveDialogSettings(s);
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(s.NodeWidth, 300);
    Settings back;
    LoadSettings(back, b.File(kSettingsFileName));
    EXPECT_EQ(back.NodeWidth, 300);
}

TEST(Settings, FailedWriteStopsLaterWrites) {
    TempDir dir;
    const std::string path = dir.File(kSettingsFileName);
    WriteIni(path, "[常规]\n热键=1\n");
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    // Runs one save in an unprivileged child after loading from the file, returning "written" or
    // the FileError message.
    auto attempt = [&](auto save) {
        return test::RunUnprivileged([&]() -> std::string {
            Settings s;
            LoadSettings(s, path);
            try {
                save(s);
                return "written";
            } catch (const FileError& e) {
                return e.what();
            }
        });
    };
    EXPECT_EQ(attempt([&](const Settings& s) { SaveDialogSettings(s, path); }),
              "Unable to write to " + path);
    EXPECT_EQ(attempt([&](const Settings& s) { SaveExitSettings(s, dir.Path()); }),
              "Unable to write to " + path);
    // Both saves must have failed with the file's name, leaving the original text in place.
    EXPECT_EQ(ReadText(path), Gb("[常规]\n热键=1\n"));
}

}  // namespace
}  // namespace zelvane
