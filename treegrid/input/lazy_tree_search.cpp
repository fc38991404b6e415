// Incremental search: typed text within the time-out jumps to the next node whose text starts with it.
#include "treegrid/input/lazy_tree_input.h"

#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include "platform/beep.h"
#include "platform/event_guard.h"

void TLazyTreeInput::SetMode(TLTIncrementalSearch value)
{
    if (value == FMode)
        return;
    FMode = value;
    // Leaving search mode drops the typed text and the last hit, so a later mode starts from an
    // empty buffer.
    if (FMode == isNone)
        ResetSearch();
}

PLazyNode TLazyTreeInput::FirstSearchNode(bool backward)
{
    switch (FMode) {
    case isInitializedOnly: return backward ? FTree.GetLastNoInit() : FTree.GetFirstNoInit();
    case isVisibleOnly: return backward ? FTree.GetLastVisible() : FTree.GetFirstVisible();
    default: return backward ? FTree.GetLast() : FTree.GetFirst();
    }
}

// Since the walk wraps round, it yields null only when the mode has no node at all, so a caller
// must stop by itself on meeting its first node again.
PLazyNode TLazyTreeInput::NextSearchNode(PLazyNode node, bool backward)
{
    PLazyNode next = nullptr;
    switch (FMode) {
    case isInitializedOnly:
        next = backward ? FTree.GetPreviousNoInit(node) : FTree.GetNextNoInit(node);
        break;
    case isVisibleOnly:
        next = backward ? FTree.GetPreviousVisible(node) : FTree.GetNextVisible(node);
        break;
    default:
        next = backward ? FTree.GetPrevious(node) : FTree.GetNext(node);
        break;
    }
    // Off the end the walk goes on from the other end.
    return next ? next : FirstSearchNode(backward);
}

void TLazyTreeInput::HandleIncrementalSearch(const QString& typed)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    FTree.StopTimer(SearchTimer);
    if (FMode == isNone)
        return;
    // Every exit below restarts the time-out, even for empty text or a backspace on an empty
    // buffer; only isNone leaves the timer stopped.
    auto restartTimeout = OnScopeExit([&] { FTree.StartTimer(SearchTimer, d.FSearchTimeout); });
    if (typed.isEmpty())
        return;
    FTree.DoStateChange({tsIncrementalSearching});
    const bool isBackSpace = typed == QString(QChar(8));
    if (isBackSpace && FSearchBuffer.isEmpty())
        return;

    PLazyNode start = nullptr;
    if (FStart == ssLastHit)
        start = d.FNodeLinks.FLastSearchNode;
    else if (FStart == ssFocusedNode)
        start = d.FFocusedNode;
    // A start node that the walk of this mode would not visit is dropped, and the search then
    // begins at the end given by FirstSearchNode.
    if (start && FMode == isInitializedOnly && !start->States.Contains(vsInitialized))
        start = nullptr;
    if (start && FMode == isVisibleOnly && (!FTree.FullyVisible(start) || FTree.IsEffectivelyHidden(start)))
        start = nullptr;

    // Backspace turns the configured direction round, so shortening the text walks back towards
    // earlier hits.
    const bool backward = (FDirection == sdBackward) != isBackSpace;
    // The same single character again walks through the nodes starting with it.
    const bool wrap = FSearchBuffer.size() == 1 && !isBackSpace && typed == FSearchBuffer && start
                      && FTree.DoIncrementalSearch(start, FSearchBuffer + typed) != 0;
    // Longer text is tried on the start node itself first: with "a" on "apple", typing "p" gives
    // "ap" and stays there. Typing "a" instead fails on "aa", so wrap keeps "a" and starts at the
    // next node.
    PLazyNode first = start;
    if (!start)
        first = FirstSearchNode(backward);
    else if (FSearchBuffer.isEmpty() || wrap || isBackSpace)
        first = NextSearchNode(start, backward);

    QString searchText;
    if (wrap) {
        searchText = FSearchBuffer;
    } else if (isBackSpace) {
        // The buffer shrinks here whether or not a node is found, whereas typed text enters it
        // only on a hit: after "ab", an unmatched "x" leaves "ab".
        FSearchBuffer.chop(1);
        searchText = FSearchBuffer;
    } else {
        searchText = FSearchBuffer + typed;
    }

    PLazyNode node = first;
    PLazyNode found = nullptr;
    while (node) {
        if (FTree.DoIncrementalSearch(node, searchText) == 0) {
            found = node;
            break;
        }
        node = NextSearchNode(node, backward);
        // Back at the first node means a full round without a hit; node stays set, which leads to
        // the beep below, while an empty tree ends with null and stays silent.
        if (node == first)
            break;
    }
    if (found) {
        FTree.ClearSelection();
        FSearchBuffer = searchText;
        d.FNodeLinks.FLastSearchNode = found;
        FTree.SetFocusedNode(found);
        FTree.SetSelected(found, true);
    } else if (node && FTree.DoIncrementalSearch(node, searchText) != 0) {
        SystemBeep();
    }
}

// Ends the search session: besides the buffer it clears the states entered while typing and the
// last hit, so ssLastHit has no start node next time.
void TLazyTreeInput::ResetSearch()
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    FTree.StopTimer(SearchTimer);
    FTree.DoStateChange({}, {tsIncrementalSearching, tsIncrementalSearchPending});
    FSearchBuffer.clear();
    d.FNodeLinks.FLastSearchNode = nullptr;
}
