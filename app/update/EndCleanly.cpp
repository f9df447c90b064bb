#include "EndCleanly.h"

#include <QCoreApplication>
#include <QEvent>

TEndCleanly::TEndCleanly() {
    QCoreApplication::instance()->installEventFilter(this);
}

TEndCleanly::~TEndCleanly() {
    QCoreApplication::instance()->removeEventFilter(this);
}

// Quitting would close the windows one by one first, and the download
// window answers a close with its abort question; the loops end first, so
// that question returns at once and the quit goes on.
bool TEndCleanly::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        QCoreApplication::exit(0);
    return false;
}
