// The header of a tree: height and limits, options, main, sort and auto-size column, width distribution.
#pragma once

#include "platform/colors.h"
#include "platform/flag_set.h"
#include "platform/font.h"
#include "platform/image_list.h"
#include "treegrid/drag/drag_image.h"
#include "treegrid/lazy_node.h"
#include "treegrid/header/lazy_tree_column.h"
#include "treegrid/header/lazy_tree_columns.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>

class QMenu;
class QIODevice;
class QMouseEvent;

enum TLTHeaderOption : unsigned {
    hoAutoResize, hoColumnResize, hoDblClickResize, hoDrag, hoHotTrack, hoOwnerDraw, hoRestrictDrag, hoShowHint,
    hoShowImages, hoShowSortGlyphs, hoVisible, hoAutoSpring, hoFullRepaintOnResize, hoDisableAnimatedResize,
    hoHeightResize, hoHeightDblClickResize
};
using TLTHeaderOptions = TFlagSet<TLTHeaderOption>;
inline constexpr std::uint64_t DefaultHeaderOptions = 522;

enum THeaderState : unsigned {
    hsAutoSizing, hsDragging, hsDragPending, hsLoading, hsColumnWidthTracking, hsColumnWidthTrackPending,
    hsHeightTracking, hsHeightTrackPending, hsResizing, hsScaling, hsNeedScaling
};
using THeaderStates = TFlagSet<THeaderState>;

enum TLTHeaderHitPosition : unsigned { hhiNoWhere, hhiOnColumn, hhiOnIcon, hhiOnCheckbox };
using TLTHeaderHitPositions = TFlagSet<TLTHeaderHitPosition>;

// Where a header click happened, in header coordinates.
struct TLTHeaderHitInfo
{
    int X = 0;
    int Y = 0;
    Qt::MouseButton Button = Qt::LeftButton;
    Qt::KeyboardModifiers Shift;
    TColumnIndex Column = NoColumn;
    TLTHeaderHitPositions HitPosition;
};

enum TLTHeaderStyle { hsThickButtons, hsFlatButtons, hsPlates, hsXPStyle };

enum TLTDropMarkMode { dmmNone, dmmLeft, dmmRight };
enum THeaderPaintElement : unsigned { hpeBackground, hpeDropMark, hpeHeaderGlyph, hpeSortGlyph, hpeText };
using THeaderPaintElements = TFlagSet<THeaderPaintElement>;

class TCanvas;
// What the header's owner-draw events get for one cell (no column: the header background).
struct THeaderPaintInfo
{
    TCanvas* TargetCanvas = nullptr;
    TLazyTreeColumn* Column = nullptr;
    QRect PaintRectangle;
    QRect TextRectangle;
    bool IsHoverIndex = false;
    bool IsDownIndex = false;
    bool IsEnabled = false;
    bool ShowHeaderGlyph = false;
    bool ShowSortGlyph = false;
    bool ShowRightBorder = false;
    TLTDropMarkMode DropMark = dmmNone;
    QPoint GlyphPos;
    QPoint SortGlyphPos;
};
enum TSmartAutoFitType { smaAllColumns, smaNoColumn, smaUseColumnOption };

class TLTFixedAreaConstraints
{
public:
    explicit TLTFixedAreaConstraints(TLTHeader* header) : FHeader(header) {}

    int MaxHeightPercent() const { return FMaxHeightPercent; }
    int MaxWidthPercent() const { return FMaxWidthPercent; }
    int MinHeightPercent() const { return FMinHeightPercent; }
    int MinWidthPercent() const { return FMinWidthPercent; }
    // Percentages are limited to 0 .. 100; a maximum below its minimum pulls the minimum down
    // and a minimum above its maximum pushes the maximum up.
    void SetMaxHeightPercent(int value);
    void SetMaxWidthPercent(int value);
    void SetMinHeightPercent(int value);
    void SetMinWidthPercent(int value);
    void Assign(const TLTFixedAreaConstraints& source);

    std::function<void()> OnChange;

private:
    void Changed();

    TLTHeader* FHeader;
    int FMaxHeightPercent = 0;
    int FMaxWidthPercent = 0;
    int FMinHeightPercent = 0;
    int FMinWidthPercent = 0;
};

// The header of a tree: created with the tree, it owns the columns and fires the tree's header events.
class TLTHeader
{
public:
    explicit TLTHeader(TBaseLazyTree* owner);
    virtual ~TLTHeader();
    TLTHeader(const TLTHeader&) = delete;
    TLTHeader& operator=(const TLTHeader&) = delete;

    virtual void Assign(const TLTHeader& source);
    virtual void ChangeScale(int m, int d);
    virtual bool CanWriteColumns() const { return true; }

