// HTML read as a flat run of tags and text, the way the bookmark files that
// browsers export are meant to be read: nothing is nested or closed for the
// reader, so unclosed DT and P tags cost nothing and no depth limit applies.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvane {

struct HtmlToken {
    enum class Kind { Text, Start, End };
    Kind kind = Kind::Text;
    std::string name;  // the tag's name in lower case
    std::vector<std::pair<std::string, std::string>> attributes;  // names lower case, values decoded
    std::string text;  // the text, character references decoded

    bool Is(Kind k, std::string_view tag) const { return kind == k && name == tag; }
    const std::string* Attribute(std::string_view attribute) const;
};

// UTF-8 text in; comments, doctype and processing instructions are skipped,
// the contents of script, style and title are text.
class HtmlTokenizer {
public:
    explicit HtmlTokenizer(std::string_view utf8) : text_(utf8) {}
    // The next token; false at the end.
    bool Next(HtmlToken& token);

private:
    enum class TagRead { Tag, Skipped, NotTag };
    TagRead Tag(HtmlToken& token);
    void RawText(HtmlToken& token);

    std::string_view text_;
    std::size_t at_ = 0;
    std::string rawEnd_;  // "</script" and the like while inside such an element
};

// Character references (&amp; &#39; &#x1F600;) decoded; unknown ones kept.
std::string DecodeHtmlText(std::string_view text);

}  // namespace zelvane
