#include "settings/Settings.h"

#include <unistd.h>

#include <climits>

#include "platform/Gb18030.h"
#include "settings/IniFile.h"

namespace zelvane {
namespace {

// The file is code page 936 text; the names are kept here as UTF-8.
struct Name {
    std::string section, key;
    Name(const char* s, const char* k) : section(Utf8ToGb18030(s)), key(Utf8ToGb18030(k)) {}
};

const Name& kHotKey() { static const Name n("常规", "热键"); return n; }
const Name& kMiniToTray() { static const Name n("常规", "最小化到托盘"); return n; }
const Name& kRelativePath() { static const Name n("常规", "相对路径"); return n; }
const Name& kFileName() { static const Name n("常规", "打开文件"); return n; }
const Name& kNodeWidth() { static const Name n("界面", "节点宽度"); return n; }
const Name& kBackColor() { static const Name n("界面", "背景颜色"); return n; }
const Name& kLineColor() { static const Name n("界面", "连线颜色"); return n; }
const Name& kNodeColor() { static const Name n("界面", "节点颜色"); return n; }
const Name& kMainNodeColor() { static const Name n("界面", "主节点颜色"); return n; }
const Name& kFocusColor() { static const Name n("界面", "焦点颜色"); return n; }
const Name& kSoundOn() { static const Name n("常规", "音效"); return n; }
const Name& kShowTray() { static const Name n("界面", "托盘图标"); return n; }
const Name& kCenterView() { static const Name n("界面", "居中显示"); return n; }

std::int32_t ReadInt(const IniFile& ini, const Name& n, std::int32_t def) {
    return ini.ReadInteger(n.section, n.key, def);
}
bool ReadBool(const IniFile& ini, const Name& n, bool def) {
    return ini.ReadBool(n.section, n.key, def);
}
void WriteInt(IniFile& ini, const Name& n, std::int32_t v) { ini.WriteInteger(n.section, n.key, v); }
void WriteBool(IniFile& ini, const Name& n, bool v) { ini.WriteBool(n.section, n.key, v); }

// A hot key needs a key code and fits the 16-bit shortcut word.
std::uint16_t CheckedHotKey(std::int32_t v) {
    return v > 0 && v <= 0xFFFF && (v & 0xFF) != 0 ? static_cast<std::uint16_t>(v)
                                                    : kDefaultHotKey;
}

// Widths that would make the grid unusable fall back to the default.
std::uint16_t CheckedNodeWidth(std::int32_t v) {
    return v >= kMinNodeWidth && v <= kMaxNodeWidth ? static_cast<std::uint16_t>(v)
                                                     : kDefaultNodeWidth;
}

}  // namespace

std::string SettingsPathInWorkingDir() {
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer)) return kSettingsFileName;
    std::string dir = buffer;
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir + kSettingsFileName;
}

void LoadSettings(Settings& s, const std::string& iniPath) {
    const IniFile ini(iniPath);
    s.HotKey = CheckedHotKey(ReadInt(ini, kHotKey(), kDefaultHotKey));
    s.MiniToTray = ReadBool(ini, kMiniToTray(), true);
    s.RelativePath = ReadBool(ini, kRelativePath(), false);
    s.FileName = ini.ReadString(kFileName().section, kFileName().key);
    s.NodeWidth = CheckedNodeWidth(ReadInt(ini, kNodeWidth(), kDefaultNodeWidth));
    s.BackColor = ReadInt(ini, kBackColor(), kDefaultBackColor);
    s.LineColor = ReadInt(ini, kLineColor(), kDefaultLineColor);
    s.NodeColor = ReadInt(ini, kNodeColor(), kDefaultNodeColor);
    s.MainNodeColor = ReadInt(ini, kMainNodeColor(), kClBtnFace);
    s.FocusColor = ReadInt(ini, kFocusColor(), kClBtnFace);
    s.SoundOn = ReadBool(ini, kSoundOn(), true);
    s.ShowTray = ReadBool(ini, kShowTray(), true);
    s.CenterView = ReadBool(ini, kCenterView(), true);
}

void SaveDialogSettings(const Settings& s, const std::string& iniPath) {
    IniFile ini(iniPath);
    WriteInt(ini, kHotKey(), s.HotKey);
    WriteBool(ini, kMiniToTray(), s.MiniToTray);
    WriteBool(ini, kRelativePath(), s.RelativePath);
    WriteInt(ini, kNodeWidth(), s.NodeWidth);
    WriteInt(ini, kBackColor(), s.BackColor);
    WriteInt(ini, kLineColor(), s.LineColor);
    WriteInt(ini, kNodeColor(), s.NodeColor);
    WriteInt(ini, kMainNodeColor(), s.MainNodeColor);
    WriteInt(ini, kFocusColor(), s.FocusColor);
    WriteBool(ini, kSoundOn(), s.SoundOn);
    WriteBool(ini, kShowTray(), s.ShowTray);
}

void SaveExitSettings(const Settings& s, const std::string& programDir) {
    std::string path = programDir;
    if (!path.empty() && path.back() != '/') path += '/';
    IniFile ini(path + kSettingsFileName);
    ini.WriteString(kFileName().section, kFileName().key, s.FileName);
    WriteBool(ini, kCenterView(), s.CenterView);
}

}  // namespace zelvane
