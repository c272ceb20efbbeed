// A node's time stamp (days since 1899-12-30, local time) and its label text.
#pragma once

#include <QDateTime>
#include <QString>

namespace zelvane {

double NowAsNodeTime();
QDateTime NodeTimeToDateTime(double days);
// "创建于 YY-MM-DD  HH:NN:SS"
QString NodeTimeCaption(double days);

}  // namespace zelvane
