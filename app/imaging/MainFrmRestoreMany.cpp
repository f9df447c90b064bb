// A restore onto more than one drive or disk: the further targets ticked in
// the list under the drop-down, each checked as the drop-down's target is,
// one Warning 6 that names them all, and one run that reads the image once
// and writes every target, each with its own verdict in the log.
#include "ChosenDisk.h"
#include "DiskIdentityText.h"
#include "ImageAddress.h"
#include "ImageContent.h"
#include "LogText.h"
#include "MainFrm.h"
#include "ManyTargets.h"
#include "MarkupText.h"
#include "MessageService.h"
#include "RestoreChecks.h"
#include "RunGuard.h"
#include "ShownText.h"
#include "SizeText.h"
#include "SpecConsts.h"
#include "SpecUtils.h"
#include "VerifyTexts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QThread>

#include <memory>

namespace {

// The run seen from its thread: the progress and the targets' texts go to
// the window in the order they came.
class WindowManyObserver : public ManyTargetsObserver {
  public:
    using Show = std::function<void(uint64_t written, uint64_t total)>;
    using Log = std::function<void(size_t target, const QString& text)>;
    using Download = std::function<void(uint64_t bytes)>;
    WindowManyObserver(QObject* window, std::function<bool()> stop, Show show, Log log,
                       Download download)
        : m_window(window), m_stop(std::move(stop)), m_show(std::move(show)), m_log(std::move(log)),
          m_download(std::move(download)) {}

    bool StopRequested() override { return m_stop(); }
    void Progress(uint64_t written, uint64_t total) override {
        QMetaObject::invokeMethod(
            m_window, [show = m_show, written, total] { show(written, total); },
            Qt::QueuedConnection);
    }
    void Downloaded(uint64_t bytes) override {
        QMetaObject::invokeMethod(
            m_window, [download = m_download, bytes] { download(bytes); }, Qt::QueuedConnection);
    }
    void TargetText(size_t target, const QString& text) override {
        QMetaObject::invokeMethod(
            m_window, [log = m_log, target, text] { log(target, text); }, Qt::QueuedConnection);
    }

  private:
    QPointer<QObject> m_window;
    std::function<bool()> m_stop;
    Show m_show;
    Log m_log;
    Download m_download;
};

} // namespace

// The list is shown only while the box is ticked. Its ticks are kept while it is hidden, but
// CheckedMoreTargets reads none of them then.
void TMainForm::chkRestoreMoreTargetsChange() {
    lstRestoreMoreTargets->setVisible(chkRestoreMoreTargets->isChecked());
}

// Every drive and disk, each to tick; a tick stays on a name that still
// means the same device.
void TMainForm::FillMoreTargets() {
    // A ticked row is keyed by its shown text and its device name joined by a newline. A row shown
    // as "A" for device "X" keeps its tick after the refill only if a new row again shows "A" for
    // "X". If the same text now names another device, the tick drops.
    QStringList ticked;
    for (int i = 0; i < lstRestoreMoreTargets->count(); ++i) {
        const QListWidgetItem* item = lstRestoreMoreTargets->item(i);
        if (item->checkState() == Qt::Checked)
            ticked << item->text() + u'\n' + item->data(Qt::UserRole).toString();
    }
    // Ticks must be read before this, since clear() deletes every item.
    lstRestoreMoreTargets->clear();
    for (int i = 0; i < FDriveList.Count(); ++i) {
        auto* item = new QListWidgetItem(FDriveList.DisplayNames[i], lstRestoreMoreTargets);
        // Rows can be ticked and selected but not edited. Their text stays the drive list's
        // display name, which CheckedMoreTargets and MoreTargetsRefusal match exactly.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setData(Qt::UserRole, FDriveList.InternalNames[i]);
        // The disk each name meant at fill time is stored with the row. MoreTargetsRefusal
        // compares it with what the name maps to when the run starts.
        item->setData(kChosenDiskRole,
                      QVariant::fromValue(ChosenDiskOf(FDriveList.InternalNames[i])));
        const bool keep = ticked.contains(item->text() + u'\n' + FDriveList.InternalNames[i]);
        item->setCheckState(keep ? Qt::Checked : Qt::Unchecked);
    }
}

