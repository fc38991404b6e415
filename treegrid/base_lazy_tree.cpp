// The tree core: node records, totals, properties and cancellable operations.
#include "treegrid/base_lazy_tree.h"
#include "platform/event_guard.h"
#include "treegrid/undo_on_failure.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include "treegrid/accessibility/accessibility_factory.h"
#include "treegrid/header/header_widget.h"
#include "treegrid/tree_resources.h"
#include "treegrid/cache/worker_thread.h"

#include <QPoint>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t RoundUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }
constexpr std::size_t kRecordSize = RoundUp(sizeof(TLazyNode));
// The hidden root carries its tree in a slot in front of the record.
constexpr std::size_t kRootPrefix = RoundUp(sizeof(TBaseLazyTree*));

void* AllocateBlock(std::size_t size)
{
    void* block = ::operator new(size, std::align_val_t(kAlign));
    std::memset(block, 0, size);
    return block;
}

void FreeBlock(void* block)
{
    ::operator delete(block, std::align_val_t(kAlign));
}

// Trees alive; the program-wide resources live from the first tree to the last (all on the GUI thread).
int treeCount = 0;
} // namespace

TBaseLazyTree::TImpl::TImpl(TBaseLazyTree& tree)
    : FTree(tree),
      FUserDataOffset(kRecordSize),
      FScroller(tree),
      FColors(std::make_unique<TLTColors>(&tree)),
      FScrollBarOptions(std::make_unique<TScrollBarOptions>(&tree)),
      FTimers(std::make_unique<TQtTimerService>()),
      FWindow(std::make_unique<TLazyTreeWindow>(&tree))
{
    FDragImage.SetFade(true);
    FDragImage.SetTransparency(200);
}

TBaseLazyTree::TBaseLazyTree(QWidget* parent) : QAbstractScrollArea(parent), FImpl(std::make_unique<TImpl>(*this))
{
    resize(200, 100);
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a button track the hot node and end hints.
    viewport()->setMouseTracking(true);
    // Letting go of a scroll bar's thumb ends thumb tracking.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        QObject::connect(bar, &QScrollBar::sliderReleased, this, [this] {
            Guarded("Tree scroll bars", [this] {
                DoStateChange({}, {tsThumbTracking});
                UpdateScrollBars(true);
            });
        });
    // A click in the horizontal bar's groove pages past the fixed columns only.
    QObject::connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        Guarded("Tree scroll bar page", [this, action] { FImpl->FScroller.HorizontalBarAction(*horizontalScrollBar(), action); });
    });
    FImpl->FTimers->SetCallback([this](int id) { TimerFired(id); });

    void* block = AllocateBlock(kRootPrefix + kRecordSize + RoundUp(FImpl->FTotalInternalDataSize));
    *static_cast<TBaseLazyTree**>(block) = this;
    FImpl->FRoot = new (static_cast<char*>(block) + kRootPrefix) TLazyNode;
    FImpl->FRoot->PrevSibling = FImpl->FRoot;
    FImpl->FRoot->NextSibling = FImpl->FRoot;
    FImpl->FRoot->States = {vsInitialized, vsExpanded, vsHasChildren, vsVisible};
    FImpl->FRoot->NodeHeight = static_cast<std::uint16_t>(FImpl->FDefaultNodeHeight);
    FImpl->FRoot->TotalHeight = FImpl->FDefaultNodeHeight;
    FImpl->FRoot->TotalCount = 1;
    FImpl->FRoot->Align = 50;

    if (treeCount++ == 0)
        InitializeTreeResources();
    InstallTreeAccessibility();
    TWorkerThread::Register(this);
    FImpl->FHeaderWidget = new TLTHeaderWidget(this);
    FImpl->FHeaderWidget->hide();
}

TBaseLazyTree::~TBaseLazyTree()
{
    DestroyNodes();
    // Image lists are shared and may outlive the tree: they must not call back into it.
    SetImages(nullptr);
    SetStateImages(nullptr);
    SetCustomCheckImages(nullptr);
    TWorkerThread::Unregister(this);
    FImpl->FRoot->~TLazyNode();
    FreeBlock(reinterpret_cast<char*>(FImpl->FRoot) - kRootPrefix);
    FImpl->FRoot = nullptr;
    FImpl->FHeader.reset();
    if (--treeCount == 0)
        FinalizeTreeResources();
}

