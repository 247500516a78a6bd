/*
** eusavedlg.h -- the save-as-block dialog without its widgets: its
** fields, the data exchange with its controls, the block verifier that
** lists what stands against saving the loaded design as a new embedded
** block, the checks of OK and the save sequence it ends with.
**
** The dialog's window is a view (euSaveDlgView) that shows the controls
** named by the ids below; CZebSaveDlg keeps the members and decides, the
** view only holds texts and check marks, moves the focus, opens the file
** Open dialog and closes itself.  The caller prepares the block
** description (euPrepareBlockInfo), makes the dialog, copies the
** description in (LoadFromBlockInfo) and shows it; OK stores the fields in
** ZebBlockInfo and saves the block.  Every check shows its own warning
** through the utility layer and leaves the dialog open.
*/
#ifndef EU_EUSAVEDLG_H
#define EU_EUSAVEDLG_H

#include <cstdint>
#include <string>

/*
** Control ids of the dialog (its template has the id EU_IDD_ZEBSAVE); the
** view names its widgets after them.
*/
#define EU_IDD_ZEBSAVE 306              /* the dialog */
#define EU_IDOK 1                       /* button OK */
#define EU_IDC_VERIFIER_LIST 3431       /* list box of the block verifier's warnings */
#define EU_IDC_ENCRYPT 3429             /* check: encipher the block file */
#define EU_IDC_VERILOG_MODEL 3423       /* text: Verilog simulation model */
#define EU_IDC_VERSION 3424             /* text: block version */
#define EU_IDC_DESCRIPTION 3420         /* text: part description */
#define EU_IDC_EXCLUDE_POSTLAYOUT 3432  /* check: post-layout exclusion entry */
#define EU_IDC_EXCLUDE_PRELAYOUT 3422   /* check: pre-layout exclusion entry */
#define EU_IDC_SIGNATURE 3428           /* text: signature code */
#define EU_IDC_SYMBOL_NAME 3427         /* text: symbol name */
#define EU_IDC_CHIP_NAME 3433           /* text: chip (block part) name */
#define EU_IDC_LOW_POWER 3457           /* check: the part's low-power setting */
#define EU_IDC_VHDL_MODEL 3425          /* text: VHDL simulation model */
#define EU_IDC_ZIZUVAZADBOL 3346        /* check: create the block's symbol */
#define EU_IDC_GENERATE_WRAPPERS 3441   /* check: generate the HDL wrappers */
#define EU_IDC_TOP_MODULE 3440          /* text: top module of the models */
#define EU_IDC_BROWSE_VERILOG 3438      /* button: browse for the Verilog model */
#define EU_IDC_BROWSE_VHDL 3437         /* button: browse for the VHDL model */

/*
** Text limits of the data exchange: the version and the signature code as
** the dialog limits them, every other text by the block description's
** field (EU_INFO_TEXT - 1).
*/
#define EU_VERSION_CHARS 6    /* at most, of Version */
#define EU_SIGNATURE_CHARS 8  /* at most, of Signature */
#define EU_DIALOG_TEXT 511    /* at most, of the other texts */

/* The limit of a text control of the exchange; 0 for any other id. */
int euDialogTextLimit(int id);

/* Filters of the file Open dialogs: pairs of a label and its patterns. */
#define EU_VERILOG_FILTER "Verilog Simulation File (*.v)|*.v|All Files (*.*)|*.*||"
#define EU_VHDL_FILTER "VHDL Simulation File (*.vhd)|*.vhd|All Files (*.*)|*.*||"

/*
** Block verifier.  euBlockWarningCount: the warnings the last run listed
** (0 when the dialog opens).  The lines, numbered from VR000:
*/
extern uint32_t euBlockWarningCount;
#define EU_VR_NOT_INTERFACE "VR%03d:Net %s is not an interface net.It should be in zeb area"
#define EU_VR_INTERFACE_OUTSIDE "VR%03d:Net %s is interface net,Atleast one port should be in zeb area"
#define EU_VR_LONE_PIN \
    "VR%03d:Pin %s in the ZEB should either be connected to the rest of the ZEB or to the ZEB Interface"
#define EU_VR_LONE_CELL \
    "VR%03d:Cell %s in the ZEB should either be connected to the rest of the ZEB or to the ZEB Interface"
#define EU_VR_PLL_OUTSIDE "VR%03d:PLL %s should be in the ZEB area"
#define EU_VR_NO_WARNINGS "No warnings ...Verifier has successfully run!"

