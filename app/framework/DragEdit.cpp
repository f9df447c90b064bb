#include "DragEdit.h"
#include "host/PathFacts.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <optional>

namespace {

bool IsWebAddress(const QUrl& url) {
    return url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http");
}

// The first dropped address the field takes: a file, or a web address
// where the field takes those.
std::optional<QUrl> Taken(const QMimeData* data, bool addresses) {
    if (!data || !data->hasUrls())
        return std::nullopt;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() || (addresses && IsWebAddress(url)))
            return url;
    }
    return std::nullopt;
}

} // namespace

TDragEdit::TDragEdit(QWidget* parent) : QLineEdit(parent) {
    setAcceptDrops(false);
}

void TDragEdit::DragAccept(bool accept) {
    setAcceptDrops(accept);
}

void TDragEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (Taken(event->mimeData(), FAcceptAddresses))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDragEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (Taken(event->mimeData(), FAcceptAddresses))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDragEdit::dropEvent(QDropEvent* event) {
    const std::optional<QUrl> url = Taken(event->mimeData(), FAcceptAddresses);
    if (!url) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // A name Qt could not decode is found again on the disk.
    emit OnDropFile(this,
                    url->isLocalFile() ? host::PathOnDisk(url->toLocalFile()) : url->toString());
}
