// The process log view and the saving of the log.
#include "PellinMain.h"

#include "LogText.h"
#include "MessageService.h"
#include "PellinConsts.h"
#include "PellinInfo.h"
#include "logdlg.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>

using namespace pellin_text;

// A text with line breaks becomes one log line per line.
void TPellinMainForm::AppendLog(const QString& text) {
    static const QRegularExpression lineBreak("\r\n|\n|\r");
    for (const QString& line : text.split(lineBreak))
        txtRepairLog->appendPlainText(line);
    txtRepairLog->verticalScrollBar()->setValue(txtRepairLog->verticalScrollBar()->maximum());
}

QStringList TPellinMainForm::LogLines() const {
    const QString text = txtRepairLog->toPlainText();
    return text.isEmpty() ? QStringList() : text.split('\n');
}

void TPellinMainForm::btnSaveLogClick() {
    if (SaveLogDialog->exec() != QDialog::Accepted || SaveLogDialog->selectedFiles().isEmpty())
        return;
    SaveLogFile(SaveLogDialog->selectedFiles().constFirst(), SaveLogDialog->IncludeSysInfo());
}

// Lines end with the platform's line end, in the locale's encoding (UTF-8).
bool TPellinMainForm::SaveLogFile(const QString& fileName, bool includeSysInfo) {
    QStringList lines;
    if (includeSysInfo)
        GetLogWithSysInfo(lines);
    else
        lines = LogLines();
    QFile file(fileName);
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLocal8Bit() + kLogLineEnd;
    // A full disk may only show when the buffered bytes are flushed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        Messages().Error(
            this, tr(kCannotSaveLog).arg(QDir::toNativeSeparators(fileName), file.errorString()));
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
