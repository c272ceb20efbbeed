// Reading XML sources through libxml2, without network access,
// external entities or messages on the terminal.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane {

using XmlNode = _xmlNode;

// How deep the readers follow nested elements (libxml2's own limit for XML).
inline constexpr int kMaxXmlDepth = 2048;

class XmlDocument {
public:
    // Throws ExchangeError naming `source` when the text is not well formed
    // or declares entities (in whatever encoding it is written).
    static XmlDocument ParseXml(std::string_view bytes, const std::string& source);

    XmlNode* Root() const;

private:
    struct Free {
        void operator()(_xmlDoc* doc) const;
    };
    explicit XmlDocument(_xmlDoc* doc) : doc_(doc) {}
    std::unique_ptr<_xmlDoc, Free> doc_;
};

// An element with this name (ASCII letter case ignored), not text or a comment.
bool IsElement(const XmlNode* node, const char* name);
// The attribute's value (UTF-8), or "" when it is missing.
std::string Attribute(const XmlNode* node, const char* name);
bool HasAttribute(const XmlNode* node, const char* name);
// The text inside, as lines: paragraphs, line breaks and list items end a
// line, runs of white space count as one space (HTML's rules).
std::string BlockText(const XmlNode* node);
// Whether rich text holds more than BlockText keeps: emphasis, fonts,
// links, pictures, tables, preformatted text and the like.
bool HasFormatting(const XmlNode* node);
// The elements named `name` at and below `node` (how many entries a
// subtree holds), counted without recursion.
std::size_t CountElements(const XmlNode* node, const char* name);
// The names of the element's attributes (as written).
std::vector<std::string> AttributeNames(const XmlNode* node);

}  // namespace zelvane
