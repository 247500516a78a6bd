/*
** gangsim.h -- a simulated gang of programmers on a pseudo-terminal: the
** firmware side of the byte protocol, for tests and the demo program.
**
** gsStart opens a pseudo-terminal, puts its slave in raw mode at once (an
** echoing slave would hand each reply back as a command), keeps one slave
** descriptor open (so the master sees no hang-up between host opens) and
** starts the thread that answers on the master, returning once that thread
** runs.  The host opens the slave
** by name.  gsStop ends the thread and closes everything; no read is left
** blocking, since the thread polls with a short time-out.
**
** The gang: 1 to 8 programmers.  Every awake programmer hears every byte;
** only the selected one (0xC3 g, 0xD9) answers; a broadcast is answered by
** the programmer it addresses by hardware id or gang id; a sleeping one
** hears only the wake sequence of its gang.  Replies go only where the host
** reads: never to a byte after which the host empties its receive side.
** Probes that no programmer owns get an explicit none (0x00 to a single
** probe and a ping, two bytes 0x00 to a range probe) unless probes are set
** silent.
**
** Control calls may come from any thread; each takes effect before the
** next host byte is answered.
*/
#ifndef SIM_GANGSIM_H
#define SIM_GANGSIM_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

/* A failure injected into a program run: the item (from 0) and socket (from 1) answer reason. */
struct gsItemFailure {
    uint32_t item = 0;   /* item of the run, from 0 */
    uint8_t socket = 1;  /* socket, from 1 */
    uint8_t reason = 0;  /* the answer in place of 8 */
};

/*
** A supply-current reading of a socket (from 1): the plain pass takes idd[0]
** of a reading with vector -1; the JTAG pass the four words of the vector,
** or of vector -1 when none is set for it.  The last reading that fits wins;
** none reads 0.
*/
struct gsIccReading {
    uint8_t socket = 1;        /* socket, from 1 */
    bool high = false;         /* the high pass (11), else the low one (12) */
    int32_t vector = -1;       /* JTAG vector from 0; -1 every vector and the plain pass */
    uint16_t idd[4] = {};      /* Idd, Iddio, Iddz, Iddana */
};

/*
** A socket check that fails: command 0xB8 or 0xD6 with the register number,
** or 0xEA with the Vpp lines (a mask) that do not conduct; socket from 1.
*/
struct gsCheckFailure {
    uint8_t command = 0; /* 0xB8, 0xD6 or 0xEA */
    uint8_t arg = 0;     /* register number, or Vpp line mask */
    uint8_t socket = 1;  /* socket, from 1 */
};

/* A register check a programmer heard. */
struct gsRegisterCheck {
    uint8_t command = 0;      /* 0xB8 shift, 0xD6 control */
    uint8_t reg = 0;          /* register number */
    uint16_t length = 0;      /* its bits */
    uint8_t sliceBytes = 0;   /* bytes of one pattern word */
    bool patternGood = false; /* the walking pattern of the register came */
};

