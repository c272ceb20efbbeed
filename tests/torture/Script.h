// A torture run made from a seed: the sessions of the window and, in each,
// the steps the user, the sync client, the disks and the signals take. The
// same seed always gives the same script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "torture/Log.h"

namespace zelvane::torture {

enum class Act {
    Edit,            // a: kind (0 add, 1 rename, 2 link, 3 unlink, 4 note), b, c: node picks
    Undo,
    Redo,
    Look,            // a: node to show in the centre (reorders lists)
    Wait,            // a: milliseconds of the fake clock
    WaitSlowSave,    // time runs until a save starts; the save finishes at the next step that waits
    Sync,            // a: method (0 temp + rename, 1 rewrite in place, 2 delete and re-create)
    SyncDuringSave,  // a: method; done while our next save syncs its temporary file
    Switch,          // a: map to open; b: answer to a question (see Script.cpp)
    DialogOpen,      // a: node whose attributes are shown
    DialogOk,
    DialogCancel,
    FaultOn,         // a: Disk, b: FaultKind
    FaultOff,        // a: Disk
    New,             // a new map C, after leaving the open map; b: answer to a question
    MapTool,         // zelvane-map imports into a map the window may hold; a: 0 the open map, 1 another
    // How the session ends (always the last step):
    Close,           // b: answer to a question
    Term,
    Hup,
    Kill,
    KillDuringSave,  // armed; the session goes on until a save syncs, then is killed
};

struct Step {
    Act act;
    int a = 0, b = 0, c = 0;
};

struct SessionScript {
    OfferAnswer offerAnswer;  // for every recovery copy offered at its start
    std::vector<Step> steps;
};

struct Script {
    std::uint64_t seed;
    bool longName;  // the second map's file name is 250 bytes long
    std::vector<SessionScript> sessions;
};

Script MakeScript(std::uint64_t seed);

// One line for the trace: what the step does, in words.
std::string Describe(const Step& step);
const char* Describe(OfferAnswer answer);

}  // namespace zelvane::torture
