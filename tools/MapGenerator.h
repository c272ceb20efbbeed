// Maps made by program for tests and benchmarks (and the sample map, from the store).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "store/Node.h"
#include "store/SampleMap.h"

namespace zelvane {

struct RandomMapOptions {
    int count = kMaxNodes;
    std::uint32_t seed = 1;
    bool linkEveryNode = true;  // false: every second node stays unreachable from the root
};

// A map with realistic strings: names 5-30 bytes (Chinese and Latin), attachments
// 30-120, notes 0-300, lists of 1-15 entries.
std::unique_ptr<TNodes> MakeRandomMap(const RandomMapOptions& options);

// A full map of 1023 nodes with every field at its extremes: times that are
// no numbers, colours at both ends, weights 0 and 65535, words left behind in
// lists, texts of 65535 bytes, bytes that are no GB18030, markup, control
// characters, full lists on both sides, a non-blank template.
std::unique_ptr<TNodes> MakeExtremeMap(std::uint32_t seed);

}  // namespace zelvane
