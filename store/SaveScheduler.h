// Prompt saving. A change makes the open map dirty; at most `delay` after its
// first unsaved change the map is copied and the copy is serialised and
// written on a worker, so the window does not wait for the disk. One save
// runs at a time: the next waits for the previous one. Bytes equal to those
// last written are not written again. Time, the worker and the way back to
// the window's thread come from a host, so tests run it without timers.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "store/CheckedSave.h"
#include "store/Node.h"

namespace zelvane {

using SaveClock = std::chrono::steady_clock;

class SaveHost {
public:
    virtual ~SaveHost() = default;
    virtual SaveClock::time_point Now() = 0;
    // Runs tasks one at a time, in order, off the window's thread.
    virtual void RunOnWorker(std::function<void()> task) = 0;
    // Queues a task to the window's thread (it may be dropped once the window is gone).
    virtual void RunOnUi(std::function<void()> task) = 0;
    // Asks for SaveScheduler::Tick at `when`; a later call replaces an earlier one.
    virtual void WakeAt(SaveClock::time_point when) = 0;
};

// Writes the serialised map to where the open map lives. Returns what the
// save did besides (see SaveOutcome: the map kept beside a file changed behind
// the program's back, another version kept, backups that failed). Throws on
// failure (the text is shown to the user).
using SaveTarget = std::function<SaveOutcome(const std::string& bytes)>;

struct PromptSaveResult {
    bool ok = false;
    bool written = false;        // false: the bytes were those written last time
    std::string error;           // UTF-8, when !ok
    std::string keptBesidePath;  // the map's file had changed: the map went here instead
    std::string theirsKeptAt;    // another version arrived during the write: kept here
    std::string backupFailure;   // older versions could not be kept (told once in a row)
    // The map's file had changed and the target wants the other version
    // merged first: nothing was written (then !ok, and error says why).
    bool changedOnDisk = false;
};

class SaveScheduler {
public:
    static constexpr std::chrono::milliseconds kDefaultDelay{2000};
    static constexpr std::chrono::milliseconds kRetryDelay{30000};

    explicit SaveScheduler(SaveHost& host, std::chrono::milliseconds delay = kDefaultDelay);
    ~SaveScheduler();  // waits for the save that runs
    SaveScheduler(const SaveScheduler&) = delete;
    SaveScheduler& operator=(const SaveScheduler&) = delete;

    // Where saves go from now on; `name` is used in error texts. An empty
    // target stops prompt saving (no map, or one that is never saved). Waits
    // for the save that runs. The map counts as saved there.
    void SetTarget(SaveTarget target, std::string name);
    bool HasTarget() const;

    // The open map changed. After a failed save the retry waits kRetryDelay,
    // but a new change brings it forward to the usual delay.
    void MarkChanged();
    // Changes that waited before the target was set again: due at `due`
    // (at once when that has passed), or sooner when already due sooner.
    void MarkChangedDue(SaveClock::time_point due);
    // When the changes that wait are due; none when nothing waits.
    std::optional<SaveClock::time_point> DueAt() const {
        return pending_ ? std::optional<SaveClock::time_point>(due_) : std::nullopt;
    }
    // Changes not yet on disk: waiting for their save, or in the save that runs.
    bool Dirty() const { return pending_ || running_; }
    bool Saving() const { return running_; }

    // From the host's wake-up: starts a save of `nodes` when one is due.
    void Tick(const TNodes& nodes);

    // Waits for the save that runs and handles its result; after it the
    // caller may touch what the target writes to.
    void WaitIdle();
    // Saves `nodes` now on this thread when changes wait (after WaitIdle).
    // Throws what the target throws; the changes then still wait.
    PromptSaveResult SaveNow(const TNodes& nodes);
    // The caller saved the map itself: nothing is due.
    void MarkSaved();

    // Each finished prompt save, on the window's thread.
    std::function<void(const PromptSaveResult&)> onResult;

private:
    struct Shared;
    void Finish();
    void Arm();

    SaveHost& host_;
    std::chrono::milliseconds delay_;
    std::shared_ptr<Shared> shared_;
    SaveTarget target_;
    std::string name_;
    bool pending_ = false;  // changes that no save has taken yet
    bool running_ = false;
    bool retrying_ = false;  // the last save failed: its retry waits kRetryDelay
    SaveClock::time_point due_{};  // when the oldest pending change is to be saved
};

}  // namespace zelvane
