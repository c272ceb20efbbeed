// Texts prepared for the find list: each character folded for matching, with
// its pinyin readings and where words start. Made once per node text; a typed
// query is prepared at each key into tables that the matcher steps through.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "view/Pinyin.h"

namespace zelvane {

struct FindChar {
    char32_t folded = 0;                      // Latin lower case; full-width ASCII forms as ASCII
    const std::uint16_t* readings = nullptr;  // pinyin syllable numbers (Han characters)
    std::uint8_t readingCount = 0;
    bool wordChar = false;   // a Latin letter or digit
    bool wordStart = false;  // starts a Latin word or a run of Han characters
    bool separator = false;  // a blank or a punctuation mark
};

// Which letters and characters a text holds, as bits: a-z, 0-9 and a hash of
// every other character; a query can only match a text holding all its bits.
using FindMask = std::uint64_t;
using SyllableSet = std::array<std::uint64_t, kMaxSyllables / 64>;
// A finer hash set of the characters beyond ASCII (Han characters in the main).
using OtherCharSet = std::array<std::uint64_t, 4>;
void AddOtherChar(OtherCharSet& set, char32_t folded);

struct FindText {
    std::vector<FindChar> chars;
    FindMask mask = 0;        // of the characters and of all their readings
    FindMask litMask = 0;     // of the characters themselves
    SyllableSet syllables{};  // every reading of every character
    OtherCharSet otherChars{};
};

// `bytes` in the map's encoding (GB18030); invalid bytes stay distinct.
FindText MakeFindText(std::string_view bytes);

// The longest query matched, in characters; longer queries match nothing.
constexpr std::size_t kMaxQueryChars = 63;

// A set of query positions: bit j, the first j characters are used up.
using QueryPositions = std::uint64_t;

struct FindQuery {
    std::u32string chars;  // folded as FindChar::folded
    FindMask mask = 0;
    // Where each character stands in the query.
    std::array<QueryPositions, 128> asciiAt{};
    std::vector<std::pair<char32_t, QueryPositions>> otherAt;
    // Where each syllable stands in the query: whole, cut short by the query's
    // end, and its first l letters (prefix[l - 1]).
    struct Syllable {
        QueryPositions whole = 0, cut = 0;
        std::array<QueryPositions, kMaxSyllableLength> prefix{};
        std::uint8_t length = 0, longestPrefix = 0;
    };
    std::vector<Syllable> syllables;
    SyllableSet strictStarts{};  // syllables a strict match can begin with
    SyllableSet looseStarts{};   // syllables whose first letter begins the query
    bool anySyllable = false;    // some reading can take part of the query
    QueryPositions dividers = 0;  // typed syllable dividers ("xi'an"): no reading runs across
    OtherCharSet otherChars{};

    bool empty() const { return chars.empty(); }
    QueryPositions At(char32_t folded) const;
};

// The typed text, GB18030 bytes. Blanks at either end are dropped, and so are
// syllable dividers ("xi'an"), which only keep a reading from running across them.
FindQuery MakeFindQuery(std::string_view bytes);

// The bit of one folded character.
FindMask MaskBit(char32_t folded);

}  // namespace zelvane
