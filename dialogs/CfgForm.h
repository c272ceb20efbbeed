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

class TCfgForm : public ButtonsOnlyDialog {
    Q_OBJECT
public:
    explicit TCfgForm(EditorHost& owner);

    void FormCreate();
    void OkButtonClick();
    void PickColor(QPushButton* button, TColor& setting);

    QGroupBox* GroupBox1;
    QCheckBox* MiniToTrayC;
    QCheckBox* RelativePathC;
    HotKeyEdit* HotKey1;
    QCheckBox* SoundC;
    QLabel* HKLabel;
    QGroupBox* GroupBox2;
    QLineEdit* WideEdit;
    QCheckBox* chkTray;
    QPushButton* btnBackColor;
    QPushButton* btnLinColor;
    QPushButton* btnNodeColor;
    QPushButton* btnMNodeColor;
    QPushButton* btnfocusColor;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    void ApplyAndSave();

    EditorHost& owner_;
};

// Fills the button's 23 x 15 glyph with the colour. Its transparent colour
// (kept in the property "transparentColor") is black for white, else white.
void PaintColorGlyph(QPushButton* button, TColor colour);

// Delphi's StrToInt: leading blanks, an optional sign, decimal digits or
// hexadecimal after "$" or "0x". False when the text is not such a number.
bool ParseWidthText(const QString& text, int& value);

}  // namespace zelvane
