// A started main window holding a given map, with the modal dialogs answered
// in order by the test.
#pragma once

#include <QMessageBox>
#include <deque>
#include <functional>

#include "editing/EditingCommands.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"
#include "view/Navigation.h"

namespace zelvane::testing {

class EditRig {
public:
    using Step = std::function<void(QDialog&)>;

    explicit EditRig(std::unique_ptr<TNodes> map) : rig_(dir) {
        if (map) {
            Form().State().nodes = std::move(map);
            ShowInCentre(Form().State(), Form().State().Nodes().Root, Form());
        }
        commands = Form().findChild<EditingCommands*>();
        commands->SetProgramDir(dir.Path(QStringLiteral("program")));
        rig_.prompts.onDialog = [this](QDialog& d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            if (auto* box = qobject_cast<QMessageBox*>(&d)) boxTexts << box->text();
            if (steps.empty()) {
                d.done(QDialog::Rejected);  // unplanned: close it unanswered
                return;
            }
            Step step = std::move(steps.front());
            steps.pop_front();
            step(d);
        };
    }

    MainWindow& Form() { return *rig_.form; }
    FormRig& Rig() { return rig_; }
    ScriptedPrompts& Prompts() { return rig_.prompts; }
    TNodes& Nodes() { return Form().State().Nodes(); }
    GridState& Grid() { return Form().State().grid; }

    // As the pointer leaves it for a menu command on (col, row).
    void Select(int col, int row) {
        Grid().SelCol = col;
        Grid().SelRow = row;
        Grid().SelNode = Grid().CellNode[col][row];
    }
    void Then(Step step) { steps.push_back(std::move(step)); }
    void ThenBox(QMessageBox::StandardButton button) {
        Then([button](QDialog& d) { d.done(button); });
    }

    WorkDir dir;
    EditingCommands* commands = nullptr;
    std::deque<Step> steps;
    QStringList shown;     // class names of the dialogs run, in order
    QStringList boxTexts;  // texts of the question boxes

private:
    FormRig rig_;
};

template <typename T>
T& As(QDialog& d) {
    T* t = qobject_cast<T*>(&d);
    if (!t) qFatal("unexpected dialog %s", d.metaObject()->className());
    return *t;
}

inline std::string Gb(const char* utf8) { return Utf8ToGb18030(utf8); }

}  // namespace zelvane::testing
