// The settings dialog "设置": hot key, tray, relative paths, sounds, column
// width and the five colours of the map view.
#pragma once

#include "dialogs/ButtonsOnlyDialog.h"
#include "settings/Settings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelvane {

class HotKeyEdit;
class EditorHost;

class SettingsDialog : public ButtonsOnlyDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(EditorHost& owner);

    void ShowSettings();  // the controls from the settings
    void OkClicked();
    void PickColor(QPushButton* button, TColor& setting);

    struct Ui {
        QGroupBox* generalGroup = nullptr;  // "常规"
        QCheckBox* miniToTrayCheck = nullptr;
        QCheckBox* relativePathCheck = nullptr;
        HotKeyEdit* hotKeyEdit = nullptr;
        QCheckBox* soundCheck = nullptr;
        QLabel* hotKeyLabel = nullptr;
        QGroupBox* lookGroup = nullptr;  // "外观"
        QLineEdit* widthEdit = nullptr;  // the node width
        QCheckBox* showTrayCheck = nullptr;
        QPushButton* backColorButton = nullptr;
        QPushButton* lineColorButton = nullptr;
        QPushButton* nodeColorButton = nullptr;
        QPushButton* mainNodeColorButton = nullptr;
        QPushButton* focusColorButton = nullptr;
        QPushButton* okButton = nullptr;
        QPushButton* cancelButton = nullptr;
    };
    const Ui& Controls() const { return ui_; }

private:
    void ApplyAndSave();

    Ui ui_;
    EditorHost& owner_;
};

// Fills the button's 23 x 15 glyph with the colour. Its transparent colour
// (kept in the property "transparentColor") is black for white, else white.
void PaintColorGlyph(QPushButton* button, TColor colour);

// Delphi's StrToInt: leading blanks, an optional sign, decimal digits or
// hexadecimal after "$" or "0x". False when the text is not such a number.
bool ParseWidthText(const QString& text, int& value);

}  // namespace zelvane
