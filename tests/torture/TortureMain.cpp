// Runs torture seeds by hand:
//   zelvane-torture --seed N [--seed M ...]   plays these seeds, prints each one's report
//   zelvane-torture --seconds S [--record FILE | --record-new FILE]
//                         plays random seeds until S seconds have passed; prints the
//                         report of each failing seed
//   --driver window       the window's code before the document class (default: the document)
//   --steps               the steps of every seed played, not only of failing ones
//   --record FILE         adds every failing seed to the seeds file, marked with its kinds of fault
//   --record-new FILE     only seeds showing a kind of fault fewer than kPerKind seeds
//                         of the file show (while known faults wait to be mended,
//                         nearly every seed fails, and the file is played by the suite)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "torture/Seeds.h"
#include "torture/Torture.h"

using namespace zelvane::torture;

int main(int argc, char** argv) {
    std::vector<std::uint64_t> seeds;
    double seconds = 0;
    std::string record;
    bool onlyNew = false;
    Program program = Program::Document;
    constexpr int kPerKind = 3;
    bool steps = false;
    for (int i = 1; i < argc; i += 2) {
        if (!std::strcmp(argv[i], "--steps")) {
            steps = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "option %s needs a value\n", argv[i]);
            return 2;
        }
        if (!std::strcmp(argv[i], "--seed")) {
            seeds.push_back(std::strtoull(argv[i + 1], nullptr, 10));
        } else if (!std::strcmp(argv[i], "--driver")) {
            program = std::strcmp(argv[i + 1], "window") ? Program::Document : Program::Window;
        } else if (!std::strcmp(argv[i], "--seconds")) {
            seconds = std::atof(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--record") || !std::strcmp(argv[i], "--record-new")) {
            record = argv[i + 1];
            onlyNew = !std::strcmp(argv[i], "--record-new");
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (seeds.empty() && seconds <= 0) {
        std::fprintf(stderr, "usage: %s --seed N ... | --seconds S [--record FILE]\n", argv[0]);
        return 2;
    }
    int runs = 0, failed = 0;
    auto play = [&](std::uint64_t seed, bool always) {
        const RunResult result = RunSeed(seed, program);
        ++runs;
        if (!result.findings.empty()) {
            ++failed;
            bool worth = !onlyNew;
            for (const std::string& kind : result.tags) {
                int seen = 0;
                for (const SeedCase& kept : ReadSeeds(record)) seen += int(kept.known.count(kind));
                worth |= seen < kPerKind;
            }
            if (!record.empty() && worth) AppendSeed(record, seed, result.tags, result.findings.front());
        }
        if (always || !result.findings.empty()) std::fputs(Report(result, steps).c_str(), stdout);
        std::fflush(stdout);
    };
    for (std::uint64_t seed : seeds) play(seed, true);
    if (seconds > 0) {
        std::random_device device;
        std::mt19937_64 random((std::uint64_t(device()) << 32) ^ device());
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) play(random() % 1000000000000ull, false);
    }
    std::printf("%d runs, %d with findings\n", runs, failed);
    return failed ? 1 : 0;
}
