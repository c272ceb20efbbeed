// The entry of the sound module that LazySoundPlayer loads.
#include <QtGlobal>

#include "platform/QtSoundPlayer.h"

extern "C" Q_DECL_EXPORT zelvane::SoundPlayer* zelvane_create_sound_player() {
    return new zelvane::QtSoundPlayer;
}
