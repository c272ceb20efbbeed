// Plays the program's short sounds with Qt Multimedia on a thread of its
// own: Play() only posts the request, so the interface never waits for the
// sound system, and nothing of it is loaded before the first sound.
#pragma once

#include <QString>
#include <memory>

#include "platform/SoundPlayer.h"

class QThread;

namespace zelvane {

class SoundWorker;

class QtSoundPlayer final : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;  // stops the sound thread

    // `path` relative to the working directory now. A missing file or a
    // machine without sound stays silent.
    void Play(const QString& path) override;

private:
    std::unique_ptr<QThread> thread_;  // started by the first Play
    SoundWorker* worker_ = nullptr;    // lives on thread_
};

}  // namespace zelvane
