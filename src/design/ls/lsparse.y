/*
** lsparse.y -- the LALR(1) parser of the chip file (lsload.h).
**
** A file holds one document: a chip file (its sections each optional, in
** their fixed order), or an embedded-block design document, or an
** embedded-block timing model.  The package and "tfile" statements switch
** the input to the block's file; both are reduced without a look-ahead, so
** the next token already comes from the file switched to.  Token codes are
** fixed (one-character tokens are their characters); the value of a name
** or string token is a LoadSave String, released by the action that uses
** it.  The first syntax error ends the load through lsReportError; there is
** no recovery.  At most 500 states stand above the start state.  Generated
** with the prefix ls (fennic_grammar).
*/
%define parse.error simple

%code requires {
#include <cstdint>

#include "ls/lsdesign.h"
}

%union {
    uint16_t ival; /* integer token, tool type */
    float rval;    /* real of the real context */
    double dval;   /* real of a table */
    uint32_t str;  /* LoadSave String of a name or string token; none when absent */
    uint32_t id;   /* chip-database record: a port, a link; none when absent */
    lsCellType ctype;  /* a cell-type */
    lsTrackRef track;  /* a track reference */
    lsRiseFall pair;   /* a rise and a fall value */
}

%code {
#include <cstring>

#include "dd/ddrutil.h"
#include "ls/lsddr.h"
#include "ls/lsdesign.h"
#include "ls/lslex.h"
#include "ls/lsload.h"
#include "ls/lsroute.h"
#include "ls/lsstate.h"
#include "ls/lstech.h"

/* The state stack: the start state and LS_PARSE_STACK entries above it. */
#define YYINITDEPTH (LS_PARSE_STACK + 1)
#define YYMAXDEPTH (LS_PARSE_STACK + 1)

static void lserror(const char *text)
{
    /* bison calls a full stack "memory exhausted" */
    if (strcmp(text, "memory exhausted") == 0) text = "Parser stack overflow";
    if (strcmp(text, "syntax error") == 0) text = "Syntax error";
    lsReportError("%s", text);
}

/* One statement of a section read: progress on every second one. */
static void lsCountStatement(void)
{
    if (++lsStatementCount % 2 == 0) lsUpdateProgress();
}

/* A String no action keeps. */
static void lsDrop(uint32_t str)
{
    if (str != ls0String) lsDeleteString(str);
}
}

