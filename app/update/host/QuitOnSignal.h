// While one of these lives, a request to end the program (SIGTERM, SIGINT)
// ends it through its event loops rather than on the spot, so that what a
// running update holds (its temporary files, a partial installer) is
// removed on the way out. Nothing changes on systems without such signals.
#pragma once

namespace host {

class QuitOnSignal {
  public:
    QuitOnSignal();
    ~QuitOnSignal();
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;
};

} // namespace host
