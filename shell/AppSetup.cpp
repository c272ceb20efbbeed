#include "shell/AppSetup.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <filesystem>

#include "platform/ChineseUi.h"
#include "settings/PathHelpers.h"
#include "settings/RunPaths.h"
#include "settings/Settings.h"
#include "store/SampleMap.h"

namespace zelvane {

void SetUpApplication(QApplication& app) {
    // Prefer a face that holds the Chinese glyphs itself, so text is not
    // pieced together from fallback fonts while the grid paints. Naming the
    // faces, rather than listing the installed ones, keeps start-up quick;
    // so does putting first a TrueType face, which opens in about a
    // millisecond where the large OpenType collections take several.
    QFont font = app.font();
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans SC"), QStringLiteral("Source Han Sans SC"),
                      QStringLiteral("Droid Sans Fallback")});
    font.setPixelSize(12);
    // The faces' own hints. The light hinting most desktops ask for runs
    // FreeType's auto-hinter on TrueType faces, which first sorts every
    // character of the face by script: several milliseconds for a CJK face
    // before its first glyph, and no crisper for it.
    font.setHintingPreference(QFont::PreferFullHinting);
    app.setFont(font);
    app.setApplicationName(QStringLiteral("Zelvane"));
    // The interface is Chinese: Qt's own buttons and dialogs, and the type
    // names of files, whatever the user's locale. Costs about 0.2 ms.
    UseChineseInterface(app);
}

void SetApplicationIcon(QApplication& app) {
    // Every size up to 128 pixels, so that the icon is sharp at scale 2 too.
    QIcon icon;
    icon.addFile(QStringLiteral(":/zelvane16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/zelvane.png"), QSize(32, 32));
    for (int size : {48, 64, 128})
        icon.addFile(QStringLiteral(":/zelvane%1.png").arg(size), QSize(size, size));
    app.setWindowIcon(icon);
}

std::string StartMapPathFor(const RunPaths& paths, const std::string& startMap) {
    if (!startMap.empty()) return startMap;
    Settings settings;
    LoadSettings(settings, paths.settingsFile);
    return ToNativePath(AbsoluteMapPath(settings.FileName, FolderOf(paths.settingsFile)));
}

std::string PrepareFirstStart(const RunPaths& paths, std::string& error) {
    std::error_code ec;
    if (std::filesystem::exists(paths.settingsFile, ec)) return {};
    try {
        const std::string map = EnsureSampleMap(paths.dataDir);
        Settings settings;
        LoadSettings(settings, paths.settingsFile);  // the defaults
        settings.FileName = FromNativePath(map);
        SaveExitSettingsTo(settings, paths.settingsFile);
        return map;
    } catch (const std::exception& e) {
        error = e.what();
        return {};
    }
}

RunPaths WorkingDirRunPaths() {
    std::error_code ec;
    const std::string here = std::filesystem::current_path(ec).string();
    RunPaths paths;
    paths.programDir = here;
    paths.resourceDir = here;
    paths.moduleDir = here;
    paths.settingsFile = SettingsPathInWorkingDir();
    paths.portable = true;
    paths.dataDir = here;
    return paths;
}

std::string StartMapPath() {
    Settings settings;
    LoadSettings(settings);
    return settings.FileName.empty() ? std::string() : ToNativePath(settings.FileName);
}

}  // namespace zelvane
