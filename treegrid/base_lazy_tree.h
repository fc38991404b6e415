// The tree grid control's core: nodes, structure, navigation, selection, expansion, sorting and notifications.
// This header is the interface; the state lives in a private implementation object (core/base_lazy_tree_impl.h).
#pragma once

#include "platform/border_style.h"
#include "platform/colors.h"
#include "platform/flag_set.h"
#include "platform/timer_service.h"
#include "treegrid/custom_lazy_tree_options.h"
#include "treegrid/drag/drag_image.h"
#include "treegrid/header/lazy_tree_column.h"
#include "treegrid/header/lt_header.h"
#include "treegrid/input/hint_data.h"
#include "treegrid/input/input_types.h"
#include "treegrid/lazy_node.h"
#include "treegrid/lazy_tree_window.h"
#include "treegrid/paint/paint_info.h"
#include "treegrid/paint/row_background.h"
#include "treegrid/paint/tree_lines.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QDataStream>
#include <QEvent>
#include <QImage>
#include <QFont>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QResizeEvent>
#include <QShowEvent>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QContextMenuEvent;
class QDrag;
class QHelpEvent;
class QKeyEvent;
class QMenu;
class QMimeData;
class TClipboardFormats;
class ILTPrintTarget;
class QMouseEvent;
class QPainter;
class QWheelEvent;
class ILTEditLink;
class ILTThemePainter;
class QAccessibleInterface;
class TLazyTreeHintWindow;
class TTextBackend;

// Tree states in bit order.
enum TLazyTreeState : unsigned {
    tsCancelHintAnimation, tsChangePending, tsCheckPropagation, tsCollapsing, tsToggleFocusedSelection,
    tsClearPending, tsClipboardFlushing, tsCopyPending, tsCutPending, tsDrawSelPending, tsDrawSelecting,
    tsEditing, tsEditPending, tsExpanding, tsNodeHeightTracking, tsNodeHeightTrackPending, tsHint,
    tsInAnimation, tsIncrementalSearching, tsIncrementalSearchPending, tsIterating, tsKeyCheckPending,
    tsLeftButtonDown, tsLeftDblClick, tsMouseCheckPending, tsMiddleButtonDown, tsMiddleDblClick, tsNeedScale,
    tsNeedRootCountUpdate, tsOLEDragging, tsOLEDragPending, tsPainting, tsRightButtonDown, tsRightDblClick,
    tsPopupMenuShown, tsScrolling, tsScrollPending, tsSizing, tsStopValidation, tsStructureChangePending,
    tsSynchMode, tsThumbTracking, tsToggling, tsUpdateHiddenChildrenNeeded, tsUpdating, tsUseCache,
    tsUserDragObject, tsUseThemes, tsValidating, tsValidationNeeded, tsVCLDragging, tsVCLDragPending,
    tsWheelPanning, tsWheelScrolling, tsWindowCreating
};
using TLazyTreeStates = TFlagSet<TLazyTreeState>;

enum THitPosition : unsigned {
    hiAbove, hiBelow, hiNowhere, hiOnItem, hiOnItemButton, hiOnItemButtonExact, hiOnItemCheckbox,
    hiOnItemIndent, hiOnItemLabel, hiOnItemLeft, hiOnItemRight, hiOnNormalIcon, hiOnStateIcon, hiToLeft,
    hiToRight, hiUpperSplitter, hiLowerSplitter
};
using THitPositions = TFlagSet<THitPosition>;

struct THitInfo
{
    PLazyNode HitNode = nullptr;
    THitPositions HitPositions;
    TColumnIndex HitColumn = NoColumn;
};

// What a drag over a tree is doing when the tree asks whether it may drop.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

enum TLTCellContentMarginType { ccmtAllSides, ccmtTopLeftOnly, ccmtBottomRightOnly };

// One entry of the position cache: a visible node and the sum of the heights of the rows above it.
struct TCacheEntry
{
    PLazyNode Node = nullptr;
    std::uint32_t AbsoluteTop = 0;
};
using TCache = std::vector<TCacheEntry>;

// Timer identifiers of a tree.
enum : int {
    ExpandTimer = 1, EditTimer = 2, HeaderTimer = 3, ScrollTimer = 4, ChangeTimer = 5, StructureChangeTimer = 6,
    SearchTimer = 7
};

// Visible nodes per position-cache entry.
inline constexpr std::uint32_t CacheThreshold = 2000;

// Node links kept by the input, search, drag and check handling; each is forgotten when its node is freed.
struct TLazyTreeNodeLinks
{
    PLazyNode FCurrentHotNode = nullptr;
    PLazyNode FDropTargetNode = nullptr;
    PLazyNode FLastSelected = nullptr;
    PLazyNode FCheckNode = nullptr;
    PLazyNode FLastDragTarget = nullptr;
    PLazyNode FLastSearchNode = nullptr;
    PLazyNode FHeightTrackNode = nullptr;
};

class TBaseLazyTree;
// The events of a tree, each fired by its Do dispatcher.
struct TBaseLazyTreeEvents
{
    std::function<void(TBaseLazyTree*, PLazyNode)> OnChange;
    std::function<void(TBaseLazyTree*, PLazyNode, TChangeReason)> OnStructureChange;
    std::function<void(TBaseLazyTree*, TLazyTreeStates, TLazyTreeStates)> OnStateChange;
    std::function<void(TBaseLazyTree*, PLazyNode, bool&)> OnCollapsing;
    std::function<void(TBaseLazyTree*, PLazyNode, bool&)> OnExpanding;
    std::function<void(TBaseLazyTree*, PLazyNode)> OnCollapsed;
    std::function<void(TBaseLazyTree*, PLazyNode)> OnExpanded;
    std::function<void(TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex, TColumnIndex, bool&)> OnFocusChanging;
    std::function<void(TBaseLazyTree*, PLazyNode, TColumnIndex)> OnFocusChanged;
    std::function<void(TBaseLazyTree*, PLazyNode)> OnFreeNode;
    std::function<void(TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates&)> OnInitNode;
    std::function<void(TBaseLazyTree*, PLazyNode, std::uint32_t&)> OnInitChildren;
    std::function<void(TBaseLazyTree*, PLazyNode)> OnResetNode;
    std::function<void(TBaseLazyTree*, QPainter*, PLazyNode, int&)> OnMeasureItem;
    std::function<void(TBaseLazyTree*, PLazyNode)> OnNodeCopied;
    std::function<void(TBaseLazyTree*, PLazyNode)> OnNodeMoved;
    std::function<void(TBaseLazyTree*, PLazyNode, PLazyNode, bool&)> OnNodeCopying;
    std::function<void(TBaseLazyTree*, PLazyNode, PLazyNode, bool&)> OnNodeMoving;
    std::function<void(TBaseLazyTree*, PLazyNode, QDataStream&)> OnLoadNode;
    std::function<void(TBaseLazyTree*, PLazyNode, QDataStream&)> OnSaveNode;
    std::function<void(TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex, int&)> OnCompareNodes;
    std::function<void(TBaseLazyTree*, int&)> OnGetNodeDataSize;
    std::function<void(TBaseLazyTree*, TLTUpdateState)> OnUpdating;
    std::function<void(TBaseLazyTree*, int, int)> OnScroll;
    std::function<void(TBaseLazyTree*, Qt::Orientation, bool)> OnShowScrollbar;
    std::function<void(TBaseLazyTree*, PLazyNode, TColumnIndex, bool&)> OnGetCellIsEmpty;
    std::function<void(TBaseLazyTree*, TColumnIndex, bool&)> OnBeforeGetMaxColumnWidth;
    std::function<void(TBaseLazyTree*, TColumnIndex, int&)> OnAfterGetMaxColumnWidth;
    std::function<void(TBaseLazyTree*, PLazyNode, TCheckState&, bool&)> OnChecking;
    std::function<void(TBaseLazyTree*, PLazyNode)> OnChecked;
    std::function<void(TBaseLazyTree*, PLazyNode, TColumnIndex, QPoint, bool&, QMenu*&)> OnGetPopupMenu;
    // Clipboard and drag data: a data object of the application's, more format names, and the rendering of
    // formats the tree does not render itself (empty data: none).
    std::function<void(TBaseLazyTree*, QMimeData*&)> OnCreateDataObject;
    std::function<void(TBaseLazyTree*, QStringList&)> OnGetUserClipboardFormats;
    std::function<void(TBaseLazyTree*, const QString&, bool, QByteArray&)> OnRenderOLEData;
    // Drop decisions: whether data from Source may drop at a point (Accept), and the drop itself; both may
    // change the effect.
    std::function<void(TBaseLazyTree*, TBaseLazyTree*, Qt::KeyboardModifiers, TDragState, QPoint, TLTDropMode,
                       Qt::DropAction&, bool&)>
        OnDragOver;
    std::function<void(TBaseLazyTree*, TBaseLazyTree*, const QMimeData*, const QStringList&, Qt::KeyboardModifiers,
                       QPoint, Qt::DropAction&, TLTDropMode)>
        OnDragDrop;
    // The start and the end of a drag of the tree's nodes. A drag object the start's handler creates makes the drag
    // the application's own (the tree frees it at once); the end hears the widget of this program the nodes were
    // dropped on (none: elsewhere, or not dropped) and where the mouse is (client coordinates).
    std::function<void(TBaseLazyTree*, QObject*&)> OnStartDrag;
    std::function<void(TBaseLazyTree*, QObject*, int, int)> OnEndDrag;

