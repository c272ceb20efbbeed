// The version of each map that the program last read or wrote, kept so that
// a later version on disk can be merged against it. One pair of files per map
// in a folder of its own (the program's state folder, "bases"):
// "<title>-<hash>.zelv" with the bytes and "<title>-<hash>.path" naming the map.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvane {

class BaseStore {
public:
    // `folder` is created when first needed.
    explicit BaseStore(std::string folder) : folder_(std::move(folder)) {}

    // Keeps `bytes` as the base of the map at `mapPath` (as the program names
    // it; symbolic links are followed, so every name of one file shares a base).
    // Written atomically; throws FileError when it cannot be written.
    void Keep(const std::string& mapPath, std::string_view bytes);
    // The base kept for the map at `mapPath`, nothing when there is none (or
    // it cannot be read).
    std::optional<std::string> Find(const std::string& mapPath) const;
    void Forget(const std::string& mapPath);

    // The file that holds the base of `mapPath` (whether or not there is one).
    std::string FileFor(const std::string& mapPath) const;

private:
    std::string Key(const std::string& mapPath) const;
    std::string folder_;
};

}  // namespace zelvane
