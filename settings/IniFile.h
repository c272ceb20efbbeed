// An initialisation file read and written like the Windows profile functions:
// every call goes to the file at once (but see Snapshot), a write changes one
// key's line in place and keeps all other lines, names match without regard
// to ASCII letter case.
// Section, key and value are bytes in the file's encoding (GB18030).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zelvane {

class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}
    // Reads the file once, here, and answers every read from what it read:
    // values that belong together, even while another program rewrites the
    // file. A write goes to the file and ends the snapshot.
    static IniFile Snapshot(std::string path);
    const std::string& Path() const { return path_; }

    // At most kMaxValue bytes; `def` when the file, section or key is missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def = {}) const;
    // Decimal with optional sign, or hexadecimal after "$", "0x" or "0X";
    // anything else gives `def`. Decimal must fit 32 bits; hexadecimal wraps to them.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // Why the file, which exists, cannot be read ("" when it can, or is missing):
    // it is not a regular file, or larger than kMaxFileBytes, or not readable.
    // Reading such a file gives every default.
    std::string ReadProblem() const;

    // Throws FileError "Unable to write to <full path>" when the file cannot be written;
    // the old file is then left as it was.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    static constexpr std::size_t kMaxValue = 2047;
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

private:
    struct Contents;
    // The snapshot, or the file as it is now.
    std::shared_ptr<const Contents> Read() const;
    std::string path_;
    std::shared_ptr<const Contents> kept_;  // the snapshot, if this is one
};

// The number forms of the file; false when `text` is not one. Exposed for tests.
bool ParseIniInteger(std::string_view text, std::int32_t& out);

}  // namespace zelvane
