#include "platform/LazySoundPlayer.h"

#include <QCoreApplication>
#include <QLibrary>

namespace zelvane {

void LazySoundPlayer::Play(const QString& path) {
    if (!tried_) {
        tried_ = true;
        // Never unloaded: the player it makes lives until the program ends.
        const QString dir =
            moduleDir_.isEmpty() ? QCoreApplication::applicationDirPath() : moduleDir_;
        QLibrary module(dir + QStringLiteral("/zelvane_sound"));
        using Factory = SoundPlayer* (*)();
        if (auto create = reinterpret_cast<Factory>(module.resolve("zelvane_create_sound_player")))
            player_.reset(create());
    }
    if (player_) player_->Play(path);
}

}  // namespace zelvane