%token <ival> LS_INTEGER 257 "integer"
%token <rval> LS_REAL 258 "real"
%token <dval> LS_TREAL 259 "table real"
%token <str> LS_STRING 261 "string"
%token <str> LS_NAME 262 "name"
%token LS_END 264
%token LS_IO 265
%token LS_LOGICAL 266
%token LS_LOGIC 267
%token LS_GND 268
%token LS_VCC 269
%token LS_BIDIR 270
%token LS_OUTPUT 271
%token LS_INPUT 272
%token LS_HSCK 273
%token LS_RAM 274
%token LS_ZEBXIN 275
%token LS_ZEBXOUT 276
%token LS_ZEBXCLKIN 277
%token LS_MULVANE 282
%token LS_SERDES 283
%token LS_LIBRARY 285
%token LS_GATES 286
%token LS_GATE 287
%token LS_CELL 288
%token LS_TERMS 289
%token LS_TERM 290
%token LS_PORTS 291
%token LS_PORT 292
%token LS_NET 293
%token LS_NETS 294
%token LS_TECHNOLOGY 295
%token LS_TRAIL 296
%token LS_RISE 297
%token LS_FALL 298
%token LS_CAP 299
%token LS_RES 300
%token LS_RES1 301
%token LS_INV 302
%token LS_NONINV 303
%token LS_NONE 304
%token LS_SLEW 305
%token LS_THRESHOLD 306
%token LS_DELAY 307
%token LS_CLOCK 308
%token LS_CLOCKB 309
%token LS_PRIORITY 310
%token LS_SETUPDEF 311
%token LS_SETUPZERO 312
%token LS_HOLD 313
%token LS_ROUTE 314
%token LS_WIRE 315
%token LS_BRANCH 316
%token LS_MASTER 317
%token LS_PLACE 318
%token LS_BLOCK 319
%token LS_HORIZONTAL 320
%token LS_VERTICAL 321
%token LS_SHORT 322
%token LS_EXPRESS 323
%token LS_EXPCLK 324
%token LS_UP 325
%token LS_DOWN 326
%token LS_MIDDLE 327
%token LS_LINK 328
%token LS_QUAD 329
%token LS_FRAGMENTS 330
%token LS_PACK 331
%token LS_BLOCKBUFFER 332
%token LS_PLACEMENT 333
%token LS_PAIR 334
%token LS_MULTI 335
%token LS_TEST 336
%token LS_VECTORS 337
%token LS_VECTOR 338
%token LS_SCANIN 339
%token LS_SCANOUT 340
%token LS_PRES 341
%token LS_GUARD 342
%token LS_VOLT 343
%token LS_FITB1 344
%token LS_FITM1 345
%token LS_LOC 346
%token LS_FITM2 347
%token LS_XSNUM 348
%token LS_XSABS 349
%token LS_XLNUM 350
%token LS_YSNUM 351
%token LS_YSABS 352
%token LS_YLNUM 353
%token LS_FITK1 354
%token LS_FITK2 355
%token LS_FITK3 356
%token LS_FITK4 357
%token LS_PASS 358
%token LS_KVCC 359
%token LS_KVCCLP 360
%token LS_KVMULT 361
%token LS_KVEXP 362
%token LS_KTEMP 363
%token LS_KTMULT 364
%token LS_KTEXP 365
%token LS_SHIFT 366
%token LS_PATTERN 367
%token LS_METHOD 368
%token LS_FAR 369
%token LS_NEAR 370
%token LS_BOTH 371
%token LS_RAMP 372
%token LS_SRAMP 373
%token LS_FILE 374
%token LS_TFILE 375
%token LS_GRADE 376
%token LS_DESC 377
%token LS_GRADES 378
%token LS_MIN 379
%token LS_NOM 380
%token LS_MAX 381
%token LS_VRIX 382
%token LS_DIRECTION 383
%token LS_DESIGN 384
%token LS_PACKER 385
%token LS_OPTIMIZER 386
%token LS_PLACER 387
%token LS_GLOBAL 388
%token LS_ROUTER 389
%token LS_DETAIL 390
%token LS_ATVG 391
%token LS_MODELER 392
%token LS_BACK 393
%token LS_ANNOTATION 394
%token LS_VERIFIER 395
%token LS_SEQUENCER 396
%token LS_TOOLS 397
%token LS_PARTDEF 398
%token LS_FANSLOPE 399
%token LS_FANCOEFF 400
%token LS_PACKAGE 401
%token LS_OPTION 402
%token LS_FLOAT 403
%token LS_BOOLEAN 404
%token LS_INTEGERKW 405
%token LS_STRINGKW 406
%token LS_TRUE 407
%token LS_FALSE 408
%token LS_PATHDELAY 409
%token LS_PATH 410
%token LS_CONSTRAINT 411
%token LS_REQUIRES 412
%token LS_SIGNATURE 413
%token LS_ANALYZER 414
%token LS_DELAYFACTOR 415
%token LS_DRIVER 416
%token LS_EXTRADELAY 417
%token LS_STANDARD 418
%token LS_IOBANK 419
%token LS_AUTO 420
%token LS_BUFFER 421
%token LS_ATTRIBUTE 422
%token LS_ZEB 423
%token LS_AREA 424
%token LS_VERSION 425
%token LS_SET_ZEB_AREA 426
%token LS_MLOGIC 427
%token LS_MRAM 428
%token LS_MPIN 429
%token LS_MVMB 430
%token LS_MPLL 431
%token LS_ZEB_PERIOD 432
%token LS_ZEB_CLKTOOUT 433
%token LS_ZEB_SETUP 434
%token LS_CONNECTION_CLASS 435
%token LS_TIMING 436
%token LS_LBRACE 437
%token LS_RBRACE 438
%token LS_LPAREN 439
%token LS_RPAREN 440
%token LS_KFACTOR 441
%token LS_FREQEXP 442
%token LS_FREQ 443
%token LS_SEMI 444
%token LS_COLON 445
%token LS_COMMA 446
%token LS_PIN 448
%token LS_FALL_RESISTANCE 449
%token LS_RISE_RESISTANCE 450
%token LS_RELATED_PIN 451
%token LS_TIMING_TYPE 452
%token LS_TABLE 453
%token LS_CHECKSUM 454
%token LS_GROUP 455

%type <str> ident opt_version_zeb opt_embedded zeb_design opt_cell opt_half opt_attribute opt_standard
%type <str> opt_gate_name
%type <ival> tool_type opt_pack opt_up opt_ports_none opt_blockbuffer opt_fragments fragment_letters
%type <ival> fragment_letter opt_link_method opt_pair opt_multi
%type <rval> opt_link_res
%type <id> port_ref link_name opt_second_link
%type <ctype> cell_type
%type <track> vchan hchan vtrack htrack
%type <str> opt_desc
%type <ival> orientation unate wire_type vertical_kind horizontal_kind scan_value area_type zeb_attribute_kind
%type <pair> opt_sramp opt_extradelay

%start document

%%

document
    : chip_file
    | zeb_design { lsDrop($1); }
    | zeb_timing
    ;

/* ---- chip file ---- */

chip_file
    : opt_version opt_part opt_zeb_header opt_tools opt_technology opt_tfile opt_shift opt_signature
      opt_library opt_detail_zeb opt_logical opt_placement opt_route opt_links opt_checksum opt_delays
      opt_constraints opt_test
      { lsEndOfChipFile(); }
    ;

opt_version
    : %empty { lsSetVersion(1); lsResetDesignState(); }
    | LS_VRIX LS_INTEGER { lsSetVersion($2); lsResetDesignState(); }
    ;

opt_part
    : %empty { lsNoPartStatement(); }
    | LS_FILE LS_NAME { lsPartStatement($2); }
    ;

opt_zeb_header
    : %empty { lsNoEmbeddedHeader(); }
    | opt_version_zeb package_statement opt_embedded { lsEmbeddedHeaderEnd($1, $3); }
    ;

