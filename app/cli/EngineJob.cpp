#include "EngineJob.h"

#include "JobMessage.h"
#include "JobObserver.h"
#include "JobRunner.h"
#include "Progress.h"
#include "StopSignals.h"

#include <algorithm>
#include <optional>

namespace {

class ConsoleObserver : public JobObserver {
  public:
    ConsoleObserver(Console& console, const QString& phase, uint64_t progressTotal)
        : m_console(console), m_progress(console, phase, progressTotal) {}

    bool StopRequested() override { return stop_signals::Requested(); }

    void MessageArrived(const JobMessage& message, const JobOutcome& soFar) override {
        using Kind = JobMessage::Kind;
        switch (message.kind) {
        case Kind::Progress:
            // Within the copy the byte count follows at once and is shown
            // with it; the opening 0 stands alone, and the closing 100 comes
            // after the end figures and is shown only for a job that got
            // there.
            m_percent = message.percent;
            if (!m_ended && m_percent == 0)
                m_progress.Update(0, 0);
            else if (m_ended && soFar.LooksComplete(stop_signals::Requested()))
                m_progress.Update(m_percent, soFar.totalBytes);
            break;
        case Kind::BytesDone:
            m_progress.Update(m_percent, message.count);
            break;
        case Kind::LogText:
            m_progress.Finish();
            // Multi-line texts come with CR LF; a terminal wants LF.
            m_console.Error(QString(message.text).remove(u'\r'));
            break;
        case Kind::TotalBytes:
            m_ended = true;
            break;
        case Kind::RescueStatus:
            m_progress.Rescue(message.rescue);
            break;
        default: // the message-box copy of a text already shown
            break;
        }
    }

    void JobEnded(const JobReport&) override { m_progress.Finish(); }

    void CheckStarted(uint64_t length) override {
        m_checkProgress.emplace(m_console, QStringLiteral("verify"), length);
    }

    void CheckProgress(uint64_t done, uint64_t length) override {
        const int percent =
            length == 0 ? 100 : static_cast<int>(std::min<uint64_t>(100, done * 100 / length));
        m_checkProgress->Update(percent, done);
    }

    void CheckEnded() override { m_checkProgress->Finish(); }

  private:
    Console& m_console;
    Progress m_progress;
    std::optional<Progress> m_checkProgress;
    int m_percent = 0;
    bool m_ended = false; // the end-of-job figures have arrived
};

} // namespace

JobReport RunEngineJob(Console& console, const QString& phase, const JobRequest& request,
                       uint64_t progressTotal) {
    ConsoleObserver observer(console, phase, progressTotal);
    return JobRunner().Run(request, observer);
}