    // Input events.
    // Every key first: the handler may change the Qt key and the modifiers, or cancel the default handling.
    std::function<void(TBaseLazyTree*, int&, Qt::KeyboardModifiers&, bool&)> OnKeyAction;
    std::function<void(TBaseLazyTree*, PLazyNode, TColumnIndex, int&)> OnGetHelpContext;
    // Incremental search: Result 0 when the node matches the search text (it starts at 0).
    std::function<void(TBaseLazyTree*, PLazyNode, const QString&, int&)> OnIncrementalSearch;
    std::function<void(TBaseLazyTree*, PLazyNode, PLazyNode)> OnHotChange;
    std::function<void(TBaseLazyTree*, PLazyNode, TColumnIndex, bool&)> OnDragAllowed;
    // Row height tracking with the mouse: the handler may move the track point or refuse.
    std::function<void(TBaseLazyTree*, PLazyNode, TColumnIndex, Qt::KeyboardModifiers, QPoint&, QPoint, bool&)>
        OnNodeHeightTracking;
    std::function<void(TBaseLazyTree*, PLazyNode, TColumnIndex, Qt::KeyboardModifiers, QPoint, bool&)>
        OnNodeHeightDblClickResize;
    std::function<void(TBaseLazyTree*, PLazyNode, TColumnIndex)> OnEdited;
    std::function<void(TBaseLazyTree*, TColumnIndex)> OnEditCancelled;
    // Supplies the editor of a cell; a handler that leaves the link empty is an error.
    std::function<void(TBaseLazyTree*, PLazyNode, TColumnIndex, std::shared_ptr<ILTEditLink>&)> OnCreateEditor;
    // Header mouse events in header coordinates: the header is the sender.
    std::function<void(TLTHeader*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnHeaderMouseDown;
    std::function<void(TLTHeader*, Qt::KeyboardModifiers, int, int)> OnHeaderMouseMove;
    std::function<void(TLTHeader*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnHeaderMouseUp;
    std::function<void(TLTHeader*, int&)> OnGetHeaderCursor;
    // The cursor over the rows may be replaced.
    std::function<void(TBaseLazyTree*, int&)> OnGetCursor;
    // Every wheel turn first (delta in eighths of a degree, 120 a notch; client position): a handler that sets
    // Handled takes the turn and the tree does not scroll.
    std::function<void(TBaseLazyTree*, Qt::KeyboardModifiers, int, QPoint, bool&)> OnMouseWheel;

    // Header events: the header is the sender.
    std::function<void(TLTHeader*, TColumnIndex)> OnColumnResize;
    std::function<void(TBaseLazyTree*, TColumnIndex, Qt::KeyboardModifiers)> OnColumnClick;
    std::function<void(TBaseLazyTree*, TColumnIndex, Qt::KeyboardModifiers)> OnColumnDblClick;
    std::function<void(TLTHeader*, const TLTHeaderHitInfo&)> OnHeaderClick;
    std::function<void(TLTHeader*, const TLTHeaderHitInfo&)> OnHeaderDblClick;
    std::function<void(TLTHeader*, TColumnIndex, bool&)> OnHeaderDragging;
    std::function<void(TLTHeader*, TColumnIndex, TColumnPosition)> OnHeaderDragged;
    std::function<void(TLTHeader*, TColumnIndex, QPoint)> OnHeaderDraggedOut;
    std::function<void(TLTHeader*, TColumnIndex)> OnAfterAutoFitColumn;
    std::function<void(TLTHeader*)> OnAfterAutoFitColumns;
    std::function<void(TLTHeader*, TColumnIndex)> OnAfterColumnWidthTracking;
    std::function<void(TLTHeader*)> OnAfterHeaderHeightTracking;
    std::function<void(TLTHeader*, TColumnIndex, TSmartAutoFitType, bool&)> OnBeforeAutoFitColumn;
    std::function<void(TLTHeader*, TSmartAutoFitType&)> OnBeforeAutoFitColumns;
    std::function<void(TLTHeader*, TColumnIndex, Qt::KeyboardModifiers)> OnBeforeColumnWidthTracking;
    std::function<void(TLTHeader*, Qt::KeyboardModifiers)> OnBeforeHeaderHeightTracking;
    std::function<void(TLTHeader*, TColumnIndex, Qt::KeyboardModifiers, QPoint, bool&)> OnColumnWidthDblClickResize;
    std::function<void(TLTHeader*, TColumnIndex, Qt::KeyboardModifiers, QPoint&, QPoint, bool&)> OnColumnWidthTracking;
    std::function<void(TLTHeader*, QPoint&, Qt::KeyboardModifiers, bool&)> OnHeaderHeightTracking;
    std::function<void(TLTHeader*, QPoint&, Qt::KeyboardModifiers, bool&)> OnHeaderHeightDblClickResize;
    std::function<void(TLTHeader*, QPoint, TColumnIndex, bool&)> OnCanSplitterResizeColumn;

    // Painting events, in the order a pass fires them.
    std::function<void(TBaseLazyTree*, TCanvas&)> OnBeforePaint;
    std::function<void(TBaseLazyTree*, TCanvas&)> OnAfterPaint;
    std::function<void(TBaseLazyTree*, TCanvas&, PLazyNode, const QRect&, bool&)> OnBeforeItemPaint;
    std::function<void(TBaseLazyTree*, TCanvas&, PLazyNode, const QRect&)> OnAfterItemPaint;
    std::function<void(TBaseLazyTree*, TCanvas&, PLazyNode, const QRect&, TColor&, TItemEraseAction&)>
        OnBeforeItemErase;
    std::function<void(TBaseLazyTree*, TCanvas&, PLazyNode, const QRect&)> OnAfterItemErase;
    std::function<void(TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex, TLTCellPaintMode, const QRect&, QRect&)>
        OnBeforeCellPaint;
    std::function<void(TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex, const QRect&)> OnAfterCellPaint;
    std::function<void(TBaseLazyTree*, TCanvas&, const QRect&, bool&)> OnPaintBackground;
    std::function<void(TBaseLazyTree*, PLazyNode, TLTImageKind, TColumnIndex, bool&, int&)> OnGetImageIndex;
    std::function<void(TBaseLazyTree*, PLazyNode, TLTImageKind, TColumnIndex, bool&, int&, TImageList*&)>
        OnGetImageIndexEx;
    // A text that says what a node's image shows, for readers that cannot see it.
    std::function<void(TBaseLazyTree*, PLazyNode, TLTImageKind, TColumnIndex, QString&)> OnGetImageText;
    std::function<void(TBaseLazyTree*, TBrushPattern&)> OnGetLineStyle;
    std::function<void(TBaseLazyTree*, PLazyNode, TColumnIndex, bool&)> OnEditing;
    // Header owner drawing: the whole cell, or the elements the query claims.
    std::function<void(TLTHeader*, TCanvas&, TLazyTreeColumn*, const QRect&, bool, bool, TLTDropMarkMode)>
        OnHeaderDraw;
    std::function<void(TLTHeader*, THeaderPaintInfo&, THeaderPaintElements&)> OnHeaderDrawQueryElements;
    std::function<void(TLTHeader*, THeaderPaintInfo&, THeaderPaintElements)> OnAdvancedHeaderDraw;
};

class TBaseLazyTree : public QAbstractScrollArea, public TBaseLazyTreeEvents
{
public:
    explicit TBaseLazyTree(QWidget* parent = nullptr);
    ~TBaseLazyTree() override;

    // Copies the settings of another tree (not read-only): delays, colours, background, border, heights,
    // indentation, paste mode, alignment, user data size, options, scroll bar options, image lists and check look,
    // hints, the hot cursor, selection painting and the root node count.
    virtual void Assign(const TBaseLazyTree& source);

    // Scales the tree by M/D under toAutoChangeScale: the default node height and the header's font (a height
    // set while loading waits for the scaling, a height set later is already in the new scale).
    virtual void ChangeScale(int m, int d);
    // Form data brackets: a root node count given in between creates its nodes when loading ends.
    void BeginLoading();
    virtual void Loaded();
    bool Loading() const;

    // ---- owned objects and services ----
    TCustomLazyTreeOptions& TreeOptions();
    const TCustomLazyTreeOptions& TreeOptions() const;
    TLTColors& Colors();
    TScrollBarOptions& ScrollBarOptions();
    // The header with its columns (a tree without columns has a header with none).
    TLTHeader* Header() const;
    // The strip above the client area that shows the header.
    QWidget* HeaderWidget() const;
    TTimerService& Timers();
    void SetTimerService(std::unique_ptr<TTimerService> timers);
    TLazyTreeWindow& Window();
    void SetWindowServices(std::unique_ptr<TLazyTreeWindow> window);
    // Builds the position cache on the calling thread instead of the shared worker.
    void SetSynchronousValidation(bool on);

    // ---- properties ----
    PLazyNode RootNode() const;
    std::uint32_t RootNodeCount() const;
    void SetRootNodeCount(std::uint32_t value);
    int NodeDataSize() const;
    void SetNodeDataSize(int value);
    int DefaultNodeHeight() const;
    void SetDefaultNodeHeight(int value);
    int Indent() const;
    void SetIndent(int value);
    int Margin() const;
    void SetMargin(int value);
    int TextMargin() const;
    void SetTextMargin(int value);
    int BottomSpace() const;
    void SetBottomSpace(int value);
    int AnimationDuration() const;
    void SetAnimationDuration(int value);
    int ChangeDelay() const;
    void SetChangeDelay(int value);
    int EditDelay() const;
    void SetEditDelay(int value);
    int AutoExpandDelay() const;
    void SetAutoExpandDelay(int value);
    int AutoScrollDelay() const;
    void SetAutoScrollDelay(int value);
    int AutoScrollInterval() const;
    void SetAutoScrollInterval(int value);
    int SearchTimeout() const;
    TNodeAlignment NodeAlignment() const;
    void SetNodeAlignment(TNodeAlignment value);
    int SelectionBlendFactor() const;
    int SelectionCurveRadius() const;
    void SetSelectionCurveRadius(int value);
    int DragWidth() const;
    int DragHeight() const;
    TLTNodeAttachMode DefaultPasteMode() const;
    void SetDefaultPasteMode(TLTNodeAttachMode value);
    int UpdateCount() const;
    TLazyTreeStates TreeStates() const;
    std::uint32_t VisibleCount() const;
    // Initialises every node of the tree and answers how many there are.
    std::uint32_t TotalCount();
    int SelectedCount() const;
    // Nodes checked (csCheckedNormal), and nodes in the cut/copy set.
    std::uint32_t CheckedCount();
    std::uint32_t CutCopyCount();
    bool SelectionLocked() const;
    void SetSelectionLocked(bool value);
    PLazyNode FocusedNode() const;
    void SetFocusedNode(PLazyNode node);
    TColumnIndex FocusedColumn() const;
    void SetFocusedColumn(TColumnIndex column);
    PLazyNode DropTargetNode() const;
    PLazyNode HotNode() const;
    int OffsetX() const;
    int OffsetY() const;
    void SetOffsetX(int value);
    void SetOffsetY(int value);
    QPoint OffsetXY() const;
    void SetOffsetXY(QPoint value);
    int EffectiveOffsetX() const;
    int RangeX() const;
    int RangeY() const;
    PLazyNode TopNode();
    void SetTopNode(PLazyNode node);
    PLazyNode BottomNode();
    void SetBottomNode(PLazyNode node);
    // Under right-to-left alignment the columns sit at the right end of the client: how far they move right
    // (0 otherwise, and when the columns are wider than the client). The header strip spans the client width
    // only, so the vertical scroll bar never counts.
    int GetRTLOffset() const;

    // ---- painting ----
    // Paints the part Window (tree coordinates: x with the horizontal scroll, y from the first row) onto
    // Target at the point TargetPoint.
    void PaintTree(TCanvas& target, const QRect& window, QPoint targetPoint, TLTInternalPaintOptions options);
    // Alignment of the content of a tree without columns (and of its static texts).
    TAlignment Alignment() const;
    void SetAlignment(TAlignment value);
    TImageList* Images() const;
    void SetImages(TImageList* value);
    TImageList* StateImages() const;
    void SetStateImages(TImageList* value);
    TImageList* CustomCheckImages() const;
    void SetCustomCheckImages(TImageList* value);
    TCheckImageKind CheckImageKind() const;
    void SetCheckImageKind(TCheckImageKind value);
    TLTLineMode LineMode() const;
    void SetLineMode(TLTLineMode value);
    TLTLineStyle LineStyle() const;
    void SetLineStyle(TLTLineStyle value);
    TLTButtonStyle ButtonStyle() const;
    void SetButtonStyle(TLTButtonStyle value);
    TLTButtonFillMode ButtonFillMode() const;
    void SetButtonFillMode(TLTButtonFillMode value);
    TLTDrawSelectionMode DrawSelectionMode() const;
    void SetDrawSelectionMode(TLTDrawSelectionMode value);
    void SetSelectionBlendFactor(int value);
    // A picture behind the rows (null: none), tiled or, with toStaticBackground, once at the offset.
    const QImage& Background() const;
    void SetBackground(const QImage& value);
    QPoint BackgroundOffset() const;
    void SetBackgroundOffset(QPoint value);
    int BackgroundOffsetX() const;
    void SetBackgroundOffsetX(int value);
    int BackgroundOffsetY() const;
    void SetBackgroundOffsetY(int value);
    // The text backend of the tree's canvases (the program-wide one unless set).
    void SetTextBackend(std::shared_ptr<TTextBackend> backend);
    std::shared_ptr<TTextBackend> TextBackend() const;
    // Themed painting (null: the plain path). Themes are used while a painter is set and toThemeAware is on.
    void SetThemePainter(std::unique_ptr<ILTThemePainter> painter);
    ILTThemePainter* ThemePainter() const;
    bool ThemesInUse() const;
    // The node's picture in the check image lists (-1: none), and the list a check kind draws from.
    int GetCheckImageIndex(PLazyNode node);
    // The same without a node (check box, radio button or button; never hot).
    static int GetCheckImageIndex(TCheckType type, TCheckState state, bool enabled);
    TImageList* GetCheckImageList(TCheckImageKind kind);
    TLTDropMode LastDropMode() const;
    // The clock the animations run on (the system clock unless set).
    void SetClock(std::unique_ptr<TClock> clock);
    TClock& Clock();

    // ---- accessibility ----
    // The accessible objects of the tree and of its item, empty until the platform first asks for them.
    QAccessibleInterface* Accessible() const;
    QAccessibleInterface* AccessibleItem() const;
    // The platform's accessibility query: both objects are made by the factory when missing; the answer is the
    // tree's object, or none (the platform's default then serves).
    QAccessibleInterface* QueryAccessible();

    // ---- input settings ----
    TBorderStyle BorderStyle() const;
    void SetBorderStyle(TBorderStyle value);
    // A ring of this many pixels around the header strip and the client area (inside the frame and the scroll
    // bars), painted in Colors().BorderColor; 0 (the default): none. Negative values count as 0.
    int BorderWidth() const;
    void SetBorderWidth(int value);
    // A bevel between the frame and the border ring on the sides BevelEdges names (all four unless set): an outer
    // and an inner line (BevelOuter lowered and BevelInner raised unless set; bvNone leaves one out), each taking
    // BevelWidth pixels (at least 1), drawn plain, soft or flat as BevelKind says; bkNone (the default): no bevel.
    TBevelEdges BevelEdges() const;
    void SetBevelEdges(TBevelEdges value);
    TBevelCut BevelInner() const;
    void SetBevelInner(TBevelCut value);
    TBevelKind BevelKind() const;
    void SetBevelKind(TBevelKind value);
    TBevelCut BevelOuter() const;
    void SetBevelOuter(TBevelCut value);
    int BevelWidth() const;
    void SetBevelWidth(int value);
    // The pixels the bevel takes on one side: 0 where the tree has none.
    int BevelSize(TBevelEdge side) const;
    // Repaints only the frame, the bevel and the border ring, not the client area or the header.
    void InvalidateBorder();
    TLTIncrementalSearch IncrementalSearch() const;
    void SetIncrementalSearch(TLTIncrementalSearch value);
    TLTSearchDirection IncrementalSearchDirection() const;
    void SetIncrementalSearchDirection(TLTSearchDirection value);
    TLTSearchStart IncrementalSearchStart() const;
    void SetIncrementalSearchStart(TLTSearchStart value);
    int IncrementalSearchTimeout() const;
    void SetIncrementalSearchTimeout(int value);
    // The text typed so far in a running incremental search.
    QString SearchBuffer() const;
    // 0 when a node matches the search text: OnIncrementalSearch decides; without it every node matches in the
    // base tree.
    virtual int DoIncrementalSearch(PLazyNode node, const QString& searchText);
    // The text of a node's image (OnGetImageText's; empty without a handler).
    virtual QString DoGetImageText(PLazyNode node, TLTImageKind kind, TColumnIndex column);
    // Whether Tab moves over the cells instead of to the next control.
    bool WantTabs() const;
    void SetWantTabs(bool value);
    TLTHintMode HintMode() const;
    void SetHintMode(TLTHintMode value);
    THintAnimationType HintAnimation() const;
    void SetHintAnimation(THintAnimationType value);
    // The cursor over a hot node with toHotTrack (crDefault: the control's own).
    int HotCursor() const;
    void SetHotCursor(int value);
    // Whether the tree shows hints and tooltips at all.
    bool ShowHint() const;
    void SetShowHint(bool value);
    // The animation in effect: the system's choice resolved.
    THintAnimationType GetHintAnimationType() const;
    // The client rectangle of the cell or row the hint shown is about (empty: no hint).
    QRect LastHintRect() const;
    // Hides a shown hint.
    void CancelHint();
    // The texts of a node's hint and of its tooltip: the control's own hint, to be changed by a descendant.
    virtual QString DoGetNodeHint(PLazyNode node, TColumnIndex column, TLTTooltipLineBreakStyle& lineBreakStyle);
    virtual QString DoGetNodeTooltip(PLazyNode node, TColumnIndex column, TLTTooltipLineBreakStyle& lineBreakStyle);
    // The window the tree shows its hints and tooltips in (made on first use).
    TLazyTreeHintWindow* HintWindow();
    // Inverts the selection between two nodes (the ends by their side of the range anchor).
    void ToggleSelection(PLazyNode nodeFrom, PLazyNode nodeTo);
    // Every visible node between the two, both included, leaves the selection.
    void UnselectNodes(PLazyNode nodeFrom, PLazyNode nodeTo);

    // ---- editing and dragging entry points ----
    virtual bool CanEdit(PLazyNode node, TColumnIndex column);
    // Starts an edit of the focused node in the edit column at once.
    void StartEditing();
    // Places the editor over the edited cell.
    void UpdateEditBounds();
    // Ends the edit taking its text (false: the editor refused); cancels it without.
    virtual bool EndEditNode();
    virtual void CancelEditNode();
    // The editor of the running edit (empty while none runs).
    std::shared_ptr<ILTEditLink> EditLink() const;
    // Focuses the node and starts editing it when it can be edited; answers whether an edit runs.
    bool EditNode(PLazyNode node, TColumnIndex column);
    TColumnIndex EditColumn() const;
    // With Immediate the drag starts at once at the last click position, else it waits for the threshold
    // (negative: the system's drag distance).
    void BeginDrag(bool immediate, int threshold = -1);
    bool Dragging() const;
    int DragThreshold() const;

    // ---- node properties ----
    // User data of a node, or nil for nil, the root or without user data.
    void* GetNodeData(PLazyNode node) const;
    template <typename T>
    T* GetNodeData(PLazyNode node) const { return static_cast<T*>(GetNodeData(node)); }
    std::uint32_t ChildCount(PLazyNode node) const;
    void SetChildCount(PLazyNode node, std::uint32_t count);
    int NodeHeight(PLazyNode node);
    void SetNodeHeight(PLazyNode node, int value);
    bool IsVisible(PLazyNode node);
    bool Selected(PLazyNode node) const { return node && node->States.Contains(vsSelected); }
    void SetSelected(PLazyNode node, bool value);
    bool Expanded(PLazyNode node) const { return node && node->States.Contains(vsExpanded); }
    void SetExpanded(PLazyNode node, bool value);
    bool HasChildren(PLazyNode node) const { return node && node->States.Contains(vsHasChildren); }
    bool IsEffectivelyHidden(PLazyNode node) const;
    bool IsEffectivelyVisible(PLazyNode node) const;
    bool FullyVisible(PLazyNode node) const;

    // ---- structure ----
    // Adds a child (nil: top level). Non-nil UserData is stored pointer-sized in the user data area.
    virtual PLazyNode AddChild(PLazyNode parent, void* userData = nullptr);
    PLazyNode InsertNode(PLazyNode node, TLTNodeAttachMode mode, void* userData = nullptr);
    void DeleteNode(PLazyNode node, bool reindex = true);
    void DeleteChildren(PLazyNode node, bool resetHasChildren = false);
    virtual void DeleteSelectedNodes();
    virtual void Clear();
    virtual void BeginUpdate();
    virtual void EndUpdate();
    void BeginSynch();
    void EndSynch();
    void ValidateNode(PLazyNode node, bool recursive);
    void ValidateChildren(PLazyNode node, bool recursive);
    void MeasureItemHeight(QPainter* canvas, PLazyNode node);
    std::uint32_t AbsoluteIndex(PLazyNode node);

    // ---- move, copy, re-initialise ----
    void MoveTo(PLazyNode source, PLazyNode target, TLTNodeAttachMode mode, bool childrenOnly);
    void MoveTo(PLazyNode source, TBaseLazyTree* tree, TLTNodeAttachMode mode, bool childrenOnly);
    PLazyNode CopyTo(PLazyNode source, PLazyNode target, TLTNodeAttachMode mode, bool childrenOnly);
    PLazyNode CopyTo(PLazyNode source, TBaseLazyTree* tree, TLTNodeAttachMode mode, bool childrenOnly);
    virtual void ReinitNode(PLazyNode node, bool recursive);
    virtual void ReinitChildren(PLazyNode node, bool recursive);
    virtual void ResetNode(PLazyNode node);
    // The tree that owns a node (nil for nil).
    static TBaseLazyTree* TreeFromNode(PLazyNode node);

    // ---- clipboard ----
    // The names of the formats the tree offers (none until the application adds them).
    TClipboardFormats& ClipboardFormats();
    // With a selection, the tree's data object goes to the clipboard and the selection becomes the cut/copy
    // set; a cut's nodes are deleted only when they are pasted.
    void CopyToClipBoard();
    void CutToClipBoard();
    // Inserts the clipboard's tree data at the focused node; raises ELazyTreeError 2007 without a clipboard.
    bool PasteFromClipboard();
    // Renders the tree's data object on the clipboard into plain data that no longer needs the tree.
    void FlushClipboard();
    // Inserts the tree data of a data object at TargetNode with Mode; Optimized moves the nodes from Source
    // (a tree of this process) instead of reading them. Answers whether nodes were inserted or moved.
    bool ProcessOLEData(TBaseLazyTree* source, const QMimeData* dataObject, PLazyNode targetNode,
                        TLTNodeAttachMode mode, bool optimized);
    // The tree of this process whose data an object carries, or nil.
    static TBaseLazyTree* GetTreeFromDataObject(const QMimeData* dataObject);
    // The formats a data object of the tree offers, in priority order.
    QStringList GetNativeClipboardFormats();
    // One format's data: the cut/copy set for the clipboard, the selection for a drag (empty: none).
    virtual QByteArray RenderOLEData(const QString& format, bool forClipboard);
    // The tree's number in the registry of live trees.
    int RegistryId() const;

    // ---- drag and drop ----
    // The effects a drag of the tree allows (empty: copy, move and link).
    Qt::DropActions DragOperations() const;
    void SetDragOperations(Qt::DropActions value);
    // What a drag of the tree shows: every column of the dragged rows, the main column only, or nothing.
    TLTDragImageKind DragImageKind() const;
    void SetDragImageKind(TLTDragImageKind value);
    // The picture of the tree's drags; its transparency, fading and blend biases may be set.
    TLTDragImage& DragImage();
    // Whether a drag of the tree shows a picture.
    virtual bool IsDragImageShown() const;
    // Inserts dropped tree data at TargetNode: a move from a tree of this program moves the nodes and leaves
    // Effect none (the source deletes nothing), a copy reads them; a failure gives false and no effect.
    bool ProcessDrop(const QMimeData* dataObject, PLazyNode targetNode, Qt::DropAction& effect,
                     TLTNodeAttachMode mode);
    // Prepares the drag image with the selected rows around HotSpot (client coordinates), all columns or the
    // main column only as the kind says, the tree's colour see-through, and answers the picture the drag of
    // DataObject shows (null for diNoImage); ImageHotSpot receives the hot spot within it.
    QImage PrepareDragImage(QPoint hotSpot, const QMimeData* dataObject, QPoint& imageHotSpot);

    // ---- printing ----
    // Paints the whole tree (with the header when asked and visible) and prints it over as many pages as it
    // needs, each part stretched over a page at the printer's scale.
    void Print(ILTPrintTarget* printer, bool printHeader);

    // ---- node streams and files ----
    // The header and the chunk of Node with its subtree (nil: the whole tree).
    void SaveToStream(QIODevice& stream, PLazyNode node = nullptr);
    void SaveToFile(const QString& fileName);
    // Replaces the nodes by the stream's; a damaged stream raises ELazyTreeError and changes nothing.
    void LoadFromStream(QIODevice& stream);
    void LoadFromFile(const QString& fileName);
    // Appends the stream's nodes as last children of TargetNode (nil: the top level).
    void AddFromStream(QIODevice& stream, PLazyNode targetNode);

    // ---- navigation ----
    PLazyNode GetFirst(bool considerChildrenAbove = false);
    PLazyNode GetFirstNoInit(bool considerChildrenAbove = false);
    PLazyNode GetNext(PLazyNode node, bool considerChildrenAbove = false);
    PLazyNode GetNextNoInit(PLazyNode node, bool considerChildrenAbove = false);
    PLazyNode GetPrevious(PLazyNode node, bool considerChildrenAbove = false);
    PLazyNode GetPreviousNoInit(PLazyNode node, bool considerChildrenAbove = false);
    PLazyNode GetLast(PLazyNode node = nullptr, bool considerChildrenAbove = false);
    PLazyNode GetLastNoInit(PLazyNode node = nullptr, bool considerChildrenAbove = false);
    PLazyNode GetFirstChild(PLazyNode node);
    PLazyNode GetLastChild(PLazyNode node);
    PLazyNode GetLastChildNoInit(PLazyNode node);
    PLazyNode GetNextSibling(PLazyNode node);
    PLazyNode GetPreviousSibling(PLazyNode node);
    PLazyNode GetNextVisibleSibling(PLazyNode node, bool includeHidden = false);
    PLazyNode GetPreviousVisibleSibling(PLazyNode node, bool includeHidden = false);
    PLazyNode GetNextVisibleSiblingNoInit(PLazyNode node, bool includeHidden = false);
    PLazyNode GetPreviousVisibleSiblingNoInit(PLazyNode node, bool includeHidden = false);
    PLazyNode GetFirstVisibleChild(PLazyNode node, bool includeHidden = false);
    PLazyNode GetLastVisibleChild(PLazyNode node, bool includeHidden = false);
    PLazyNode GetFirstVisibleChildNoInit(PLazyNode node, bool includeHidden = false);
    PLazyNode GetLastVisibleChildNoInit(PLazyNode node, bool includeHidden = false);
    PLazyNode GetFirstVisible(PLazyNode node = nullptr, bool considerChildrenAbove = true, bool includeHidden = false);
    PLazyNode GetFirstVisibleNoInit(PLazyNode node = nullptr, bool considerChildrenAbove = true,
                                    bool includeHidden = false);
    PLazyNode GetLastVisible(PLazyNode node = nullptr, bool considerChildrenAbove = true, bool includeHidden = false);
    PLazyNode GetLastVisibleNoInit(PLazyNode node = nullptr, bool considerChildrenAbove = true,
                                   bool includeHidden = false);
    PLazyNode GetNextVisible(PLazyNode node, bool considerChildrenAbove = true);
    PLazyNode GetNextVisibleNoInit(PLazyNode node, bool considerChildrenAbove = true);
    PLazyNode GetPreviousVisible(PLazyNode node, bool considerChildrenAbove = true);
    PLazyNode GetPreviousVisibleNoInit(PLazyNode node, bool considerChildrenAbove = true);
    PLazyNode GetFirstSelected(bool considerChildrenAbove = false);
    PLazyNode GetNextSelected(PLazyNode node, bool considerChildrenAbove = false);
    PLazyNode GetPreviousSelected(PLazyNode node, bool considerChildrenAbove = false);
    PLazyNode GetFirstChecked(TCheckState state = csCheckedNormal, bool considerChildrenAbove = false);
    PLazyNode GetNextChecked(PLazyNode node, TCheckState state = csCheckedNormal, bool considerChildrenAbove = false);
    PLazyNode GetPreviousChecked(PLazyNode node, TCheckState state = csCheckedNormal,
                                 bool considerChildrenAbove = false);
    PLazyNode GetFirstCutCopy(bool considerChildrenAbove = false);
    PLazyNode GetNextCutCopy(PLazyNode node, bool considerChildrenAbove = false);
    PLazyNode GetPreviousCutCopy(PLazyNode node, bool considerChildrenAbove = false);
    PLazyNode GetFirstInitialized(bool considerChildrenAbove = false);
    PLazyNode GetLastInitialized(PLazyNode node = nullptr, bool considerChildrenAbove = false);
    PLazyNode GetNextInitialized(PLazyNode node, bool considerChildrenAbove = false);
    PLazyNode GetPreviousInitialized(PLazyNode node, bool considerChildrenAbove = false);
    PLazyNode GetFirstLeaf();
    PLazyNode GetNextLeaf(PLazyNode node);
    PLazyNode GetPreviousLeaf(PLazyNode node);
    PLazyNode GetFirstLevel(unsigned nodeLevel);
    PLazyNode GetNextLevel(PLazyNode node, unsigned nodeLevel);
    PLazyNode GetPreviousLevel(PLazyNode node, unsigned nodeLevel);

    // ---- positions and geometry ----
    // The node at client Y (relative) or content Y; NodeTop receives its top in the same coordinates.
    PLazyNode GetNodeAt(int x, int y);
    PLazyNode GetNodeAt(int x, int y, bool relative, int& nodeTop);
    unsigned GetNodeLevel(PLazyNode node) const;
    // The level of Node2 minus the level of Node1.
    virtual int GetLevelDifference(PLazyNode node1, PLazyNode node2) const;
    bool HasAsParent(PLazyNode node, PLazyNode potentialParent) const;
    PLazyNode GetVisibleParent(PLazyNode node, bool includeHidden = false) const;
    using TLTGetNodeProc = std::function<void(TBaseLazyTree*, PLazyNode, void*, bool&)>;
    PLazyNode IterateSubtree(PLazyNode node, const TLTGetNodeProc& callback, void* data,
                             TLazyNodeStates filter = {}, bool doInit = false, bool childNodesOnly = false);
    QRect GetTreeRect();
    QRect GetDisplayRect(PLazyNode node, TColumnIndex column, bool textOnly, bool unclipped = false,
                         bool applyCellContentMargin = false);
    virtual void GetHitTestInfoAt(int x, int y, bool relative, THitInfo& hitInfo);
    // The widest content of a column, for fitting it (inside a cancellable operation).
    int GetMaxColumnWidth(TColumnIndex column, bool useSmartColumnWidth = false);
    // Text, font and text rectangle of a cell; the base tree has none.
    virtual void GetTextInfo(PLazyNode node, TColumnIndex column, QFont& font, QRect& r, QString& text);
    virtual QRect InvalidateNode(PLazyNode node);
    void InvalidateColumn(TColumnIndex column);
    void InvalidateChildren(PLazyNode node, bool recursive);
    void InvalidateToBottom(PLazyNode node);
    void RepaintNode(PLazyNode node);
    void Invalidate();

    // ---- cancellable operations (long loops test OperationCanceled) ----
    void BeginOperation();
    void EndOperation();
    void CancelOperation();
    bool OperationCanceled() const;

    // ---- selection and focus ----
    void ClearSelection();
    void SelectAll(bool visibleOnly);
    void InvertSelection(bool visibleOnly);
    TNodeArray GetSortedSelection(bool resolve);
    TNodeArray GetSortedCutCopySet(bool resolve);
    // The selection as kept internally, in ascending address order.
    TNodeArray SelectionArray() const;
    void CancelCutOrCopy();
    // Deletes the nodes of a pending cut.
    void FinishCutOrCopy();

    // ---- expand, collapse, scrolling ----
    void ToggleNode(PLazyNode node);
    void FullExpand(PLazyNode node = nullptr);
    void FullCollapse(PLazyNode node = nullptr);
    virtual void UpdateScrollBars(bool doRepaint);
    void UpdateVerticalScrollBar(bool doRepaint);
    void UpdateHorizontalScrollBar(bool doRepaint);
    bool ScrollIntoView(PLazyNode node, bool center, bool horizontally = false);
    bool ScrollIntoView(TColumnIndex column, bool center);

    // ---- sorting ----
    virtual void Sort(PLazyNode node, TColumnIndex column, TSortDirection direction, bool doInit = true);
    virtual void SortTree(TColumnIndex column, TSortDirection direction, bool doInit = true);

    // ---- position cache ----
    // The cache as last applied (entries of every 2000th visible node).
    const TCache& PositionCache() const;

    bool IsEditing() const;
    bool IsMouseSelecting() const;

    // ---- check states ----
    TCheckState CheckState(PLazyNode node) const
    {
        return node ? static_cast<TCheckState>(node->CheckState) : csUncheckedNormal;
    }
    // Sets a node's state as a user action does: an unchanged or disabled node is left alone, the
    // checking event may refuse or change the state, then the state is applied with its propagation.
    // Answers whether the state was applied.
    bool SetCheckState(PLazyNode node, TCheckState value);
    TCheckType CheckType(PLazyNode node) const
    {
        return node ? static_cast<TCheckType>(node->CheckType) : ctNone;
    }
    void SetCheckType(PLazyNode node, TCheckType value);
    // Every node that is not unchecked is unchecked through the checking event.
    void ClearChecked();

    // ---- colour and reading order (the header's columns may follow them) ----
    TColor Color() const;
    void SetColor(TColor value);
    TBiDiMode BiDiMode() const;

    // ---- header dispatchers (the header and its mouse handling call them) ----
    // A column changed width (-1: all): multi-line rows are measured again, the scroll bar and the
    // affected area follow, and OnColumnResize fires unless the header is resizing columns itself.
    virtual void DoColumnResize(TColumnIndex column);
    virtual void DoColumnClick(TColumnIndex column, Qt::KeyboardModifiers shift);
    virtual void DoColumnDblClick(TColumnIndex column, Qt::KeyboardModifiers shift);
    virtual void DoHeaderClick(const TLTHeaderHitInfo& hitInfo);
    virtual void DoHeaderDblClick(const TLTHeaderHitInfo& hitInfo);
    virtual bool DoHeaderDragging(TColumnIndex column);
    virtual void DoHeaderDragged(TColumnIndex column, TColumnPosition oldPosition);
    virtual void DoHeaderDraggedOut(TColumnIndex column, QPoint dropPosition);
    virtual void DoHeaderMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void DoHeaderMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    virtual void DoHeaderMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void DoGetHeaderCursor(int& cursor);
    // Opens the popup menu of a node (or of the tree) at a client point.
    virtual void DoPopupMenu(PLazyNode node, TColumnIndex column, QPoint position);
    // The control's own menu: it pops up at a right click (or the menu key) that shows no node menu. None once the
    // menu is destroyed.
    QMenu* PopupMenu() const;
    void SetPopupMenu(QMenu* value);
    // The popup menu for a node, asked of the node and then of its parents while they answer none and ask for their
    // parent; without a node asked once, for no column.
    virtual QMenu* DoGetPopupMenu(PLazyNode node, TColumnIndex column, QPoint position);
    // Header painting dispatchers.
    virtual void DoHeaderDraw(TCanvas& canvas, TLazyTreeColumn* column, const QRect& r, bool hover, bool pressed,
                              TLTDropMarkMode dropMark);
    virtual void DoHeaderDrawQueryElements(THeaderPaintInfo& paintInfo, THeaderPaintElements& elements);
    virtual void DoAdvancedHeaderDraw(THeaderPaintInfo& paintInfo, THeaderPaintElements elements);

protected:
    friend class TLazyTreePainter;
    friend class TCustomLazyTreeOptions;
    friend class TLTColors;
    friend class TScrollBarOptions;
    friend class TWorkerThread;
    friend class TLTHeader;
    friend class TLTHeaderWidget;
    friend class TLazyTreeColumns;
    friend class TLazyTreeScroller;
    friend class TLazyTreeInput;
    friend class TLazyTreeHintWindow;
    friend struct TLazyTreeWalker;
    friend class TLazyTreeStream;

    // ---- drag and drop ----
    friend class TLazyTreeDragManager;
    virtual bool DoDragOver(TBaseLazyTree* source, Qt::KeyboardModifiers shift, TDragState state, QPoint pt,
                            TLTDropMode mode, Qt::DropAction& effect);
    virtual void DoDragDrop(TBaseLazyTree* source, const QMimeData* data, const QStringList& formats,
                            Qt::KeyboardModifiers shift, QPoint pt, Qt::DropAction& effect, TLTDropMode mode);
    // The effect a drop would have by default: move within the tree, else copy, changed by the modifier keys.
    virtual Qt::DropAction SuggestDropEffect(TBaseLazyTree* source, Qt::KeyboardModifiers shift, QPoint pt,
                                             Qt::DropActions allowed);
    // Timer 1: the drop target opens.
    virtual void AutoExpandDropTarget();
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // ---- data objects ----
    virtual QMimeData* DoCreateDataObject(bool forClipboard);
    virtual void DoGetUserClipboardFormats(QStringList& formats);
    virtual QByteArray DoRenderOLEData(const QString& format, bool forClipboard);

    // ---- node stream ----
    // The chunks inside a node chunk: base chunk with the children, then user data (a descendant adds its own).
    virtual void WriteNodeBody(QIODevice& stream, PLazyNode node);
    // One chunk of a node other than the base chunk, alone in Chunk; answers whether it was understood.
    virtual bool ReadChunk(QIODevice& chunk, int version, PLazyNode node, int chunkType, int chunkSize);

    // ---- factories (each asked on first use, so that a descendant's classes are the ones made) ----
    virtual std::unique_ptr<TCustomLazyTreeOptions> CreateOptions();
    // The header; it makes its column collection through its own CreateColumns.
    virtual std::unique_ptr<TLTHeader> CreateHeader();
    // A column of the collection Owner (every column the header adds, copies or reads).
    virtual std::unique_ptr<TLazyTreeColumn> CreateColumn(TLazyTreeColumns* owner);

    // ---- dispatchers ----
    virtual void DoChange(PLazyNode node);
    virtual void DoStructureChange(PLazyNode node, TChangeReason reason);
    virtual void DoStateChange(TLazyTreeStates enter, TLazyTreeStates leave = {});
    virtual bool DoCollapsing(PLazyNode node);
    virtual bool DoExpanding(PLazyNode node);
    virtual void DoCollapsed(PLazyNode node);
    virtual void DoExpanded(PLazyNode node);
    virtual bool DoFocusChanging(PLazyNode oldNode, PLazyNode newNode, TColumnIndex oldColumn,
                                 TColumnIndex newColumn);
    virtual void DoFocusChanged(PLazyNode node, TColumnIndex column);
    virtual void DoFreeNode(PLazyNode node);
    virtual void DoInitNode(PLazyNode parent, PLazyNode node, TLazyNodeInitStates& initStates);
    virtual bool DoInitChildren(PLazyNode node, std::uint32_t& childCount);
    virtual void DoResetNode(PLazyNode node);
    virtual void DoMeasureItem(QPainter* canvas, PLazyNode node, int& nodeHeight);
    virtual void DoNodeCopied(PLazyNode node);
    virtual void DoNodeMoved(PLazyNode node);
    virtual bool DoNodeCopying(PLazyNode node, PLazyNode newParent);
    virtual bool DoNodeMoving(PLazyNode node, PLazyNode newParent);
    virtual void DoLoadNode(PLazyNode node, QDataStream& stream);
    virtual void DoSaveNode(PLazyNode node, QDataStream& stream);
    virtual int DoCompareNodes(PLazyNode node1, PLazyNode node2, TColumnIndex column);
    virtual int DoGetNodeDataSize();
    virtual void DoUpdating(TLTUpdateState state);
    virtual void DoScroll(int deltaX, int deltaY);
    // Input dispatchers, each firing its event: a key before its default handling (false: none; the key and
    // the modifiers may change), a change of the hot node, the cursor over the rows, and the row height
    // tracking and double-click reset of a splitter (false: refused; the track point may move).
    virtual bool DoKeyAction(int& key, Qt::KeyboardModifiers& shift);
    virtual void DoHotChange(PLazyNode oldNode, PLazyNode newNode);
    virtual void DoGetCursor(int& cursor);
    virtual bool DoNodeHeightTracking(PLazyNode node, TColumnIndex column, Qt::KeyboardModifiers shift,
                                      QPoint& trackPoint, QPoint p);
    virtual bool DoNodeHeightDblClickResize(PLazyNode node, TColumnIndex column, Qt::KeyboardModifiers shift,
                                            QPoint p);
    // Shows or hides a scroll bar with its range, then reports it; answers the position the bar took.
    virtual int DoShowScrollbar(Qt::Orientation bar, bool show, int maximum = 0, int page = 0, int position = 0,
                                bool enabled = false);
    virtual bool DoGetCellIsEmpty(PLazyNode node, TColumnIndex column);
    virtual QPoint DoGetCellContentMargin(PLazyNode node, TColumnIndex column,
                                          TLTCellContentMarginType type = ccmtAllSides);
    // Width of a node's content in a column (the string tree measures its text).
    virtual int DoGetNodeWidth(PLazyNode node, TColumnIndex column);
    // Whether a node shows a normal or state image, and the image width.
    virtual bool HasImage(PLazyNode node, bool stateImage, TColumnIndex column, int& width);
    // Width of a check image of the tree's check image kind; 0: no check images.
    virtual int CheckImageWidth();
    // The right edge of the widest row in the window: the horizontal range of a tree without columns.
    virtual int GetMaxRightExtent();
    // Finer hit positions inside a row (left to right).
    virtual void GetHitPositionLTR(THitInfo& hitInfo, int x, int columnLeft, int columnRight);

    // ---- check states ----
    virtual bool DoChecking(PLazyNode node, TCheckState& newState);
    virtual void DoChecked(PLazyNode node);
    // Applies a state with its propagation and fires OnChecked when the node's state changed.
    virtual void ApplyCheckState(PLazyNode node, TCheckState newState);
    // Recomputes the parent of a node whose state becomes NewState; false when the parent refused.
    virtual bool UpdateParentCheckState(PLazyNode node, TCheckState newState);
    // The state a click or the space bar leads to from a node's or column's check state: a box toggles
    // between checked and unchecked, a radio button checks, a button unchecks.
    virtual TCheckState GetNextCheckState(TCheckType checkType, TCheckState checkState);
    // The check-state change with tri-state and radio propagation; false while the node is already
    // changing, or when a parent refused the state its children ask for.
    bool ChangeCheckState(PLazyNode node, TCheckState value);

    // ---- painting steps (a descendant replaces them; the painter calls them per cell) ----
    virtual void DoBeforePaint(TCanvas& canvas);
    virtual void DoAfterPaint(TCanvas& canvas);
    virtual bool DoBeforeItemPaint(TCanvas& canvas, PLazyNode node, const QRect& itemRect);
    virtual void DoAfterItemPaint(TCanvas& canvas, PLazyNode node, const QRect& itemRect);
    virtual void DoBeforeItemErase(TCanvas& canvas, PLazyNode node, const QRect& itemRect, TColor& color,
                                   TItemEraseAction& eraseAction);
    virtual void DoAfterItemErase(TCanvas& canvas, PLazyNode node, const QRect& itemRect);
    virtual void DoBeforeCellPaint(TCanvas& canvas, PLazyNode node, TColumnIndex column, TLTCellPaintMode mode,
                                   const QRect& cellRect, QRect& contentRect);
    virtual void DoAfterCellPaint(TCanvas& canvas, PLazyNode node, TColumnIndex column, const QRect& cellRect);
    virtual bool DoPaintBackground(TCanvas& canvas, const QRect& r);
    // The image index of a node (-1: none) and the list to draw it from (nil: the default list).
    virtual TImageList* DoGetImageIndex(PLazyNode node, TLTImageKind kind, TColumnIndex column, bool& ghosted,
                                        int& index);
    virtual void DoGetLineStyle(TBrushPattern& pattern);
    virtual bool DoCanEdit(PLazyNode node, TColumnIndex column);
    // Starts the edit of the focused node in the edit column (the editing unit supplies the editor).
    virtual bool DoEdit();
    // Starts dragging at a point of the client area (the drag unit supplies the drag itself).
    virtual void StartDragOperation(QPoint position);
    // Whether a press on Node in Column may start a drag (asks OnDragAllowed; no handler: no).
    virtual bool DoDragAllowed(PLazyNode node, TColumnIndex column);
    // The start of a drag (OnStartDrag; a drag object supplied marks the drag the application's own) and its end
    // (OnEndDrag, then the drag states end as after a cancelled drag).
    virtual void DoStartDrag(QObject*& dragObject);
    virtual void DoEndDrag(QObject* target, int x, int y);
    // Runs the system's drag loop for Drag with the effects allowed; answers the effect performed.
    virtual Qt::DropAction RunOLEDragDrop(QDrag& drag, Qt::DropActions okEffects);
    // After a drag ended or was cancelled: the drag states go, and the mouse handling gets the release of the
    // button still down (the system's drag took it), so that it ends its own drag state.
    virtual void HandleDragCanceled();
    // Where the last button press happened (client coordinates); the mouse handling keeps it.
    void SetLastClickPos(QPoint p);
    // The next column the cell paints into (cell spanning widens the cell rectangle on the way).
    virtual TColumnIndex GetNextPaintColumn(TLTPaintInfo& paintInfo);
    virtual void FillImageInfo(TLTPaintInfo& paintInfo, TLTImageKind kind, TLTImageInfoIndex slot,
                               TImageList* defaultImages);
    virtual void PaintTreeLines(const TLTPaintInfo& paintInfo, int vAlignment, int indentSize,
                                const TLineImage& lineImage);
    virtual void PaintNodeButton(TCanvas& canvas, PLazyNode node, TColumnIndex column, const QRect& cellRect,
                                 int buttonX, int buttonY, TBiDiMode bidiMode);
    virtual void PaintCheckImage(const TLTPaintInfo& paintInfo);
    virtual void PaintNodeImage(TLTPaintInfo& paintInfo, TLTImageInfoIndex slot, bool doOverlay);
    // The text of a cell; the base tree has none.
    virtual void PaintNodeText(TLTPaintInfo& paintInfo);
    virtual void PaintDropMark(TCanvas& canvas, PLazyNode node, const QRect& r);
    // Draws the bevel and fills the border ring (BorderWidth) with the border colour; the canvas paints on the tree
    // itself, outside the client area.
    virtual void PaintBorder(TCanvas& canvas);
    virtual void PaintSelectionRectangle(TCanvas& canvas, int windowOrgX, const QRect& selectionRect,
                                         const QRect& targetRect);
    // The rubber band (content coordinates) the mouse handling draws while selecting.
    void SetNewSelRect(const QRect& r);
    QRect NewSelRect() const;
    void SetLastDropMode(TLTDropMode mode);
    // The canvas the tree measures on (its font, the tree's text backend).
    TCanvas& MeasureCanvas();
    // Runs Callback(step, stepSize) repeatedly over Duration milliseconds (the clock decides); the callback
    // stops it by answering false. Callback(0, 0) ends it.
    void RunAnimation(int steps, int duration, const std::function<bool(int, int)>& callback);
    // The toggle animation of a node about to open (gain > 0) or close (gain < 0) by that many pixels.
    virtual void AnimateToggle(PLazyNode node, int heightChange);

    // ---- window lifecycle ----
    // The header's main column changed: a running edit ends.
    virtual void MainColumnChanged();
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Focus gained or lost: selection colours change; losing it ends pending input (timers, button and edit states).
    virtual void DoFocusIn();
    virtual void DoFocusOut();
    // The tree's window stopped being the active one (a dialog or another program came up): timers, the search,
    // a band being drawn, auto-scroll and pending clicks, edits and drags end.
    virtual void DoCancelMode();
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

    // ---- notifications and timers ----
    virtual void NotifyChange(PLazyNode node);
    virtual void NotifyStructureChange(PLazyNode node, TChangeReason reason);
    virtual void RecordChangeEvent(bool structureChange, PLazyNode node, TChangeReason reason);
    virtual void TimerFired(int id);
    void StartTimer(int id, int interval);
    void StopTimer(int id);

    // ---- input ----
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // F1 stays with the tree, ahead of the window's help shortcut, when the tree knows a help context.
    bool event(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    // The control's own menu shows only when no node menu was shown for the same click.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A request for the control's menu at a screen point: nothing while a node menu shows for the same click;
    // otherwise pending clicks, edits and drags are dropped and the control's menu pops up. Answers whether a menu
    // shows.
    bool ContextMenu(QPoint globalPos);
    // The hint decision for a tool-tip request at a client point.
    virtual void HandleToolTip(QHelpEvent* event);
    // Shows the hint window for the tree's hint data at a screen point; false: nothing to show.
    virtual bool ShowHintWindow(const TLTHintData& data, QPoint globalPos);
    virtual void HideHintWindow();
    // A running hint animation stops (a new hint replaces it).
    void StopHintAnimation();

    // ---- editing ----
    // The editor for a cell: OnCreateEditor's, or none in the base tree.
    virtual std::shared_ptr<ILTEditLink> DoCreateEditor(PLazyNode node, TColumnIndex column);
    // Ends the edit (OnEdited fires); answers whether no edit runs any more.
    virtual bool DoEdited();
    // Cancels the edit (OnEditCancelled fires); answers whether it was cancelled.
    virtual bool DoCancelEdit();

    // ---- structure internals ----
    virtual void InitNode(PLazyNode node);
    virtual void InitChildren(PLazyNode node);
    virtual void ConnectNode(PLazyNode node, PLazyNode destination, TLTNodeAttachMode mode);
    virtual void DisconnectNode(PLazyNode node, bool keepFocus, bool reindex);
    PLazyNode MakeNewNode();
    void FreeNodeRecord(PLazyNode node);
    void AdjustTotalCount(PLazyNode node, long long value, bool relative);
    void AdjustTotalHeight(PLazyNode node, long long value, bool relative);
    unsigned CountVisibleChildren(PLazyNode node);
    virtual void UpdateAllChildrenHiddenFlag(PLazyNode node);
    // Renews the all-children-hidden mark of every node that has children, initialising none.
    virtual void UpdateAllChildrenHiddenFlags();
    // Recomputes the totals and the visible count of the whole tree from its nodes.
    void RecountTotals();
    // Reserves bytes in every node's internal data area; answers the offset behind the record.
    int ReserveInternalDataArea(int size);
    // Frees all nodes before a derived tree's destructor ends (so its handlers see its own state).
    void DestroyNodes();
    void SetFocusedNodeAndColumn(PLazyNode node, TColumnIndex column);
    virtual void ChangeFocusedNode(PLazyNode node, bool ask);

    // ---- selection internals ----
    virtual bool AddToSelection(PLazyNode node);
    virtual bool AddArrayToSelection(const TNodeArray& nodes, bool force);
    virtual void RemoveFromSelection(PLazyNode node);
    int MarkRemovedFromSelection(PLazyNode node);
    virtual void ClearSelectionInternal();
    virtual void ResetRangeAnchor();
    virtual void SelectNodes(PLazyNode startNode, PLazyNode endNode, bool addOnly);
    bool FindNodeInSelection(PLazyNode node, int& index, int low = -1, int high = -1) const;
    // Selection by a click on NewNode (the mouse handling decides when): Ctrl toggles, Shift extends
    // from the anchor, both add a range, neither selects the node.
    virtual void HandleClickSelection(PLazyNode lastFocused, PLazyNode newNode, Qt::KeyboardModifiers shift,
                                      bool dragPending);
    // Rubber band: changes the selection of the rows whose inside state differs between the old and
    // the new rectangle (content coordinates); answers whether anything changed.
    virtual bool CollectSelectedNodes(const QRect& oldRect, const QRect& newRect, bool ctrl);
    virtual void MarkCutCopyNodes();
    void PackSelection();
    // Node order in the tree: negative when Node1 comes first.
    int CompareNodePositions(PLazyNode node1, PLazyNode node2, bool considerChildrenAbove = false) const;

    // ---- cache and worker ----
    // Builds the cache at once on this thread; answers whether a usable cache exists.
    virtual bool BuildPositionCache();
    virtual void ValidateCache();
    void InvalidateCache();
    // Makes the worker leave this tree before the tree changes what it reads.
    void InterruptValidation();
    PLazyNode FindInPositionCache(std::uint32_t& position) const;
    PLazyNode FindInPositionCache(PLazyNode node, std::uint32_t& curPos) const;

    // ---- scrolling ----
    virtual bool ScrollToOffset(int x, int y);
    int ClientWidth() const;
    int ClientHeight() const;
    bool HasWindow() const;

    bool IsDestroying() const;

    // Node links kept by the input, search, drag and check handling.
    TLazyTreeNodeLinks& NodeLinks();

private:
    struct TImpl;
    // Declared last: the state goes after the destructor's body has freed the nodes.
    std::unique_ptr<TImpl> FImpl;
};