void TBaseLazyTree::DestroyNodes()
{
    if (FImpl->FDestroying)
        return;
    FImpl->FDestroying = true;
    // A tree going away takes no more drops (a free-node handler that waits for the user lets events in).
    if (HasWindow())
        FImpl->SetDropTarget(false);
    // Data a pending cut or copy left on the clipboard is rendered while the tree can still do it.
    Guarded("Flushing the clipboard", [&] { FlushClipboard(); });
    FImpl->FClipboard.reset();
    // While the tree goes away only the free-node event reaches the application.
    auto freeNode = std::move(OnFreeNode);
    static_cast<TBaseLazyTreeEvents&>(*this) = TBaseLazyTreeEvents();
    OnFreeNode = std::move(freeNode);
    TreeOptions().SetMiscOptions(TreeOptions().MiscOptions() - toReadOnly);
    InterruptValidation();
    FImpl->FTimers->SetCallback(nullptr);
    CancelEditNode();
    // The nodes go without the bookkeeping a clear keeps for a tree that lives on: each gets its free
    // event in memory order while all of them still exist, then their memory goes at once.
    FImpl->FSelection.Clear();
    FImpl->FTearingDown = true;
    FImpl->FNodePool.ReleaseAll([this](void* block) { DoFreeNode(static_cast<PLazyNode>(block)); });
    FImpl->FTearingDown = false;
    FImpl->FRoot->FirstChild = nullptr;
    FImpl->FRoot->LastChild = nullptr;
    FImpl->FRoot->ChildCount = 0;
    FImpl->FRoot->States -= TLazyNodeStates(vsHasChildren);
    FImpl->FRoot->TotalCount = 1;
    FImpl->FRoot->TotalHeight = FImpl->FRoot->NodeHeight;
    FImpl->FVisibleCount = 0;
}

void TBaseLazyTree::Assign(const TBaseLazyTree& source)
{
    if (&source == this || TreeOptions().MiscOptions().Contains(toReadOnly))
        return;
    FImpl->FAutoScrollDelay = source.FImpl->FAutoScrollDelay;
    FImpl->FAutoScrollInterval = source.FImpl->FAutoScrollInterval;
    SetBackground(source.FImpl->FBackground);
    SetBevelEdges(source.FImpl->FBevelEdges);
    SetBevelInner(source.FImpl->FBevelInner);
    SetBevelKind(source.FImpl->FBevelKind);
    SetBevelOuter(source.FImpl->FBevelOuter);
    SetBevelWidth(source.FImpl->FBevelWidth);
    SetBorderStyle(source.FImpl->FBorderStyle);
    SetBorderWidth(source.FImpl->FBorderWidth);
    FImpl->FChangeDelay = source.FImpl->FChangeDelay;
    // A custom check look needs its list before the kind that draws from it.
    SetCustomCheckImages(source.FImpl->FCustomCheckImages);
    SetCheckImageKind(source.FImpl->FCheckImageKind);
    FImpl->Clipboard().Formats().Assign(source.FImpl->Clipboard().Formats());
    SetColor(source.FImpl->FColor);
    FImpl->FColors->Assign(*source.FImpl->FColors);
    SetDefaultNodeHeight(source.FImpl->FDefaultNodeHeight);
    FImpl->FDefaultPasteMode = source.FImpl->FDefaultPasteMode;
    FImpl->FDragImageKind = source.FImpl->FDragImageKind;
    setFont(source.font());
    FImpl->Header().Assign(source.FImpl->Header());
    SetHintAnimation(source.FImpl->FHintAnimation);
    SetHintMode(source.FImpl->FHintMode);
    SetHotCursor(source.FImpl->FHotCursor);
    SetImages(source.FImpl->FImages);
    SetIndent(source.FImpl->FIndent);
    SetMargin(source.FImpl->FMargin);
    SetNodeAlignment(source.FImpl->FNodeAlignment);
    SetNodeDataSize(source.FImpl->FNodeDataSize);
    // The nodes come before the options, so a read-only source does not stop its own copy.
    SetRootNodeCount(source.RootNodeCount());
    source.TreeOptions().AssignTo(TreeOptions());
    FImpl->FScrollBarOptions->Assign(*source.FImpl->FScrollBarOptions);
    SetShowHint(source.FImpl->FShowHint);
    SetStateImages(source.FImpl->FStateImages);
    SetSelectionCurveRadius(source.FImpl->FSelectionCurveRadius);
    FImpl->FSelectionBlendFactor = source.FImpl->FSelectionBlendFactor;
}