    // ---- the columns as the tree core sees them ----
    // Number of columns (0: the tree has no columns).
    int ColumnCount() const { return Columns().Count(); }
    bool IsValidColumn(TColumnIndex column) const { return Columns().IsValidColumn(column); }
    bool IsColumnVisible(TColumnIndex column) const;
    // True when the column may be the focused column.
    bool AllowFocus(TColumnIndex column) const;
    // First visible column that may take the focus, or InvalidColumn.
    TColumnIndex FirstVisibleFocusableColumn() const;
    // -1 without columns, else the stored main column.
    TColumnIndex MainColumn() const;
    TColumnIndex SortColumn() const { return FSortColumn; }
    TSortDirection SortDirection() const { return FSortDirection; }
    // Left edge and right edge (exclusive) of a column in content coordinates; false when invalid.
    bool ColumnBounds(TColumnIndex column, int& left, int& right) const;
    // The column at content position X with its bounds, or InvalidColumn.
    TColumnIndex ColumnFromPosition(int x, int& left, int& right) const;
    // Total width of the visible columns.
    int TotalWidth() const { return Columns().TotalWidth(); }
    // Horizontal alignment of a column's content.
    Qt::Alignment ColumnAlignment(TColumnIndex column) const;

    // ---- properties ----
    TBaseLazyTree* Treeview() const { return FOwner; }
    // The column collection, made on first use through CreateColumns (so a descendant's is the one made).
    TLazyTreeColumns& Columns() const { return FColumns ? *FColumns : MakeColumns(); }
    void SetColumns(const TLazyTreeColumns& value) { Columns().Assign(value); }
    bool UseColumns() const { return Columns().Count() > 0; }
    THeaderStates States() const { return FStates; }
    // The picture a column drag shows: translucent and darkened, along the header only with hoRestrictDrag.
    const TLTDragImage& DragImage() const { return FDragImage; }
    void SetStates(THeaderStates enter, THeaderStates leave = {});
    TColumnIndex AutoSizeIndex() const { return FAutoSizeIndex; }
    void SetAutoSizeIndex(TColumnIndex value);
    TColor Background() const { return FBackground; }
    void SetBackground(TColor value);
    int DefaultHeight() const { return FDefaultHeight; }
    void SetDefaultHeight(int value);
    TFont& Font() { return FFont; }
    void SetFont(const TFont& value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    // The tree's font changed: taken over under ParentFont.
    void ParentFontChanged();
    TLTFixedAreaConstraints& FixedAreaConstraints() { return *FFixedAreaConstraints; }
    int Height() const { return FHeight; }
    void SetHeight(int value);
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* value);
    void SetMainColumn(TColumnIndex value);
    int MaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(int value);
    int MinHeight() const { return FMinHeight; }
    void SetMinHeight(int value);
    TLTHeaderOptions Options() const { return FOptions; }
    void SetOptions(TLTHeaderOptions value);
    // The menu of right clicks in the header; none once the menu is destroyed.
    QMenu* PopupMenu() const;
    void SetPopupMenu(QMenu* value);
    void SetSortColumn(TColumnIndex value);
    void SetSortDirection(TSortDirection value);
    TLTHeaderStyle Style() const { return FStyle; }
    void SetStyle(TLTHeaderStyle value);
    int LastWidth() const { return FLastWidth; }

    // ---- operations ----
    void AutoFitColumns(bool animated = true, TSmartAutoFitType smartAutoFitType = smaUseColumnOption,
                        int rangeStartCol = -1, int rangeEndCol = -1);
    int ResizeColumns(int changeBy, TColumnIndex rangeStartCol, TColumnIndex rangeEndCol,
                      TLTColumnOptions options = {coVisible});
    void RestoreColumns();
    // P in client coordinates (the header lies above them, at negative y).
    virtual bool InHeader(QPoint p) const;
    virtual bool InHeaderSplitterArea(QPoint p) const;
    void Invalidate(TColumnIndex column = NoColumn, bool expandToBorder = false);
    // Repaints the header from Left (header coordinates as shown) to its right end; all of it while the columns are
    // placed from the right.
    void InvalidateFrom(int left);
    // The header strip in header coordinates (empty while hidden).
    QRect HeaderRect() const;
    // The picture a column drag shows: the column's header cell on the button face (null for no column).
    QImage ColumnDragImage(TColumnIndex column);
    virtual void RecalculateHeader();
    void ApplyFixedAreaConstraints();
    void SpringColumns();
    void ClampMainColumn();
    // The tree window changed size.
    void HandleResize();
    // The tree's reading order changed.
    void ParentBiDiModeChanged();
    void ParentColorChanged();

    // Loading of the tree from a stored layout: raw values while loading, then the positions,
    // the main column and the auto-size column are settled.
    void BeginTreeLoading() { FTreeLoading = true; }
    void TreeLoaded();
    bool TreeLoading() const { return FTreeLoading; }

    // ---- streaming ----
    // The header and its columns as a version-6 stream.
    void SaveToStream(QIODevice& stream);
    // Reads a stream of any version down to unversioned ones. A damaged stream raises EReadError before
    // anything changes; the tree is told of a resize of all columns in either case.
    void LoadFromStream(QIODevice& stream);

