// The tree's accessible objects and the notifications it sends to assistive technology while they exist.
#include "treegrid/accessibility/accessibility_factory.h"
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include <QAccessible>
#include <QVariant>

QAccessibleInterface* TBaseLazyTree::Accessible() const { return FImpl->FAccessible; }

QAccessibleInterface* TBaseLazyTree::AccessibleItem() const { return FImpl->FAccessibleItem; }

QAccessibleInterface* TBaseLazyTree::QueryAccessible()
{
    TLTAccessibilityFactory& factory = AccessibilityFactory();
    if (!FImpl->FAccessible)
        FImpl->FAccessible = factory.CreateIAccessible(this);
    if (FImpl->FAccessible && !FImpl->FAccessibleItem)
        FImpl->FAccessibleItem = factory.CreateIAccessible(this);
    return FImpl->FAccessible;
}

void TBaseLazyTree::TImpl::NotifyAccessible(TAccessibleChange change)
{
    // Nobody has asked for the item's object, so nobody listens; a tree going away tells nothing more.
    if (!FAccessibleItem || FDestroying)
        return;
    auto send = [this](QAccessible::Event type) {
        QAccessibleEvent event(&FTree, type);
        QAccessible::updateAccessibility(&event);
    };
    auto sendState = [this](QAccessible::State changed) {
        QAccessibleStateChangeEvent event(&FTree, changed);
        QAccessible::updateAccessibility(&event);
    };
    QAccessible::State changed;
    switch (change) {
    case TAccessibleChange::Checked:
        changed.checked = true;
        sendState(changed);
        break;
    case TAccessibleChange::Toggled:
        changed.expanded = true;
        changed.collapsed = true;
        sendState(changed);
        break;
    case TAccessibleChange::Focus: {
        // The focused item moved: its place, name, value and state, the selection, then the focus itself.
        send(QAccessible::LocationChanged);
        send(QAccessible::NameChanged);
        QAccessibleValueChangeEvent value(&FTree, QVariant());
        QAccessible::updateAccessibility(&value);
        changed.focused = true;
        changed.selected = true;
        sendState(changed);
        send(QAccessible::Selection);
        send(QAccessible::Focus);
        break;
    }
    case TAccessibleChange::Name:
        send(QAccessible::NameChanged);
        break;
    }
}
