/*
** eqmodel.h -- an independent functional model of a design in the chip
** database, written out as BLIF for an outside equivalence checker.
**
** The model knows the cells of the Tarrox families (6, 3, 5 and 7) and of
** the first family (1) from
** their cell definitions alone; it shares no code with the optimizer, the
** mapper or the evaluators of their own tests.  One side is either the
** design's gates (each gate the function of its master cell, its
** terminals on the master ports its terminals suggest) or the chip
** database's blocks (each block its master cell on its block ports).  A
** master port without a net takes its tie-off (the terminal's, then the
** master port's); an open input of a logic cell reads its neutral value
** (1 on A1, A3, A5, F1, F3, F5, B1, C1, D1, E1; 0 on their partners, QR
** and QS), the value with which its gate's function is the gate's own; an
** open select OP, OS, MP, MS, NP or NS reads 1, as the cell's function
** reads an absent select: with both selects of a mux open the mux follows
** its cell's AND gate (O by A, M and N by F),
** and an open input of a bidirectional pad likewise (1 on I1, 0 on I2 and
** IE: an open enable drives nothing) and of a pad's register (0 on IR,
** 1 on IQE); any other open input is a free variable named after its cell instance
** and port.
**
** The logic cell:
**   AZ = A1 /A2 A3 /A4 A5 /A6, FZ likewise from F1 .. F6,
**   B = B1 /B2, C = C1 /C2, D = D1 /D2, E = E1 /E2;
**   family 7:   NZ = FZ ? E : D, M = FZ ? C : B, OZ = AZ ? NZ : M;
**   others:     OA = OP ? AZ : OS, MF = MP ? FZ : MS, NF = NP ? FZ : NS,
**               NZ = NF ? E : D, M = MF ? C : B, OZ = OA ? NZ : M;
**   a flip-flop with data OZ, output QZ, clock QC, reset QR, set QS;
**   family 1 clocks it from QC, or from DCLK when CLKSEL is low, and adds
**   a second one: data PP ? PS : NZ, output Q2Z, the same clock, reset QR.
** The bidirectional pad: IZ is the pin's value; it drives the pin with
** I2 + /I1 when IE is high; families 6, 3 and 5 add an input register
** (data IQE ? IZ : IQ, output IQ, clock IC, reset IR).  The input pad:
** IZ the pin, IN = /IZ (and the register as above); the clock pad: IZ
** the pin, IN = /IZ, IC = IZ (register clock IQC); the high-speed clock
** cell IZ = IC.
** The first family's bidirectional pad: IZ is the pin's value; it drives
** the pin with OSEL ? OQI : (the output register) when ESEL ? IE : (the
** enable register) is high.  Its three registers share the clock
** HWCSE ? IQC : HWCLK and the reset IQR: the output register (data OQI,
** outputs OQQ and OUTFF), the enable register (data EQE ? IE : itself,
** output ENABLEFF) and the input register (data IQE ? IZ : itself, output
** IQQ).  An open IE or IQR reads 0, an open EQE or IQE 1.  A register of
** this family whose output net only feeds one pad's OQI (IE) is keyed
** ff:<pad>.out (ff:<pad>.en), as are that pad's own output (enable)
** registers, so that a flip-flop the flow moves into a pad compares with
** the pad's register.
**
** The compared outputs are the enable and the driven value of every pad
** whose IE is not held low, and the data, clock, reset and set of every
** flip-flop those reach; the inputs are the pads' pins, the flip-flops'
** outputs (each flip-flop keyed by the name of its output net) and the
** open inputs.  A net that is read and that nothing drives, two drivers
** of one net and an unmodelled driver are problems of the side, listed.
** A loop without a flip-flop is cut at the net where the walk from the
** outputs meets it again: the net is read as the input cut:<net>, and its
** driver's function, in terms of that input, is the output cut:<net>.d.
** A flip-flop only one side has, whose output the other side does not
** read, is left out: its output is an input of both sides, so that an
** equivalent verdict shows that nothing compared depends on it (without
** that verdict its outputs are listed as outputs of one side).
** Two sides that cut their loops at the same nets are compared there; a
** net only one side cut is joined again on that side for the comparison,
** so that a loop the other side lacks leaves the checker without a verdict.
*/
#ifndef TESTS_EQ_EQMODEL_H
#define TESTS_EQ_EQMODEL_H

#include <map>
#include <set>
#include <string>
#include <vector>

/* One side: its BLIF text and what the model found on it. */
struct EqSide {
    std::string blif;                        /* the model, POs and PIs named as below */
    std::set<std::string> inputs;            /* "pad:<pad>", "ff:<net>", "open:<instance>.<port>" */
    std::set<std::string> outputs;           /* "pad:<pad>.en", "pad:<pad>.out", "ff:<net>.d" ... */
    std::set<std::string> cuts;              /* "cut:<net>": the nets where loops without a flip-flop are cut */
    std::vector<std::string> problems;       /* "net y has no driver" ... */
};

/* The design's gates, and the chip database's blocks, as sides; and the
   packer's term-to-port joins (each device cell with joined ports one
   instance, on the nets of the terms joined to them, its other ports
   read as above). */
EqSide eqGateSide(void);
EqSide eqBlockSide(void);
EqSide eqJoinedSide(void);

/* The outcome of a comparison of two sides. */
struct EqVerdict {
    bool ran = false;                        /* the checker ran and gave a verdict */
    bool equivalent = false;                 /* its verdict */
    std::vector<std::string> differences;    /* outputs on one side only, problems of either side */
    std::string checker;                     /* the checker's own text */
};

/* The path of the checker (berkeley-abc on the PATH), empty when missing. */
std::string eqCheckerPath(void);

/* Writes both sides into the folder (before.blif, after.blif, each with
   every input of either side) and runs the checker's cec on the outputs
   both have. */
EqVerdict eqCompare(const EqSide &before, const EqSide &after, const std::string &folder);

#endif /* TESTS_EQ_EQMODEL_H */
