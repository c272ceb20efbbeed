#include "exchange/XmlRead.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <strings.h>

#include <climits>
#include <vector>

#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"

namespace zelvane {
namespace {

std::string ErrorText(xmlParserCtxtPtr context) {
    const xmlError* error = context ? xmlCtxtGetLastError(context) : nullptr;
    if (!error || !error->message) return "无法解析";
    std::string message = "第" + std::to_string(error->line) + "行：" + error->message;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return OneLine(message);
}

struct ContextFree {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};

void CheckSize(std::string_view bytes, const std::string& source) {
    if (bytes.size() > INT_MAX) throw ExchangeError("“" + source + "”太大，无法读取");
}

class Lines {
public:
    void Text(std::string_view text) {
        for (char c : text) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                space_ = !line_.empty();
            } else {
                if (space_) line_ += ' ';
                space_ = false;
                line_ += c;
            }
        }
    }
    void Break(bool keepEmpty) {
        if (!line_.empty() || keepEmpty) lines_.push_back(line_);
        line_.clear();
        space_ = false;
    }
    std::string Joined() {
        Break(false);
        while (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
        std::size_t first = 0;
        while (first < lines_.size() && lines_[first].empty()) ++first;
        std::string out;
        for (std::size_t i = first; i < lines_.size(); ++i)
            out += (i > first ? "\n" : "") + lines_[i];
        return out;
    }

private:
    std::vector<std::string> lines_;
    std::string line_;
    bool space_ = false;
};

void CollectText(const XmlNode* node, Lines& lines, int depth = 0) {
    if (depth > kMaxXmlDepth) return;
    for (const XmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            if (child->content) lines.Text(reinterpret_cast<const char*>(child->content));
            continue;
        }
        if (child->type != XML_ELEMENT_NODE) continue;
        if (IsElement(child, "head") || IsElement(child, "style") || IsElement(child, "script"))
            continue;
        if (IsElement(child, "br")) {
            lines.Break(true);
            continue;
        }
        const bool paragraph = IsElement(child, "p");
        bool block = paragraph;
        for (const char* name :
             {"div", "li", "tr", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "table"})
            block = block || IsElement(child, name);
        if (block) lines.Break(false);
        CollectText(child, lines, depth + 1);
        if (block) lines.Break(paragraph);
    }
}

}  // namespace

void XmlDocument::Free::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

XmlDocument XmlDocument::ParseXml(std::string_view bytes, const std::string& source) {
    CheckSize(bytes, source);
    // Outlines never declare entities; refusing them rules out entity bombs.
    if (bytes.find("<!ENTITY") != std::string_view::npos)
        throw ExchangeError("“" + source + "”声明了XML实体，不予读取");
    std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    if (!context) throw ExchangeError("内存不足，无法读取“" + source + "”");
    // HUGE lifts the depth limit of 256 levels: a map's chain can be 1023 deep.
    xmlDocPtr doc =
        xmlCtxtReadMemory(context.get(), bytes.data(), int(bytes.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_HUGE | XML_PARSE_NOCDATA);
    if (!doc || !context->wellFormed) {
        if (doc) xmlFreeDoc(doc);
        throw ExchangeError("“" + source + "”不是有效的XML：" + ErrorText(context.get()));
    }
    return XmlDocument(doc);
}

XmlDocument XmlDocument::ParseHtml(std::string_view bytes, const std::string& source) {
    CheckSize(bytes, source);
    std::unique_ptr<xmlParserCtxt, ContextFree> context(htmlNewParserCtxt());
    if (!context) throw ExchangeError("内存不足，无法读取“" + source + "”");
    // Browsers write UTF-8; without that libxml2 would assume Latin-1.
    const char* encoding = ValidUtf8(bytes) == bytes ? "UTF-8" : nullptr;
    htmlDocPtr doc = htmlCtxtReadMemory(
        context.get(), bytes.data(), int(bytes.size()), nullptr, encoding,
        HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    if (!doc) throw ExchangeError("“" + source + "”无法作为HTML读取：" + ErrorText(context.get()));
    return XmlDocument(doc);
}

XmlNode* XmlDocument::Root() const { return xmlDocGetRootElement(doc_.get()); }

bool IsElement(const XmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE && node->name &&
           ::strcasecmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string Attribute(const XmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool HasAttribute(const XmlNode* node, const char* name) {
    return xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

std::string BlockText(const XmlNode* node) {
    Lines lines;
    CollectText(node, lines);
    return lines.Joined();
}

}  // namespace zelvane
