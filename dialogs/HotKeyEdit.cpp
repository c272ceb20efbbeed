#include "dialogs/HotKeyEdit.h"

#include <QKeyEvent>

#include "dialogs/HotKeyWord.h"

namespace zelvane {

HotKeyEdit::HotKeyEdit(QWidget* parent) : QKeySequenceEdit(parent) {}

void HotKeyEdit::SetHotKey(std::uint16_t word) {
    word_ = word;
    const auto combination = CombinationForHotKey(word);
    setKeySequence(combination ? QKeySequence(*combination) : QKeySequence());
}

void HotKeyEdit::keyPressEvent(QKeyEvent* event) {
    // Tab keeps moving the focus, as in any other control of the dialog.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        focusNextPrevChild(event->key() == Qt::Key_Tab);
        return;
    }
    event->accept();
    // Backspace or Delete alone empties the box: no hot key (the word 0).
    if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) &&
        !(event->modifiers() &
          (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        SetHotKey(0);
        return;
    }
    if (const auto word = HotKeyForKeyPress(event->key(), event->modifiers())) SetHotKey(*word);
}

void HotKeyEdit::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

}  // namespace zelvane
