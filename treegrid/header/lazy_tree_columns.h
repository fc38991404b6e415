// The column collection of a header: display order, left edges, hit tests, navigation and auto-size fitting.
#pragma once

#include "treegrid/lazy_node.h"
#include "treegrid/header/lazy_tree_column.h"

#include <QImage>
#include <QPoint>
#include <memory>
#include <vector>

class TLTHeader;
class TCanvas;

class TLazyTreeColumns
{
public:
    explicit TLazyTreeColumns(TLTHeader* owner);
    virtual ~TLazyTreeColumns();
    TLazyTreeColumns(const TLazyTreeColumns&) = delete;
    TLazyTreeColumns& operator=(const TLazyTreeColumns&) = delete;

    // Recreates the columns as copies of the source's, with its display order.
    virtual void Assign(const TLazyTreeColumns& source);
    bool Equals(const TLazyTreeColumns& other) const;

    // A new column of the class the tree's CreateColumn makes, at the last position.
    virtual TLazyTreeColumn* Add();
    virtual void Clear();
    // Frees one column (its index and position leave the collection).
    void Delete(int index);
    int Count() const { return static_cast<int>(FItems.size()); }
    // The column at a collection index; std::out_of_range outside 0 .. Count - 1.
    TLazyTreeColumn* Items(int index) const;
    TLazyTreeColumn* operator[](int index) const { return Items(index); }
    TLTHeader* Header() const { return FHeader; }
    int DefaultWidth() const { return FDefaultWidth; }
    void SetDefaultWidth(int value) { FDefaultWidth = value; }
    TColumnIndex ClickIndex() const { return FClickIndex; }
    TColumnIndex TrackIndex() const { return FTrackIndex; }
    TColumnIndex HoverIndex() const { return FHoverIndex; }
    TColumnIndex DownIndex() const { return FDownIndex; }
    QImage& HeaderBitmap() { return FHeaderBitmap; }

    // Holds change reports back; the outermost EndUpdate reports one change of the collection.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    bool IsValidColumn(TColumnIndex column) const { return column >= 0 && column < Count(); }
    // Hit test in header coordinates; InvalidColumn when no visible column is there.
    virtual TColumnIndex ColumnFromPosition(QPoint p, bool relative = true) const;
    // The column at a display position, or NoColumn.
    virtual TColumnIndex ColumnFromPosition(TColumnPosition positionIndex) const;
    // Like the hit test without its range checks; left of the first visible column gives that column.
    TColumnIndex ColumnAndBoundsAt(QPoint p, int& left, int& right, bool relative = true) const;
    void GetColumnBounds(TColumnIndex column, int& left, int& right) const;
    TColumnIndex GetFirstVisibleColumn(bool considerAllowFocus = false) const;
    TColumnIndex GetLastVisibleColumn(bool considerAllowFocus = false) const;
    TColumnIndex GetNextColumn(TColumnIndex column) const;
    TColumnIndex GetPreviousColumn(TColumnIndex column) const;
    TColumnIndex GetNextVisibleColumn(TColumnIndex column, bool considerAllowFocus = false) const;
    TColumnIndex GetPreviousVisibleColumn(TColumnIndex column, bool considerAllowFocus = false) const;
    std::vector<TLazyTreeColumn*> GetVisibleColumns() const;
    int GetVisibleFixedWidth() const;
    int GetScrollWidth() const;
    int TotalWidth() const;
    void AnimatedResize(TColumnIndex column, int newWidth);

    // The column index at every display position.
    const std::vector<TColumnIndex>& PositionToIndex() const { return FPositionToIndex; }
    // Puts every column at the position given for it (Positions[i] for column i) at once. The
    // positions must be a permutation of 0 .. Count - 1; anything else is refused with false
    // and changes nothing.
    bool SetPositions(const std::vector<TColumnPosition>& positions);

