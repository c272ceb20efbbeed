/*
 * Reads and rewrites an initialisation file with POSIX calls and leaves the text search and edit
 * to FindIniValue and SetIniValue. Every read goes through Read and falls back to the default,
 * with the reason kept for ReadProblem. A write reads the current text, changes one key and
 * replaces the file through a temporary one.
 */
#include "settings/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "settings/AnsiText.h"
#include "settings/IniText.h"
#include "store/Fd.h"
#include "store/FileError.h"
#include "store/OpenRegular.h"

namespace zelvane {
namespace {

// The file's text, at most IniFile::kMaxFileBytes. Nothing (and, in `problem`,
// why) for a file that is not a regular one or is larger: a named pipe, or a
// link to /dev/zero, must neither block nor fill the memory.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* problem = nullptr) {
    std::string why;
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer; the type check below then
    // refuses it before any read.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0) {
        // A missing file, or a path part that is not a folder, gives no text and an empty problem.
        if (errno != ENOENT && errno != ENOTDIR) why = std::strerror(errno);  // missing is fine
    } else if (::fstat(fd.get(), &st) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = NotRegularReason(st.st_mode);
    } else {
        constexpr std::size_t limit = IniFile::kMaxFileBytes + 1;
        // The buffer starts at the reported size plus one byte, so an unchanged file is read in
        // one pass. A 100-byte file gives a 101-byte buffer: the first read returns 100 and the
        // next returns 0.
        std::string text(std::min<std::size_t>(st.st_size, limit - 1) + 1, '\0');
        std::size_t got = 0;
        while (got < limit) {
            // The buffer doubles when full but never grows past limit, so a file that grows while
            // it is read still stops one byte over kMaxFileBytes.
            if (got == text.size()) text.resize(std::min(limit, 2 * text.size()));
            ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) why = std::strerror(errno);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // Reading one byte past the limit shows that the file is too large without reading all of
        // it.
        if (got > IniFile::kMaxFileBytes) why = "larger than 4 MiB";
        text.resize(got);
        if (why.empty()) return text;
    }
    if (problem) *problem = why;
    return std::nullopt;
}

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces the file through a temporary one beside it, so a crash mid-write
// leaves either the old or the new file whole. Keeps the old file's mode.
bool ReplaceFile(const std::string& path, const std::string& data) {
    std::string target = path;
    struct stat old {};
    bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists) {
        // A read-only settings file stays unchanged, as it would in place.
        if (::access(path.c_str(), W_OK) != 0 || !S_ISREG(old.st_mode)) return false;
        char resolved[PATH_MAX];
        // A resolved symbolic link makes the rename replace the file it points to and keep the
        // link.
        if (::realpath(path.c_str(), resolved)) target = resolved;  // write through a link
    }
    static std::atomic<unsigned> counter{0};
    // The process id and a per-process counter keep temporary names apart, and O_EXCL refuses any
    // name that already exists.
    std::string temp =
        target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // The old mode bits go onto the temporary file, and fsync puts the new bytes on disk before
    // rename points the name at them.
    bool ok = (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, data) &&
              ::fsync(fd) == 0;
    // close runs even after a failure, and a failed close also fails the write.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

// The sign comes first, then the base: "-$10" gives -16 and "$FFFFFFFF" gives -1, while decimal
// "4294967295" fails the range check. Blanks are allowed only around the whole text.
bool ParseIniInteger(std::string_view text, std::int32_t& out) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text[0] == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        value = value * base + digit;
        // This is checked after every digit, so the 64-bit value never overflows, however long the
        // text.
        if (value > 0xFFFFFFFFull) return false;
    }
    if (base == 16) {
        // Hexadecimal gives the 32-bit pattern: $FF00000F is a system colour.
        std::uint32_t bits = static_cast<std::uint32_t>(value);
        if (negative) bits = 0u - bits;
        out = static_cast<std::int32_t>(bits);
        return true;
    }
    // "-2147483648" is accepted, because its negated magnitude is exactly INT32_MIN.
    std::int64_t signedValue = negative ? -static_cast<std::int64_t>(value) : value;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    out = static_cast<std::int32_t>(signedValue);
    return true;
}

struct IniFile::Contents {
    std::optional<std::string> text;
    std::string problem;
};

// Read runs before kept_ is set, so it reads the file; every later call returns these same
// contents.
IniFile IniFile::Snapshot(std::string path) {
    IniFile ini(std::move(path));
    ini.kept_ = ini.Read();
    return ini;
}

std::shared_ptr<const IniFile::Contents> IniFile::Read() const {
    if (kept_) return kept_;
    auto contents = std::make_shared<Contents>();
    contents->text = ReadWholeFile(path_, &contents->problem);
    return contents;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
    const auto contents = Read();
    std::optional<std::string> value;
    if (contents->text) value = FindIniValue(*contents->text, section, key);
    std::string result = value ? *value : std::string(def);
    // With a double-byte character at bytes 2046 and 2047, the cut falls at 2046, one byte under
    // kMaxValue.
    if (result.size() > kMaxValue) {
        // Cut at a character boundary, never inside a double-byte character.
        std::size_t cut = 0;
        while (cut + CharLength(result, cut) <= kMaxValue) cut += CharLength(result, cut);
        result.resize(cut);
    }
    return result;
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t def) const {
    const auto contents = Read();
    if (!contents->text) return def;
    auto value = FindIniValue(*contents->text, section, key);
    std::int32_t number;
    return value && ParseIniInteger(*value, number) ? number : def;
}

std::string IniFile::ReadProblem() const { return Read()->problem; }

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // The snapshot is dropped first, so even a failed write ends it.
    kept_.reset();  // later reads see the file as written
    std::string text;
    struct stat st {};
    // A file that exists but cannot be read, is too large or is not regular makes the write throw
    // rather than be replaced by this one key.
    if (::stat(path_.c_str(), &st) == 0) {
        auto old = ReadWholeFile(path_);
        if (!old) throw FileError("Unable to write to " + FullPath(path_));
        text = std::move(*old);
    }
    if (!ReplaceFile(path_, SetIniValue(text, section, key, value)))
        throw FileError("Unable to write to " + FullPath(path_));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

}  // namespace zelvane
