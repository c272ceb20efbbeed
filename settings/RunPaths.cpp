#include "settings/RunPaths.h"

#include <unistd.h>

#include <filesystem>

#include "settings/PathHelpers.h"
#include "settings/Settings.h"
#include "settings/XdgDirs.h"

#ifndef ZELVANE_DATA_FROM_BIN
#define ZELVANE_DATA_FROM_BIN "../share/zelvane"
#endif
#ifndef ZELVANE_MODULES_FROM_BIN
#define ZELVANE_MODULES_FROM_BIN "../lib/zelvane/modules"
#endif

namespace zelvane {
namespace fs = std::filesystem;
namespace {

std::string Tidy(const fs::path& p) {
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// A regular file this process may write (a symbolic link to one counts).
bool IsWritableFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

const InstallLayout& BuiltInstallLayout() {
    static const InstallLayout layout{ZELVANE_DATA_FROM_BIN, ZELVANE_MODULES_FROM_BIN};
    return layout;
}

RunPaths FindRunPaths(const std::string& programDir, const InstallLayout& layout) {
    RunPaths paths;
    paths.programDir = Tidy(programDir);
    const fs::path program(paths.programDir);
    // The build tree and portable copies keep res/ beside the program.
    const bool besideProgram = IsFolder((program / "res").string());
    paths.resourceDir = besideProgram ? paths.programDir : Tidy(program / layout.dataFromBin);
    std::error_code ec;
    const bool moduleHere = fs::exists(program / "zelvane_sound.so", ec);
    paths.moduleDir =
        besideProgram || moduleHere ? paths.programDir : Tidy(program / layout.modulesFromBin);
    const std::string beside = (program / kSettingsFileName).string();
    paths.portable = IsWritableFile(beside);
    paths.settingsFile =
        paths.portable ? beside : ProgramFolderIn(XdgConfigHome()) + "/" + kSettingsFileName;
    paths.dataDir = ProgramFolderIn(XdgDataHome());
    return paths;
}

std::string AbsoluteMapPath(const std::string& fileName, const std::string& baseDir) {
    if (fileName.empty()) return {};
    // '/' and '.' are never part of a GB18030 multi-byte character, so the
    // map bytes can be tidied like a native path.
    fs::path p(fileName);
    if (p.is_relative()) p = fs::path(FromNativePath(baseDir)) / p;
    return Tidy(p);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace zelvane