opt_version_zeb
    : %empty { lsSetFileZebVersion(ls0String); $$ = ls0String; }
    | LS_VERSION LS_ZEB ident { lsSetFileZebVersion($3); $$ = $3; }
    ;

package_statement
    : LS_PACKAGE LS_NAME { lsPackageStatement($2); }
    ;

opt_embedded
    : %empty { $$ = ls0String; }
    | zeb_design { $$ = $1; }
    | zeb_timing { $$ = ls0String; }
    ;

/* tools and their options */
opt_tools
    : %empty
    | LS_TOOLS tool_items LS_END
    ;

tool_items
    : %empty
    | tool_items tool_line tool_options
    ;

tool_line
    : tool_type LS_INTEGER { lsToolLine($1, $2); }
    | LS_GLOBAL LS_ROUTER LS_INTEGER { /* read and ignored */ }
    ;

tool_type
    : LS_DESIGN { $$ = 1; }
    | LS_PARTDEF { $$ = 0; }
    | LS_PACKER { $$ = 2; }
    | LS_LOGIC LS_OPTIMIZER { $$ = 2; }
    | LS_PLACER { $$ = 3; }
    | LS_ROUTER { $$ = 4; }
    | LS_DETAIL LS_ROUTER { $$ = 4; }
    | LS_ATVG { $$ = 6; }
    | LS_DELAY LS_MODELER { $$ = 7; }
    | LS_PATH LS_ANALYZER { $$ = 8; }
    | LS_BACK LS_ANNOTATION { $$ = 9; }
    | LS_VERIFIER { $$ = 10; }
    | LS_SEQUENCER { $$ = 17; }
    | LS_AUTO LS_BUFFER { $$ = 20; }
    ;

tool_options
    : %empty
    | tool_options tool_option
    ;

tool_option
    : LS_OPTION LS_NAME LS_STRINGKW LS_NAME { lsStringOption($2, $4); }
    | LS_OPTION LS_NAME LS_FLOAT LS_REAL { lsFloatOption($2, $4); }
    | LS_OPTION LS_NAME LS_BOOLEAN LS_TRUE { lsBoolOption($2, 1); }
    | LS_OPTION LS_NAME LS_BOOLEAN LS_FALSE { lsBoolOption($2, 0); }
    | LS_OPTION LS_NAME LS_INTEGERKW LS_INTEGER { lsIntOption($2, $4); }
    ;

/* technology: the device described by the file itself */
opt_technology
    : %empty
    | LS_TECHNOLOGY LS_NAME { lsTechnologyFlag = true; lsCountStatement(); }
      LS_GRADES LS_INTEGER LS_KVCC LS_KVMULT LS_REAL LS_KVEXP LS_REAL opt_kvcclp
      LS_KTEMP LS_KTMULT LS_REAL LS_KTEXP LS_REAL
      LS_FANSLOPE LS_RISE LS_REAL LS_FALL LS_REAL LS_FANCOEFF LS_RISE LS_REAL LS_FALL LS_REAL
      { lsTechnologyStatement($2, $5, $8, $10, $14, $16, $19, $21, $24, $26); }
      tech_grades tech_delay_factors tech_cells tech_tables { lsTechTablesEnd(); } tech_links LS_END
    ;

opt_kvcclp
    : %empty { lsTechLowPower(0, 0, 0, 0); }
    | LS_KVCCLP LS_KVMULT LS_REAL LS_KVEXP LS_REAL LS_KVMULT LS_REAL LS_KVEXP LS_REAL
      { lsTechLowPower($3, $5, $7, $9); }
    ;

tech_grades
    : %empty
    | tech_grades LS_GRADE LS_NAME opt_desc LS_MIN LS_REAL LS_NOM LS_REAL LS_MAX LS_REAL LS_END
      { lsTechGrade($3, $6, $8, $10, $4); }
    ;

opt_desc
    : %empty { $$ = ls0String; }
    | LS_DESC LS_NAME { $$ = $2; }
    ;

tech_delay_factors
    : %empty
    | tech_delay_factors LS_DELAYFACTOR LS_REAL LS_END { laDelayFactor($3); }
    ;

tech_cells
    : %empty
    | tech_cells cell_type { lsTechCell($2); lsCountStatement(); } tech_ports tech_groups trails LS_END
    ;

tech_ports
    : %empty
    | tech_ports LS_PORT ident { lsTechPort($3); } opt_port_load opt_driver LS_END
    ;

opt_port_load
    : %empty
    | LS_CAP LS_REAL LS_THRESHOLD LS_REAL LS_SLEW LS_RISE LS_REAL LS_FALL LS_REAL
      { lsTechPortLoad($2, $4, $7, $9); }
    ;

opt_driver
    : %empty
    | LS_DRIVER LS_NAME { lsTechPortDriver($2); }
    | LS_RES1 LS_RISE LS_REAL LS_FALL LS_REAL LS_RAMP LS_RISE LS_REAL LS_FALL LS_REAL opt_sramp
      LS_SHIFT LS_RISE LS_REAL LS_FALL LS_REAL opt_extradelay
      {
          const float drive[10] = {$3, $5, $8, $10, $11.rise, $11.fall, $14, $16, $17.rise, $17.fall};
          lsTechPortDrive(drive);
      }
    ;

