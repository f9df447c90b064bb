// verify A B: two images, disks, or an image and a disk, compared over A's
// length, with the SHA-256 of A.
#include "Commands.h"

#include "CommandResult.h"
#include "DriveChoice.h"
#include "ImageAddress.h"
#include "JobChecks.h"
#include "SpecUtils.h"
#include "StopSignals.h"

#include "host/PathFacts.h"

namespace {

// A display name stands for its device; anything else is a path.
QString PathOf(const TDriveList& list, const QString& text) {
    const auto drive = ChooseDrive(list, text);
    return drive && drive->displayName == text ? drive->device : text;
}

} // namespace

ExitStatus RunVerify(Console& console, const CliRequest& request) {
    CommandResult result(console, QStringLiteral("verify"));
    TDriveList list;
    EnumDrivesAndDisks(list);
    const QString a = PathOf(list, request.operands[0]);
    const QString b = PathOf(list, request.operands[1]);
    // A may be an image's web address, downloaded as it is compared.
    const bool address = IsImageAddress(a);
    result.Set("a", address ? ShownAddress(a) : a);
    result.Set("b", b);
    if (IsImageAddress(b))
        return result.Fail(
            QStringLiteral("'%1': only A, the image, may be a web address.").arg(ShownAddress(b)));
    if (const QString refusal = OtherAddressRefusal(a); !refusal.isEmpty())
        return result.Fail(refusal);
    for (const QString& path : {a, b}) {
        if (path == a && address)
            continue;
        if (!host::PathExists(path))
            return result.Fail(QStringLiteral("'%1' does not exist.").arg(path));
        if (host::IsFolderPath(path))
            return result.Fail(QStringLiteral("'%1' is a folder.").arg(path));
    }
    stop_signals::Install();
    return result.End(CompareAndReport(console, result, a, b, MeasuredSize(a)));
}
