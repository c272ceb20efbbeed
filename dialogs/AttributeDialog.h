// The attribute dialog "属性": the fields of a node, for a new node (the
// father-or-son choice shown) or for the selected one (its time shown).
#pragma once

#include <cstdint>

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

class AttributeDialog : public ButtonsOnlyDialog {
    Q_OBJECT
public:
    explicit AttributeDialog(EditorHost& owner);

    void PrepareNew();        // new mode: "新节点", a son, no time label
    void FillFrom(int node);  // edit mode: the node's fields and time
    bool IsNewMode() const;   // the father-or-son choice shown

    void OkClicked();  // stores the fields, or says which one is too long
    void BrowseAttachment();
    void ChooseNameColor();
    void AttachmentEdited();
    void WebAddressToggled();

    TColor NameColor() const { return nameColor_; }

    struct Ui {
        QLineEdit* nameEdit = nullptr;
        QCheckBox* webAddressCheck = nullptr;  // the node is shown as a web address
        QPushButton* nameColorButton = nullptr;
        QLineEdit* attachEdit = nullptr;
        QPushButton* attachBrowseButton = nullptr;
        QLineEdit* paramEdit = nullptr;  // the attachment's launch parameters
        QLineEdit* noteEdit = nullptr;
        QGroupBox* newLinkGroup = nullptr;  // new mode: the new node as a son or a father
        QRadioButton* sonChoice = nullptr;
        QRadioButton* fatherChoice = nullptr;
        QPushButton* okButton = nullptr;
        QPushButton* cancelButton = nullptr;
        QLabel* iconLabel = nullptr;  // the attachment's icon
        QLabel* timeLabel = nullptr;  // edit mode: when the node was last changed
    };
    const Ui& Controls() const { return ui_; }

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

    Ui ui_;
    EditorHost& owner_;
    std::uint64_t mapId_;  // the map the dialog was opened on
    TColor nameColor_;
    QColor lastChosen_;  // where the colour dialog starts the next time
    Field fields_[4];    // name, attachment, parameters, note
};

}  // namespace zelvane
