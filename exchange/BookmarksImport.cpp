// The bookmarks file browsers export (the Netscape bookmark format), read as
// they write it: a flat run of DT items inside DL lists, an H3 naming a
// folder whose entries follow in the next DL, an A for a bookmark and a DD
// describing the entry before it. DT and P are never closed, so the file is
// read tag by tag, never as nested elements.
#include <cstdlib>

#include "exchange/BookmarksText.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"
#include "exchange/HtmlTokens.h"
#include "exchange/Import.h"

namespace zelvane {
namespace {

// Folders nested deeper are counted, not read: a map cannot show them.
constexpr std::size_t kMaxDepth = 4096;

std::optional<double> AddDate(const HtmlToken& tag) {
    const std::string* text = tag.Attribute("add_date");
    if (!text) return std::nullopt;
    char* end = nullptr;
    long long seconds = std::strtoll(text->c_str(), &end, 10);
    if (text->empty() || *end != '\0' || seconds <= 0 || seconds > 253402300799LL)
        return std::nullopt;
    return UnixToNodeTime(seconds);
}

// Runs of white space as one space, none at the ends (HTML's rule for names).
std::string Collapsed(std::string_view text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            space = !out.empty();
        } else {
            if (space) out += ' ';
            space = false;
            out += c;
        }
    }
    return out;
}

// A description keeps its lines; only the ends are trimmed.
std::string Trimmed(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    const std::size_t first = out.find_first_not_of(" \t\r\n\f");
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(" \t\r\n\f") - first + 1);
}

class BookmarksReader {
public:
    explicit BookmarksReader(ImportGraph& graph) : graph_(graph) { lists_.push_back(kTops); }

    void Read(std::string_view utf8) {
        HtmlTokenizer tokens(utf8);
        HtmlToken token;
        while (tokens.Next(token)) Take(token);
        EndCapture();
    }

    std::vector<ImportLink> tops;

private:
    enum class Capture { None, Folder, Bookmark, Description, Heading, Title };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kTops = kNone - 1;     // the list of top entries
    static constexpr std::size_t kCounted = kNone - 2;  // entries only counted

    void Take(const HtmlToken& token) {
        using Kind = HtmlToken::Kind;
        if (token.kind == Kind::Text) {
            if (capture_ != Capture::None) text_ += token.text;
            return;
        }
        const bool start = token.kind == Kind::Start;
        if (token.name == "br" && capture_ == Capture::Description) {
            text_ += '\n';
        } else if (start && (token.name == "h3" || token.name == "a" || token.name == "h1" ||
                             token.name == "title")) {
            EndCapture();
            capture_ = token.name == "h3"  ? Capture::Folder
                       : token.name == "a" ? Capture::Bookmark
                       : token.name == "h1" ? Capture::Heading
                                            : Capture::Title;
            tag_ = token;
        } else if (!start && ((token.name == "h3" && capture_ == Capture::Folder) ||
                              (token.name == "a" && capture_ == Capture::Bookmark) ||
                              (token.name == "h1" && capture_ == Capture::Heading) ||
                              (token.name == "title" && capture_ == Capture::Title))) {
            EndCapture();
        } else if (token.name == "dd" && start) {
            EndCapture();
            capture_ = Capture::Description;
        } else if (token.name == "dl") {
            EndCapture();
            if (start) {
                OpenList();
            } else if (deeper_ > 0) {
                --deeper_;
            } else if (lists_.size() > 1) {
                lists_.pop_back();
            }
            pending_ = kNone;
        } else if (token.name == "dt" || token.name == "hr" || (token.name == "dd" && !start)) {
            EndCapture();
            if (token.name == "hr" && start) graph_.NotCarried("分隔线");
        }
    }

    void OpenList() {
        // The list belongs to the folder named just before it; a list with
        // no folder before it adds to the one it is in.
        if (deeper_ > 0 || pending_ == kCounted || lists_.size() >= kMaxDepth) {
            ++deeper_;
        } else {
            lists_.push_back(pending_ != kNone ? pending_ : lists_.back());
        }
    }

