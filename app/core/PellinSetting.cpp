/*
 * Saves and loads the framework's four settings through a settings store named by the program
 * name, one key per field.
 */
#include "PellinSetting.h"

TPellinSetting::TPellinSetting(QString programName) : FProgramName(std::move(programName)) {}

void TPellinSetting::SaveSetting() {
    TSettingsStore store(FProgramName);
    store.WriteString(QStringLiteral("OpenDirectory"), OpenDirectory);
    store.WriteNumber(QStringLiteral("OpenFilterIndex"), OpenFilterIndex);
    store.WriteNumber(QStringLiteral("SaveFilterIndex"), SaveFilterIndex);
    store.WriteBool(QStringLiteral("AutoUpdate"), AutoUpdate);
}

// A key that is missing falls back to its default: the subclass's default open folder, filter
// index 1 for both dialogs, and the update check on.
void TPellinSetting::LoadSetting() {
    const TSettingsStore store(FProgramName);
    OpenDirectory = store.ReadString(QStringLiteral("OpenDirectory"), GetDefaultOpenDirectory());
    OpenFilterIndex = store.ReadNumber(QStringLiteral("OpenFilterIndex"), 1);
    SaveFilterIndex = store.ReadNumber(QStringLiteral("SaveFilterIndex"), 1);
    AutoUpdate = store.ReadBool(QStringLiteral("AutoUpdate"), true);
}
