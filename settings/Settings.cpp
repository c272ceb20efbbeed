/*
 * Loads and saves the preferences through IniFile under fixed section and key names, which are
 * converted once from UTF-8 literals to the file's code page 936 bytes. Loading reads every key
 * from one IniFile with its default and checks the hot key and node width. Only after all fields
 * are set does it throw if the file could not be read. Saving is split between the dialog's eleven
 * keys and the two kept at exit, and no key is written by both; each save creates the file's
 * folder first.
 */
#include "settings/Settings.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

#include "codec/Gb18030.h"
#include "settings/IniFile.h"
#include "store/FileError.h"

namespace zelvane {
namespace {

// The file is code page 936 text; the names are kept here as UTF-8.
struct Name {
    std::string section, key;
    Name(const char* s, const char* k) : section(Utf8ToGb18030(s)), key(Utf8ToGb18030(k)) {}
};

struct Names {
    Name hotKey{"常规", "热键"};
    Name miniToTray{"常规", "最小化到托盘"};
    Name relativePath{"常规", "相对路径"};
    Name fileName{"常规", "打开文件"};
    Name nodeWidth{"界面", "节点宽度"};
    Name backColor{"界面", "背景颜色"};
    Name lineColor{"界面", "连线颜色"};
    Name nodeColor{"界面", "节点颜色"};
    Name mainNodeColor{"界面", "主节点颜色"};
    Name focusColor{"界面", "焦点颜色"};
    Name soundOn{"常规", "音效"};
    Name showTray{"界面", "托盘图标"};
    Name centerView{"界面", "居中显示"};
};

// A function-local static: the thirteen names are converted on the first call only, and later
// calls share them.
const Names& N() {
    static const Names names;
    return names;
}

std::int32_t ReadInt(const IniFile& ini, const Name& n, std::int32_t def) {
    return ini.ReadInteger(n.section, n.key, def);
}
bool ReadBool(const IniFile& ini, const Name& n, bool def) {
    return ini.ReadBool(n.section, n.key, def);
}
void WriteInt(IniFile& ini, const Name& n, std::int32_t v) {
    ini.WriteInteger(n.section, n.key, v);
}
void WriteBool(IniFile& ini, const Name& n, bool v) { ini.WriteBool(n.section, n.key, v); }

// A hot key needs a key code and fits the 16-bit shortcut word.
std::uint16_t CheckedHotKey(std::int32_t v) {
    // Alt+W, 0x8057, passes: it is positive, within 16 bits, and has key code 0x57. 0x8000 has a
    // modifier but no key code, and 0x10057 or a negative value does not fit the word; each of
    // these yields kDefaultHotKey.
    return v > 0 && v <= 0xFFFF && (v & 0xFF) != 0 ? static_cast<std::uint16_t>(v) : kDefaultHotKey;
}

// Widths that would make the grid unusable fall back to the default.
std::uint16_t CheckedNodeWidth(std::int32_t v) {
    // 19 or 1001 gives 100; 20 and 1000 are kept.
    return v >= kMinNodeWidth && v <= kMaxNodeWidth ? static_cast<std::uint16_t>(v)
                                                    : kDefaultNodeWidth;
}

// The XDG configuration folder may not exist yet; a failure shows up as the
// write's own error.
void MakeFolderFor(const std::string& iniPath) {
    const auto slash = iniPath.rfind('/');
    // No slash means a bare name in the working directory, and slash 0 means a file directly in
    // "/"; in both cases there is no folder to make.
    if (slash == std::string::npos || slash == 0) return;
    std::error_code ec;
    // The error code keeps create_directories from throwing, so the failure is left for the write
    // to report.
    std::filesystem::create_directories(iniPath.substr(0, slash), ec);
}

}  // namespace

std::string SettingsPathInWorkingDir() {
    char buffer[PATH_MAX];
    // When getcwd fails, the bare name is returned, which still resolves against the working
    // directory.
    if (!::getcwd(buffer, sizeof buffer)) return kSettingsFileName;
    std::string dir = buffer;
    // The root "/" already ends in a separator and gets none added.
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir + kSettingsFileName;
}

void LoadSettings(Settings& s, const std::string& iniPath) {
    const IniFile ini = IniFile::Snapshot(iniPath);
    s.HotKey = CheckedHotKey(ReadInt(ini, N().hotKey, kDefaultHotKey));
    s.MiniToTray = ReadBool(ini, N().miniToTray, true);
    s.RelativePath = ReadBool(ini, N().relativePath, false);
    s.FileName = ini.ReadString(N().fileName.section, N().fileName.key);
    s.NodeWidth = CheckedNodeWidth(ReadInt(ini, N().nodeWidth, kDefaultNodeWidth));
    s.BackColor = ReadInt(ini, N().backColor, kDefaultBackColor);
    s.LineColor = ReadInt(ini, N().lineColor, kDefaultLineColor);
    s.NodeColor = ReadInt(ini, N().nodeColor, kDefaultNodeColor);
    // These two defaults are a system colour value, not an RGB one.
    s.MainNodeColor = ReadInt(ini, N().mainNodeColor, kClBtnFace);
    s.FocusColor = ReadInt(ini, N().focusColor, kClBtnFace);
    s.SoundOn = ReadBool(ini, N().soundOn, true);
    s.ShowTray = ReadBool(ini, N().showTray, true);
    s.CenterView = ReadBool(ini, N().centerView, true);
    // Checked after every field is assigned, so s is fully set even when this throws.
    const std::string problem = ini.ReadProblem();
    if (!problem.empty())
        throw FileError("设置文件“" + FullPath(iniPath) + "”无法读取（" + problem +
                        "），已使用默认设置。");
}

void SaveDialogSettings(const Settings& s, const std::string& iniPath) {
    MakeFolderFor(iniPath);
    IniFile ini(iniPath);
    WriteInt(ini, N().hotKey, s.HotKey);
    WriteBool(ini, N().miniToTray, s.MiniToTray);
    WriteBool(ini, N().relativePath, s.RelativePath);
    WriteInt(ini, N().nodeWidth, s.NodeWidth);
    WriteInt(ini, N().backColor, s.BackColor);
    WriteInt(ini, N().lineColor, s.LineColor);
    WriteInt(ini, N().nodeColor, s.NodeColor);
    WriteInt(ini, N().mainNodeColor, s.MainNodeColor);
    WriteInt(ini, N().focusColor, s.FocusColor);
    WriteBool(ini, N().soundOn, s.SoundOn);
    WriteBool(ini, N().showTray, s.ShowTray);
}

void SaveExitSettings(const Settings& s, const std::string& programDir) {
    std::string path = programDir;
    // An empty programDir gives the bare file name, resolved against the working directory.
    if (!path.empty() && path.back() != '/') path += '/';
    SaveExitSettingsTo(s, path + kSettingsFileName);
}

void SaveExitSettingsTo(const Settings& s, const std::string& iniPath) {
    MakeFolderFor(iniPath);
    IniFile ini(iniPath);
    ini.WriteString(N().fileName.section, N().fileName.key, s.FileName);
    WriteBool(ini, N().centerView, s.CenterView);
}

}  // namespace zelvane
