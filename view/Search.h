// Finding nodes by name from the search box, one hit per Enter.
#pragma once

#include <string>

#include "view/MapState.h"

namespace zelvane {

void SearchTextChanged(MapState& state);  // SearchPos := 1

// Enter in the search box; `text` is in the map's encoding (GB18030 bytes).
// Returns the node shown, or 0 when this press showed nothing.
int SearchEnter(MapState& state, const std::string& text, ViewUi& ui);

// True when `name` contains `text`, both decoded as GB18030 and upper-cased;
// a match never starts or ends inside a multi-byte character.
bool NameContains(const std::string& name, const std::string& text);

}  // namespace zelvane
