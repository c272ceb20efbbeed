// What one torture run did, written by the session processes into memory
// shared with the process that checks the files afterwards. Plain data only:
// a session may be killed in the middle of any step.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace zelvane::torture {

constexpr int kMaxOps = 4096;
constexpr int kMaxBranches = 256;
constexpr int kMaxSyncs = 256;
constexpr int kMaxFaults = 256;
constexpr int kMaxOffers = 64;
constexpr int kMaxTrace = 2048;
constexpr int kTraceWidth = 200;

enum class Disk { Maps = 0, Home = 1 };
enum class FaultKind { Full = 0, ReadOnly = 1 };

// How the window left a map it held.
enum class BranchEnd {
    Open = 0,     // still held when the session ended (see SessionEnd)
    Left,         // another map opened, or the window closed: the map was saved or kept
    Dropped,      // the user chose to throw the window's version away
};

enum class SessionEnd { Running = 0, Closed, Term, Hup, Kill };

// One change of the window's map: the map after it hashes to `hash`.
struct OpRecord {
    int seq;  // order among ops, branches and sync versions
    int branch;
    std::int64_t atMs;
    std::uint64_t hash;
    bool inCopy;  // the map had no file of its own (made by New): it lived in its recovery copy
};

// A stretch of editing of one map, from its load to the moment it is left.
struct BranchRecord {
    int seq;
    int session;
    int map;
    std::uint64_t baseHash;  // the map as loaded
    int firstOp, endOp;      // ops firstOp..endOp-1
    BranchEnd end;
    std::int64_t endMs;
    int endSeq;
};

// A version the stand-in sync client put in place of a map file.
struct SyncRecord {
    int seq;
    int map;
    std::int64_t atMs;
    std::uint64_t hash;
    std::uint64_t replaced;  // what was there before (0: nothing)
    bool duringSave;         // written while our save synced its temporary file
};

struct FaultRecord {
    int session;
    Disk disk;
    FaultKind kind;
    bool on;
    std::int64_t atMs;
};

enum class OfferAnswer { Recover = 0, Decline, AskAgain };

struct OfferRecord {
    int session;
    std::uint64_t hash;  // the recovery copy's bytes
    OfferAnswer answer;
};

struct Log {
    std::int64_t nowMs;  // the fake clock, shared by every session of the run
    int sessions;
    SessionEnd sessionEnd[16];
    std::int64_t sessionEndMs[16];
    int sessionEndSeq[16];
    bool faulty[2];          // per Disk, now
    FaultKind faultKind[2];  // the fault it has, while faulty
    bool mounted;            // real tmpfs disks (false: faults made by failing writes)
    bool longName;           // map B's file name is 250 bytes long
    int overwrites;
    int overwriteSeq[kMaxOffers];  // when the user chose to overwrite another program's version
    int overwriteMap[kMaxOffers];
    int recoveryWrites;
    std::uint64_t recoveryWrite[kMaxOffers];  // what the window put in recovery copies
    int currentMap;  // the map the window holds (and opens at its next start); -1 none
    char currentPath[4096];  // its file (it moves beside its file when that was changed elsewhere)
    int ops, branches, syncs, faults, offers, traceLines;
    int seq;  // the next event's number
    OpRecord op[kMaxOps];
    BranchRecord branch[kMaxBranches];
    SyncRecord sync[kMaxSyncs];
    FaultRecord fault[kMaxFaults];
    OfferRecord offer[kMaxOffers];
    char trace[kMaxTrace][kTraceWidth];

    template <typename... Args>
    void Trace(const char* format, Args... args) {
        if (traceLines >= kMaxTrace) return;
        if constexpr (sizeof...(args) == 0)
            std::snprintf(trace[traceLines], kTraceWidth, "%s", format);
        else
            std::snprintf(trace[traceLines], kTraceWidth, format, args...);
        ++traceLines;  // after the text: a kill never leaves half a line counted
    }
};

}  // namespace zelvane::torture
