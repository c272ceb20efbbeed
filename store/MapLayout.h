// Byte layout of a map file record (little-endian, no padding).
#pragma once

#include <cstddef>

namespace zelvane::layout {

constexpr std::size_t kHeaderSize = 4;        // Count, Root
constexpr std::size_t kTimeOffset = 0;        // double
constexpr std::size_t kColorOffset = 8;       // int32
constexpr std::size_t kIsUrlOffset = 12;      // one byte
constexpr std::size_t kFathersOffset = 13;    // Words 0..15 of each array
constexpr std::size_t kFatherWeightsOffset = 45;
constexpr std::size_t kSonsOffset = 77;
constexpr std::size_t kSonWeightsOffset = 109;
constexpr std::size_t kArrayWordsInFile = 16;
constexpr std::size_t kFixedRecordSize = 141;  // before the four strings
constexpr std::size_t kRecordSizeWithoutText = kFixedRecordSize + 4 * 2;  // 149
constexpr std::size_t kMaxStringBytes = 65535;

}  // namespace zelvane::layout
