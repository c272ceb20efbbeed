// Prompt saving with a hand-driven clock, worker and window thread: when a
// save starts, what it writes, one at a time, failures, and the real worker.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <stdexcept>
#include <thread>

#include "store/FileError.h"
#include "store/MapFile.h"
#include "store/SaveScheduler.h"
#include "store/WorkerThread.h"
#include "support/FakeSaveHost.h"
#include "support/ThreadedSaveHost.h"
#include "support/MapBuilder.h"

namespace zelvane {
namespace {

using namespace std::chrono_literals;
using testing::MakeMap;
using FakeHost = testing::FakeSaveHost;

class SaveSchedulerTest : public ::testing::Test {
protected:
    SaveSchedulerTest() {
        saver.SetTarget([this](const std::string& bytes) { return Write(bytes); }, "map.zelv");
        saver.onResult = [this](const PromptSaveResult& r) { results.push_back(r); };
    }
    SaveOutcome Write(const std::string& bytes) {
        if (failWith) throw FileError(*failWith);
        written.push_back(bytes);
        return {!keepBeside.empty(), keepBeside, theirsKeptAt, backupFailure};
    }
    // Lets time pass in steps, ticking when the scheduler asked to be woken,
    // with the worker and the window's thread keeping up.
    void Advance(std::chrono::milliseconds span, std::chrono::milliseconds step = 10ms) {
        for (auto t = 0ms; t < span; t += step) {
            host.now += step;
            if (host.wake && *host.wake <= host.now) {
                host.wake.reset();
                saver.Tick(*map);
            }
            host.RunWorker();
            host.RunUi();
        }
    }
    void Change(const std::string& name) {
        map->Items[1].Name = name;
        saver.MarkChanged();
    }
    std::string Bytes() const { return SerializeMap(*map, "map.zelv"); }

    FakeHost host;
    SaveScheduler saver{host};
    std::unique_ptr<TNodes> map = MakeMap(3, {{1, 2}, {2, 3}});
    std::vector<std::string> written;
    std::vector<PromptSaveResult> results;
    std::optional<std::string> failWith;
    std::string keepBeside, theirsKeptAt, backupFailure;
};

TEST_F(SaveSchedulerTest, AChangeIsWrittenAboutTheDelayAfterIt) {
    Advance(5s);
    EXPECT_TRUE(written.empty());
    Change("a");
    EXPECT_TRUE(saver.Dirty());
    Advance(1990ms);
    EXPECT_TRUE(written.empty());
    Advance(20ms);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], Bytes());
    EXPECT_FALSE(saver.Dirty());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok && results[0].written);
}

TEST_F(SaveSchedulerTest, ChangesThatGoOnDoNotPutTheSaveOff) {
    // A change every 100 ms for ten seconds: none waits much longer than the delay.
    for (int i = 0; i < 100; ++i) {
        Change(std::to_string(i));
        Advance(100ms);
    }
    EXPECT_GE(written.size(), 4u);
    EXPECT_LE(written.size(), 6u);
    Advance(2100ms);
    EXPECT_EQ(written.back(), Bytes());  // the last change too
}

TEST_F(SaveSchedulerTest, TheWorkerWritesTheMapAsItWasWhenTheSaveStarted) {
    Change("before");
    const std::string atStart = Bytes();
    host.now += 2s;
    saver.Tick(*map);
    ASSERT_EQ(host.worker.size(), 1u);
    Change("meanwhile");  // the window goes on while the worker writes
    host.RunWorker();
    host.RunUi();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], atStart);
    EXPECT_TRUE(saver.Dirty());  // "meanwhile" is still to be saved
    Advance(2010ms);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1], Bytes());
}

TEST_F(SaveSchedulerTest, TheNextSaveWaitsForThePreviousOne) {
    Change("one");
    host.now += 2s;
    saver.Tick(*map);
    Change("two");
    host.now += 5s;  // the second is long due, but the first still writes
    saver.Tick(*map);
    EXPECT_EQ(host.worker.size(), 1u);
    host.RunWorker();
    host.RunUi();  // the first one's end asks to be woken for the second
    ASSERT_TRUE(host.wake);
    EXPECT_LE(*host.wake, host.now);
    saver.Tick(*map);
    host.RunWorker();
    host.RunUi();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1], Bytes());
    EXPECT_FALSE(saver.Dirty());
}

TEST_F(SaveSchedulerTest, BytesAlreadyWrittenAreNotWrittenAgain) {
    Change("a");
    Advance(2100ms);
    saver.MarkChanged();  // a relayout that moved nothing
    Advance(2100ms);
    EXPECT_EQ(written.size(), 1u);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[1].ok);
    EXPECT_FALSE(results[1].written);
}

