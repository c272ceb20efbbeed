// Reading and writing the byte image of a map.
#include <bit>
#include <cstring>
#include <vector>

#include "store/FileError.h"
#include "store/LinkCheck.h"
#include "store/MapFile.h"
#include "store/MapLayout.h"
#include "store/MapRepair.h"

namespace zelvane {
namespace {

using namespace layout;

// Little-endian 16-bit read: bytes 0x34 0x12 give 0x1234 whatever the host's byte order.
Word ReadWord(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return Word(b[0] | b[1] << 8);
}

void PutWord(std::string& out, Word w) {
    out += char(w & 0xFF);
    out += char(w >> 8);
}

// Wording for a damaged file; LocateRecords uses it for every refusal except a wrong overall
// length.
std::string Refusal(const std::string& path, const std::string& what) {
    return "地图文件“" + FullPath(path) + "”已损坏，无法打开：" + what + "。";
}

// First pass: checks everything that makes a file unusable and finds where
// each record starts, without touching the map in memory.
std::vector<std::size_t> LocateRecords(std::string_view bytes, const std::string& path) {
    if (bytes.size() < kHeaderSize)
        throw MapFormatError(Refusal(path, "文件不足4字节，没有文件头"));
    Word count = ReadWord(bytes.data());
    if (count > kMaxNodes)
        throw MapFormatError(Refusal(
            path, "节点数目" + std::to_string(count) + "超过上限" + std::to_string(kMaxNodes)));
    // One offset per record, count + 1 in all, since record 0 is stored as well as records
    // 1..count.
    std::vector<std::size_t> starts;
    starts.reserve(count + 1);
    std::size_t pos = kHeaderSize;
    const auto truncated = [&](int node) {
        return MapFormatError(
            Refusal(path, "第" + std::to_string(node) + "个节点的记录不完整（文件提前结束）"));
    };
    // pos never passes bytes.size(): each step first checks that the bytes it consumes are there,
    // so the unsigned subtractions below cannot wrap.
    for (int node = 0; node <= count; ++node) {
        starts.push_back(pos);
        // 149 bytes cover the fixed part and four empty-string length words; longer strings are
        // checked one by one below.
        if (bytes.size() - pos < kRecordSizeWithoutText) throw truncated(node);
        for (std::size_t list : {kFathersOffset, kSonsOffset}) {
            Word n = ReadWord(bytes.data() + pos + list);
            // The count word at the start of each father and son array; a larger one is refused
            // here rather than repaired.
            if (n > kListWords - 1)
                throw MapFormatError(Refusal(path, "第" + std::to_string(node) + "个节点的" +
                                                       (list == kFathersOffset ? "父" : "子") +
                                                       "节点数目" + std::to_string(n) + "超过16"));
        }
        pos += kFixedRecordSize;
        for (int s = 0; s < 4; ++s) {
            if (bytes.size() - pos < 2) throw truncated(node);
            std::size_t len = ReadWord(bytes.data() + pos);
            pos += 2;
            if (bytes.size() - pos < len) throw truncated(node);
            pos += len;
        }
    }
    // Example: count 0 with four empty strings ends at 4 + 149 = 153, so a 160-byte file is
    // refused naming 153 and 160, while a 150-byte one already failed above as truncated.
    if (pos != bytes.size()) throw MapFormatError(WrongLengthText(path, pos, bytes.size()));
    return starts;
}

void ReadArray(const char* p, ListWords& words) {
    // On a little-endian host the file's 16 words copy straight in; elsewhere each is assembled
    // byte by byte.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(words.data(), p, 2 * kArrayWordsInFile);
    } else {
        for (std::size_t k = 0; k < kArrayWordsInFile; ++k) words[k] = ReadWord(p + 2 * k);
    }
    words[kArrayWordsInFile] = 0;  // the file has no place for Word 16
}

// No bounds check: only offsets that LocateRecords has walked reach here. Returns the bytes
// consumed, length word included.
std::size_t ReadString(const char* p, std::string& s) {
    std::size_t len = ReadWord(p);
    s.assign(p + 2, len);
    return 2 + len;
}

// Strings follow the 141 fixed bytes in the order Name, Param, Attach, Note, the same order
// WriteRecord uses.
void ReadRecord(const char* p, TNode& node) {
    std::memcpy(&node.Time, p + kTimeOffset, sizeof node.Time);
    std::int32_t color;
    std::memcpy(&color, p + kColorOffset, sizeof color);
    node.NameColor = color;
    // Any nonzero byte reads as true; ParseMap reports a byte above 1 as a repair.
    node.IsUrl = p[kIsUrlOffset] != 0;
    ReadArray(p + kFathersOffset, node.Fathers);
    ReadArray(p + kFatherWeightsOffset, node.FatherWeights);
    ReadArray(p + kSonsOffset, node.Sons);
    ReadArray(p + kSonWeightsOffset, node.SonWeights);
    p += kFixedRecordSize;
    p += ReadString(p, node.Name);
    p += ReadString(p, node.Param);
    p += ReadString(p, node.Attach);
    ReadString(p, node.Note);
}

void WriteRecord(std::string& out, const TNode& node) {
    // 13 bytes: Time, NameColor and the IsUrl byte; the four 16-word arrays then bring the fixed
    // part to 141.
    char fixed[kColorOffset + 4 + 1];
    std::memcpy(fixed + kTimeOffset, &node.Time, 8);
    std::memcpy(fixed + kColorOffset, &node.NameColor, 4);
    fixed[kIsUrlOffset] = node.IsUrl ? 1 : 0;
    out.append(fixed, sizeof fixed);
    for (const ListWords* a : {&node.Fathers, &node.FatherWeights, &node.Sons, &node.SonWeights})
        for (std::size_t k = 0; k < kArrayWordsInFile; ++k) PutWord(out, (*a)[k]);
    for (const std::string* s : {&node.Name, &node.Param, &node.Attach, &node.Note}) {
        // Word() would cut a longer size; SerializeMap refuses strings over 65535 bytes before any
        // record is written.
        PutWord(out, Word(s->size()));
        out += *s;
    }
}

}  // namespace

