// Tells when a drive or disk is attached or removed (Linux: udev's netlink
// events through libudev; Windows: the system's device-change
// notifications), so that the drive lists can follow the machine.
#pragma once

#include <QTimer>

#include <functional>
#include <memory>

namespace host {

class DeviceMonitor {
  public:
    // `changed` runs on the thread that made the monitor, once per burst of
    // events, a fifth of a second after its last: attaching a disk brings
    // one event for it and one for each of its partitions.
    explicit DeviceMonitor(std::function<void()> changed);
    ~DeviceMonitor();
    DeviceMonitor(const DeviceMonitor&) = delete;
    DeviceMonitor& operator=(const DeviceMonitor&) = delete;

    // False when the system gives no events; the lists then follow only a
    // refresh.
    bool IsWatching() const;

  private:
    struct Source; // the system's event source, one per OS
    QTimer m_settle;
    std::unique_ptr<Source> m_source;
};

} // namespace host
