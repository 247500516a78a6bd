/*
** qtconfigdlg.cpp -- the configuration dialogs' windows (qtconfigdlg.h).
*/
#include "dialogs/qtconfigdlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "dialogs/qtcommand.h"
#include "dialogs/qtzebsavedlg.h"

// Builds the configuration dialogs as Qt windows on one shared base, QdcDlgWindow. Each dialog's
// constructor adds its controls, hands over the OK and Cancel handlers and stores init_, which the
// first show runs so that the logic can fill the controls. The base keeps the controls in a map by
// id, and the logic reads and changes them through the dcDlgView methods. Clicks go the other way,
// through qtRunCommand into the logic, which closes the window with EndDialog. Controls must exist
// before init_ runs, because a view call for an unknown id has no effect or returns an empty
// value.
static QString qtId(int id) { return QString::number(id); }

int qtTitleWidth(const QString &title)
{
    // Measured in bold, as a title bar may draw it; a title 150 pixels wide gives 150 + 128 = 278.
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + QT_TITLE_BAR_ROOM;
}

void qtKeepTitleWhole(QDialog *dialog, QBoxLayout *layout)
{
    // The spacer has no height, and its Minimum policy makes the width a lower bound only. The
    // title is read here once, so it must be set before this call, and a later title does not move
    // the strut.
    layout->addSpacerItem(new QSpacerItem(qtTitleWidth(dialog->windowTitle()), 0, QSizePolicy::Minimum,
                                          QSizePolicy::Fixed));
}

QdcDlgWindow::QdcDlgWindow(int templateId, const char *title, QWidget *parent) : QDialog(parent)
{
    setObjectName(qtId(templateId));
    setWindowTitle(title);
    setModal(true);
    layout_ = new QVBoxLayout(this);
    form_ = new QFormLayout;
    /* the edits and the wrapped texts take the width the operator gives the dialog */
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The form comes first in the outer layout, so the button row that AddOkCancel appends stays
    // below rows added to the form at any time.
    layout_->addLayout(form_);
    qtKeepTitleWhole(this, layout_);
    // A cancelled box yields an empty string, which is how BrowseOpenFile reports that no file was
    // chosen.
    OpenFileFn = [this](const QString &caption, const QString &filter, const QString &okText) {
        QFileDialog box(this, caption, QString(), filter);
        box.setFileMode(QFileDialog::ExistingFile);
        box.setLabelText(QFileDialog::Accept, okText);
        return box.exec() == QDialog::Accepted && !box.selectedFiles().isEmpty() ? box.selectedFiles().first()
                                                                                 : QString();
    };
}

bool QdcDlgWindow::InitDialog(void)
{
    // Set before the run, so an initialisation that fails is not tried again at the next show, and
    // a direct call before the show keeps showEvent from running it twice.
    initialised_ = true;
    // The result tells whether the command ran to its end; the value init_ itself returns is
    // dropped. A window without init_ counts as initialised.
    return !init_ || qtRunCommand("OnInitDialog", [&] { init_(); });
}

void QdcDlgWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!initialised_) InitDialog();
}

QLineEdit *QdcDlgWindow::AddEdit(int id, const char *label, int maxChars)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(qtId(id));
    // With 0 the edit keeps Qt's own length limit.
    if (maxChars > 0) edit->setMaxLength(maxChars);
    auto *text = new QLabel(label, this);
    // The buddy lets an & in the label move the focus to the edit, as Alt+N does for "&Number of
    // Pulses:".
    text->setBuddy(edit);
    form_->addRow(text, edit);
    controls_[id] = edit;
    // Kept so that ShowControl can hide the label together with its edit.
    labels_[id] = text;
    return edit;
}

QRadioButton *QdcDlgWindow::AddRadio(int id, const char *text)
{
    auto *radio = new QRadioButton(text, this);
    radio->setObjectName(qtId(id));
    form_->addRow(radio);
    controls_[id] = radio;
    return radio;
}

QCheckBox *QdcDlgWindow::AddCheck(int id, const char *text)
{
    auto *box = new QCheckBox(text, this);
    box->setObjectName(qtId(id));
    form_->addRow(box);
    controls_[id] = box;
    return box;
}

