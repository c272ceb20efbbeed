// The attribute dialog "属性": the fields of a node, for a new node (GroupBox1
// shown) or for the selected one (TimeLabel shown).
#pragma once

#include <string>

#include "dialogs/ButtonsOnlyDialog.h"
#include "settings/Settings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelvane {

class EditorHost;

class TAForm : public ButtonsOnlyDialog {
    Q_OBJECT
public:
    explicit TAForm(EditorHost& owner);

    void PrepareNew();        // new mode: "新节点", rbSon, no time label
    void FillFrom(int node);  // edit mode: the node's fields and time
    bool IsNewMode() const;   // GroupBox1 shown

    void OKButtonClick();
    void AttachButtonClick();
    void ColorButtionClick();
    void AttachEditChange();
    void CheckBox1Click();

    TColor NameColor() const { return nameColor_; }

    QLineEdit* NameEdit;
    QCheckBox* CheckBox1;
    QPushButton* ColorButtion;
    QLineEdit* AttachEdit;
    QPushButton* AttachButton;
    QLineEdit* ParadEdit;
    QLineEdit* NoteEdit;
    QGroupBox* GroupBox1;
    QRadioButton* rbSon;
    QRadioButton* rbFather;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QLabel* Image1;
    QLabel* TimeLabel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A field's text as map bytes; unchanged text keeps the bytes it was filled from.
    struct Field {
        QLineEdit* edit;
        const char* label;
        std::string bytes;
        QString shown;
    };
    std::string BytesOf(const Field& field) const;
    void SetNameColor(TColor colour);
    void ShowAttachIcon();

    EditorHost& owner_;
    TColor nameColor_;
    QColor lastChosen_;  // where the colour dialog starts the next time
    Field fields_[4];    // name, attachment, parameters, note
};

}  // namespace zelvane
