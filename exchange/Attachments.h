// Attachments that stay valid: which nodes point at files or folders that are
// gone, finding moved files again, and storing paths relative or absolute.
// Paths are map bytes; relative ones are taken from `base` (the folder the
// program resolves them against).
#pragma once

#include <string>
#include <vector>

#include "store/Node.h"

namespace zelvane {

// Nodes 1..Count whose attachment is a path (not a web address) naming nothing.
std::vector<Word> MissingAttachments(const TNodes& map, const std::string& base);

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
                         const std::string& folder, const std::string& base);

void ApplyRelinks(TNodes& map, const std::vector<Relink>& relinks);

enum class PathStyle { Relative, Absolute };

// Rewrites every path attachment: Relative gives "./x" or "../x" where the
// path lies in `base` or its parent (the relative-path setting's rule);
// Absolute resolves relative paths against `base`. Returns how many changed.
int RewriteAttachments(TNodes& map, const std::string& base, PathStyle style);

}  // namespace zelvane
