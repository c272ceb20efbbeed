// What a torture session does to the program that holds a map, whichever way
// the program is driven: the steps of the script played on a fake clock, the
// sync client, the disks and the signals, and every change of the map and way
// it ends written to the run's log. A subclass says how the program opens,
// saves and leaves its map: the document class the window drives
// (DocumentModel), or the window's own code as it was before that class
// (WindowModel).
#pragma once

#include <string>

#include "store/KnownFile.h"
#include "support/FakeSaveHost.h"
#include "torture/Disks.h"
#include "torture/Script.h"
#include "torture/World.h"
#include "view/MapState.h"

namespace zelvane::torture {

class Driver {
public:
    Driver(const World& world, Log& log, Disks& disks, int session);
    virtual ~Driver() = default;

    virtual void Start(OfferAnswer answer) = 0;
    // Runs one step; returns false when the session has ended (the process then exits).
    bool Run(const Step& step);

protected:
    // ---- What the subclass provides.
    virtual MapState& State() = 0;
    virtual std::string Path() const = 0;  // the open map's file; "" when none
    virtual void MarkChanged() = 0;        // after each change, as the window after each relayout
    virtual void Tick() = 0;               // the host's wake-up
    virtual bool Saving() const = 0;       // a prompt save runs
    virtual bool Dirty() const = 0;
    // Opens map `map` after leaving the open one, with the window's questions
    // answered by `answer`.
    virtual void Switch(int map, int answer) = 0;
    // Leaves the open map as closing the window does; false: the window stays.
    virtual bool Leave(int answer) = 0;
    virtual void SaveQuietly() = 0;  // the end of the session on a signal
    // The attribute dialog's OK reaches the map it was opened on, or no map.
    virtual bool DialogReaches(std::uint64_t openedOn) const = 0;
    virtual std::uint64_t MapIdentity() const = 0;
    // New: map C after leaving the open map, with the window's questions
    // answered by `answer`. Only where the program is modelled with it.
    virtual void New(int /*answer*/) { log_.Trace("    -> (not modelled here)"); }
    virtual bool IsNewMap() const { return false; }  // no file of its own yet

    // ---- For the subclasses.
    bool HasMap() const { return map_ >= 0; }
    void Loaded(int map, const std::string& how);  // a map became the open one
    void LogOp();                                  // the map may have changed: logged
    void EndBranch(BranchEnd end);
    void KeptAsRecovery();
    void Overwriting();  // the user chose to overwrite the other program's version
    void Told(const std::string& what, const std::string& path);
    void FinishSave();  // a save left running completes
    void SyncClock();
    std::time_t Seconds() const { return std::time_t(log_.nowMs / 1000); }
    static std::string NameOf(const std::string& path);
    static int MapOfPath(const std::string& path);
    void NoteFile(const std::string& path);  // the next session opens this file

    const World& world_;
    Log& log_;
    Disks& disks_;
    int session_;
    testing::FakeSaveHost host_;
    NullViewUi ui_;
    int map_ = -1;  // the map held, -1 none

private:
    void Edit(const Step& step);
    void Changed();
    void Wait(int ms, bool slowSave);
    void Sync(const Step& step, int map, bool duringSave = false);
    int SyncedMap(int pick) const;
    void RunMapTool(const Step& step);
    void ArmSyncDuringSave(const Step& step);
    void EndSession(SessionEnd end);
    void Fault(const Step& step, bool on);
    std::string Token(const char* what);

    int branch_ = -1;
    std::uint64_t lastHash_ = 0;
    bool saveLeftRunning_ = false;
    int edits_ = 0;
    struct {
        bool open = false;
        std::uint64_t mapId = 0;
        int node = 0;
        std::string name;
    } dialog_;
};

}  // namespace zelvane::torture
