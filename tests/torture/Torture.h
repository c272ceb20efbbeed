// One torture run: the script of a seed played by session processes on two
// small disks of their own, then the files checked.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zelvane::torture {

struct RunResult {
    std::uint64_t seed = 0;
    std::vector<std::string> findings;  // empty: everything held
    std::set<std::string> tags;         // the kinds of fault the findings show
    std::vector<std::string> trace;     // the steps as they ran, with what came of them
    bool mounted = false;               // real tmpfs disks (else faults by failing writes)
};

// What holds the map: the document class the window drives, or the window's
// own code as it was before that class (see WindowModel.h).
enum class Program { Document, Window };

RunResult RunSeed(std::uint64_t seed, Program program = Program::Document);

// The findings, then the trace: what a developer needs to see the fault.
// `withSteps`: the steps also when everything held.
std::string Report(const RunResult& result, bool withSteps = false);

}  // namespace zelvane::torture
