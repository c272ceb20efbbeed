// The window's handling of its map, as the main window does it today with the
// store's keeper, for a process without a display: start (recovery offers,
// the map of the last session), editing, prompt saving on a fake clock,
// opening the other map, the attribute dialog, closing, and the end of the
// session on a signal. Every change of the map and every way it ends is
// written to the run's log.
#pragma once

#include <memory>
#include <string>

#include "store/BackupStore.h"
#include "store/KnownFile.h"
#include "store/MapKeeper.h"
#include "store/RecoveryStore.h"
#include "support/FakeSaveHost.h"
#include "torture/Disks.h"
#include "torture/Script.h"
#include "torture/World.h"
#include "view/MapState.h"

namespace zelvane::torture {

class WindowModel {
public:
    WindowModel(const World& world, Log& log, Disks& disks, int session);
    ~WindowModel();

    void Start(OfferAnswer answer);
    // Runs one step; returns false when the session has ended (the process then exits).
    bool Run(const Step& step);

private:
    void Edit(const Step& step);
    void Changed();  // the map may have changed: logged, and prompt saving told
    void Wait(int ms, bool slowSave);
    void FinishSave();  // a save left running completes
    void Sync(const Step& step, int map, bool duringSave = false);
    void ArmSyncDuringSave(const Step& step);
    void Switch(int map, int answer);
    bool LeaveMap(int answer);
    bool LeaveUnsaved();
    void Load(int map, const std::string& path);
    bool Recover(const RecoveryCopy& copy);
    void LogOp();
    void Told(const std::string& what, const std::string& path);
    void KeptAsRecovery();
    void Keep();
    void NewBranch(int map, std::uint64_t baseHash);
    void EndBranch(BranchEnd end);
    void EndSession(SessionEnd end);
    void Fault(const Step& step, bool on);
    std::string Token(const char* what);
    std::int64_t& Now() { return log_.nowMs; }
    void SyncClock();

    const World& world_;
    Log& log_;
    Disks& disks_;
    int session_;
    testing::FakeSaveHost host_;
    RecoveryStore recovery_;
    BackupStore backups_;
    std::unique_ptr<MapKeeper> keeper_;
    MapState state_;
    NullViewUi ui_;
    KnownFile known_;
    int map_ = -1;      // the map held, -1 none
    std::string path_;  // its file
    int branch_ = -1;
    std::uint64_t lastHash_ = 0;
    bool saveLeftRunning_ = false;
    int edits_ = 0;
    struct {
        bool open = false;
        int node = 0;
        std::string name;
    } dialog_;
};

}  // namespace zelvane::torture
