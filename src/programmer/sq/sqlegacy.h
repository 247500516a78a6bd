/*
** sqlegacy.h -- the first family's programming data (family code 7, part
** types 3, 5, 6 and 7): the wire, pass, shift, sbit and signature arrays
** derived from the chip database's routing model and its own shift
** registers, the link records, and the bit patterns made in them (a link's
** bits, the half-VPP holding bits of default links, blank-check channels,
** signature bits, the empty pattern, the channel patterns) and the
** multipath removal.
**
** The arrays exist from sqInit to sqCleanUp of a first-family design and
** are indexed by chip-database ids; they are sized once, so the chip
** database must not grow wires, bundles, shifts or sbits in between.
*/
#ifndef SQ_SQLEGACY_H
#define SQ_SQLEGACY_H

#include <cstdint>
#include <vector>

/* None values: sbits and pass numbers 16 bits, wires, links and routes 32 bits. */
#define SQL_NO_SBIT 65535u       /* no sbit */
#define SQL_NO_PASS 65535u       /* no pass */
#define SQL_NONE 0xFFFFFFFFu     /* no wire, link or route */
#define SQL_NUM_SIGS 120u        /* signature tracks that fit in Sigs */
#define SQL_NO_DIST 31u          /* a side from which no sbit is reached */
#define SQL_CODE_NONE 8u         /* drive code that selects nothing and leaves the shift alone */

/* Link programming methods: 0 plain, 1 to 3 with a multipath link. */
enum { PMNEAR = 2 /* the multipath route driven by the near rule */ };

/* One wire: its driving sbits, its passes and its distances to the nearest sbit. */
struct sqlWire {
    uint32_t PreSbit;       /* sbit driving the wire from its pre side, none if none */
    uint32_t PostSbit;      /* sbit driving it from its post side */
    uint32_t NextListWire;  /* next wire of the connectivity checks' list */
    uint16_t PrePass;       /* pass on the pre side, none if none */
    uint16_t PostPass;      /* pass on the post side */
    uint16_t WireFlags;     /* bits 0-5 work marks, 6-10 PreDist, 11-15 PostDist */
    uint16_t Stamp;         /* visit stamp of the connectivity checks */
};

/* One pass: the gate sbits of the first and last channel of its range and its two wires. */
struct sqlPass {
    uint32_t LowSbit;   /* gate sbit in the shift of the first channel, none if not served */
    uint32_t HighSbit;  /* gate sbit in the shift of the last channel */
    uint32_t PreWire;   /* wire before the pass */
    uint32_t PostWire;  /* wire after it (same track, next bundle) */
    uint32_t Link;      /* pass link programming across it, none if none */
};

/* One bundle's work record of the connectivity checks. */
struct sqlBund {
    uint16_t MarkCount[8];  /* per mark number 1 to 8: the bundle's wires carrying it */
    uint32_t NextListBund;  /* next bundle of the checks' bundle list */
};

/* One link: its kind (flags below), its routes by role and its dependency count. */
struct sqlLink {
    uint16_t Flags;            /* LK_* bits and the region */
    uint16_t NumDependencies;  /* links to program first (legacy sequencer) */
    uint32_t RouteA;           /* pass: route of the earlier bundle; else the route that is not RouteB */
    uint32_t RouteB;           /* pass: the other; else the horizontal route (route 1 when horizontal) */
};

/* Link flags. */
enum {
    LK_PROGRAMMED = 0x001,  /* counts as programmed */
    LK_PASS = 0x002,        /* both wires in channels of one orientation */
    LK_CROSS = 0x004,       /* a cross link, or a port link neither logic nor supply */
    LK_LOGIC = 0x008,       /* port link to a logic cell */
    LK_SUPPLY = 0x010,      /* port link on NetVcc or NetGnd */
    LK_INPUT = 0x020,       /* port link to an input */
    LK_NEAR = 0x040,        /* programmed from the near side (balance tests, Critical) */
    LK_CLOCK = 0x080,       /* logic link whose RouteA wire is a VCLOCK wire */
    LK_CLKENABLE = 0x100,   /* clock-buffer-enable link (RouteB wire an HSHIFT wire) */
    LK_REGION_SHIFT = 9,    /* region 0-7 in bits 9 to 12 */
    LK_REGION_MASK = 0x1E00
};

