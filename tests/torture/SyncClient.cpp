/*
 * Acts as a sync client replacing a map file. TheirVersion builds the bytes: the current map with
 * a marked node, or a fresh two-node map when the file does not load or is empty. WriteSyncVersion
 * puts them in place by one of three methods and records hashes of the old and new content and any
 * error.
 */
#include "torture/SyncClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "store/KnownFile.h"
#include "store/Links.h"
#include "store/MapFile.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"

namespace zelvane::torture {
namespace {

bool WriteFd(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write returning zero or less ends with false; success also needs close to succeed.
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return ::close(fd) == 0;
}

std::string TheirVersion(const std::string& path, const std::string& mark) {
    auto nodes = MakeEmptyMap();
    try {
        LoadMapFile(*nodes, path);
    } catch (const std::exception&) {
        nodes = testing::MakeMap(2, {{1, 2}});
    }
    if (nodes->Count == 0) nodes = testing::MakeMap(2, {{1, 2}});
    // The added node takes the next index and hangs under the root, or under node 1 when Root is
    // 0; the note of that same node is set to the mark whether or not a node was added.
    if (CanCreateNode(*nodes)) {
        const Word added = Word(nodes->Count + 1);
        nodes->Count = added;
        nodes->Items[added].Name = mark;
        testing::RecordingNotifier quiet;
        AddLink(*nodes, nodes->Root ? nodes->Root : 1, added, quiet);
    }
    nodes->Items[nodes->Root ? nodes->Root : 1].Note = mark;
    return SerializeMap(*nodes, path);
}

}  // namespace

SyncWrite WriteSyncVersion(const std::string& path, SyncMethod method, const std::string& mark) {
    SyncWrite result;
    // The old bytes are read before any writing, so replaced describes what the client overwrote.
    const std::string before = testing::ReadBytes(path);
    const bool existed = ::access(path.c_str(), F_OK) == 0;
    result.replaced = existed ? ContentHash(before) : 0;
    const std::string bytes = TheirVersion(path, mark);
    result.hash = ContentHash(bytes);
    const std::size_t slash = path.find_last_of('/');
    // For "/m/A.zelv" the temporary is "/m/.sync-A.zelv.part"; with no slash, npos + 1 wraps to 0
    // and the temporary is ".sync-" plus the whole path plus ".part".
    const std::string temp = path.substr(0, slash + 1) + ".sync-" + path.substr(slash + 1) + ".part";
    int fd = -1;
    switch (method) {
        case SyncMethod::TempAndRename:
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            result.ok = fd >= 0 && WriteFd(fd, bytes) && ::rename(temp.c_str(), path.c_str()) == 0;
            if (!result.ok) ::unlink(temp.c_str());
            break;
        case SyncMethod::InPlace:
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            result.ok = fd >= 0 && WriteFd(fd, bytes);
            break;
        case SyncMethod::DeleteAndCreate:
            ::unlink(path.c_str());
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            result.ok = fd >= 0 && WriteFd(fd, bytes);
            break;
    }
    // The message comes from errno as the last failing call left it.
    if (!result.ok) result.error = std::strerror(errno);
    return result;
}

}  // namespace zelvane::torture
