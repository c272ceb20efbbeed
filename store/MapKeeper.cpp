#include "store/MapKeeper.h"

#include <ctime>
#include <exception>

#include "store/CheckedSave.h"
#include "store/KnownFile.h"
#include "store/MapFile.h"

namespace zelvane {

MapKeeper::MapKeeper(SaveHost& host, RecoveryStore& recovery, BackupStore* backups,
                     std::chrono::milliseconds delay)
    : recovery_(recovery), backups_(backups), saver_(host, delay) {}

void MapKeeper::KeepInFile(KnownFile& known, const std::string& name) {
    saver_.WaitIdle();
    known_ = &known;
    info_ = {name, AbsoluteMapPath(known.path), false};
    saver_.SetTarget([this](const std::string& bytes) { return SaveToFile(bytes); }, known.path);
}

void MapKeeper::KeepAsRecovery(const std::string& nativePath, const std::string& name) {
    saver_.WaitIdle();
    known_ = nullptr;
    info_ = {name, AbsoluteMapPath(nativePath), true};
    saver_.SetTarget(
        [this](const std::string& bytes) {
            recovery_.WriteBytes(bytes, info_);
            return std::string();
        },
        nativePath);
}

void MapKeeper::KeepNothing() {
    saver_.SetTarget({}, {});
    known_ = nullptr;
}

// Runs on the worker (or on the window's thread once the worker is idle).
std::string MapKeeper::SaveToFile(const std::string& bytes) {
    // The file holds these bytes already (as last read or written): nothing to do.
    if (known_->Valid() && ContentHash(bytes) == known_->hash) return {};
    const SaveOutcome outcome = SaveKeepingBoth(bytes, *known_, backups_, std::time(nullptr));
    if (outcome.keptBoth) {
        info_.path = AbsoluteMapPath(known_->path);  // the map lives beside now
        return outcome.besidePath;
    }
    if (recovery_.Has(info_.path)) recovery_.Remove(info_.path);
    return {};
}

QuietSaveResult MapKeeper::SaveQuietly(const TNodes& nodes) {
    using Where = QuietSaveResult::Where;
    saver_.WaitIdle();
    QuietSaveResult result;
    if (!saver_.HasTarget()) return result;
    if (known_) {
        try {
            const std::string before = known_->path;
            const std::string beside = SaveToFile(SerializeMap(nodes, known_->path));
            saver_.MarkSaved();
            result.where = beside.empty() ? Where::File : Where::Beside;
            result.path = beside.empty() ? before : beside;
            return result;
        } catch (const std::exception& e) {
            result.error = e.what();  // the file refused it: keep the map as a recovery copy
        }
    }
    try {
        result.path = recovery_.Write(nodes, info_);
        result.where = Where::Recovery;
        saver_.MarkSaved();
    } catch (const std::exception& e) {
        result.where = Where::Lost;
        result.error += (result.error.empty() ? "" : "\n") + std::string(e.what());
    }
    return result;
}

}  // namespace zelvane
