// Sounds come from a module loaded at the first sound: the program itself does
// not pull in Qt Multimedia, and the module offers the player.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibrary>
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
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) libraries.append(buffer, n);
    ASSERT_EQ(::pclose(pipe), 0);
    EXPECT_NE(libraries.find("libQt6Widgets"), std::string::npos);
    EXPECT_EQ(libraries.find("libQt6Multimedia"), std::string::npos);
    // Nor the network library: the channel between instances uses plain sockets.
    EXPECT_EQ(libraries.find("libQt6Network"), std::string::npos);
}

TEST(SoundModule, ModuleOffersThePlayerAndAMissingModuleStaysSilent) {
    int argc = 1;
    char name[] = "sound_module_test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    QLibrary module(QStringLiteral(ZELVANE_SOUND_MODULE_DIR "/zelvane_sound"));
    EXPECT_NE(module.resolve("zelvane_create_sound_player"), nullptr) << module.errorString().toStdString();

    LazySoundPlayer missing(QStringLiteral("/nonexistent"));
    missing.Play(QStringLiteral("res/refresh.wav"));  // nothing to load: silent, no crash
    LazySoundPlayer real(QStringLiteral(ZELVANE_SOUND_MODULE_DIR));
    real.Play(QStringLiteral("no-such-sound.wav"));  // a missing file stays silent
}

}  // namespace
}  // namespace zelvane
