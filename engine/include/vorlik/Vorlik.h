/* Vorlik, the imaging engine: three exported functions and the messages a
 * copy job sends through its callback. */
#ifndef VORLIK_VORLIK_H
#define VORLIK_VORLIK_H

#include "vorlik/JobRecord.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#if defined(VORLIK_BUILDING)
#define VORLIK_API __declspec(dllexport)
#else
#define VORLIK_API __declspec(dllimport)
#endif
#elif defined(VORLIK_BUILDING)
#define VORLIK_API __attribute__((visibility("default")))
#else
#define VORLIK_API
#endif

/* Message codes; the parameter is 0 or a pointer valid only during the call. */
enum {
    JOBMSG_PROGRESS = 1524,    /* const uint8_t*: percent, 0 to 100 */
    JOBMSG_SOURCE = 1535,      /* const VorlikChar*: source path as given */
    JOBMSG_QUERY_ABORT = 1575, /* 0; answer nonzero to stop */
    JOBMSG_LOG_TEXT = 1577,    /* const VorlikChar*: error text for the log */
    JOBMSG_TOTAL_BYTES = 1581, /* const uint64_t*: bytes written (0 after a stop) */
    JOBMSG_MESSAGE_BOX = 1724, /* const VorlikChar*: the same text, for a message box */
    JOBMSG_BYTES_DONE = 2224,  /* const uint64_t*: bytes written so far */
    JOBMSG_BAD_SECTORS = 2225, /* const uint64_t*: unreadable source sectors */
    /* const VorlikWrittenData*: the bytes of one transfer, just written; sent
     * only to a caller that asked for it in its answer to JOBMSG_SOURCE, so
     * callers that do not ask see the messages above alone. Lets a caller
     * hash what it copies without reading it. */
    JOBMSG_WRITTEN_DATA = 2226,
    /* const uint64_t*: the source's logical size, what a whole copy writes:
     * the source's length, or the decompressed size a compressed image
     * records (possibly a lower bound, as gzip's); 0 when not known. Sent
     * once, after JOBMSG_SOURCE and before the destination is opened, only
     * to a caller that asked with VORLIK_ASK_SOURCE_SIZE. */
    JOBMSG_SOURCE_SIZE = 2227
};

/* The answer to JOBMSG_SOURCE that asks for JOBMSG_WRITTEN_DATA alone. */
#define VORLIK_SEND_WRITTEN_DATA 0x57444154
/* An answer to JOBMSG_SOURCE that asks for any of the optional messages:
 * VORLIK_ASK with the bits of those wanted. */
#define VORLIK_ASK 0x564B0000
#define VORLIK_ASK_WRITTEN_DATA 0x1
#define VORLIK_ASK_SOURCE_SIZE 0x2

typedef struct VorlikWrittenData {
    const void* data; /* valid only during the call */
    uint64_t offset;  /* where in the destination the bytes went */
    uint64_t size;
} VorlikWrittenData;

/* Runs one copy job described by a scrambled record. Returns 1 when at
 * least one byte reached the destination, else 0. */
VORLIK_API int32_t VORLIK_CALL EngineRunJob(const JobRecord* scrambledRecord);

/* Length of the disk behind an open device handle (a file descriptor on
 * Linux). Returns 1 and stores it, or 0 and leaves *size untouched. */
VORLIK_API int32_t VORLIK_CALL EngineGetDiskSize(intptr_t device, uint64_t* size);

/* Total size of the volume at a root path. Returns 1 and stores it, or 0
 * and leaves *size untouched. */
VORLIK_API int32_t VORLIK_CALL EngineGetVolumeSize(const VorlikChar* rootPath, uint64_t* size);

#ifdef __cplusplus
}
#endif

#endif
