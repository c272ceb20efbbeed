/*
 * Parses XML sources with libxml2 and supplies the helpers the readers use on the resulting tree.
 * The parser context's _private points at a ParseFailure that the SAX callbacks fill in.
 * OnParseError records the first error with its line, column and the names of the enclosing
 * entries, and RefuseEntity flags entity declarations. ParseXml turns that record into an
 * ExchangeError. BlockText flattens an element's text through Lines using HTML-like rules, and
 * HasFormatting and CountElements walk subtrees with explicit stacks.
 */
#include "exchange/XmlRead.h"

#include <libxml/parser.h>
#include <strings.h>

#include <climits>
#include <vector>

#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"

namespace zelvane {
namespace {

// libxml2's messages are English; the common ones said in the program's language.
std::string Problem(const xmlError& error) {
    const std::string message = error.message ? error.message : "";
    // Matched on the message's wording before the code is looked at, so this case takes precedence
    // over the code's general text.
    if (message.find("Excessive depth") != std::string::npos)
        return "嵌套超过" + std::to_string(kMaxXmlDepth) + "层";
    switch (error.code) {
        case XML_ERR_DOCUMENT_EMPTY: return "文件是空的";
        case XML_ERR_DOCUMENT_END:
        case XML_ERR_EXTRA_CONTENT: return "根元素之后还有内容";
        case XML_ERR_TAG_NAME_MISMATCH: return "结束标签与开始标签不符";
        case XML_ERR_TAG_NOT_FINISHED: return "元素没有结束";
        case XML_ERR_GT_REQUIRED: return "标签缺少“>”";
        case XML_ERR_LTSLASH_REQUIRED: return "缺少结束标签";
        case XML_ERR_NAME_REQUIRED: return "缺少名称";
        case XML_ERR_LT_IN_ATTRIBUTE: return "属性值里有“<”";
        case XML_ERR_ATTRIBUTE_NOT_STARTED:
        case XML_ERR_ATTRIBUTE_WITHOUT_VALUE: return "属性没有值";
        case XML_ERR_ATTRIBUTE_REDEFINED: return "属性重复";
        case XML_ERR_STRING_NOT_STARTED:
        case XML_ERR_STRING_NOT_CLOSED: return "引号不成对";
        case XML_ERR_UNDECLARED_ENTITY:
        case XML_WAR_UNDECLARED_ENTITY: return "引用了未声明的实体";
        case XML_ERR_ENTITYREF_SEMICOL_MISSING: return "实体引用缺少“;”";
        case XML_ERR_INVALID_CHAR:
        case XML_ERR_INVALID_CHARREF:
        case XML_ERR_INVALID_DEC_CHARREF:
        case XML_ERR_INVALID_HEX_CHARREF: return "含有XML不允许的字符";
        case XML_ERR_UNSUPPORTED_ENCODING:
        case XML_ERR_UNKNOWN_ENCODING: return "不支持的字符编码";
        case XML_ERR_INVALID_ENCODING: return "字节不符合所声明的字符编码";
        case XML_ERR_NO_MEMORY: return "内存不足";
        // Codes without a translation keep their libxml2 number, so the message can still be
        // traced.
        default: return "格式错误（libxml2错误" + std::to_string(error.code) + "）";
    }
}

// What the parser had read when it failed: where, and inside which entries.
struct ParseFailure {
    // Only the first error is recorded; later ones are ignored.
    bool seen = false;
    bool entity = false;  // an entity was declared
    std::string text;
};

// The names of the entries (outlines, nodes) around the parser's position.
std::string EntryPath(xmlParserCtxtPtr context) {
    // Walks from the element being built out through its parents, using each element's "text"
    // attribute, or "TEXT" when that is empty. It keeps the 8 innermost names, counts the rest,
    // and prints outermost first, with a leading ellipsis when any were dropped.
    std::vector<std::string> names;
    std::size_t more = 0;
    for (const XmlNode* node = context->node; node; node = node->parent) {
        if (node->type != XML_ELEMENT_NODE) continue;
        std::string name = Attribute(node, "text");
        if (name.empty()) name = Attribute(node, "TEXT");
        if (name.empty()) continue;
        if (names.size() < 8)
            names.push_back(ShortText(OneLine(ValidUtf8(name)), 30));
        else
            ++more;
    }
    std::string path = more ? "… › " : "";
    for (std::size_t i = names.size(); i-- > 0;) path += names[i] + (i ? " › " : "");
    return path;
}

void OnParseError(void* data, xmlError* error) {
    auto* context = static_cast<xmlParserCtxtPtr>(data);
    auto* failure = static_cast<ParseFailure*>(context ? context->_private : nullptr);
    // A document that is not well formed is refused whatever follows, and
    // what follows is read with the handlers off: entity declarations after
    // a broken XML declaration were kept without RefuseEntity seeing them.
    if (context && error && error->level == XML_ERR_FATAL) xmlStopParser(context);
    // Warnings are ignored, as is every error after the first.
    if (!failure || failure->seen || !error || error->level < XML_ERR_ERROR) return;
    failure->seen = true;
    failure->text = "第" + std::to_string(error->line) + "行";
    // int2 carries the column; it is added only when positive.
    if (error->int2 > 0) failure->text += "第" + std::to_string(error->int2) + "列";
    const std::string path = EntryPath(context);
    if (!path.empty()) failure->text += "（在“" + path + "”中）";
    failure->text += "：" + Problem(*error);
}

std::string ErrorText(xmlParserCtxtPtr context, const ParseFailure& failure) {
    // Falls back to the context's last error when the callback recorded nothing, and to a bare
    // message when there is none.
    if (failure.seen) return failure.text;
    const xmlError* error = context ? xmlCtxtGetLastError(context) : nullptr;
    if (!error) return "无法解析";
    return "第" + std::to_string(error->line) + "行：" + Problem(*error);
}

// An entity declaration, in whatever encoding it was written: the parse
// stops there, before any entity could be expanded.
void RefuseEntity(void* data, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    auto* context = static_cast<xmlParserCtxtPtr>(data);
    // Setting the flag makes ParseXml report the refusal rather than the parse error that stopping
    // causes.
    if (auto* failure = static_cast<ParseFailure*>(context->_private)) failure->entity = true;
    xmlStopParser(context);
}

// Deleter for the context's unique_ptr, so the context is freed on every throw path in ParseXml.
struct ContextFree {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};

void CheckSize(std::string_view bytes, const std::string& source) {
    // xmlCtxtReadMemory takes an int length; checking here keeps the later int(bytes.size()) from
    // overflowing.
    if (bytes.size() > INT_MAX) throw ExchangeError("“" + source + "”太大，无法读取");
}

// Accumulates text into lines. A run of white space becomes one space, and leading and trailing
// space is dropped, because a space is only written before the next visible character. For
// example, "  a \n b  " becomes "a b".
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
    // keepEmpty pushes the line even when it is empty: "a<br/><br/>b" gives "a", "" and "b". A
    // block boundary with nothing pending adds no line.
    void Break(bool keepEmpty) {
        if (!line_.empty() || keepEmpty) lines_.push_back(line_);
        line_.clear();
        space_ = false;
    }
    std::string Joined() {
        // The current line is flushed, then empty lines at both ends are trimmed; empty lines
        // inside are kept.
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
    // Bounded by kMaxXmlDepth, so a deep tree cannot exhaust the stack.
    if (depth > kMaxXmlDepth) return;
    for (const XmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            if (child->content) lines.Text(reinterpret_cast<const char*>(child->content));
            continue;
        }
        if (child->type != XML_ELEMENT_NODE) continue;
        // The content of head, style and script is not text to keep.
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
        // Blocks end the line before and after them. A paragraph's closing break keeps even an
        // empty line, so "<p></p>" still leaves one. Inline elements such as spans add no break,
        // and their text joins the line.
        if (block) lines.Break(false);
        CollectText(child, lines, depth + 1);
        if (block) lines.Break(paragraph);
    }
}

}  // namespace