    // ---- mouse (header/header_mouse.cpp); points in client coordinates, the header above them ----
    // The tree hands every mouse event to the header first; true: the header handled it. Events over the header
    // strip count as handled, the rows never see them; but from a press in the rows until its last button is
    // released the rows hold the mouse, and what comes meanwhile over the strip is theirs unless the header is in
    // a state of its own.
    bool HandleHeaderMouse(QMouseEvent* event);
    // Escape or the tree losing the focus: a column drag is cancelled and tracking ends; true when handled.
    bool HandleHeaderCancel();
    // The header timer: notices that the mouse left the strip.
    void HandleHeaderTimer();
    // Finds the column whose splitter lies under P and keeps it as the tracked column.
    bool FindSplitterColumn(QPoint p);
    bool IsOverColumnSplitter(QPoint p);
    // The hit test of a header click, reported through the tree's header-click events.
    void HandleClick(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers shift, bool force, bool dblClick);

    // ---- dispatchers ----
    virtual void DoAfterAutoFitColumn(TColumnIndex column);
    virtual void DoAfterColumnWidthTracking(TColumnIndex column);
    virtual void DoAfterHeaderHeightTracking();
    virtual bool DoBeforeAutoFitColumn(TColumnIndex column, TSmartAutoFitType smartAutoFitType);
    virtual void DoBeforeColumnWidthTracking(TColumnIndex column, Qt::KeyboardModifiers shift);
    virtual void DoBeforeHeaderHeightTracking(Qt::KeyboardModifiers shift);
    virtual bool DoColumnWidthDblClickResize(TColumnIndex column, QPoint p, Qt::KeyboardModifiers shift);
    virtual bool DoColumnWidthTracking(TColumnIndex column, Qt::KeyboardModifiers shift, QPoint& trackPoint, QPoint p);
    virtual QMenu* DoGetPopupMenu(TColumnIndex column, QPoint position);
    virtual bool DoHeaderHeightTracking(QPoint& p, Qt::KeyboardModifiers shift);
    virtual bool DoHeaderHeightDblClickResize(QPoint& p, Qt::KeyboardModifiers shift);
    virtual void DoSetSortColumn(TColumnIndex value);

protected:
    // The column collection's factory: a descendant header brings its own collection class.
    virtual std::unique_ptr<TLazyTreeColumns> CreateColumns();

private:
    TLazyTreeColumns& MakeColumns() const;
    friend class TLazyTreeColumns;
    friend class TLazyTreeColumn;
    friend class TLTFixedAreaConstraints;
    bool HasWindow() const;
    int ClientWidth() const;
    int ClientHeight() const;
    bool TreeUpdating() const;
    bool TreeDestroying() const;
    void CancelTreeEdit() const;
    void RepaintTree() const;
    TColor TreeColor() const;
    TBiDiMode TreeBiDiMode() const;
    void FixedAreaConstraintsChanged();
    bool DispatchMouse(QMouseEvent* event, QPoint p, bool nonClient);
    bool LeftButtonDown(QPoint p, bool nonClient, Qt::KeyboardModifiers shift);
    bool LeftButtonUp(QPoint p, bool nonClient, Qt::KeyboardModifiers shift);
    bool DoubleClick(QPoint p, Qt::MouseButton button, bool nonClient, Qt::KeyboardModifiers shift);
    bool HandleHeaderMouseMove(QPoint p, Qt::KeyboardModifiers shift);
    void HoverMove(QPoint p, Qt::KeyboardModifiers shift);
    bool UpdateHoverColumn(QPoint p);
    TColumnIndex UpdateDownColumn(QPoint p);
    void StartColumnDrag(QPoint global);
    void DragMoveTo(QPoint global);
    void DropColumn(QPoint global);
    void ShowPopupMenu(QPoint p, QPoint global);
    QPoint ToGlobal(QPoint p) const;
    QPoint FromGlobal(QPoint global) const;

    TBaseLazyTree* FOwner;
    mutable std::unique_ptr<TLazyTreeColumns> FColumns;
    int FHeight = 17;
    TFont FFont;
    bool FParentFont = false;
    TLTHeaderOptions FOptions = TLTHeaderOptions::FromBits(DefaultHeaderOptions);
    THeaderStates FStates;
    TLTHeaderStyle FStyle = hsThickButtons;
    TColor FBackground = clBtnFace;
    TColumnIndex FAutoSizeIndex = 0;
    QPointer<QMenu> FPopupMenu;
    TColumnIndex FMainColumn = NoColumn;
    int FMaxHeight = 10000;
    int FMinHeight = 10;
    int FDefaultHeight = 17;
    std::unique_ptr<TLTFixedAreaConstraints> FFixedAreaConstraints;
    TImageList* FImages = nullptr;
    int FImageChangeLink = 0;
    TColumnIndex FSortColumn = NoColumn;
    TSortDirection FSortDirection = sdAscending;
    int FLastWidth = 0;
    bool FTreeLoading = false;
    QPoint FTrackPoint;
    QPoint FTrackStart;
    QPoint FDragStart;
    // A press in the rows that the header left to them: the rows hold the mouse until its last button is released.
    bool FRowsHoldMouse = false;
    // The picture of the dragged column that follows the mouse.
    TLTDragImage FDragImage;
};

