/*
 * Converts node time stamps, stored as fractional days counted from 1899-12-30 in local time, to
 * and from QDateTime. The conversion also formats a stamp as the "创建于" caption.
 */
#include "dialogs/NodeTime.h"

#include <cmath>

namespace zelvane {
namespace {

const QDate kDayZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

}  // namespace

double NowAsNodeTime() {
    const QDateTime now = QDateTime::currentDateTime();
    // The whole days come from the date and the fraction from the milliseconds since midnight:
    // noon on 1900-01-01 gives 2 + 43200000 / 86400000 = 2.5.
    return double(kDayZero.daysTo(now.date())) + now.time().msecsSinceStartOfDay() / kMsPerDay;
}

QDateTime NodeTimeToDateTime(double days) {
    // A stamp that is NaN, infinite or out of range is shown as day 0, 1899-12-30 00:00.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6) days = 0;  // beyond year 9999
    // Before day 0 the fraction still counts forwards from midnight, as the stamp stores it.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    // Rounding can reach a full day: a fraction of 0.99999999999 gives 86400000 ms, which the
    // check below carries to 00:00 of the next day.
    qint64 ms = std::llround(fraction * kMsPerDay);
    QDate date = kDayZero.addDays(qint64(whole));
    if (ms >= qint64(kMsPerDay)) {
        date = date.addDays(1);
        ms = 0;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QString NodeTimeCaption(double days) {
    return NodeTimeToDateTime(days).toString(QStringLiteral("'创建于 'yy-MM-dd'  'HH:mm:ss"));
}

}  // namespace zelvane
