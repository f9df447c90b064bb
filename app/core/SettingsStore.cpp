/*
 * Opens the program's settings through the host layer and keeps the group "Misc" entered for the
 * store's whole life, so every key read or written lies inside that group. The destructor leaves
 * the group and syncs. Numbers keep the form they were stored in: text stays text and a number
 * stays a number. Booleans are written as "1" or "0" text and read back through the number path.
 */
#include "SettingsStore.h"

#include "host/HostQueries.h"

#include <QSettings>

QString ProgramName() {
    return ProgramNameOf(host::ProgramFilePath());
}

// For "/opt/tool/app.bin" the file name is "app.bin", its last dot is at 3, and the result is
// "app"; "data.tar.gz" gives "data.tar", and a name with no dot is returned whole.
QString ProgramNameOf(const QString& programPath) {
    const QString fileName = host::FileNamePart(programPath);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

TSettingsStore::TSettingsStore(const QString& programName)
    : m_settings(host::OpenProgramSettings(programName)) {
    // Entered once here and left once in the destructor; copying is deleted, so no second store
    // can leave the group early.
    m_settings->beginGroup(QStringLiteral("Misc"));
}

TSettingsStore::~TSettingsStore() {
    m_settings->endGroup();
    // Leaves the group first, then writes any pending values out as the store goes away.
    m_settings->sync();
}

QString TSettingsStore::ReadString(const QString& name, const QString& fallback) const {
    const QVariant value = m_settings->value(name);
    if (!value.isValid())
        return fallback;
    // An INI file reads an unquoted text with commas as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

void TSettingsStore::WriteString(const QString& name, const QString& value) {
    m_settings->setValue(name, value);
}

int32_t TSettingsStore::ReadNumber(const QString& name, int32_t fallback) const {
    const QVariant value = m_settings->value(name);
    if (!value.isValid())
        return fallback;
    bool ok = false;
    // Text is parsed in base 10, so "010" reads as 10. Text such as "abc", or a number outside
    // int's range, leaves ok false and gives the fallback.
    const int number =
        value.typeId() == QMetaType::QString ? value.toString().toInt(&ok, 10) : value.toInt(&ok);
    return ok ? number : fallback;
}

void TSettingsStore::WriteNumber(const QString& name, int32_t value) {
    // Looks at the value already stored. A key that reads back as text, such as an INI entry, is
    // rewritten as decimal text; a missing key reads as invalid and is written as a number.
    if (m_settings->value(name).typeId() == QMetaType::QString)
        m_settings->setValue(name, QString::number(value));
    else
        m_settings->setValue(name, value);
}

bool TSettingsStore::ReadBool(const QString& name, bool fallback) const {
    // "1" and "0" come back through ReadNumber, where any non-zero value such as "2" is true; text
    // that does not parse gives the fallback as 1 or 0.
    return ReadNumber(name, fallback ? 1 : 0) != 0;
}

void TSettingsStore::WriteBool(const QString& name, bool value) {
    WriteString(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}
