// Check-state changes of a tree's nodes with tri-state propagation to children and parents and radio groups.
#pragma once

#include "treegrid/lazy_node.h"

#include <functional>

class TBaseLazyTree;

class TLazyTreeChecks
{
public:
    explicit TLazyTreeChecks(TBaseLazyTree* tree) : FTree(tree) {}

    // The checking event may refuse a change or ask for another state; the checked event
    // follows every applied change.
    std::function<void(TBaseLazyTree*, PLazyNode, TCheckState&, bool&)> OnChecking;
    std::function<void(TBaseLazyTree*, PLazyNode)> OnChecked;

    // Sets a node's state as a user action would: through the checking event, then applied.
    // Answers whether the state was applied.
    bool SetCheckState(PLazyNode node, TCheckState value);
    // Applies a state and fires the checked event when the node's state changed.
    void ApplyCheckState(PLazyNode node, TCheckState value);
    // The change itself with its propagation; false while the node is already changing, or when
    // a parent refused the state its children ask for.
    bool ChangeCheckState(PLazyNode node, TCheckState value);
    // Recomputes the parent of a node whose state becomes value; false when the parent refused.
    bool UpdateParentCheckState(PLazyNode node, TCheckState value);
    // Every node that is not unchecked goes to csUncheckedNormal through the checking event.
    void ClearChecked();

    virtual ~TLazyTreeChecks() = default;
    virtual bool DoChecking(PLazyNode node, TCheckState& newState);
    virtual void DoChecked(PLazyNode node);

private:
    TBaseLazyTree* FTree;
    unsigned FCheckPropagationCount = 0;
};
