// Stands in for the sound module in tests: its players record the paths they
// are asked to play, and the test reads them through two more entry points.
#include <QStringList>
#include <QtGlobal>

#include "platform/SoundPlayer.h"

namespace {

int playersMade = 0;
QStringList played;

class RecordingPlayer final : public zelvane::SoundPlayer {
public:
    void Play(const QString& path) override { played.append(path); }
};

}  // namespace

extern "C" Q_DECL_EXPORT zelvane::SoundPlayer* zelvane_create_sound_player() {
    ++playersMade;
    return new RecordingPlayer;
}

extern "C" Q_DECL_EXPORT int fake_sound_players_made() { return playersMade; }
extern "C" Q_DECL_EXPORT const QStringList* fake_sound_played() { return &played; }
