// A windowed program on Windows is ended through its windows, which the
// update's own handling already covers.
#include "host/QuitOnSignal.h"

namespace host {

QuitOnSignal::QuitOnSignal() = default;
QuitOnSignal::~QuitOnSignal() = default;

} // namespace host