opt_sramp
    : %empty { $$ = lsRiseFall{0, 0}; }
    | LS_SRAMP LS_RISE LS_REAL LS_FALL LS_REAL { $$ = lsRiseFall{$3, $5}; }
    ;

opt_extradelay
    : %empty { $$ = lsRiseFall{0, 0}; }
    | LS_EXTRADELAY LS_RISE LS_REAL LS_FALL LS_REAL { $$ = lsRiseFall{$3, $5}; }
    ;

tech_groups
    : %empty
    | tech_groups LS_GROUP ident ident LS_INTEGER { lsTechGroup($3, $4, $5); } trails LS_END { lsTechGroupEnd(); }
    ;

trails
    : %empty
    | trails trail
    ;

trail
    : LS_TRAIL LS_PORT ident LS_PORT ident unate LS_RISE LS_REAL LS_FALL LS_REAL LS_END
      { lsTrailStatement($3, $5, $6, $8, $10); }
    | LS_TRAIL LS_PORT ident LS_PORT ident clock_edge LS_SETUPDEF LS_RISE LS_REAL LS_FALL LS_REAL
      LS_SETUPZERO LS_RISE LS_REAL LS_FALL LS_REAL LS_HOLD LS_REAL LS_END
      {
          const float check[5] = {$9, $11, $14, $16, $18};
          lsSetupTrailStatement($3, $5, check);
      }
    ;

unate
    : LS_NONE { $$ = 0; }
    | LS_NONINV { $$ = 2; }
    | LS_INV { $$ = 1; }
    ;

clock_edge
    : LS_CLOCK
    | LS_CLOCKB
    ;

tech_tables
    : %empty
    | tech_tables LS_TABLE LS_NAME { lsTechTable($3); } table_rows LS_END
    ;

table_rows
    : table_row
    | table_rows LS_COMMA table_row
    ;

table_row
    : LS_LBRACE table_values LS_RBRACE { lsTechTableRowEnd(); }
    ;

table_values
    : LS_TREAL { lsTechTableValue($1); }
    | table_values LS_COMMA LS_TREAL { lsTechTableValue($3); }
    ;

tech_links
    : %empty
    | tech_links LS_LINK wire_type wire_type { lsTechLink($3, $4); }
      LS_PRES LS_REAL LS_GUARD LS_REAL LS_VOLT LS_REAL LS_FITB1 LS_REAL LS_FITM1 LS_REAL LS_LOC LS_REAL
      LS_FITM2 LS_REAL LS_XSNUM LS_REAL
      {
          const float params[8] = {$7, $9, $11, $13, $15, $17, $19, $21};
          lsTechLinkParams1(params);
      }
      opt_xs opt_yl LS_END
    ;

opt_xs
    : %empty
    | LS_XSABS LS_REAL LS_XLNUM LS_REAL LS_YSNUM LS_REAL LS_YSABS LS_REAL
      {
          const float params[4] = {$2, $4, $6, $8};
          lsTechLinkParams2(params);
      }
    ;

opt_yl
    : %empty
    | LS_YLNUM LS_REAL LS_FITK1 LS_REAL LS_FITK2 LS_REAL LS_FITK3 LS_REAL LS_FITK4 LS_REAL LS_PASS LS_REAL
      {
          const float params[6] = {$2, $4, $6, $8, $10, $12};
          lsTechLinkParams3(params);
      }
    ;

/* wire-type codes of the link types */
wire_type
    : LS_WIRE LS_VERTICAL vertical_kind { $$ = $3; }
    | LS_WIRE LS_HORIZONTAL horizontal_kind { $$ = $3; }
    ;

vertical_kind
    : LS_UP { $$ = 8; } | LS_IO { $$ = 8; } | LS_DOWN { $$ = 9; } | LS_QUAD { $$ = 11; } | LS_EXPRESS { $$ = 12; }
    | LS_EXPCLK { $$ = 13; } | LS_CLOCK { $$ = 14; } | LS_CLOCKB { $$ = 14; } | LS_MIDDLE { $$ = 15; }
    | LS_VCC { $$ = 18; } | LS_GND { $$ = 19; }
    ;

horizontal_kind
    : LS_SHORT { $$ = 1; } | LS_EXPRESS { $$ = 2; } | LS_EXPCLK { $$ = 3; } | LS_CLOCK { $$ = 4; }
    | LS_CLOCKB { $$ = 4; } | LS_INPUT { $$ = 5; } | LS_OUTPUT { $$ = 6; } | LS_SHIFT { $$ = 7; }
    | LS_QUAD { $$ = 10; } | LS_VCC { $$ = 16; } | LS_GND { $$ = 17; }
    ;

/* the timing model of a "tfile" statement, read from its own file */
opt_tfile
    : %empty
    | LS_TFILE LS_NAME { lsTfileStatement($2); } zeb_timing { utLogPrintf(" What happens"); }
    ;

/* shift registers */
opt_shift
    : %empty
    | LS_SHIFT { lsCountStatement(); } shift_patterns LS_END
    ;

shift_patterns
    : shift_pattern
    | shift_patterns shift_pattern
    ;

shift_pattern
    : LS_PATTERN orientation LS_INTEGER LS_CELL ident LS_CELL ident LS_CELL ident
      { utLogPrintf("\n========================================"); lsShiftPattern($2, $3, $5, $7, $9); }
      shift_bits LS_END
    ;

