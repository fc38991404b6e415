/*
 * Fills a popup menu with one checkable item per tree column and toggles a column's visibility
 * when its item is clicked. Popup rebuilds the items from the current columns before showing the
 * menu, and a callback can disable or leave out an item. The item carries its column index as
 * data, which the click handler reads back to find the column, change its options and then notify
 * OnColumnChange.
 */
#include "treegrid/header/header_popup_menu.h"

#include "treegrid/base_lazy_tree.h"

#include "platform/event_guard.h"
#include "treegrid/input/popup_services.h"

#include <QAction>

TLTHeaderPopupMenu::TLTHeaderPopupMenu(QWidget* parent) : QMenu(parent) {}

// The QPointer turns null once the tree is destroyed, so RebuildItems and MenuItemClick test the
// result before touching columns.
TBaseLazyTree* TLTHeaderPopupMenu::PopupComponent() const
{
    return dynamic_cast<TBaseLazyTree*>(FPopupComponent.data());
}

void TLTHeaderPopupMenu::SetPopupComponent(TBaseLazyTree* tree)
{
    FPopupComponent = tree;
}

void TLTHeaderPopupMenu::Popup(QPoint globalPos)
{
    // Without a tree the existing items stay as they are and the menu still opens.
    if (PopupComponent())
        RebuildItems();
    PopupMenuAt(this, globalPos);
}

void TLTHeaderPopupMenu::RebuildItems()
{
    TBaseLazyTree* tree = PopupComponent();
    if (!tree)
        return;
    for (QAction* item : actions()) {
        removeAction(item);
        // Deferred deletion keeps an action alive if the rebuild is reached from its own triggered
        // signal.
        item->deleteLater();
    }
    TLTHeader* header = tree->Header();
    TLazyTreeColumns& columns = header->Columns();
    TImageList* images = header->Options().Contains(hoShowImages) ? header->Images() : nullptr;
    int visibleCount = 0;
    QAction* lastVisible = nullptr;
    for (int i = 0; i < columns.Count(); ++i) {
        // With columns shown in the order 2, 0, 1, the first item is for column 2, or for column 0
        // under poOriginalOrder.
        const TColumnIndex column = FOptions.Contains(poOriginalOrder) ? i : columns.PositionToIndex()[i];
        TLazyTreeColumn* c = columns[column];
        const bool visible = c->Options().Contains(coVisible);
        if (visible)
            ++visibleCount;
        // Visible columns are counted before this call, so one left out of the menu still counts:
        // with two visible and one left out, the other's item stays enabled.
        const TAddPopupItemType cmd = DoAddHeaderPopupItem(column);
        if (cmd == apHidden)
            continue;
        QAction* item = addAction(c->Text());
        item->setData(column);
        item->setToolTip(c->Hint());
        item->setCheckable(true);
        item->setChecked(visible);
        if (images && c->ImageIndex() >= 0 && c->ImageIndex() < images->Count())
            item->setIcon(QIcon(QPixmap::fromImage(images->Image(c->ImageIndex()))));
        connect(item, &QAction::triggered, this, [this, item] {
            Guarded("Header popup menu", [&] { MenuItemClick(item); });
        });
        if (cmd == apDisabled)
            item->setEnabled(false);
        else if (visible)
            lastVisible = item;
    }
    // The last visible column cannot be hidden unless allowed.
    if (visibleCount == 1 && lastVisible && !FOptions.Contains(poAllowHideAll))
        lastVisible->setEnabled(false);
}

TAddPopupItemType TLTHeaderPopupMenu::DoAddHeaderPopupItem(TColumnIndex column)
{
    TAddPopupItemType cmd = apNormal;
    if (OnAddHeaderPopupItem)
        OnAddHeaderPopupItem(PopupComponent(), column, cmd);
    return cmd;
}

void TLTHeaderPopupMenu::DoColumnChange(TColumnIndex column, bool visible)
{
    if (OnColumnChange)
        OnColumnChange(PopupComponent(), column, visible);
}

void TLTHeaderPopupMenu::MenuItemClick(QAction* item)
{
    TBaseLazyTree* tree = PopupComponent();
    if (!tree)
        return;
    const TColumnIndex column = item->data().toInt();
    TLazyTreeColumns& columns = tree->Header()->Columns();
    // The columns may have changed since the items were built, so the stored index is checked
    // again.
    if (!columns.IsValidColumn(column))
        return;
    TLazyTreeColumn* c = columns[column];
    // The check mark shows the state before the click: a checked item hides its column.
    const bool wasVisible = c->Options().Contains(coVisible);
    c->SetOptions(wasVisible ? c->Options() - coVisible : c->Options() + coVisible);
    DoColumnChange(column, !wasVisible);
}
