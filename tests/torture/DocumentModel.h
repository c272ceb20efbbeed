// The torture session driving the map document the window drives, with the
// window's answers to its questions.
#pragma once

#include "document/MapDocument.h"
#include "torture/Driver.h"

namespace zelvane::torture {

class DocumentModel : public Driver {
public:
    DocumentModel(const World& world, Log& log, Disks& disks, int session);
    void Start(OfferAnswer answer) override;

private:
    MapState& State() override { return doc_.State(); }
    std::string Path() const override;
    void MarkChanged() override { doc_.Changed(); }
    void Tick() override { doc_.Tick(); }
    bool Saving() const override { return !host_.worker.empty(); }  // the worker holds the save that runs
    bool Dirty() const override { return doc_.Dirty(); }
    void Switch(int map, int answer) override;
    bool Leave(int answer) override;
    void SaveQuietly() override;
    void New(int answer) override;
    bool IsNewMap() const override { return doc_.IsNew(); }
    bool DialogReaches(std::uint64_t openedOn) const override { return doc_.MapId() == openedOn; }
    std::uint64_t MapIdentity() const override { return doc_.MapId(); }

    bool LeaveMap(int answer);
    void TellNotes(const std::string& theirsKeptAt);
    void TellMerges();  // what was merged in is said, and is a change of the map
    bool Open(int map, const std::string& path);

    MapDocument doc_;
};

}  // namespace zelvane::torture
