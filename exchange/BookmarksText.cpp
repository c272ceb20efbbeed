/*
 * Turns a bookmarks file's bytes into UTF-8 by checking in a fixed order: a byte order mark first,
 * then whether the bytes are already valid UTF-8, then a charset declared in the first 4096 bytes
 * and converted with iconv, and GB18030 last.
 */
#include "exchange/BookmarksText.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>

#include "codec/Gb18030.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"

namespace zelvane {
namespace {

// The charset a meta tag declares near the start ("" when none).
std::string DeclaredCharset(std::string_view bytes) {
    // The head is lowercased so that CHARSET=UTF-8 matches, and only the first charset= in it
    // counts.
    std::string head(bytes.substr(0, 4096));
    for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = head.find("charset=");
    if (at == std::string::npos) return {};
    std::string charset;
    for (std::size_t i = at + 8; i < head.size(); ++i) {
        const char c = head[i];
        // Opening quotes are skipped, and the name ends at the first other character, so
        // charset="utf-8"> gives utf-8.
        if (charset.empty() && (c == '"' || c == '\'')) continue;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' &&
            c != ':')
            break;
        charset += c;
    }
    return charset;
}

std::string Converted(std::string_view bytes, const std::string& charset, const std::string& name) {
    iconv_t cd = ::iconv_open("UTF-8", charset.c_str());
    if (cd == iconv_t(-1))
        throw ExchangeError("“" + name + "”声明的字符集“" + charset + "”无法识别");
    std::string out;
    char buffer[16384];
    char* in = const_cast<char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        char* to = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t done = ::iconv(cd, &in, &left, &to, &room);
        out.append(buffer, std::size_t(to - buffer));
        // E2BIG only means the buffer filled; its contents were appended above and the loop
        // refills it.
        if (done == std::size_t(-1) && errno != E2BIG) {
            if (errno == EINVAL) break;  // cut off at the end
            out += "\xEF\xBF\xBD";     // a byte the charset has no character for
            // Skipping one byte per unconvertible byte keeps the conversion moving, and each such
            // byte gets its own replacement character.
            ++in;
            --left;
        }
    }
    ::iconv_close(cd);
    return out;
}

}  // namespace

std::string BookmarksAsUtf8(std::string_view bytes, const std::string& name) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return ValidUtf8(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return Converted(bytes, "UTF-16", name);
    std::string utf8 = ValidUtf8(bytes);
    // The two are equal only when ValidUtf8 replaced nothing, that is, when every byte was already
    // well-formed UTF-8.
    if (utf8 == bytes) return utf8;
    const std::string charset = DeclaredCharset(bytes);
    if (charset.empty()) return Gb18030ToUtf8(bytes);
    // A file that declares UTF-8 but is not valid UTF-8 keeps its replacement characters rather
    // than being read as GB18030.
    if (charset == "utf-8" || charset == "utf8") return utf8;
    return Converted(bytes, charset, name);
}

}  // namespace zelvane