/* One programmer; the defaults connect cleanly. */
struct gsProgrammer {
    uint16_t hwId = 0x0042;          /* hardware id */
    uint8_t gangId = 0;              /* assigned by the host; 0 none */
    bool asleep = false;             /* hears only its wake sequence */
    uint8_t hwRev = 3;               /* hardware revision */
    uint16_t bootRev = 0x25E;        /* boot-block revision */
    uint16_t lowBootRev = 0x25E;     /* the second boot-block word */
    uint16_t mainRev = 0x265;        /* main firmware revision */
    uint8_t codeGood = 1;            /* 1: the main firmware image is valid */
    uint8_t adapterId = 2;           /* adapter on the programmer */
    uint8_t sockets = 1;             /* sockets of that adapter */
    uint32_t devices = 0;            /* a device in socket n: bit n-1 */
    uint8_t daughterboardId = 0;     /* daughterboard id */
    uint16_t bootDebugRev = 0x0001;  /* boot-block debug revision */
    uint16_t mainDebugRev = 0x0002;  /* main firmware debug revision */
    uint16_t algoDebugRev = 0x0003;  /* algorithm debug revision */
    std::string mainStamp = "Jan 05 2026 10:00:00"; /* main firmware date-time stamp */
    std::string algoStamp = "Feb 07 2026 11:30:00"; /* algorithm date-time stamp */
    uint8_t powerOnStatus = 0;       /* power-on reset status */
    bool pulled = false;             /* pulled from the line: hears and answers nothing */
    /* What the host sent: the set-up codes of the power-on exchange, socket states. */
    int familyCode = -1, partCode = -1, packCode = -1; /* -1 none received */
    std::vector<uint8_t> socketStates;                  /* per socket, 0 none set */
    /* Outcomes of the socket commands. */
    std::vector<uint8_t> failTests;  /* self-test codes that fail on every socket */
    uint16_t diag[11] = {};          /* the diagnostic block of every socket (words 7-10 left 0: the Idd readings) */
    bool refuseSetup = false;        /* set-up status 0x8080 (the algorithm must be updated) */
    uint16_t algorithm = 0x9D;       /* algorithm run; a refusing programmer reports it after 0xDC */
    bool refuseTable = false;        /* every socket refuses the DUT table (status 0) */
    uint32_t badInsertion = 0;       /* socket n-1: a device sits badly (status 23) */
    uint32_t noContinuity = 0;       /* socket n-1: its I/O pins fail continuity */
    uint32_t calibrationFails = 0;   /* socket n-1: its calibration fails (status 0) though empty */
    /* What the host sent. */
    int setupFamily = -1, setupPart = -1, setupPack = -1; /* codes of the last set-up; -1 none */
    std::vector<uint8_t> dutTable;   /* the table bytes of the last DUT table, 3 a pin */
    bool tableChecksumGood = false;  /* its checksum matched */
    std::vector<uint8_t> selfTests;  /* self-test codes run, in order */
    std::vector<uint8_t> extraRows;  /* row count of each extra table received */
    uint32_t calibrations = 0;       /* calibrations run */
    uint32_t sessionEnds = 0;        /* session end bytes heard */
    std::vector<uint8_t> eeprom;     /* 64 KiB, made from the revisions and id at the first write */
    uint32_t prepared = 0;           /* boot-block preparations heard */
    uint32_t restarts = 0;           /* restarts after a write */
    uint32_t algorithmWrites = 0;    /* one-block writes (0xE1) taken; each ends a set-up refusal */
    /* The pulse generator: the readings it reports, the settings the host sent. */
    uint16_t hiPulseReading = 0x0100; /* raw current of the high pulses */
    uint16_t loPulseReading = 0x0080; /* raw current of the low pulses */
    std::vector<uint8_t> pulseSettings; /* volt codes, widths - 1 and pulse count of the last run */
    /* Program runs. */
    std::vector<gsItemFailure> itemFailures;           /* failures of the next runs */
    std::vector<std::set<std::vector<uint8_t>>> antifuses; /* per socket: the shift data programmed */
    uint32_t disabledSockets = 0;    /* socket n-1 disabled by the host in the run */
    uint32_t runsClosed = 0;         /* runs this programmer closed */
    uint32_t quits = 0;              /* runs it was told to leave */
    /* Blank checks: the items every device holds from the factory (keyed as antifuses). */
    std::set<std::vector<uint8_t>> factory; /* a device holding only these is blank */
    uint32_t blankChecks = 0;        /* blank checks taken */
    /* Tuning: the enable mask of each step, the settings of the last (microseconds, loops, supply code). */
    std::vector<uint32_t> tuneMasks; /* in the order received */
    std::vector<uint8_t> tuneSettings; /* usec high, usec low, loops, supply code */
    /* Read-back runs and supply currents. */
    std::vector<std::set<std::vector<uint8_t>>> socketFactory; /* per socket: more items its device holds from the factory */
    std::vector<gsIccReading> iccReadings; /* the Icc readings of the sockets */
    std::vector<uint8_t> pins;       /* the plain pass's pin dump of every socket: 0, 1, 2 Z, 3 - */
    uint32_t sigRuns = 0;            /* read-back runs it heard the header of */
    std::vector<uint16_t> shiftRegisters; /* bits of the part's shift registers by number; empty: a read-back
                                             gives the shift data as downloaded */
    std::vector<uint8_t> pulseParams; /* dacA, dacB, width byte and count (4) of the last pulse mode */
    uint32_t pulsesFired = 0;        /* pulses of pulse modes taken */
    /* Socket checks: outcomes and readings, then what the host sent. */
    std::vector<gsCheckFailure> checkFailures;         /* registers and Vpp lines that fail */
    uint16_t idd[4] = {0x0111, 0x0222, 0x0333, 0x0444}; /* Idd0 to Idd3 of every socket */
    uint16_t iccReading = 1098;      /* second status word after a register check */
    uint8_t miscPins[2] = {1, 0};    /* the misc test's pin values */
    std::vector<gsRegisterCheck> registerChecks; /* register checks heard, in order */
    uint32_t deviceInits = 0;        /* device initialisations heard */
    std::vector<uint8_t> initSizes;  /* S high, S low and W of the last one */
    std::vector<uint8_t> vppLines;   /* line masks of the Vpp continuity checks heard */
    uint32_t miscTests = 0;          /* misc tests heard */
    /* ATVG runs: the answers, what the host sent. */
    std::vector<gsItemFailure> atvgFailures; /* vector (item, from 0) and socket: the answer in place of a pass */
    uint16_t atvgIcc = 0x0400;       /* the Icc word of each socket's answer (JTAG families) */
    std::vector<std::vector<uint8_t>> atvgCompares; /* each vector's compare block, decoded */
    std::vector<std::vector<uint8_t>> atvgData;     /* each vector's data block, decoded (JTAG families) */
    uint32_t atvgRuns = 0;           /* ATVG runs it closed */
    /* A run it is still in after the gang went on (gsheld.h): its header command, 0 none. */
    uint8_t heldRun = 0;             /* refuses all but the chain's commands with 0xFE until closed or restarted */
    bool heldLeft = false;           /* a link run it is held in: it heard its 0xCB and gang id */
};

