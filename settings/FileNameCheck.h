// Whether a name can become a file name: a new map is saved as "<name>.zelv".
#pragma once

#include <string>
#include <string_view>

#include "settings/PathRules.h"

namespace zelvane {

// Why `name` (map bytes, GB18030) cannot be the name of a file with
// `extension` under `rules`, in words for the user (UTF-8); empty when it can.
// Linux refuses "/" and NUL; Windows also \ : * ? " < > |, control
// characters, a trailing dot or space and its device names (CON, NUL, ...).
// Either refuses a name longer than a file name may be.
std::string FileNameProblem(std::string_view name, std::string_view extension,
                            const PathRules& rules = kLinuxPathRules);

}  // namespace zelvane
