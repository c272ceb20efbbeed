/*
 * Builds and recognises the conflict names of several sync engines and of the program itself. A
 * map name is split into stem and extension, and ConflictFileName puts an engine's middle part
 * between them. FindConflictFiles does the reverse: it keeps each listed name that starts with the
 * stem, ends with the extension and has a middle that fully matches one pattern. It then sorts the
 * matches by their normalised time.
 */
#include "merge/ConflictNames.h"

#include <algorithm>
#include <optional>
#include <regex>

namespace zelvane {
namespace {

struct Parts {
    std::string_view stem, ext;
};

// "工作.zelv" -> "工作", ".zelv"; a name without a dot (or only a leading one) has no extension.
Parts Split(std::string_view name) {
    // The last dot splits the name, so "a.b.zelv" gives "a.b" and ".zelv", while ".zelv" alone is
    // all stem.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

std::string Format(const char* pattern, const std::tm& when) {
    char text[64];
    // strftime returns 0 when the text does not fit in 64 bytes, which gives an empty string.
    return std::string(text, std::strftime(text, sizeof text, pattern, &when));
}

struct Pattern {
    ConflictSource source;
    std::regex middle;  // what stands between the map's stem and its extension
    int date, time, who;  // sub-match numbers, 0: none
};

const std::vector<Pattern>& Patterns() {
    // Built once on first use; the patterns are tried in this order and the first full match wins.
    static const std::vector<Pattern> patterns = [] {
        const auto flags = std::regex::ECMAScript | std::regex::optimize;
        std::vector<Pattern> p;
        p.push_back({ConflictSource::Syncthing,
                     std::regex(R"(^\.sync-conflict-(\d{8})-(\d{6})-([A-Za-z0-9]+)$)", flags), 1, 2, 3});
        // Newer clients put the user's name before the date.
        p.push_back({ConflictSource::Nextcloud,
                     std::regex(R"(^ \(conflicted copy (?:.+ )?(\d{4}-\d{2}-\d{2}) (\d{6})\)$)", flags),
                     1, 2, 0});
        // Dropbox numbers a second conflict of the same day: " (1)".
        p.push_back({ConflictSource::Dropbox,
                     std::regex(R"(^ \((.+)'s conflicted copy (\d{4}-\d{2}-\d{2})\)(?: \(\d+\))?$)", flags),
                     2, 0, 1});
        p.push_back({ConflictSource::Program,
                     std::regex(R"(^ \(冲突 (\d{4}-\d{2}-\d{2}) (\d{6})\)(?: \d+)?$)", flags), 1, 2, 0});
        return p;
    }();
    return patterns;
}

std::string When(const std::string& date, const std::string& time) {
    std::string d = date;
    // An eight-digit date gets dashes, so YYYYMMDD becomes YYYY-MM-DD, and "134501" becomes
    // "13:45:01"; a time that is not six digits, such as Dropbox's empty one, leaves the date
    // alone.
    if (d.size() == 8) d = d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
    if (time.size() != 6) return d;
    return d + " " + time.substr(0, 2) + ":" + time.substr(2, 2) + ":" + time.substr(4, 2);
}

std::optional<ConflictFile> Recognise(const std::string& name, Parts map) {
    // The middle must be non-empty, so the map's own name is never taken for a conflict file.
    if (name.size() <= map.stem.size() + map.ext.size()) return std::nullopt;
    if (name.compare(0, map.stem.size(), map.stem) != 0) return std::nullopt;
    if (name.compare(name.size() - map.ext.size(), map.ext.size(), map.ext) != 0) return std::nullopt;
    const std::string middle =
        name.substr(map.stem.size(), name.size() - map.stem.size() - map.ext.size());
    for (const Pattern& p : Patterns()) {
        std::smatch m;
        if (!std::regex_match(middle, m, p.middle)) continue;
        // Every pattern has a date group; a missing time or who gives an empty string.
        return ConflictFile{name, p.source, When(m[p.date], p.time ? m[p.time].str() : ""),
                            p.who ? m[p.who].str() : ""};
    }
    return std::nullopt;
}

}  // namespace

std::string ConflictFileName(ConflictSource source, std::string_view mapName, const std::tm& when,
                             std::string_view who) {
    const Parts p = Split(mapName);
    std::string name(p.stem);
    switch (source) {
        case ConflictSource::Syncthing:
            name += ".sync-conflict-" + Format("%Y%m%d-%H%M%S", when) + "-" + std::string(who);
            break;
        case ConflictSource::Nextcloud:
            name += " (conflicted copy " + Format("%Y-%m-%d %H%M%S", when) + ")";
            break;
        case ConflictSource::Dropbox:
            name += " (" + std::string(who) + "'s conflicted copy " + Format("%Y-%m-%d", when) + ")";
            break;
        case ConflictSource::Program: name += " (冲突 " + Format("%Y-%m-%d %H%M%S", when) + ")"; break;
    }
    return name + std::string(p.ext);
}

std::vector<ConflictFile> FindConflictFiles(const std::vector<std::string>& listing,
                                            std::string_view mapName) {
    std::vector<ConflictFile> found;
    const Parts map = Split(mapName);
    for (const std::string& name : listing)
        if (auto file = Recognise(name, map)) found.push_back(std::move(*file));
    // The times have a fixed width, so comparing them as strings orders them by time. A Dropbox
    // date alone sorts before the same day with a time, and equal times fall back to the name.
    std::stable_sort(found.begin(), found.end(), [](const ConflictFile& a, const ConflictFile& b) {
        return a.when != b.when ? a.when < b.when : a.name < b.name;
    });
    return found;
}

}  // namespace zelvane
