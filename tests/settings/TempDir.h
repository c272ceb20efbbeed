// A fresh folder under the system's temp folder, removed with its contents.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zelvane::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelvane-XXXXXX").string();
        // mkdtemp fills in the trailing XXXXXX of the pattern in place and creates the folder, so
        // it needs the string's writable buffer.
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The owner gets every permission back first, so a folder a test made read-only can still
        // be emptied.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        // The error_code overloads keep the destructor from throwing when removal fails.
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteText(const std::string& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of this statement, so the whole text
    // is on disk once WriteText returns.
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace zelvane::test
