/*
** dlgmapview.h -- a window for the station dialogs' logic made of plain
** maps: it keeps the controls' texts and marks, the hidden, disabled and
** focused controls, the result, the dialogs it was asked to run and what
** the Open dialog gives.
*/
#ifndef TESTS_DIALOGS_DLGMAPVIEW_H
#define TESTS_DIALOGS_DLGMAPVIEW_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dc/dcconfigdlg.h"

/* A window that keeps what the logic puts into it. */
class MapView : public dcDlgView {
public:
    std::map<int, std::string> texts;
    std::set<int> checked, hidden, disabled;
    int focus = 0, result = 0;        /* 0: still open */
    std::vector<int> dialogsRun;      /* RunDialog's templates */
    std::string browsed;              /* what the Open dialog gives */
    std::string browseTitle;          /* the Open dialog's last title */

    std::string ControlText(int id) override { return texts[id]; }
    void SetControlText(int id, const std::string &text) override { texts[id] = text; }
    bool ControlChecked(int id) override { return checked.count(id) != 0; }
    void SetControlChecked(int id, bool on) override { on ? (void)checked.insert(id) : (void)checked.erase(id); }
    void ShowControl(int id, bool shown) override
    {
        shown ? (void)hidden.erase(id) : (void)hidden.insert(id);
        EnableControl(id, shown);
    }
    void EnableControl(int id, bool on) override { on ? (void)disabled.erase(id) : (void)disabled.insert(id); }
    void FocusControl(int id) override { focus = id; }
    void EndDialog(int r) override { result = r; }
    std::string BrowseOpenFile(const char *title, const char *, const char *) override
    {
        browseTitle = title;
        return browsed;
    }
    void RunDialog(int templateId) override { dialogsRun.push_back(templateId); }
};

#endif /* TESTS_DIALOGS_DLGMAPVIEW_H */