// ---------------------------------------------------------------- services

TCustomLazyTreeOptions& TBaseLazyTree::TreeOptions()
{
    if (!FImpl->FOptions)
        FImpl->FOptions = CreateOptions();
    return *FImpl->FOptions;
}

const TCustomLazyTreeOptions& TBaseLazyTree::TreeOptions() const
{
    return const_cast<TBaseLazyTree*>(this)->TreeOptions();
}

std::unique_ptr<TCustomLazyTreeOptions> TBaseLazyTree::CreateOptions()
{
    return std::make_unique<TCustomLazyTreeOptions>(this);
}

void TBaseLazyTree::SetTimerService(std::unique_ptr<TTimerService> timers)
{
    if (!timers)
        return;
    FImpl->FTimers = std::move(timers);
    FImpl->FTimers->SetCallback([this](int id) { TimerFired(id); });
}

void TBaseLazyTree::SetWindowServices(std::unique_ptr<TLazyTreeWindow> window)
{
    if (window)
        FImpl->FWindow = std::move(window);
}

bool TBaseLazyTree::HasWindow() const
{
    return FImpl->FWindow->HasWindow();
}

int TBaseLazyTree::ClientWidth() const
{
    return FImpl->FWindow->ClientSize().width();
}

int TBaseLazyTree::ClientHeight() const
{
    return FImpl->FWindow->ClientSize().height();
}

// ---------------------------------------------------------------- node records

std::size_t TBaseLazyTree::TImpl::NodeBlockSize() const
{
    return UserDataOffset() + static_cast<std::size_t>(std::max(0, FNodeDataSize));
}

void TBaseLazyTree::TImpl::EnsureNodeDataSize()
{
    if (FNodeDataSize == -1)
        FNodeDataSize = std::max(0, FTree.DoGetNodeDataSize());
}

PLazyNode TBaseLazyTree::MakeNewNode()
{
    FImpl->EnsureNodeDataSize();
    PLazyNode node = new (FImpl->FNodePool.Allocate(FImpl->NodeBlockSize())) TLazyNode;
    node->TotalCount = 1;
    node->NodeHeight = static_cast<std::uint16_t>(FImpl->FDefaultNodeHeight);
    node->TotalHeight = FImpl->FDefaultNodeHeight;
    node->States = TLazyNodeStates(vsVisible);
    node->Align = 50;
    return node;
}

void TBaseLazyTree::FreeNodeRecord(PLazyNode node)
{
    // A free block belongs to no parent, so a pass over the blocks does not take it for a child.
    node->Parent = nullptr;
    node->~TLazyNode();
    if (!FImpl->FTearingDown)
        FImpl->FNodePool.Free(node);
}

void* TBaseLazyTree::GetNodeData(PLazyNode node) const
{
    if (!node || node == FImpl->FRoot || FImpl->FNodeDataSize <= 0)
        return nullptr;
    return reinterpret_cast<char*>(node) + FImpl->UserDataOffset();
}