// The ticked names besides the drop-down's own target, in the list's order;
// none while the list is not asked for.
QStringList TMainForm::CheckedMoreTargets(const QString& target) const {
    // Gives display texts, not device names. A row whose text equals the drop-down's target is
    // skipped, so ticking that target in the list too does not add it a second time.
    QStringList more;
    if (!chkRestoreMoreTargets->isChecked())
        return more;
    for (int i = 0; i < lstRestoreMoreTargets->count(); ++i) {
        const QListWidgetItem* item = lstRestoreMoreTargets->item(i);
        if (item->checkState() == Qt::Checked && item->text() != target)
            more << item->text();
    }
    return more;
}

// The first refusal among the further targets, asked as of the first one:
// a disk that is gone or another one now, then what a single target is
// refused for, then two targets on one disk.
QString TMainForm::MoreTargetsRefusal(const QString& source, const QStringList& targets) const {
    // Every target, the first included, needs a row of exactly its text whose stored disk is still
    // the one its name maps to now. A name with no such row is refused as changed.
    QStringList devices;
    for (const QString& target : targets) {
        const QString device = FDriveList.GetInternalName(GetBareDisplayName(target));
        const auto items = lstRestoreMoreTargets->findItems(target, Qt::MatchExactly);
        const bool same =
            !items.isEmpty() &&
            ChosenDiskStateOf(items.first()->data(kChosenDiskRole).value<TChosenDisk>(), device) ==
                ChosenDiskState::Same;
        if (!same)
            return tr(kRestoreTargetChanged).arg(target);
        devices << device;
    }
    // Starting at 1 puts only the further targets through the single-target checks. devices[i]
    // matches targets[i] because the loop above appended one device per target.
    for (qsizetype i = 1; i < targets.size(); ++i) {
        const RestoreTargetRefusal refusal =
            FirstRestoreTargetRefusal(targets[i], devices[i], source);
        if (refusal.reason != RestoreTargetRefusal::Reason::None)
            return refusal.text;
    }
    // An empty text means no refusal, which StartRestoreToMany takes as leave to go on.
    return TargetsOverlapRefusal(targets, devices);
}

void TMainForm::StartRestoreToMany(const QString& source, const QStringList& targets) {
    // The check comes before BeginRunCycle, so a refused start opens no run cycle and no job log.
    if (const QString refusal = MoreTargetsRefusal(source, targets); !refusal.isEmpty()) {
        Messages().Error(this, refusal);
        return;
    }
    BeginRunCycle(RunKind::Restore);
    FRestoreSource = source;
    RunGuard end([this] { EndRunCycle(); });

    // Targets are mapped to devices again, the same way as in the check above. A target with no
    // identity text is listed by its display name, so the question has one line per target.
    QStringList devices;
    QStringList identities;
    for (const QString& target : targets) {
        devices << FDriveList.GetInternalName(GetBareDisplayName(target));
        const QString identity = TargetIdentityText(devices.last());
        identities << (identity.isEmpty() ? target : identity);
    }
    if (Messages().ConfirmOverwrite(this, RestoreOverwriteQuestion(), identities.join(u'\n')) !=
        MessageService::Answer::Yes) {
        // Joining with "', '" turns targets A and B into "A', 'B".
        AppendLog(RestoreDeclinedText(targets.join(QStringLiteral("', '"))));
        return;
    }
    // An address is shown without the secrets it may carry, with the
    // length its server gives.
    const bool address = IsImageAddress(source);
    // For an address the length is the image content's fileBytes; otherwise it is GetSrcSize. It
    // is made a double so QLocale prints it with no decimals in the user's locale.
    const auto size =
        static_cast<double>(address ? ReadImageContent(source).fileBytes : GetSrcSize(source));
    QStringList header{tr(kLogRestoreSource)
                           .arg(address ? ShownAddress(source) : ShownText(source),
                                QLocale().toString(size, 'f', 0))};
    if (const QString sizes = CompressedSizeText(source); !sizes.isEmpty())
        header << sizes;
    // After the source line and any compressed-size line, each target adds two lines: its target
    // line, then its identity.
    for (qsizetype i = 0; i < targets.size(); ++i)
        header << tr(kLogRestoreTarget).arg(targets[i]) << identities[i];
    BeginJobLog(tr(kLogRestoreStart), header);
    // RunRestoreToMany returns only when the run's thread has ended, so the log is closed and the
    // results are written after the whole run.
    const ManyTargetsReport report = RunRestoreToMany(source, devices);
    EndJobLog(tr(kLogRestoreCompletes));
    LogManyTargetsResult(report, targets);
    ShowManyTargetsResult(report, targets);
}

