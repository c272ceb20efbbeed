// Writing a map in the exchange formats.
#pragma once

#include <string>
#include <string_view>

#include "store/Node.h"

namespace zelvane {

enum class ExportFormat { Json, Opml, Mm, Md, Dot, Svg };

// "json", "opml", "mm", "md", "dot", "svg"; throws ExchangeError for another name.
ExportFormat ExportFormatNamed(std::string_view name);
const char* ExportFormatName(ExportFormat format);

// The map in the format, as the bytes of the file to write.
std::string ExportMap(const TNodes& map, ExportFormat format);

std::string ExportOpml(const TNodes& map);
std::string ExportMindMap(const TNodes& map);
std::string ExportMarkdown(const TNodes& map);
std::string ExportDot(const TNodes& map);
// Laid out and drawn by Graphviz; throws ExchangeError when it cannot.
std::string ExportSvg(const TNodes& map);

}  // namespace zelvane
