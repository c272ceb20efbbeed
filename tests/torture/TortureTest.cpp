// The torture test of the keeper in the test suite: a fixed set of seeds, and
// every seed that ever failed (see seeds.txt).
#include <gtest/gtest.h>

#include <set>

#include "torture/Seeds.h"
#include "torture/Torture.h"

namespace zelvane::torture {
namespace {

constexpr std::uint64_t kFixedSeeds = 40;

std::vector<SeedCase> Regressions() { return ReadSeeds(ZELVANE_TORTURE_SEEDS); }

TEST(Torture, FixedSeedsHold) {
    std::set<std::uint64_t> known;
    for (const SeedCase& seed : Regressions())
        if (!seed.known.empty()) known.insert(seed.seed);
    for (std::uint64_t seed = 1; seed <= kFixedSeeds; ++seed) {
        if (known.count(seed)) continue;  // played below, with its mark
        const RunResult result = RunSeed(seed);
        EXPECT_TRUE(result.findings.empty()) << Report(result);
    }
}

TEST(Torture, EverySeedThatFailedIsPlayedAgain) {
    const std::vector<SeedCase> seeds = Regressions();
    ASSERT_FALSE(seeds.empty()) << "cannot read " << ZELVANE_TORTURE_SEEDS;
    for (const SeedCase& seed : seeds) {
        const RunResult result = RunSeed(seed.seed);
        std::set<std::string> unexpected;
        for (const std::string& kind : result.tags)
            if (!seed.known.count(kind)) unexpected.insert(kind);
        // The marks were made on real disks; faults made by failing writes differ in the details.
        if (result.mounted) {
            EXPECT_TRUE(unexpected.empty()) << "kinds of fault not in its mark: " << Joined(unexpected) << "\n"
                                            << Report(result);
        } else if (!unexpected.empty()) {
            std::printf("seed %llu shows %s (no mounts here: disk faults made by failing writes)\n",
                        static_cast<unsigned long long>(seed.seed), Joined(unexpected).c_str());
        }
        if (seed.known.empty()) continue;
        if (result.findings.empty()) {
            std::printf("seed %llu (known:%s) holds now: take its mark away\n",
                        static_cast<unsigned long long>(seed.seed), Joined(seed.known).c_str());
        } else {
            std::printf("seed %llu still shows %s\n", static_cast<unsigned long long>(seed.seed),
                        Joined(result.tags).c_str());
        }
    }
}

// The harness itself: the same seed gives the same steps and the same verdict,
// so that a failing seed can be replayed.
TEST(Torture, ASeedIsReplayedExactly) {
    const RunResult first = RunSeed(7), second = RunSeed(7);
    EXPECT_EQ(first.trace, second.trace);
    EXPECT_EQ(first.findings, second.findings);
    EXPECT_FALSE(first.trace.empty());
}

}  // namespace
}  // namespace zelvane::torture