/*
** The window under the dialog.  Texts and check marks are the controls'
** own; the list box is EU_IDC_VERIFIER_LIST.  BrowseOpenFile shows the
** file Open dialog with the filter (read-only box hidden, path and file
** must exist) and gives the chosen full path, "" when cancelled.
** ExchangeRefused tells the user that a text is longer than its limit.
*/
class euSaveDlgView {
public:
    virtual ~euSaveDlgView() = default;
    virtual std::string ControlText(int id) = 0;
    virtual void SetControlText(int id, const std::string &text) = 0;
    virtual bool ControlChecked(int id) = 0;
    virtual void SetControlChecked(int id, bool checked) = 0;
    virtual void ListReset(void) = 0;
    virtual void ListAdd(const std::string &line) = 0;
    virtual int ListCount(void) = 0;
    virtual void FocusControl(int id) = 0;
    virtual void EndDialogOK(void) = 0;
    virtual std::string BrowseOpenFile(const char *filter) = 0;
    virtual void ExchangeRefused(int id, int maxChars) = 0;
};

/*
** The dialog.  Members hold texts and checks (0 or 1) as the controls
** gave them at the last exchange.
**   DoDataExchange: saveAndValidate true reads the controls into the
**     members (false, the members as they were, when a text is over its
**     limit: the view is told and focuses it); false writes the members
**     into the controls.
**   LoadFromBlockInfo / StoreToBlockInfo: the members from and into
**     ZebBlockInfo (the store also sets the design's block name, the
**     symbol core name and checks a version change).
**   OnInitDialog: count 0, the parts database reloaded, the members shown,
**     the block verifier run; true.
**   RunBlockVerifier: the list filled; true when it listed a warning.
**   OnOK: the checks and the save; every stop leaves the dialog open.
**   OnBrowseVerilog / OnBrowseVhdl: the chosen model into its member and
**     control.
**   OnZizuvaZadbolClicked / OnGenerateWrappersClicked: the symbol comes
**     only with the wrappers.
*/
class CZebSaveDlg {
public:
    explicit CZebSaveDlg(euSaveDlgView *view);

    int Encrypt = 0;              /* EU_IDC_ENCRYPT */
    std::string VerilogModel;     /* EU_IDC_VERILOG_MODEL */
    std::string Version;          /* EU_IDC_VERSION */
    std::string Description;      /* EU_IDC_DESCRIPTION */
    int ExcludePostlayout = 0;    /* EU_IDC_EXCLUDE_POSTLAYOUT */
    int ExcludePrelayout = 0;     /* EU_IDC_EXCLUDE_PRELAYOUT */
    std::string Signature;        /* EU_IDC_SIGNATURE */
    std::string SymbolName;       /* EU_IDC_SYMBOL_NAME */
    std::string ChipName;         /* EU_IDC_CHIP_NAME */
    int LowPower = 0;             /* EU_IDC_LOW_POWER */
    std::string VhdlModel;        /* EU_IDC_VHDL_MODEL */
    int ZizuvaZadbol = 0;         /* EU_IDC_ZIZUVAZADBOL */
    int GenerateWrappers = 0;     /* EU_IDC_GENERATE_WRAPPERS */
    std::string TopModule;        /* EU_IDC_TOP_MODULE */

    bool DoDataExchange(bool saveAndValidate);
    void LoadFromBlockInfo(void);
    void StoreToBlockInfo(void);
    bool OnInitDialog(void);
    bool RunBlockVerifier(void);
    void OnOK(void);
    void OnBrowseVerilog(void);
    void OnBrowseVhdl(void);
    void OnZizuvaZadbolClicked(void);
    void OnGenerateWrappersClicked(void);

private:
    euSaveDlgView *view_; /* the window; never null */
};

/*
** The save sequence OK ends with (euRunSaveSequence): the stale block
** areas removed, the design's constraint file and the block's IP file
** written (the IP-file save enciphers, makes the wrappers and the symbol as
** ZebBlockInfo asks); false when the IP-file save failed.  OK calls it
** through euSaveSequenceFn, which a test of the dialog may point elsewhere;
** after a failed save OK shows EU_SAVE_FAILED and leaves the dialog open.
*/
#define EU_SAVE_FAILED "Zeb was not saved: its IP file could not be written"
typedef bool (*euSaveSequenceFunc)(void);
extern euSaveSequenceFunc euSaveSequenceFn;
bool euRunSaveSequence(void);

/*
** Field checks: each shows its warning and gives false on failure.
**   euCheckNameChars: letters, digits, blanks, hyphens and underscores
**     only (an empty text passes).
**   euCheckChipBasePart: the parts database's "Parent" of the chip name,
**     when it has one, is the design's part (ignoring case).
**   euCheckSymbolName: the design's module name, when it has one, is the
**     symbol name (ignoring case).
**   euCheckVerilogModel / euCheckVhdlModel: the path from its first dot is
**     ".v" / ".vhd" (ignoring case) and the file exists.
**   euCheckVersionChange: a design with a block version other than
**     ZebBlockInfo's takes the new one and, on Yes, writes its report again.
*/
bool euCheckNameChars(const char *text);
bool euCheckChipBasePart(const char *chipName);
bool euCheckSymbolName(const char *symbolName);
bool euCheckVerilogModel(const char *path);
bool euCheckVhdlModel(const char *path);
void euCheckVersionChange(void);

#endif /* EU_EUSAVEDLG_H */
