// Check marks, disabled items and the tree view's extra sort item of the main menu bar.
#include "app/menustate.h"

#include "resources/commandids.h"
#include "core/diagnostics.h"
#include "core/state.h"
#include "platform/pmdlg.h"
#include "platform/pmwin.h"

#include <iterator>

namespace {

constexpr const char* kSortByPathText = "Sort by ~Path";

HWND MainMenu()
{
    return WinWindowFromID(App().frameWindow, FID_MENU);
}

void SetAttribute(USHORT id, USHORT attribute, bool on)
{
    WinSendMsg(MainMenu(), MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(attribute, on ? attribute : 0));
}

int QueryAttribute(USHORT id, USHORT attribute)
{
    return (SHORT1FROMMR(WinSendMsg(MainMenu(), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(attribute))) &
            attribute) != 0
        ? 1
        : 0;
}

// Appends "Sort by ~Path" to the View pull-down. A menu bar without that pull-down is not
// this program's menu.
void AddSortByPath()
{
    MENUITEM view;
    if (!WinSendMsg(MainMenu(), MM_QUERYITEM, MPFROM2SHORT(IDM_VIEW_MENU, FALSE), MPFROMP(&view)) ||
        view.hwndSubMenu == 0)
        ASSERT_FAILED();
    MENUITEM item;
    item.iPosition = MIT_END;
    item.afStyle = MIS_TEXT;
    item.id = IDM_SORT_PATH;
    WinSendMsg(view.hwndSubMenu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(kSortByPathText));
}

void RemoveSortByPath()
{
    WinSendMsg(MainMenu(), MM_DELETEITEM, MPFROM2SHORT(IDM_SORT_PATH, TRUE), 0);
}

}  // namespace

void MarkMenuItem(USHORT id, MenuMark mark)
{
    SetAttribute(id, MIA_CHECKED, mark == MenuMark::Checked);
}

void EnableMenuItem(USHORT id, MenuAccess access)
{
    SetAttribute(id, MIA_DISABLED, access == MenuAccess::Disabled);
}

int MenuItemChecked(USHORT id)
{
    return QueryAttribute(id, MIA_CHECKED);
}

int MenuItemDisabled(USHORT id)
{
    return QueryAttribute(id, MIA_DISABLED);
}

void SetSortOrder(USHORT order)
{
    AppState& app = App();
    if (order >= std::size(kSortMenuItems))
        ASSERT_FAILED();
    MarkMenuItem(IDM_SORT_NAME, MenuMark::Clear);
    MarkMenuItem(IDM_SORT_DATE, MenuMark::Clear);
    MarkMenuItem(IDM_SORT_EXTENSION, MenuMark::Clear);
    MarkMenuItem(IDM_SORT_SIZE, MenuMark::Clear);
    if (app.treeMode)
        MarkMenuItem(IDM_SORT_PATH, MenuMark::Clear);
    app.sortOrder = order;
    MarkMenuItem(kSortMenuItems[order], MenuMark::Checked);
}

void ShowViewMenu(ListingView view)
{
    const bool tree = view == ListingView::Tree;
    const MenuAccess access = tree ? MenuAccess::Disabled : MenuAccess::Enabled;
    EnableMenuItem(IDM_NEW_DIRECTORY, access);
    EnableMenuItem(IDM_SAVE_DIRECTORY, access);
    MarkMenuItem(IDM_TREE_VIEW, tree ? MenuMark::Checked : MenuMark::Clear);
    if (tree)
        AddSortByPath();
    else
        RemoveSortByPath();
}