/* Faults: the reply to the host byte at a position of an exchange (0 its command byte). */
enum gsFaultKind {
    gsFaultNoReply = 0,    /* the reply is not sent */
    gsFaultWrongByte = 1,  /* value is sent in its place */
    gsFaultLateByte = 2,   /* sent only when the host's next byte arrives (after its time-out): its
                              lateBytes-th next byte, or delayMs later */
    gsFaultDisconnect = 3, /* the master is closed: the host's reads and writes fail */
    gsFaultPulled = 4,     /* the replying programmer is pulled from the line: it answers nothing from here on */
    gsFaultStrayByte = 5,  /* value is sent just before the reply, a byte nobody asked for */
    gsFaultRestart = 6     /* the replying programmer restarts in place of the reply: its gang id, selection,
                              stream and part in a run are gone (as gsRestart), its sockets keep their devices */
};
struct gsFault {
    uint8_t command = 0;   /* command byte of the exchange */
    uint32_t position = 0; /* host byte of the exchange whose reply is hit */
    gsFaultKind kind = gsFaultNoReply;
    uint8_t value = 0;     /* the wrong byte, or the stray byte sent before the reply */
    int32_t hwId = -1;     /* only this programmer's reply; -1 any */
    int32_t times = 1;     /* replies hit; -1 every one */
    uint32_t delayMs = 0;  /* a late byte: sent this long after the host byte it answers; 0 at the next host byte */
    uint32_t skip = 0;     /* matching replies let through before the first one hit */
    uint32_t lateBytes = 1; /* a late byte: sent when this many more host bytes have arrived */
};

/* The byte trace: each byte in order, the host's command bytes named. */
struct gsTraceEntry {
    bool fromHost;    /* host to programmers, else a reply */
    uint8_t byte;     /* the byte */
    std::string what; /* the command's name at a command byte, else "" */
};

/*
** The firmware's own bytes: replies the protocol reads but whose value it
** leaves to the firmware ("one byte, ignored", an echo not checked, the
** answer of a position or link that does not conduct, which is any byte
** but 5).  Each has the value this simulator has always sent (its
** default), a value of its own, or, with varied, other legal values drawn
** per reply from a seeded sequence: any byte but 0xFE (what a read yields
** when nothing arrived), and for the non-conducting answers any byte but 5
** and 0xFE.  varied keeps the echo of a read-back run's 0x15: the skip-to
** reads its results in the same kind of run and expects the echo, and no
** programmer can tell the two apart.  gsFirmwareNames gives each byte's
** key in the text form.
*/
enum gsOpenByte {
    gsOpenSelect = 0,     /* reply to the gang id of a select 0xC3 (default: the gang id) */
    gsOpenSocketState,    /* reply to the state byte of 0xD4 (0xAA) */
    gsOpenRangeSecond,    /* the second byte of a range probe's answer 0xDA (0x00) */
    gsOpenWakeFirst,      /* reply to the wake's first 0xD0 (0xAA) */
    gsOpenPowerOnFirst,   /* the first clocked byte of the power-on status 0xE6 (0x00) */
    gsOpenResultsSync,    /* reply to the 0x15 that opens a link run's results (0x15) */
    gsOpenReadBackSync,   /* reply to the 0x15 that opens a read-back run's answers: signature, verify,
                             cross-current check (0x15) */
    gsOpenNoCurrent,      /* the answer of a socket whose position or link does not conduct (0x00) */
    gsOpenAtvgSync,       /* reply to the 0x15 of an ATVG result request (0x15) */
    gsOpenAtvgClose,      /* reply to the 0xCA that closes an ATVG result request (0xAA) */
    gsOpenIccEnd,         /* the byte after the last vector of a JTAG Icc pass (0xAA) */
    gsOpenPinDump,        /* the byte after the first 0xAA of a socket's pin dump (0x00) */
    gsOpenCount
};
struct gsFirmware {
    int16_t value[gsOpenCount]; /* the byte sent, -1 the default */
    bool varied = false;        /* other legal values, drawn per reply */
    uint32_t seed = 1;          /* of the varied values */
    uint32_t replyUs = 0;       /* the time each reply takes to come, as a real line's byte time and the
                                   firmware's own work take: 0 at once */
    gsFirmware()
    {
        for (int16_t &v : value) v = -1;
    }
};
extern const char *const gsFirmwareNames[gsOpenCount];
/*
** gsParseFirmware: items separated by commas, each "default", "varied"
** or "varied:SEED", "reply-us=MICROSECONDS" (at most 100000), or
** KEY=VALUE (VALUE hex or decimal, KEY a name of gsFirmwareNames).
** False, with the reason in why, for anything else.
*/
bool gsParseFirmware(const char *text, gsFirmware *firmware, std::string *why);
/* The environment variable whose value (gsParseFirmware's form) every gsStart takes as its firmware. */
#define GS_FIRMWARE_ENV "FENNIC_SIM_FIRMWARE"

