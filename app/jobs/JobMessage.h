// One engine message, decoded while its parameter is valid: what the code
// means and a copy of the value the parameter points at. The only place
// that reads the engine's message parameters, and that says which optional
// messages to ask for; the window, the batch run and tolvane-cli act on
// these.
#pragma once

#include "RescueStatus.h"
#include "VolumeUse.h"
#include "vorlik/Vorlik.h"

#include <QString>

#include <cstdint>

struct JobMessage {
    enum class Kind {
        Progress,     // percent
        Source,       // text: the source path as the caller gave it
        StopQuery,    // carries nothing; the answer says whether to stop
        LogText,      // text: a failure, for the log
        MessageBox,   // text: the same failure, for a message box
        BytesDone,    // count: bytes written so far
        TotalBytes,   // count: bytes written, at the end (0 after a stop)
        BadSectors,   // count: unreadable source sectors, at the end
        WrittenData,  // written: the bytes of one transfer
        SourceSize,   // count: what a whole copy writes; 0 when not known
        RescueSetup,  // setup: the caller fills it in, on the job's thread
        RescueStatus, // rescue: where a rescue of a failing source stands
        VolumeMap,    // volume: one partition and what of it is read
        Unknown       // a code this program does not know: ignored
    };

    Kind kind = Kind::Unknown;
    uint8_t percent = 0;
    uint64_t count = 0;
    QString text;
    // Points into the engine's memory: valid only during the callback, so
    // it is used on the job's thread and never handed on.
    VorlikWrittenData written{};
    // Points into the engine's memory, as `written` does.
    VorlikRescueSetup* setup = nullptr;
    ::RescueStatus rescue;
    ::VolumeUse volume;
};

// A parameter that should point at a value but is 0 gives an empty value.
JobMessage DecodeJobMessage(uintptr_t code, uintptr_t param);

// The answer to the source message: every front end asks for the source's
// logical size, for the bytes written when it hashes them, and for the
// rescue messages when it rescues, and for the partitions' maps when it
// copies only their used areas.
int32_t SourceAnswer(bool sendWrittenData, bool rescue = false, bool usedOnly = false);
