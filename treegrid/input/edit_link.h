// The interface a tree talks to while a cell is edited in place; the editor behind it is the link's business.
#pragma once

#include "treegrid/lazy_node.h"

#include <QRect>

class QEvent;
class TBaseLazyTree;

class ILTEditLink
{
public:
    virtual ~ILTEditLink() = default;
    // Shows the editor and gives it the focus; false refuses the edit.
    virtual bool BeginEdit() = 0;
    // Ends the edit without taking its text.
    virtual bool CancelEdit() = 0;
    // Ends the edit and takes its text.
    virtual bool EndEdit() = 0;
    // Sets the editor up for a cell; false refuses the edit.
    virtual bool PrepareEdit(TBaseLazyTree* tree, PLazyNode node, TColumnIndex column) = 0;
    // The editor's bounds in the tree's client coordinates.
    virtual QRect GetBounds() = 0;
    // Hands an event to the editor.
    virtual void ProcessMessage(QEvent* event) = 0;
    virtual void SetBounds(QRect r) = 0;
};