// The run on a thread of its own, the window kept answering meanwhile.
ManyTargetsReport TMainForm::RunRestoreToMany(const QString& image, const QStringList& devices) {
    // Clearing the download figure keeps it out of the speed text until the observer reports one.
    // UpdateSpeedInfo(0, 0) starts the figures from zero.
    FDownloadedBytes.reset();
    UpdateSpeedInfo(0, 0);
    const QDateTime start = QDateTime::currentDateTime();
    // The log callback captures a copy and indexes it by the run's target number, so its lines
    // name devices, not display names. For example, target 1 is written as names[1].
    const QStringList names = devices;
    WindowManyObserver observer(
        this, [this] { return IsStopRequested(); },
        [this, start](uint64_t written, uint64_t total) {
            // A total of 0 leaves the bar unchanged, which avoids dividing by zero. Otherwise the
            // percent is capped at 100: 750 written of 1000 gives 75.
            if (total > 0)
                SetProgress(static_cast<int>(std::min<uint64_t>(100, written * 100 / total)), Gauge,
                            labProgress);
            UpdateSpeedInfo(start.msecsTo(QDateTime::currentDateTime()),
                            static_cast<int64_t>(written));
        },
        [this, names](size_t target, const QString& text) {
            AppendLog(kSeparatorLine);
            AppendLog(QStringLiteral("'%1': %2").arg(names[static_cast<qsizetype>(target)], text));
            AppendLog(kSeparatorLine);
        },
        [this](uint64_t bytes) { FDownloadedBytes = static_cast<int64_t>(bytes); });
    ManyTargetsRequest request{image, devices, chkVerifyAfterWriting->isChecked()};
    ManyTargetsReport report;
    // The thread's lambda captures request, observer and report by reference. They live on this
    // stack and stay valid because the loop below returns only after the thread has finished.
    std::unique_ptr<QThread> thread(
        QThread::create([&] { report = RestoreToMany(request, observer); }));
    thread->start();
    // Between waits of 20 ms, processEvents runs the observer's queued calls and the window's own
    // events, such as a stop request.
    while (!thread->wait(QDeadlineTimer(20)))
        QCoreApplication::processEvents();
    // Calls posted just before the thread ended may still be queued. They are run here, before the
    // download figure is cleared and the report is used.
    QCoreApplication::processEvents(); // the last progress and texts
    FDownloadedBytes.reset();
    return report;
}

