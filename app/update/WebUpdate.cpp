#include "WebUpdate.h"

#include "DownloadFrm.h"
#include "EndCleanly.h"
#include "IniFile.h"
#include "InstallerFile.h"
#include "MessageService.h"
#include "NewVersionFrm.h"
#include "SizeText.h"
#include "TextFile.h"
#include "UrlDownload.h"
#include "VersionNumber.h"
#include "host/InstallerLaunch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

using namespace update_text;

namespace {

// The update information and the what's-new text are small; a server that
// sends more is not one to trust with the temporary folder.
constexpr qint64 kMaxCheckFileBytes = 1 << 20;

// A value from the network, cut to a length a log line can hold.
QString Shortened(const QString& value) {
    constexpr qsizetype kMaxShown = 80;
    return value.size() <= kMaxShown ? value : value.left(kMaxShown - 1) + QChar(0x2026);
}

// The update information may give the installer's size and SHA-256 (as
// hex); a file that differs from either is not the installer announced, and
// the reason says which. Without them, a complete transfer is all there is
// to go by.
QString AnnouncedInstallerMismatch(const TIniFile& ini, TInstallerFile& file) {
    const QString size = ini.ReadString(QStringLiteral("update"), QStringLiteral("size"));
    const QString sha256 = ini.ReadString(QStringLiteral("update"), QStringLiteral("sha256"));
    if (!size.isEmpty()) {
        bool isNumber = false;
        const qint64 announced = size.toLongLong(&isNumber);
        if (!isNumber)
            return QStringLiteral("size mismatch: the update information gives the size \"%1\", "
                                  "which is no number of bytes")
                .arg(Shortened(size));
        if (announced != file.Size())
            return QStringLiteral("size mismatch: %1 bytes announced, %2 bytes received")
                .arg(announced)
                .arg(file.Size());
    }
    if (sha256.isEmpty())
        return {};
    const QString received = QString::fromLatin1(file.Sha256().toHex());
    if (received.compare(sha256, Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral("SHA-256 mismatch: %1 announced, %2 received")
        .arg(Shortened(sha256), received);
}

// A new, empty, uniquely named file in the user's temporary folder, removed
// when it goes; nothing when the folder refuses it.
std::unique_ptr<QTemporaryFile> NewTempFile() {
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tmpXXXXXX"));
    if (!file->open())
        return nullptr;
    file->close();
    return file;
}

// The installer keeps the extension of the file it is downloaded from.
QString InstallerExt(const QUrl& url) {
    const QString suffix = QFileInfo(url.fileName()).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix;
}

} // namespace

TWebUpdate::TWebUpdate(QWidget* owner, MessageService& messages, const QUrl& updateUrl)
    : FOwner(owner), FMessages(messages), FUpdateUrl(updateUrl),
      FProgramFile(QCoreApplication::applicationFilePath()) {}

TWebUpdate::~TWebUpdate() = default;

void TWebUpdate::CheckUpdate() {
    const TEndCleanly endCleanly;
    const std::unique_ptr<QTemporaryFile> info = NewTempFile();
    if (!info || !DownloadFile(FUpdateUrl, info->fileName()))
        return;
    const TIniFile ini(info->fileName());
    QString newVerStr;
    if (!IsNewVersionAvailable(ini, newVerStr) || FCancelled)
        return;
    if (ShowNewVersion(ini, newVerStr) == QDialog::Accepted)
        DownloadAndInstall(ini);
}

void TWebUpdate::Cancel() {
    FCancelled = true;
    if (FTransfer)
        FTransfer->Abort();
}

bool TWebUpdate::DownloadFile(const QUrl& url, const QString& fileName) {
    bool cut = false;
    return Fetch(url, fileName, TUrlDownload::OverLimit::Fail, cut);
}

bool TWebUpdate::DownloadFile(const QUrl& url, const QString& fileName, bool& cut) {
    return Fetch(url, fileName, TUrlDownload::OverLimit::KeepFirstPart, cut);
}

bool TWebUpdate::Fetch(const QUrl& url, const QString& fileName, TUrlDownload::OverLimit overLimit,
                       bool& cut) {
    cut = false;
    QFile file(fileName);
    if (FCancelled || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    TUrlDownload transfer;
    FTransfer = &transfer;
    const bool ok = transfer.Run(
        url, file,
        {FTimeoutMsecs, TUrlDownload::TimeoutKind::WholeRequest, kMaxCheckFileBytes, overLimit});
    FTransfer = nullptr;
    cut = transfer.WasCut();
    file.close();
    return ok && file.error() == QFileDevice::NoError && !FCancelled;
}

uint64_t TWebUpdate::GetFileVersion(const QString& fileName) {
    return FileVersionNumber(fileName);
}

uint64_t TWebUpdate::ParseVersion(const QString& text) {
    return ParseVersionText(text);
}

bool TWebUpdate::IsNewVersionAvailable(const TIniFile& ini, QString& newVerStr) const {
    newVerStr = ini.ReadString(QStringLiteral("update"), QStringLiteral("newversion"));
    if (newVerStr.isEmpty())
        return false;
    // Text after the number would be offered as part of it, and a long one
    // runs off the window's edge.
    if (!IsPlainVersionText(newVerStr)) {
        Log(QObject::tr(kVersionRefused).arg(Shortened(newVerStr)));
        return false;
    }
    const uint64_t current = GetFileVersion(FProgramFile);
    const uint64_t announced = ParseVersion(newVerStr);
    return current != 0 && announced != 0 && announced > current;
}

void TWebUpdate::DownloadWhatsNew(const TIniFile& ini, std::unique_ptr<QTemporaryFile>& file,
                                  bool& cut) {
    file.reset();
    cut = false;
    const QString address = ini.ReadString(QStringLiteral("whatsnew"), QStringLiteral("file"));
    if (address.isEmpty())
        return;
    std::unique_ptr<QTemporaryFile> candidate = NewTempFile();
    if (candidate && DownloadFile(QUrl(address), candidate->fileName(), cut))
        file = std::move(candidate);
}

int TWebUpdate::ShowNewVersion(const TIniFile& ini, const QString& newVerStr) {
    TNewVersionForm form(FOwner, newVerStr);
    std::unique_ptr<QTemporaryFile> whatsNew;
    bool cut = false;
    DownloadWhatsNew(ini, whatsNew, cut);
    if (FCancelled)
        return QDialog::Rejected;
    QString text = whatsNew ? ReadTextFile(whatsNew->fileName()) : QString();
    // A long text is information all the same: its first part is shown,
    // with a line that says so.
    if (cut)
        text += u'\n' + QObject::tr(kWhatsNewCut).arg(FormatSize(int64_t{kMaxCheckFileBytes}));
    form.LoadWhatsNew(text);
    FMessages.ShowModal(&form);
    return form.result();
}

void TWebUpdate::DownloadAndInstall(const TIniFile& ini) {
    const TEndCleanly endCleanly;
    TInstallerFile target;
    const DownloadEnd end = FetchInstaller(ini, target);
    if (end.cancelled || !end.failure.isEmpty())
        target.Discard();
    // The user's own cancel is no failure: it ends without a box.
    if (end.cancelled) {
        Log(QObject::tr(kDownloadCancelled));
        return;
    }
    if (!end.failure.isEmpty()) {
        Log(QObject::tr(kDownloadFailedLog).arg(end.failure));
        FMessages.ErrorWithDetails(FOwner, QObject::tr(kDownloadFailed), end.failure);
        return;
    }
    if (FMessages.ConfirmInformation(FOwner, QObject::tr(kAskInstall)) !=
        MessageService::Answer::Yes)
        return;
    if (!host::LaunchInstaller(target.FileName())) {
        FMessages.Error(FOwner, QObject::tr(kCannotLaunch));
        return;
    }
    // The program ends once the open windows have returned.
    QCoreApplication::quit();
}

// Only an https address is fetched, and only into a file made afresh, which
// becomes the installer only when it is the one announced.
TWebUpdate::DownloadEnd TWebUpdate::FetchInstaller(const TIniFile& ini, TInstallerFile& target) {
    const QString address = ini.ReadString(QStringLiteral("update"), QStringLiteral("file"));
    const QUrl url(address);
    if (address.isEmpty())
        return {false, QStringLiteral("the update information names no installer")};
    if (!TUrlDownload::IsSecureUrl(url))
        return {false, QStringLiteral("the installer's address \"%1\" is no https address")
                           .arg(Shortened(address))};
    if (!target.Create(InstallerExt(url)))
        return {false, QStringLiteral("no file for the installer could be made in the user's "
                                      "cache folder")};
    DownloadEnd end;
    if (!DownloadWithProgress(url, target, &end))
        return end;
    if (const QString mismatch = AnnouncedInstallerMismatch(ini, target); !mismatch.isEmpty())
        return {false, mismatch};
    if (!target.Complete())
        return {false, QStringLiteral("the installer could not be saved under its name in the "
                                      "user's cache folder")};
    return {};
}

bool TWebUpdate::DownloadWithProgress(const QUrl& url, TInstallerFile& target, DownloadEnd* end) {
    bool succeeded = false;
    {
        TDownloadForm form(FOwner, FMessages, url, target.Device(), FTimeoutMsecs);
        FMessages.ShowModal(&form);
        succeeded = form.IsSuccess();
        if (end && !succeeded)
            *end = EndOf(form);
    }
    if (!succeeded)
        target.Discard();
    return succeeded;
}

// A download without an installer has a reason, or was cancelled.
TWebUpdate::DownloadEnd TWebUpdate::EndOf(const TDownloadForm& form) {
    if (form.IsCancelled())
        return {true, {}};
    const QString reason = form.FailureReason();
    return {false, reason.isEmpty() ? QStringLiteral("the download did not end") : reason};
}

void TWebUpdate::Log(const QString& line) const {
    if (FLog)
        FLog(line);
}
