// Where the program finds its run-time files and keeps its settings and data,
// whatever the folder it was started from. Plain C++.
#pragma once

#include <string>

namespace zelvane {

// How an installed program reaches its data folders from its own folder,
// e.g. "../share/zelvane" (set by the build).
struct InstallLayout {
    std::string dataFromBin;     // pictures, sounds, read-me
    std::string modulesFromBin;  // loadable modules (the sound module)
};
const InstallLayout& BuiltInstallLayout();

struct RunPaths {
    std::string programDir;    // the program file's folder
    std::string resourceDir;   // holds res/ and the read-me
    std::string moduleDir;     // holds loadable modules
    std::string settingsFile;  // the one settings file, read and written
    bool portable = false;     // the settings file lies beside the program
    std::string dataDir;       // the user's data folder of the program
};

// Native paths, without trailing separators. The build tree and a portable
// copy keep everything beside the program; an installed program finds its
// files through `layout`. Settings beside the program count only when that
// file exists and can be written; otherwise the XDG configuration folder.
RunPaths FindRunPaths(const std::string& programDir,
                      const InstallLayout& layout = BuiltInstallLayout());

// A map path as the settings store it (map bytes), made absolute against
// `baseDir` (native) and tidied ("a/./b/../c" -> "a/c"). Empty stays empty.
std::string AbsoluteMapPath(const std::string& fileName, const std::string& baseDir);

// The folder part of a native path ("/a/b/c.ini" -> "/a/b").
std::string FolderOf(const std::string& path);

}  // namespace zelvane