int TBaseLazyTree::ReserveInternalDataArea(int size)
{
    const int offset = static_cast<int>(kRecordSize) + FImpl->FTotalInternalDataSize;
    if (size <= 0)
        return offset;
    // Node records cannot grow in place while linked, so existing nodes are recreated, in a read-only
    // tree as well: no node may outlive the root it hangs on or be shorter than its record.
    const std::uint32_t count = FImpl->FRoot->ChildCount;
    // The options are asked only with nodes: a descendant reserving in its constructor leaves them to be made
    // later, through the factory of the most derived tree.
    TLTMiscOptions misc;
    if (count > 0) {
        misc = TreeOptions().MiscOptions();
        TreeOptions().SetMiscOptions(misc - toReadOnly);
        {
            auto undoOnFailure = UndoOnFailure("Restoring the misc options", [&] {
                TreeOptions().SetMiscOptions(misc);
            });
            Clear();
        }
    }
    FImpl->FTotalInternalDataSize += size;
    FImpl->FUserDataOffset = kRecordSize + RoundUp(FImpl->FTotalInternalDataSize);
    void* oldBlock = reinterpret_cast<char*>(FImpl->FRoot) - kRootPrefix;
    void* block = AllocateBlock(kRootPrefix + kRecordSize + RoundUp(FImpl->FTotalInternalDataSize));
    *static_cast<TBaseLazyTree**>(block) = this;
    PLazyNode root = new (static_cast<char*>(block) + kRootPrefix) TLazyNode;
    root->Index = FImpl->FRoot->Index;
    root->NodeHeight = FImpl->FRoot->NodeHeight;
    root->States = FImpl->FRoot->States.Get();
    root->Align = FImpl->FRoot->Align;
    root->TotalCount = 1;
    root->TotalHeight = FImpl->FRoot->NodeHeight;
    root->PrevSibling = root;
    root->NextSibling = root;
    FImpl->FRoot->~TLazyNode();
    FreeBlock(oldBlock);
    FImpl->FRoot = root;
    if (count > 0) {
        {
            auto undoOnFailure = UndoOnFailure("Restoring the misc options", [&] {
                TreeOptions().SetMiscOptions(misc);
            });
            SetRootNodeCount(count);
        }
        TreeOptions().SetMiscOptions(misc);
    }
    return offset;
}

TBaseLazyTree* TBaseLazyTree::TreeFromNode(PLazyNode node)
{
    if (!node)
        return nullptr;
    while (node->Parent)
        node = node->Parent;
    return *reinterpret_cast<TBaseLazyTree**>(reinterpret_cast<char*>(node) - kRootPrefix);
}

// ---------------------------------------------------------------- predicates and totals

bool TBaseLazyTree::IsEffectivelyHidden(PLazyNode node) const
{
    return node && node->States.Contains(vsHidden) && !TreeOptions().PaintOptions().Contains(toShowHiddenNodes);
}

bool TBaseLazyTree::IsEffectivelyVisible(PLazyNode node) const
{
    return node && node->States.Contains(vsVisible) && !IsEffectivelyHidden(node);
}

bool TBaseLazyTree::FullyVisible(PLazyNode node) const
{
    if (!node)
        return false;
    if (node == FImpl->FRoot)
        return true;
    if (!node->States.Contains(vsVisible))
        return false;
    for (PLazyNode run = node->Parent; run != FImpl->FRoot; run = run->Parent)
        if (!run->States.Contains(vsExpanded) || !run->States.Contains(vsVisible))
            return false;
    return true;
}

bool TBaseLazyTree::TImpl::ShowsChildren(PLazyNode node) const
{
    if (!node->States.Contains(vsExpanded))
        return false;
    return node == FRoot || FTree.IsEffectivelyVisible(node);
}

bool TBaseLazyTree::TImpl::InView(PLazyNode node) const
{
    if (!node || node == FRoot || !FTree.IsEffectivelyVisible(node))
        return false;
    for (PLazyNode run = node->Parent; run != FRoot; run = run->Parent)
        if (!ShowsChildren(run))
            return false;
    return true;
}

void TBaseLazyTree::AdjustTotalCount(PLazyNode node, long long value, bool relative)
{
    const long long difference = relative ? value : value - static_cast<long long>(node->TotalCount);
    if (difference == 0)
        return;
    for (PLazyNode run = node; run; run = run->Parent)
        run->TotalCount = static_cast<std::uint32_t>(run->TotalCount + difference);
}

void TBaseLazyTree::AdjustTotalHeight(PLazyNode node, long long value, bool relative)
{
    const long long difference = relative ? value : value - static_cast<long long>(node->TotalHeight);
    if (difference == 0)
        return;
    for (PLazyNode run = node; run;) {
        run->TotalHeight = static_cast<std::uint32_t>(run->TotalHeight + difference);
        if (run == FImpl->FRoot || !IsEffectivelyVisible(run) || !run->Parent->States.Contains(vsExpanded))
            break;
        run = run->Parent;
    }
}

unsigned TBaseLazyTree::CountVisibleChildren(PLazyNode node)
{
    unsigned count = 0;
    if (!FImpl->ShowsChildren(node))
        return 0;
    for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
        if (IsEffectivelyVisible(child))
            count += 1 + CountVisibleChildren(child);
    return count;
}