QLabel *QdcDlgWindow::AddStatic(int id, const char *text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(qtId(id));
    label->setWordWrap(true);
    form_->addRow(label);
    controls_[id] = label;
    return label;
}

QPushButton *QdcDlgWindow::AddButton(int id, const char *text, const char *command, std::function<void()> handler)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(qtId(id));
    // In a QDialog a push button is auto-default, so Enter would press this one while it has the
    // focus; turning that off leaves Enter to OK.
    button->setAutoDefault(false);
    form_->addRow(button);
    controls_[id] = button;
    // The lambda keeps the command pointer, not a copy of the text, so the name must outlive the
    // button; a string literal does.
    connect(button, &QPushButton::clicked, this, [command, handler] { qtRunCommand(command, handler); });
    return button;
}

void QdcDlgWindow::reject()
{
    // With a handler set, the window closes only if the handler calls EndDialog, so a handler that
    // fails leaves it open. EndDialog uses done(), which does not come back here.
    if (cancel_)
        qtRunCommand("OnCancel", cancel_);
    else
        QDialog::reject();
}

// For dialogs that need no logic behind OK: the click accepts directly, without qtRunCommand. The
// dialog owns the button, but the caller must still put it in a layout.
QPushButton *qtOkButton(QDialog *dialog)
{
    auto *ok = new QPushButton("OK", dialog);
    ok->setObjectName(qtId(DC_IDOK));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return ok;
}

