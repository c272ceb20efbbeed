#include "shell/FindListControl.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>

#include "platform/QtText.h"
#include "view/Navigation.h"

namespace zelvane {
namespace {

constexpr int kListWidth = 320;
constexpr int kVisibleRows = 12;
constexpr std::size_t kMostRows = 50;

QString RowText(const TNode& node, FindTier tier) {
    QString text = GbToQString(node.Name);
    // Say why a node found by its note or attachment is in the list.
    if (tier == FindTier::Note) text += QStringLiteral(" — ") + GbToQString(node.Note);
    if (tier == FindTier::Attachment) text += QStringLiteral(" — ") + GbToQString(node.Attach);
    return text.simplified();
}

// What a screen reader says for a row: the node and how it was found.
QString HeardRowText(const TNode& node, FindTier tier, const QString& typed) {
    const QString name = GbToQString(node.Name).simplified();
    switch (tier) {
        case FindTier::Note:
            return QStringLiteral("%1，按备注找到：%2").arg(name, GbToQString(node.Note).simplified());
        case FindTier::Attachment:
            return QStringLiteral("%1，按附件找到：%2").arg(name, GbToQString(node.Attach));
        default:
            // Typed letters that are not in the name found it by its pinyin.
            return name.contains(typed.trimmed(), Qt::CaseInsensitive)
                       ? QStringLiteral("%1，按名称找到").arg(name)
                       : QStringLiteral("%1，按拼音找到").arg(name);
    }
}

// The search box keeps the keyboard while a row is chosen: a screen reader is
// told the chosen row, and the search box again when none is.
void TellChosen(QListWidget& list, QLineEdit& edit, int row) {
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* view = row >= 0 ? QAccessible::queryAccessibleInterface(&list) : nullptr;
    QAccessibleInterface* cell =
        view && view->tableInterface() ? view->tableInterface()->cellAt(row, 0) : nullptr;
    QAccessibleEvent event(cell ? static_cast<QObject*>(&list) : &edit, QAccessible::Focus);
    if (cell) event.setChild(view->indexOfChild(cell));
    QAccessible::updateAccessibility(&event);
}

}  // namespace

FindListControl::FindListControl(QLineEdit& edit, QWidget& window, FindListHooks hooks)
    : QObject(&window), edit_(edit), window_(window), hooks_(std::move(hooks)) {
    edit.installEventFilter(this);
    connect(&edit, &QLineEdit::textChanged, this, [this] { Refresh(); });
}

// Made when first shown: an item view is a large part of the window's code,
// which a start that finds nothing need not touch.
QListWidget* FindListControl::List() {
    if (list_) return list_;
    list_ = new QListWidget(&window_);
    list_->setObjectName(QStringLiteral("findList"));
    list_->setFocusPolicy(Qt::NoFocus);  // typing stays in the search box
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideRight);
    list_->hide();
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = list_->row(item);
        if (row >= 0 && row < int(rows_.size())) ShowNode(rows_[std::size_t(row)].node);
    });
    return list_;
}

bool FindListControl::Shown() const { return list_ && list_->isVisible(); }

int FindListControl::ChosenRow() const { return Shown() ? list_->currentRow() : -1; }

void FindListControl::Close() {
    if (list_) {
        list_->hide();
        list_->clear();
    }
    rows_.clear();
}

void FindListControl::Refresh() {
    const QString text = edit_.text();
    if (ChosenRow() >= 0) TellChosen(*list_, edit_, -1);  // typing again
    if (text.isEmpty()) return Close();
    rows_ = FindNodes(*hooks_.state, QStringToGb(text), kMostRows);
    if (rows_.empty()) return Close();
    List();
    list_->setUpdatesEnabled(false);
    list_->clear();
    for (const FindRow& row : rows_) {
        const TNode& node = hooks_.state->Nodes().Items[row.node];
        auto* item = new QListWidgetItem(RowText(node, row.tier), list_);
        item->setData(Qt::AccessibleTextRole, HeardRowText(node, row.tier, text));
    }
    list_->setCurrentRow(-1);
    list_->setUpdatesEnabled(true);
    Place();
    list_->show();
    list_->raise();
}

void FindListControl::Place() {
    // Right-aligned with the search box, just under it, inside the window.
    const QPoint below = edit_.mapTo(&window_, QPoint(edit_.width(), edit_.height()));
    const int rowHeight = list_->sizeHintForRow(0) > 0 ? list_->sizeHintForRow(0) : 20;
    const int rows = std::min<int>(int(rows_.size()), kVisibleRows);
    const int width = std::min(std::max(kListWidth, edit_.width()), window_.width());
    const int height = std::min(rows * rowHeight + 2 * list_->frameWidth(),
                                std::max(rowHeight, window_.height() - below.y() - 1));
    list_->setGeometry(std::max(0, below.x() - width), below.y() + 1, width, height);
}

void FindListControl::Choose(int delta) {
    const int count = list_->count();
    if (count == 0) return;
    const int row = std::clamp(list_->currentRow() + delta, -1, count - 1);  // -1: none chosen
    list_->setCurrentRow(row);
    if (row >= 0) list_->scrollToItem(list_->item(row));
    TellChosen(*list_, edit_, row);
}

void FindListControl::ShowNode(int node) {
    // As a search hit: in the centre, not recorded in the history.
    hooks_.guarded([&] {
        MapState& state = *hooks_.state;
        if (node < 1 || node > state.Nodes().Count) return;  // the map changed meanwhile
        state.grid.SelNode = node;
        ShowInCentre(state, node, *hooks_.ui);
    });
    Close();
}

bool FindListControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &edit_) return false;
    switch (event->type()) {
        case QEvent::FocusOut:
            Close();
            return false;
        case QEvent::Resize:
        case QEvent::Move:
            if (Shown()) Place();
            return false;
        case QEvent::KeyPress:
            break;
        default:
            return false;
    }
    if (!Shown()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        case Qt::Key_Down:
            Choose(+1);
            return true;
        case Qt::Key_Up:
            Choose(-1);
            return true;
        case Qt::Key_Escape:
            if (ChosenRow() >= 0) TellChosen(*list_, edit_, -1);
            Close();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const int row = ChosenRow();
            if (row < 0) return false;  // the search box's own search
            const int node = rows_[std::size_t(row)].node;
            // Ctrl+Enter runs the attachment; a node without one is shown, as a click does.
            if ((key->modifiers() & Qt::ControlModifier) &&
                !hooks_.state->Nodes().Items[node].Attach.empty()) {
                hooks_.guarded([&] { hooks_.launch(node); });
                return true;
            }
            ShowNode(node);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace zelvane
