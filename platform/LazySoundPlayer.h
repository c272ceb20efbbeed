// The program's sound player: Qt Multimedia and the sound system's libraries
// are a separate module (zelvane_sound, beside the program), loaded at the first
// sound, so start-up never pays for them. Without the module it stays silent.
#pragma once

#include <QString>
#include <memory>

#include "platform/SoundPlayer.h"

namespace zelvane {

class LazySoundPlayer final : public SoundPlayer {
public:
    // `moduleDir`: where the module is; empty means the program's folder.
    explicit LazySoundPlayer(QString moduleDir = {}) : moduleDir_(std::move(moduleDir)) {}
    void Play(const QString& path) override;

private:
    QString moduleDir_;
    bool tried_ = false;
    std::unique_ptr<SoundPlayer> player_;
};

}  // namespace zelvane
