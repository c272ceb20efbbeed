// Where a relative attachment path points. A map keeps relative paths from
// its own folder, so that a map and its files can move together; maps made
// before opened them from the working folder, and made them from the
// program's folder, so those are looked in after it. Plain C++, map bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvane {

// The folders relative attachments are looked up in, in order: the map's own
// folder (when the map has a file), the working folder, the program's folder.
// Arguments and results are absolute map-byte paths; empty ones and repeats
// are left out.
std::vector<std::string> AttachmentFolders(std::string_view mapFile, std::string_view workFolder,
                                           std::string_view programFolder);

// A relative path made absolute in the first folder where something of that
// name exists, else in the first folder. Absolute paths, web addresses, the
// empty path and a relative one without folders come back unchanged.
std::string ResolveAttachment(std::string_view attach, const std::vector<std::string>& folders);

// A path in the same form the relative-path setting stores it: "./x" or
// "../x" from `folder`, or absolute where it lies elsewhere. `attach` is
// resolved through `folders` first; web addresses and the empty path stay.
std::string RelativeAttachment(std::string_view attach, const std::vector<std::string>& folders,
                               std::string_view folder);

}  // namespace zelvane
