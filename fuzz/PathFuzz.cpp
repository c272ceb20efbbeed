// Any path and program folder under both rule sets: the helpers never crash,
// and a path made relative is only ever rewritten to a "." or ".." form.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/PathHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvane;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    const std::string_view path = input.substr(0, split);
    const std::string_view folder = split == std::string_view::npos ? "" : input.substr(split + 1);
    for (const PathRules* rules : {&kLinuxPathRules, &kWindowsPathRules}) {
        std::string title = FileTitle(path, *rules);
        if (title.size() > path.size()) std::abort();
        std::string relative(path);
        MakeRelativePath(relative, folder, *rules);
        if (relative != path && (relative.empty() || relative[0] != '.')) std::abort();
        for (PathKind kind : {PathKind::Missing, PathKind::File, PathKind::Folder})
            AttachFolderFor(path, kind, *rules);
    }
    IsWebAddress(path);
    return 0;
}
