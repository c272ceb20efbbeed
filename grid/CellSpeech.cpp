/*
 * Builds what a screen reader says for one grid cell. CellPlace names the cell's place relative to
 * the centre, Attachment describes what the node links to, and FirstLine takes the note's first
 * line. SpeechForCell checks that the cell holds a node, then joins these parts with "，" into the
 * description, with the node's name kept apart. An out-of-range or empty cell gives an empty name
 * and description.
 */
#include "grid/CellSpeech.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "platform/FileInfo.h"
#include "platform/QtText.h"
#include "settings/AttachmentPlace.h"
#include "settings/PathHelpers.h"

namespace zelvane {
namespace {

// The last name of a path, a trailing separator left out.
QString LastName(const QString& path) {
    QString p = path;
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\'))) p.chop(1);
    const qsizetype cut = std::max(p.lastIndexOf(u'/'), p.lastIndexOf(u'\\'));
    // With no separator, or with one only as the last character, the whole trimmed path is
    // returned.
    return cut >= 0 && cut + 1 < p.size() ? p.mid(cut + 1) : p;
}

QString FirstLine(const QString& text) {
    // Either CR or LF ends the line, so both Windows and Unix line breaks work.
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return (end < 0 ? text : text.left(end)).trimmed();
}

QString Attachment(const TNode& node, const std::vector<std::string>& folders) {
    // The attachment text is checked too, so a node whose flag is unset but whose attachment looks
    // like a web address is still spoken as an address.
    if (node.IsUrl || IsWebAddress(node.Attach)) {
        const QString address = GbToQString(node.Attach).trimmed();
        return address.isEmpty() ? QStringLiteral("网址") : QStringLiteral("网址 ") + address;
    }
    if (node.Attach.empty()) return {};
    // The resolved path is used only for the existence and type checks; the spoken name comes from
    // the attachment as stored.
    const std::string resolved = ResolveAttachment(node.Attach, folders);
    const QString name = LastName(GbToQString(node.Attach));
    if (ProbePath(resolved) == PathKind::Missing)
        return QStringLiteral("附件 %1，文件不存在").arg(name);
    QString kind = GetFileTypeName(resolved);
    if (kind.isEmpty()) kind = QStringLiteral("附件");
    return kind + u' ' + name;
}

}  // namespace

QString CellPlace(int col, int row) {
    if (col == kCentreCol && row == kChainRow) return QStringLiteral("当前节点");
    // Rows above the chain row, and chain-row cells left of the centre, are on the father side.
    const bool father = row < kChainRow || (row == kChainRow && col < kCentreCol);
    const QString who = father ? QStringLiteral("父节点") : QStringLiteral("子节点");
    if (row != kChainRow) return who + QStringLiteral("（其他）");
    // For example, the chain-row cell three columns right of the centre gives steps 3 and
    // "子节点（链上第3层）"; one step gives just "链上".
    const int steps = col < kCentreCol ? kCentreCol - col : col - kCentreCol;
    return steps == 1 ? who + QStringLiteral("（链上）")
                      : who + QStringLiteral("（链上第%1层）").arg(steps);
}

CellSpeech SpeechForCell(const MapState& state, int col, int row,
                         const std::vector<std::string>& folders) {
    if (col < 0 || col >= kGridCols || row < 0 || row >= kGridRows) return {};
    const int n = state.grid.CellNode[col][row];
    if (!HoldsNode(n)) return {};
    const TNode& node = state.Nodes().Items[n];
    QStringList parts{CellPlace(col, row)};
    const QString attachment = Attachment(node, folders);
    if (!attachment.isEmpty()) parts << attachment;
    const QString note = FirstLine(GbToQString(node.Note));
    if (!note.isEmpty()) parts << QStringLiteral("备注：") + note;
    // simplified() collapses runs of whitespace and line breaks into single spaces, so the name is
    // spoken as one line.
    QString name = GbToQString(node.Name).simplified();
    // A node without a name is still a node: say so rather than nothing.
    if (name.isEmpty()) name = QStringLiteral("（无名称）");
    return {name, parts.join(QStringLiteral("，"))};
}

}  // namespace zelvane