// Each target's bytes, verdict and check, after the image's SHA-256 once.
void TMainForm::LogManyTargetsResult(const ManyTargetsReport& report, const QStringList& targets) {
    // Problems with the image itself come before any target's lines.
    if (!report.imageFailure.isEmpty())
        AppendLog(report.imageFailure);
    // Only Matched and NoneFound write a line here; any other outcome of the published check
    // writes nothing.
    if (report.publishedCheck == JobReport::ChecksumCheck::Matched)
        AppendLog(tr(kPublishedChecksumMatched).arg(report.publishedChecksum));
    else if (report.publishedCheck == JobReport::ChecksumCheck::NoneFound)
        AppendLog(tr(kPublishedChecksumNone).arg(ShownAddress(FRestoreSource)));
    // The digest is logged once, taken from the first target whose check found it identical. Other
    // targets' digests are not logged.
    for (const JobReport& target : report.targets) {
        if (target.verify && target.verify->verdict == VerifyResult::Verdict::Identical) {
            AppendLog(
                tr(target.compressedImage.isEmpty() ? kVerifySha256 : kVerifySha256Decompressed)
                    .arg(target.verify->sha256));
            break;
        }
    }
    // i indexes targets too, so report.targets must follow the order of the devices passed to the
    // run.
    for (size_t i = 0; i < report.targets.size(); ++i) {
        const JobReport& target = report.targets[i];
        const QString& name = targets[static_cast<qsizetype>(i)];
        // Written and stopped targets show the bytes they received; a failed target is named
        // without a figure.
        const auto bytes = static_cast<int64_t>(target.outcome.ReceivedBytes());
        if (target.Succeeded())
            AppendLog(tr(kRestoreTargetWritten).arg(name, FormatSize(bytes)));
        else if (target.Stopped())
            AppendLog(tr(kRestoreTargetStopped).arg(name, FormatSize(bytes)));
        else
            AppendLog(tr(kFailToRestore).arg(name));
        // Only one check line is written per target: first a reason for a skipped check, then an
        // identical verdict, then a problem. A check with none of these writes nothing.
        if (!target.verifySkipped.isEmpty())
            AppendLog(QStringLiteral("'%1': %2").arg(name, target.verifySkipped));
        else if (target.verify && target.verify->verdict == VerifyResult::Verdict::Identical)
            AppendLog(tr(kRestoreTargetVerified).arg(name));
        else if (target.verify && !target.verify->problem.isEmpty())
            AppendLog(QStringLiteral("'%1': %2").arg(name, target.verify->problem));
        if (!target.checksumMismatch.isEmpty())
            AppendLog(target.checksumMismatch);
    }
}

void TMainForm::ShowManyTargetsResult(const ManyTargetsReport& report, const QStringList& targets) {
    // A stop ends the summary. The message box is left out while the window is closing.
    if (report.verdict == ManyTargetsReport::Verdict::Stopped) {
        AppendLog(tr(kUserAbortsRestore));
        if (!IsClosing())
            Messages().Information(this, tr(kUserAbortsRestore));
        return;
    }
    if (report.verdict == ManyTargetsReport::Verdict::AllSucceeded) {
        // The source is escaped because the text is markup. Its third argument is the number of
        // targets.
        const QString text =
            tr(kRestoreManySuccess)
                .arg(FormatSize(static_cast<int64_t>(report.imageBytes)),
                     EscapeMarkup(IsImageAddress(FRestoreSource) ? ShownAddress(FRestoreSource)
                                                                 : ShownText(FRestoreSource)))
                .arg(targets.size());
        // The log takes the plain form; the result form shows the markup and is deleted when the
        // modal ends.
        AppendLog(MarkupToPlain(text));
        std::unique_ptr<QDialog> form(CreateResultForm(text));
        Messages().ShowModal(form.get());
        return;
    }
    // Every target that did not succeed is listed, stopped ones included. With targets A, B and C
    // where only B failed, the text gets 2, 3 and "B".
    QStringList failed;
    for (size_t i = 0; i < report.targets.size(); ++i)
        if (!report.targets[i].Succeeded())
            failed << targets[static_cast<qsizetype>(i)];
    QString text = tr(kRestoreManyPartial)
                       .arg(report.SucceededCount())
                       .arg(targets.size())
                       .arg(failed.join(QStringLiteral("', '")));
    if (!report.imageFailure.isEmpty())
        text += u'\n' + report.imageFailure;
    AppendLog(text);
    if (!IsClosing())
        Messages().Error(this, text);
}
