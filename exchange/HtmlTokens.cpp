/*
 * Splits UTF-8 HTML into a flat run of tokens by moving a cursor through the text. Each call to
 * Next chooses among three paths: the raw contents of a script, style, title or textarea element
 * just opened, a tag read at '<', or a run of text up to the next '<'. The cursor and the pending
 * raw-element end are the state these share between calls. Character references in text and
 * attribute values go through DecodeHtmlText, which decodes numeric ones itself and looks named
 * ones up in libxml2's HTML entity table.
 */
#include "exchange/HtmlTokens.h"

#include <libxml/HTMLparser.h>

#include <cctype>

#include "codec/Gb18030.h"

namespace zelvane {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// A character reference's value as UTF-8; one that names no character
// becomes U+FFFD, as browsers read it.
void AppendReference(std::string& out, unsigned long c) {
    // Zero, values past U+10FFFF and surrogates name no character.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    AppendUtf8(out, char32_t(c));
}

// The reference at text[0] == '&': its length and what it stands for, or 0.
std::size_t Reference(std::string_view text, std::string& out) {
    // The ';' must lie at index 2 to 40, so a body of 1 to 39 characters; "&amp;" gives end 4,
    // body "amp", and 5 bytes used. A reference without ';' is left as text.
    const std::size_t end = text.substr(0, 42).find(';');  // a bounded look: no quadratic scan
    if (end == std::string_view::npos || end < 2 || end > 40) return 0;
    const std::string_view body = text.substr(1, end - 1);
    if (body[0] == '#') {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::string_view digits = body.substr(hex ? 2 : 1);
        // At most eight digits, so even hex stays within 32 bits before the range check.
        if (digits.empty() || digits.size() > 8) return 0;
        unsigned long value = 0;
        for (char c : digits) {
            const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(c))
                              ? Lower(c) - 'a' + 10
                              : -1;
            if (d < 0) return 0;
            // "&#x1F600;" gives digits "1F600" and value 0x1F600.
            value = value * (hex ? 16 : 10) + unsigned(d);
        }
        AppendReference(out, value);
        return end + 1;
    }
    // Named references hold only letters and digits; anything else stays text.
    for (char c : body)
        if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
    const std::string name(body);
    const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()));
    if (!entity) return 0;
    AppendReference(out, entity->value);
    return end + 1;
}

}  // namespace

const std::string* HtmlToken::Attribute(std::string_view attribute) const {
    for (const auto& [key, value] : attributes)
        if (key == attribute) return &value;
    return nullptr;
}

std::string DecodeHtmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&')
            if (std::size_t used = Reference(text.substr(i), out)) {
                // The loop's own increment covers the last byte of the reference.
                i += used - 1;
                continue;
            }
        out += text[i];
    }
    return out;
}

bool HtmlTokenizer::Next(HtmlToken& token) {
    // Cleared first so nothing from the previous token remains.
    token = HtmlToken{};
    while (at_ < text_.size()) {
        // Set by the start tag just returned, so this call yields that element's contents.
        if (!rawEnd_.empty()) {
            RawText(token);
            return true;
        }
        if (text_[at_] == '<') {
            const TagRead read = Tag(token);
            if (read == TagRead::Tag) return true;
            // A comment, declaration or non-tag may have left partial fields; they are dropped.
            token = HtmlToken{};
            // NotTag falls through, so the '<' becomes the first byte of a text token.
            if (read == TagRead::Skipped) continue;
        }
        // Text up to the next '<' (a '<' that opens no tag is text too).
        std::size_t end = text_.find('<', at_ + 1);
        if (end == std::string_view::npos) end = text_.size();
        token.text = DecodeHtmlText(text_.substr(at_, end - at_));
        at_ = end;
        return true;
    }
    return false;
}

