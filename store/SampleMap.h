// The sample map a new user starts with. Plain C++.
#pragma once

#include <memory>
#include <string>

#include "store/Node.h"

namespace zelvane {

// A small map showing every kind of node: a root with sons and fathers, a web
// address, a folder, a text file and notes. `dataDir` (native) is where the
// sample's folder and text file live.
std::unique_ptr<TNodes> MakeSampleMap(const std::string& dataDir);

// Writes the sample map to `mapPath` with its folder and text file in
// `dataDir`, creating the folders. Throws FileError.
void WriteSampleMap(const std::string& mapPath, const std::string& dataDir);

// The sample map's file name.
inline constexpr char kSampleMapName[] = "示例地图.zelv";

// On a first start: the sample map in `dataDir`, written unless a file of
// that name is already there (it is never overwritten). Returns its path.
std::string EnsureSampleMap(const std::string& dataDir);

}  // namespace zelvane
