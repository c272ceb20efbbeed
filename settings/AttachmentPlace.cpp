/*
 * Lists the folders that relative attachments are searched in and makes an attachment path
 * absolute, or relative to a given folder. ResolveAttachment probes the folders on disk in order,
 * and RelativeAttachment resolves first and then shortens through MakeRelativePath. Paths stay in
 * map bytes and are converted only for the existence check.
 */
#include "settings/AttachmentPlace.h"

#include <algorithm>
#include <filesystem>

#include "settings/PathHelpers.h"

namespace zelvane {
namespace {

namespace fs = std::filesystem;

// '/' and '.' never occur inside a GB18030 character, so map bytes can be
// joined and tidied like native paths.
std::string Joined(std::string_view folder, std::string_view relative) {
    // For example, folder "/maps/a" with "../b/./c.txt" gives "/maps/b/c.txt"; a trailing slash
    // left by the relative part is dropped, but "/" itself stays.
    std::string tidy = (fs::path(folder) / fs::path(relative)).lexically_normal().string();
    if (tidy.size() > 1 && tidy.back() == '/') tidy.pop_back();
    return tidy;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(ToNativePath(path), ec);
}

}  // namespace

std::vector<std::string> AttachmentFolders(std::string_view mapFile, std::string_view workFolder,
                                           std::string_view programFolder) {
    std::vector<std::string> folders;
    // Trailing slashes go before the duplicate check, so "/x/" and "/x" count as one folder; a
    // bare map name has an empty parent, which is skipped.
    auto add = [&folders](std::string folder) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (folder.empty() || std::find(folders.begin(), folders.end(), folder) != folders.end())
            return;
        folders.push_back(std::move(folder));
    };
    if (!mapFile.empty()) add(fs::path(mapFile).parent_path().string());
    add(std::string(workFolder));
    add(std::string(programFolder));
    return folders;
}

std::string ResolveAttachment(std::string_view attach, const std::vector<std::string>& folders) {
    if (attach.empty() || IsWebAddress(attach) || fs::path(attach).is_absolute() || folders.empty())
        return std::string(attach);
    for (const std::string& folder : folders) {
        std::string path = Joined(folder, attach);
        if (Exists(path)) return path;
    }
    // When nothing is found anywhere, the path goes in the first folder, which is the map's own
    // when the map has a file.
    return Joined(folders.front(), attach);
}

std::string RelativeAttachment(std::string_view attach, const std::vector<std::string>& folders,
                               std::string_view folder) {
    std::string path = ResolveAttachment(attach, folders);
    if (path.empty() || IsWebAddress(path) || !fs::path(path).is_absolute()) return path;
    return MakeRelativePath(path, folder);
}

}  // namespace zelvane
