/*
** eusavedlg.cpp -- the save-as-block dialog's logic and the block
** verifier (eusavedlg.h).
*/
#include "eu/eusavedlg.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <unistd.h>

#include "db/dbelem.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "eu/euinfo.h"
#include "eu/eutools.h"
#include "gd/gdload.h"
#include "gd/gdparts.h"
#include "ls/lsblockhooks.h"
#include "ls/lsip.h"
#include "ls/lssave.h"
#include "ls/lssavezcf.h"
#include "platform/plpath.h"

// Runs the save-as-block dialog: it moves values between the controls, the dialog's members and
// ZebBlockInfo, lists the verifier's findings and, on OK, checks the input and starts the save.
// OnInitDialog shows the members as they stand, so LoadFromBlockInfo has to fill them before it.
// OnOK reads the controls back, passes them through the field checks, which give their own
// warnings and return false, then stores the members and calls euSaveSequenceFn. The verifier
// leaves its count in euBlockWarningCount, where OnOK picks it up to ask for confirmation.
// Controls are reached only through view_.
uint32_t euBlockWarningCount = 0;

// Only the last step decides the result; lsSaveTavrineIPFile gives 0 when it succeeds.
bool euRunSaveSequence(void)
{
    lsRemoveStaleZebAreas();
    fwSaveConstraintFile();
    return lsSaveTavrineIPFile() == 0;
}
// OnOK saves through this pointer, so another function can take the place of the whole sequence.
euSaveSequenceFunc euSaveSequenceFn = euRunSaveSequence;

/* ---- the data exchange ---- */

/* One control of the exchange: a text member with its limit, or a check. */
struct euExchangeItem {
    int id;                         /* control id */
    // Each table row sets either this or check, never both; the loops test text and use check when
    // it is null, so a row with neither would dereference a null member pointer.
    std::string CZebSaveDlg::*text; /* text member, or null */
    int CZebSaveDlg::*check;        /* check member, or null */
    // Compared with std::string::size, so it counts bytes; 0 in the rows of checks.
    int maxChars;                   /* limit of a text */
};

/* In the dialog's exchange order (after the list box, a control only). */
static const euExchangeItem euExchangeItems[] = {
    {EU_IDC_ENCRYPT, nullptr, &CZebSaveDlg::Encrypt, 0},
    {EU_IDC_VERILOG_MODEL, &CZebSaveDlg::VerilogModel, nullptr, EU_DIALOG_TEXT},
    {EU_IDC_VERSION, &CZebSaveDlg::Version, nullptr, EU_VERSION_CHARS},
    {EU_IDC_DESCRIPTION, &CZebSaveDlg::Description, nullptr, EU_DIALOG_TEXT},
    {EU_IDC_EXCLUDE_POSTLAYOUT, nullptr, &CZebSaveDlg::ExcludePostlayout, 0},
    {EU_IDC_EXCLUDE_PRELAYOUT, nullptr, &CZebSaveDlg::ExcludePrelayout, 0},
    {EU_IDC_SIGNATURE, &CZebSaveDlg::Signature, nullptr, EU_SIGNATURE_CHARS},
    {EU_IDC_SYMBOL_NAME, &CZebSaveDlg::SymbolName, nullptr, EU_DIALOG_TEXT},
    {EU_IDC_CHIP_NAME, &CZebSaveDlg::ChipName, nullptr, EU_DIALOG_TEXT},
    {EU_IDC_LOW_POWER, nullptr, &CZebSaveDlg::LowPower, 0},
    {EU_IDC_VHDL_MODEL, &CZebSaveDlg::VhdlModel, nullptr, EU_DIALOG_TEXT},
    {EU_IDC_ZIZUVAZADBOL, nullptr, &CZebSaveDlg::ZizuvaZadbol, 0},
    {EU_IDC_GENERATE_WRAPPERS, nullptr, &CZebSaveDlg::GenerateWrappers, 0},
    {EU_IDC_TOP_MODULE, &CZebSaveDlg::TopModule, nullptr, EU_DIALOG_TEXT},
};

// Gives 0 for a check box as well as for an id not in the table.
int euDialogTextLimit(int id)
{
    for (const euExchangeItem &item : euExchangeItems)
        if (item.id == id && item.text) return item.maxChars;
    return 0;
}

CZebSaveDlg::CZebSaveDlg(euSaveDlgView *view) : view_(view) {}

