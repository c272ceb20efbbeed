// The seeds file: every seed that ever failed, kept and played again.
// One seed a line; "# ..." comments. A seed followed by "known:<fault>" still
// shows a fault not yet mended: it is played and reported, and does not fail
// the build until the mark is taken away.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelvane::torture {

struct SeedCase {
    std::uint64_t seed;
    std::string known;  // the fault it shows, "" when it must hold
};

std::vector<SeedCase> ReadSeeds(const std::string& path);
// Adds `seed` marked "known:new" with a comment, unless the file has it already.
void AppendSeed(const std::string& path, std::uint64_t seed, const std::string& comment);

}  // namespace zelvane::torture
