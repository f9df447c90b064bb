// The process log view and the saving of the log.
#include "PellinMain.h"

#include "LogText.h"
#include "MessageService.h"
#include "PellinConsts.h"
#include "PellinInfo.h"
#include "ShownText.h"
#include "host/PathFacts.h"
#include "logdlg.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>

using namespace pellin_text;

// A text with line breaks becomes one log line per line. Whatever else the
// line holds that does not show (a tab, an escape sequence, a byte of a name
// that is no UTF-8) is written as a visible escape; a name's own line break
// is escaped where the name is put into its text.
void TPellinMainForm::AppendLog(const QString& text) {
    static const QRegularExpression lineBreak("\r\n|\n|\r");
    for (const QString& line : text.split(lineBreak))
        txtRepairLog->appendPlainText(ShownText(line));
    txtRepairLog->verticalScrollBar()->setValue(txtRepairLog->verticalScrollBar()->maximum());
}

QStringList TPellinMainForm::LogLines() const {
    const QString text = txtRepairLog->toPlainText();
    return text.isEmpty() ? QStringList() : text.split('\n');
}

void TPellinMainForm::btnSaveLogClick() {
    if (SaveLogDialog->exec() != QDialog::Accepted || SaveLogDialog->selectedFiles().isEmpty())
        return;
    SaveLogFile(host::PathOnDisk(SaveLogDialog->selectedFiles().constFirst()),
                SaveLogDialog->IncludeSysInfo());
}

// Lines end with the platform's line end, in the locale's encoding (UTF-8).
// No line may break in two where it holds a control character of its own.
bool TPellinMainForm::SaveLogFile(const QString& fileName, bool includeSysInfo) {
    QStringList lines;
    if (includeSysInfo)
        GetLogWithSysInfo(lines);
    else
        lines = LogLines();
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += ShownText(line).toLocal8Bit() + kLogLineEnd;
    QFile file;
    std::optional<QString> failure = host::OpenFile(file, fileName, QIODevice::WriteOnly);
    // A full disk may only show when the buffered bytes are flushed.
    if (!failure && (file.write(bytes) != bytes.size() || !file.flush()))
        failure = file.errorString();
    if (failure) {
        Messages().Error(
            this, tr(kCannotSaveLog).arg(ShownText(QDir::toNativeSeparators(fileName)), *failure));
        return false;
    }
    return true;
}

void TPellinMainForm::GetLogWithSysInfo(QStringList& lines) {
    lines << kSeparatorLine << tr(kLogInfoHeading) << kSeparatorLine;
    AddSystemInfo(lines);
    AddSettingInfo(lines);
    lines << QString() << QString() << kSeparatorLine << tr(kLogHeading) << kSeparatorLine;
    lines << LogLines();
    lines << kSeparatorLine;
}
