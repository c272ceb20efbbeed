/*
 * Shows each conflict of a merge as one table row with two radio buttons, this machine's value and
 * the other place's, starting on the side the merge already chose. Rows that cannot be decided
 * keep only the chosen button enabled and store an empty key, and Choose and TakeTheirs skip those
 * rows. After the dialog closes, TakeTheirs gathers the keys of the rows left on the other side.
 */
#include "dialogs/ConflictDialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "merge/NodeFields.h"
#include "platform/QtText.h"

namespace zelvane {
namespace {

// Node 0 stands for the new-node template. A number above Count has no entry to name and is shown
// as its number. Any other node shows its name in quotes, turned from map bytes to text.
QString NodeName(const TNodes& map, Word node) {
    if (node == 0) return QStringLiteral("新节点的模板");
    if (node > map.Count) return QStringLiteral("节点 %1").arg(node);
    return QStringLiteral("“%1”").arg(GbToQString(map.Items[node].Name));
}

// An empty value shows as "（空）" so the cell is never blank.
QString ShownValue(const std::string& bytes) {
    const QString text = GbToQString(bytes);
    return text.isEmpty() ? QStringLiteral("（空）") : text;
}

}  // namespace

// Each kind has its own wording; a kind outside the switch gives an empty string.
QString ConflictSubject(const Conflict& c, const TNodes& merged) {
    switch (c.kind) {
        case ConflictKind::Field:
            return NodeName(merged, c.node) + QStringLiteral("的") + QString::fromUtf8(FieldCaption(c.field));
        case ConflictKind::Root:
            return QStringLiteral("根节点");
        case ConflictKind::LinkLimit:
            return QStringLiteral("链接 %1 → %2（列表最多 15 项）")
                .arg(NodeName(merged, c.father), NodeName(merged, c.son));
        case ConflictKind::MapFull:
            // Takes the name from the other version's bytes, the side that holds the node.
            return QStringLiteral("节点“%1”（地图最多 1023 个节点）").arg(GbToQString(c.theirs));
    }
    return {};
}

ConflictDialog::ConflictDialog(const MergeResult& merged, const QString& source, QWidget* owner)
    : QDialog(owner) {
    setObjectName(QStringLiteral("ConflictDialog"));
    setWindowTitle(QStringLiteral("合并冲突"));
    auto* layout = new QVBoxLayout(this);
    Hint = new QLabel(
        QStringLiteral("地图在其他位置（%1）也改过，下面各项两边改得不一样。"
                       "请为每一项选择要保留的值，默认保留本机的值；没选上的版本会存入备份。")
            .arg(source),
        this);
    Hint->setWordWrap(true);
    layout->addWidget(Hint);
    Table = new QTableWidget(int(merged.conflicts.size()), 3, this);
    Table->setObjectName(QStringLiteral("ConflictTable"));
    Table->setAccessibleName(QStringLiteral("冲突"));
    Table->setHorizontalHeaderLabels(
        {QStringLiteral("项目"), QStringLiteral("本机的值"), QStringLiteral("其他位置的值")});
    Table->verticalHeader()->hide();
    Table->setSelectionMode(QAbstractItemView::NoSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const TNodes& map = *merged.map;
    for (int row = 0; row < int(merged.conflicts.size()); ++row) {
        const Conflict& c = merged.conflicts[std::size_t(row)];
        Table->setItem(row, 0, new QTableWidgetItem(ConflictSubject(c, map)));
        QString ours, theirs;
        // Starts from the merge's flag; the link-limit and full-map cases below always set it to
        // false.
        bool choosable = c.choosable;
        switch (c.kind) {
            case ConflictKind::Field:
                ours = ShownValue(c.ours);
                theirs = ShownValue(c.theirs);
                break;
            case ConflictKind::Root:
                ours = NodeName(map, c.oursRoot);
                theirs = NodeName(map, c.theirsRoot);
                break;
            case ConflictKind::LinkLimit:
                // `from` tells which side holds the link: the side it names reads "有这个链接", the
                // other "没有".
                ours = c.from == Side::Ours ? QStringLiteral("有这个链接") : QStringLiteral("没有");
                theirs = c.from == Side::Theirs ? QStringLiteral("有这个链接") : QStringLiteral("没有");
                choosable = false;
                break;
            case ConflictKind::MapFull:
                ours = QStringLiteral("没有这个节点");
                theirs = QStringLiteral("有这个节点");
                choosable = false;
                break;
        }
        // Button ids 0 and 1 in each group stand for the two sides, which checkedId and Choose
        // rely on.
        auto* group = new QButtonGroup(this);
        for (int side = 0; side < 2; ++side) {
            auto* button = new QRadioButton(side == 0 ? ours : theirs, Table);
            button->setToolTip(button->text());
            // Without a choice only the chosen side's button stays enabled: with chosen Theirs,
            // side == int(true) holds for side 1 only.
            button->setEnabled(choosable || side == int(c.chosen == Side::Theirs));
            group->addButton(button, side);
            Table->setCellWidget(row, 1 + side, button);
        }
        // Checks the merge's side, so an untouched row keeps the merged value.
        group->button(c.chosen == Side::Theirs ? 1 : 0)->setChecked(true);
        groups_.push_back(group);
        // An empty key marks a row that Choose and TakeTheirs must leave alone.
        keys_.push_back(choosable ? c.key : std::string());
    }
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Table->resizeRowsToContents();
    layout->addWidget(Table);
    auto* buttons = new QHBoxLayout;
    AllOursButton = new QPushButton(QStringLiteral("全部用本机的(&M)"), this);
    AllTheirsButton = new QPushButton(QStringLiteral("全部用其他位置的(&T)"), this);
    OkButton = new QPushButton(QStringLiteral("确定"), this);
    OkButton->setDefault(true);
    buttons->addWidget(AllOursButton);
    buttons->addWidget(AllTheirsButton);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    layout->addLayout(buttons);
    connect(AllOursButton, &QPushButton::clicked, this, [this] {
        // Choose skips undecidable rows, so these buttons never move a disabled radio button.
        for (int row = 0; row < Rows(); ++row) Choose(row, false);
    });
    connect(AllTheirsButton, &QPushButton::clicked, this, [this] {
        for (int row = 0; row < Rows(); ++row) Choose(row, true);
    });
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    // Grows 30 pixels per row up to ten rows: 3 rows give a height of 290, and 25 rows stop at
    // 500.
    resize(620, 200 + 30 * std::min(Rows(), 10));
}

void ConflictDialog::Choose(int row, bool theirs) {
    // Ignores rows out of range and rows that offer no choice.
    if (row < 0 || row >= Rows() || keys_[std::size_t(row)].empty()) return;
    groups_[std::size_t(row)]->button(theirs ? 1 : 0)->setChecked(true);
}

// Rows without a key are skipped; equal keys from several rows collapse to one entry.
std::set<std::string> ConflictDialog::TakeTheirs() const {
    std::set<std::string> keys;
    for (int row = 0; row < Rows(); ++row)
        if (!keys_[std::size_t(row)].empty() && groups_[std::size_t(row)]->checkedId() == 1)
            keys.insert(keys_[std::size_t(row)]);
    return keys;
}

}  // namespace zelvane