void XmlDocument::Free::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

XmlDocument XmlDocument::ParseXml(std::string_view bytes, const std::string& source) {
    CheckSize(bytes, source);
    const std::string refused = "“" + source + "”声明了XML实体，不予读取";
    // Outlines never declare entities; refusing them rules out entity bombs.
    if (bytes.find("<!ENTITY") != std::string_view::npos) throw ExchangeError(refused);
    std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    if (!context) throw ExchangeError("内存不足，无法读取“" + source + "”");
    ParseFailure failure;
    // The callbacks find the ParseFailure through _private; failure lives on this frame for the
    // whole parse.
    context->_private = &failure;
    // The same check where the parser has decoded the text (UTF-16 and the rest).
    context->sax->entityDecl = RefuseEntity;
    // Errors come here as structured records, while XML_PARSE_NOERROR and NOWARNING keep libxml2
    // from printing them. NONET forbids network access, and NOCDATA turns CDATA sections into
    // plain text.
    context->sax->serror = OnParseError;
    // HUGE lifts the depth limit of 256 levels: a map's chain can be 1023 deep.
    xmlDocPtr doc =
        xmlCtxtReadMemory(context.get(), bytes.data(), int(bytes.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_HUGE | XML_PARSE_NOCDATA);
    // Checked before wellFormed, since a stopped parse also looks malformed.
    if (failure.entity) {
        if (doc) xmlFreeDoc(doc);
        throw ExchangeError(refused);
    }
    // A returned document is still refused if the parser marked it not well formed, for example
    // after xmlStopParser.
    if (!doc || !context->wellFormed) {
        if (doc) xmlFreeDoc(doc);
        throw ExchangeError("“" + source + "”不是有效的XML：" + ErrorText(context.get(), failure));
    }
    return XmlDocument(doc);
}

XmlNode* XmlDocument::Root() const { return xmlDocGetRootElement(doc_.get()); }

bool IsElement(const XmlNode* node, const char* name) {
    // Letter case is compared ASCII-only; a node with no name never matches.
    return node && node->type == XML_ELEMENT_NODE && node->name &&
           ::strcasecmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string Attribute(const XmlNode* node, const char* name) {
    // xmlGetProp returns a copy that the caller owns; it is copied into a std::string and then
    // freed.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool HasAttribute(const XmlNode* node, const char* name) {
    // Unlike Attribute, this tells an empty value apart from a missing attribute.
    return xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

std::string BlockText(const XmlNode* node) {
    Lines lines;
    CollectText(node, lines);
    return lines.Joined();
}

// Returns true at the first element outside the plain list, anywhere below node. Only plain
// elements are descended into, and text and comments never count.
bool HasFormatting(const XmlNode* node) {
    std::vector<const XmlNode*> stack{node};
    while (!stack.empty()) {
        const XmlNode* at = stack.back();
        stack.pop_back();
        for (const XmlNode* child = at->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE) continue;
            bool plain = false;
            for (const char* name : {"html", "head", "body", "p", "br", "div", "title", "meta"})
                plain = plain || IsElement(child, name);
            if (!plain) return true;
            stack.push_back(child);
        }
    }
    return false;
}

std::size_t CountElements(const XmlNode* node, const char* name) {
    std::size_t count = 0;
    std::vector<const XmlNode*> stack{node};
    while (!stack.empty()) {
        const XmlNode* at = stack.back();
        stack.pop_back();
        // node itself counts as well. The stack visits nodes out of document order, which does not
        // matter for a count.
        if (IsElement(at, name)) ++count;
        for (const XmlNode* child = at->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE) stack.push_back(child);
    }
    return count;
}

std::vector<std::string> AttributeNames(const XmlNode* node) {
    std::vector<std::string> names;
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
        if (attribute->name) names.emplace_back(reinterpret_cast<const char*>(attribute->name));
    return names;
}

}  // namespace zelvane
