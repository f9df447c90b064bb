// The rescue maps of the Clone and Batch Clone pages: each under its page's
// progress panel, hidden until a rescue on that page reports, and kept after
// the rescue until the page's next job starts.
#include "LogText.h"
#include "MainFrm.h"
#include "RescueFiguresText.h"
#include "RescueMapView.h"

#include <QGridLayout>

namespace {

RescueMapView* NewRescueMap(QWidget* page, const char* name) {
    auto* view = new RescueMapView(page);
    view->setObjectName(name);
    view->hide();
    return view;
}

} // namespace

void TMainForm::BuildRescueMaps() {
    // Beside Save Log, right under the progress panel: the window's height
    // leaves no room for a row of its own.
    rescueMapView = NewRescueMap(palRepairTab, "rescueMapView");
    RepairTabGrid()->addWidget(rescueMapView, kRepairLogRow + 2, 0, 1, kRepairColumns - 1);
    // Under the batch's progress panel, the page's last row.
    rescueMapBatchView = NewRescueMap(palBatchRepairTab, "rescueMapBatchView");
    auto* batchGrid = qobject_cast<QGridLayout*>(palBatchRepairTab->layout());
    batchGrid->addWidget(rescueMapBatchView, batchGrid->rowCount(), 0);
}

// A restore is no rescue and has no map.
RescueMapView* TMainForm::RescueMapOfRun() const {
    switch (CurrentRun()) {
    case RunKind::Batch:
        return rescueMapBatchView;
    case RunKind::Restore:
        return nullptr;
    default:
        return rescueMapView;
    }
}

void TMainForm::ShowRescueStatus(const RescueStatus& status) {
    if (RescueMapView* view = RescueMapOfRun()) {
        view->SetStatus(status);
        view->show();
    }
}

void TMainForm::ClearRescueMap() {
    if (RescueMapView* view = RescueMapOfRun()) {
        view->hide();
        view->Clear();
    }
}

// A rescue that takes over from the plain pass says so in the log, and so
// does each phase after it, with the figures it began with; the last
// status, the end's, gives the figures the rescue ended with.
void TMainForm::LogRescueStatus(const RescueStatus& status) {
    const bool quietStart = !FLoggedRescuePhase && status.phase == RescueStatus::Phase::Copying &&
                            status.badBytes == 0 && status.nonTrimmed == 0 &&
                            status.nonScraped == 0;
    if (quietStart || (FLoggedRescuePhase && *FLoggedRescuePhase == status.phase))
        return;
    // A healthy source's end needs no rescue figures.
    if (!FLoggedRescuePhase && status.phase == RescueStatus::Phase::Finished &&
        status.badBytes == 0)
        return;
    FLoggedRescuePhase = status.phase;
    AppendLog(RescueFiguresText(status));
}
