// Attachments that stay valid: which nodes point at files or folders that are
// gone, finding moved files again, and storing paths relative or absolute.
// Paths are map bytes; relative ones are looked up in `folders`, in order
// (AttachmentFolders: the map's folder first).
#pragma once

#include <string>
#include <vector>

#include "store/Node.h"

namespace zelvane {

using Folders = std::vector<std::string>;

// Nodes 1..Count whose attachment is a path (not a web address) naming nothing.
std::vector<Word> MissingAttachments(const TNodes& map, const Folders& folders);

struct Relink {
    Word node;
    std::string attach;  // the file found, as an absolute path (map bytes)
};

struct RelinkSearch {
    std::vector<Relink> found;
    std::vector<Word> ambiguous;  // several equally likely files
    std::vector<Word> notFound;
};

// Looks under `folder` for a file or folder of each one's name; of several,
// the one whose path ends like the old one wins, a tie links none.
RelinkSearch SearchMoved(const TNodes& map, const std::vector<Word>& missing,
                         const std::string& folder, const Folders& folders);

void ApplyRelinks(TNodes& map, const std::vector<Relink>& relinks);

enum class PathStyle { Relative, Absolute };

// Rewrites every path attachment: Relative gives "./x" or "../x" where the
// file lies in the first of `folders` (the map's) or its parent, and the
// absolute path elsewhere (the relative-path setting's rule); Absolute gives
// every path in full. `folders` must not be empty. Returns how many changed.
int RewriteAttachments(TNodes& map, const Folders& folders, PathStyle style);

}  // namespace zelvane