void TBaseLazyTree::RecountTotals()
{
    // Bottom up: each node sums its children after they were recounted (post-order).
    std::uint32_t visible = 0;
    std::function<void(PLazyNode, bool)> recount = [&](PLazyNode node, bool shown) {
        node->TotalCount = 1;
        node->TotalHeight = node->NodeHeight;
        const bool childrenShown = shown && FImpl->ShowsChildren(node);
        for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) {
            const bool childShown = childrenShown && IsEffectivelyVisible(child);
            if (childShown)
                ++visible;
            recount(child, childShown);
            node->TotalCount += child->TotalCount;
            if (node->States.Contains(vsExpanded) && IsEffectivelyVisible(child))
                node->TotalHeight += child->TotalHeight;
        }
    };
    recount(FImpl->FRoot, true);
    FImpl->FVisibleCount = visible;
}

void TBaseLazyTree::UpdateAllChildrenHiddenFlag(PLazyNode node)
{
    if (!node || node == FImpl->FRoot)
        return;
    bool allHidden = node->FirstChild != nullptr;
    for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
        if (IsEffectivelyVisible(child)) {
            allHidden = false;
            break;
        }
    node->States.Set(vsAllChildrenHidden, allHidden);
}

void TBaseLazyTree::UpdateAllChildrenHiddenFlags()
{
    for (PLazyNode node = GetFirstNoInit(); node; node = GetNextNoInit(node))
        if (node->FirstChild)
            UpdateAllChildrenHiddenFlag(node);
}

int TBaseLazyTree::TImpl::RowHeight(PLazyNode node)
{
    if (!node || node == FRoot)
        return 0;
    if (FTree.TreeOptions().MiscOptions().Contains(toVariableNodeHeight)) {
        if (!node->States.Contains(vsInitialized))
            FTree.InitNode(node);
        FTree.MeasureItemHeight(nullptr, node);
    }
    return node->NodeHeight;
}

// ---------------------------------------------------------------- properties

void TBaseLazyTree::SetRootNodeCount(std::uint32_t value)
{
    if (Loading()) {
        FImpl->FPendingRootCount = value;
        DoStateChange({tsNeedRootCountUpdate});
        return;
    }
    if (value == FImpl->FRoot->ChildCount)
        return;
    BeginUpdate();
    {
        auto undoOnFailure = UndoOnFailure("Closing an update bracket", [&] { EndUpdate(); });
        InterruptValidation();
        SetChildCount(FImpl->FRoot, value);
    }
    EndUpdate();
}

void TBaseLazyTree::SetNodeDataSize(int value)
{
    if (value < -1)
        value = -1;
    if (value == FImpl->FNodeDataSize)
        return;
    const std::uint32_t count = FImpl->FRoot->ChildCount;
    // A read-only tree keeps its nodes, so they keep the size they were made with.
    if (count > 0 && TreeOptions().MiscOptions().Contains(toReadOnly))
        return;
    Clear();
    FImpl->FNodeDataSize = value;
    SetRootNodeCount(count);
}

void TBaseLazyTree::SetDefaultNodeHeight(int value)
{
    if (value <= 0)
        value = 18;
    if (value > 65535)
        value = 65535;
    if (value == FImpl->FDefaultNodeHeight)
        return;
    InvalidateCache();
    const int difference = value - FImpl->FDefaultNodeHeight;
    FImpl->FDefaultNodeHeight = value;
    DoStateChange({tsNeedScale});
    FImpl->FRoot->TotalHeight = static_cast<std::uint32_t>(FImpl->FRoot->TotalHeight + difference);
    FImpl->FRoot->NodeHeight = static_cast<std::uint16_t>(FImpl->FRoot->NodeHeight + difference);
    if (FImpl->FUpdateCount == 0 && HasWindow()) {
        ValidateCache();
        UpdateScrollBars(true);
        ScrollIntoView(FImpl->FFocusedNode, TreeOptions().SelectionOptions().Contains(toCenterScrollIntoView));
        Invalidate();
    }
}

void TBaseLazyTree::SetIndent(int value)
{
    if (value == FImpl->FIndent)
        return;
    FImpl->FIndent = value;
    if (FImpl->FUpdateCount == 0 && HasWindow()) {
        UpdateScrollBars(true);
        Invalidate();
    }
}

