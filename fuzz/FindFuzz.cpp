// Typed text against node texts: never a crash or a hang, and the find list's
// tiers stay nested. Input: one byte n, then n bytes of query, then the name,
// note and attachment separated by 0xFF bytes (never part of GB18030 text).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "view/FindList.h"
#include "view/FindMatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvane;
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t n = std::min<std::size_t>(data[0], rest.size());
    const FindQuery query = MakeFindQuery(rest.substr(0, n));
    rest.remove_prefix(n);
    std::string_view parts[3];
    for (std::string_view& part : parts) {
        const std::size_t cut = std::min(rest.find('\xFF'), rest.size());
        part = rest.substr(0, cut);
        rest.remove_prefix(std::min(cut + 1, rest.size()));
    }
    const FindText name = MakeFindText(parts[0]);
    FindTier tier;
    bool wholeName = false;
    const bool found = FindTierOf(name, MakeFindText(parts[1]), MakeFindText(parts[2]), query,
                                  tier, &wholeName);
    if (query.empty() && found) std::abort();
    // Each name tier's test accepts a subset of the next one's.
    const bool exact = FindMatches(name, query, {false, FindAnchor::Start, true});
    const bool prefix = FindMatches(name, query, {false, FindAnchor::Start, false});
    const bool words = FindMatches(name, query, {true, FindAnchor::WordStarts, false});
    const bool anywhere = FindMatches(name, query, {true, FindAnchor::Anywhere, false});
    if ((exact && !prefix) || (prefix && !words) || (words && !anywhere)) std::abort();
    if (anywhere != (found && tier <= FindTier::NameSubstring)) std::abort();
    // A whole name is covered from its start: never only somewhere inside it;
    // an exact name always is.
    const bool whole = FindMatches(name, query, {true, FindAnchor::Start, true});
    if (wholeName && (!whole || tier == FindTier::NameSubstring)) std::abort();
    if (found && tier == FindTier::ExactName && !wholeName) std::abort();
    if (exact && !whole) std::abort();
    return 0;
}
