/*
** qtzebversionsdlg.cpp -- the ZEB Versions dialog's window
** (qtzebversionsdlg.h).
*/
#include "dialogs/qtzebversionsdlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "dialogs/qtcommand.h"
#include "dialogs/qtconfigdlg.h"
#include "dialogs/qtlistitem.h"


namespace {

/* Draws each text of a row at its offset as a list item is drawn (qtlistitem.h). */
class ZebRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The row's address comes back out of the item data as an integer, and its texts are worked
    // out anew at each paint, so nothing is cached here. When the command fails the row stays
    // blank, since the base class's paint is not called either.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        intptr_t data = (intptr_t)index.data(Qt::UserRole).value<qintptr>();
        std::vector<dcListText> texts;
        if (!qtRunCommand("DrawItem", [&] { texts = dcZebRowTexts(data); })) return;
        for (const auto &t : texts) qtDrawListItem(painter, option, index, QString::fromStdString(t.text), t.x);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        /* Rows of fixed height: one line of the list's font. */
        return QSize(0, option.fontMetrics.height() + 2);
    }
};

} // namespace

QZebVersionsDlg::QZebVersionsDlg(const std::string &dataDir, QWidget *parent) : QDialog(parent), dataDir_(dataDir)
{
    setObjectName(QString::number(DC_IDD_ZEBVERSIONS));
    setWindowTitle("ZEB Versions");
    setModal(true);
    // Read here but put on the label only by InitDialog; until then the label says "Unknown".
    qtRunCommand("ZebInstallText", [&] { install_ = dcZebInstallText(); });

    auto *frame = new QGroupBox(this);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(new QLabel("ZEB Install:", frame));
    installText_ = new QLabel("Unknown", frame);
    installText_->setObjectName(QString::number(DC_IDC_ZEB_INSTALL));
    frameLayout->addWidget(installText_);

    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(DC_IDC_ZEB_LIST));
    list_->setItemDelegate(new ZebRowDelegate(list_));
    // Holds because sizeHint gives each row the same height, whatever its index.
    list_->setUniformItemSizes(true);
    // Items stay in the order of rows_.
    list_->setSortingEnabled(false);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setMinimumWidth(330);
    auto *caption = new QLabel("&Zebs and Latest Versions:", this);
    caption->setBuddy(list_);

    QPushButton *ok = qtOkButton(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(caption);
    layout->addWidget(list_);
    layout->addLayout(buttons);
}

bool QZebVersionsDlg::InitDialog(void)
{
    // Set before the filling, so a fill that fails is not tried again at the next show.
    initialised_ = true;
    installText_->setText(QString::fromStdString(install_));
    // The items go before the rows: they hold addresses into rows_, which clearing the vector
    // makes invalid.
    list_->clear();
    rows_.clear();
    bool ok = qtRunCommand("FillZebVersions", [&] { rows_ = dcFillZebVersions(dataDir_.c_str()); });
    /* The rows stay where they are from here on: the items keep their addresses. */
    for (const auto &row : rows_) {
        auto *item = new QListWidgetItem(QString(), list_);
        // The address is that of the vector's element, so the loop variable has to stay a
        // reference; a copy's address would be dead after its pass.
        item->setData(Qt::UserRole, QVariant::fromValue((qintptr)(intptr_t)&row));
    }
    return ok;
}

void QZebVersionsDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event comes each time the dialog reappears; the flag also skips the filling when
    // InitDialog was called before the first show.
    if (!initialised_) InitDialog();
}
