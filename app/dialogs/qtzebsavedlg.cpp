/*
** qtzebsavedlg.cpp -- the save-as-block dialog's window (qtzebsavedlg.h).
*/
#include "dialogs/qtzebsavedlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dd/ddrutil.h"
#include "dialogs/qtcommand.h"

// Builds the Save as ZEB window and lets its logic read and change the controls by id. Two tables
// drive the constructor, which creates the edits and check boxes and files them in texts_ and
// checks_. OK, the browse buttons and the two coupled boxes call the logic inside qtRunCommand,
// and the logic answers through the view methods, which look the controls up again. The first show
// starts the logic unless InitDialog was called before. The filter conversion here also serves the
// configuration dialogs.
#define QT_IDCANCEL 2 /* button Cancel */

/* The text fields in the order they are shown, with their labels and limits. */
static const struct {
    int id;
    const char *label;
    int maxChars;
} qtSaveTexts[] = {
    {EU_IDC_CHIP_NAME, "ZEB chip name:", EU_DIALOG_TEXT},
    {EU_IDC_SYMBOL_NAME, "Symbol name:", EU_DIALOG_TEXT},
    {EU_IDC_VERSION, "Version:", EU_VERSION_CHARS},
    {EU_IDC_DESCRIPTION, "Part description:", EU_DIALOG_TEXT},
    {EU_IDC_SIGNATURE, "Signature code:", EU_SIGNATURE_CHARS},
    {EU_IDC_VERILOG_MODEL, "Verilog simulation model:", EU_DIALOG_TEXT},
    {EU_IDC_VHDL_MODEL, "VHDL simulation model:", EU_DIALOG_TEXT},
    {EU_IDC_TOP_MODULE, "Top module name:", EU_DIALOG_TEXT},
};

/* The check boxes in the order they are shown, with their labels. */
static const struct {
    int id;
    const char *label;
} qtSaveChecks[] = {
    {EU_IDC_ENCRYPT, "Encrypt"},
    {EU_IDC_LOW_POWER, "Low power"},
    {EU_IDC_EXCLUDE_PRELAYOUT, "Exclude from pre-layout simulation"},
    {EU_IDC_EXCLUDE_POSTLAYOUT, "Exclude from post-layout simulation"},
    {EU_IDC_GENERATE_WRAPPERS, "Generate wrappers"},
    {EU_IDC_ZIZUVAZADBOL, "Create symbol"},
};

// Qt takes the patterns from the parentheses in a label, so the separate pattern parts are dropped
// and each label must carry its own. "Verilog (*.v)|*.v|All (*.*)|*.*||" becomes "Verilog
// (*.v);;All (*.*)".
QString qtFileDialogFilter(const char *filter)
{
    QStringList parts = QString::fromUtf8(filter).split('|');
    QStringList labels;
    // Steps over label and pattern pairs. The closing "||" leaves two empty parts, whose empty
    // label is skipped; a last label without a pattern part is left out.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty()) labels << parts[i];
    return labels.join(";;");
}

static QString qtIdName(int id) { return QString::number(id); }

