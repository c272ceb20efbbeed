/*
 * Reads and appends the seeds file a line at a time. ReadSeeds parses each line into a seed and
 * its known kinds. Joined writes kinds back as a comma list. AppendSeed rereads the file to skip a
 * seed already present, then adds one line.
 */
#include "torture/Seeds.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace zelvane::torture {

std::vector<SeedCase> ReadSeeds(const std::string& path) {
    std::vector<SeedCase> seeds;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // Everything from the first '#' is dropped, and a line whose first word is no number is
        // skipped; "42 known:save,undo" gives seed 42 with kinds save and undo.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        SeedCase seed{};
        if (!(words >> seed.seed)) continue;
        std::string mark;
        if (words >> mark && mark.rfind("known:", 0) == 0) {
            std::istringstream kinds(mark.substr(6));
            for (std::string kind; std::getline(kinds, kind, ',');)
                if (!kind.empty()) seed.known.insert(kind);
        }
        seeds.push_back(seed);
    }
    return seeds;
}

std::string Joined(const std::set<std::string>& kinds) {
    std::string text;
    for (const std::string& kind : kinds) text += (text.empty() ? "" : ",") + kind;
    return text;
}

void AppendSeed(const std::string& path, std::uint64_t seed, const std::set<std::string>& kinds,
                const std::string& comment) {
    for (const SeedCase& known : ReadSeeds(path))
        if (known.seed == seed) return;
    // Only the first line of the comment is kept, cut to 160 characters.
    const std::string oneLine = comment.substr(0, std::min<std::size_t>(comment.find('\n'), 160));
    std::ofstream(path, std::ios::app) << seed << " known:" << Joined(kinds) << "  # " << oneLine << "\n";
}

}  // namespace zelvane::torture
