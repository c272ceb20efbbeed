// The hot-key control: shows one key combination and takes the next one
// pressed in it; a key pressed without Shift, Ctrl or Alt gets Alt, except
// Backspace and Delete, which empty it: no hot key.
#pragma once

#include <QKeySequenceEdit>
#include <cstdint>

namespace zelvane {

class HotKeyEdit : public QKeySequenceEdit {
    Q_OBJECT
public:
    explicit HotKeyEdit(QWidget* parent = nullptr);

    std::uint16_t HotKey() const { return word_; }
    void SetHotKey(std::uint16_t word);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    std::uint16_t word_ = 0;
};

}  // namespace zelvane
