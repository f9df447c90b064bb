#include "StartArguments.h"

#include "DiskImageFile.h"
#include "MainFrm.h"
#include "PathBytes.h"

namespace {

// The file argument as the command line takes it: the first argument that
// is no switch.
QString FileArgument(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (!argument.startsWith(u'-'))
            return argument;
    }
    return {};
}

} // namespace

QStringList StartArgumentsOf(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << PathFromBytes(argv[i]);
    return arguments;
}

bool StartWithArguments(TMainForm& form, const QStringList& arguments) {
    if (arguments.isEmpty())
        return false;
    const QString file = FileArgument(arguments);
    if (!file.isEmpty() && IsDiskImageFile(file)) {
        form.OpenImageToRestore(file);
        return false;
    }
    return form.RunCommandLine(arguments);
}
