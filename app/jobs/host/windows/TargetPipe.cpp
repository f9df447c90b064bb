#include "host/TargetPipe.h"

namespace host {

// The engine for Windows reads its source at offsets, which a pipe does not
// take: writing one image onto several disks at once is not offered there.
TargetPipe::TargetPipe()
    : m_failure(QStringLiteral(
          "Writing one image onto several disks at once is not offered on Windows.")) {}

TargetPipe::~TargetPipe() = default;

QString TargetPipe::SourcePath() const {
    return {};
}

bool TargetPipe::Write(const unsigned char*, size_t) {
    return false;
}

void TargetPipe::CloseWriting() {}

void TargetPipe::CloseReading() {}

} // namespace host