// The same walk as LocateRecords without its list checks, answering 0 instead of throwing; bytes
// beyond the described length are allowed, so a prefix of a larger file yields the length its
// records claim.
std::size_t MapLengthFromRecords(std::string_view bytes) {
    if (bytes.size() < kHeaderSize) return 0;
    const Word count = ReadWord(bytes.data());
    if (count > kMaxNodes) return 0;
    std::size_t pos = kHeaderSize;
    for (int node = 0; node <= count; ++node) {
        pos += kFixedRecordSize;
        for (int s = 0; s < 4; ++s) {
            // Checked before each length word is read, so a long string that carries pos past the
            // end returns 0 instead of reading outside.
            if (bytes.size() < pos + 2) return 0;
            pos += 2 + ReadWord(bytes.data() + pos);
        }
    }
    return pos <= bytes.size() ? pos : 0;
}

void ParseMap(std::string_view bytes, const std::string& path, TNodes& nodes, LoadReport* report) {
    // Every refusal is thrown here, before Count, Root or any item of nodes changes.
    const std::vector<std::size_t> starts = LocateRecords(bytes, path);
    nodes.Count = ReadWord(bytes.data());
    nodes.Root = ReadWord(bytes.data() + 2);
    // Fed as each record is read, so consistency is known without a second pass; record 0 is left
    // out.
    LinkCheck check(nodes.Count);  // fed while each record is at hand
    for (std::size_t i = 0; i < starts.size(); ++i) {
        ReadRecord(bytes.data() + starts[i], nodes.Items[i]);
        if (i > 0) check.AddSons(Word(i), nodes.Items[i].Sons);
        if (report && static_cast<unsigned char>(bytes[starts[i] + kIsUrlOffset]) > 1)
            report->repairs.push_back("第" + std::to_string(i) +
                                      "个节点的网址标志无效，已按“是”读入");
    }
    // Repair runs only when the check finds a problem, so a consistent map is loaded as read.
    if (!check.Consistent(nodes)) RepairLinks(nodes, report);
    BlankSlotsAboveCount(nodes);
}

std::string SerializeMap(const TNodes& nodes, const std::string& path) {
    std::size_t size = kHeaderSize;
    // i < kSlotCount keeps a Count beyond the item array from reading past it.
    for (int i = 0; i <= nodes.Count && i < kSlotCount; ++i) {
        const TNode& n = nodes.Items[i];
        for (const std::string* s : {&n.Name, &n.Param, &n.Attach, &n.Note})
            if (s->size() > kMaxStringBytes)
                throw FileError(
                    FileErrorText("Cannot create file", path,
                                  "第" + std::to_string(i) + "个节点的文字超过65535字节"));
        // Summed first so that out is allocated once; one node with a 2-byte Name gives 4 + 2 ×
        // 149 + 2 = 304 bytes for records 0 and 1.
        size += kRecordSizeWithoutText + n.Name.size() + n.Param.size() + n.Attach.size() +
                n.Note.size();
    }
    std::string out;
    out.reserve(size);
    PutWord(out, nodes.Count);
    PutWord(out, nodes.Root);
    for (int i = 0; i <= nodes.Count && i < kSlotCount; ++i) WriteRecord(out, nodes.Items[i]);
    return out;
}

}  // namespace zelvane