orientation
    : LS_HORIZONTAL { $$ = 0; }
    | LS_VERTICAL { $$ = 1; }
    ;

shift_bits
    : %empty
    | shift_bits LS_INTEGER LS_INTEGER ident { lsShiftBits($2, $3, $4); }
    | shift_bits LS_INTEGER ident { lsShiftBits($2, 0, $3); }
    ;

/* signature */
opt_signature
    : %empty
    | LS_SIGNATURE signature_ports LS_END
    ;

signature_ports
    : %empty
    | signature_ports port_ref { lsSignaturePort($2); }
    ;

/* library */
opt_library
    : %empty { lsNoLibrary(); }
    | library
    ;

library
    : LS_LIBRARY LS_NAME { lsLibraryStart($2); } LS_GATES LS_INTEGER LS_TERMS LS_INTEGER LS_PORTS LS_INTEGER
      library_gates LS_END { lsLibraryEnd(); }
    ;

library_gates
    : %empty
    | library_gates LS_GATE LS_NAME cell_type { lsLibraryGate($3, $4); lsCountStatement(); } library_terms LS_END
      { lsLibraryGateEnd(); }
    ;

library_terms
    : %empty
    | library_terms LS_TERM LS_NAME { lsLibraryTerm($3); } port_names LS_END
    ;

port_names
    : %empty
    | port_names LS_PORT ident { lsPortName($3); }
    ;

/* embedded-block routes */
opt_detail_zeb
    : %empty
    | LS_DETAIL LS_ZEB { lsDropFirmZebRoutes(); lsDetailRoute = true; } route LS_DETAIL LS_ZEB LS_ROUTE
      { lsMarkFirmZebRoutes(); lsDetailRoute = false; }
    ;

/* logical netlist */
opt_logical
    : %empty
    | logical
    ;

logical
    : LS_LOGICAL LS_NAME LS_GATES LS_INTEGER LS_NETS LS_INTEGER logical_gates logical_nets io_banks LS_END
      { lsDrop($2); lsLogicalEnd(); }
    ;

logical_gates
    : %empty
    | logical_gates LS_GATE LS_NAME LS_MASTER LS_NAME opt_cell opt_half opt_pack opt_attribute opt_standard LS_END
      { lsCountStatement(); lsLogicalGate($3, $5, $6, $7, $8, $9, $10); }
    ;

opt_cell
    : %empty { $$ = ls0String; }
    | LS_CELL ident { $$ = $2; }
    ;

opt_half
    : %empty { $$ = ls0String; }
    | ident { $$ = $1; }
    ;

opt_pack
    : %empty { $$ = 0; }
    | LS_PACK { $$ = 1; }
    ;

opt_attribute
    : %empty { $$ = ls0String; }
    | LS_ATTRIBUTE ident { $$ = $2; }
    ;

opt_standard
    : %empty { $$ = ls0String; }
    | LS_STANDARD ident { $$ = $2; }
    ;

logical_nets
    : %empty
    | logical_nets LS_NET LS_NAME { lsLogicalNet($3); } opt_direction opt_clock opt_priority opt_inv opt_buffer
      net_terms LS_END { lsLogicalNetEnd(); }
    ;

opt_direction
    : %empty
    | LS_DIRECTION LS_BIDIR { lsNetAttribute(LS_NET_DIRECTION, 3); }
    | LS_DIRECTION LS_OUTPUT { lsNetAttribute(LS_NET_DIRECTION, 2); }
    | LS_DIRECTION LS_INPUT { lsNetAttribute(LS_NET_DIRECTION, 1); }
    ;

opt_clock
    : %empty
    | clock_edge LS_INTEGER { lsNetAttribute(LS_NET_CLOCK, $2); }
    ;

opt_priority
    : %empty
    | LS_PRIORITY LS_INTEGER { lsNetAttribute(LS_NET_PRIORITY, $2); }
    ;

opt_inv
    : %empty
    | LS_INV { lsNetAttribute(LS_NET_INV, 1); }
    ;

opt_buffer
    : %empty
    | LS_BUFFER { lsNetAttribute(LS_NET_BUFFER, 1); }
    ;

net_terms
    : %empty
    | net_terms LS_GATE LS_NAME LS_TERM LS_NAME opt_term_delay opt_slew LS_END
      { lsCountStatement(); lsNetTerm($3, $5); }
    ;

opt_term_delay
    : %empty
    | LS_DELAY LS_RISE LS_REAL LS_FALL LS_REAL
    | LS_RISE LS_REAL LS_FALL LS_REAL
    ;

opt_slew
    : %empty
    | LS_SLEW LS_RISE LS_REAL LS_FALL LS_REAL
    ;

io_banks
    : %empty
    | io_banks LS_IOBANK ident opt_standard LS_END { lsIOBank($3, $4); }
    ;

/* placement */
opt_placement
    : %empty
    | placement
    ;

placement
    : LS_PLACE { if (!lsPlaceStart()) YYACCEPT; } place_up place_cells LS_END { lsPlaceEnd(true); }
    | LS_PLACEMENT { if (!lsPlaceStart()) YYACCEPT; } place_up block_cells LS_END { lsPlaceEnd(false); }
    ;

