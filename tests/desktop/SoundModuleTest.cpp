// Sounds come from a module loaded at the first sound: the program itself does
// not pull in Qt Multimedia, and the module offers the player.
#include <gtest/gtest.h>

#include <QLibrary>
#include <QStringList>
#include <cstdio>
#include <string>

#include "platform/LazySoundPlayer.h"

namespace zelvane {
namespace {

TEST(SoundModule, ProgramDoesNotLinkQtMultimedia) {
    FILE* pipe = ::popen("ldd " ZELVANE_PROGRAM, "r");
    ASSERT_NE(pipe, nullptr);
    std::string libraries;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        libraries.append(buffer, n);
    ASSERT_EQ(::pclose(pipe), 0);
    EXPECT_NE(libraries.find("libQt6Widgets"), std::string::npos);
    EXPECT_EQ(libraries.find("libQt6Multimedia"), std::string::npos);
    // Nor the network library: the channel between instances uses plain sockets.
    EXPECT_EQ(libraries.find("libQt6Network"), std::string::npos);
}

TEST(SoundModule, ModuleBesideTheProgramOffersThePlayer) {
    QLibrary module(QStringLiteral(ZELVANE_SOUND_MODULE_DIR "/zelvane_sound"));
    EXPECT_NE(module.resolve("zelvane_create_sound_player"), nullptr)
        << module.errorString().toStdString();
}

// A module whose player records what it is asked to play (FakeSoundModule.cpp).
TEST(SoundModule, LoadedAtTheFirstSoundAndGivenEveryPath) {
    QLibrary fake(QStringLiteral(FAKE_SOUND_MODULE_DIR "/zelvane_sound"));
    using Made = int (*)();
    using Played = const QStringList* (*)();
    const auto made = reinterpret_cast<Made>(fake.resolve("fake_sound_players_made"));
    const auto played = reinterpret_cast<Played>(fake.resolve("fake_sound_played"));
    ASSERT_TRUE(made && played) << fake.errorString().toStdString();

    LazySoundPlayer player(QStringLiteral(FAKE_SOUND_MODULE_DIR));
    EXPECT_EQ(made(), 0);  // nothing is made before a sound is wanted
    player.Play(QStringLiteral("res/refresh.wav"));
    player.Play(QStringLiteral("res/run.wav"));
    EXPECT_EQ(made(), 1);
    EXPECT_EQ(*played(), (QStringList{"res/refresh.wav", "res/run.wav"}));

    // Without a module there is nothing to play with: the call returns silently.
    LazySoundPlayer missing(QStringLiteral("/nonexistent"));
    missing.Play(QStringLiteral("res/refresh.wav"));
    EXPECT_EQ(made(), 1);
    EXPECT_EQ(played()->size(), 2);
}

}  // namespace
}  // namespace zelvane