// At '<': a tag, a comment or declaration, or no tag at all.
HtmlTokenizer::TagRead HtmlTokenizer::Tag(HtmlToken& token) {
    const std::string_view rest = text_.substr(at_);
    if (rest.starts_with("<!--")) {
        const std::size_t end = rest.find("-->", 4);
        // An unclosed comment swallows the rest of the input.
        at_ = end == std::string_view::npos ? text_.size() : at_ + end + 3;
        return TagRead::Skipped;
    }
    // Doctype, CDATA and processing instructions are skipped to the first '>', whatever their
    // contents.
    if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '?')) {
        const std::size_t end = rest.find('>');
        at_ = end == std::string_view::npos ? text_.size() : at_ + end + 1;
        return TagRead::Skipped;
    }
    std::size_t i = 1;
    const bool end = i < rest.size() && rest[i] == '/';
    if (end) ++i;
    // "a < b" or "<1" is not a tag, so the '<' is read as text.
    if (i >= rest.size() || !IsLetter(rest[i])) return TagRead::NotTag;
    token.kind = end ? HtmlToken::Kind::End : HtmlToken::Kind::Start;
    while (i < rest.size() && !IsSpace(rest[i]) && rest[i] != '>' && rest[i] != '/')
        token.name += Lower(rest[i++]);
    // Attributes: name, name=value, name="value", name='value'.
    while (i < rest.size() && rest[i] != '>') {
        if (IsSpace(rest[i]) || rest[i] == '/') {
            ++i;
            continue;
        }
        std::string key;
        while (i < rest.size() && !IsSpace(rest[i]) && rest[i] != '>' && rest[i] != '=' &&
               !(rest[i] == '/' && key.empty()))
            key += Lower(rest[i++]);
        while (i < rest.size() && IsSpace(rest[i])) ++i;
        std::string value;
        if (i < rest.size() && rest[i] == '=') {
            ++i;
            while (i < rest.size() && IsSpace(rest[i])) ++i;
            std::size_t begin = i, stop;
            if (i < rest.size() && (rest[i] == '"' || rest[i] == '\'')) {
                // A quoted value runs to the matching quote; without one it takes the rest of the
                // input.
                const std::size_t close = rest.find(rest[i], i + 1);
                begin = i + 1;
                stop = close == std::string_view::npos ? rest.size() : close;
                i = close == std::string_view::npos ? rest.size() : close + 1;
            } else {
                while (i < rest.size() && !IsSpace(rest[i]) && rest[i] != '>') ++i;
                stop = i;
            }
            value = DecodeHtmlText(rest.substr(begin, stop - begin));
        }
        // Attributes of end tags, and values with no name, as in "<a =x>", are read past and
        // dropped.
        if (!key.empty() && !end) token.attributes.emplace_back(std::move(key), std::move(value));
    }
    // A tag with no '>' consumes the rest of the input.
    at_ = i < rest.size() ? at_ + i + 1 : text_.size();
    if (!end && (token.name == "script" || token.name == "style" || token.name == "title" ||
                 token.name == "textarea"))
        rawEnd_ = "</" + token.name;
    return TagRead::Tag;
}

// Inside script, style or title: text up to the element's end tag.
void HtmlTokenizer::RawText(HtmlToken& token) {
    std::size_t end = at_;
    for (;;) {
        // Finds "</" followed by the element's name in any case, then a space, '>' or the end;
        // "</scripts" does not match and the search moves on.
        end = text_.find("</", end);
        if (end == std::string_view::npos) {
            end = text_.size();
            break;
        }
        // The name's bytes must fit before the end of the text.
        bool same = end + rawEnd_.size() <= text_.size();
        for (std::size_t k = 2; same && k < rawEnd_.size(); ++k)
            same = Lower(text_[end + k]) == rawEnd_[k];
        const std::size_t after = end + rawEnd_.size();
        if (same && (after >= text_.size() || IsSpace(text_[after]) || text_[after] == '>')) break;
        end += 2;
    }
    token.kind = HtmlToken::Kind::Text;
    std::string_view raw = text_.substr(at_, end - at_);
    // Title and textarea contents have references decoded; script and style keep theirs verbatim.
    token.text = rawEnd_ == "</title" || rawEnd_ == "</textarea" ? DecodeHtmlText(raw)
                                                                 : std::string(raw);
    at_ = end;
    rawEnd_.clear();
    // With no contents, this call returns the end tag itself instead of an empty text token.
    if (token.text.empty() && at_ < text_.size()) Tag(token);  // the end tag itself
}

}  // namespace zelvane
