/*
 * Asks the questions before writing an output file through callbacks the caller supplies: a wrong
 * extension, then a missing folder (created on Yes), then, for an output that already exists,
 * continuing its rescue or overwriting it. Any No, or a folder that cannot be created, returns
 * false before anything is written.
 */
#include "OutputQuestions.h"

#include "JobTexts.h"
#include "RescuePlan.h"
#include "ShownText.h"
#include "host/HostQueries.h"
#include "host/PathFacts.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Every question is translated under one fixed context, so both front ends get the same translated
// wording.
QString Text(const char* text) {
    return QCoreApplication::translate("TPellinMainForm", text);
}

} // namespace

QString OutputFolder(const QString& output) {
    // The inner absoluteFilePath resolves a relative path first: "out/a.img" with the working
    // folder /home/u gives /home/u/out.
    return QFileInfo(QFileInfo(output).absoluteFilePath()).absolutePath();
}

bool PrepareOutputFolder(const QString& output, const OutputQuestions& questions) {
    const QString folder = OutputFolder(output);
    // Anything but a folder standing there is no folder to write into.
    if (host::IsFolderPath(folder))
        return true;
    if (!questions.ask(Text(kWarningMissingPath)
                           .arg(ShownText(folder), ShownText(host::FileNamePart(output)))))
        return false;
    if (host::MakeFolderPath(folder))
        return true;
    questions.error(Text(kCannotCreateDir).arg(ShownText(folder)));
    return false;
}

bool AskOutputQuestions(const QString& output, bool validExtension,
                        const OutputQuestions& questions, const QString& rescueMap,
                        bool* continueRescue) {
    const QString name = ShownText(host::FileNamePart(output));
    if (!validExtension && !questions.ask(Text(kWarningExtension).arg(name)))
        return false;
    if (!PrepareOutputFolder(output, questions))
        return false;
    if (!questions.exists(output))
        return true;
    // Continuing a rescue is offered only when the caller passed continueRescue and the map file
    // exists; a No falls through to the overwrite question.
    if (continueRescue && RescueMapExists(rescueMap) &&
        questions.ask(Text(kWarningContinueRescue).arg(name, ShownText(rescueMap)))) {
        *continueRescue = true;
        return true;
    }
    // A front end that sets no askOverwrite gets the overwrite question through its plain ask.
    const auto& askOverwrite = questions.askOverwrite ? questions.askOverwrite : questions.ask;
    return askOverwrite(Text(kWarningFileExists).arg(name));
}