void TBaseLazyTree::SetMargin(int value)
{
    if (value == FImpl->FMargin)
        return;
    FImpl->FMargin = value;
    Invalidate();
}

void TBaseLazyTree::SetTextMargin(int value)
{
    if (value == FImpl->FTextMargin)
        return;
    FImpl->FTextMargin = value;
    Invalidate();
}

void TBaseLazyTree::SetNodeAlignment(TNodeAlignment value)
{
    if (value == FImpl->FNodeAlignment)
        return;
    FImpl->FNodeAlignment = value;
    Invalidate();
}

void TBaseLazyTree::SetSelectionCurveRadius(int value)
{
    if (value == FImpl->FSelectionCurveRadius)
        return;
    FImpl->FSelectionCurveRadius = value;
    Invalidate();
}

void TBaseLazyTree::SetBottomSpace(int value)
{
    if (value == FImpl->FScroller.BottomSpace())
        return;
    FImpl->FScroller.SetBottomSpace(value);
    UpdateVerticalScrollBar(true);
}

void TBaseLazyTree::SetAnimationDuration(int value)
{
    FImpl->FAnimationDuration = value;
    TLTAnimationOptions options = TreeOptions().AnimationOptions();
    options.Set(toAnimatedToggle, value != 0);
    TreeOptions().SetAnimationOptions(options);
}

std::uint32_t TBaseLazyTree::CheckedCount()
{
    std::uint32_t count = 0;
    for (PLazyNode node = GetFirstChecked(); node; node = GetNextChecked(node))
        ++count;
    return count;
}

std::uint32_t TBaseLazyTree::CutCopyCount()
{
    std::uint32_t count = 0;
    for (PLazyNode node = GetFirstCutCopy(); node; node = GetNextCutCopy(node))
        ++count;
    return count;
}

std::uint32_t TBaseLazyTree::TotalCount()
{
    ++FImpl->FUpdateCount;
    {
        auto restore = OnScopeExit([&] { --FImpl->FUpdateCount; });
        ValidateNode(nullptr, true);
    }
    return FImpl->FRoot->TotalCount - 1;
}

int TBaseLazyTree::NodeHeight(PLazyNode node)
{
    return FImpl->RowHeight(node);
}

void TBaseLazyTree::SetNodeHeight(PLazyNode node, int value)
{
    if (!node || node == FImpl->FRoot || TreeOptions().MiscOptions().Contains(toReadOnly))
        return;
    if (value < 0 || value > 65535)
        throw std::out_of_range("Node height out of range");
    if (value == node->NodeHeight)
        return;
    const bool shown = FImpl->InView(node);
    if (shown)
        InvalidateCache();
    const int difference = value - node->NodeHeight;
    node->NodeHeight = static_cast<std::uint16_t>(value);
    AdjustTotalHeight(node, difference, true);
    if (shown && FImpl->FUpdateCount == 0) {
        ValidateCache();
        InvalidateToBottom(node);
        UpdateScrollBars(true);
    }
    // An open editor stays over its cell, whether its own row or one above it changed.
    UpdateEditBounds();
}

bool TBaseLazyTree::IsVisible(PLazyNode node)
{
    if (!node)
        node = FImpl->FRoot;
    if (node != FImpl->FRoot && !node->States.Contains(vsInitialized))
        InitNode(node);
    return node->States.Contains(vsVisible);
}

void TBaseLazyTree::SetExpanded(PLazyNode node, bool value)
{
    if (node && node != FImpl->FRoot && value != node->States.Contains(vsExpanded))
        ToggleNode(node);
}

PLazyNode TBaseLazyTree::TopNode()
{
    return GetNodeAt(0, 0);
}

void TBaseLazyTree::SetTopNode(PLazyNode node)
{
    if (!node || node == FImpl->FRoot)
        return;
    FImpl->ExpandParents(node);
    const QRect r = GetDisplayRect(node, NoColumn, false);
    SetOffsetY(FImpl->FScroller.OffsetY() - r.top());
}

PLazyNode TBaseLazyTree::BottomNode()
{
    return GetNodeAt(0, ClientHeight() - 1);
}

