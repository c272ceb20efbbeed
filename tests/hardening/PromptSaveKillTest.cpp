// A process killed at random moments while the user edits and prompt saving
// runs: the map on disk always loads, is exactly the map after one of the
// edits, and holds every edit older than the saving delay.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include "store/LinkList.h"
#include "store/Links.h"
#include "store/MapFile.h"
#include "store/RecoveryStore.h"
#include "store/SaveScheduler.h"
#include "store/WorkerThread.h"
#include "support/TempDir.h"
#include "tools/MapGenerator.h"
#include "view/Navigation.h"
#include "view/Undo.h"

namespace zelvane {
namespace {

using namespace std::chrono_literals;
using testing::ReadBytes;
using testing::TempDir;

constexpr auto kDelay = 100ms;
constexpr int kMaxEdits = 4096;

// Written by the editing child, read by the test after the kill.
struct EditLog {
    std::atomic<int> made;       // edits 0..made-1 are done
    std::atomic<int> savedUpTo;  // a finished save held edits 0..savedUpTo-1
    std::int64_t madeAtNs[kMaxEdits];
};

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SaveClock::now().time_since_epoch())
        .count();
}

class QuietNotifier : public Notifier {
public:
    void Warning(std::string_view) override {}
};

// Edit number `i`: what it does depends only on `i` and the map, so the test
// can make the same edits again. Node 1's note names the last edit.
void ApplyEdit(MapState& state, int i) {
    NullViewUi ui;
    QuietNotifier quiet;
    std::mt19937 r(i);
    TNodes& nodes = state.Nodes();
    const Word some = Word(1 + r() % nodes.Count);
    switch (r() % 6) {
        case 0: {
            EditScope scope(state, "edit");
            nodes.Items[some].Name = "edit " + std::to_string(i);
            break;
        }
        case 1: {
            EditScope scope(state, "new");
            if (CanCreateNode(nodes) && AddLink(nodes, some, nodes.Count + 1, quiet))
                nodes.Count = nodes.Count + 1;
            break;
        }
        case 2: {
            EditScope scope(state, "unlink");
            TNode& father = nodes.Items[some];
            if (father.Sons[0] == 0) break;
            const Word son = father.Sons[father.Sons[0]];
            RemoveFromList(father.SonList(), father.Sons[0]);
            if (Word p = FindInList(nodes.Items[son].Fathers, some))
                RemoveFromList(nodes.Items[son].FatherList(), p);
            break;
        }
        case 3:
            ShowInCentre(state, some, ui);
            break;  // navigation reorders lists
        case 4:
            UndoEdit(state, ui);
            break;
        case 5:
            RedoEdit(state, ui);
            break;
    }
    nodes.Items[1].Note = "edit " + std::to_string(i);
}

// The child's event loop: worker thread for saves, this thread as the window's.
class LoopHost : public SaveHost {
public:
    SaveClock::time_point Now() override { return SaveClock::now(); }
    void RunOnWorker(std::function<void()> task) override { worker.Post(std::move(task)); }
    void RunOnUi(std::function<void()> task) override {
        std::lock_guard lock(mutex);
        queued.push_back(std::move(task));
    }
    void WakeAt(SaveClock::time_point when) override { wake = when; }
    void RunQueued() {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard lock(mutex);
            tasks.swap(queued);
        }
        for (auto& task : tasks) task();
    }
    std::mutex mutex;
    std::deque<std::function<void()>> queued;
    std::optional<SaveClock::time_point> wake;
    WorkerThread worker;
};

// The map is kept as a recovery copy (a map made by New): the same atomic
// write as every prompt save, to the copy's file.
[[noreturn]] void EditForever(const std::string& path, const std::string& folder, EditLog* log,
                              std::uint32_t seed) {
    MapState state;
    LoadMapFile(state.Nodes(), path);
    RecoveryStore store(folder);
    LoopHost host;
    SaveScheduler saver(host, kDelay);
    saver.SetTarget(
        [&](const std::string& bytes) {
            store.WriteBytes(bytes, {"edited.zelv", "/edited.zelv", true});
            return SaveOutcome{};
        },
        path);
    int inSave = 0;
    saver.onResult = [&](const PromptSaveResult& r) {
        if (r.ok) log->savedUpTo = inSave;
    };
    std::mt19937 random(seed);
    for (int i = 0; i < kMaxEdits; ++i) {
        ApplyEdit(state, i);
        log->madeAtNs[i] = NowNs();
        log->made = i + 1;
        saver.MarkChanged();
        const auto until = SaveClock::now() + std::chrono::milliseconds(2 + random() % 30);
        do {
            host.RunQueued();
            if (host.wake && *host.wake <= SaveClock::now()) {
                host.wake.reset();
                const bool was = saver.Saving();
                saver.Tick(state.Nodes());
                if (!was && saver.Saving()) inSave = i + 1;
            }
            std::this_thread::sleep_for(1ms);
        } while (SaveClock::now() < until);
    }
    std::_Exit(0);
}

// The edit count that node 1's note names: the map after that many edits.
int EditsHeld(const TNodes& nodes) {
    const std::string& note = nodes.Items[1].Note;
    return note.rfind("edit ", 0) == 0 ? std::stoi(note.substr(5)) + 1 : 0;
}

TEST(PromptSaveKill, TheFileHoldsEveryEditOlderThanTheDelayAndNothingHalfDone) {
    TempDir dir;
    const std::string path = dir.File("edited.zelv");
    const auto start = MakeRandomMap({.count = 600, .seed = 3});
    SaveMap(*start, path);
    const std::string folder = dir.File("state");
    RecoveryStore store(folder);
    const RecoveryInfo info{"edited.zelv", "/edited.zelv", true};
    auto* log = static_cast<EditLog*>(::mmap(nullptr, sizeof(EditLog), PROT_READ | PROT_WRITE,
                                             MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(log, MAP_FAILED);
    std::mt19937 random(11);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        SaveMap(*start, path);
        const std::string copy = store.Write(*start, info);
        new (log) EditLog{};
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) EditForever(path, folder, log, random());
        std::this_thread::sleep_for(std::chrono::milliseconds(500 + random() % 2000));
        ::kill(child, SIGKILL);
        const std::int64_t killedAt = NowNs();
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto onDisk = MakeEmptyMap();
        LoadReport report;
        ASSERT_NO_THROW(LoadMapFile(*onDisk, copy, &report));
        EXPECT_TRUE(report.repairs.empty());
        const int held = EditsHeld(*onDisk);
        // Exactly the map after `held` edits, made again here.
        MapState again;
        *again.nodes = *start;
        for (int i = 0; i < held; ++i) ApplyEdit(again, i);
        EXPECT_EQ(ReadBytes(copy), SerializeMap(again.Nodes(), path)) << held << " edits";
        // A finished save is never lost, and no edit waits much longer than the delay.
        EXPECT_GE(held, log->savedUpTo.load());
        const auto slack = std::chrono::nanoseconds(kDelay + 700ms).count();
        int due = 0;
        while (due < log->made && log->madeAtNs[due] < killedAt - slack) ++due;
        EXPECT_GE(held, due) << "made " << log->made << ", saved " << log->savedUpTo;
        EXPECT_LE(held, log->made.load());
    }
    ::munmap(log, sizeof(EditLog));
}

}  // namespace
}  // namespace zelvane
