#include "settings/XdgDirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace zelvane {
namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    // No usable $HOME (a service, a stripped environment): the password database.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return "/tmp";
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A relative value is ignored, as the XDG base directory rules ask.
std::string BaseFolder(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return WithoutTrailingSlash(value);
    return WithoutTrailingSlash(HomeFolder()) + fallbackUnderHome;
}

}  // namespace

std::string XdgStateHome() { return BaseFolder("XDG_STATE_HOME", "/.local/state"); }

std::string XdgConfigHome() { return BaseFolder("XDG_CONFIG_HOME", "/.config"); }

std::string XdgDataHome() { return BaseFolder("XDG_DATA_HOME", "/.local/share"); }

std::string ProgramFolderIn(const std::string& base) { return base + "/zelvane"; }

}  // namespace zelvane
