/*
 * Turns one engine callback's code and parameter into a JobMessage while the parameter is still
 * valid. KindOf maps the code to a kind, then ReadValue reads the parameter as that kind's value
 * and copies it. The rescue setup's pointer and the data pointer inside the written record are the
 * only parts that still point into the engine's memory. SourceAnswer builds the flags that answer
 * the source message.
 */
#include "JobMessage.h"

#include "ShownText.h"

#include <QStringList>

namespace {

using Kind = JobMessage::Kind;

// An unknown code gives Unknown, for which ReadValue reads nothing, so its parameter is never
// touched.
Kind KindOf(uintptr_t code) {
    switch (code) {
    case JOBMSG_PROGRESS:
        return Kind::Progress;
    case JOBMSG_SOURCE:
        return Kind::Source;
    case JOBMSG_QUERY_ABORT:
        return Kind::StopQuery;
    case JOBMSG_LOG_TEXT:
        return Kind::LogText;
    case JOBMSG_MESSAGE_BOX:
        return Kind::MessageBox;
    case JOBMSG_BYTES_DONE:
        return Kind::BytesDone;
    case JOBMSG_TOTAL_BYTES:
        return Kind::TotalBytes;
    case JOBMSG_BAD_SECTORS:
        return Kind::BadSectors;
    case JOBMSG_WRITTEN_DATA:
        return Kind::WrittenData;
    case JOBMSG_SOURCE_SIZE:
        return Kind::SourceSize;
    case JOBMSG_RESCUE_SETUP:
        return Kind::RescueSetup;
    case JOBMSG_RESCUE_STATUS:
        return Kind::RescueStatus;
    case JOBMSG_VOLUME_MAP:
        return Kind::VolumeMap;
    default:
        return Kind::Unknown;
    }
}

// The engine breaks its own texts with CR LF; any other control character
// in them is part of a name the text quotes, and shows as an escape, so that
// a name cannot forge a line of the log.
QString ShownEngineText(const QString& text) {
    // Only CR LF breaks a line; a lone CR or LF stays inside its line for ShownText to escape, so
    // "a\r\nb" comes out as "a" and "b" joined by one LF.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    for (QString& line : lines)
        line = ShownText(line);
    return lines.join(u'\n');
}

void ReadValue(JobMessage& message, uintptr_t param) {
    switch (message.kind) {
    case Kind::Progress:
        // The parameter points at a single byte.
        message.percent = *reinterpret_cast<const uint8_t*>(param);
        break;
    case Kind::Source:
        // The source path is kept unescaped and read up to its terminating zero, as the caller
        // gave it.
        message.text = QString::fromUtf16(reinterpret_cast<const char16_t*>(param));
        break;
    case Kind::LogText:
    case Kind::MessageBox:
        message.text =
            ShownEngineText(QString::fromUtf16(reinterpret_cast<const char16_t*>(param)));
        break;
    case Kind::BytesDone:
    case Kind::TotalBytes:
    case Kind::BadSectors:
    case Kind::SourceSize:
        message.count = *reinterpret_cast<const uint64_t*>(param);
        break;
    case Kind::WrittenData:
        message.written = *reinterpret_cast<const VorlikWrittenData*>(param);
        break;
    case Kind::RescueSetup:
        // The record itself is not copied: the caller fills it in through this pointer during the
        // callback.
        message.setup = reinterpret_cast<VorlikRescueSetup*>(param);
        break;
    case Kind::RescueStatus:
        message.rescue = DecodeRescueStatus(*reinterpret_cast<const VorlikRescueStatus*>(param));
        break;
    case Kind::VolumeMap:
        message.volume = DecodeVolumeUse(*reinterpret_cast<const VorlikVolumeMap*>(param));
        break;
    // These carry no value; a stop query's answer comes from the caller.
    case Kind::StopQuery:
    case Kind::Unknown:
        break;
    }
}

} // namespace

JobMessage DecodeJobMessage(uintptr_t code, uintptr_t param) {
    JobMessage message;
    message.kind = KindOf(code);
    // With a zero parameter only the kind is set and every value field keeps its default.
    if (param != 0)
        ReadValue(message, param);
    return message;
}

int32_t SourceAnswer(bool sendWrittenData, bool rescue, bool usedOnly) {
    // The base ask and the source size are always in the answer; each flag adds one more ask, so
    // SourceAnswer(true) gives VORLIK_ASK | VORLIK_ASK_SOURCE_SIZE | VORLIK_ASK_WRITTEN_DATA.
    return static_cast<int32_t>(
        VORLIK_ASK | VORLIK_ASK_SOURCE_SIZE | (sendWrittenData ? VORLIK_ASK_WRITTEN_DATA : 0) |
        (rescue ? VORLIK_ASK_RESCUE : 0) | (usedOnly ? VORLIK_ASK_USED_ONLY : 0));
}
