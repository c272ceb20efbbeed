// The XDG base folders for the program's state and data (native paths, no
// trailing slash). Nothing is created here.
#pragma once

#include <string>

namespace zelvane {

// $XDG_STATE_HOME when it is an absolute path, else $HOME/.local/state.
std::string XdgStateHome();

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
std::string XdgConfigHome();

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
std::string XdgDataHome();

// The program's own folder under a base folder: base + "/zelvane".
std::string ProgramFolderIn(const std::string& base);

}  // namespace zelvane
