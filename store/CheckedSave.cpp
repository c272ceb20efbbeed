#include "store/CheckedSave.h"

#include <sys/stat.h>

#include "store/BackupStore.h"
#include "store/MapFile.h"
#include "store/OpenRegular.h"

namespace zelvane {
namespace {


// Whether the file at `displaced` is the version `expected` describes: the
// same file (a rename changes only its change time), or the same bytes.
bool IsVersion(const std::string& displaced, const KnownFile& expected) {
    if (!expected.Valid()) return false;
    struct stat st {};
    if (::lstat(displaced.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const FileStamp now = StampOf(st);
    const FileStamp& was = expected.stamp;
    if (now.device == was.device && now.inode == was.inode && now.size == was.size &&
        now.modifiedNs == was.modifiedNs)
        return true;
    if (now.size != was.size) return false;
    try {
        const std::string bytes = ReadRegularFile(displaced, was.size + 1);
        return bytes.size() == was.size && ContentHash(bytes) == expected.hash;
    } catch (const FileError&) {
        return false;
    }
}

// What is at `path` now, to be replaced.
KnownFile Observe(const std::string& path) {
    KnownFile seen{path, StampOf(path), 0};
    if (!seen.Valid()) return seen;
    try {
        const std::string bytes = ReadRegularFile(path, kMaxMapVersionBytes);
        seen.hash = ContentHash(bytes);
        if (bytes.size() != seen.stamp.size) seen.stamp = {};  // changing as we look
    } catch (const FileError&) {
        seen.stamp = {};
    }
    return seen;
}

// A copy that fails does not stop the save; its reason is told once.
template <typename Copy>
bool TryBackup(BackupStore* backups, SaveOutcome& outcome, Copy copy) {
    if (!backups) return false;
    try {
        copy();
        backups->Succeeded();
        return true;
    } catch (const FileError& e) {
        if (backups->FirstFailure()) outcome.backupFailure = e.what();
        return false;
    }
}

// Writes over the version `expected` (invalid: over no file); another
// version found in its place at the moment of the swap is kept.
void Write(const std::string& bytes, KnownFile& known, const KnownFile& expected,
           BackupStore* backups, SaveOutcome& outcome) {
    WriteOptions options;
    options.beforeInPlace = [&](const std::string&) {
        // Writing in place is not atomic: the old bytes must be kept whatever the spacing.
        if (backups) backups->BackUpNow(known.path);
    };
    if (expected.Valid())
        options.isExpected = [&](const std::string& displaced) {
            return IsVersion(displaced, expected);
        };
    else
        options.expectNoFile = true;
    const WriteOutcome written = WriteMapFile(bytes, known.path, options);
    known.stamp = written.stamp;
    known.hash = ContentHash(bytes);
    if (!written.displacedPath.empty()) outcome.theirsKeptAt = written.displacedPath;
    if (backups) backups->Written(known.path, known.stamp);
}

}  // namespace

KnownFile ObserveFile(const std::string& path) { return Observe(path); }

SaveOutcome CheckedSave(const std::string& bytes, KnownFile& known, BackupStore* backups) {
    // A name the user chose: what is there is replaced as an overwrite the
    // user chose is, kept first whatever the backups' spacing.
    if (!known.Valid()) {
        SaveOutcome spacing;  // the hourly spacing starts here, as for any first write
        TryBackup(backups, spacing, [&] { backups->BeforeWrite(known.path); });
        SaveOutcome outcome = OverwriteSave(bytes, known, backups);
        if (outcome.backupFailure.empty()) outcome.backupFailure = spacing.backupFailure;
        return outcome;
    }
    SaveOutcome outcome;
    KnownFile expected;
    const DiskVersion version = CompareWithDisk(known);
    if (version == DiskVersion::Changed) throw FileChangedError(known.path);
    if (version == DiskVersion::Same) expected = known;
    TryBackup(backups, outcome, [&] { backups->BeforeWrite(known.path); });
    Write(bytes, known, expected, backups, outcome);
    return outcome;
}

SaveOutcome OverwriteSave(const std::string& bytes, KnownFile& known, BackupStore* backups) {
    SaveOutcome outcome;
    const bool backedUp =
        TryBackup(backups, outcome, [&] { backups->BackUpNow(known.path); });  // the other version
    KnownFile expected = Observe(known.path);
    // The other version is replaced only once it is kept somewhere: in the
    // backups, or else beside the map, on the map's own disk. Exactly the
    // version looked at: one arriving later is kept by the swap.
    if (!backedUp && expected.Valid()) {
        const std::string theirs = ReadRegularFile(known.path, kMaxMapVersionBytes);
        if (ContentHash(theirs) != expected.hash) expected = {};  // changing: the swap keeps it
        if (theirs != bytes) outcome.theirsKeptAt = SaveBeside(theirs, known.path, std::time(nullptr));
    }
    Write(bytes, known, expected, backups, outcome);
    return outcome;
}

std::string SaveBeside(const std::string& bytes, const std::string& path, std::time_t now) {
    for (int attempt = 0;; ++attempt) {
        const std::string beside = ConflictPath(path, now);
        WriteOptions options;
        options.expectNoFile = true;
        try {
            const WriteOutcome written = WriteMapFile(bytes, beside, options);
            // A file made under that name meanwhile was moved aside, not lost.
            (void)written;
            return beside;
        } catch (const FileChangedError&) {
            if (attempt > 8) throw;
        }
    }
}

SaveOutcome SaveKeepingBoth(const std::string& bytes, KnownFile& known, BackupStore* backups,
                            std::time_t now) {
    if (!known.Valid() || CompareWithDisk(known) != DiskVersion::Changed) {
        try {
            return CheckedSave(bytes, known, backups);
        } catch (const FileChangedError&) {
            // Changed between the look and the write, where no swap tells it apart.
        }
    }
    SaveOutcome outcome;
    outcome.keptBoth = true;
    outcome.besidePath = SaveBeside(bytes, known.path, now);
    known = {outcome.besidePath, StampOf(outcome.besidePath), ContentHash(bytes)};
    return outcome;
}

SaveOutcome RestoreBackup(const std::string& backupPath, KnownFile& known, BackupStore& backups) {
    return OverwriteSave(ReadRegularFile(backupPath, kMaxMapVersionBytes), known, &backups);
}

}  // namespace zelvane