void TBaseLazyTree::SetBottomNode(PLazyNode node)
{
    if (!node || node == FImpl->FRoot)
        return;
    FImpl->ExpandParents(node);
    const QRect r = GetDisplayRect(node, NoColumn, false);
    SetOffsetY(ClientHeight() + FImpl->FScroller.OffsetY() - r.top() - FImpl->RowHeight(node));
}

void TBaseLazyTree::SetOffsetX(int value)
{
    ScrollToOffset(value, FImpl->FScroller.OffsetY());
}

void TBaseLazyTree::SetOffsetY(int value)
{
    ScrollToOffset(FImpl->FScroller.OffsetX(), value);
}

QPoint TBaseLazyTree::OffsetXY() const
{
    return {FImpl->FScroller.OffsetX(), FImpl->FScroller.OffsetY()};
}

void TBaseLazyTree::SetOffsetXY(QPoint value)
{
    ScrollToOffset(value.x(), value.y());
}

void TBaseLazyTree::BeginOperation()
{
    if (FImpl->FOperationCount++ == 0)
        FImpl->FOperationCanceled = false;
}

void TBaseLazyTree::EndOperation()
{
    if (FImpl->FOperationCount > 0)
        --FImpl->FOperationCount;
}

void TBaseLazyTree::CancelOperation()
{
    if (FImpl->FOperationCount > 0)
        FImpl->FOperationCanceled = true;
}

void TBaseLazyTree::Invalidate()
{
    if (FImpl->FUpdateCount == 0 && HasWindow())
        FImpl->FWindow->Invalidate(QRect());
}

// ---------------------------------------------------------------- plain properties

TLTColors& TBaseLazyTree::Colors()
{
    return *FImpl->FColors;
}

TScrollBarOptions& TBaseLazyTree::ScrollBarOptions()
{
    return *FImpl->FScrollBarOptions;
}

TLTHeader* TBaseLazyTree::Header() const
{
    return &FImpl->Header();
}

TLTHeader& TBaseLazyTree::TImpl::Header()
{
    if (!FHeader)
        FHeader = FTree.CreateHeader();
    return *FHeader;
}

std::unique_ptr<TLTHeader> TBaseLazyTree::CreateHeader()
{
    return std::make_unique<TLTHeader>(this);
}

std::unique_ptr<TLazyTreeColumn> TBaseLazyTree::CreateColumn(TLazyTreeColumns* owner)
{
    return std::make_unique<TLazyTreeColumn>(owner);
}

TTimerService& TBaseLazyTree::Timers()
{
    return *FImpl->FTimers;
}

TLazyTreeWindow& TBaseLazyTree::Window()
{
    return *FImpl->FWindow;
}

void TBaseLazyTree::SetSynchronousValidation(bool on)
{
    FImpl->FSynchronousValidation = on;
}

PLazyNode TBaseLazyTree::RootNode() const
{
    return FImpl->FRoot;
}

int TBaseLazyTree::NodeDataSize() const
{
    return FImpl->FNodeDataSize;
}

int TBaseLazyTree::DefaultNodeHeight() const
{
    return FImpl->FDefaultNodeHeight;
}

int TBaseLazyTree::Indent() const
{
    return FImpl->FIndent;
}

int TBaseLazyTree::Margin() const
{
    return FImpl->FMargin;
}

int TBaseLazyTree::TextMargin() const
{
    return FImpl->FTextMargin;
}

int TBaseLazyTree::BottomSpace() const
{
    return FImpl->FScroller.BottomSpace();
}

int TBaseLazyTree::AnimationDuration() const
{
    return FImpl->FAnimationDuration;
}

int TBaseLazyTree::ChangeDelay() const
{
    return FImpl->FChangeDelay;
}

void TBaseLazyTree::SetChangeDelay(int value)
{
    FImpl->FChangeDelay = value < 0 ? 0 : value;
}

int TBaseLazyTree::EditDelay() const
{
    return FImpl->FEditDelay;
}

void TBaseLazyTree::SetEditDelay(int value)
{
    FImpl->FEditDelay = value < 0 ? 0 : value;
}

int TBaseLazyTree::AutoExpandDelay() const
{
    return FImpl->FAutoExpandDelay;
}

void TBaseLazyTree::SetAutoExpandDelay(int value)
{
    FImpl->FAutoExpandDelay = value;
}

