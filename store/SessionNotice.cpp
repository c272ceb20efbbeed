/*
 * Keeps words for the user in a small file across sessions and gives them back as safe text.
 * LeaveNotice appends each text as its own line. TakeNotice reads a bounded amount without
 * blocking, removes the file and passes the bytes to CleanNotice. CleanNotice keeps whole valid
 * UTF-8 characters, drops control characters other than line breaks and stops at kMaxNoticeBytes.
 */
#include "store/SessionNotice.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "store/FileError.h"
#include "store/OpenRegular.h"

namespace zelvane {
namespace {

// The length of the UTF-8 sequence starting at `s[i]`, 0 when it is not one.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    // The lead byte gives the length: 0xE4 >> 4 is 14, so 3 bytes; a continuation byte such as
    // 0x85 matches no pattern and gives 0.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    if (n == 1) return 1;
    // Overlong forms, surrogates and code points past U+10FFFF are not text.
    unsigned cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
    static constexpr unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below kLeast[2] = 0x80, so this overlong form is rejected.
    if (cp < kLeast[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return n;
}

}  // namespace

std::string CleanNotice(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = SequenceLength(bytes, i);
        if (n == 0) {
            // Only one byte is skipped, so each stray continuation byte after a bad lead is
            // dropped in turn.
            ++i;  // not UTF-8: left out
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // Tab and carriage return are dropped as well; a line break is the only control character
        // kept.
        const bool control = n == 1 && (c < 0x20 || c == 0x7F) && c != '\n';
        if (!control) {
            // Stops instead of skipping, so the text ends on a whole character within the limit.
            if (text.size() + n > kMaxNoticeBytes) break;
            text.append(bytes.substr(i, n));
        }
        i += n;
    }
    return text;
}

void LeaveNotice(const std::string& path, std::string_view text) {
    std::error_code ec;
    // Errors are ignored here; a folder that could not be made shows up as the write failing
    // below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Appending keeps several notices from one session as separate lines.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text << '\n';
    out.flush();
    if (!out) throw FileError(FileErrorText("Cannot write file", path, std::strerror(errno)));
}

std::string TakeNotice(const std::string& path) {
    std::string bytes;
    try {
        const OpenedFile file = OpenRegularFile(path);
        // Room for twice the limit leaves space for bytes CleanNotice drops while still filling
        // its 4096.
        bytes.resize(kMaxNoticeBytes * 2);  // more than that is not read
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(file.fd.get(), bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            // Zero means end of file; any other error keeps what was read so far.
            if (n <= 0) break;
            got += std::size_t(n);
        }
        bytes.resize(got);
    } catch (const FileError&) {
        // A file that cannot be opened is not removed.
        return {};
    }
    ::unlink(path.c_str());
    return CleanNotice(bytes);
}

}  // namespace zelvane
