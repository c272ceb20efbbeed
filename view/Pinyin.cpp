/*
 * Looks up pinyin readings in generated tables. Each character maps to a set number. Characters in
 * 0x3400..0x9FFF index a dense array directly; others are binary-searched in a sorted sparse list,
 * and characters that are not found get set 0. kSetStart brackets each set's run of syllable
 * numbers in kSetMembers. The syllable spellings are stored back to back, with kSyllableStart
 * giving their offsets.
 */
#include "view/Pinyin.h"

#include <algorithm>

namespace zelvane {

namespace pinyin_table {
// Defined in the generated source; see tools/make-pinyin-table.py.
extern const int kSyllableCount;
extern const int kSparseCount;
extern const char kSyllableText[];
extern const std::uint16_t kSyllableStart[];
extern const std::uint32_t kSetStart[];
extern const std::uint16_t kSetMembers[];
extern const std::uint16_t kDenseSet[];
extern const std::uint32_t kSparseChars[];
extern const std::uint16_t kSparseSet[];
}  // namespace pinyin_table

namespace {

constexpr char32_t kDenseFirst = 0x3400;
constexpr char32_t kDenseLast = 0x9FFF;

std::uint16_t SetOf(char32_t c) {
    using namespace pinyin_table;
    if (c < kDenseFirst) return 0;
    if (c <= kDenseLast) return kDenseSet[c - kDenseFirst];
    const std::uint32_t* end = kSparseChars + kSparseCount;
    // lower_bound needs kSparseChars sorted in ascending order; a miss yields set 0.
    const std::uint32_t* it = std::lower_bound(kSparseChars, end, std::uint32_t(c));
    return it != end && *it == c ? kSparseSet[it - kSparseChars] : 0;
}

}  // namespace

std::span<const std::uint16_t> PinyinOf(char32_t c) {
    using namespace pinyin_table;
    const std::uint16_t set = SetOf(c);
    // Reading kSetStart[set + 1] needs one more start entry than there are sets.
    return {kSetMembers + kSetStart[set], kSetMembers + kSetStart[set + 1]};
}

std::string_view PinyinSyllable(std::uint16_t syllable) {
    using namespace pinyin_table;
    // An out-of-range number gives an empty view instead of reading past the tables.
    if (syllable >= kSyllableCount) return {};
    // Each stored entry is one byte longer than its spelling, and the - 1 leaves that byte out.
    return {kSyllableText + kSyllableStart[syllable],
            std::size_t(kSyllableStart[syllable + 1] - kSyllableStart[syllable] - 1)};
}

int PinyinSyllableCount() { return pinyin_table::kSyllableCount; }

}  // namespace zelvane
