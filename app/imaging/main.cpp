// Tolvane: start the main window, act on the arguments, then the event loop.
#include "MainFrm.h"
#include "QtMessageService.h"
#include "RightsNotice.h"
#include "StartArguments.h"
#include "TerminalAnswer.h"
#include "host/HostQueries.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Answered before any window: a terminal without a display gets it too.
    if (const auto answer = TerminalAnswer(StartArgumentsOf(argc, argv))) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    QApplication app(argc, argv);
    // Read after Qt took its own options (-platform, -style ...) out of argv.
    const QStringList arguments = StartArgumentsOf(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(TOLVANE_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(TOLVANE_APP_ID)));
    QtMessageService messages;
    TMainForm form(messages);
    form.CreateSearchForm();
    form.show();
    if (!host::HasAdministratorRights())
        NoteMissingAdministratorRights(form);
    if (StartWithArguments(form, arguments))
        return 0;
    return QApplication::exec();
}