bool CZebSaveDlg::DoDataExchange(bool saveAndValidate)
{
    // Members to controls: nothing is validated, so this direction always succeeds.
    if (!saveAndValidate) {
        for (const euExchangeItem &item : euExchangeItems) {
            if (item.text) view_->SetControlText(item.id, this->*item.text);
            else view_->SetControlChecked(item.id, this->*item.check != 0);
        }
        return true;
    }
    /* every control first, so that a refused text changes no member */
    CZebSaveDlg read = *this;
    for (const euExchangeItem &item : euExchangeItems) {
        if (!item.text) {
            read.*item.check = view_->ControlChecked(item.id) ? 1 : 0;
            continue;
        }
        std::string text = view_->ControlText(item.id);
        // The limit itself is allowed: with a limit of 10, a text of 10 bytes passes and one of 11
        // is refused.
        if ((int)text.size() > item.maxChars) {
            view_->ExchangeRefused(item.id, item.maxChars);
            view_->FocusControl(item.id);
            return false;
        }
        read.*item.text = text;
    }
    *this = read;
    return true;
}

/* ---- the block description ---- */

/* Copies the text into a field of the block description, cut at its size. */
static void euSetInfoText(char *field, const std::string &text)
{
    utStrncpy(field, text.c_str(), EU_INFO_TEXT - 1);
    // Ends the field even when the text fills it; of a 600-byte text at most 511 bytes stay.
    field[EU_INFO_TEXT - 1] = 0;
}

// PartNumber and SCoreName are not copied: PartNumber stays as euPrepareBlockInfo left it, and
// StoreToBlockInfo derives SCoreName anew.
void CZebSaveDlg::LoadFromBlockInfo(void)
{
    const euBlockInfoType &info = ZebBlockInfo;
    ChipName = info.ChipName;
    Encrypt = info.Encrypt;
    SymbolName = info.SymbolName;
    VerilogModel = info.VerilogModel;
    VhdlModel = info.VhdlModel;
    Version = info.Version;
    Description = info.Description;
    ExcludePostlayout = info.ExcludePostlayout;
    ExcludePrelayout = info.ExcludePrelayout;
    LowPower = info.LowPower;
    TopModule = info.TopModule;
    GenerateWrappers = info.GenerateWrappers;
    ZizuvaZadbol = info.ZizuvaZadbol;
    Signature = info.Signature;
}

void CZebSaveDlg::StoreToBlockInfo(void)
{
    euBlockInfoType &info = ZebBlockInfo;
    euSetInfoText(info.ChipName, ChipName);
    // Taken from the field and not from the member, so the design gets the same cut name as the
    // record. euGetBlockFolder builds its path from this name, so from here on it looks for the
    // new folder.
    if (dbtDesignExists(dbDesign)) dbsDesignZebName(dbDesign, dbBuildSym(info.ChipName));
    info.Encrypt = (uint8_t)Encrypt;
    euSetInfoText(info.SymbolName, SymbolName);
    euSetInfoText(info.SCoreName, SymbolName);
    // SCoreName is the symbol name in capitals: "mult8" gives "MULT8".
    utStrupr(info.SCoreName);
    euSetInfoText(info.VerilogModel, VerilogModel);
    euSetInfoText(info.VhdlModel, VhdlModel);
    euSetInfoText(info.Version, Version);
    // Must follow the line above, because it compares ZebBlockInfo.Version with the version held
    // by the design.
    euCheckVersionChange();
    euSetInfoText(info.Description, Description);
    info.ExcludePostlayout = (uint8_t)ExcludePostlayout;
    info.ExcludePrelayout = (uint8_t)ExcludePrelayout;
    info.LowPower = (uint8_t)LowPower;
    euSetInfoText(info.TopModule, TopModule);
    info.GenerateWrappers = (uint8_t)GenerateWrappers;
    info.ZizuvaZadbol = (uint8_t)ZizuvaZadbol;
    euSetInfoText(info.Signature, Signature);
}

/* ---- the block verifier ---- */

bool CZebSaveDlg::OnInitDialog(void)
{
    euBlockWarningCount = 0;
    // euCheckChipBasePart later looks up the chip name's "Parent" attribute through gdGetAttr, so
    // the parts are loaded when the dialog opens.
    gdLoadPartsFile();
    DoDataExchange(false);
    RunBlockVerifier();
    return true;
}

