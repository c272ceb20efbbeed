// The shell's icon and type name of attachments, remembered for a few seconds
// so that repainting the grid on every mouse move does not ask the shell again.
#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QString>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelvane {

struct AttachInfo {
    QPixmap icon;  // 32 x 32; null when the shell has no icon for it
    QString typeName;
};

class AttachInfoCache {
public:
    // How the shell is asked; tests and benchmarks count the calls.
    using Lookup = AttachInfo (*)(const std::string& attach);

    explicit AttachInfoCache(Lookup lookup = &AskShell, qint64 maxAgeMs = 3000);

    // `attach` as the map stores it; a relative path is looked up in the folders.
    const AttachInfo& Get(const std::string& attach);

    // Forget everything, so the next paint asks again (after every relayout).
    void Clear() { entries_.clear(); }
    // Where relative attachments are looked up (AttachmentFolders); forgets everything.
    void SetFolders(std::vector<std::string> folders) {
        folders_ = std::move(folders);
        Clear();
    }

    const std::vector<std::string>& Folders() const { return folders_; }

    // GetFileIcon at 32 x 32 and GetFileTypeName.
    static AttachInfo AskShell(const std::string& attach);

private:
    struct Entry {
        AttachInfo info;
        qint64 born;
    };
    Lookup lookup_;
    qint64 maxAgeMs_;
    QElapsedTimer clock_;
    std::unordered_map<std::string, Entry> entries_;
    std::vector<std::string> folders_;
};

}  // namespace zelvane
