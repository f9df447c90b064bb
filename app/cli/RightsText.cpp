/*
 * Builds the terminal's refusal texts: the refusal, a newline, then the translated line telling
 * the user to run the program with sudo.
 */
#include "RightsText.h"

#include "DriveTexts.h"

#include <QObject>

namespace {

constexpr char kRunWithSudo[] = "Run tolvane-cli with sudo, as in 'sudo tolvane-cli list'.";

} // namespace

QString RightsNotice() {
    return WithSudoLine(QObject::tr(kNoAdministratorRights));
}

QString WithSudoLine(const QString& refusal) {
    return refusal + u'\n' + QObject::tr(kRunWithSudo);
}
