#include "torture/Check.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <set>

#include "store/BackupStore.h"
#include "store/KnownFile.h"
#include "store/MapFile.h"
#include "store/RecoveryStore.h"
#include "support/TempDir.h"

namespace zelvane::torture {
namespace {

namespace fs = std::filesystem;

// One version of a map: an initial file, a sync client's version, the map a
// branch loaded, or the map after one op.
struct State {
    std::uint64_t hash;
    int parent;  // the version it grew from; -1 for none
    std::string name;
};

struct Versions {
    std::vector<State> states;
    std::vector<int> opState;      // per op
    std::vector<int> syncState;    // per sync record
    std::vector<int> branchBase;   // per branch

    int Add(std::uint64_t hash, int parent, std::string name) {
        states.push_back({hash, parent, std::move(name)});
        return int(states.size()) - 1;
    }
    int Latest(std::uint64_t hash) const {
        for (int i = int(states.size()) - 1; i >= 0; --i)
            if (states[i].hash == hash) return i;
        return -1;
    }
    // True when a file with `hash` holds `wanted` or a version grown from
    // it, or from the same bytes made another way (an edit undone).
    bool Holds(std::uint64_t hash, int wanted) const {
        for (int i = 0; i < int(states.size()); ++i) {
            if (states[i].hash != hash) continue;
            for (int at = i, hops = 0; at >= 0 && hops < 100000; at = states[at].parent, ++hops)
                if (states[at].hash == states[wanted].hash) return true;
        }
        return false;
    }
    std::string NameOf(std::uint64_t hash) const {
        const int i = Latest(hash);
        return i < 0 ? "a version no one made" : states[i].name;
    }
};

// The versions in the order they were made. A sync client's version grew from
// the file it replaced (it adds its own node to it); a branch from the map it loaded.
Versions BuildVersions(const Log& log, const std::vector<std::uint64_t>& initial) {
    Versions v;
    for (std::size_t m = 0; m < initial.size(); ++m)
        v.Add(initial[m], -1, std::string("the initial map ") + Letter(int(m)));
    v.opState.assign(std::size_t(log.ops), -1);
    v.syncState.assign(std::size_t(log.syncs), -1);
    v.branchBase.assign(std::size_t(log.branches), -1);
    std::vector<std::pair<int, int>> events;  // (seq, what): what < 0 a sync, else an op or branch
    for (int k = 0; k < log.syncs; ++k) events.push_back({log.sync[k].seq, -1 - k});
    for (int b = 0; b < log.branches; ++b) events.push_back({log.branch[b].seq, 2 * b});
    for (int op = 0; op < log.ops; ++op) events.push_back({log.op[op].seq, 2 * op + 1});
    std::sort(events.begin(), events.end());
    std::vector<int> last(std::size_t(log.branches), -1);  // each branch's newest version
    for (const auto& [seq, what] : events) {
        if (what < 0) {
            const SyncRecord& sync = log.sync[-1 - what];
            v.syncState[-1 - what] = v.Add(sync.hash, sync.replaced ? v.Latest(sync.replaced) : -1,
                                           "sync version " + std::to_string(-1 - what));
        } else if (what % 2 == 0) {
            const BranchRecord& branch = log.branch[what / 2];
            v.branchBase[what / 2] = last[what / 2] =
                v.Add(branch.baseHash, v.Latest(branch.baseHash),
                      "the map loaded in session " + std::to_string(branch.session));
        } else {
            const OpRecord& op = log.op[what / 2];
            v.opState[what / 2] = last[op.branch] =
                v.Add(op.hash, last[op.branch], "op " + std::to_string(what / 2));
        }
    }
    return v;
}

// Whether `disk` had a fault at time `t` of session `session` (later
// sessions may start at the same time on the fake clock).
bool FaultAt(const Log& log, Disk disk, std::int64_t t, int session, std::int64_t* endedAt = nullptr) {
    bool on = false;
    for (int i = 0; i < log.faults; ++i) {
        const FaultRecord& f = log.fault[i];
        if (f.disk != disk || f.atMs > t || f.session > session) continue;
        on = f.on;
        if (!f.on && endedAt) *endedAt = f.atMs;
    }
    return on;
}

// A fault of `disk` at any time in [from, to] of session `session`.
bool FaultDuring(const Log& log, Disk disk, std::int64_t from, std::int64_t to, int session) {
    if (FaultAt(log, disk, from, session)) return true;
    for (int i = 0; i < log.faults; ++i) {
        const FaultRecord& f = log.fault[i];
        if (f.disk == disk && f.on && f.atMs >= from && f.atMs <= to && f.session <= session) return true;
    }
    return false;
}

struct FileSeen {
    std::string path, what;
    std::uint64_t hash;
};

// The files the program would show the user for map `m`.
std::vector<FileSeen> FilesOf(const World& world, int m) {
    std::vector<FileSeen> files;
    auto add = [&](const std::string& path, const std::string& what) {
        if (::access(path.c_str(), F_OK) == 0)
            files.push_back({path, what, ContentHash(testing::ReadBytes(path))});
    };
    add(world.mapPath[m], "the map file");
    BackupStore backups(world.BackupsFolder());
    std::vector<std::string> paths{world.mapPath[m]};
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(world.mapsFolder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == Letter(m) && name.find(" (冲突 ") != std::string::npos &&
            entry.path().extension() == ".zelv") {
            add(entry.path().string(), "conflict copy " + name);
            paths.push_back(entry.path().string());
        }
    }
    std::set<std::string> seen;
    for (const std::string& path : paths)
        for (const Backup& backup : backups.List(path))
            if (seen.insert(backup.path).second)
                add(backup.path, "backup " + backup.path.substr(world.homeFolder.size() + 1));
    RecoveryStore recovery(world.RecoveryFolder());
    for (const RecoveryCopy& copy : recovery.Offers()) {
        const std::string name = fs::path(copy.info.path).filename().string();
        if (!name.empty() && name[0] == Letter(m)) add(copy.copyPath, "recovery copy offered for " + name);
    }
    return files;
}

std::vector<std::string> NotOfferedCopies(const World& world, int m) {
    RecoveryStore recovery(world.RecoveryFolder());
    std::set<std::string> offered;
    for (const RecoveryCopy& copy : recovery.Offers()) offered.insert(copy.copyPath);
    std::vector<std::string> copies;
    for (const RecoveryCopy& copy : recovery.List()) {
        const std::string name = fs::path(copy.info.path).filename().string();
        if (!name.empty() && name[0] == Letter(m) && !offered.count(copy.copyPath))
            copies.push_back(copy.copyPath);
    }
    return copies;
}

// Copies the program keeps but would not offer: they do not count, but say where things went.
std::string NotOffered(const World& world, int m, const Versions& versions) {
    std::string text;
    for (const std::string& copy : NotOfferedCopies(world, m))
        text += "\n      (a recovery copy not offered: " + fs::path(copy).filename().string() + ": " +
                versions.NameOf(ContentHash(testing::ReadBytes(copy))) + ")";
    return text;
}

std::string Listing(const std::vector<FileSeen>& files, const Versions& versions) {
    std::string text;
    for (const FileSeen& f : files) text += "\n      " + f.what + ": " + versions.NameOf(f.hash);
    return text.empty() ? "\n      (no file at all)" : text;
}

void CheckFilesLoad(const World& world, std::vector<std::string>& findings) {
    for (const std::string& folder : {world.mapsFolder, world.BackupsFolder(), world.RecoveryFolder()}) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file() || it->path().extension() != ".zelv") continue;
            const std::string path = it->path().string();
            auto nodes = MakeEmptyMap();
            LoadReport report;
            try {
                LoadMapFile(*nodes, path, &report);
            } catch (const std::exception& e) {
                findings.push_back("[file-does-not-load] " + path + ": " + e.what());
                continue;
            }
            if (!report.repairs.empty())
                findings.push_back("[file-needs-repair] " + path + ": " + report.repairs[0]);
            const char own = fs::path(path).filename().string()[0];
            const bool ofMap = folder == world.mapsFolder || folder == world.BackupsFolder();
            const auto isMap = [](char c) { return c >= 'A' && c < 'A' + kMaps; };
            for (int i = 1; ofMap && isMap(own) && i <= nodes->Count; ++i)
                for (const std::string* text : {&nodes->Items[i].Name, &nodes->Items[i].Note})
                    if (text->size() > 1 && (*text)[1] == ':' && (*text)[0] != own && isMap((*text)[0]))
                        findings.push_back("[edit-reached-other-map] map " + std::string(1, own) + "'s file " + path +
                                           " holds \"" + *text + "\", an edit of the other map");
        }
    }
}

