// Why a job may not open the drive or disk it is to read or write, in the
// user's words, asked before any question whose Yes would need it. A
// refusal for want of administrator rights goes on with the notice the
// window gives at its start.
#pragma once

#include <QString>

struct DeviceAccessRefusal {
    QString text; // empty when the job may open it
    bool needsRights = false;

    bool IsNone() const { return text.isEmpty(); }
};

// `name` is the name the user chose, `device` the path the engine opens.
DeviceAccessRefusal SourceAccessRefusal(const QString& name, const QString& device);
DeviceAccessRefusal TargetAccessRefusal(const QString& name, const QString& device);