    void FitAutoSizeColumn(bool force);
    void ApplyPositions(bool force);
    // Builds the display order from the columns' stored positions (after loading).
    void BuildPositionArray();
    void ResetColumnOrder(bool rightToLeft);
    bool NeedPositionsFix() const { return FNeedPositionsFix; }

    // Paints the part R of the header (header coordinates) onto Target; HOffset is the scroll offset of the
    // columns that are not fixed.
    virtual void PaintHeader(TCanvas& target, const QRect& r, int hOffset);
    // The button look of hsXPStyle without themes.
    void DrawXPStyleButton(TCanvas& canvas, const QRect& r, bool drawSplitter, bool down, bool hover);
    // A caption shortened with "..." unless wrapped; disabled captions are embossed.
    void DrawCaption(TCanvas& canvas, const QString& caption, const QRect& r, bool enabled, bool hot,
                     unsigned drawFormat, bool wrapped);

    // Column dragging as the header's mouse handling records it: the dragged column, the column it would
    // drop on and whether the drop goes before it.
    TColumnIndex DragIndex() const { return FDragIndex; }
    TColumnIndex DropTarget() const { return FDropTarget; }
    bool DropBefore() const { return FDropBefore; }
    void SetDragState(TColumnIndex dragIndex, TColumnIndex dropTarget, bool dropBefore)
    {
        FDragIndex = dragIndex;
        FDropTarget = dropTarget;
        FDropBefore = dropBefore;
    }

    // Hover and press tracking of the mouse handling.
    void SetHoverIndex(TColumnIndex value) { FHoverIndex = value; }
    void SetDownIndex(TColumnIndex value) { FDownIndex = value; }
    void SetTrackIndex(TColumnIndex value) { FTrackIndex = value; }
    void SetClickIndex(TColumnIndex value) { FClickIndex = value; }

    // Asks the tree's OnCanSplitterResizeColumn (the header as sender) whether a column's splitter may be
    // dragged; Allowed comes prepared by the caller.
    virtual void DoCanSplitterResize(QPoint p, TColumnIndex column, bool& allowed);

protected:
    // Change handler: the whole collection when column is null.
    virtual void Update(TLazyTreeColumn* column);

private:
    friend class TLazyTreeColumn;
    friend class TLTHeader;
    TBaseLazyTree* Tree() const;
    // Makes the position array Count entries long.
    void SyncPositionArray();
    // Frees every column without change handling (the header is being destroyed).
    void ReleaseAll();
    void ColumnAdded(TLazyTreeColumn* column);
    void ColumnRemoving(TLazyTreeColumn* column);
    void ColumnChanged(TLazyTreeColumn* column);
    int ScrollStart(int x, bool relative) const;
    // Where the column at one position lay when the positions were applied.
    struct TAppliedPlace
    {
        TColumnIndex Index;
        int Left;
        int Right;
        bool Fixed;
        bool operator==(const TAppliedPlace&) const = default;
    };
    // Repaints the header from the leftmost place that differs between the places last applied and the new ones.
    void RepaintMovedPlaces(const std::vector<TAppliedPlace>& newPlaces);

    TLTHeader* FHeader;
    std::vector<std::unique_ptr<TLazyTreeColumn>> FItems;
    QImage FHeaderBitmap;
    TColumnIndex FHoverIndex = NoColumn;
    TColumnIndex FDownIndex = NoColumn;
    TColumnIndex FTrackIndex = NoColumn;
    TColumnIndex FClickIndex = NoColumn;
    TColumnIndex FDragIndex = NoColumn;
    TColumnIndex FDropTarget = NoColumn;
    bool FDropBefore = false;
    std::vector<TColumnIndex> FPositionToIndex;
    // The places as last applied: a change repaints the header from the leftmost edge that moved.
    std::vector<TAppliedPlace> FAppliedPlaces;
    int FDefaultWidth = 50;
    bool FNeedPositionsFix = false;
    bool FClearing = false;
    int FUpdateCount = 0;
};
