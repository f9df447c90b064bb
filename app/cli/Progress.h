// The progress of a long pass: percent, bytes, speed and time left. On a
// terminal one line redrawn in place; otherwise one plain line per percent
// step; with --json one progress object per percent step.
#pragma once

#include "Console.h"
#include "RescueStatus.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <optional>

class Progress {
  public:
    // `phase` names the pass ("clone", "restore", "verify"); `total` is 0
    // when the size is not known.
    Progress(const Console& console, QString phase, uint64_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Update(int percent, uint64_t bytes);
    // Where a rescue stands: shown in the line from then on, its estimate
    // taking the place of the one from the byte rate, which knows nothing
    // of the bad areas still to read. The line is redrawn with it, so it
    // keeps moving while a slow bad area is read; with --json it is a
    // "rescue" object of its own.
    void Rescue(const RescueStatus& status);
    // The bytes of a downloaded image received so far, shown in the line
    // beside the bytes written from then on.
    void Downloaded(uint64_t bytes) { m_downloaded = bytes; }
    // Ends the redrawn line, so that what follows starts on a line of its own.
    void Finish();

  private:
    enum class Mode { Terminal, Plain, Json };
    QString Line(int percent, uint64_t bytes, double perSecond) const;
    // Seconds left, or -1 when not known.
    int64_t SecondsLeft(uint64_t bytes, double perSecond) const;
    void Draw(int percent, uint64_t bytes, qint64 now);
    void EmitRescue(const RescueStatus& status) const;

    const Console& m_console;
    QString m_phase;
    uint64_t m_total;
    Mode m_mode;
    QElapsedTimer m_clock;
    int m_lastPercent = -1;
    uint64_t m_lastBytes = 0;
    std::optional<RescueStatus> m_rescue;
    std::optional<uint64_t> m_downloaded;
    qint64 m_rescueLinePrinted = -1; // when Plain mode last printed for the rescue
    qint64 m_lastDrawn = 0;
    bool m_lineOpen = false;
};

// Whole seconds as h:mm:ss.
QString DurationText(int64_t seconds);
