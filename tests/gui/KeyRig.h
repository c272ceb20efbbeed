// A window on a small map for the keyboard tests.
// Node 6 is the father of the root 1; 1 has sons 2, 3, 4; 2 has son 5.
// Shown: (4,14) 6, (5,14) 1, (6,14) 2, (6,15) 3, (6,16) 4, (7,14) 5.
#pragma once

#include <QDialog>
#include <QPair>
#include <memory>

#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"

namespace zelvane::testing {

using Cell = QPair<int, int>;

struct KeyRig {
    WorkDir dir;
    std::unique_ptr<FormRig> rig;
    QStringList shown;  // the class of every modal dialog run

    KeyRig() {
        auto map = MakeMap(6, {{1, 2}, {1, 3}, {1, 4}, {2, 5}, {6, 1}});
        // Relative, from the map's folder: the temporary folder's random
        // name could otherwise hold what a test searches for.
        map->Items[1].Attach = "./root.txt";
        map->Items[2].Name = Utf8ToGb18030("工作计划");
        map->Items[3].Name = Utf8ToGb18030("文档");
        map->Items[3].Attach = "./doc.txt";
        map->Items[5].Name = Utf8ToGb18030("工资");
        SaveMap(*map, dir.Native("m.zelv"));
        dir.WriteIni("[常规]\n打开文件=m.zelv\n音效=0\n");
        for (const char* file : {"root.txt", "doc.txt"}) {
            QFile f(dir.Path(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        rig = std::make_unique<FormRig>(dir);
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));  // shortcuts need an active window
    }
    MainWindow& window() { return *rig->form; }
    const MainWindow::Ui& ui() { return rig->form->Controls(); }
    GridState& grid() { return rig->Grid(); }
    Cell focus() { return {grid().SelCol, grid().SelRow}; }
    void key(int k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(ui().grid, Qt::Key(k), mods);
    }
    // The grid takes the focus from the search box by Tab.
    void tabToGrid() {
        ui().searchEdit->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(ui().searchEdit, Qt::Key_Tab);
    }
    // Runs `dialog` on the next modal dialogs and records their classes.
    void onDialog(std::function<void(QDialog&)> dialog = {}) {
        rig->prompts.onDialog = [this, dialog](QDialog& d) {
            shown << d.metaObject()->className();
            if (dialog) dialog(d);
        };
    }
};

}  // namespace zelvane::testing
