/*
 * Opens a URL through the one process-wide handler if set, otherwise through the host openers,
 * falling back to QDesktopServices. ShellLaunch also tries the desktop opener; any outcome but
 * NotOurs decides the result, true only for Started.
 */
#include "ShellOpen.h"

#include "host/HostQueries.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace {

// A function-local static: every caller shares one handler, created on first use.
ShellOpenReportingHandler& Handler() {
    static ShellOpenReportingHandler handler;
    return handler;
}

} // namespace

bool ShellOpen(const QUrl& target) {
    if (Handler())
        return Handler()(target);
    const host::OpenOutcome outcome = host::OpenForInvokingUser(target);
    if (outcome != host::OpenOutcome::NotOurs)
        return outcome == host::OpenOutcome::Started;
    return QDesktopServices::openUrl(target);
}

bool ShellLaunch(const QUrl& target) {
    if (Handler())
        return Handler()(target);
    host::OpenOutcome outcome = host::OpenForInvokingUser(target, host::OpenerVerdict::Answered);
    if (outcome == host::OpenOutcome::NotOurs)
        outcome = host::RunDesktopOpener(target, host::OpenerVerdict::Answered);
    if (outcome != host::OpenOutcome::NotOurs)
        return outcome == host::OpenOutcome::Started;
    return QDesktopServices::openUrl(target);
}

void SetShellOpenHandler(ShellOpenHandler handler) {
    if (!handler) {
        Handler() = nullptr;
        return;
    }
    // The plain handler returns nothing, so the wrapper reports success on every call.
    Handler() = [handler = std::move(handler)](const QUrl& target) {
        handler(target);
        return true;
    };
}

void SetShellOpenReportingHandler(ShellOpenReportingHandler handler) {
    Handler() = std::move(handler);
}

// Opens the HTML file beside the executable with its base name, e.g. "app" gives "app.html"; the
// result is ignored.
void OpenHelpFile() {
    const QFileInfo program(QCoreApplication::applicationFilePath());
    ShellOpen(QUrl::fromLocalFile(program.dir().filePath(program.completeBaseName() + ".html")));
}