place_up
    : opt_up { if ($1) lsPlaceUp(); }
    ;

opt_up
    : %empty { $$ = 0; }
    | LS_UP { $$ = 1; }
    ;

place_cells
    : %empty
    | place_cells LS_CELL ident { lsPlaceCell($3); lsCountStatement(); } place_gates place_blocks net_ports LS_END
    ;

place_gates
    : %empty
    | place_gates LS_GATE LS_NAME { lsPlaceGate($3); } place_terms LS_END
    ;

place_terms
    : %empty
    | place_terms LS_TERM LS_NAME { lsPlaceTerm($3); } port_names LS_END
    ;

place_blocks
    : %empty
    | place_blocks LS_BLOCK opt_ports_none opt_pack opt_blockbuffer opt_fragments { lsPlaceBlock($3, $4, $5, $6); }
      block_ports LS_END
      { lsCountStatement(); }
    ;

opt_ports_none
    : %empty { $$ = 0; }
    | LS_PORTS LS_NONE { $$ = 1; }
    ;

opt_blockbuffer
    : %empty { $$ = 0; }
    | LS_BLOCKBUFFER { $$ = 1; }
    ;

opt_fragments
    : %empty { $$ = 0; }
    | LS_FRAGMENTS fragment_letters ';' { $$ = $2; }
    ;

fragment_letters
    : %empty { $$ = 0; }
    | fragment_letters fragment_letter { $$ = (uint16_t)($1 | $2); }
    ;

fragment_letter
    : 'A' { $$ = 0x1; }
    | 'F' { $$ = 0x2; }
    | 'M' { $$ = 0x4; }
    | 'Q' { $$ = 0x8; }
    | 'S' { $$ = 0x10; }
    | 'O' { $$ = 0x20; }
    | 'N' { $$ = 0x40; }
    | 'P' { $$ = 0x80; }
    | 'X' { $$ = 0x100; }
    | 'R' { $$ = 0x200; }
    | 'U' { $$ = 0x400; }
    | 'L' { $$ = 0x800; }
    | 'T' { $$ = 0x1000; }
    ;

block_ports
    : %empty
    | block_ports LS_PORT ident LS_NET LS_NAME opt_gate_name { if (!lsBlockPort($3, $5, $6)) YYABORT; }
    ;

opt_gate_name
    : %empty { $$ = ls0String; }
    | LS_GATE LS_NAME { $$ = $2; }
    ;

net_ports
    : %empty
    | net_ports LS_NET LS_NAME { lsNetPorts($3); } port_names
    ;

block_cells
    : %empty
    | block_cells LS_BLOCK LS_CELL ident opt_fragments { lsBlockCell($4); lsCountStatement(); } place_gates LS_END
    ;

/* routes */
opt_route
    : %empty
    | route
    ;

route
    : LS_ROUTE { if (!lsRouteStart()) YYACCEPT; } route_elements LS_END { lsRouteEnd(); }
    ;

route_elements
    : %empty
    | route_elements route_element
    ;

route_element
    : opt_route_net route_wires route_tail { lsCountStatement(); }
    ;

opt_route_net
    : %empty { lsRouteElementStart(ls0String); }
    | LS_NET LS_NAME { lsRouteElementStart($2); }
    ;

route_wires
    : route_wire
    | route_wires route_wire
    ;

route_wire
    : LS_WIRE wire_ref opt_wire_port
    ;

wire_ref
    : port_ref { lsRouteWirePort($1); }
    | vtrack { lsRouteWireTrack($1); }
    | htrack { lsRouteWireTrack($1); }
    ;

opt_wire_port
    : %empty
    | LS_PORT port_ref
    ;

route_tail
    : LS_END
    | LS_BRANCH { lsRouteBranch(); } route_elements LS_END { lsRouteBranchEnd(); }
    ;

/* links */
opt_links
    : %empty
    | LS_LINK { lsLinkStart(); } links LS_END { lsLinkEnd(); }
    ;

links
    : %empty
    | links link_name opt_link_res opt_link_method opt_up opt_pair opt_multi opt_second_link
      { lsLinkStatement($2, $3, $4, $5, $6, $7, $8); lsCountStatement(); }
    ;

link_name
    : 'C' '/' vtrack '/' 'D' { $$ = lsLinkName(LS_LINK_CLOCK_D, $3, $3, db0Port); }
    | 'C' '/' vtrack '/' 'E' { $$ = lsLinkName(LS_LINK_CLOCK_E, $3, $3, db0Port); }
    | 'S' '/' port_ref '/' LS_VCC { $$ = db0Link; }
    | 'S' '/' port_ref '/' LS_GND { $$ = db0Link; }
    | 'P' '/' port_ref { lsTrackRef none = {}; $$ = lsLinkName(LS_LINK_PASS_PORT, none, none, $3); }
    | 'P' '/' htrack { $$ = lsLinkName(LS_LINK_PASS_TRACK, $3, $3, db0Port); }
    | 'P' '/' vtrack { $$ = lsLinkName(LS_LINK_PASS_TRACK, $3, $3, db0Port); }
    | 'X' '/' vchan '/' hchan { $$ = lsLinkName(LS_LINK_CROSS, $3, $5, db0Port); }
    | 'X' '/' hchan '/' port_ref { $$ = lsLinkName(LS_LINK_CROSS_PORT, $3, $3, $5); }
    | 'X' '/' vchan '/' port_ref { $$ = lsLinkName(LS_LINK_CROSS_PORT, $3, $3, $5); }
    ;

