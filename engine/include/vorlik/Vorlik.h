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
    JOBMSG_SOURCE_SIZE = 2227,
    /* VorlikRescueSetup*: the caller fills it in. Sent once, after
     * JOBMSG_SOURCE_SIZE and before the destination is opened, only to a
     * caller that asked with VORLIK_ASK_RESCUE, and only when the job can be
     * a rescue: a raw source copied into a raw image file (not a disk, a
     * volume or a compressed image). */
    JOBMSG_RESCUE_SETUP = 2228,
    /* const VorlikRescueStatus*: where a rescue stands. Sent to a caller
     * that asked with VORLIK_ASK_RESCUE, about once a second while the job
     * reads (also inside a slow bad area), at every change of phase, and
     * once at the end, before JOBMSG_TOTAL_BYTES. */
    JOBMSG_RESCUE_STATUS = 2229,
    /* const VorlikVolumeMap*: one partition of the source (or the source
     * itself, without a partition table) and what of it is read. Sent once
     * for each, in the order of their offsets, after JOBMSG_SOURCE_SIZE and
     * before the destination is opened, only to a caller that asked with
     * VORLIK_ASK_USED_ONLY and only when the source is read as it is (not a
     * compressed image). */
    JOBMSG_VOLUME_MAP = 2230
};

/* The answer to JOBMSG_SOURCE that asks for JOBMSG_WRITTEN_DATA alone. */
#define VORLIK_SEND_WRITTEN_DATA 0x57444154
/* An answer to JOBMSG_SOURCE that asks for any of the optional messages:
 * VORLIK_ASK with the bits of those wanted. */
#define VORLIK_ASK 0x564B0000
#define VORLIK_ASK_WRITTEN_DATA 0x1
#define VORLIK_ASK_SOURCE_SIZE 0x2
#define VORLIK_ASK_RESCUE 0x4
/* Read only the areas the source's known file systems use: what they leave
 * unused is not read and is copied as zeros (holes in a raw image file). */
#define VORLIK_ASK_USED_ONLY 0x8

/* Why a partition is read whole when only used areas are asked for. */
enum {
    VORLIK_VOLUME_MAPPED = 0,              /* its unused areas are skipped */
    VORLIK_VOLUME_NO_FILE_SYSTEM = 1,      /* no file system was recognised */
    VORLIK_VOLUME_UNKNOWN_FILE_SYSTEM = 2, /* one whose map is not read */
    VORLIK_VOLUME_UNREADABLE = 3,          /* its map could not be read */
    VORLIK_VOLUME_NEEDS_RECOVERY = 4,      /* a journal awaits recovery, or marked dirty */
    VORLIK_VOLUME_LARGER_THAN_PARTITION = 5, /* its file system claims more than it holds */
    VORLIK_VOLUME_OVERLAPPING = 6,         /* it overlaps another partition */
    VORLIK_VOLUME_NOT_MAPPED_HERE = 7,     /* this build reads no file systems */
    VORLIK_VOLUME_MOUNTED_WRITABLE = 8     /* mounted read-write: it may change as it is read */
};

typedef struct VorlikVolumeMap {
    uint64_t offset;              /* where it starts on the source */
    uint64_t size;                /* its length */
    uint64_t usedBytes;           /* bytes of it that are read */
    uint64_t skippedBytes;        /* bytes of it left unread, copied as zeros */
    const VorlikChar* fileSystem; /* the file system's name; empty when none is known */
    const VorlikChar* detail;     /* why its map could not be read; may be empty */
    uint32_t whole;               /* VORLIK_VOLUME_* */
    uint32_t number;              /* its number in the partition table; 0 without one */
} VorlikVolumeMap;

typedef struct VorlikWrittenData {
    const void* data; /* valid only during the call */
    uint64_t offset;  /* where in the destination the bytes went */
    uint64_t size;
} VorlikWrittenData;

/* How a rescue reads a source that fails: every good area first, then the
 * edges of each failed stretch (trimming), then what is left inside it
 * (scraping), then, when asked, the bad sectors again (retrying). Its state
 * is a map of the source in GNU ddrescue's mapfile format. */
typedef struct VorlikRescueSetup {
    /* The map file, kept beside the image; 0 for none (the map then lives
     * only in memory). The caller's text, valid for the whole job. */
    const VorlikChar* mapPath;
    /* How many more times each bad sector is read after scraping. */
    uint32_t retries;
    /* 1: when the map file is there, continue from it: the image is kept
     * as it is and finished areas are not read again. 0: start over. */
    uint32_t resume;
} VorlikRescueSetup;

/* Phases of a rescue, in the order they run. */
enum {
    VORLIK_RESCUE_COPYING = 1,
    VORLIK_RESCUE_TRIMMING = 2,
    VORLIK_RESCUE_SCRAPING = 3,
    VORLIK_RESCUE_RETRYING = 4,
    VORLIK_RESCUE_FINISHED = 5
};

/* One stretch of the source and what is known of it; status is the map
 * file's character: '?' not tried, '*' failed and not trimmed, '/' failed
 * and not scraped, '-' bad sector, '+' finished. */
typedef struct VorlikRescueBlock {
    uint64_t pos;
    uint64_t size;
    uint32_t status;
} VorlikRescueBlock;

typedef struct VorlikRescueStatus {
    uint32_t phase;            /* VORLIK_RESCUE_* */
    uint32_t pass;             /* 1, 2, ... within the phase */
    uint64_t position;         /* where the rescue reads now */
    uint64_t size;             /* the source's length */
    uint64_t rescued;          /* bytes finished ('+') */
    uint64_t nonTried;         /* bytes not tried yet ('?') */
    uint64_t nonTrimmed;       /* bytes failed, not trimmed ('*') */
    uint64_t nonScraped;       /* bytes failed, not scraped ('/') */
    uint64_t badBytes;         /* bytes in bad sectors ('-') */
    uint64_t badAreas;         /* stretches of bad sectors */
    uint64_t msSinceGoodRead;  /* since the last read that gave data */
    uint64_t msLeft;           /* estimate of the time left; UINT64_MAX unknown */
    const VorlikRescueBlock* blocks; /* the whole map, valid only during the call */
    uint64_t blockCount;
} VorlikRescueStatus;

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
