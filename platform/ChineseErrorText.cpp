/*
 * Turns English error text from the file layer and the system into Chinese, one line at a time.
 * ChineseErrorText splits the text at newlines and gives each line to LineInChinese. That function
 * first looks for a kWhats sentence followed by a quoted path and rebuilds it with Chinese quotes.
 * Failing that, it matches what follows the last "：", ": " or ". " against ReasonTable, and then
 * the whole line. ReasonTable is built once, on first use, from kOwnReasons and from the system
 * texts for errno 1 to kHighestErrno, each mapped through ChineseSystemReason. A line that matches
 * nothing comes back unchanged.
 */
#include "platform/ChineseErrorText.h"

#include <errno.h>
#include <locale.h>
#include <string.h>

#include <array>
#include <cstring>
#include <map>
#include <utility>

namespace zelvane {
namespace {

// ChineseSystemReason searches kReasons in order, so a duplicate err would yield the first entry's
// text.
struct Reason {
    int err;
    const char* text;
};

// The reasons file operations meet, and the few others a user may see.
constexpr Reason kReasons[] = {
    {EPERM, "不允许这样操作"},
    {ENOENT, "文件或文件夹不存在"},
    {EINTR, "操作被中断"},
    {EIO, "读写设备时出错"},
    {ENXIO, "设备或地址不存在"},
    {E2BIG, "参数太长"},
    {ENOEXEC, "不是能运行的程序"},
    {EBADF, "文件句柄无效"},
    {EAGAIN, "资源暂时不可用"},
    {ENOMEM, "内存不足"},
    {EACCES, "没有权限"},
    {EFAULT, "地址无效"},
    {EBUSY, "设备或资源正忙"},
    {EEXIST, "文件已存在"},
    {EXDEV, "不能跨文件系统移动"},
    {ENODEV, "设备不存在"},
    {ENOTDIR, "路径中有一段不是文件夹"},
    {EISDIR, "这是一个文件夹"},
    {EINVAL, "参数无效"},
    {ENFILE, "系统打开的文件太多"},
    {EMFILE, "打开的文件太多"},
    {ENOTTY, "设备不支持这个操作"},
    {ETXTBSY, "文件正被运行"},
    {EFBIG, "文件太大"},
    {ENOSPC, "磁盘空间不足"},
    {ESPIPE, "不能在其中定位"},
    {EROFS, "文件系统是只读的"},
    {EMLINK, "链接太多"},
    {EPIPE, "管道已断开"},
    {EDEADLK, "会造成死锁"},
    {ENAMETOOLONG, "文件名太长"},
    {ENOLCK, "没有可用的锁"},
    {ENOSYS, "系统不支持这个功能"},
    {ENOTEMPTY, "文件夹不是空的"},
    {ELOOP, "符号链接的层数太多"},
    {EOVERFLOW, "数值超出范围"},
    {EILSEQ, "字符无效"},
    {EOPNOTSUPP, "不支持这个操作"},
    {ENOTCONN, "没有连接"},
    {ECONNRESET, "连接被对方重置"},
    {ECONNREFUSED, "连接被拒绝"},
    {ETIMEDOUT, "连接超时"},
    {EHOSTUNREACH, "无法到达主机"},
    {ENETUNREACH, "无法到达网络"},
    {ESTALE, "文件句柄已失效"},
    {EREMOTEIO, "远程读写出错"},
    {EDQUOT, "超出磁盘配额"},
    {ENOMEDIUM, "没有介质"},
    {ECANCELED, "操作已取消"},
};

// The file layer's own sentences and reasons.
constexpr std::pair<std::string_view, std::string_view> kWhats[] = {
    {"Cannot open file", "无法打开文件"},     {"Cannot read file", "无法读取文件"},
    {"Cannot write file", "无法写入文件"},    {"Cannot create file", "无法创建文件"},
    {"Cannot create folder", "无法创建文件夹"}, {"Cannot delete file", "无法删除文件"},
};
// These go into ReasonTable before any system text, and emplace never overwrites, so a system text
// equal to one of these keeps this Chinese.
constexpr std::pair<std::string_view, std::string_view> kOwnReasons[] = {
    {"Is a named pipe, not a regular file", "这是命名管道，不是普通文件"},
    {"Is a device, not a regular file", "这是设备，不是普通文件"},
    {"Is a socket, not a regular file", "这是套接字，不是普通文件"},
    {"Not a regular file", "不是普通文件"},
    {"write failed", "写入失败"},
};

// The last errno value looked up when ReasonTable is built; values with no kReasons entry map to
// the numbered "系统错误" text.
constexpr int kHighestErrno = 133;

// Every text the system gives for an errno value, in the C locale and in the
// program's own, to its Chinese.
const std::map<std::string, std::string, std::less<>>& ReasonTable() {
    // Built on the first call only; initialising a function-local static is thread-safe in C++.
    static const auto table = [] {
        std::map<std::string, std::string, std::less<>> t;
        for (const auto& [english, chinese] : kOwnReasons) t.emplace(english, chinese);
        // A "C" locale object gives the English texts whatever locale the program runs in; if
        // newlocale fails it is null, and only the program-locale texts go in.
        const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        for (int err = 1; err <= kHighestErrno; ++err) {
            const std::string chinese = ChineseSystemReason(err);
            if (c) t.emplace(strerror_l(err, c), chinese);
            char buffer[256];
            // The GNU strerror_r returns the text, which may not be in `buffer`.
            const char* own = strerror_r(err, buffer, sizeof buffer);
            // The text in the program's current locale, so a reason the C library already
            // localised is recognised too.
            if (own) t.emplace(own, chinese);
        }
        if (c) freelocale(c);
        return t;
    }();
    return table;
}

// Exact whole-string match, so an unknown reason, or one with trailing spaces, is returned as
// given. std::less<> lets the map be searched with a string_view directly.
std::string ReasonInChinese(std::string_view reason) {
    const auto& table = ReasonTable();
    const auto it = table.find(reason);
    return it == table.end() ? std::string(reason) : it->second;
}

// One line: the file layer's sentence, or a reason at its end.
std::string LineInChinese(std::string_view line) {
    // Example: `Cannot open file "/a b". No such file or directory` matches at 0, pathStart = 0 +
    // 16 + 2 = 18, pathEnd = 22, path "/a b", reason from 25, giving 无法打开文件“/a b”：文件或文件夹不存在.
    for (const auto& [english, chinese] : kWhats) {
        const std::size_t at = line.find(std::string(english) + " \"");
        if (at == std::string_view::npos) continue;
        const std::size_t pathStart = at + english.size() + 2;
        // rfind takes the last `". `, so a path that itself contains one stays whole; a last one
        // before the path start means this sentence does not match.
        const std::size_t pathEnd = line.rfind("\". ");
        if (pathEnd == std::string_view::npos || pathEnd < pathStart) continue;
        // Any text before the sentence is kept as it is.
        std::string out(line.substr(0, at));
        out += chinese;
        out += "“";
        out += line.substr(pathStart, pathEnd - pathStart);
        out += "”：";
        out += ReasonInChinese(line.substr(pathEnd + 3));
        return out;
    }
    // "…：No such file or directory", "…: Permission denied"
    for (std::string_view mark : {std::string_view("："), std::string_view(": "),
                                  std::string_view(". ")}) {
        // The reason is what follows the last mark, and the marks are tried in order. Example:
        // "Save: Permission denied" becomes "Save：没有权限". The output always uses the full-width
        // colon.
        const std::size_t at = line.rfind(mark);
        if (at == std::string_view::npos) continue;
        const std::string_view tail = line.substr(at + mark.size());
        const auto& table = ReasonTable();
        const auto it = table.find(tail);
        if (it == table.end()) continue;
        return std::string(line.substr(0, at)) + "：" + it->second;
    }
    const auto& table = ReasonTable();
    // A line that is nothing but a known reason.
    if (const auto it = table.find(line); it != table.end()) return it->second;
    return std::string(line);
}

}  // namespace

// Any other value, zero and negatives included, gives the numbered text, e.g. 200 gives "系统错误（代码
// 200）".
std::string ChineseSystemReason(int err) {
    for (const Reason& r : kReasons)
        if (r.err == err) return r.text;
    return "系统错误（代码 " + std::to_string(err) + "）";
}

std::string ChineseErrorText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (;;) {
        // On the last line end is npos and substr takes the rest, so text without a newline is one
        // line, and a trailing newline gives a last, empty line.
        const std::size_t end = text.find('\n');
        out += LineInChinese(text.substr(0, end));
        if (end == std::string_view::npos) return out;
        out += '\n';
        text.remove_prefix(end + 1);
    }
}

}  // namespace zelvane
