/*
 * Maps format names to the ExportFormat values and back through one shared table, and hands a map
 * to the writer for the chosen format. Name lookups compare exactly, so "JSON" or "Json" is
 * refused, and the written file's bytes come straight from that writer.
 */
#include "exchange/Export.h"

#include "exchange/ExchangeError.h"
#include "exchange/MapJson.h"

namespace zelvane {
namespace {

struct NamedExport {
    const char* name;
    ExportFormat format;
};
// The one table both lookups walk; a new format needs an entry here, a case in ExportMap and its
// name in the error text below.
constexpr NamedExport kExportFormats[] = {{"json", ExportFormat::Json}, {"opml", ExportFormat::Opml},
                              {"mm", ExportFormat::Mm},     {"md", ExportFormat::Md},
                              {"dot", ExportFormat::Dot},   {"svg", ExportFormat::Svg}};

}  // namespace

ExportFormat ExportFormatNamed(std::string_view name) {
    for (const NamedExport& f : kExportFormats)
        if (name == f.name) return f.format;
    throw ExchangeError("未知的导出格式“" + std::string(name) +
                        "”（可用：json、opml、mm、md、dot、svg）");
}

const char* ExportFormatName(ExportFormat format) {
    for (const NamedExport& f : kExportFormats)
        if (format == f.format) return f.name;
    // Only a value outside the table, such as an integer cast to ExportFormat, gets the empty
    // name.
    return "";
}

std::string ExportMap(const TNodes& map, ExportFormat format) {
    switch (format) {
        case ExportFormat::Json:
            return MapToJson(map);
        case ExportFormat::Opml:
            return ExportOpml(map);
        case ExportFormat::Mm:
            return ExportMindMap(map);
        case ExportFormat::Md:
            return ExportMarkdown(map);
        case ExportFormat::Dot:
            return ExportDot(map);
        case ExportFormat::Svg:
            return ExportSvg(map);
    }
    // Reached only for such an out-of-range value; an empty file results.
    return {};
}

}  // namespace zelvane
