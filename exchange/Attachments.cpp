/*
 * Checks node attachments against the file system and repairs them. MissingAttachments resolves
 * each path attachment through the folders list and reports those that name nothing. SearchMoved
 * walks one folder once and gathers every entry whose name matches a missing one. For each node it
 * then picks the entry whose path shares the longest tail with the old path, and ApplyRelinks
 * writes those picks back. RewriteAttachments switches all path attachments between relative and
 * absolute form.
 */
#include "exchange/Attachments.h"

#include <filesystem>
#include <map>

#include "settings/AttachmentPlace.h"
#include "settings/PathHelpers.h"

namespace zelvane {
namespace {

namespace fs = std::filesystem;

// Files looked at under the search folder, at most: a home folder, not a disk.
constexpr std::size_t kSearchLimit = 200000;

// Empty attachments and web addresses are not files, and every function here skips them.
bool IsPath(const std::string& attach) { return !attach.empty() && !IsWebAddress(attach); }

// A relative attachment is resolved through the folders in order and then turned into a native
// path for std::filesystem.
fs::path Resolved(const std::string& attach, const Folders& folders) {
    return fs::path(ToNativePath(ResolveAttachment(attach, folders)));
}

// How many trailing names two paths share.
int SharedTail(const fs::path& a, const fs::path& b) {
    // The comparison runs from the last element backward; for example, /home/u/docs/a.txt against
    // /mnt/old/docs/a.txt shares a.txt and docs, giving 2.
    std::vector<fs::path> x(a.begin(), a.end()), y(b.begin(), b.end());
    int shared = 0;
    while (shared < int(x.size()) && shared < int(y.size()) &&
           x[x.size() - 1 - shared] == y[y.size() - 1 - shared])
        ++shared;
    return shared;
}

}  // namespace

std::vector<Word> MissingAttachments(const TNodes& map, const Folders& folders) {
    std::vector<Word> missing;
    for (int i = 1; i <= map.Count; ++i) {
        const std::string& attach = map.Items[i].Attach;
        std::error_code ec;
        // exists with an error code returns false when the check itself fails, so an unreadable
        // path is also reported as missing.
        if (IsPath(attach) && !fs::exists(Resolved(attach, folders), ec))
            missing.push_back(Word(i));
    }
    return missing;
}

RelinkSearch SearchMoved(const TNodes& map, const std::vector<Word>& missing,
                         const std::string& folder, const Folders& folders) {
    std::multimap<fs::path, fs::path> byName;  // what each missing one is called -> old path
    std::map<fs::path, std::vector<fs::path>> candidates;
    for (Word node : missing) {
        fs::path old = Resolved(map.Items[node].Attach, folders).lexically_normal();
        // An attachment ending in a separator normalises to an empty filename, and its parent path
        // names the folder, so /a/b/ is looked up as b.
        if (!old.has_filename()) old = old.parent_path();
        // Candidates are keyed only by name, so nodes missing the same name share one candidate
        // list.
        candidates[old.filename()];
    }
    std::error_code ec;
    std::size_t seen = 0;
    // Folders that deny permission are skipped; any other error, the end of the walk, or
    // kSearchLimit entries stops it, and whatever was found so far is still used.
    for (fs::recursive_directory_iterator
             it(ToNativePath(folder), fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end && seen < kSearchLimit; it.increment(ec), ++seen) {
        auto found = candidates.find(it->path().filename());
        if (found != candidates.end()) found->second.push_back(it->path());
    }
    RelinkSearch result;
    for (Word node : missing) {
        fs::path old = Resolved(map.Items[node].Attach, folders).lexically_normal();
        if (!old.has_filename()) old = old.parent_path();
        const std::vector<fs::path>& files = candidates[old.filename()];
        int best = -1, ties = 0;
        const fs::path* winner = nullptr;
        for (const fs::path& file : files) {
            int score = SharedTail(old, file);
            if (score > best) {
                best = score;
                ties = 1;
                winner = &file;
            } else if (score == best) {
                ++ties;
            }
        }
        if (!winner)
            result.notFound.push_back(node);
        else if (ties > 1)
            result.ambiguous.push_back(node);
        else
            result.found.push_back({node, FromNativePath(fs::absolute(*winner).string())});
    }
    return result;
}

void ApplyRelinks(TNodes& map, const std::vector<Relink>& relinks) {
    // Node indices are used as given, so the relinks must come from SearchMoved on this same map.
    for (const Relink& relink : relinks) map.Items[relink.node].Attach = relink.attach;
}

int RewriteAttachments(TNodes& map, const Folders& folders, PathStyle style) {
    int changed = 0;
    for (int i = 1; i <= map.Count; ++i) {
        std::string& attach = map.Items[i].Attach;
        if (!IsPath(attach)) continue;
        std::string rewritten = style == PathStyle::Absolute
                                    ? ResolveAttachment(attach, folders)
                                    : RelativeAttachment(attach, folders, folders.front());
        // Only attachments whose text really changes are counted; one already in the requested
        // form is left alone.
        if (rewritten != attach) {
            attach = std::move(rewritten);
            ++changed;
        }
    }
    return changed;
}

}  // namespace zelvane
