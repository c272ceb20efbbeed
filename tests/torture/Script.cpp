/*
 * Turns a seed into a Script by drawing every choice from one mt19937_64 seeded with it, so a seed
 * always replays the same sessions and steps. MakeScript draws the run-wide flag and the session
 * count. For each session it then draws an offer answer, a run of middle steps chosen by Pick and
 * shaped by MakeStep, an optional quiet Wait and one ending act. Describe turns steps and answers
 * into the lines of the trace.
 */
#include "torture/Script.h"

#include <random>

namespace zelvane::torture {
namespace {

// Weights of the steps in the middle of a session.
struct Weighted {
    Act act;
    int weight;
};
// The weights sum to 99, so Edit comes about a third of the time and Wait about a fifth; Pick
// walks the table in this order, so reordering entries changes which act a roll maps to.
constexpr Weighted kMiddle[] = {
    {Act::Edit, 34},      {Act::Undo, 6},         {Act::Redo, 4},
    {Act::Look, 3},       {Act::Wait, 20},        {Act::WaitSlowSave, 3},
    {Act::Sync, 5},       {Act::SyncDuringSave, 3}, {Act::Switch, 4},
    {Act::DialogOpen, 2}, {Act::DialogOk, 2},     {Act::DialogCancel, 1},
    {Act::FaultOn, 3},    {Act::FaultOff, 4},     {Act::New, 2},
    {Act::MapTool, 3},
};
// Only these acts end a session; MakeScript puts exactly one of them last, each with equal chance.
constexpr Act kEnds[] = {Act::Close, Act::Term, Act::Hup, Act::Kill, Act::KillDuringSave};

Act Pick(std::mt19937_64& random) {
    int total = 0;
    for (const Weighted& w : kMiddle) total += w.weight;
    // The roll is walked down the table, subtracting each weight until it falls inside one: a roll
    // of 39 passes Edit (39 ≥ 34, leaving 5) and lands in Undo (5 < 6).
    int roll = int(random() % total);
    for (const Weighted& w : kMiddle) {
        if (roll < w.weight) return w.act;
        roll -= w.weight;
    }
    return Act::Wait;
}

Step MakeStep(Act act, std::mt19937_64& random) {
    // Three values are always drawn, even for acts that use none, so every step consumes the same
    // number of draws; the switch then narrows a to the range the act needs, for example Edit kind
    // 0..4, Sync method 0..2, disk and fault kind 0..1.
    Step step{act, int(random() % 1000), int(random() % 1000), int(random() % 1000)};
    switch (act) {
        case Act::Edit: step.a %= 5; break;
        case Act::Wait: step.a = 100 + step.a * 4; break;  // 0.1 .. 4 s
        case Act::Sync:
        case Act::SyncDuringSave: step.a %= 3; break;
        case Act::Switch: step.a %= 2; break;
        case Act::FaultOn: step.a %= 2; step.b %= 2; break;
        case Act::FaultOff: step.a %= 2; break;
        case Act::MapTool: step.a %= 2; break;
        default: break;
    }
    return step;
}

}  // namespace

Script MakeScript(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    // The order of draws here and below fixes what every seed means: adding, removing or
    // reordering a draw changes the script of every seed, including those kept in the seeds file.
    // One seed in eight gives map B its long file name.
    Script script{seed, random() % 8 == 0, {}};
    const int sessions = 1 + int(random() % 3);
    for (int s = 0; s < sessions; ++s) {
        SessionScript session{OfferAnswer(random() % 3), {}};
        // Between 8 and 57 middle steps, before the optional quiet stretch and the ending.
        const int steps = 8 + int(random() % 50);
        for (int i = 0; i < steps; ++i) session.steps.push_back(MakeStep(Pick(random), random));
        // Often a quiet stretch first, so that more edits are older than the saving delay.
        if (random() % 2) session.steps.push_back({Act::Wait, 500 + int(random() % 4000)});
        // The ending goes through MakeStep too, so Close gets the b it uses as its answer pick.
        session.steps.push_back(MakeStep(kEnds[random() % std::size(kEnds)], random));
        script.sessions.push_back(std::move(session));
    }
    return script;
}

const char* Describe(OfferAnswer answer) {
    switch (answer) {
        case OfferAnswer::Recover: return "恢复 (recover)";
        case OfferAnswer::Decline: return "放弃 (decline)";
        case OfferAnswer::AskAgain: return "取消 (ask again next start)";
    }
    // Reached only for a value that none of the cases name.
    return "?";
}

std::string Describe(const Step& s) {
    static const char* const kEdits[] = {"add a node under", "rename", "link", "unlink the last son of",
                                         "set the note of"};
    static const char* const kMethods[] = {"temp file + rename", "rewrite in place",
                                           "delete and re-create"};
    static const char* const kDisks[] = {"maps disk", "home disk"};
    static const char* const kFaults[] = {"full", "read-only"};
    // Acts with fixed wording return a literal; the rest format into this buffer, and snprintf
    // truncates anything past 159 characters.
    char text[160];
    switch (s.act) {
        case Act::Edit:
            // Indexing the tables needs a within the ranges MakeStep gives: Edit 0..4, sync
            // methods 0..2, disks and fault kinds 0..1.
            std::snprintf(text, sizeof text, "edit: %s node pick %d (%d)", kEdits[s.a], s.b, s.c);
            break;
        case Act::Undo: return "undo";
        case Act::Redo: return "redo";
        case Act::Look: std::snprintf(text, sizeof text, "show node pick %d in the centre", s.a); break;
        case Act::Wait: std::snprintf(text, sizeof text, "wait %d ms", s.a); break;
        case Act::WaitSlowSave: return "wait until a save starts; it is still running at the next step";
        case Act::Sync: std::snprintf(text, sizeof text, "sync client writes its version: %s", kMethods[s.a]); break;
        case Act::SyncDuringSave:
            std::snprintf(text, sizeof text, "sync client will write its version (%s) during our next save",
                          kMethods[s.a]);
            break;
        case Act::Switch: std::snprintf(text, sizeof text, "open map %c (answer pick %d)", 'A' + s.a, s.b); break;
        case Act::DialogOpen: std::snprintf(text, sizeof text, "open the attribute dialog of node pick %d", s.a); break;
        case Act::DialogOk: return "OK in the attribute dialog";
        case Act::DialogCancel: return "Cancel in the attribute dialog";
        case Act::FaultOn: std::snprintf(text, sizeof text, "%s turns %s", kDisks[s.a], kFaults[s.b]); break;
        case Act::FaultOff: std::snprintf(text, sizeof text, "%s works again", kDisks[s.a]); break;
        case Act::New: std::snprintf(text, sizeof text, "new map C (answer pick %d)", s.b); break;
        case Act::MapTool:
            std::snprintf(text, sizeof text, "zelvane-map imports into %s", s.a ? "another map" : "the open map");
            break;
        case Act::Close: std::snprintf(text, sizeof text, "close the window (answer pick %d)", s.b); break;
        case Act::Term: return "SIGTERM";
        case Act::Hup: return "SIGHUP";
        case Act::Kill: return "SIGKILL";
        case Act::KillDuringSave: return "SIGKILL during the next save (armed)";
    }
    // Only the formatting cases reach here; the buffer is copied into the returned string.
    return text;
}

}  // namespace zelvane::torture
