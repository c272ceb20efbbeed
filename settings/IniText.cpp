#include "settings/IniText.h"

#include <vector>

#include "settings/AnsiText.h"

namespace zelvane {
namespace {

struct Line {
    std::size_t begin;  // first byte
    std::size_t end;    // before the line break
    std::size_t next;   // after the line break
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        if (end > pos && text[end - 1] == '\r') --end;
        lines.push_back({pos, end, next});
        pos = next;
    }
    return lines;
}

// The name of a "[name]" line; nullopt for other lines.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return TrimBlanks(line.substr(1, close - 1));
}

bool KeyMatches(std::string_view line, std::string_view key) {
    std::size_t eq = line.find('=');
    return eq != std::string_view::npos && SameTextIgnoreCase(TrimBlanks(line.substr(0, eq)), key);
}

// Where a section's lines are: header index and one past its last line.
struct SectionSpan {
    std::size_t header;
    std::size_t end;
};

std::optional<SectionSpan> FindSection(std::string_view text, const std::vector<Line>& lines,
                                       std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto name = SectionName(text.substr(lines[i].begin, lines[i].end - lines[i].begin));
        if (!name || !SameTextIgnoreCase(*name, section)) continue;
        std::size_t j = i + 1;
        while (j < lines.size() &&
               !SectionName(text.substr(lines[j].begin, lines[j].end - lines[j].begin)))
            ++j;
        return SectionSpan{i, j};
    }
    return std::nullopt;
}

std::string_view LineBreakOf(std::string_view text) {
    std::size_t nl = text.find('\n');
    return nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
    // One pass without a table of lines: settings are read key by key, and a
    // file of a few megabytes must not cost seconds.
    bool inSection = false;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t nl = text.find('\n', pos);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view line = text.substr(pos, end - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (auto name = SectionName(line)) {
            if (inSection) return std::nullopt;  // only the first section of that name counts
            inSection = SameTextIgnoreCase(*name, section);
            continue;
        }
        if (!inSection || !KeyMatches(line, key)) continue;
        std::string_view value = TrimBlanks(line.substr(line.find('=') + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value) {
    std::string_view br = LineBreakOf(text);
    std::string entry = std::string(key) + "=" + std::string(value);
    auto lines = SplitLines(text);
    auto span = FindSection(text, lines, section);
    std::string out;
    if (!span) {
        out = text;
        // Finish the last line; a lone CR there becomes a full line break.
        if (!out.empty() && out.back() != '\n') out += out.back() == '\r' ? "\n" : br;
        return out + "[" + std::string(section) + "]" + std::string(br) + entry + std::string(br);
    }
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
        const Line& l = lines[i];
        if (!KeyMatches(text.substr(l.begin, l.end - l.begin), key)) continue;
        out = text.substr(0, l.begin);
        return out + entry + std::string(text.substr(l.end));
    }
    // A new key goes after the section's last non-blank line.
    std::size_t last = span->header;
    for (std::size_t i = span->header + 1; i < span->end; ++i)
        if (!TrimBlanks(text.substr(lines[i].begin, lines[i].end - lines[i].begin)).empty())
            last = i;
    const Line& l = lines[last];
    out = text.substr(0, l.end);
    out += br;
    out += entry;
    if (l.next > l.end) {
        out += text.substr(l.end);  // keeps this line's own break and everything after
    } else {
        out += br;
    }
    return out;
}

}  // namespace zelvane
