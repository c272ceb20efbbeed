// The top bar's tool buttons side by side, each at its own size, spaced as
// the style spaces a tool bar's. Not a QToolBar: its overflow button reads a
// picture, which loads every image plugin before the window can be mapped.
#pragma once

#include <QWidget>
#include <vector>

namespace zelvane {

class ButtonRow : public QWidget {
    Q_OBJECT
public:
    explicit ButtonRow(QWidget* parent = nullptr);
    // Placed after those added before; the row takes it as its child.
    void Add(QWidget* item);
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int Margin() const;
    int Spacing() const;
    void Place();
    std::vector<QWidget*> items_;
    bool unplaced_ = false;  // added while hidden
};

}  // namespace zelvane
