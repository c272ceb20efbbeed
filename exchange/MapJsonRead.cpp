/*
 * Reads the JSON that MapToJson writes back into a TNodes. MapFromJson parses the text with
 * nlohmann and checks the format tag, the count and the nodes array. Reader then fills each record
 * 0..Count of a fresh map, and any malformed field throws ExchangeError through Fail with a
 * location such as 节点3.sons[2]. Links that disagree are repaired, and the repairs are appended to
 * the caller's list. The caller's map is replaced only at the very end, so a throw leaves it as it
 * was.
 */
#include <bit>
#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>

#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"
#include "exchange/MapJson.h"
#include "store/LinkCheck.h"
#include "store/MapRepair.h"

namespace zelvane {
namespace {

using nlohmann::json;

// Every check either returns the value or throws. `cuts_` may be null, and then cut texts are not
// reported.
class Reader {
public:
    Reader(const std::string& source, std::vector<std::string>* cuts)
        : source_(source), cuts_(cuts) {}

    // The message joins the source name, the location and the problem. `where` is empty for
    // top-level fields.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw ExchangeError("“" + source_ + "”不是可读的地图JSON：" + where + what);
    }

    const json& Field(const json& object, const char* key, const std::string& where) const {
        if (!object.is_object()) Fail(where, "应为对象");
        auto it = object.find(key);
        if (it == object.end()) Fail(where, "缺少“" + std::string(key) + "”");
        return *it;
    }

    // Only JSON integers from 0 to max pass. A float or a negative signed integer is refused
    // first, so get<uint64_t> only ever sees a non-negative integer.
    std::uint64_t Number(const json& value, std::uint64_t max, const std::string& where) const {
        if (!value.is_number_integer() ||
            (value.is_number_integer() && !value.is_number_unsigned() &&
             value.get<std::int64_t>() < 0))
            Fail(where, "应为非负整数");
        auto n = value.get<std::uint64_t>();
        if (n > max) Fail(where, "超过" + std::to_string(max));
        return n;
    }

    Word WordAt(const json& object, const char* key, const std::string& where) const {
        // Link words are 16-bit, so 65535 is the cap. The key is appended to the location, as in
        // 节点2.sons.count.
        return Word(Number(Field(object, key, where), 65535, where + "." + key));
    }

    // A finite time is a plain JSON number. Any other time is an object whose "bits" holds 16
    // lowercase hex digits of the double's bits, most significant first. Uppercase digits are
    // refused.
    double Time(const json& value, const std::string& where) const {
        if (value.is_number()) return value.get<double>();
        const json& bits = Field(value, "bits", where);
        if (!bits.is_string() || bits.get<std::string>().size() != 16) Fail(where, "应为时间");
        std::uint64_t raw = 0;
        for (char c : bits.get<std::string>()) {
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) Fail(where, "时间的位不是十六进制");
            // Each digit shifts four bits in, so 16 digits fill all 64 bits.
            raw = raw << 4 | unsigned(d);
        }
        return std::bit_cast<double>(raw);
    }

    // A plain string is UTF-8 and is converted to map bytes. The object form takes its raw bytes
    // from "hex", two digits a byte, and its "text" member is not read.
    std::string Text(const json& value, const std::string& where) const {
        std::string bytes;
        if (value.is_string()) {
            bytes = Utf8ToMap(value.get<std::string>());
        } else {
            const json& hex = Field(value, "hex", where);
            if (!hex.is_string() || hex.get<std::string>().size() % 2) Fail(where, "hex无效");
            const std::string& digits = hex.get_ref<const std::string&>();
            for (std::size_t i = 0; i < digits.size(); i += 2) {
                // Hexable throws on any pair that is not two hex digits, so stoi only ever parses
                // a value from 0 to 255.
                int v = std::stoi(Hexable(digits.substr(i, 2), where), nullptr, 16);
                bytes += char(v);
            }
        }
        // A text longer than a map holds is cut, not the whole map refused.
        if (CutToFieldLimit(bytes) && cuts_)
            cuts_->push_back(where + "超过" + std::to_string(kMaxFieldBytes) +
                             "字节，已截断并以“…”结尾");
        return bytes;
    }

