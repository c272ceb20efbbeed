#include "grid/NodeToolTip.h"

#include <QStringList>

#include "platform/QtText.h"

namespace zelvane {
namespace {

// Escaped, with the note's line breaks kept.
QString Html(const std::string& bytes) {
    return GbToQString(bytes).toHtmlEscaped().replace(u'\n', QLatin1String("<br>"));
}

}  // namespace

QString NodeToolTip(const TNode& node) {
    QStringList lines;
    if (!node.Name.empty()) lines << QStringLiteral("<b>%1</b>").arg(Html(node.Name));
    if (!node.Note.empty()) lines << QStringLiteral("备注：%1").arg(Html(node.Note));
    if (!node.Attach.empty()) {
        lines << QStringLiteral("%1：%2").arg(
            node.IsUrl ? QStringLiteral("网址") : QStringLiteral("附件"), Html(node.Attach));
    }
    if (!node.Param.empty()) lines << QStringLiteral("参数：%1").arg(Html(node.Param));
    if (lines.isEmpty()) return {};
    // qt: the tooltip takes it as rich text even when no tag is in it.
    return QStringLiteral("<qt>%1</qt>").arg(lines.join(QLatin1String("<br>")));
}

}  // namespace zelvane
