// While an update runs, a request to end the program (the application
// quitting as the session ends, SIGTERM, SIGINT) ends every event loop at
// once: the update unwinds and removes what it holds (its temporary files,
// a partial installer), and none of its windows asks a question of a user
// who is leaving.
#pragma once

#include "host/QuitOnSignal.h"

#include <QObject>

class TEndCleanly : public QObject {
  public:
    TEndCleanly();
    ~TEndCleanly() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    host::QuitOnSignal FSignals;
};