    // Fills a 1-based link list: entries[0] is the count, and entries[k] with weights[k] is the
    // k-th link. Both arrays are zeroed first, so words past the count stay zero unless "stale"
    // restores them.
    void List(const json& value, ListWords& entries, ListWords& weights,
              const std::string& where) const {
        const Word count = WordAt(value, "count", where);
        if (count > kMaxListEntries) Fail(where, "多于" + std::to_string(kMaxListEntries) + "项");
        const json& list = Field(value, "entries", where);
        if (!list.is_array() || list.size() != count) Fail(where, "项数与count不符");
        entries = {};
        weights = {};
        entries[0] = count;
        for (Word k = 1; k <= count; ++k) {
            const std::string at = where + "[" + std::to_string(k) + "]";
            entries[k] = WordAt(list[k - 1], "node", at);
            weights[k] = WordAt(list[k - 1], "weight", at);
        }
        auto stale = value.find("stale");
        if (stale == value.end()) return;
        if (!stale->is_array()) Fail(where, "stale应为数组");
        for (const json& word : *stale) {
            Word k = WordAt(word, "position", where + ".stale");
            // A stale position must be 0, or lie past the count and within the list's capacity.
            // Position 0 sets only weights[0], because entries[0] holds the count.
            if (k != 0 && (k <= count || k > kMaxListEntries)) Fail(where, "stale位置无效");
            if (k != 0) entries[k] = WordAt(word, "node", where + ".stale");
            weights[k] = WordAt(word, "weight", where + ".stale");
        }
    }

    // "index" is optional, but when present it must equal the record's position. The fields are
    // checked in a fixed order, and the first bad one throws.
    void Node(const json& value, int index, TNode& node) const {
        const std::string where = "节点" + std::to_string(index);
        if (value.contains("index") && Number(value["index"], 65535, where) != unsigned(index))
            Fail(where, "的index不符");
        node.Time = Time(Field(value, "time", where), where + ".time");
        const json& color = Field(value, "nameColor", where);
        // The value must fit a signed 32-bit int. The unsigned test also refuses any unsigned
        // number above 0x7FFFFFFF.
        if (!color.is_number_integer() ||
            color.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
            color.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max() ||
            (color.is_number_unsigned() && color.get<std::uint64_t>() > 0x7FFFFFFF))
            Fail(where, ".nameColor应为32位整数");
        node.NameColor = std::int32_t(color.get<std::int64_t>());
        const json& isUrl = Field(value, "isUrl", where);
        if (!isUrl.is_boolean()) Fail(where, ".isUrl应为true或false");
        node.IsUrl = isUrl.get<bool>();
        List(Field(value, "fathers", where), node.Fathers, node.FatherWeights, where + ".fathers");
        List(Field(value, "sons", where), node.Sons, node.SonWeights, where + ".sons");
        node.Name = Text(Field(value, "name", where), where + ".name");
        node.Param = Text(Field(value, "param", where), where + ".param");
        node.Attach = Text(Field(value, "attach", where), where + ".attach");
        node.Note = Text(Field(value, "note", where), where + ".note");
    }

private:
    // stoi on its own would accept a leading blank, a sign or a "0x" prefix in base 16. This check
    // refuses all of them.
    std::string Hexable(const std::string& two, const std::string& where) const {
        for (char c : two)
            if (!std::isxdigit(static_cast<unsigned char>(c))) Fail(where, "hex无效");
        return two;
    }

    // The Reader must not outlive the string passed in. MapFromJson keeps both on its own stack.
    const std::string& source_;
    std::vector<std::string>* cuts_;
};

// nlohmann's messages are English: where the text stops being JSON, in ours.
std::string SyntaxError(const nlohmann::json::exception& e) {
    // parse_error's byte is where parsing failed. At 1 or below, the very first character was
    // already wrong, so the text is called not JSON at all.
    if (const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&e))
        return parse->byte <= 1 ? "不是JSON（开头就不符合JSON语法）"
                                : "JSON语法错误（在第" + std::to_string(parse->byte) + "个字节处）";
    return "JSON无法读取";
}

}  // namespace

void MapFromJson(std::string_view text, const std::string& source, TNodes& map,
                 std::vector<std::string>* repairs) {
    Reader reader(source, repairs);
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        reader.Fail("", SyntaxError(e));
    }
    // A missing format is accepted, but a present one must be exactly zelvane-map. "version" is
    // never checked.
    if (doc.contains("format") && doc["format"] != "zelvane-map")
        reader.Fail("", "format不是zelvane-map");
    auto result = MakeEmptyMap();
    // count is capped at kMaxNodes. The nodes array must then hold count+1 records, record 0
    // included.
    result->Count = Word(reader.Number(reader.Field(doc, "count", ""), kMaxNodes, "count"));
    result->Root = reader.WordAt(doc, "root", "");
    const json& nodes = reader.Field(doc, "nodes", "");
    if (!nodes.is_array() || nodes.size() != std::size_t(result->Count) + 1)
        reader.Fail("", "nodes应有count+1个记录");
    // The records go into a fresh map, so a throw in any record never touches the caller's map.
    for (int i = 0; i <= result->Count; ++i) reader.Node(nodes[i], i, result->Items[i]);
    // Repair runs only when the links disagree, so a consistent file comes back exactly as
    // written.
    if (!LinksAreConsistent(*result)) {
        LoadReport report;
        RepairLinks(*result, &report);
        if (repairs) repairs->insert(repairs->end(), report.repairs.begin(), report.repairs.end());
    }
    BlankSlotsAboveCount(*result);
    map = std::move(*result);
}

}  // namespace zelvane
