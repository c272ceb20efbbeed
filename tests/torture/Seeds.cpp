#include "torture/Seeds.h"

#include <fstream>
#include <sstream>

namespace zelvane::torture {

std::vector<SeedCase> ReadSeeds(const std::string& path) {
    std::vector<SeedCase> seeds;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        SeedCase seed{};
        if (!(words >> seed.seed)) continue;
        std::string mark;
        if (words >> mark && mark.rfind("known:", 0) == 0) seed.known = mark.substr(6);
        seeds.push_back(seed);
    }
    return seeds;
}

void AppendSeed(const std::string& path, std::uint64_t seed, const std::string& comment) {
    for (const SeedCase& known : ReadSeeds(path))
        if (known.seed == seed) return;
    std::string oneLine = comment.substr(0, comment.find('\n'));
    std::ofstream(path, std::ios::app) << seed << " known:new  # " << oneLine << "\n";
}

}  // namespace zelvane::torture
