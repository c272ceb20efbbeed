// Markdown: a nested list from the root; names with attachments are links,
// notes are quotes inside their item, a node met again says so.
#include "exchange/ExchangeText.h"
#include "exchange/Export.h"
#include "exchange/TreeWalk.h"

namespace zelvane {
namespace {

// Escapes what CommonMark would read as markup.
std::string Escape(std::string_view text) {
    std::string out;
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        bool escape = std::string_view("\\`*_[]<>|&!").find(c) != std::string_view::npos;
        if (lineStart && (c == ' ' || c == '\t')) {
            // Leading blanks would make an indented code block or end the item:
            // as character references they stay text.
            out += c == ' ' ? "&#32;" : "&#9;";
            continue;
        }
        if (lineStart && std::string_view("#+-=~").find(c) != std::string_view::npos) escape = true;
        if (lineStart && c >= '0' && c <= '9') {  // "1." or "1)" would start a list
            std::size_t j = i;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            out.append(text.substr(i, j - i));
            i = j - 1;
            if (j < text.size() && (text[j] == '.' || text[j] == ')')) {
                out += '\\';
                out += text[j];
                i = j;
            }
            lineStart = false;
            continue;
        }
        lineStart = false;
        if (escape) out += '\\';
        out += c;
    }
    return out;
}

// A link destination in angle brackets: only these characters need encoding.
std::string Destination(const std::string& uri) {
    std::string out = "<";
    for (char c : uri) {
        if (c == '<' || c == '>' || c == ' ' || c == '\n' || c == '\r' || c == '\\')
            out += c == '<'    ? "%3C"
                   : c == '>'  ? "%3E"
                   : c == ' '  ? "%20"
                   : c == '\\' ? "%5C"
                               : "%0A";
        else
            out += c;
    }
    return out + ">";
}

// An item with nothing after its marker, under a line of text, would read as
// that text's underline: an empty comment keeps it an item.
constexpr const char* kEmpty = "<!-- -->";

class MarkdownWriter : public TreeVisitor {
public:
    explicit MarkdownWriter(const TNodes& map) : map_(map) {}

    void Enter(Word node, int depth) override {
        const TNode& n = map_.Items[node];
        const std::string name = Escape(OneLine(MapToUtf8(n.Name)));
        Item(depth);
        if (n.Attach.empty())
            out += name.empty() ? kEmpty : name;
        else
            out += "[" + name + "](" + Destination(AttachToUri(MapToUtf8(n.Attach))) + ")";
        out += "\n";
        if (n.Note.empty()) return;
        // CommonMark ends a line at a lone carriage return too.
        std::string note;
        char previous = 0;
        for (char c : MapToUtf8(n.Note)) {
            if (c != '\n' || previous != '\r') note += c == '\r' ? '\n' : c;
            previous = c;
        }
        std::size_t start = 0;
        while (start <= note.size()) {
            std::size_t end = note.find('\n', start);
            if (end == std::string::npos) end = note.size();
            std::string line = note.substr(start, end - start);
            out += std::string(2 * depth + 2, ' ') + "> " + Escape(line) + "\n";
            start = end + 1;
        }
    }
    void Leave(Word, int) override {}
    void Reference(Word node, int depth) override {
        Item(depth);
        out += Escape(OneLine(MapToUtf8(map_.Items[node].Name))) + "（见上文）\n";
    }

    std::string out;

private:
    void Item(int depth) { out += std::string(2 * depth, ' ') + "- "; }
    const TNodes& map_;
};

}  // namespace

std::string ExportMarkdown(const TNodes& map) {
    MarkdownWriter writer(map);
    WalkTree(map, writer);
    return writer.out;
}

}  // namespace zelvane
