/*
 * Shows a pass's progress in one of three forms, fixed when the object is built: JSON objects when
 * the console is in JSON mode, a line redrawn in place when standard error is a terminal, and
 * plain lines otherwise. Update and Rescue decide when to draw, and Draw is the one place that
 * writes a progress line or object. The last bytes, the latest rescue status and the downloaded
 * count are kept between calls, so any redraw shows all of them, and a rescue's time estimate
 * takes precedence over the byte rate. Finish closes an open terminal line, and the destructor
 * calls it.
 */
#include "Progress.h"

#include "SizeText.h"

#include <QJsonObject>

#include <algorithm>

#include <unistd.h>

namespace {

// A redrawn line is repainted at most this often between percent steps.
constexpr qint64 kRedrawMsecs = 500;
// Without a terminal, a rescue inside a bad area still gets a line this often.
constexpr qint64 kPlainRescueMsecs = 10000;

// Any phase other than "clone" or "restore", such as the many-target run's "verify NAME", reads
// "Verifying".
QString PhaseWord(const QString& phase) {
    if (phase == QStringLiteral("clone"))
        return QStringLiteral("Cloning");
    if (phase == QStringLiteral("restore"))
        return QStringLiteral("Restoring");
    return QStringLiteral("Verifying");
}

} // namespace