/* Shift control word bits. */
enum {
    SQL_SHIFT_CONTROL = 0x1,     /* value of the shift's control bit */
    SQL_SHIFT_SUPPLY = 0x6,      /* supply selection 0-3 in bits 1 and 2 */
    SQL_SHIFT_CONTROLLED = 0x8   /* the control is set for the current pattern */
};

/* Wire distances kept in WireFlags. */
inline uint16_t sqlPreDist(const sqlWire &w) { return (uint16_t)((w.WireFlags >> 6) & 0x1F); }
inline uint16_t sqlPostDist(const sqlWire &w) { return (uint16_t)((w.WireFlags >> 11) & 0x1F); }

/*
** The arrays and the pattern state.  Sbits1 holds On and NextMarked,
** Sbits2 Selected; MarkedHead starts the marked list (the sbits this
** pattern selected; preset selections are outside it).  Shifts are the
** control words.  Sigs are the signature tracks in the order found.
** FirstYSbit/LastYSbit and FirstQSbit/LastQSbit: the first and last sbit of
** type 2 (Y) and 13 (Q); a lone one is both.  EvenCode and OddCode are the
** code pair of the current link of a multi-bit set.
*/
struct sqlSbit1 {
    uint8_t On;           /* enabled for the link being generated now */
    uint32_t NextMarked;  /* next sbit of the marked list, none at the end */
};
struct sqlLegacyArrays {
    std::vector<sqlWire> Wires;
    std::vector<sqlPass> Passes;
    std::vector<sqlBund> Bunds;
    std::vector<sqlSbit1> Sbits1;
    std::vector<uint8_t> Sbits2;    /* Selected */
    std::vector<uint16_t> Shifts;   /* control words */
    std::vector<uint16_t> Sigs;     /* signature tracks */
    std::vector<sqlLink> Links;
    bool allocated;                 /* the arrays were built */
    uint16_t NumPasses;
    uint16_t NumSigs;
    uint32_t MarkedHead;
    uint32_t FirstYSbit, LastYSbit, FirstQSbit, LastQSbit;
    uint32_t EvenCode, OddCode;
    bool pairUsed[3];               /* pairs (2,3), (4,5), (6,7) used in the current set */
    std::vector<uint16_t> heldShifts;  /* shifts reached by the holding pass */
};
extern sqlLegacyArrays sqLegacy;

/*
** Building and release.
**   sqLegacyArrays: sqBuildLegacyArrays then sqInitLinks (sqInit, family 7).
**   sqLegacyCleanUp: sqCleanUpLegacyArrays (sqCleanUp, family 7).
**   sqgSbitLetter: the letter of the sbit's type ("sqgSbitLetter: unknown type").
**   sqqSbitPassChan: the gate sbit of the pass in the shift of the channel,
**     none when the channel does not serve the pass ("sqqSbitPassChan").
**   sqcLink: a new chip-database link with its programming fields zeroed;
**     Links grows with the Link capacity.
*/
void sqLegacyArrays(void);
void sqLegacyCleanUp(void);
void sqBuildLegacyArrays(void);
void sqInitLinks(void);
void sqCleanUpLegacyArrays(void);
char sqgSbitLetter(uint16_t sbit);
uint32_t sqqSbitPassChan(uint16_t pass, uint16_t chan);
uint32_t sqcLink(void);
void checkLinks(void);