void QdcDlgWindow::AddOkCancel(std::function<void()> ok, std::function<void()> cancel)
{
    auto *okButton = new QPushButton("OK", this);
    okButton->setObjectName(qtId(DC_IDOK));
    okButton->setDefault(true);
    auto *cancelButton = new QPushButton("Cancel", this);
    cancelButton->setObjectName(qtId(DC_IDCANCEL));
    // OK does not close the window by itself; the handler has to call EndDialog, so refused input
    // can keep the dialog open.
    connect(okButton, &QPushButton::clicked, this, [ok] { qtRunCommand("OnOK", ok); });
    cancel_ = std::move(cancel);
    // Goes through reject() so that the button, Escape and the close box share one path.
    connect(cancelButton, &QPushButton::clicked, this, &QdcDlgWindow::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout_->addLayout(buttons);
}

std::string QdcDlgWindow::ControlText(int id)
{
    // An unknown id and a control that is neither edit nor label both give an empty string, just
    // as an empty edit does.
    auto it = controls_.find(id);
    if (it == controls_.end()) return std::string();
    if (auto *edit = qobject_cast<QLineEdit *>(it->second)) return edit->text().toStdString();
    if (auto *label = qobject_cast<QLabel *>(it->second)) return label->text().toStdString();
    return std::string();
}

void QdcDlgWindow::SetControlText(int id, const std::string &text)
{
    auto it = controls_.find(id);
    if (it == controls_.end()) return;
    if (auto *edit = qobject_cast<QLineEdit *>(it->second)) edit->setText(QString::fromStdString(text));
    else if (auto *label = qobject_cast<QLabel *>(it->second)) label->setText(QString::fromStdString(text));
    else if (auto *button = qobject_cast<QAbstractButton *>(it->second)) button->setText(QString::fromStdString(text));
}

bool QdcDlgWindow::ControlChecked(int id)
{
    auto it = controls_.find(id);
    // QAbstractButton covers radio buttons and check boxes alike; any other control counts as
    // unchecked.
    auto *button = it == controls_.end() ? nullptr : qobject_cast<QAbstractButton *>(it->second);
    return button && button->isChecked();
}

void QdcDlgWindow::SetControlChecked(int id, bool checked)
{
    auto it = controls_.find(id);
    if (it == controls_.end()) return;
    // setChecked does not emit clicked, so a change made by the logic does not call the click
    // handlers. In an exclusive group, clearing the checked radio has no effect; check the other
    // one instead.
    if (auto *button = qobject_cast<QAbstractButton *>(it->second)) button->setChecked(checked);
}

void QdcDlgWindow::ShowControl(int id, bool shown)
{
    auto it = controls_.find(id);
    if (it == controls_.end()) return;
    it->second->setVisible(shown);
    // Showing also enables, which undoes an earlier EnableControl(id, false); a control to be
    // shown disabled needs EnableControl after this call.
    it->second->setEnabled(shown);
    auto label = labels_.find(id);
    if (label != labels_.end()) label->second->setVisible(shown);
}

void QdcDlgWindow::EnableControl(int id, bool enabled)
{
    auto it = controls_.find(id);
    if (it != controls_.end()) it->second->setEnabled(enabled);
}

void QdcDlgWindow::FocusControl(int id)
{
    auto it = controls_.find(id);
    if (it == controls_.end()) return;
    it->second->setFocus();
    // Selecting the whole text lets the operator type straight over a refused value.
    if (auto *edit = qobject_cast<QLineEdit *>(it->second)) edit->selectAll();
}

// Any result other than DC_IDOK counts as rejected. done() ends exec() without running the cancel
// handler.
void QdcDlgWindow::EndDialog(int result) { done(result == DC_IDOK ? QDialog::Accepted : QDialog::Rejected); }

std::string QdcDlgWindow::BrowseOpenFile(const char *title, const char *filter, const char *okText)
{
    return OpenFileFn(title, qtFileDialogFilter(filter), okText).toStdString();
}

void QdcDlgWindow::RunDialog(int templateId)
{
    // Without a RunDialogFn the request is dropped; of the dialogs below, QdcSetupDlg sets one.
    if (RunDialogFn) RunDialogFn(templateId);
}

/* ---- the dialogs ---- */

QdcHwIdDlg::QdcHwIdDlg(QWidget *parent) : QdcDlgWindow(DC_IDD_HWID, "Assign Hardware ID", parent), dlg_(this)
{
    AddEdit(DC_IDC_HWID, "Hardware ID:");
    // No cancel handler is given, so Cancel simply rejects and the logic is not told.
    AddOkCancel([this] { dlg_.OnOK(); });
    init_ = [this] { return dlg_.OnInitDialog(); };
}

QdcComPortDlg::QdcComPortDlg(bool *portChanged, QWidget *parent)
    : QdcDlgWindow(DC_IDD_COMPORT, "Configure COM Port", parent), dlg_(this, portChanged)
{
    auto *group = new QButtonGroup(this);
    group->addButton(AddRadio(DC_IDC_COM1, "COM&1"));
    group->addButton(AddRadio(DC_IDC_COM2, "COM2"));
    AddStatic(DC_IDC_PORT_NOTE, "")->setWordWrap(false); /* its lines are the note's own */
    AddCheck(DC_IDC_SAVE_LOG, "&Auto Save Log File");
    AddCheck(DC_IDC_SAVE_REPORT, "&Auto Save Report File");
    // Here the logic also handles Cancel, so OnCancel decides when the window closes.
    AddOkCancel([this] { dlg_.OnOK(); }, [this] { dlg_.OnCancel(); });
    init_ = [this] { return dlg_.OnInitDialog(); };
}

QdcPulseDlg::QdcPulseDlg(QWidget *parent) : QdcDlgWindow(DC_IDD_PULSE, "Pulse Details", parent), dlg_(this)
{
    AddEdit(DC_IDC_HI_VOLT, "Voltage, High Pulse (V):");
    AddEdit(DC_IDC_LO_VOLT, "Voltage, Low Pulse (V):");
    AddEdit(DC_IDC_HI_WIDTH, "Width, High Pulse (msec):");
    AddEdit(DC_IDC_LO_WIDTH, "Width, Low Pulse (msec):");
    AddEdit(DC_IDC_PULSES, "&Number of Pulses:");
    AddOkCancel([this] { dlg_.OnOK(); });
    init_ = [this] { return dlg_.OnInitDialog(); };
}

QdcLinkNameDlg::QdcLinkNameDlg(std::string &buffer, QWidget *parent)
    : QdcDlgWindow(DC_IDD_LINKNAME, "Link Name", parent), dlg_(this, buffer)
{
    AddEdit(DC_IDC_LINK_NAME, "Link name:", DC_LINK_NAME_CHARS);
    AddOkCancel([this] { dlg_.OnOK(); });
    init_ = [this] { return dlg_.OnInitDialog(); };
}

QdcIccJtagPadDlg::QdcIccJtagPadDlg(int *pad, QWidget *parent)
    : QdcDlgWindow(DC_IDD_ICCJTAGPAD, "Icc Jtag Pad", parent), dlg_(this, pad)
{
    AddEdit(DC_IDC_ICC_PAD, "Pad:");
    AddOkCancel([this] { dlg_.OnOK(); });
    init_ = [this] { return dlg_.OnInitDialog(); };
}

QdcEditorDlg::QdcEditorDlg(QWidget *parent)
    : QdcDlgWindow(DC_IDD_EDITOR, "Configure Default Editor", parent), dlg_(this)
{
    /* The logic reads the readers now; the fields follow the focus. */
    AddEdit(DC_IDC_TEXT_READER, "Text File Reader", DC_READER_CHARS)->installEventFilter(this);
    AddEdit(DC_IDC_PDF_READER, "PDF File Reader", DC_READER_CHARS)->installEventFilter(this);
    // The button is not watched by the event filter, so clicking it reports no focus change and
    // the last OnFocus still names one of the two edits.
    AddButton(DC_IDC_BROWSE, "&Browse...", "OnBrowse", [this] { dlg_.OnBrowse(); });
    AddOkCancel([this] { dlg_.OnOK(); });
    init_ = [this] { return dlg_.OnInitDialog(); };
}

bool QdcEditorDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // The object name is the id in decimal, so "1011" turns back into 1011.
        int id = watched->objectName().toInt();
        qtRunCommand("OnFocus", [&] { dlg_.OnFocus(id); });
    }
    // The base's answer is returned so that the edit still receives its focus event after the
    // logic has seen it.
    return QdcDlgWindow::eventFilter(watched, event);
}

