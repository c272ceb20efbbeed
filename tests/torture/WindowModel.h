// The window's handling of its map as the main window did it before the
// document class: the store's keeper, the known file and the questions of
// leaving a map written out here as the window's code had them. Kept to show
// what the torture test finds in that code (zelvane-torture --driver window).
#pragma once

#include <memory>

#include "store/BackupStore.h"
#include "store/MapKeeper.h"
#include "store/RecoveryStore.h"
#include "torture/Driver.h"

namespace zelvane::torture {

class WindowModel : public Driver {
public:
    WindowModel(const World& world, Log& log, Disks& disks, int session);
    void Start(OfferAnswer answer) override;

private:
    MapState& State() override { return state_; }
    std::string Path() const override { return path_; }
    void MarkChanged() override { keeper_->Saver().MarkChanged(); }
    void Tick() override { keeper_->Saver().Tick(state_.Nodes()); }
    bool Saving() const override { return keeper_->Saver().Saving(); }
    bool Dirty() const override { return keeper_->Saver().Dirty(); }
    void Switch(int map, int answer) override;
    bool Leave(int answer) override;
    void SaveQuietly() override;
    bool DialogReaches(std::uint64_t) const override { return true; }  // the window's dialog did not know
    std::uint64_t MapIdentity() const override { return 0; }

    bool LeaveMap(int answer);
    bool LeaveUnsaved();
    bool Recover(const RecoveryCopy& copy);
    void Load(int map, const std::string& path);
    void Keep();

    RecoveryStore recovery_;
    BackupStore backups_;
    std::unique_ptr<MapKeeper> keeper_;
    MapState state_;
    KnownFile known_;
    std::string path_;
};

}  // namespace zelvane::torture
