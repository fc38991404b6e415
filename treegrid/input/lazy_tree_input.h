// The input collaborator of a tree: keys, mouse buttons and moves, the rubber band, hot tracking and the
// incremental search. The tree's event handlers hand their events here.
#pragma once

#include "treegrid/base_lazy_tree.h"
#include "treegrid/input/input_types.h"
#include "treegrid/lazy_node.h"

#include <QPoint>
#include <QRect>
#include <QString>

class QKeyEvent;
class QMouseEvent;
class TBaseLazyTree;
struct THitInfo;

// The pressed and released look of a check state.
TCheckState PressedCheckState(TCheckState state);
TCheckState ReleasedCheckState(TCheckState state);

class TLazyTreeInput
{
public:
    explicit TLazyTreeInput(TBaseLazyTree& tree) : FTree(tree) {}
    TLazyTreeInput(const TLazyTreeInput&) = delete;
    TLazyTreeInput& operator=(const TLazyTreeInput&) = delete;

    // ---- keyboard ----
    void KeyDown(QKeyEvent* event);
    void KeyUp(QKeyEvent* event);
    // Inverts the selection between two nodes (the ends by their side of the range anchor).
    void ToggleSelection(PLazyNode nodeFrom, PLazyNode nodeTo);
    // Every visible node between the two, both included, leaves the selection.
    void UnselectNodes(PLazyNode nodeFrom, PLazyNode nodeTo);

    // ---- mouse ----
    // A button going down while panning ends panning and does nothing else: its press (or double click) and its
    // release are taken here. Answers whether the event was taken.
    bool TakeClickEndingPanning(QMouseEvent* event);
    void MouseDown(QMouseEvent* event);
    void MouseUp(QMouseEvent* event);
    void DoubleClick(QMouseEvent* event);
    void MouseMove(QMouseEvent* event);
    void MouseLeave();
    // Moves the rubber band's free corner to a client point; answers whether the band changed.
    bool UpdateBand(int x, int y);
    // Runs the band selection and repaints what it changed.
    void SelectByBand();
    // The hot node and column at a client point.
    void HandleHotTrack(int x, int y);
    // Sets the cursor a move of the mouse to where it rests would set (the control's own cursor away from the
    // rows), so that it shows before the mouse moves.
    void UpdateCursor();

    // ---- incremental search ----
    TLTIncrementalSearch Mode() const { return FMode; }
    void SetMode(TLTIncrementalSearch value);
    TLTSearchDirection Direction() const { return FDirection; }
    void SetDirection(TLTSearchDirection value) { FDirection = value; }
    TLTSearchStart Start() const { return FStart; }
    void SetStart(TLTSearchStart value) { FStart = value; }
    const QString& SearchBuffer() const { return FSearchBuffer; }
    // Searches with the typed text (empty: nothing typed); a backspace character shortens the buffer.
    void HandleIncrementalSearch(const QString& typed);
    // The time-out or a reset: the search ends and the buffer is emptied.
    void ResetSearch();

    // The help context F1 opens: with a help-context handler, the first one other than 0 it gives for the focused
    // node and its parents, else the tree's own or its parent controls'; 0 without a handler or when none has one.
    int HelpContext();

private:
    void NavigationKey(TTreeKey key, Qt::KeyboardModifiers shift, bool actAsGrid);
    void OtherKey(TTreeKey key, Qt::KeyboardModifiers shift, const QString& text);
    void HomeEnd(bool home, Qt::KeyboardModifiers shift, bool actAsGrid);
    void TabKey(bool backward);
    void ColumnPaging(bool forward);
    void PageRows(bool down);
    void ReleaseKeyCheck();
    // Presses a node's check box (the space bar or a click) when the checking event allows the next state;
    // the state applies when the key or the button goes up.
    void PressCheckBox(PLazyNode node, TLazyTreeState pendingState);
    void ButtonDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p, THitInfo& hitInfo);
    void ButtonUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, THitInfo& hitInfo);
    void DblClick(Qt::KeyboardModifiers modifiers, THitInfo& hitInfo);
    // The node whose height a row splitter hit changes (the one above an upper splitter), or nil.
    PLazyNode SplitterNode(const THitInfo& hitInfo);
    void SetCursorFor(const THitInfo& hitInfo);
    PLazyNode NextSearchNode(PLazyNode node, bool backward);
    PLazyNode FirstSearchNode(bool backward);

    TBaseLazyTree& FTree;
    TLTIncrementalSearch FMode = isNone;
    TLTSearchDirection FDirection = sdForward;
    TLTSearchStart FStart = ssFocusedNode;
    QString FSearchBuffer;
    QRect FLastSelRect;
    Qt::KeyboardModifiers FDrawSelShiftState;
    TColumnIndex FHeightTrackColumn = NoColumn;
    QPoint FHeightTrackPoint;
    // The button whose press ended panning, until its release.
    Qt::MouseButton FPanningEndButton = Qt::NoButton;
};