opt_link_res
    : %empty { $$ = 0.0f; }
    | LS_RES LS_REAL { $$ = $2; }
    ;

opt_link_method
    : %empty { $$ = 0; }
    | LS_METHOD LS_BOTH { $$ = 3; }
    | LS_METHOD LS_NEAR { $$ = 2; }
    | LS_METHOD LS_FAR { $$ = 1; }
    ;

opt_pair
    : %empty { $$ = 0; }
    | LS_PAIR { $$ = 1; }
    ;

opt_multi
    : %empty { $$ = 0; }
    | LS_MULTI LS_INTEGER { $$ = $2; }
    ;

opt_second_link
    : %empty { $$ = db0Link; }
    | LS_LINK link_name { $$ = $2; }
    ;

/* checksum, delays, constraints, test vectors */
opt_checksum
    : %empty
    | LS_CHECKSUM LS_REAL LS_END { lsChecksum($2); }
    ;

opt_delays
    : %empty
    | LS_DELAY delay_ports LS_END
    ;

delay_ports
    : %empty
    | delay_ports LS_PORT port_ref { lsCountStatement(); lsDelayPort($3); } opt_port_delay opt_port_slew LS_END
    ;

opt_port_delay
    : %empty
    | LS_DELAY LS_RISE LS_REAL LS_FALL LS_REAL { lsDelayPortDelay($3, $5); }
    ;

opt_port_slew
    : %empty
    | LS_SLEW LS_RISE LS_REAL LS_FALL LS_REAL { lsDelayPortSlew($3, $5); }
    ;

opt_constraints
    : %empty
    | LS_CONSTRAINT path_groups LS_END
    ;

path_groups
    : %empty
    | path_groups LS_PATHDELAY LS_REAL LS_REQUIRES LS_REAL { lsCountStatement(); lsPathStart($3, $5); }
      constraint_nets LS_END
    ;

constraint_nets
    : constraint_net
    | constraint_nets constraint_net
    ;

constraint_net
    : LS_NET LS_NAME LS_RISE LS_REAL { lsPathNet($2, true, $4); }
    | LS_NET LS_NAME LS_FALL LS_REAL { lsPathNet($2, false, $4); }
    ;

opt_test
    : %empty
    | LS_TEST LS_VECTORS LS_INTEGER test_vectors LS_END { lsTestEnd(); }
    ;

test_vectors
    : %empty
    | test_vectors LS_VECTOR LS_INTEGER { lsCountStatement(); lsVectorStatement($3); } scan_clause scan_clause LS_END
    ;

scan_clause
    : LS_SCANIN { lsScanDirection(1); } scan_values ';'
    | LS_SCANOUT { lsScanDirection(2); } scan_values ';'
    ;

scan_values
    : %empty
    | scan_values scan_value { lsScanValue($2); }
    ;

scan_value
    : 'X' { $$ = 0; } | '0' { $$ = 1; } | '1' { $$ = 2; } | 'H' { $$ = 3; } | 'L' { $$ = 4; } | 'C' { $$ = 5; }
    | 'N' { $$ = 6; } | 'Z' { $$ = 7; }
    ;

/* ---- embedded-block design document ---- */

zeb_design
    : LS_ZEB LS_DESIGN ident { lsZebDesignStart($3); } LS_VERSION ident LS_FILE LS_NAME LS_PACKAGE LS_NAME
      { lsZebDesignPart($6, $8, $10); }
      opt_zeb_grades LS_ZEB LS_AREA zeb_areas LS_END
      opt_library opt_logical opt_placement opt_route
      LS_TERMS zeb_terms LS_END opt_zeb_attributes LS_END LS_ZEB LS_DESIGN
      { lsZebDesignEnd(); $$ = $6; }
    ;

opt_zeb_grades
    : %empty
    | LS_GRADES zeb_grades LS_END
    ;

zeb_grades
    : %empty
    | zeb_grades LS_GRADE LS_NAME LS_DESC LS_NAME LS_MASTER LS_NAME LS_END { lsZebGrade($3, $5, $7); }
    ;

zeb_areas
    : %empty
    | zeb_areas LS_SET_ZEB_AREA area_type ident ident { lsZebAreaLine($3, $4, $5); }
    ;

area_type
    : LS_MPLL { $$ = 22; } | LS_MVMB { $$ = 27; } | LS_MPIN { $$ = 2; } | LS_MRAM { $$ = 10; }
    | LS_MLOGIC { $$ = 1; }
    ;

zeb_terms
    : %empty
    | zeb_terms LS_TERM LS_NAME LS_END { lsZebTermLine($3, ls0String, ls0String, ls0String); }
    | zeb_terms LS_TERM LS_NAME LS_NET LS_NAME LS_CELL ident LS_PORT ident LS_END
      { lsZebTermLine($3, $5, $7, $9); }
    ;

opt_zeb_attributes
    : %empty
    | LS_ZEB LS_ATTRIBUTE zeb_attributes LS_END
    ;

