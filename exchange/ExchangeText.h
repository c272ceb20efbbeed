// Text at the boundary between the map (GB18030 bytes) and exchange formats
// (UTF-8 text, URIs, XML).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvane {

// Map bytes as UTF-8; bytes that do not decode become U+FFFD.
std::string MapToUtf8(std::string_view bytes);

// UTF-8 as map bytes. Every character has a GB18030 form (four bytes for those
// outside the old code page); malformed UTF-8 becomes U+FFFD, never "?".
std::string Utf8ToMap(std::string_view utf8);

// Valid UTF-8 with every malformed sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view bytes);

// UTF-8 text that XML 1.0 can hold: control characters other than tab, line
// feed and carriage return become U+FFFD.
std::string XmlSafe(std::string_view utf8);

// An attachment (UTF-8) as a link: web addresses as they are, absolute paths
// as file:// URIs, relative paths as relative references, percent-encoded.
std::string AttachToUri(std::string_view attach);
// The reverse; file:// URIs and relative references are decoded to paths.
std::string UriToAttach(std::string_view uri);

// Seconds since 1970 as a node time (days since 1899-12-30, local time).
double UnixToNodeTime(std::int64_t seconds);
// A node time as seconds since 1970; none for a time outside the years 1..9999.
std::optional<std::int64_t> NodeTimeToUnix(double days);
// The current time as a node time.
double NowNodeTime();

// The most bytes a text of a node holds.
inline constexpr std::size_t kMaxFieldBytes = 65535;
// Cuts map bytes longer than kMaxFieldBytes at a character boundary and ends
// them with "…"; true when it cut.
bool CutToFieldLimit(std::string& bytes);

// UTF-8 text of at most `chars` characters, "…" standing for the rest.
std::string ShortText(std::string_view utf8, std::size_t chars);

// Limits every line to one line: line breaks become spaces.
std::string OneLine(std::string text);

}  // namespace zelvane
