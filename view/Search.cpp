/*
 * Finds nodes whose names contain the search text, ignoring case. NameMatcher decodes and
 * upper-cases the text once. For each name it either compares byte by byte, for an all-ASCII name,
 * or decodes and upper-cases the name into a reused buffer. SearchEnter resumes at SearchPos,
 * shows the first matching node and stores the index after it, so repeated Enter presses step
 * through the hits.
 */
#include "view/Search.h"

#include <wctype.h>

#include <algorithm>
#include <string_view>

#include "codec/Gb18030.h"
#include "view/CaseLocale.h"
#include "view/Layout.h"

namespace zelvane {
namespace {

char32_t UpperAscii(char32_t c) { return c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c; }

char32_t Upper(char32_t c) {
    if (c < 0x80) return UpperAscii(c);
    // Values in the surrogate range are escaped invalid bytes, so case mapping is never applied to
    // them.
    if (c >= 0xD800 && c <= 0xDFFF) return c;  // escaped invalid bytes stay themselves
    locale_t locale = CaseLocale();
    // Without a case locale, non-ASCII characters must match exactly.
    return locale ? char32_t(towupper_l(wint_t(c), locale)) : c;
}

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80; });
}

// Matches names against one search text, decoded and upper-cased once.
class NameMatcher {
public:
    explicit NameMatcher(const std::string& text) : needle_(DecodeGb18030(text, true)) {
        for (char32_t& c : needle_) c = Upper(c);
        needleAscii_ =
            std::all_of(needle_.begin(), needle_.end(), [](char32_t c) { return c < 0x80; });
    }

    bool Matches(const std::string& name) {
        if (needle_.empty()) return true;
        // An ASCII name cannot contain a non-ASCII needle character, so it fails at once.
        if (IsAscii(name)) return needleAscii_ && MatchesAscii(name);
        hay_ = DecodeGb18030(name, true);
        for (char32_t& c : hay_) c = Upper(c);
        // Searching decoded characters means a match never begins inside a multi-byte character.
        return std::u32string_view(hay_).find(needle_) != std::u32string_view::npos;
    }

private:
    // An ASCII name upper-cases byte by byte: no decoding, no allocation.
    bool MatchesAscii(std::string_view name) const {
        const size_t m = needle_.size();
        if (name.size() < m) return false;
        for (size_t i = 0; i + m <= name.size(); ++i) {
            size_t j = 0;
            while (j < m && UpperAscii((unsigned char)name[i + j]) == needle_[j]) ++j;
            if (j == m) return true;
        }
        return false;
    }

    std::u32string needle_;
    bool needleAscii_ = true;
    std::u32string hay_;
};

}  // namespace

void SearchTextChanged(MapState& state) { state.SearchPos = 1; }

bool NameContains(const std::string& name, const std::string& text) {
    return NameMatcher(text).Matches(name);
}

int SearchEnter(MapState& state, const std::string& text, ViewUi& ui) {
    if (text.empty()) return 0;
    // Capping at kMaxNodes keeps every Items index below within the table.
    const int count = std::min<int>(state.Nodes().Count, kMaxNodes);
    // After a hit on the last node, SearchPos is count + 1. With count 10 and a hit at 10, the
    // next press returns 0 and the press after that starts again from node 1.
    if (count < state.SearchPos) {
        state.SearchPos = 1;
        return 0;
    }
    NameMatcher matcher(text);
    // The max guards against a SearchPos of 0 or less.
    for (int i = std::max(state.SearchPos, 1); i <= count; ++i) {
        if (!matcher.Matches(state.Nodes().Items[i].Name)) continue;
        state.grid.MidCol = kCentreCol;
        state.grid.SelNode = i;
        state.grid.CurNode() = i;
        Relayout(state, ui);
        state.SearchPos = i + 1;
        return i;
    }
    // No hit from SearchPos onwards: this press shows nothing, and the next one starts from node
    // 1.
    state.SearchPos = 1;
    return 0;
}

}  // namespace zelvane
