// libudev's monitor on the block subsystem. Where udevd runs, its events
// come after it has made the nodes and links; without udevd (a minimal
// system, a container) the kernel's own events are read, the nodes being
// the kernel's devtmpfs.
#include "host/DeviceMonitor.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <libudev.h>

namespace host {

struct DeviceMonitor::Source {
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;

    ~Source() {
        notifier.reset();
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
    }

    bool Open() {
        context = udev_new();
        if (!context)
            return false;
        const bool udevd = QFileInfo::exists(QStringLiteral("/run/udev/control"));
        monitor = udev_monitor_new_from_netlink(context, udevd ? "udev" : "kernel");
        return monitor &&
               udev_monitor_filter_add_match_subsystem_devtype(monitor, "block", nullptr) >= 0 &&
               udev_monitor_enable_receiving(monitor) >= 0;
    }

    // Takes every waiting event: what changed is read afresh from the system.
    void Drain() {
        while (udev_device* device = udev_monitor_receive_device(monitor))
            udev_device_unref(device);
    }
};

DeviceMonitor::DeviceMonitor(std::function<void()> changed) : m_source(std::make_unique<Source>()) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(200);
    QObject::connect(&m_settle, &QTimer::timeout, std::move(changed));
    if (!m_source->Open()) {
        m_source.reset();
        return;
    }
    m_source->notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_source->monitor),
                                                           QSocketNotifier::Read);
    QObject::connect(m_source->notifier.get(), &QSocketNotifier::activated, [this] {
        m_source->Drain();
        m_settle.start();
    });
}

DeviceMonitor::~DeviceMonitor() = default;

bool DeviceMonitor::IsWatching() const {
    return m_source != nullptr;
}

} // namespace host