/*
** Bit patterns.
**   sqGenBits: the pattern of the link (polarity 1 or 0) in the flags'
**     order enableCrossedPass, skipProgrammed, firstOfSet, keepMultipath;
**     nonzero when every drive succeeded.
**   sqIsDefaultLink: a clock-buffer-enable link, or one of its route wires'
**     ports on NetVcc or NetGnd.
**   canIgnoreMultipath: the multipath of the link may be dropped (part types 6, 7).
**   genHalfVppBits: the half-VPP holding bits of a default link; true when
**     every line was held.
**   sqTurnOnChan: every wire of the channel on (blank check).
**   sqLegacySigBitWire: the wire of signature bit n's track at the last
**     column, which its pattern drives; none when n has no track or the
**     track no wire there.
**   sqGenLegacySigBit: the pattern reading signature bit n (entry n-1 of Sigs).
**   sqClearAllBits: the empty pattern.
**   sqRemoveMultipath: drops unneeded multipath attributes (family 7 only).
**   sqDumpPattern: a link's pattern as debug lines of the log.
*/
uint8_t sqGenBits(uint32_t link, uint16_t polarity, uint8_t enableCrossedPass, uint8_t skipProgrammed,
                  uint8_t firstOfSet, uint8_t keepMultipath);
bool sqIsDefaultLink(uint32_t link);
bool canIgnoreMultipath(uint32_t link, uint8_t keepMultipath);
bool genHalfVppBits(uint32_t link, uint8_t skipProgrammed);
void sqTurnOnChan(uint16_t chan);
uint32_t sqLegacySigBitWire(uint16_t n);
void sqGenLegacySigBit(uint16_t n);
void sqClearAllBits(void);
void sqRemoveMultipath(void);
void sqDumpPattern(uint32_t link);

/*
** Channel patterns (test patterns no command asks for).  Each starts from
** the empty pattern.
**   sqGenWireSides: the wire driven from both sides with EvenCode 0 and
**     OddCode 1: with preEven set the pre side with code 0 and the post side
**     with code 1, else codes 1 then 0; the result is the post-side drive's.
**   sqGenChanBits: the supply wire of the wire's channel (VVCC with vcc
**     set, else VGND) driven from both sides with code 1, FirstQSbit and
**     LastQSbit selected, the control word of every shift of the first and
**     last vertical channel set to Control alone, then the channel sbit of
**     the supply wire of type a, b, c or d by the wire's bundle StartIndex
**     (zero or not) and its track's ChanIndex (odd or even).  A channel
**     without that supply wire is a fatal exit.
**   setChanSbit: the wire's PreSbit and PostSbit stepped forward together
**     in sbit order until the first is of the type; both are selected.
**     Fatal exits without both sbits, when the first runs out before
**     reaching the type, or when the second is then not of the type.
*/
enum {
    SQL_SBIT_CHAN_A = 20,  /* channel sbit a: StartIndex 0, odd ChanIndex */
    SQL_SBIT_CHAN_B = 21,  /* b: StartIndex not 0, odd */
    SQL_SBIT_CHAN_C = 22,  /* c: StartIndex 0, even */
    SQL_SBIT_CHAN_D = 23   /* d: StartIndex not 0, even */
};
bool sqGenWireSides(uint32_t wire, uint8_t preEven);
void sqGenChanBits(uint32_t wire, uint8_t vcc);
void setChanSbit(uint32_t wire, uint16_t type);

/* Primitives shared by the patterns. */
void markSbit(uint32_t sbit);
void turnOnSbit(uint32_t sbit);
void enablePass(uint16_t pass);
void clearMarkedSbits(void);
void clearOnFlags(void);
void clearShiftControls(void);
bool shiftControlConflicts(uint16_t shift, uint32_t code);
void setShiftControl(uint16_t shift, uint32_t code);
bool drivePreSide(uint32_t wire, uint32_t code, uint8_t skipProgrammed);
bool drivePostSide(uint32_t wire, uint32_t code, uint8_t skipProgrammed);

#endif /* SQ_SQLEGACY_H */
