/*
 * Asks the host whether the device may be opened for reading or writing and turns a refusal into
 * the user's text: with a missing-rights note, flagged as needsRights, or else carrying the host's
 * own reason.
 */
#include "DeviceAccessRefusal.h"

#include "DriveTexts.h"
#include "JobTexts.h"
#include "host/DeviceAccess.h"

#include <QObject>

namespace {

DeviceAccessRefusal Refusal(const QString& name, const QString& device, host::DeviceUse use,
                            const char* needsRights, const char* refused) {
    const host::DeviceAccess access = host::CheckDeviceAccess(device, use);
    if (access.allowed)
        return {};
    // The rights note is added on its own line after the refusal.
    if (access.needsRights)
        return {QObject::tr(needsRights).arg(name, device) + u'\n' +
                    QObject::tr(kNoAdministratorRights),
                true};
    return {QObject::tr(refused).arg(name, device, access.reason), false};
}

} // namespace

DeviceAccessRefusal SourceAccessRefusal(const QString& name, const QString& device) {
    return Refusal(name, device, host::DeviceUse::Read, kSourceNeedsRights, kSourceNotReadable);
}

DeviceAccessRefusal TargetAccessRefusal(const QString& name, const QString& device) {
    return Refusal(name, device, host::DeviceUse::Write, kTargetNeedsRights, kTargetNotWritable);
}