zeb_attributes
    : %empty
    | zeb_attributes zeb_attribute_kind LS_NAME LS_MIN LS_REAL { lsZebAttributeLine($2, $3, $5); }
    ;

zeb_attribute_kind
    : LS_ZEB_CLKTOOUT { $$ = 0; } | LS_ZEB_PERIOD { $$ = 2; } | LS_ZEB_SETUP { $$ = 1; }
    ;

/* ---- embedded-block timing model ---- */

zeb_timing
    : LS_ZEB cell_type LS_KFACTOR LS_REAL LS_FREQEXP LS_REAL LS_FREQ LS_REAL { lsTimingModelCell($2, $4, $6, $8); }
      opt_port_delays
      opt_trail_delays
    ;

opt_port_delays
    : %empty
    | LS_PORT LS_DELAY LS_LBRACE pin_groups LS_RBRACE
    ;

pin_groups
    : %empty
    | pin_groups LS_PIN LS_LPAREN ident LS_RPAREN { lsTimingPin($4); } LS_LBRACE pin_body LS_RBRACE
      { lsCountStatement(); }
    ;

pin_body
    : %empty
    | LS_DIRECTION LS_COLON LS_INPUT LS_SEMI opt_pin_cap input_timings
    | LS_DIRECTION LS_COLON LS_OUTPUT LS_SEMI opt_connection_class output_timings
    ;

opt_pin_cap
    : %empty
    | LS_CAP LS_COLON LS_REAL LS_SEMI { lsTimingPinCap($3); }
    ;

opt_connection_class
    : %empty
    | LS_CONNECTION_CLASS LS_COLON ident LS_SEMI { lsDrop($3); }
    ;

input_timings
    : %empty
    | input_timings LS_TIMING LS_LPAREN LS_RPAREN LS_LBRACE LS_RELATED_PIN LS_COLON ident LS_SEMI
      LS_TIMING_TYPE LS_COLON ident LS_SEMI LS_FALL LS_COLON LS_REAL LS_SEMI LS_RISE LS_COLON LS_REAL LS_SEMI
      LS_RBRACE
      { lsTimingInput($8, $12, $20, $16); }
    ;

output_timings
    : %empty
    | output_timings LS_TIMING LS_LPAREN LS_RPAREN LS_LBRACE LS_TIMING_TYPE LS_COLON ident LS_SEMI
      LS_RELATED_PIN LS_COLON ident LS_SEMI LS_RISE LS_COLON LS_REAL LS_SEMI LS_RISE_RESISTANCE LS_COLON LS_REAL
      LS_SEMI LS_FALL LS_COLON LS_REAL LS_SEMI LS_FALL_RESISTANCE LS_COLON LS_REAL LS_SEMI LS_RBRACE
      { lsTimingOutput($12, $8, $16, $20, $24, $28); }
    ;

opt_trail_delays
    : %empty
    | LS_TRAIL LS_DELAY LS_LBRACE { utLogPrintf("\n------------------------------------------------"); lsTrailsLogOnly(true); }
      trails LS_RBRACE { lsTrailsLogOnly(false); }
    ;

/* ---- shared pieces ---- */

ident
    : LS_STRING { $$ = $1; }
    ;

port_ref
    : ident '.' ident { $$ = lsPortRef($1, $3); }
    ;

vchan
    : 'V' '.' LS_INTEGER '.' LS_INTEGER { $$ = lsTrackOf('V', $3, $5); }
    ;

hchan
    : 'H' '.' LS_INTEGER '.' LS_INTEGER { $$ = lsTrackOf('H', $3, $5); }
    ;

vtrack
    : vchan '.' LS_INTEGER { $$ = $1; $$.index = $3; }
    ;

htrack
    : hchan '.' LS_INTEGER { $$ = $1; $$.index = $3; }
    ;

cell_type
    : LS_CELL ident { $$ = lsCellType{$2, 0}; }
    | LS_CELL LS_LOGIC { $$ = lsCellType{ls0String, 1}; }
    | LS_CELL LS_BIDIR { $$ = lsCellType{ls0String, 2}; }
    | LS_CELL LS_INPUT { $$ = lsCellType{ls0String, 3}; }
    | LS_CELL LS_VCC { $$ = lsCellType{ls0String, 4}; }
    | LS_CELL LS_GND { $$ = lsCellType{ls0String, 5}; }
    | LS_CELL LS_CLOCK { $$ = lsCellType{ls0String, 6}; }
    | LS_CELL LS_HSCK { $$ = lsCellType{ls0String, 7}; }
    | LS_CELL LS_RAM { $$ = lsCellType{ls0String, 10}; }
    | LS_CELL LS_ZEBXIN { $$ = lsCellType{ls0String, 11}; }
    | LS_CELL LS_ZEBXOUT { $$ = lsCellType{ls0String, 12}; }
    | LS_CELL LS_CLOCKB { $$ = lsCellType{ls0String, 19}; }
    | LS_CELL LS_ZEBXCLKIN { $$ = lsCellType{ls0String, 20}; }
    | LS_CELL LS_MULVANE { $$ = lsCellType{ls0String, 27}; }
    | LS_CELL LS_SERDES { $$ = lsCellType{ls0String, 29}; }
    ;

%%
