#include "store/SaveScheduler.h"

#include <condition_variable>
#include <exception>
#include <mutex>

#include "store/FileError.h"
#include "store/KnownFile.h"
#include "store/MapFile.h"
#include "store/ReturnFreeMemory.h"

namespace zelvane {

namespace {

// What a save wrote, told apart by length and hash (as the file's own
// version is): a full map's bytes are not kept between saves.
struct Written {
    std::size_t size = 0;
    std::uint64_t hash = 0;
    bool valid = false;
    bool operator==(const Written&) const = default;
};

}  // namespace

// What the worker and the window's thread share. `last` belongs to
// whichever save runs; only one does at a time.
struct SaveScheduler::Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    PromptSaveResult result;
    Written last;
    SaveScheduler* owner = nullptr;  // window's thread only
};

namespace {

// Serialises and writes unless the bytes are those written last. Throws.
PromptSaveResult WriteIfChanged(const TNodes& nodes, const SaveTarget& target,
                                const std::string& name, Written& last) {
    PromptSaveResult result;
    result.ok = true;
    const std::string bytes = SerializeMap(nodes, name);
    const Written now{bytes.size(), ContentHash(bytes), true};
    if (now == last) return result;
    result.written = true;
    SaveOutcome outcome = target(bytes);
    if (outcome.keptBoth) result.keptBesidePath = std::move(outcome.besidePath);
    result.theirsKeptAt = std::move(outcome.theirsKeptAt);
    result.backupFailure = std::move(outcome.backupFailure);
    last = now;
    return result;
}

}  // namespace

SaveScheduler::SaveScheduler(SaveHost& host, std::chrono::milliseconds delay)
    : host_(host), delay_(delay), shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
}

SaveScheduler::~SaveScheduler() {
    if (running_) {
        std::unique_lock lock(shared_->mutex);
        shared_->done.wait(lock, [&] { return shared_->finished; });
    }
    shared_->owner = nullptr;  // a result still queued to the window finds no one
}

void SaveScheduler::SetTarget(SaveTarget target, std::string name) {
    WaitIdle();
    target_ = std::move(target);
    name_ = std::move(name);
    shared_->last = {};
    pending_ = false;
    retrying_ = false;
}

bool SaveScheduler::HasTarget() const { return bool(target_); }

void SaveScheduler::MarkChanged() {
    const SaveClock::time_point soon = host_.Now() + delay_;
    if (pending_) {
        // A change after a failed save is tried again as soon as any other:
        // the disk may have room again, and the user is at work.
        if (retrying_ && soon < due_) {
            retrying_ = false;
            due_ = soon;
            Arm();
        }
        return;
    }
    pending_ = true;
    due_ = soon;
    Arm();
}

void SaveScheduler::MarkChangedDue(SaveClock::time_point due) {
    if (!pending_ || due < due_) due_ = due;
    pending_ = true;
    Arm();
}

void SaveScheduler::Arm() {
    if (pending_ && !running_ && target_) host_.WakeAt(due_);
}

void SaveScheduler::Tick(const TNodes& nodes) {
    if (!pending_ || running_ || !target_) return;
    if (host_.Now() < due_) return Arm();
    // The copy is all the worker reads: the window goes on changing the map.
    // It lives only while the save runs (a full map's copy is half a MiB; a
    // fresh one costs some 50 microseconds more than one kept between saves).
    auto copy = std::make_shared<TNodes>(nodes);
    pending_ = false;
    running_ = true;
    shared_->finished = false;
    host_.RunOnWorker(
        [shared = shared_, copy = std::move(copy), target = target_, name = name_,
         host = &host_]() mutable {
            PromptSaveResult result;
            try {
                result = WriteIfChanged(*copy, target, name, shared->last);
            } catch (const FileChangedError& e) {
                result.error = e.what();
                result.changedOnDisk = true;
            } catch (const std::exception& e) {
                result.error = e.what();
            }
            copy.reset();
            {
                std::lock_guard lock(shared->mutex);
                shared->result = std::move(result);
                shared->finished = true;
                std::weak_ptr<Shared> weak = shared;
                host->RunOnUi([weak] {
                    if (auto alive = weak.lock(); alive && alive->owner) alive->owner->Finish();
                });
                shared->done.notify_all();
            }
            // The copy, the serialised map and the file read for a backup.
            ReturnFreeMemory();
        });
}

void SaveScheduler::Finish() {
    PromptSaveResult result;
    {
        std::lock_guard lock(shared_->mutex);
        if (!running_ || !shared_->finished) return;  // handled already
        result = std::move(shared_->result);
    }
    running_ = false;
    retrying_ = !result.ok;
    if (!result.ok) {
        // Its changes are still to be saved; a failing disk is not tried at
        // once again, unless another change comes.
        pending_ = true;
        due_ = host_.Now() + kRetryDelay;
    }
    Arm();
    if (onResult) onResult(result);
}

void SaveScheduler::WaitIdle() {
    if (!running_) return;
    {
        std::unique_lock lock(shared_->mutex);
        shared_->done.wait(lock, [&] { return shared_->finished; });
    }
    Finish();
}

PromptSaveResult SaveScheduler::SaveNow(const TNodes& nodes) {
    WaitIdle();
    if (!pending_ || !target_) {
        PromptSaveResult nothing;
        nothing.ok = true;
        return nothing;
    }
    PromptSaveResult result = WriteIfChanged(nodes, target_, name_, shared_->last);
    pending_ = false;
    return result;
}

void SaveScheduler::MarkSaved() {
    WaitIdle();
    pending_ = false;
    retrying_ = false;
    shared_->last = {};
}

}  // namespace zelvane
