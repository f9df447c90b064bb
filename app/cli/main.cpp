// tolvane-cli: Tolvane's clone, restore and verify from a terminal or a
// script, on the same engine client, drive list and checks as the window.
#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "PathBytes.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// The operands as the system gave them, after Qt took its own options: a
// file name that is no UTF-8 comes through byte for byte.
QStringList OperandsOf(int argc, const char* const* argv) {
    QStringList operands;
    for (int i = 1; i < argc; ++i)
        operands << PathFromBytes(argv[i]);
    return operands;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const ParsedCommandLine parsed = ParseCommandLine(OperandsOf(argc, argv));
    if (!parsed.request) {
        Console console(parsed.json, false);
        console.Error(QStringLiteral("tolvane-cli: ") + parsed.error);
        console.Error(QStringLiteral("Try 'tolvane-cli --help'."));
        return ToInt(ExitStatus::BadUsage);
    }
    const CliRequest& request = *parsed.request;
    Console console(request.json, request.yes);
    switch (request.command) {
    case CliCommand::Help:
        std::fputs(HelpText().toLocal8Bit().constData(), stdout);
        return ToInt(ExitStatus::Success);
    case CliCommand::Version:
        return ToInt(RunVersion(console));
    case CliCommand::List:
        return ToInt(RunList(console));
    case CliCommand::Clone:
        return ToInt(RunClone(console, request));
    case CliCommand::Restore:
        return ToInt(RunRestore(console, request));
    case CliCommand::Verify:
        return ToInt(RunVerify(console, request));
    }
    return ToInt(ExitStatus::BadUsage);
}
