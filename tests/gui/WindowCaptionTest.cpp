// The window's caption names the open map by its file ("<name>.zelv -
// Zelvane0.91" for a new one), also where the settings keep maps by their
// full path (an installed program).
#include "settings/RunPaths.h"
#include "shell/AppSetup.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/QtTestRunner.h"

using namespace zelvane;
using namespace zelvane::testing;

class WindowCaptionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void aNewMapIsNamedByItsFile() {
        for (bool installed : {false, true}) {
            WorkDir dir;
            RunPaths paths;
            paths.programDir = dir.Native("program");
            paths.moduleDir = paths.programDir;
            paths.resourceDir = dir.Native(".");
            paths.settingsFile = dir.Native("config/zelvane.ini");
            paths.dataDir = dir.Native("data");
            ScriptedPrompts prompts;
            RecordingLauncher launcher;
            RecordingSound sound;
            MainWindowDeps deps;
            deps.prompts = &prompts;
            deps.launcher = &launcher;
            deps.sound = &sound;
            deps.programDir = dir.Path("program");
            deps.paths = installed ? paths : dir.Paths();
            MainWindow form(deps);
            form.StartUp();
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.CreateNewMap(QStringLiteral("工作计划"));
            QCOMPARE(form.windowTitle(), QStringLiteral("工作计划.zelv - Zelvane0.91"));
            QVERIFY(form.IsModified());
            form.EndSession();  // the new map to its recovery copy, no question
        }
    }
};

ZELVANE_QTEST(WindowCaptionTest)
#include "WindowCaptionTest.moc"
