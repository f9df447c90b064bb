/*
 * Adds the product's fields to the framework's settings. SaveSetting and LoadSetting run the base
 * class first, then write or read each field under its own key in the store named by StoreName. On
 * load, each missing key takes a default: ReplaceData 0, the host's long temporary directory,
 * BufSize 512, verification on, used areas only off, no retries.
 */
#include "Setting.h"

#include "host/HostQueries.h"

QString TSetting::GetDefaultOpenDirectory() const {
    // No product default; the empty string is returned.
    return {};
}

void TSetting::SaveSetting() {
    TPellinSetting::SaveSetting();
    TSettingsStore store(StoreName());
    store.WriteNumber(QStringLiteral("ReplaceData"), ReplaceData);
    store.WriteString(QStringLiteral("TempDir"), TempDir);
    store.WriteNumber(QStringLiteral("BufSize"), BufSize);
    store.WriteBool(QStringLiteral("VerifyAfterWriting"), VerifyAfterWriting);
    // Written as a signed number; LoadSetting range-checks it when read back.
    store.WriteNumber(QStringLiteral("RescueRetries"), static_cast<int32_t>(RescueRetries));
    store.WriteBool(QStringLiteral("UsedAreasOnly"), UsedAreasOnly);
}

void TSetting::LoadSetting() {
    TPellinSetting::LoadSetting();
    const TSettingsStore store(StoreName());
    // Only the low 8 bits of a stored number are a byte value.
    ReplaceData = static_cast<uint8_t>(store.ReadNumber(QStringLiteral("ReplaceData"), 0));
    TempDir = store.ReadString(QStringLiteral("TempDir"), host::LongTemporaryDirectory());
    BufSize = store.ReadNumber(QStringLiteral("BufSize"), 512);
    VerifyAfterWriting = store.ReadBool(QStringLiteral("VerifyAfterWriting"), true);
    UsedAreasOnly = store.ReadBool(QStringLiteral("UsedAreasOnly"), false);
    // A stored count out of the option's range is taken as none.
    const int32_t retries = store.ReadNumber(QStringLiteral("RescueRetries"), 0);
    // A stored -1 or 101 becomes 0, while 100 is kept.
    RescueRetries = retries >= 0 && retries <= 100 ? static_cast<uint32_t>(retries) : 0;
}
