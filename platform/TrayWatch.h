// Whether the desktop shows a system tray, followed while the program runs:
// a tray host can start after the program, or go away.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace zelvane {

class TrayWatch : public QObject {
    Q_OBJECT
public:
    using Probe = std::function<bool()>;
    // `probe` tells whether a tray is there now (default: SystemTrayPresent).
    explicit TrayWatch(QObject* parent = nullptr, Probe probe = {}, int intervalMs = 2000);

    // The answer of the last look (a first look is taken when asked before
    // Start).
    bool Available();
    // Looks now and then every interval; start it after the first frame.
    void Start();

signals:
    void changed(bool available);

private:
    void Look();

    Probe probe_;
    QTimer timer_;
    bool looked_ = false;
    bool available_ = false;
};

}  // namespace zelvane
