// The whole graph in Graphviz's DOT language, drawn left to right as the
// grid shows it: fathers to the left of their sons.
#include <cstdio>

#include "codec/Hex.h"
#include "exchange/ExchangeText.h"
#include "exchange/Export.h"
#include "exchange/TreeWalk.h"

namespace zelvane {
namespace {

// Graphviz's "dot" layout takes minutes on a dense graph of a thousand
// nodes; larger graphs get the force-directed "sfdp", which takes seconds.
constexpr int kLayeredLayoutLimit = 400;  // nodes plus links

// Graphviz reads quoted strings of at most 16384 bytes; longer texts go as
// pieces joined with "+", which the DOT language offers for this.
constexpr std::size_t kPieceBytes = 8000;

std::string Quoted(std::string_view utf8) {
    std::string out = "\"";
    std::size_t piece = 0;
    for (char c : XmlSafe(ValidUtf8(utf8))) {
        if (piece >= kPieceBytes && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            out += "\" + \"";
            piece = 0;
        }
        if (c == '\r') continue;
        if (c == '"' || c == '\\') {
            out += '\\';
            ++piece;
        }
        if (c == '\n') {
            out += "\\n";
            piece += 2;
            continue;
        }
        out += c;
        ++piece;
    }
    return out + "\"";
}

// Graphviz copies a URL into the SVG without escaping it: characters that
// XML would take as markup are percent-encoded, "&" goes as its entity
// (which an escaping Graphviz leaves alone too).
std::string DotUrl(std::string_view uri) {
    std::string out;
    for (unsigned char c : uri) {
        if (c == '&') {
            out += "&amp;";
        } else if (c <= ' ' || c == '<' || c == '>' || c == '"' || c == '\'' || c == '\\' ||
                   c == 0x7F) {
            AppendEscapedByte(out, c);
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string FontColor(std::int32_t color) {
    if (color <= 0 || color > 0xFFFFFF) return {};
    char text[32];
    std::snprintf(text, sizeof text, ", fontcolor=\"#%02x%02x%02x\"", color & 0xFF,
                  (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return text;
}

}  // namespace

std::string ExportDot(const TNodes& map) {
    int size = map.Count;
    for (int i = 1; i <= map.Count; ++i) size += map.Items[i].Sons[0];
    std::string out = "digraph zelvane {\n";
    out += size <= kLayeredLayoutLimit
               ? "  graph [rankdir=LR, charset=\"UTF-8\"];\n"
               : "  graph [layout=sfdp, overlap=prism, charset=\"UTF-8\"];\n";
    out +=
        "  node [shape=box, style=rounded, fontname=\"WenQuanYi Micro Hei,Noto Sans CJK "
        "SC,sans\"];\n";
    for (int i = 1; i <= map.Count; ++i) {
        const TNode& n = map.Items[i];
        out += "  n" + std::to_string(i) + " [id=" + Quoted(NodeId(Word(i))) +
               ", label=" + Quoted(OneLine(MapToUtf8(n.Name)));
        if (i == map.Root) out += ", penwidth=2";
        out += FontColor(n.NameColor);
        if (!n.Attach.empty()) out += ", URL=" + Quoted(DotUrl(AttachToUri(MapToUtf8(n.Attach))));
        if (!n.Note.empty()) out += ", tooltip=" + Quoted(MapToUtf8(n.Note));
        out += "];\n";
    }
    for (int i = 1; i <= map.Count; ++i) {
        const TNode& n = map.Items[i];
        for (Word k = 1; k <= n.Sons[0] && k <= kMaxListEntries; ++k)
            if (n.Sons[k] >= 1 && n.Sons[k] <= map.Count)
                out += "  n" + std::to_string(i) + " -> n" + std::to_string(n.Sons[k]) + ";\n";
    }
    return out + "}\n";
}

}  // namespace zelvane
