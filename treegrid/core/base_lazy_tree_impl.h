// The private state of a tree and the helpers its parts share; only the tree's own units include it.
#pragma once

#include "treegrid/base_lazy_tree.h"
#include "treegrid/cache/lazy_tree_position_cache.h"
#include "treegrid/cache/worker_thread.h"
#include "treegrid/clipboard/lazy_tree_clipboard.h"
#include "treegrid/drag/drag_image.h"
#include "treegrid/drag/drag_selection.h"
#include "treegrid/drag/lazy_tree_drag_manager.h"
#include "treegrid/header/header_widget.h"
#include "treegrid/core/lazy_tree_node_pool.h"
#include "treegrid/core/lazy_tree_sibling_order.h"
#include "treegrid/input/edit_link.h"
#include "treegrid/input/lazy_tree_input.h"
#include "treegrid/paint/theme_painter.h"
#include "treegrid/paint/tree_painter.h"
#include "treegrid/scroll/lazy_tree_scroller.h"
#include "treegrid/selection/lazy_tree_selection.h"
#include "treegrid/string_tree/lazy_tree_hint_window.h"

#include <QDataStream>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct TBaseLazyTree::TImpl
{
    explicit TImpl(TBaseLazyTree& tree);

    // Takes the worker's result for this tree (called on this thread when the worker reports).
    void ApplyWorkerResult();
    // Effectively visible with every ancestor expanded and effectively visible: the node has a row.
    bool InView(PLazyNode node) const;
    // Whether the rows of a node's children are shown (expanded, and the node itself shown).
    bool ShowsChildren(PLazyNode node) const;
    void EnsureNodeDataSize();
    void CheckUserDataSpace(void* userData);
    void DeliverStructureChange();
    bool AddArrayInternal(TNodeArray nodes, bool force);
    PLazyNode AfterSubtree(PLazyNode node) const;
    // The first or last child of a node (nil: the root), created and initialised on the way.
    PLazyNode InitializedEndChild(PLazyNode node, bool last);
    // The nodes Picked answers true for, in tree order; with resolve, none inside a listed node's subtree.
    template <class TPicked>
    TNodeArray CollectSorted(TPicked picked, bool resolve)
    {
        TNodeArray result;
        PLazyNode run = FTree.GetFirstNoInit();
        while (run) {
            if (picked(run)) {
                result.push_back(run);
                if (resolve) {
                    run = AfterSubtree(run);
                    continue;
                }
            }
            run = FTree.GetNextNoInit(run);
        }
        return result;
    }
    TNodeArray CollectSortedByState(TLazyNodeState state, bool resolve)
    {
        return CollectSorted([state](PLazyNode node) { return node->States.Contains(state); }, resolve);
    }
    // Expands every collapsed ancestor of a node below the root, so that the node can be shown.
    void ExpandParents(PLazyNode node);
    // A node just closed takes the focus from a descendant it now hides (a single selection goes with it).
    void FocusClosedNode(PLazyNode node);
    // How far a node's text lies from the edge its cell is read from: indentation (main column), margin, check
    // and images.
    int ContentOffset(PLazyNode node, TColumnIndex column, bool mainColumn);
    // How far the columns of a right-to-left tree narrower than its window lie right of the window's left edge.
    int ColumnsShift();
    // Whether a cell is read right to left: by its column's reading direction, the tree's without a column.
    bool ReadsRightToLeft(TColumnIndex column);
    // Moves a cell's edge its reading starts from past the node's indentation, check box and images (NoColumn: a
    // tree without columns).
    void SkipContentOffset(QRect& cell, PLazyNode node, TColumnIndex column);
    // Narrows the space left in a cell to the node's text where painting aligns it (mirrored right to left), when
    // the text is narrower than the space or when asked to follow the text; a wider text starts where reading starts.
    void PlaceText(QRect& space, PLazyNode node, TColumnIndex column, bool followText);
    void ApplyValidationResult(unsigned generation, TLazyTreeCacheBuild build);
    // Leaves the validating states; with a built cache the cache is used from now on.
    void FinishValidation(bool built);
    void ForgetNode(PLazyNode node);
    // Window creation as the header needs it: pending scaling, the auto-size column, the header strip.
    void WindowCreated();
    // The window changed size: the header follows (constraints, springs, auto-size column), then the scroll bars.
    void HandleSizeChange();
    // Puts the header strip above the client area (hidden with the header).
    void PlaceHeaderWidget();
    // While the focused item's accessible object exists, assistive technology hears of changes of the tree: a node
    // checked, a node expanded or collapsed, the focus moved, the main column changed.
    enum class TAccessibleChange { Checked, Toggled, Focus, Name };
    void NotifyAccessible(TAccessibleChange change);
    // Registers the tree (its client area with it) as a drop target, or revokes it.
    void SetDropTarget(bool registered);
    // The colours or the look of the expand buttons and tree lines changed: their bitmaps are prepared again and the
    // client area is repainted; WithFrame repaints the header strip and the border ring as well.
    void RepaintWithNewBitmaps(bool withFrame = false);
    // The outer edge of the border ring in tree coordinates; Inside receives its inner edge (the client area with
    // the header strip when shown).
    QRect BorderRing(QRect& inside) const;
    // The outer edge of the bevel around the border ring's outer edge (the same rectangle without a bevel).
    QRect BevelRect(const QRect& ringOuter) const;
    // Stores a bevel setting; a new value moves the header and the client area and repaints the border.
    template <class T>
    void SetBevel(T& field, T value)
    {
        if (value == field)
            return;
        field = value;
        BevelChanged();
    }
    void BevelChanged();
    void CreateChildren(PLazyNode node, std::uint32_t newCount);
    // How a toggle of a node moves the client area: the rows above Split move down by UpperShift (up when
    // negative), the rows below it by LowerShift. Valid only for a node whose row is in the client area.
    struct TTogglePlan
    {
        bool Valid = false;
        int Split = 0;
        int UpperShift = 0;
        int LowerShift = 0;
    };
    // The plan for a node about to open (gain > 0) or close (gain < 0) by that many pixels, as the toggle
    // animation shows it; with toChildrenAbove, UpperShift is also the vertical offset change the toggle makes.
    TTogglePlan PlanToggle(PLazyNode node, int heightChange);
    // The header, made on first use through the tree's CreateHeader (so a descendant's is the one made).
    TLTHeader& Header();
    // Whether the header takes a mouse event of the tree: not while panning holds the mouse, whose buttons and moves
    // over the header are panning's then.
    bool HeaderTakesMouse(QMouseEvent* event);
    // The clipboard's part of the tree and the drop side of drag and drop, made on first use.
    TLazyTreeClipboard& Clipboard();
    TLazyTreeDragManager& DragManager();
    // A new node of this tree connected at Target.
    PLazyNode NewConnectedNode(PLazyNode target, TLTNodeAttachMode mode);
    void SortChildren(PLazyNode node, TColumnIndex column, TSortDirection direction);
    // Deletes nodes given in tree order, none inside another's subtree, within one update bracket.
    void DeleteSortedNodes(const TNodeArray& nodes);
    // The node blocks for the cache builder when every node is a top-level row with a current index, so
    // that the builder can read the rows from the blocks; else no ranges (the builder follows the links).
    TNodeBlockRanges FlatRowBlocks() const;
    void StoreUserData(PLazyNode node, void* userData);
    int RowHeight(PLazyNode node);
    // Where the user data area begins in a node block (asked for at every comparison of a sort).
    std::size_t UserDataOffset() const { return FUserDataOffset; }
    std::size_t NodeBlockSize() const;

    TBaseLazyTree& FTree;
    // The record and the internal data area, rounded up for any type.
    std::size_t FUserDataOffset;
    TLazyTreeNodeLinks FNodeLinks;
    // Declared before every field that holds nodes, so it goes last.
    TLazyTreeNodePool FNodePool;
    // The collaborators the tree hands its parts to (painting and input join them as they come).
    TLazyTreeScroller FScroller;
    TLazyTreeInput FInput{FTree};
    PLazyNode FRoot = nullptr;
    int FDefaultNodeHeight = 18;
    int FIndent = 18;
    int FMargin = 4;
    int FTextMargin = 4;
    int FNodeDataSize = -1;
    int FTotalInternalDataSize = 0;
    int FUpdateCount = 0;
    int FSynchUpdateCount = 0;
    TLazyTreeStates FStates;
    PLazyNode FFocusedNode = nullptr;
    TColumnIndex FFocusedColumn = NoColumn;
    TLazyTreeSelection FSelection;
    TLazyTreePositionCache FCache;
    std::uint32_t FVisibleCount = 0;
    int FChangeDelay = 0;
    int FEditDelay = 1000;
    int FAnimationDuration = 200;
    int FAutoExpandDelay = 1000;
    int FAutoScrollDelay = 1000;
    int FAutoScrollInterval = 1;
    int FSearchTimeout = 1000;
    TNodeAlignment FNodeAlignment = naProportional;
    int FSelectionBlendFactor = 128;
    int FSelectionCurveRadius = 0;
    int FDragWidth = 200;
    int FDragHeight = 350;
    TLTNodeAttachMode FDefaultPasteMode = amAddChildLast;
    PLazyNode FLastChangedNode = nullptr;
    PLazyNode FLastStructureChangeNode = nullptr;
    TChangeReason FLastStructureChangeReason = crIgnore;
    bool FDestroying = false;
    // The nodes go all at once: a freed record is not handed back to the pool one by one.
    bool FTearingDown = false;
    bool FSynchronousValidation = false;
    // Cleared by a sort of children none of which is uninitialised or has children of its own.
    bool FSortedChildrenNeedVisit = true;
    bool FWindowCreated = false;
    // The root node count given while loading, made into nodes when loading ends.
    std::uint32_t FPendingRootCount = 0;
    TBorderStyle FBorderStyle = bsSingle;
    int FBorderWidth = 0;
    TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
    TBevelCut FBevelInner = bvRaised;
    TBevelKind FBevelKind = bkNone;
    TBevelCut FBevelOuter = bvLowered;
    int FBevelWidth = 1;
    unsigned FOperationCount = 0;
    bool FOperationCanceled = false;

    mutable std::unique_ptr<TCustomLazyTreeOptions> FOptions;
    std::unique_ptr<TLTColors> FColors;
    std::unique_ptr<TScrollBarOptions> FScrollBarOptions;
    std::unique_ptr<TTimerService> FTimers;
    std::unique_ptr<TLazyTreeWindow> FWindow;
    TColor FColor = clWindow;
    unsigned FCheckPropagationCount = 0;

    // Painting.
    TAlignment FAlignment = taLeftJustify;
    TImageList* FImages = nullptr;
    TImageList* FStateImages = nullptr;
    TImageList* FCustomCheckImages = nullptr;
    int FImagesLink = 0;
    int FStateImagesLink = 0;
    int FCustomCheckImagesLink = 0;
    TCheckImageKind FCheckImageKind = ckSystemDefault;
    TLTLineMode FLineMode = lmNormal;
    TLTLineStyle FLineStyle = lsDotted;
    TLTButtonStyle FButtonStyle = bsRectangle;
    TLTButtonFillMode FButtonFillMode = fmTreeColor;
    TLTDrawSelectionMode FDrawSelectionMode = smDottedRectangle;
    QImage FBackground;
    QPoint FBackgroundOffset;
    QRect FNewSelRect;
    TColumnIndex FCurrentHotColumn = NoColumn;
    bool FHotNodeButtonHit = false;
    TLTDropMode FLastDropMode = dmNowhere;
    TColumnIndex FEditColumn = NoColumn;
    int FDragThreshold = 5;
    QPoint FLastClickPos;
    TCheckState FPendingCheckState = csUncheckedNormal;
    std::shared_ptr<ILTEditLink> FEditLink;
    bool FWantTabs = false;
    TLTHintMode FHintMode = hmDefault;
    THintAnimationType FHintAnimation = hatSystemDefault;
    bool FShowHint = true;
    int FHotCursor = 0;
    QRect FLastHintRect;
    TLTHintData FHintData;
    std::unique_ptr<TLazyTreeHintWindow> FHintWindow;
    std::shared_ptr<TTextBackend> FTextBackend;
    std::unique_ptr<ILTThemePainter> FThemePainter;
    std::unique_ptr<TClock> FClock;
    // What the client area shows while a toggle animation runs (null otherwise).
    QImage FAnimationFrame;
    std::unique_ptr<TCanvas> FMeasureCanvas;
    TLTHeaderWidget* FHeaderWidget = nullptr;
    QAccessibleInterface* FAccessible = nullptr;
    QAccessibleInterface* FAccessibleItem = nullptr;
    // The control's own menu (see TBaseLazyTree::PopupMenu).
    QPointer<QMenu> FPopupMenu;
    std::unique_ptr<TLazyTreeClipboard> FClipboard;
    std::unique_ptr<TLazyTreeDragManager> FDragManager;
    Qt::DropActions FDragOperations{Qt::CopyAction | Qt::MoveAction};
    TLTDragImageKind FDragImageKind = diComplete;
    TLTDragImage FDragImage;
    // The nodes the running drag carries.
    TLazyTreeDragSelection FDragSelection;
    TLazyTreePainter FPainter{FTree};
    // Declared last so the header goes first, while the tree's other parts still exist.
    std::unique_ptr<TLTHeader> FHeader;
};
