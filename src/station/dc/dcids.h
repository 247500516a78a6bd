/*
** dcids.h -- the command ids of the menus, tool bars and accelerators,
** one name each, for the application core and its windows alike.
*/
#ifndef DC_DCIDS_H
#define DC_DCIDS_H

/* File menu. */
#define DC_ID_OPEN 57601         /* Open */
#define DC_ID_SAVE_LOG 57603     /* Save Log File */
#define DC_ID_SAVE_AS_LOF 32773  /* Save as LOF */
#define DC_ID_CLOSE 32774        /* Close */
#define DC_ID_RECENT_FIRST 57616 /* the first recent file; the others follow it */
#define DC_ID_APP_EXIT 57665     /* Exit */

/* Program menu. */
#define DC_ID_PROGRAM 32775     /* Program Device */
#define DC_ID_TEST 32776        /* Test Device */
#define DC_ID_SYSTEM_TEST 32777 /* System Test */
#define DC_ID_READ_SILSIG 32778 /* Read Silicon Sig */
#define DC_ID_STOP 32779        /* Stop */

/* View menu. */
#define DC_ID_VIEW_ZPR 32780      /* View zpr file */
#define DC_ID_VIEW_PRG 32781      /* View prg file */
#define DC_ID_MESSAGE_BEEP 32782  /* Enable Message Beep */
#define DC_ID_VIEW_TOOLBAR 59392  /* Toggle Toolbar */
#define DC_ID_VIEW_STATUS 59393   /* Toggle Statusbar */

/* Configuration menu. */
#define DC_ID_COMM_PORT 32784 /* Communication Port: its button enabled as its menu item */
#define DC_ID_EDITOR 135      /* Default Editor */

/* Debug menu. */
#define DC_ID_UPDATE_FIRMWARE 32783    /* Update Firmware: always disabled on the debug tool bar */
#define DC_ID_CONNECT 32787            /* Connect Programmers */
#define DC_ID_DISCONNECT 32788         /* Disconnect Programmer */
#define DC_ID_ICC 32789                /* Normal Icc Test */
#define DC_ID_JTAG_ICC 32790           /* JTAG Icc Test */
#define DC_ID_VERIFY 32791             /* Verify Device */
#define DC_ID_FAST_VERIFY 32792        /* Fast Verify Device */
#define DC_ID_DUMP_LINKS 32793         /* Dump Link Info */
#define DC_ID_DUMP_JTAG 32794          /* Dump Jtag Info */
#define DC_ID_LOG_VPP 32795            /* Log Vpp */
#define DC_ID_LOG_VPP_FROM 32796       /* Log Vpp From Link */
#define DC_ID_LOG_VPP_SINGLE 32797     /* Log Vpp Single Link */
#define DC_ID_PROGRAM_FROM 32798       /* Program From Link */
#define DC_ID_PROGRAM_SINGLE 32799     /* Program Single Link */
#define DC_ID_SKIP_OPEN 32800          /* Skip To Open */
#define DC_ID_SKIP_OPEN_SINGLE 32801   /* Skip To Open Single Link */
#define DC_ID_SKIP_PROGRAM 32802       /* Skip To Program */
#define DC_ID_SKIP_OPEN_FROM 32803     /* Skip To Open From Link */
#define DC_ID_SKIP_PROGRAM_FROM 32804  /* Skip To Program From Link */
#define DC_ID_PULSES 32805             /* Gen Pulses */
#define DC_ID_ATVG 32806               /* ATVG Mode */
#define DC_ID_ASSIGN_HWID 32807        /* Assign HW Id */
#define DC_ID_DOWNGRADE_FIRMWARE 32808 /* Downgrade Firmware */
#define DC_ID_UPDATE_INI 32809         /* Update fenx.ini */
#define DC_ID_BUILD_TECH 32811         /* Build Tech File */
#define DC_ID_BUILD_ALL 32812          /* Build All Tech Files */
#define DC_ID_LINK_PULSE_PAUSE 32813   /* Gen Link Pulse Pause */
#define DC_ID_LINK_PULSE 32814         /* Gen Link Pulse */
#define DC_ID_MISC 32815               /* Misc Check */
#define DC_ID_DEBUG_TOOLBAR 32816      /* Toggle Debug Toolbar */
#define DC_ID_TUNING 32819             /* Tuning */

/* Help menu. */
#define DC_ID_USER_GUIDE 32817   /* Programmer Kit User's Guide */
#define DC_ID_ZEB_VERSIONS 32818 /* ZEB Versions */
#define DC_ID_ABOUT 57664        /* About */

/* The tool bars, by child id. */
#define DC_TOOLBAR_MAIN 119  /* the main tool bar */
#define DC_TOOLBAR_DEBUG 123 /* the debug tool bar */

#endif /* DC_DCIDS_H */
