/*
 * Builds the prepared forms that matching works on. MakeFindText turns GB18030 text into
 * per-character records (folded code point, pinyin readings, word and separator flags) plus
 * summary bitsets. MakeFindQuery turns typed text into per-character position bitsets and, for
 * each pinyin syllable, the query positions where its prefixes, its whole reading or a cut-short
 * ending may begin. The summary bits on both sides let a match be refused before the text is
 * walked. Both sides narrow full-width forms and fold case the same way, so they compare equal.
 */
#include "view/FindText.h"

#include <wctype.h>

#include <algorithm>
#include <bit>

#include "codec/Gb18030.h"
#include "view/CaseLocale.h"
#include "view/Pinyin.h"

namespace zelvane {
namespace {

bool IsAsciiAlnum(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}
bool IsUpperAscii(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool IsLowerAscii(char32_t c) { return c >= U'a' && c <= U'z'; }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Full-width forms (typed by Chinese input methods) count as the ASCII they show.
char32_t Narrow(char32_t c) {
    // For example full-width U+FF21 minus 0xFEE0 gives U+0041, 'A'.
    if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFEE0;
    if (c == 0x3000) return U' ';
    return c;
}

char32_t Fold(char32_t c) {
    c = Narrow(c);
    if (c < 0x80) return IsUpperAscii(c) ? c + (U'a' - U'A') : c;
    if (c >= 0xD800 && c <= 0xDFFF) return c;  // escaped invalid bytes stay themselves
    locale_t locale = CaseLocale();
    // Without the locale only ASCII is case-folded.
    return locale ? char32_t(towlower_l(wint_t(c), locale)) : c;
}

// Blanks and punctuation, which a match passes over: ASCII (full-width forms
// come narrowed), Latin-1's (the middle dot of "张·三"), general and CJK
// punctuation, the katakana middle dot, and the small and vertical forms.
bool IsSeparator(char32_t c) {
    if (c < 0x80) return !IsAsciiAlnum(c);
    return (c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x206F) ||
           (c >= 0x2E00 && c <= 0x2E7F) || (c >= 0x3000 && c <= 0x303F) || c == 0x30FB ||
           (c >= 0xFE10 && c <= 0xFE1F) || (c >= 0xFE30 && c <= 0xFE6F) ||
           (c >= 0xFF5F && c <= 0xFF65);
}

// The pinyin syllable divider ("xi'an"), typed as an apostrophe or a right
// single quotation mark.
bool IsSyllableDivider(char32_t folded) { return folded == U'\'' || folded == 0x2019; }

bool IsHan(const FindChar& c) { return c.readingCount > 0; }

// A new word: after a non-word character, at a lower-to-upper change ("FooBar"),
// between letters and digits, and at the first of a run of Han characters.
bool StartsWord(char32_t prevRaw, const FindChar* prev, char32_t raw, const FindChar& c) {
    // In "ab工作", 工 starts a word and 作 does not.
    if (IsHan(c)) return !prev || !IsHan(*prev);
    if (!c.wordChar) return false;
    if (!prev || !prev->wordChar) return true;
    // In "FooBar" the B follows o and starts a word; in "ab12" the 1 starts one because digits and
    // letters differ.
    if (IsLowerAscii(prevRaw) && IsUpperAscii(raw)) return true;
    return IsDigit(prevRaw) != IsDigit(raw);
}

}  // namespace

// Letters take bits 0..25 and digits 26..35, and any other character is hashed into bits 36..63.
// Different characters may share a bit, so the mask can rule a match out but never prove one.
FindMask MaskBit(char32_t folded) {
    if (folded >= U'a' && folded <= U'z') return FindMask(1) << (folded - U'a');
    if (folded >= U'0' && folded <= U'9') return FindMask(1) << (26 + folded - U'0');
    return FindMask(1) << (36 + (folded * 2654435761u >> 7) % 28);
}

void AddOtherChar(OtherCharSet& set, char32_t folded) {
    // ASCII is already exact in the mask, so only other characters enter this 256-bit set.
    if (folded < 128) return;
    const std::uint32_t h = (folded * 2246822519u) >> 24;  // 0..255
    set[h / 64] |= std::uint64_t(1) << (h % 64);
}

FindText MakeFindText(std::string_view bytes) {
    FindText text;
    const std::u32string decoded = DecodeGb18030(bytes, true);
    text.chars.reserve(decoded.size());
    char32_t prevRaw = 0;
    for (char32_t raw : decoded) {
        raw = Narrow(raw);
        FindChar c;
        c.folded = Fold(raw);
        const auto readings = PinyinOf(raw);
        // c.readings points into PinyinOf's result, which must stay alive as long as this
        // FindText.
        c.readings = readings.data();
        c.readingCount = std::uint8_t(std::min<std::size_t>(readings.size(), 255));
        c.wordChar = IsAsciiAlnum(raw);
        // Han characters are never separators, even where IsSeparator's ranges would cover them.
        c.separator = !IsHan(c) && IsSeparator(raw);
        const FindChar* prev = text.chars.empty() ? nullptr : &text.chars.back();
        c.wordStart = StartsWord(prevRaw, prev, raw, c);
        text.litMask |= MaskBit(c.folded);
        AddOtherChar(text.otherChars, c.folded);
        // Each reading sets its syllable bit and adds its letters to mask, so a pinyin query for
        // Han text passes the mask test.
        for (std::uint16_t r : readings) {
            text.syllables[r / 64] |= std::uint64_t(1) << (r % 64);
            for (char letter : PinyinSyllable(r)) text.mask |= MaskBit(char32_t(letter));
        }
        text.chars.push_back(c);
        prevRaw = raw;
    }
    // mask holds literal characters and reading letters together; litMask holds only the literal
    // ones, which CanBegin checks against the query's first character.
    text.mask |= text.litMask;
    return text;
}

// ASCII is looked up directly; other characters by a linear scan of the distinct ones typed,
// giving 0 when the character is absent.
QueryPositions FindQuery::At(char32_t folded) const {
    if (folded < 128) return asciiAt[folded];
    for (const auto& [c, at] : otherAt)
        if (c == folded) return at;
    return 0;
}

namespace {

// For each syllable, visits every query position holding its first letter and counts how far the
// query follows the syllable from there.
void PlaceSyllables(FindQuery& query) {
    const std::u32string& q = query.chars;
    const std::size_t m = q.size();
    query.syllables.resize(std::size_t(PinyinSyllableCount()));
    for (std::size_t s = 0; s < query.syllables.size(); ++s) {
        const std::string_view text = PinyinSyllable(std::uint16_t(s));
        FindQuery::Syllable& at = query.syllables[s];
        at.length = std::uint8_t(text.size());
        for (QueryPositions starts = query.asciiAt[std::uint8_t(text[0])]; starts;
             starts &= starts - 1) {
            const std::size_t j = std::size_t(std::countr_zero(starts));
            // Example for query "gongz": syllable "gong" at j=0 reaches common 4, its full length,
            // so whole gets bit 0. "zuo" at j=4 reaches common 1 with j+common equal to m=5, so
            // cut gets bit 4.
            std::size_t common = 0;
            // A reading never runs across a typed syllable divider.
            while (common < text.size() && j + common < m &&
                   q[j + common] == char32_t(text[common]) &&
                   (common == 0 || !(query.dividers & (QueryPositions(1) << (j + common)))))
                ++common;
            // Each length up to common is recorded, so loose matching can take any beginning of
            // the reading.
            for (std::size_t l = 1; l <= common; ++l) at.prefix[l - 1] |= QueryPositions(1) << j;
            at.longestPrefix = std::max(at.longestPrefix, std::uint8_t(common));
            if (common == text.size())
                at.whole |= QueryPositions(1) << j;
            else if (j + common == m && !(query.dividers & (QueryPositions(1) << m)))
                at.cut |= QueryPositions(1) << j;  // not when a divider ends the query ("xi'")
        }
        // Bit 0 means the syllable can begin the query: strictStarts when whole or cut there,
        // looseStarts when its first letter is there.
        const std::uint64_t bit = std::uint64_t(1) << (s % 64);
        // Stays false when no syllable's first letter was typed, which lets Step skip readings
        // altogether.
        query.anySyllable |= at.prefix[0] != 0;
        if ((at.whole | at.cut) & 1) query.strictStarts[s / 64] |= bit;
        if (at.prefix[0] & 1) query.looseStarts[s / 64] |= bit;
    }
}

}  // namespace

FindQuery MakeFindQuery(std::string_view bytes) {
    FindQuery query;
    const std::u32string decoded = DecodeGb18030(bytes, true);
    // Blanks, including the ideographic space, are trimmed from both ends before the length check.
    std::size_t begin = 0, end = decoded.size();
    while (begin < end && Fold(decoded[begin]) == U' ') ++begin;
    while (end > begin && Fold(decoded[end - 1]) == U' ') --end;
    // The count still includes dividers. A longer query stays empty, which FindMatches refuses.
    if (end - begin > kMaxQueryChars) return query;
    for (std::size_t i = begin; i < end; ++i) {
        const char32_t c = Fold(decoded[i]);
        if (IsSyllableDivider(c)) {
            // Not a character to match: a reading must end here.
            query.dividers |= QueryPositions(1) << query.chars.size();
            continue;
        }
        const QueryPositions bit = QueryPositions(1) << query.chars.size();
        query.chars.push_back(c);
        query.mask |= MaskBit(c);
        AddOtherChar(query.otherChars, c);
        if (c < 128) {
            query.asciiAt[c] |= bit;
            continue;
        }
        auto known = std::find_if(query.otherAt.begin(), query.otherAt.end(),
                                  [c](const auto& entry) { return entry.first == c; });
        if (known == query.otherAt.end())
            query.otherAt.push_back({c, bit});
        else
            known->second |= bit;
    }
    // The syllable tables are built only once all positions are known, since they read asciiAt and
    // dividers.
    if (!query.chars.empty()) PlaceSyllables(query);
    return query;
}

}  // namespace zelvane