QdcSetupDlg::QdcSetupDlg(const std::string &versionText, bool *portChanged, QWidget *parent)
    : QdcDlgWindow(DC_IDD_SETUP, "Fennic Setup", parent), dlg_(this, versionText)
{
    AddStatic(DC_IDC_WELCOME, "");
    auto *group = new QButtonGroup(this);
    QRadioButton *later = AddRadio(DC_IDC_REMIND_LATER, "Remind me later");
    QRadioButton *never = AddRadio(DC_IDC_DONT_SHOW, "Do not show this message again");
    group->addButton(later);
    group->addButton(never);
    // Connected to clicked rather than toggled, so only the operator's choice reaches the logic,
    // not a SetControlChecked from it.
    connect(later, &QRadioButton::clicked, this, [this] { qtRunCommand("OnRemindLater", [&] { dlg_.OnRemindLater(); }); });
    connect(never, &QRadioButton::clicked, this, [this] { qtRunCommand("OnDoNotShow", [&] { dlg_.OnDoNotShow(); }); });
    AddOkCancel([this] { dlg_.OnOK(); }, [this] { dlg_.OnCancel(); });
    init_ = [this] { return dlg_.OnInitDialog(); };
    /* The follow-ups of a setup run one after the other, each modal. */
    RunDialogFn = [this, portChanged](int templateId) {
        // The follow-up windows take the setup's parent, not the setup itself, and exec() returns
        // only when they close. An id other than these two opens nothing. portChanged is kept as a
        // pointer, so the flag must outlive this dialog.
        if (templateId == DC_IDD_COMPORT) {
            QdcComPortDlg dlg(portChanged, parentWidget());
            dlg.exec();
        } else if (templateId == DC_IDD_EDITOR) {
            QdcEditorDlg dlg(parentWidget());
            dlg.exec();
        }
    };
}

QdcReportFileDlg::QdcReportFileDlg(std::string &station, std::string &lot, QWidget *parent)
    : QdcDlgWindow(DC_IDD_REPORTFILE, "Report File", parent), dlg_(this, station, lot)
{
    AddEdit(DC_IDC_STATION, "Station #:", DC_REPORT_CHARS);
    AddEdit(DC_IDC_LOT, "Lot #:", DC_REPORT_CHARS);
    AddOkCancel([this] { dlg_.OnOK(); });
    init_ = [this] { return dlg_.OnInitDialog(); };
}
