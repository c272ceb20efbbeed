#include "view/FindMatch.h"

namespace zelvane {
namespace {

bool Intersect(const SyllableSet& a, const SyllableSet& b) {
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] & b[k]) return true;
    return false;
}

// Whether a match can begin anywhere in the text at all: the query's first
// character or a reading that can take it must be there.
bool CanBegin(const FindText& text, const FindQuery& query, bool loose) {
    if ((query.mask & ~text.mask) != 0) return false;
    for (std::size_t k = 0; k < text.otherChars.size(); ++k)
        if (query.otherChars[k] & ~text.otherChars[k]) return false;
    if (text.litMask & MaskBit(query.chars[0])) return true;
    return Intersect(text.syllables, loose ? query.looseStarts : query.strictStarts);
}

// The query positions one text character leads to from `cur`, all at once.
// `done` is set when the query is used up inside the character.
QueryPositions Step(const FindChar& c, const FindQuery& query, QueryPositions cur, bool loose,
                    bool& done) {
    QueryPositions next = (cur & query.At(c.folded)) << 1;
    const std::uint8_t readings = query.anySyllable ? c.readingCount : 0;
    for (std::uint8_t k = 0; k < readings; ++k) {
        const FindQuery::Syllable& s = query.syllables[c.readings[k]];
        if (loose) {
            for (std::uint8_t l = 1; l <= s.longestPrefix; ++l)
                next |= (cur & s.prefix[l - 1]) << l;
        } else {
            next |= (cur & s.whole) << s.length;
            if (cur & s.cut) done = true;
        }
    }
    if (c.separator) next |= cur;  // blanks and punctuation may be passed over
    return next;
}

}  // namespace

bool FindMatches(const FindText& text, const FindQuery& query, FindMode mode) {
    const std::size_t m = query.chars.size();
    if (m == 0 || m > kMaxQueryChars || !CanBegin(text, query, mode.loose)) return false;
    const QueryPositions end = QueryPositions(1) << m;
    const std::size_t n = text.chars.size();
    const bool whole = mode.whole;
    QueryPositions cur = 0, skip = 0;  // skip: inside a Latin word whose rest is passed over
    for (std::size_t i = 0;; ++i) {
        const FindChar* c = i < n ? &text.chars[i] : nullptr;
        if (!c || c->wordStart || !c->wordChar) {
            cur |= skip;
            skip = 0;
        }
        if (!c) return whole && (cur & end);
        if (mode.anchor == FindAnchor::Anywhere || i == 0 ||
            (mode.anchor == FindAnchor::WordStarts && c->wordStart))
            cur |= 1;
        // A used-up query stays used up only over blanks and punctuation
        // (Step passes nothing else on from the end), so a whole match ends with the text.
        if (cur == 0 && skip == 0 && mode.anchor == FindAnchor::Start) return false;
        bool done = false;
        const QueryPositions next = Step(*c, query, cur, mode.loose, done);
        if (mode.loose && c->wordChar) skip |= (cur & query.At(c->folded)) << 1;
        if (!whole && (done || (next & end) || (skip & end))) return true;
        cur = next;
    }
}

}  // namespace zelvane
