// Maps made by program, for the sample a new user starts with, for tests and
// for benchmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "store/Node.h"

namespace zelvane {

// A small map showing every kind of node: a root with sons and fathers, a web
// address, a folder, a text file and notes. `dataDir` is where the sample's
// folder and text file live (created by the caller when it wants them).
std::unique_ptr<TNodes> MakeSampleMap(const std::string& dataDir);

struct RandomMapOptions {
    int count = kMaxNodes;
    std::uint32_t seed = 1;
    bool linkEveryNode = true;  // false: every second node stays unreachable from the root
};

// A map with realistic strings: names 5-30 bytes (Chinese and Latin), attachments
// 30-120, notes 0-300, lists of 1-15 entries.
std::unique_ptr<TNodes> MakeRandomMap(const RandomMapOptions& options);

}  // namespace zelvane