// What a lost op had met: a name for the fault it shows, so that seeds can be
// sorted by it.
std::string Tags(const Log& log, const BranchRecord& branch, int need, std::int64_t endMs) {
    const std::int64_t madeAt = log.op[need].atMs;
    const SessionEnd end = log.sessionEnd[branch.session];
    std::string tags;
    auto tag = [&](const char* name) { tags += (tags.empty() ? "" : ",") + std::string(name); };
    if (FaultDuring(log, Disk::Home, madeAt, endMs, branch.session)) tag("home-disk-fault");
    if (branch.map == 1 && log.longName) tag("long-name");
    if (branch.end == BranchEnd::Open && (end == SessionEnd::Term || end == SessionEnd::Hup))
        for (int k = 0; k < log.syncs; ++k)
            if (log.sync[k].map == branch.map && log.sync[k].seq < log.sessionEndSeq[branch.session]) {
                tag("sync-then-session-end");
                break;
            }
    bool recovered = false;
    for (int op = need; op < branch.endOp; ++op)
        for (int i = 0; i < log.recoveryWrites; ++i) recovered |= log.recoveryWrite[i] == log.op[op].hash;
    if (recovered) tag("recovery-copy-gone");
    for (int i = 0; i < log.faults; ++i)
        if (end == SessionEnd::Kill && log.fault[i].disk == Disk::Maps && !log.fault[i].on &&
            log.fault[i].session == branch.session &&
            log.fault[i].atMs <= madeAt && log.fault[i].atMs > madeAt - kRetryMs) {
            tag("slow-after-fault");
            break;
        }
    if (tags.empty()) tag("unclassified");
    return "[" + tags + "] ";
}

}  // namespace

