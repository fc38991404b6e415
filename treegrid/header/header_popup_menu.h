// A ready-made popup menu for a tree's header that lists the columns and shows or hides them.
#pragma once

#include "platform/flag_set.h"
#include "treegrid/lazy_node.h"

#include <QMenu>
#include <QPointer>
#include <functional>

class TBaseLazyTree;

enum TLTHeaderPopupOption : unsigned { poOriginalOrder, poAllowHideAll };
using TLTHeaderPopupOptions = TFlagSet<TLTHeaderPopupOption>;
enum TAddPopupItemType { apNormal, apDisabled, apHidden };

class TLTHeaderPopupMenu : public QMenu
{
public:
    explicit TLTHeaderPopupMenu(QWidget* parent = nullptr);

    TLTHeaderPopupOptions Options() const { return FOptions; }
    void SetOptions(TLTHeaderPopupOptions value) { FOptions = value; }
    // The tree the menu was opened for (the header sets it before popping the menu up).
    TBaseLazyTree* PopupComponent() const;
    void SetPopupComponent(TBaseLazyTree* tree);
    // Rebuilds the items from the tree's columns (with a tree as popup component) and pops up at a screen point.
    virtual void Popup(QPoint globalPos);
    // The items as Popup builds them; each action's data is its column index.
    void RebuildItems();

    std::function<void(TBaseLazyTree*, TColumnIndex, TAddPopupItemType&)> OnAddHeaderPopupItem;
    std::function<void(TBaseLazyTree*, TColumnIndex, bool)> OnColumnChange;

protected:
    virtual TAddPopupItemType DoAddHeaderPopupItem(TColumnIndex column);
    virtual void DoColumnChange(TColumnIndex column, bool visible);

private:
    void MenuItemClick(QAction* item);

    TLTHeaderPopupOptions FOptions;
    QPointer<QWidget> FPopupComponent;
};
