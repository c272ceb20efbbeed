// Bringing other sources into a map: a new map, or sons under a node.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/ImportGraph.h"
#include "exchange/PlaceGraph.h"
#include "store/Node.h"

namespace zelvane {

enum class ImportFormat { Json, Opml, Mm, Bookmarks, Folder };

// "json", "opml", "mm", "bookmarks", "folder"; throws ExchangeError otherwise.
ImportFormat ImportFormatNamed(std::string_view name);
// From the path: a folder, the extension, else the first bytes.
ImportFormat GuessImportFormat(const std::string& path);

// The readers. Texts of `source` are UTF-8 bytes; `name` names it in errors.
ImportGraph ReadOpml(std::string_view text, const std::string& name);
ImportGraph ReadMindMap(std::string_view text, const std::string& name);
ImportGraph ReadBookmarks(std::string_view text, const std::string& name);
ImportGraph ReadFolder(const std::string& path);

struct ImportOutcome {
    PlaceResult placed;
    std::vector<std::string> repairs;  // a JSON map's links that had to be repaired
};

// A JSON map comes back exactly as it was written; the other sources are
// placed by PlaceAsNewMap. `map` changes only on success.
ImportOutcome ImportAsNewMap(const std::string& path, ImportFormat format, TNodes& map, double now);
// Adds the source under `under`. `map` changes only on success.
ImportOutcome ImportUnder(const std::string& path, ImportFormat format, TNodes& map, Word under,
                          double now);

// "导入了N个节点。" and what was left out or repaired (UTF-8).
std::string ImportReportText(const ImportOutcome& outcome);

}  // namespace zelvane