// dlg_ is declared before the widget maps and so is constructed before them; the logic's
// constructor must not call back into this view.
QZebSaveDlg::QZebSaveDlg(QWidget *parent) : QDialog(parent), dlg_(this)
{
    setObjectName(qtIdName(EU_IDD_ZEBSAVE));
    setWindowTitle("Save as ZEB");
    setModal(true);
    OpenFileFn = [](QWidget *owner, const QString &filter) {
        return QFileDialog::getOpenFileName(owner, "Open", QString(), filter);
    };

    auto *form = new QFormLayout;
    for (const auto &t : qtSaveTexts) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(qtIdName(t.id));
        edit->setMaxLength(t.maxChars);
        texts_[t.id] = edit;
        QWidget *field = edit;
        // Only the two simulation model fields get a browse button; 0 marks a field without one.
        int browse = t.id == EU_IDC_VERILOG_MODEL ? EU_IDC_BROWSE_VERILOG
                     : t.id == EU_IDC_VHDL_MODEL  ? EU_IDC_BROWSE_VHDL
                                                  : 0;
        if (browse) {
            field = new QWidget(this);
            auto *row = new QHBoxLayout(field);
            row->setContentsMargins(0, 0, 0, 0);
            auto *button = new QPushButton("Browse...", field);
            button->setObjectName(qtIdName(browse));
            // Adding the edit to the row makes the container its parent; texts_ and the recursive
            // findChild in FocusControl still reach it.
            row->addWidget(edit);
            row->addWidget(button);
            connect(button, &QPushButton::clicked, this, [this, browse] {
                qtRunCommand(browse == EU_IDC_BROWSE_VERILOG ? "OnBrowseVerilog" : "OnBrowseVhdl", [&] {
                    if (browse == EU_IDC_BROWSE_VERILOG) dlg_.OnBrowseVerilog();
                    else dlg_.OnBrowseVhdl();
                });
            });
        }
        form->addRow(t.label, field);
    }
    auto *options = new QGridLayout;
    int n = 0;
    for (const auto &c : qtSaveChecks) {
        auto *box = new QCheckBox(c.label, this);
        box->setObjectName(qtIdName(c.id));
        checks_[c.id] = box;
        // Fills two columns row by row: the third box (n = 2) goes to row 1, column 0, and the
        // sixth (n = 5) to row 2, column 1.
        options->addWidget(box, n / 2, n % 2);
        n++;
    }
    // These connections must follow the loop that fills checks_, since operator[] would insert a
    // null pointer for a missing id. clicked does not fire on setChecked, so the logic can set
    // either box without re-entering its handlers.
    connect(checks_[EU_IDC_ZIZUVAZADBOL], &QCheckBox::clicked, this,
            [this] { qtRunCommand("OnZizuvaZadbolClicked", [&] { dlg_.OnZizuvaZadbolClicked(); }); });
    connect(checks_[EU_IDC_GENERATE_WRAPPERS], &QCheckBox::clicked, this,
            [this] { qtRunCommand("OnGenerateWrappersClicked", [&] { dlg_.OnGenerateWrappersClicked(); }); });

    list_ = new QListWidget(this);
    list_->setObjectName(qtIdName(EU_IDC_VERIFIER_LIST));

    auto *ok = new QPushButton("OK", this);
    ok->setObjectName(qtIdName(EU_IDOK));
    ok->setDefault(true);
    auto *cancel = new QPushButton("Cancel", this);
    cancel->setObjectName(qtIdName(QT_IDCANCEL));
    // The window closes only when the logic calls EndDialogOK.
    connect(ok, &QPushButton::clicked, this, [this] { qtRunCommand("OnOK", [&] { dlg_.OnOK(); }); });
    // Cancel closes at once and does not pass through the logic.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(options);
    layout->addWidget(new QLabel("Block verifier:", this));
    layout->addWidget(list_);
    layout->addLayout(buttons);
}

bool QZebSaveDlg::InitDialog(void)
{
    // Set first, so a failed initialisation is not repeated at the next show.
    initialised_ = true;
    return qtRunCommand("OnInitDialog", [&] { dlg_.OnInitDialog(); });
}

void QZebSaveDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!initialised_) InitDialog();
}

std::string QZebSaveDlg::ControlText(int id)
{
    auto it = texts_.find(id);
    // An unknown id reads as empty text, the same as an empty field.
    return it == texts_.end() ? std::string() : it->second->text().toStdString();
}

void QZebSaveDlg::SetControlText(int id, const std::string &text)
{
    auto it = texts_.find(id);
    if (it != texts_.end()) it->second->setText(QString::fromStdString(text));
}

bool QZebSaveDlg::ControlChecked(int id)
{
    auto it = checks_.find(id);
    return it != checks_.end() && it->second->isChecked();
}

void QZebSaveDlg::SetControlChecked(int id, bool checked)
{
    auto it = checks_.find(id);
    if (it != checks_.end()) it->second->setChecked(checked);
}

void QZebSaveDlg::ListReset(void) { list_->clear(); }

void QZebSaveDlg::ListAdd(const std::string &line) { list_->addItem(QString::fromStdString(line)); }

int QZebSaveDlg::ListCount(void) { return list_->count(); }

void QZebSaveDlg::FocusControl(int id)
{
    // Searches by object name instead of the maps, so the list and the buttons can take the focus
    // too.
    if (QWidget *w = findChild<QWidget *>(qtIdName(id))) w->setFocus();
}

void QZebSaveDlg::EndDialogOK(void) { accept(); }

std::string QZebSaveDlg::BrowseOpenFile(const char *filter)
{
    // A cancelled Open dialog gives an empty string.
    return OpenFileFn(this, qtFileDialogFilter(filter)).toStdString();
}

void QZebSaveDlg::ExchangeRefused(int id, int maxChars)
{
    (void)id;
    // The warning names the limit but not the field, so the id goes unused.
    utWarning("Enter no more than %d characters.", maxChars);
}
