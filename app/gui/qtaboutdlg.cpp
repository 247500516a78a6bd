/*
** qtaboutdlg.cpp -- the About box (qtaboutdlg.h).
*/
#include "gui/qtaboutdlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "dc/dcabout.h"
#include "dialogs/qtcommand.h"
#include "dialogs/qtconfigdlg.h"


// Builds the whole box in the constructor: an icon beside a column of text labels, with OK below.
// The texts come from OnInitDialog, which runs the reading as a command and hands back an empty
// list on failure, so the loop then adds no label.
CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(DC_IDD_ABOUT));
    setWindowTitle("About Fennic");
    setModal(true);

    auto *icon = new QLabel(this);
    icon->setObjectName(QString::number(DC_IDC_ABOUT_ICON));
    QIcon appIcon = QApplication::windowIcon();
    // Without an application icon the style's computer icon stands in, so the label is not left
    // empty.
    if (appIcon.isNull()) appIcon = style()->standardIcon(QStyle::SP_ComputerIcon);
    icon->setPixmap(appIcon.pixmap(32, 32));

    auto *texts = new QVBoxLayout;
    for (const dcAboutText &t : OnInitDialog()) {
        auto *label = new QLabel(QString::fromLocal8Bit(t.text.c_str()), this);
        label->setObjectName(QString::number(t.control));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(label);
    }
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    QPushButton *ok = qtOkButton(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    qtKeepTitleWhole(this, layout);
}

std::vector<dcAboutText> CAboutDlg::OnInitDialog(void)
{
    std::vector<dcAboutText> texts;
    // Clearing on failure makes the result all or nothing for the constructor's loop.
    if (!qtRunCommand("About", [&] { texts = dcAboutTexts(); })) texts.clear();
    return texts;
}
