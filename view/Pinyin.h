// Toneless pinyin readings of Han characters, from a table generated at build
// time from the Unihan readings. Plain C++, no Qt.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zelvane {

constexpr int kMaxSyllables = 512;     // the generator refuses more
constexpr int kMaxSyllableLength = 6;  // "zhuang"

// The readings of `c` as syllable numbers, the usual reading first; empty for
// a character without a Mandarin reading (Latin letters, digits, punctuation).
// A character with several readings lists them all ("行": xing, hang, heng).
std::span<const std::uint16_t> PinyinOf(char32_t c);

// The lower-case ASCII spelling of a syllable number: "zhong", "lv".
std::string_view PinyinSyllable(std::uint16_t syllable);

// Syllable numbers run from 0 to this count - 1.
int PinyinSyllableCount();

}  // namespace zelvane
