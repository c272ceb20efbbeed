/*
 * Compares and trims GB18030 byte strings, stepping by whole characters so the second byte of a
 * double-byte character is never taken for an ASCII letter.
 */
#include "settings/AnsiText.h"

namespace zelvane {

namespace {
unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
}  // namespace

bool SameTextIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        // The sizes are equal, so a length of 2 measured in `a` also keeps b[i + 1] in range;
        // characters are split by a's bytes alone.
        std::size_t n = CharLength(a, i);
        if (n == 2) {
            // The second byte of a double-byte character is never folded.
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        } else if (Fold(a[i]) != Fold(b[i])) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace zelvane
