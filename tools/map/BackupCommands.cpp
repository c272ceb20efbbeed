// backups: the versions of a map kept before it was written, and restoring one.
#include <ctime>
#include <iostream>
#include <stdexcept>

#include "settings/XdgDirs.h"
#include "store/BackupStore.h"
#include "store/CheckedSave.h"
#include "store/MapFile.h"
#include "tools/map/Commands.h"

namespace zelvane::maptool {
namespace {

// Formats in the local time zone as "YYYY-MM-DD HH:MM:SS"; those 19 characters fit the 32-byte
// buffer. localtime_r fills a local struct instead of shared static storage.
std::string LocalTime(std::time_t time) {
    std::tm local{};
    ::localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

BackupStore& Backups() {
    // Built on the first call, in the "backups" folder under the program's folder in the XDG data
    // home, and shared by every later call.
    static BackupStore store(ProgramFolderIn(XdgDataHome()) + "/backups");
    return store;
}

// Prints only the parts of the outcome that are non-empty, so a plain save prints nothing.
void Tell(const SaveOutcome& outcome) {
    if (!outcome.backupFailure.empty())
        std::cerr << "zelvane-map: 旧版本没有备份：" << outcome.backupFailure << "\n";
    if (!outcome.theirsKeptAt.empty())
        std::cerr << "zelvane-map: 其他程序同时写入的版本另存为“" << outcome.theirsKeptAt << "”\n";
}

void SaveChecked(const TNodes& nodes, KnownFile& known) {
    Tell(CheckedSave(SerializeMap(nodes, known.path), known, &Backups()));
}

void SaveNew(const TNodes& nodes, const std::string& path) {
    // The KnownFile is built from the path alone, with a default stamp, instead of from a read of
    // the file.
    KnownFile chosen{path, {}, 0};
    SaveChecked(nodes, chosen);
}

int ListBackups(const std::string& file, int restore) {
    const std::vector<Backup> kept = Backups().List(file);
    // `restore` is 1-based: 1 is kept[0]. A number above the count throws, and 0 or less just
    // lists the backups.
    if (restore > 0) {
        if (restore > int(kept.size()))
            throw std::runtime_error("no backup " + std::to_string(restore) + " of " + file);
        // The file's stamp is taken just before restoring, and passed with the path to
        // RestoreBackup.
        KnownFile known{file, StampOf(file), 0};
        Tell(RestoreBackup(kept[restore - 1].path, known, Backups()));
        std::cout << "已恢复 " << LocalTime(kept[restore - 1].time) << " 的版本\n";
        return 0;
    }
    if (kept.empty()) {
        std::cout << "没有备份（" << Backups().FolderFor(file) << "）\n";
        return 0;
    }
    // Numbering from 1 matches the number that `restore` expects.
    int n = 0;
    for (const Backup& b : kept) {
        std::cout << ++n << "  " << LocalTime(b.time) << "  ";
        if (b.byTitle) std::cout << "（按标题找到）";
        // A negative node count is shown as "?".
        if (b.nodes < 0)
            std::cout << "?";
        else
            std::cout << b.nodes;
        std::cout << "个节点  " << b.size << "字节  " << b.path << "\n";
    }
    return 0;
}

}  // namespace zelvane::maptool