// Rebuilds the warning list from the nets and then the cells of the main block. The result tells
// whether a warning was listed, and the number of warnings goes to euBlockWarningCount.
bool CZebSaveDlg::RunBlockVerifier(void)
{
    view_->ListReset();
    uint32_t n = 0;
    bool listed = false;
    // Each format takes the running number first and the name second. Numbering starts at 0, so
    // after the last line n is the number of warnings: three lines are numbered 0, 1, 2 and leave
    // n at 3.
    auto list = [&](const char *format, const char *name) {
        char line[UT_TEXT_SIZE];
        utSnprintf(line, sizeof line, format, (int)n, name);
        n++;
        view_->ListAdd(line);
        listed = true;
    };
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        if (!lsNetHasNoPadDirection(net)) continue;
        std::string name = dbSymText(dbgNetNameSym(net));
        bool isInterface = lsFindZebNet(net) >= 0;
        // The two tests are opposites: a net that is not an interface has to pass
        // lsNetOutsideBlankZone, an interface net has to pass lsNetLeavesBlankZone. A net gives at
        // most one line.
        if (!isInterface && !lsNetOutsideBlankZone(net)) list(EU_VR_NOT_INTERFACE, name.c_str());
        else if (isInterface && !lsNetLeavesBlankZone(net)) list(EU_VR_INTERFACE_OUTSIDE, name.c_str());
    }
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        // A cell without an Mcell gets type 0, and dbgMcellType is not asked about the none id.
        uint32_t type = mcell == db0Mcell ? 0 : dbgMcellType(mcell);
        // A BlankZone of 0 counts as inside the block.
        bool inBlock = dbgCellBlankZone(cell) == 0;
        // A lone cell is used and inside the block, yet has neither Zeb nets nor loads outside;
        // PLLMUX cells are exempt.
        if (inBlock && lsIsCellUsed(cell) && lsCountCellZebNets(cell) == 0 && lsCountOutsideLoads(cell) == 0 &&
            type != DB_MCELL_PLLMUX) {
            // A bidirectional cell is reported by the name of its pin, other cells by their own
            // name.
            if (type == DB_MCELL_BIDIR) {
                std::string pin = dbgPinName(dboPinICell(cell));
                list(EU_VR_LONE_PIN, pin.c_str());
            } else {
                list(EU_VR_LONE_CELL, dbSymText(dbgCellNameSym(cell)));
            }
        }
        // Requires a cell outside the block, while the test above requires one inside, so a cell
        // also gives at most one line.
        if (mcell != db0Mcell && dbtMcellIsPLL(mcell) && dbfCellGate(cell) != db0Gate && !inBlock)
            list(EU_VR_PLL_OUTSIDE, dbSymText(dbgCellNameSym(cell)));
    }
    // Added directly and not through list, so this line carries no number and is not counted as a
    // warning.
    if (!listed && view_->ListCount() == 0) view_->ListAdd(EU_VR_NO_WARNINGS);
    euBlockWarningCount = n;
    return listed;
}

/* ---- OK ---- */

/* Blanks, tabs and line ends off both ends. */
static std::string euTrim(const std::string &text)
{
    // A text of blanks alone ends with first equal to last and gives an empty string. The casts
    // are needed because isspace is undefined for negative char values.
    size_t first = 0, last = text.size();
    while (first < last && isspace((unsigned char)text[first])) first++;
    while (last > first && isspace((unsigned char)text[last - 1])) last--;
    return text.substr(first, last - first);
}

static bool euIsFolder(const std::string &path)
{
    std::string found = plFindExisting(path.c_str());
    std::error_code ec;
    // With an error code the test gives false on failure instead of throwing.
    return !found.empty() && std::filesystem::is_directory(plNativePath(found.c_str()), ec);
}

