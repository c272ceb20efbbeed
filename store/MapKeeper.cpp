#include "store/MapKeeper.h"

#include <sys/stat.h>

#include <ctime>
#include <exception>
#include <fstream>
#include <iterator>

#include "codec/Gb18030.h"

#include "store/BackupStore.h"
#include "store/CheckedSave.h"
#include "store/KnownFile.h"
#include "store/MapFile.h"

namespace zelvane {

void SetAsideRecoveryCopy(RecoveryStore& recovery, BackupStore* backups,
                          const std::string& mapPath, const std::string& bytes) {
    const std::optional<RecoveryCopy> copy = recovery.For(mapPath);
    if (!copy || copy->info.path != mapPath) return;
    std::ifstream in(copy->copyPath, std::ios::binary);
    const std::string kept{std::istreambuf_iterator<char>(in), {}};
    if (!in.is_open() || kept.empty() || kept == bytes) return;
    if (!backups)
        throw FileError(FileErrorText("Cannot keep the recovery copy", copy->copyPath,
                                      "no place for older versions"));
    backups->Keep(mapPath, kept, std::time(nullptr));
}

MapKeeper::MapKeeper(SaveHost& host, RecoveryStore& recovery, BackupStore* backups,
                     std::chrono::milliseconds delay)
    : recovery_(recovery), backups_(backups), saver_(host, delay) {}

void MapKeeper::KeepInFile(KnownFile& known, const std::string& name, KeepOptions options) {
    saver_.WaitIdle();
    known_ = &known;
    options_ = options;
    if (!options_.openedHash) options_.openedHash = known.hash;
    info_ = {name, AbsoluteMapPath(known.path), false};
    saver_.SetTarget([this](const std::string& bytes) { return SaveToFile(bytes, false); },
                     known.path);
}

void MapKeeper::KeepAsRecovery(const std::string& nativePath, const std::string& name, bool holdsCopy) {
    saver_.WaitIdle();
    known_ = nullptr;
    info_ = {name, AbsoluteMapPath(nativePath), true};
    options_ = {};
    options_.holdsCopy = holdsCopy;
    saver_.SetTarget(
        [this](const std::string& bytes) {
            WriteCopy(bytes);
            return SaveOutcome{};
        },
        nativePath);
}

void MapKeeper::KeepNothing() {
    saver_.SetTarget({}, {});
    known_ = nullptr;
}

// Runs on the worker (or on the window's thread once the worker is idle).
SaveOutcome MapKeeper::SaveToFile(const std::string& bytes, bool checkDisk) {
    const std::uint64_t hash = ContentHash(bytes);
    if (known_->Valid() && hash == known_->hash) {
        // These bytes were last read or written there: nothing to do, unless
        // another program has replaced them since.
        if (!checkDisk) return {};
        KnownFile now = *known_;
        if (CompareWithDisk(now) == DiskVersion::Same) {
            *known_ = now;
            return {};
        }
        if (hash == options_.openedHash) return {};  // no edit of ours to keep
    }
    if (options_.mergeChanges) {
        const SaveOutcome outcome = CheckedSave(bytes, *known_, backups_);  // FileChangedError: the caller merges
        AfterFileWritten(bytes);
        return outcome;
    }
    const SaveOutcome outcome = SaveKeepingBoth(bytes, *known_, backups_, std::time(nullptr));
    if (outcome.keptBoth) {
        // The map lives beside now: its recovery copy, if any, names that file.
        info_.path = AbsoluteMapPath(known_->path);
        info_.name = Utf8ToGb18030(known_->path);
        return outcome;
    }
    AfterFileWritten(bytes);
    return outcome;
}

// The map is saved: nothing that follows may turn that into a failure.
void MapKeeper::AfterFileWritten(const std::string& bytes) {
    if (onFileWritten) onFileWritten(known_->path, bytes);
    try {
        if (!recovery_.Has(info_.path)) return;
        // The copy goes when its content is in the file now; one holding
        // something else (put off, or an edit of an earlier visit) is offered
        // again, though older than the file.
        if (!options_.keepCopy && (options_.holdsCopy || recovery_.Holds(info_.path, bytes)))
            return recovery_.Remove(info_.path);
        recovery_.MarkAskAgain(info_.path);
    } catch (const std::exception&) {
        // A copy left behind is offered at most once more; one not marked was
        // marked when the user put it off.
    }
}

std::string MapKeeper::WriteCopy(const std::string& bytes) {
    if (!options_.holdsCopy) SetAsideRecoveryCopy(recovery_, backups_, info_.path, bytes);
    RecoveryInfo info = info_;
    info.askAgain = true;  // it holds what the file lacks, whatever writes the file later
    const std::string copy = recovery_.WriteBytes(bytes, info);
    options_.holdsCopy = true;
    options_.keepCopy = false;
    return copy;
}

QuietSaveResult MapKeeper::SaveQuietly(const TNodes& nodes) {
    using Where = QuietSaveResult::Where;
    saver_.WaitIdle();
    QuietSaveResult result;
    if (!saver_.HasTarget()) return result;
    if (known_) {
        try {
            const std::string before = known_->path;
            const SaveOutcome outcome = SaveToFile(SerializeMap(nodes, known_->path), true);
            saver_.MarkSaved();
            result.where = outcome.keptBoth ? Where::Beside : Where::File;
            result.path = outcome.keptBoth ? outcome.besidePath : before;
            result.theirsKeptAt = outcome.theirsKeptAt;
            result.backupFailure = outcome.backupFailure;
            return result;
        } catch (const std::exception& e) {
            result.error = e.what();  // the file refused it: keep the map as a recovery copy
        }
    }
    try {
        result.path = WriteCopy(SerializeMap(nodes, info_.path));
        result.where = Where::Recovery;
        saver_.MarkSaved();
    } catch (const std::exception& e) {
        result.where = Where::Lost;
        result.error += (result.error.empty() ? "" : "\n") + std::string(e.what());
    }
    if (result.where == Where::Lost && !known_ && info_.madeByNew) {
        // No copy (a full or read-only home): a map made by New goes to the
        // file it was to be saved as, on its own disk; beside it when taken.
        try {
            const std::string bytes = SerializeMap(nodes, info_.path);
            struct stat st {};
            if (::lstat(info_.path.c_str(), &st) == 0) {
                result.path = SaveBeside(bytes, info_.path, std::time(nullptr));
            } else {
                WriteOptions options;
                options.expectNoFile = true;  // one arriving meanwhile is kept aside
                result.theirsKeptAt = WriteMapFile(bytes, info_.path, options).displacedPath;
                result.path = info_.path;
            }
            result.where = Where::File;
            saver_.MarkSaved();
        } catch (const std::exception& e) {
            result.error += "\n" + std::string(e.what());
        }
    }
    return result;
}

}  // namespace zelvane