// Saves are told apart from the last one written without keeping its bytes:
// a change that keeps the length, and one back to what was written before
// that, are written all the same.
TEST_F(SaveSchedulerTest, ChangesOfTheSameLengthAreWritten) {
    for (const char* name : {"a", "b", "a"}) {
        Change(name);
        Advance(2100ms);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.back(), Bytes()) << name;
    }
    EXPECT_EQ(written.size(), 3u);
    // A target set again (another map) writes its first save whatever the last one was.
    saver.SetTarget([this](const std::string& bytes) { return Write(bytes); }, "map.zelv");
    saver.MarkChanged();
    Advance(2100ms);
    EXPECT_EQ(written.size(), 4u);
}

TEST_F(SaveSchedulerTest, AFailedSaveIsReportedAndTriedAgainLater) {
    failWith = "Cannot create file \"/x/map.zelv\". Read-only file system";
    Change("a");
    Advance(2100ms);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].ok);
    EXPECT_EQ(results[0].error, *failWith);
    EXPECT_TRUE(saver.Dirty());
    failWith.reset();
    Advance(SaveScheduler::kRetryDelay - 1s);
    EXPECT_TRUE(written.empty());  // not hammering a failing disk
    Advance(1100ms);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_FALSE(saver.Dirty());
}

// Space freed on a full disk: the next change is saved after the usual delay,
// not after what is left of the retry's wait.
TEST_F(SaveSchedulerTest, AChangeAfterAFailedSaveBringsTheRetryForward) {
    failWith = "No space left on device";
    Change("a");
    Advance(2100ms);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_FALSE(results[0].ok);
    failWith.reset();
    Advance(5s);
    EXPECT_TRUE(written.empty());
    Change("b");
    Advance(SaveScheduler::kDefaultDelay + 100ms);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], Bytes());
    EXPECT_FALSE(saver.Dirty());
    // Still failing: each retry waits again, and a change after it brings it forward again.
    failWith = "No space left on device";
    Change("c");
    Advance(2100ms);
    Change("d");
    Advance(2100ms);
    EXPECT_EQ(results.size(), 4u);
    EXPECT_EQ(written.size(), 1u);
}

TEST_F(SaveSchedulerTest, AFileChangedBehindTheProgramsBackIsReportedWithWhereTheMapWent) {
    keepBeside = "/x/map (冲突 2026-01-02 030405).zelv";
    Change("a");
    Advance(2100ms);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].keptBesidePath, keepBeside);
}

// Another version kept during the write, backups that failed: the window is told.
TEST_F(SaveSchedulerTest, WhatTheSaveDidBesidesWritingIsReported) {
    theirsKeptAt = "/x/map (冲突 2026-01-02 030405).zelv";
    backupFailure = "Cannot create folder \"/x/backups\". No space left on device";
    Change("a");
    Advance(2100ms);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok);
    EXPECT_EQ(results[0].keptBesidePath, "");
    EXPECT_EQ(results[0].theirsKeptAt, theirsKeptAt);
    EXPECT_EQ(results[0].backupFailure, backupFailure);
}

TEST_F(SaveSchedulerTest, WithoutATargetNothingIsWritten) {
    saver.SetTarget({}, "");
    Change("a");
    Advance(3s);
    EXPECT_TRUE(written.empty());
    EXPECT_FALSE(saver.HasTarget());
}

TEST_F(SaveSchedulerTest, SaveNowWritesWhatWaitsAndPassesErrorsOn) {
    EXPECT_TRUE(saver.SaveNow(*map).ok);
    EXPECT_TRUE(written.empty());  // nothing waited
    Change("a");
    host.now += 2s;
    saver.Tick(*map);  // a save runs...
    Change("b");       // ...and a change waits behind it
    host.RunWorker();  // it ends, but the window's thread has not heard yet
    failWith = "disk full";
    EXPECT_THROW(saver.SaveNow(*map), FileError);
    EXPECT_TRUE(saver.Dirty());
    failWith.reset();
    EXPECT_TRUE(saver.SaveNow(*map).written);
    EXPECT_EQ(written.back(), Bytes());
    EXPECT_FALSE(saver.Dirty());
}

TEST(SaveSchedulerThreads, WaitsForTheWorkerAndIgnoresLateResults) {
    testing::ThreadedSaveHost host;
    auto map = MakeMap(2, {{1, 2}});
    std::atomic<int> saves = 0;
    {
        SaveScheduler saver(host, 0ms);
        saver.SetTarget(
            [&](const std::string&) {
                std::this_thread::sleep_for(50ms);
                ++saves;
                return SaveOutcome{};
            },
            "m");
        saver.MarkChanged();
        saver.Tick(*map);
        EXPECT_TRUE(saver.Saving());
        saver.WaitIdle();
        EXPECT_EQ(saves, 1);
        EXPECT_FALSE(saver.Dirty());
        map->Items[1].Name = "x";
        saver.MarkChanged();
        saver.Tick(*map);
    }  // the scheduler waits for this save before it goes
    EXPECT_EQ(saves, 2);
    host.RunUi();  // the queued result finds no scheduler: nothing happens
}

}  // namespace
}  // namespace zelvane
