// Whether a query matches a prepared text, character by character, where a Han
// character is matched by itself or by one of its pinyin readings.
#pragma once

#include "view/FindText.h"

namespace zelvane {

enum class FindAnchor {
    Start,       // the match begins at the text's first character
    WordStarts,  // at the start of a word
    Anywhere,
};

struct FindMode {
    // Strict: a Han character takes a whole reading, only the query's last one
    // may be cut short ("gongz"). Loose: any beginning of a reading ("gz",
    // "gozuo"), a Latin word any beginning of itself ("fb" for "FooBar").
    // Either way blanks and punctuation in the text may be passed over.
    bool loose = false;
    FindAnchor anchor = FindAnchor::Start;
    // The match must cover the whole text: strict, each character by itself
    // or a whole reading; loose, each by at least its first letter.
    bool whole = false;
};

bool FindMatches(const FindText& text, const FindQuery& query, FindMode mode);

}  // namespace zelvane