struct gsSim;

gsSim *gsStart(const std::vector<gsProgrammer> &gang);
/* The firmware's own bytes from now on (gsStart takes GS_FIRMWARE_ENV's, else the defaults). */
void gsSetFirmware(gsSim *sim, const gsFirmware &firmware);
void gsStop(gsSim *sim);
const char *gsSlaveName(const gsSim *sim);

/* Gang set-up and state. */
void gsSetGang(gsSim *sim, const std::vector<gsProgrammer> &gang);
gsProgrammer gsGetProgrammer(gsSim *sim, uint32_t index);
void gsSetSilentProbes(gsSim *sim, bool silent);
void gsInsertDevice(gsSim *sim, uint32_t index, uint8_t socket);
void gsRemoveDevice(gsSim *sim, uint32_t index, uint8_t socket);
/* Restart: gang id and selection cleared, awake, out of the stream and run it was in. */
void gsRestart(gsSim *sim, uint32_t index);
/* Changes one programmer's outcomes (its host-side records are kept). */
void gsSetOutcomes(gsSim *sim, uint32_t index, const gsProgrammer &outcomes);
/* The items programmed into the device of socket (from 1), as if earlier runs had blown them. */
void gsSetStore(gsSim *sim, uint32_t index, uint8_t socket, const std::set<std::vector<uint8_t>> &keys);
/* The status words socket (from 1) of a programmer reports until its next command. */
void gsSetStatusWords(gsSim *sim, uint32_t index, uint8_t socket, uint16_t one, uint16_t two);

/* Faults and the line. */
void gsAddFault(gsSim *sim, const gsFault &fault);
void gsClearFaults(gsSim *sim);
void gsDisconnect(gsSim *sim);
/* Pulls one programmer from the line at once: from now on it answers nothing. */
void gsPullProgrammer(gsSim *sim, uint32_t index);
/* Puts a pulled programmer back on the line as it is (still in a run it was in: gsheld.h): it answers again. */
void gsPutBackProgrammer(gsSim *sim, uint32_t index);

/*
** The trace, read and cleared once the host's bytes sent so far are
** answered.  gsTraceText gives one line per exchange: the command's name,
** then each byte in hex, replies marked '<' ("probe C5 00 42 <14").
*/
std::vector<gsTraceEntry> gsTrace(gsSim *sim);
std::string gsTraceText(gsSim *sim);
void gsClearTrace(gsSim *sim);

/*
** The distinct replies of the trace, where a fault can hit them: the
** exchange's command byte and the host byte's position (as gsFault names
** them), the programmer that replied (-1 none: a probe's explicit none),
** the first byte given there, how many replies came there (a fault's
** skip names one of them) and the byte of each.  Cleared with the trace.
*/
struct gsReplyPoint {
    uint8_t command = 0;
    uint32_t position = 0;
    int32_t hwId = -1;
    uint8_t byte = 0;
    uint32_t count = 0;
    std::vector<uint8_t> bytes; /* the byte of each reply there, in order */
};
std::vector<gsReplyPoint> gsReplyPoints(gsSim *sim);

#endif /* SIM_GANGSIM_H */
