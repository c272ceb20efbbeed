// The file list that a file manager put on the clipboard.
#pragma once

#include <string>
#include <vector>

class QMimeData;

namespace zelvane {

// Appends the local files of `data` (text/uri-list or x-special/gnome-copied-files),
// in their order, as map strings (GB18030 bytes); other URLs are left out.
void AppendMimeDataFiles(const QMimeData* data, std::vector<std::string>& list);

// The same for the system clipboard; the list is not cleared first.
void GetClipboardFiles(std::vector<std::string>& list);

}  // namespace zelvane
