// The program's preferences and their file "zelvane.ini" (sections "常规" and
// "界面", text in code page 936). Plain C++; the caller owns the one instance.
#pragma once

#include <cstdint>
#include <string>

namespace zelvane {

// 0x00BBGGRR, or 0xFF0000nn for system colour nn (negative as a signed number).
using TColor = std::int32_t;

struct Settings {
    // Shortcut word: low byte virtual-key code, high byte 0x20 Shift, 0x40 Ctrl, 0x80 Alt.
    std::uint16_t HotKey = 0;
    bool MiniToTray = false;
    bool RelativePath = false;
    // Path of the open map as the map stores strings (GB18030 bytes); empty when none.
    std::string FileName;
    std::uint16_t NodeWidth = 0;  // text part of a grid column, in pixels
    TColor BackColor = 0;
    TColor LineColor = 0;
    TColor NodeColor = 0;
    TColor MainNodeColor = 0;
    TColor FocusColor = 0;
    bool SoundOn = false;
    bool ShowTray = true;
    bool CenterView = true;
};

inline constexpr char kSettingsFileName[] = "zelvane.ini";

// Defaults used when the file or a key is missing or unusable.
inline constexpr std::uint16_t kDefaultHotKey = 0x8057;  // Alt+W
inline constexpr std::uint16_t kDefaultNodeWidth = 100;
inline constexpr std::uint16_t kMinNodeWidth = 20;
inline constexpr std::uint16_t kMaxNodeWidth = 1000;
inline constexpr TColor kDefaultBackColor = 0x606060;
inline constexpr TColor kDefaultLineColor = 0xF0CAA6;  // sky blue
inline constexpr TColor kDefaultNodeColor = 0xFFFFFF;
inline constexpr TColor kClBtnFace = static_cast<TColor>(0xFF00000F);

// "<current working directory>/zelvane.ini", taken at the moment of the call.
std::string SettingsPathInWorkingDir();

// Reads every setting; a missing file gives all defaults and is not created.
// A hot key or width that does not fit 16 bits, a width outside 20..1000 and a
// hot key without key code take their defaults. A file that exists but cannot
// be read (not a regular file, over 4 MiB, no permission) gives every default,
// and then FileError says so.
void LoadSettings(Settings& s, const std::string& iniPath = SettingsPathInWorkingDir());

// Writes the eleven settings the settings dialog edits. Throws FileError
// ("Unable to write to <path>") and stops at the first write that fails.
void SaveDialogSettings(const Settings& s, const std::string& iniPath = SettingsPathInWorkingDir());

// Writes the open map's path and the centring choice into "zelvane.ini" in
// `programDir` (the program file's folder, a native path). Throws like above.
void SaveExitSettings(const Settings& s, const std::string& programDir);
// The same into the settings file `iniPath`, making its folder first.
void SaveExitSettingsTo(const Settings& s, const std::string& iniPath);

}  // namespace zelvane
