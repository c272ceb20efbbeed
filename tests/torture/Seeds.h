// The seeds file: every seed that ever failed, kept and played again.
// One seed a line; "# ..." comments. A seed followed by "known:<kind>,<kind>"
// still shows faults not yet mended, of those kinds (see the tags of
// RunResult): it is played and reported, and fails only when it shows a kind
// of fault its mark does not name.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zelvane::torture {

struct SeedCase {
    std::uint64_t seed;
    std::set<std::string> known;  // the kinds of fault it shows; empty when it must hold
};

std::vector<SeedCase> ReadSeeds(const std::string& path);
// Adds `seed` marked with `kinds` and a comment, unless the file has it already.
void AppendSeed(const std::string& path, std::uint64_t seed, const std::set<std::string>& kinds,
                const std::string& comment);
std::string Joined(const std::set<std::string>& kinds);

}  // namespace zelvane::torture