int TBaseLazyTree::AutoScrollDelay() const
{
    return FImpl->FAutoScrollDelay;
}

void TBaseLazyTree::SetAutoScrollDelay(int value)
{
    FImpl->FAutoScrollDelay = value;
}

int TBaseLazyTree::AutoScrollInterval() const
{
    return FImpl->FAutoScrollInterval;
}

void TBaseLazyTree::SetAutoScrollInterval(int value)
{
    FImpl->FAutoScrollInterval = value;
}

int TBaseLazyTree::SearchTimeout() const
{
    return FImpl->FSearchTimeout;
}

TNodeAlignment TBaseLazyTree::NodeAlignment() const
{
    return FImpl->FNodeAlignment;
}

int TBaseLazyTree::SelectionBlendFactor() const
{
    return FImpl->FSelectionBlendFactor;
}

int TBaseLazyTree::SelectionCurveRadius() const
{
    return FImpl->FSelectionCurveRadius;
}

int TBaseLazyTree::DragWidth() const
{
    return FImpl->FDragWidth;
}

int TBaseLazyTree::DragHeight() const
{
    return FImpl->FDragHeight;
}

TLTNodeAttachMode TBaseLazyTree::DefaultPasteMode() const
{
    return FImpl->FDefaultPasteMode;
}

void TBaseLazyTree::SetDefaultPasteMode(TLTNodeAttachMode value)
{
    FImpl->FDefaultPasteMode = value;
}

int TBaseLazyTree::UpdateCount() const
{
    return FImpl->FUpdateCount;
}

TLazyTreeStates TBaseLazyTree::TreeStates() const
{
    return FImpl->FStates;
}

int TBaseLazyTree::SelectedCount() const
{
    return FImpl->FSelection.Count();
}

bool TBaseLazyTree::SelectionLocked() const
{
    return FImpl->FSelection.FLocked;
}

void TBaseLazyTree::SetSelectionLocked(bool value)
{
    FImpl->FSelection.FLocked = value;
}

PLazyNode TBaseLazyTree::FocusedNode() const
{
    return FImpl->FFocusedNode;
}

TColumnIndex TBaseLazyTree::FocusedColumn() const
{
    return FImpl->FFocusedColumn;
}

PLazyNode TBaseLazyTree::DropTargetNode() const
{
    return FImpl->FNodeLinks.FDropTargetNode;
}

PLazyNode TBaseLazyTree::HotNode() const
{
    return FImpl->FNodeLinks.FCurrentHotNode;
}

int TBaseLazyTree::OffsetX() const
{
    return FImpl->FScroller.OffsetX();
}

int TBaseLazyTree::OffsetY() const
{
    return FImpl->FScroller.OffsetY();
}

int TBaseLazyTree::EffectiveOffsetX() const
{
    return FImpl->FScroller.EffectiveOffsetX();
}

int TBaseLazyTree::RangeX() const
{
    return FImpl->FScroller.RangeX();
}

int TBaseLazyTree::RangeY() const
{
    return FImpl->FScroller.RangeY();
}

bool TBaseLazyTree::OperationCanceled() const
{
    return FImpl->FOperationCount > 0 && FImpl->FOperationCanceled;
}

bool TBaseLazyTree::IsEditing() const
{
    return FImpl->FStates.Contains(tsEditing);
}

bool TBaseLazyTree::IsMouseSelecting() const
{
    return FImpl->FStates.Contains(tsDrawSelPending) || FImpl->FStates.Contains(tsDrawSelecting);
}

TColor TBaseLazyTree::Color() const
{
    return FImpl->FColor;
}

bool TBaseLazyTree::IsDestroying() const
{
    return FImpl->FDestroying;
}

std::uint32_t TBaseLazyTree::RootNodeCount() const
{
    return FImpl->FStates.Contains(tsNeedRootCountUpdate) ? FImpl->FPendingRootCount : FImpl->FRoot->ChildCount;
}

std::uint32_t TBaseLazyTree::VisibleCount() const
{
    return FImpl->FVisibleCount;
}

std::uint32_t TBaseLazyTree::ChildCount(PLazyNode node) const
{
    return (node ? node : FImpl->FRoot)->ChildCount;
}

TLazyTreeNodeLinks& TBaseLazyTree::NodeLinks()
{
    return FImpl->FNodeLinks;
}
