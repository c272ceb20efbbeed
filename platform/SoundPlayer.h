// Plays a short sound file without waiting for it; a missing file or sound
// device stays silent.
#pragma once

#include <QString>

namespace zelvane {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // `path` relative to the working directory at the moment of the call.
    virtual void Play(const QString& path) { (void)path; }
};

}  // namespace zelvane
