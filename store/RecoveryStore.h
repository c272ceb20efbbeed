// Recovery copies: maps that could not go to a file of their own (a map made
// by New that has no file yet, a map whose save failed when it was left),
// kept in one folder until they are saved or declined. One copy per map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/Node.h"
#include "store/RecoveryInfo.h"

namespace zelvane {

struct RecoveryCopy {
    RecoveryInfo info;
    std::string copyPath;        // the copy itself, a map file
    std::int64_t savedAtNs = 0;  // when the copy was written: ns since the epoch
    Word count = 0;              // the copy's node count, from its header
};

// Not safe for use from two threads at once: the caller lets one save run at a time.
class RecoveryStore {
public:
    explicit RecoveryStore(std::string folder) : folder_(std::move(folder)) {}
    const std::string& Folder() const { return folder_; }

    // Writes `nodes` as the copy for info.path (atomically, replacing its older
    // copy) and returns the copy's path. Makes the folder (mode 0700) when
    // needed. Throws FileError.
    std::string Write(const TNodes& nodes, const RecoveryInfo& info);
    // The same for bytes already serialised.
    std::string WriteBytes(const std::string& bytes, const RecoveryInfo& info);

    // Every copy with its note, newest first. Entries without a readable note
    // or copy are left out (and left alone).
    std::vector<RecoveryCopy> List() const;

    // The copies worth offering at start: written in the same tick as their
    // map file or later, put off by the user, or whose map file is gone.
    // Newest first.
    std::vector<RecoveryCopy> Offers() const;

    // The copy standing for `mapPath` (absolute native path), if any.
    bool Has(const std::string& mapPath) const;
    // The copy of the map now at `mapPath`: the one written for that path, or
    // one written for the same file under the name it had before a rename.
    std::optional<RecoveryCopy> For(const std::string& mapPath) const;
    // Whether the copy of `mapPath` holds exactly `bytes`.
    bool Holds(const std::string& mapPath, const std::string& bytes) const;
    // Notes that the copy of `mapPath` is to be offered again; nothing when
    // there is none. Throws FileError.
    void MarkAskAgain(const std::string& mapPath);
    // Removes the copy of `mapPath`; nothing when there is none. Throws FileError.
    void Remove(const std::string& mapPath);

private:
    std::string BaseFor(const std::string& mapPath) const;  // folder/<hash>, no extension
    std::string folder_;
};

// An absolute, normalised form of a native path, relative to the working folder.
std::string AbsoluteMapPath(const std::string& nativePath);

}  // namespace zelvane