    std::size_t Owner() const { return deeper_ > 0 ? kCounted : lists_.back(); }

    void EndCapture() {
        const Capture capture = capture_;
        capture_ = Capture::None;
        std::string text = std::move(text_);
        text_.clear();
        switch (capture) {
            case Capture::None:
                return;
            case Capture::Folder:
            case Capture::Bookmark:
                Entry(capture == Capture::Folder, Collapsed(text));
                return;
            case Capture::Description:
                if (last_ != kNone && last_ < graph_.items.size() && graph_.items[last_].note.empty())
                    graph_.items[last_].note = Utf8ToMap(Trimmed(std::move(text)));
                return;
            case Capture::Heading:  // the heading names the root, not the title
                graph_.title = Utf8ToMap(Collapsed(text));
                return;
            case Capture::Title:
                if (graph_.title.empty()) graph_.title = Utf8ToMap(Collapsed(text));
                return;
        }
    }

    void Entry(bool folder, const std::string& text) {
        pending_ = kNone;
        last_ = kNone;
        const std::string* href = tag_.Attribute("href");
        if (!folder && href && href->rfind("place:", 0) == 0) {
            // Firefox's "place:" queries are searches of its own history, not addresses.
            graph_.NotCarried("Firefox的查询书签");
            return;
        }
        const std::size_t owner = Owner();
        if (owner == kCounted || graph_.items.size() >= kImportReadLimit) {
            ++graph_.unread;
            if (folder) pending_ = kCounted;
            return;
        }
        ImportItem item;
        if (!folder && href && !href->empty()) {
            item.attach = Utf8ToMap(*href);
            item.isUrl = true;
        }
        item.name = Utf8ToMap(text.empty() && href ? *href : text);
        item.time = AddDate(tag_);
        NoteWhatIsLeft();
        last_ = graph_.Add(std::move(item));
        List(owner).push_back({last_});
        if (folder) pending_ = last_;
    }

    // The entry's attributes that a node has no place for.
    void NoteWhatIsLeft() {
        bool icon = false, other = false, modified = false;
        for (const auto& [key, value] : tag_.attributes) {
            if (key == "href" || key == "add_date") continue;
            if (key == "icon" || key == "icon_uri") {
                icon = true;
            } else if (key == "tags") {
                if (!value.empty()) graph_.NotCarried("标签");
            } else if (key == "shortcuturl") {
                if (!value.empty()) graph_.NotCarried("关键字");
            } else if (key == "last_modified" || key == "last_visit") {
                modified = modified || (value != "0" && !value.empty());
            } else {
                other = true;
            }
        }
        if (icon) graph_.NotCarried("图标");
        if (modified) graph_.NotCarried("修改和访问时间");
        if (other) graph_.NotCarried("其他属性");
    }

    std::vector<ImportLink>& List(std::size_t owner) {
        return owner == kTops ? tops : graph_.items[owner].sons;
    }

    ImportGraph& graph_;
    std::vector<std::size_t> lists_;  // the folders whose lists are open, innermost last
    std::size_t deeper_ = 0;          // lists opened past kMaxDepth or under a counted folder
    std::size_t pending_ = kNone;     // the folder whose list comes next
    std::size_t last_ = kNone;        // the entry a description is for
    Capture capture_ = Capture::None;
    HtmlToken tag_;
    std::string text_;
};

}  // namespace

ImportGraph ReadBookmarks(std::string_view bytes, const std::string& name) {
    const std::string text = BookmarksAsUtf8(bytes, name);
    ImportGraph graph;
    BookmarksReader reader(graph);
    reader.Read(text);
    for (const ImportLink& link : reader.tops) graph.tops.push_back(link.item);
    if (graph.items.empty() && graph.unread == 0)
        throw ExchangeError("“" + name + "”里没有找到书签");
    return graph;
}

}  // namespace zelvane