std::vector<std::string> CheckRun(const Log& log, const World& world,
                                  const std::vector<std::uint64_t>& initial) {
    std::vector<std::string> findings;
    CheckFilesLoad(world, findings);
    const Versions versions = BuildVersions(log, initial);
    std::vector<FileSeen> files[kMaps];
    for (int m = 0; m < kMaps; ++m) files[m] = FilesOf(world, m);
    auto held = [&](int m, int state) {
        for (const FileSeen& f : files[m])
            if (versions.Holds(f.hash, state)) return true;
        return false;
    };
    auto ms = [](std::int64_t t) { return std::to_string(t / 1000) + "." + std::to_string(t % 1000 / 100) + " s"; };

    for (int k = 0; k < log.syncs; ++k) {
        const SyncRecord& sync = log.sync[k];
        if (held(sync.map, versions.syncState[k])) continue;
        // The user chose to overwrite it: a backup of it was due, but the home disk could not take one.
        bool overwritten = false;
        for (int i = 0; i < log.overwrites; ++i)
            overwritten |= log.overwriteMap[i] == sync.map && log.overwriteSeq[i] > sync.seq;
        findings.push_back(std::string(sync.duringSave ? "[sync-during-save] "
                                       : overwritten   ? "[overwritten-without-backup] "
                                                       : "[sync-version-lost] ") +
                           "map " + std::string(1, Letter(sync.map)) + ": sync version " +
                           std::to_string(k) + " (written at " + ms(sync.atMs) +
                           ") is gone: it is in no file" + Listing(files[sync.map], versions) +
                           NotOffered(world, sync.map, versions));
    }

    for (int b = 0; b < log.branches; ++b) {
        const BranchRecord& branch = log.branch[b];
        if (branch.endOp <= branch.firstOp) continue;  // no change made
        const int s = branch.session;
        const SessionEnd end = log.sessionEnd[s];
        const std::int64_t endMs = log.sessionEndMs[s];
        int need = branch.endOp - 1;
        std::string why;
        // After the window let go of its map (or saved it and was killed), the
        // sync client may replace it.
        auto overwrittenAfter = [&](int seq) {
            for (int k = 0; k < log.syncs; ++k)
                if (log.sync[k].map == branch.map && log.sync[k].seq > seq) return true;
            return false;
        };
        if (branch.end == BranchEnd::Left) {
            why = "the map was left at " + ms(branch.endMs);
            if (overwrittenAfter(branch.endSeq)) continue;
        } else if (end == SessionEnd::Kill) {
            while (need >= branch.firstOp && log.op[need].atMs > endMs - kDelayMs - kSlackMs) --need;
            if (need < branch.firstOp) continue;  // nothing older than the delay
            why = "SIGKILL at " + ms(endMs);
            const std::int64_t madeAt = log.op[need].atMs;
            // Saved, then replaced by the sync client: the window had no change left to save.
            if (overwrittenAfter(log.op[need].seq)) continue;
            // The disk where the map lived could not take it: a map made by
            // New lives in its recovery copy, on the home disk.
            const Disk own = log.op[need].inCopy ? Disk::Home : Disk::Maps;
            std::int64_t ended = -1;
            if (FaultDuring(log, own, madeAt, endMs, s) &&
                (FaultAt(log, own, endMs, s, &ended) || endMs - ended < kRetryMs + kDelayMs + kSlackMs))
                continue;
        } else {
            why = std::string(end == SessionEnd::Term ? "SIGTERM" : end == SessionEnd::Hup ? "SIGHUP" : "the end") +
                  " at " + ms(endMs);
            if (FaultAt(log, Disk::Maps, endMs, s) && FaultAt(log, Disk::Home, endMs, s)) continue;
            if (overwrittenAfter(log.sessionEndSeq[s])) continue;
        }
        if (held(branch.map, versions.opState[need])) continue;
        // The user threw away a recovery copy holding it (or a later version of it).
        bool declined = false;
        for (int i = 0; i < log.offers; ++i)
            declined |= log.offer[i].answer == OfferAnswer::Decline &&
                        versions.Holds(log.offer[i].hash, versions.opState[need]);
        if (declined) continue;
        std::string tags = Tags(log, branch, need, endMs);
        for (const std::string& copy : NotOfferedCopies(world, branch.map))
            if (versions.Holds(ContentHash(testing::ReadBytes(copy)), versions.opState[need]))
                tags.insert(1, "copy-not-offered,");
        findings.push_back(tags + "map " + std::string(1, Letter(branch.map)) +
                           ": op " + std::to_string(need) +
                           " (made at " + ms(log.op[need].atMs) + " in session " + std::to_string(s) +
                           "; " + why + ") is lost: no file holds it or a later version" +
                           Listing(files[branch.map], versions) + NotOffered(world, branch.map, versions));
    }
    return findings;
}

}  // namespace zelvane::torture
