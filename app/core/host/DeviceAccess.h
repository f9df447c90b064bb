// Whether this process may open a drive or disk as a job will, asked before
// any question whose Yes would need it: a question is never offered that
// the job could not carry out.
#pragma once

#include <QString>

namespace host {

enum class DeviceUse { Read, Write };

struct DeviceAccess {
    bool allowed = true;
    // Refused for want of administrator rights, which the process lacks.
    bool needsRights = false;
    QString reason; // the system's words for a refusal
};

DeviceAccess CheckDeviceAccess(const QString& device, DeviceUse use);

} // namespace host
