/*
 * Compares, copies and renders single node fields for the merge and its comparisons. The four text
 * fields are reached through Text, so SameField, CopyField and FieldValue handle only NameColor,
 * IsUrl and Time by hand. FieldId and FieldCaption index arrays by the NodeField value. TimeText
 * turns fractional days into a date and clock time.
 */
#include "merge/NodeFields.h"

#include "codec/Gb18030.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace zelvane {
namespace {

// Null for the three non-text fields; callers reach it only from default branches, which the
// explicit cases limit to text fields.
const std::string* Text(const TNode& n, NodeField field) {
    switch (field) {
        case NodeField::Name: return &n.Name;
        case NodeField::Param: return &n.Param;
        case NodeField::Attach: return &n.Attach;
        case NodeField::Note: return &n.Note;
        default: return nullptr;
    }
}

// Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int(yy + (m <= 2));
}

}  // namespace

bool SameField(const TNode& a, const TNode& b, NodeField field) {
    switch (field) {
        case NodeField::NameColor: return a.NameColor == b.NameColor;
        case NodeField::IsUrl: return a.IsUrl == b.IsUrl;
        case NodeField::Time:
            // Bit comparison also makes 0.0 and -0.0 differ.
            return std::bit_cast<std::uint64_t>(a.Time) == std::bit_cast<std::uint64_t>(b.Time);
        default: return *Text(a, field) == *Text(b, field);
    }
}

bool SameContent(const TNode& a, const TNode& b) {
    // Stops at the first differing field, in kNodeFields order.
    for (NodeField f : kNodeFields)
        if (!SameField(a, b, f)) return false;
    return true;
}

void CopyField(TNode& to, const TNode& from, NodeField field) {
    switch (field) {
        case NodeField::NameColor: to.NameColor = from.NameColor; break;
        case NodeField::IsUrl: to.IsUrl = from.IsUrl; break;
        case NodeField::Time: to.Time = from.Time; break;
        case NodeField::Name: to.Name = from.Name; break;
        case NodeField::Param: to.Param = from.Param; break;
        case NodeField::Attach: to.Attach = from.Attach; break;
        case NodeField::Note: to.Note = from.Note; break;
    }
}

const char* FieldId(NodeField field) {
    // Indexed by the enum value, so entries must follow NodeField's declared order; a new field
    // needs an entry here and in captions.
    static constexpr const char* ids[] = {"name", "param", "attach", "note", "nameColor", "isUrl", "time"};
    return ids[int(field)];
}

const char* FieldCaption(NodeField field) {
    static constexpr const char* captions[] = {"名称", "参数", "附件", "备注", "名称颜色", "显示为网址", "修改时间"};
    return captions[int(field)];
}

std::string TimeText(double days) {
    // Beyond the years 0..9999 (or no number at all) the raw value says more.
    if (!std::isfinite(days) || days < -693593 || days > 2958466) {
        char raw[40];
        std::snprintf(raw, sizeof raw, "%.17g", days);
        return raw;
    }
    // Rounds to whole seconds first: 25569.5 days gives 2209204800 seconds, so day 25569 and rest
    // 43200, which prints 1970-01-01 12:00:00.
    long long seconds = std::llround(days * 86400.0);
    long long day = seconds / 86400, rest = seconds % 86400;
    // Division truncates toward zero, so a time before 1899-12-30 leaves a negative rest;
    // borrowing a day keeps it in 0..86399. For -0.25, rest -21600 becomes 64800, which is
    // 18:00:00 on day -1.
    if (rest < 0) rest += 86400, --day;
    int y;
    unsigned m, d;
    CivilFromDays(day - 25569, y, m, d);  // 25569: days from 1899-12-30 to 1970-01-01
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld", y, m, d, rest / 3600,
                  rest / 60 % 60, rest % 60);
    return text;
}

std::string FieldValue(const TNode& node, NodeField field) {
    switch (field) {
        case NodeField::NameColor: {
            char text[16];
            // Through uint32 a negative color prints as its 32-bit pattern, always eight hex
            // digits.
            std::snprintf(text, sizeof text, "0x%08X", std::uint32_t(node.NameColor));
            return text;
        }
        // The literals are UTF-8 source text, converted so the value is in map bytes like the
        // texts.
        case NodeField::IsUrl: return Utf8ToGb18030(node.IsUrl ? "是" : "否");
        case NodeField::Time: return TimeText(node.Time);
        default: return *Text(node, field);
    }
}

}  // namespace zelvane