// The order of the checks decides which message appears first: name characters, base part, symbol
// name, the overwrite question, Verilog model, empty fields, VHDL model, then what the wrappers
// need. A refusal returns with the dialog still open and ZebBlockInfo unchanged, since the members
// are stored only after the last question.
void CZebSaveDlg::OnOK(void)
{
    if (!DoDataExchange(true)) return;
    for (std::string *field : {&ChipName, &SymbolName, &Version, &Description, &VerilogModel, &VhdlModel, &Signature})
        *field = euTrim(*field);
    // Shows the trimmed texts. A field holding only blanks has become empty by now and is caught
    // by the required-field test.
    DoDataExchange(false);

    /* the message of the first empty field, shown once the checks before it pass */
    struct Required {
        const std::string *field;
        const char *message;
    } required[] = {{&ChipName, "Please enter a valid ZEB Chip Name"},
                    {&SymbolName, "Please enter a valid Symbol Name"},
                    {&Version, "Please enter a valid ZEB version"},
                    {&Description, "Please enter a valid Part Description"},
                    {&Signature, "Please enter a valid Signature Code"}};
    // Only remembered here and shown after the Verilog check. The array's order picks the message:
    // with Version and Signature both empty, it is the one for Version.
    const char *emptyMessage = nullptr;
    for (const Required &r : required)
        if (r.field->empty()) {
            emptyMessage = r.message;
            break;
        }

    struct Named {
        const std::string *field;
        int id;
    } named[] = {{&ChipName, EU_IDC_CHIP_NAME}, {&SymbolName, EU_IDC_SYMBOL_NAME}, {&Version, EU_IDC_VERSION}};
    // An empty name passes, having no character to refuse; emptiness is handled by emptyMessage.
    for (const Named &n : named)
        if (!euCheckNameChars(n.field->c_str())) {
            view_->FocusControl(n.id);
            return;
        }
    if (!euCheckChipBasePart(ChipName.c_str())) {
        view_->FocusControl(EU_IDC_CHIP_NAME);
        return;
    }
    if (!euCheckSymbolName(SymbolName.c_str())) {
        view_->FocusControl(EU_IDC_SYMBOL_NAME);
        return;
    }
    char folder[EU_INFO_TEXT];
    // Uses the block name the design holds at this point; the name typed in the dialog reaches the
    // design only in StoreToBlockInfo.
    euGetBlockFolder(folder);
    // The question comes up only if this symbol already has a folder for this version; a new
    // version goes on without it.
    if (folder[0] && euIsFolder(std::string(folder) + "\\" + SymbolName + "\\" + Version) &&
        !utMessageYesNo("Directory Version already exists.\nDo you want to overwrite?")) {
        view_->FocusControl(EU_IDC_VERSION);
        return;
    }
    // An empty path is accepted here, as the model is optional unless wrappers are to be
    // generated.
    if (!VerilogModel.empty() && !euCheckVerilogModel(VerilogModel.c_str())) return;
    if (emptyMessage) {
        utWarning("%s", emptyMessage);
        return;
    }
    if (!VhdlModel.empty() && !euCheckVhdlModel(VhdlModel.c_str())) return;
    // Wrappers are made from both models and a top module, so fields that may otherwise stay empty
    // become required.
    if (view_->ControlChecked(EU_IDC_GENERATE_WRAPPERS)) {
        struct Needed {
            const std::string *field;
            const char *message;
            int id;
        } needed[] = {{&VerilogModel, "Please enter a valid Verilog Simulation Model file", EU_IDC_VERILOG_MODEL},
                      {&VhdlModel, "Please enter a valid VHDL Simulation Model file", EU_IDC_VHDL_MODEL},
                      {&TopModule, "Please enter a valid Top Module Name", EU_IDC_TOP_MODULE}};
        for (const Needed &n : needed)
            if (n.field->empty()) {
                utWarning("%s", n.message);
                view_->FocusControl(n.id);
                return;
            }
    }
    std::error_code ec;
    // Kept so that a change of the working folder during the save can be undone at the end. If it
    // cannot be read, the path is empty and the restore is skipped.
    std::filesystem::path workingFolder = std::filesystem::current_path(ec);
    // Answering no leaves before anything is stored, so the user can go back to the fields.
    if (euBlockWarningCount > 0 && !utMessageYesNo("Zeb Verifier Warnings exists,\nDo you want to continue Saving Zeb?"))
        return;
    // The save takes its settings from ZebBlockInfo, so this has to come first. The values stay
    // there even if the save then fails.
    StoreToBlockInfo();
    bool saved = euSaveSequenceFn();
    /* a save that wrote no IP file is not reported as done */
    if (saved) view_->EndDialogOK();
    else utWarning("%s", EU_SAVE_FAILED);
    if (!workingFolder.empty()) std::filesystem::current_path(workingFolder, ec);
}

/* ---- buttons and check boxes ---- */

void CZebSaveDlg::OnBrowseVerilog(void)
{
    std::string path = view_->BrowseOpenFile(EU_VERILOG_FILTER);
    // An empty path means no file was chosen, and the earlier one stays.
    if (path.empty()) return;
    // Member and control are set together, so no exchange is needed. The file itself is checked
    // only in OnOK.
    VerilogModel = path;
    view_->SetControlText(EU_IDC_VERILOG_MODEL, path);
}

void CZebSaveDlg::OnBrowseVhdl(void)
{
    std::string path = view_->BrowseOpenFile(EU_VHDL_FILTER);
    if (path.empty()) return;
    VhdlModel = path;
    view_->SetControlText(EU_IDC_VHDL_MODEL, path);
}

