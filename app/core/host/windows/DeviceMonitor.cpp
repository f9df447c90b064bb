// WM_DEVICECHANGE reaches every top-level window: a native event filter
// sees the arrival and removal of volumes and disks.
#include "host/DeviceMonitor.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

#include <dbt.h>

namespace host {

// Watches the application's native messages; the settle timer it starts is owned by the monitor.
struct DeviceMonitor::Source : QAbstractNativeEventFilter {
    QTimer* settle = nullptr;

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const auto* msg = static_cast<const MSG*>(message);
        // Only an arrival or a completed removal restarts the timer, so a burst of messages gives
        // one call of the changed function, 200 ms after the last message.
        if (msg->message == WM_DEVICECHANGE &&
            (msg->wParam == DBT_DEVICEARRIVAL || msg->wParam == DBT_DEVICEREMOVECOMPLETE))
            settle->start();
        // Returning false passes the message on to Qt and to any other filters.
        return false;
    }
};

DeviceMonitor::DeviceMonitor(std::function<void()> changed) : m_source(std::make_unique<Source>()) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(200);
    QObject::connect(&m_settle, &QTimer::timeout, std::move(changed));
    m_source->settle = &m_settle;
    QCoreApplication::instance()->installNativeEventFilter(m_source.get());
}

// The filter is removed only while the application object still exists.
DeviceMonitor::~DeviceMonitor() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_source.get());
}

bool DeviceMonitor::IsWatching() const {
    return true;
}

} // namespace host
