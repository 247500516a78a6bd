/*
** replaced_view_messages_test.cpp -- a programming view the view switch
** replaces takes none of the messages posted to it before: the frame
** deletes it only at the next pass of the event loop, and a command that
** pumps events in between (a design being read) must not run the old
** view's session.
**
** The view messages by their numbers: 0x464 ready to program, 0x465
** socket selected, 0x466 close the session, 0x468 not ready, 0x469 enable.
*/
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "gui/qtframe.h"
#include "gui/qtviews.h"
#include "guifixture.h"

TEST_F(InstalledWindow, AReplacedViewTakesNoMessagePostedBeforeTheSwitch)
{
    CdcApp app;
    ASSERT_TRUE(start(app));
    app.SwitchView(0);
    QPointer<CdcView> old = qobject_cast<CdcView *>(app.Frame()->centralWidget());
    ASSERT_NE(old, nullptr);
    old->PostViewMessage(0x469);
    app.SwitchView(0);
    /* events pumped inside a command, as the design reader's abort polls do */
    QCoreApplication::processEvents();
    if (old) {
        EXPECT_TRUE(old->Messages().empty());
    }
    app.SwitchView(0);
    QPointer<CdcView> fresh = qobject_cast<CdcView *>(app.Frame()->centralWidget());
    ASSERT_NE(fresh, nullptr);
    /* a message posted to the view that stays still reaches it */
    fresh->PostViewMessage(0x469);
    QCoreApplication::processEvents();
    EXPECT_EQ(fresh->Messages(), std::vector<unsigned>{0x469});
    app.ExitInstance();
}