// Example: 3725 s gives 1:02:05. Hours are not padded or wrapped, so 90000 s gives 25:00:00.
QString DurationText(int64_t seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

// JSON wins even when standard error is a terminal.
Progress::Progress(const Console& console, QString phase, uint64_t total)
    : m_console(console), m_phase(std::move(phase)), m_total(total),
      m_mode(console.Json()                 ? Mode::Json
             : ::isatty(STDERR_FILENO) != 0 ? Mode::Terminal
                                            : Mode::Plain) {
    // Rates are bytes since construction over the time elapsed since this start.
    m_clock.start();
}

Progress::~Progress() {
    Finish();
}

void Progress::Update(int percent, uint64_t bytes) {
    const qint64 now = m_clock.elapsed();
    const bool newStep = percent != m_lastPercent;
    // Bytes are kept even when nothing is drawn, so a later Rescue redraw shows the latest count.
    m_lastBytes = bytes;
    // A percent that has not changed draws only on a terminal, and only once 500 ms have passed
    // since the last draw; plain and JSON output never repeat a percent.
    if (!newStep && (m_mode != Mode::Terminal || now - m_lastDrawn < kRedrawMsecs))
        return;
    Draw(percent, bytes, now);
}

void Progress::Rescue(const RescueStatus& status) {
    // True for the first status ever given and for each change of phase.
    const bool newPhase = !m_rescue || m_rescue->phase != status.phase;
    m_rescue = status;
    const qint64 now = m_clock.elapsed();
    switch (m_mode) {
    case Mode::Json:
        EmitRescue(status);
        break;
    case Mode::Terminal:
        // A value of -1 means no percent yet, which is shown as 0.
        Draw(std::max(m_lastPercent, 0), m_lastBytes, now);
        break;
    case Mode::Plain:
        // Plain output prints on a new phase, or 10 s after the last rescue line, so the log keeps
        // moving through a slow bad area without filling it.
        if (newPhase || now - m_rescueLinePrinted >= kPlainRescueMsecs) {
            m_rescueLinePrinted = now;
            Draw(std::max(m_lastPercent, 0), m_lastBytes, now);
        }
        break;
    }
}

void Progress::EmitRescue(const RescueStatus& status) const {
    QJsonObject object{{"event", "rescue"},
                       {"phase", RescuePhaseName(status.phase)},
                       {"pass", static_cast<qint64>(status.pass)},
                       {"position", static_cast<qint64>(status.position)},
                       {"rescuedBytes", static_cast<qint64>(status.rescued)},
                       {"nonTriedBytes", static_cast<qint64>(status.nonTried)},
                       {"nonTrimmedBytes", static_cast<qint64>(status.nonTrimmed)},
                       {"nonScrapedBytes", static_cast<qint64>(status.nonScraped)},
                       {"badBytes", static_cast<qint64>(status.badBytes)},
                       {"badAreas", static_cast<qint64>(status.badAreas)},
                       {"msSinceGoodRead", static_cast<qint64>(status.msSinceGoodRead)}};
    // UINT64_MAX means no estimate, so the key is left out. The value is rounded down here: 1500
    // ms gives 1.
    if (status.msLeft != UINT64_MAX)
        object.insert("secondsLeft", static_cast<qint64>(status.msLeft / 1000));
    m_console.Emit(object);
}

int64_t Progress::SecondsLeft(uint64_t bytes, double perSecond) const {
    // The rescue estimate is rounded up, so 1500 ms gives 2 s.
    if (m_rescue && m_rescue->msLeft != UINT64_MAX)
        return static_cast<int64_t>((m_rescue->msLeft + 999) / 1000);
    // Example: total 1000 MB, 400 MB done at 50 MB/s gives 12 s. The bytes-not-past-total test
    // keeps the unsigned subtraction from wrapping.
    if (m_total > 0 && perSecond > 0 && bytes <= m_total)
        return static_cast<int64_t>(static_cast<double>(m_total - bytes) / perSecond);
    return -1;
}

void Progress::Draw(int percent, uint64_t bytes, qint64 now) {
    m_lastPercent = percent;
    m_lastDrawn = now;
    // This is an average since construction, not a recent rate; now == 0 gives 0 rather than a
    // division by zero.
    const double perSecond = now > 0 ? static_cast<double>(bytes) * 1000.0 / now : 0.0;
    switch (m_mode) {
    case Mode::Json: {
        QJsonObject object{{"event", "progress"},
                           {"phase", m_phase},
                           {"percent", percent},
                           {"bytes", static_cast<qint64>(bytes)},
                           {"totalBytes", static_cast<qint64>(m_total)},
                           {"bytesPerSecond", static_cast<qint64>(perSecond)}};
        if (const int64_t left = SecondsLeft(bytes, perSecond); left >= 0)
            object.insert("secondsLeft", static_cast<qint64>(left));
        if (m_downloaded)
            object.insert("downloadedBytes", static_cast<qint64>(*m_downloaded));
        m_console.Emit(object);
        break;
    }
    case Mode::Terminal:
        // The carriage return goes back to the start of the line, and the erase sequence clears
        // what a longer earlier line left behind.
        m_console.Status(u'\r' + Line(percent, bytes, perSecond) + QStringLiteral("\x1b[K"));
        m_lineOpen = true;
        break;
    case Mode::Plain:
        m_console.Status(Line(percent, bytes, perSecond) + u'\n');
        break;
    }
}

void Progress::Finish() {
    // Clearing the flag means the explicit call and the destructor's call together add only one
    // newline.
    if (m_lineOpen)
        m_console.Status(QStringLiteral("\n"));
    m_lineOpen = false;
}

QString Progress::Line(int percent, uint64_t bytes, double perSecond) const {
    QString line = QStringLiteral("%1 %2% %3")
                       .arg(PhaseWord(m_phase))
                       .arg(percent)
                       .arg(FormatSize(static_cast<int64_t>(bytes)));
    // The " of" part is only shown when the total is known.
    if (m_total > 0)
        line += QStringLiteral(" of ") + FormatSize(static_cast<int64_t>(m_total));
    line +=
        QStringLiteral(", ") + FormatSize(static_cast<int64_t>(perSecond)) + QStringLiteral("/s");
    if (m_downloaded)
        line += QStringLiteral(", downloaded ") + FormatSize(static_cast<int64_t>(*m_downloaded));
    if (m_rescue) {
        line += QStringLiteral(", %1, bad areas %2, bad %3, last good read %4 s ago")
                    .arg(RescuePhaseName(m_rescue->phase))
                    .arg(m_rescue->badAreas)
                    .arg(FormatSize(static_cast<int64_t>(m_rescue->badBytes)))
                    .arg(m_rescue->msSinceGoodRead / 1000);
    }
    if (const int64_t left = SecondsLeft(bytes, perSecond); left >= 0)
        line += QStringLiteral(", ") + DurationText(left) + QStringLiteral(" left");
    return line;
}