void CZebSaveDlg::OnZizuvaZadbolClicked(void)
{
    // Making the symbol requires the wrappers, so checking this box checks the other. Clearing it
    // leaves the wrappers as they are.
    if (view_->ControlChecked(EU_IDC_ZIZUVAZADBOL)) view_->SetControlChecked(EU_IDC_GENERATE_WRAPPERS, true);
}

void CZebSaveDlg::OnGenerateWrappersClicked(void)
{
    // The other half of that rule: without wrappers there is no symbol, so clearing this box
    // clears the other.
    if (!view_->ControlChecked(EU_IDC_GENERATE_WRAPPERS)) view_->SetControlChecked(EU_IDC_ZIZUVAZADBOL, false);
}

/* ---- field checks ---- */

bool euCheckNameChars(const char *text)
{
    for (const char *p = text; *p; p++) {
        unsigned char c = (unsigned char)*p;
        // isascii comes first so that bytes above 127 are refused whatever the locale makes of
        // them in isalnum. Blanks inside a name are accepted; OnOK has already taken them off the
        // ends.
        if (!(isascii(c) && (isalnum(c) || c == ' ' || c == '-' || c == '_'))) {
            utWarning("Please enter valid characters! Valid characters are : [a..z],[A..Z],[0..9],[-/_]");
            return false;
        }
    }
    return true;
}

bool euCheckChipBasePart(const char *chipName)
{
    GdResult parent = gdGetAttr(chipName, "Parent");
    // A chip name with no "Parent" attribute, or with one that is not a string, is tied to no base
    // part and can be used.
    if (!gdFound(parent) || parent.type != GD_OPTSTRING) return true;
    char value[GD_VALUE_SIZE];
    gdStringVal(parent, value);
    const char *partName = "";
    if (dbtDesignExists(dbDesign) && dboPartDesign(dbDesign) != db0Part)
        partName = dbSymText(dbgPartNameSym(dboPartDesign(dbDesign)));
    // A chip name already in the parts data may be used again for the same base part, so saving a
    // block anew on the part of the open design passes.
    if (strcasecmp(value, partName) == 0) return true;
    utWarning("Zeb chip name \"%s\" already has base part \"%s\"\nPlease enter different Zeb chip name", chipName,
              value);
    return false;
}

bool euCheckSymbolName(const char *symbolName)
{
    // Without a design or a module name there is nothing to compare with, and the name is
    // accepted.
    if (!dbtDesignExists(dbDesign) || dbgDesignModuleNameSym(dbDesign) == db0Sym) return true;
    std::string module = dbSymText(dbgDesignModuleNameSym(dbDesign));
    if (strcasecmp(module.c_str(), symbolName) == 0) return true;
    utWarning("Zeb Symbol Name \"%s\" does not match with Module Name \"%s\"", symbolName, module.c_str());
    return false;
}

/* The extension test from the path's first dot, then the file's existence. */
static bool euCheckModel(const char *path, const char *extension, const char *invalid, const char *missing)
{
    const char *dot = strchr(path, '.');
    // The whole rest from the first dot has to match, ignoring case: "lib/top.V" passes as a
    // Verilog model, while "my.core.v" is compared as ".core.v" and refused.
    if (!dot || strcasecmp(dot, extension) != 0) {
        utWarning("%s", invalid);
        return false;
    }
    if (!plFileExists(path)) {
        // missing is itself a format and must hold exactly one %s, for the path; invalid is
        // printed as it stands.
        utWarning(missing, path);
        return false;
    }
    return true;
}

bool euCheckVerilogModel(const char *path)
{
    return euCheckModel(path, ".v", "Please enter a valid Verilog Simulation Model file",
                        "%s -- Verilog Simulation File does not exist, Enter the correct file");
}

bool euCheckVhdlModel(const char *path)
{
    return euCheckModel(path, ".vhd", "Please enter a valid VHDL Simulation Model file",
                        "%s -- VHDL Simulation File does not exist, Enter the correct file");
}

void euCheckVersionChange(void)
{
    if (!dbtDesignExists(dbDesign) || dbgDesignZebVerSym(dbDesign) == db0Sym) return;
    // A change of case alone, such as "V1_0" for "v1_0", is no change: the design keeps its
    // spelling and no question is asked.
    if (strcasecmp(dbSymText(dbgDesignZebVerSym(dbDesign)), ZebBlockInfo.Version) == 0) return;
    // Set before the question, so the design has the new version whatever the answer, and a
    // regenerated report is written with it in place.
    dbsDesignZebVerSym(dbDesign, dbBuildSym(ZebBlockInfo.Version));
    if (utMessageYesNo("ZEB Version has been changed,\nDo you want to regenerate report file?")) euWriteReport(0);
}
