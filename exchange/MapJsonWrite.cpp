/*
 * Writes a map as JSON that MapFromJson reads back into the same records. Each record 0..Count
 * becomes an object with its index, time, colour, URL flag, both link lists and four texts, and
 * ordered_json keeps the keys in that order. Texts and times that JSON cannot carry exactly go as
 * hex bytes or raw bits. List words past the count go in a "stale" array.
 */
#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>

#include "exchange/ExchangeText.h"
#include "exchange/MapJson.h"
#include "codec/Gb18030.h"
#include "codec/Hex.h"

namespace zelvane {
namespace {

using nlohmann::ordered_json;

// A string whose bytes come back unchanged from UTF-8; else its bytes in hex.
ordered_json Text(const std::string& bytes) {
    std::string utf8 = MapToUtf8(bytes);
    // Plain text is used only when the bytes are valid GB18030 and come back unchanged from UTF-8.
    // Otherwise "hex" carries the exact bytes, and "text" is for people only, since MapFromJson
    // reads just the hex.
    if (IsValidGb18030(bytes) && Utf8ToGb18030(utf8) == bytes) return utf8;
    return {{"text", utf8}, {"hex", HexBytes(bytes)}};
}

// JSON numbers hold every finite double exactly; the others go as their bits.
ordered_json Time(double time) {
    // NaN and the infinities go as 16 hex digits of their bits; for example +infinity is written
    // as 7ff0000000000000.
    if (std::isfinite(time)) return time;
    char bits[17];
    std::snprintf(bits, sizeof bits, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(time)));
    return {{"bits", bits}};
}

ordered_json List(const ListWords& entries, const ListWords& weights) {
    const Word count = entries[0];
    ordered_json list = {{"count", count}, {"entries", ordered_json::array()}};
    // Stops at the array's end even when the count word is larger.
    for (Word k = 1; k <= count && k < kListWords; ++k)
        list["entries"].push_back({{"node", entries[k]}, {"weight", weights[k]}});
    // Words a shorter list left behind mean nothing, but the file keeps them.
    ordered_json stale = ordered_json::array();
    // weights[0] belongs to no link and is written only when non-zero. Position 0 carries no node,
    // because entries[0] is the count.
    if (weights[0] != 0) stale.push_back({{"position", 0}, {"weight", weights[0]}});
    for (Word k = count + 1; k <= kMaxListEntries; ++k)
        if (entries[k] != 0 || weights[k] != 0)
            stale.push_back({{"position", k}, {"node", entries[k]}, {"weight", weights[k]}});
    if (!stale.empty()) list["stale"] = stale;
    return list;
}

}  // namespace

std::string MapToJson(const TNodes& map) {
    ordered_json nodes = ordered_json::array();
    for (int i = 0; i <= map.Count && i < kSlotCount; ++i) {
        const TNode& n = map.Items[i];
        nodes.push_back({{"index", i},
                         {"time", Time(n.Time)},
                         {"nameColor", n.NameColor},
                         {"isUrl", n.IsUrl},
                         {"fathers", List(n.Fathers, n.FatherWeights)},
                         {"sons", List(n.Sons, n.SonWeights)},
                         {"name", Text(n.Name)},
                         {"param", Text(n.Param)},
                         {"attach", Text(n.Attach)},
                         {"note", Text(n.Note)}});
    }
    ordered_json doc = {{"format", "zelvane-map"},
                        {"version", 1},
                        {"count", map.Count},
                        {"root", map.Root},
                        {"nodes", nodes}};
    // dump(1) indents by one space per level, and a final newline ends the file.
    return doc.dump(1) + "\n";
}

}  // namespace zelvane
