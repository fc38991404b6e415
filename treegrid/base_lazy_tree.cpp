// The tree core: node records, totals, properties and cancellable operations.
#include "treegrid/base_lazy_tree.h"

#include "treegrid/tree_resources.h"
#include "treegrid/worker_thread.h"

#include <QPoint>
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
constexpr std::size_t roundUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }
constexpr std::size_t kRecordSize = roundUp(sizeof(TLazyNode));
// The hidden root carries its tree in a slot in front of the record.
constexpr std::size_t kRootPrefix = roundUp(sizeof(TBaseLazyTree*));

void* allocateBlock(std::size_t size)
{
    void* block = ::operator new(size, std::align_val_t(kAlign));
    std::memset(block, 0, size);
    return block;
}

void freeBlock(void* block)
{
    ::operator delete(block, std::align_val_t(kAlign));
}

// Trees alive; the program-wide resources live from the first tree to the last (all on the GUI thread).
int treeCount = 0;
} // namespace

TBaseLazyTree::TBaseLazyTree(QWidget* parent)
    : QAbstractScrollArea(parent),
      FColors(std::make_unique<TLTColors>(this)),
      FScrollBarOptions(std::make_unique<TScrollBarOptions>(this)),
      FTimers(std::make_unique<TQtTimerService>()),
      FWindow(std::make_unique<TLazyTreeWindow>(this)),
      FWorkerLink(std::make_unique<TWorkerLink>())
{
    resize(200, 100);
    setFocusPolicy(Qt::StrongFocus);
    FTimers->SetCallback([this](int id) { TimerFired(id); });

    void* block = allocateBlock(kRootPrefix + kRecordSize + roundUp(FTotalInternalDataSize));
    *static_cast<TBaseLazyTree**>(block) = this;
    FRoot = new (static_cast<char*>(block) + kRootPrefix) TLazyNode;
    FRoot->PrevSibling = FRoot;
    FRoot->NextSibling = FRoot;
    FRoot->States = {vsInitialized, vsExpanded, vsHasChildren, vsVisible};
    FRoot->NodeHeight = static_cast<std::uint16_t>(FDefaultNodeHeight);
    FRoot->TotalHeight = FDefaultNodeHeight;
    FRoot->TotalCount = 1;
    FRoot->Align = 50;

    if (treeCount++ == 0)
        InitializeTreeResources();
    TWorkerThread::Register(this);
    FHeader = std::make_unique<TLTHeader>(this);
}

TBaseLazyTree::~TBaseLazyTree()
{
    DestroyNodes();
    TWorkerThread::Unregister(this);
    FRoot->~TLazyNode();
    freeBlock(reinterpret_cast<char*>(FRoot) - kRootPrefix);
    FRoot = nullptr;
    FHeader.reset();
    if (--treeCount == 0)
        FinalizeTreeResources();
}

void TBaseLazyTree::DestroyNodes()
{
    if (FDestroying)
        return;
    FDestroying = true;
    // While the tree goes away only the free-node event reaches the application.
    auto freeNode = std::move(OnFreeNode);
    static_cast<TBaseLazyTreeEvents&>(*this) = TBaseLazyTreeEvents();
    OnFreeNode = std::move(freeNode);
    TreeOptions().SetMiscOptions(TreeOptions().MiscOptions() - toReadOnly);
    InterruptValidation();
    FTimers->SetCallback(nullptr);
    CancelEditNode();
    Clear();
}

void TBaseLazyTree::Assign(const TBaseLazyTree& source)
{
    if (&source == this || TreeOptions().MiscOptions().Contains(toReadOnly))
        return;
    FAutoScrollDelay = source.FAutoScrollDelay;
    FAutoScrollInterval = source.FAutoScrollInterval;
    FChangeDelay = source.FChangeDelay;
    SetColor(source.FColor);
    FColors->Assign(*source.FColors);
    SetDefaultNodeHeight(source.FDefaultNodeHeight);
    FDefaultPasteMode = source.FDefaultPasteMode;
    setFont(source.font());
    FHeader->Assign(*source.FHeader);
    SetIndent(source.FIndent);
    SetMargin(source.FMargin);
    SetNodeAlignment(source.FNodeAlignment);
    SetNodeDataSize(source.FNodeDataSize);
    // The nodes come before the options, so a read-only source does not stop its own copy.
    SetRootNodeCount(source.RootNodeCount());
    source.TreeOptions().AssignTo(TreeOptions());
    FScrollBarOptions->Assign(*source.FScrollBarOptions);
    SetSelectionCurveRadius(source.FSelectionCurveRadius);
    FSelectionBlendFactor = source.FSelectionBlendFactor;
}

// ---------------------------------------------------------------- services

TCustomLazyTreeOptions& TBaseLazyTree::TreeOptions()
{
    if (!FOptions)
        FOptions = CreateOptions();
    return *FOptions;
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
    FTimers = std::move(timers);
    FTimers->SetCallback([this](int id) { TimerFired(id); });
}

void TBaseLazyTree::SetWindowServices(std::unique_ptr<TLazyTreeWindow> window)
{
    if (window)
        FWindow = std::move(window);
}

bool TBaseLazyTree::HasWindow() const
{
    return FWindow->HasWindow();
}

int TBaseLazyTree::ClientWidth() const
{
    return FWindow->ClientSize().width();
}

int TBaseLazyTree::ClientHeight() const
{
    return FWindow->ClientSize().height();
}

// ---------------------------------------------------------------- node records

std::size_t TBaseLazyTree::UserDataOffset() const
{
    return kRecordSize + roundUp(FTotalInternalDataSize);
}

std::size_t TBaseLazyTree::NodeBlockSize() const
{
    return UserDataOffset() + static_cast<std::size_t>(std::max(0, FNodeDataSize));
}

void TBaseLazyTree::EnsureNodeDataSize()
{
    if (FNodeDataSize == -1)
        FNodeDataSize = std::max(0, DoGetNodeDataSize());
}

PLazyNode TBaseLazyTree::MakeNewNode()
{
    EnsureNodeDataSize();
    PLazyNode node = new (allocateBlock(NodeBlockSize())) TLazyNode;
    node->TotalCount = 1;
    node->NodeHeight = static_cast<std::uint16_t>(FDefaultNodeHeight);
    node->TotalHeight = FDefaultNodeHeight;
    node->States = TLazyNodeStates(vsVisible);
    node->Align = 50;
    return node;
}

void TBaseLazyTree::FreeNodeRecord(PLazyNode node)
{
    node->~TLazyNode();
    freeBlock(node);
}

void* TBaseLazyTree::GetNodeData(PLazyNode node) const
{
    if (!node || node == FRoot || FNodeDataSize <= 0)
        return nullptr;
    return reinterpret_cast<char*>(node) + UserDataOffset();
}

int TBaseLazyTree::ReserveInternalDataArea(int size)
{
    const int offset = static_cast<int>(kRecordSize) + FTotalInternalDataSize;
    if (size <= 0)
        return offset;
    // Node records cannot grow in place while linked, so existing nodes are recreated, in a read-only
    // tree as well: no node may outlive the root it hangs on or be shorter than its record.
    const std::uint32_t count = FRoot->ChildCount;
    const TLTMiscOptions misc = TreeOptions().MiscOptions();
    if (count > 0) {
        TreeOptions().SetMiscOptions(misc - toReadOnly);
        try {
            Clear();
        } catch (...) {
            TreeOptions().SetMiscOptions(misc);
            throw;
        }
    }
    FTotalInternalDataSize += size;
    void* oldBlock = reinterpret_cast<char*>(FRoot) - kRootPrefix;
    void* block = allocateBlock(kRootPrefix + kRecordSize + roundUp(FTotalInternalDataSize));
    *static_cast<TBaseLazyTree**>(block) = this;
    PLazyNode root = new (static_cast<char*>(block) + kRootPrefix) TLazyNode;
    root->Index = FRoot->Index;
    root->NodeHeight = FRoot->NodeHeight;
    root->States = FRoot->States.Get();
    root->Align = FRoot->Align;
    root->TotalCount = 1;
    root->TotalHeight = FRoot->NodeHeight;
    root->PrevSibling = root;
    root->NextSibling = root;
    FRoot->~TLazyNode();
    freeBlock(oldBlock);
    FRoot = root;
    if (count > 0) {
        try {
            SetRootNodeCount(count);
        } catch (...) {
            TreeOptions().SetMiscOptions(misc);
            throw;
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
    if (node == FRoot)
        return true;
    if (!node->States.Contains(vsVisible))
        return false;
    for (PLazyNode run = node->Parent; run != FRoot; run = run->Parent)
        if (!run->States.Contains(vsExpanded) || !run->States.Contains(vsVisible))
            return false;
    return true;
}

bool TBaseLazyTree::ShowsChildren(PLazyNode node) const
{
    if (!node->States.Contains(vsExpanded))
        return false;
    return node == FRoot || IsEffectivelyVisible(node);
}

bool TBaseLazyTree::InView(PLazyNode node) const
{
    if (!node || node == FRoot || !IsEffectivelyVisible(node))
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
        if (run == FRoot || !IsEffectivelyVisible(run) || !run->Parent->States.Contains(vsExpanded))
            break;
        run = run->Parent;
    }
}

unsigned TBaseLazyTree::CountVisibleChildren(PLazyNode node)
{
    unsigned count = 0;
    if (!ShowsChildren(node))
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
        const bool childrenShown = shown && ShowsChildren(node);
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
    recount(FRoot, true);
    FVisibleCount = visible;
}

void TBaseLazyTree::UpdateAllChildrenHiddenFlag(PLazyNode node)
{
    if (!node || node == FRoot)
        return;
    bool allHidden = node->FirstChild != nullptr;
    for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
        if (IsEffectivelyVisible(child)) {
            allHidden = false;
            break;
        }
    node->States.Set(vsAllChildrenHidden, allHidden);
}

int TBaseLazyTree::RowHeight(PLazyNode node)
{
    if (!node || node == FRoot)
        return 0;
    if (TreeOptions().MiscOptions().Contains(toVariableNodeHeight)) {
        if (!node->States.Contains(vsInitialized))
            InitNode(node);
        MeasureItemHeight(nullptr, node);
    }
    return node->NodeHeight;
}

// ---------------------------------------------------------------- properties

void TBaseLazyTree::SetRootNodeCount(std::uint32_t value)
{
    if (value == FRoot->ChildCount)
        return;
    BeginUpdate();
    try {
        InterruptValidation();
        SetChildCount(FRoot, value);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TBaseLazyTree::SetNodeDataSize(int value)
{
    if (value < -1)
        value = -1;
    if (value == FNodeDataSize)
        return;
    const std::uint32_t count = FRoot->ChildCount;
    // A read-only tree keeps its nodes, so they keep the size they were made with.
    if (count > 0 && TreeOptions().MiscOptions().Contains(toReadOnly))
        return;
    Clear();
    FNodeDataSize = value;
    SetRootNodeCount(count);
}

void TBaseLazyTree::SetDefaultNodeHeight(int value)
{
    if (value <= 0)
        value = 18;
    if (value > 65535)
        value = 65535;
    if (value == FDefaultNodeHeight)
        return;
    InvalidateCache();
    const int difference = value - FDefaultNodeHeight;
    FDefaultNodeHeight = value;
    DoStateChange({tsNeedScale});
    FRoot->TotalHeight = static_cast<std::uint32_t>(FRoot->TotalHeight + difference);
    FRoot->NodeHeight = static_cast<std::uint16_t>(FRoot->NodeHeight + difference);
    if (FUpdateCount == 0 && HasWindow()) {
        ValidateCache();
        UpdateScrollBars(true);
        ScrollIntoView(FFocusedNode, TreeOptions().SelectionOptions().Contains(toCenterScrollIntoView));
        Invalidate();
    }
}

void TBaseLazyTree::SetIndent(int value)
{
    if (value == FIndent)
        return;
    FIndent = value;
    if (FUpdateCount == 0 && HasWindow()) {
        UpdateScrollBars(true);
        Invalidate();
    }
}

void TBaseLazyTree::SetMargin(int value)
{
    if (value == FMargin)
        return;
    FMargin = value;
    Invalidate();
}

void TBaseLazyTree::SetTextMargin(int value)
{
    if (value == FTextMargin)
        return;
    FTextMargin = value;
    Invalidate();
}

void TBaseLazyTree::SetNodeAlignment(TNodeAlignment value)
{
    if (value == FNodeAlignment)
        return;
    FNodeAlignment = value;
    Invalidate();
}

void TBaseLazyTree::SetSelectionCurveRadius(int value)
{
    if (value == FSelectionCurveRadius)
        return;
    FSelectionCurveRadius = value;
    Invalidate();
}

void TBaseLazyTree::SetBottomSpace(int value)
{
    if (value == FBottomSpace)
        return;
    FBottomSpace = value;
    UpdateVerticalScrollBar(true);
}

void TBaseLazyTree::SetAnimationDuration(int value)
{
    FAnimationDuration = value;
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
    ++FUpdateCount;
    try {
        ValidateNode(nullptr, true);
    } catch (...) {
        --FUpdateCount;
        throw;
    }
    --FUpdateCount;
    return FRoot->TotalCount - 1;
}

int TBaseLazyTree::NodeHeight(PLazyNode node)
{
    return RowHeight(node);
}

void TBaseLazyTree::SetNodeHeight(PLazyNode node, int value)
{
    if (!node || node == FRoot || TreeOptions().MiscOptions().Contains(toReadOnly))
        return;
    if (value < 0 || value > 65535)
        throw std::out_of_range("Node height out of range");
    if (value == node->NodeHeight)
        return;
    const bool shown = InView(node);
    if (shown)
        InvalidateCache();
    const int difference = value - node->NodeHeight;
    node->NodeHeight = static_cast<std::uint16_t>(value);
    AdjustTotalHeight(node, difference, true);
    if (shown && FUpdateCount == 0) {
        ValidateCache();
        InvalidateToBottom(node);
        UpdateScrollBars(true);
    }
}

bool TBaseLazyTree::IsVisible(PLazyNode node)
{
    if (!node)
        node = FRoot;
    if (node != FRoot && !node->States.Contains(vsInitialized))
        InitNode(node);
    return node->States.Contains(vsVisible);
}

void TBaseLazyTree::SetExpanded(PLazyNode node, bool value)
{
    if (node && node != FRoot && value != node->States.Contains(vsExpanded))
        ToggleNode(node);
}

PLazyNode TBaseLazyTree::TopNode()
{
    return GetNodeAt(0, 0);
}

void TBaseLazyTree::SetTopNode(PLazyNode node)
{
    if (!node || node == FRoot)
        return;
    ExpandParents(node);
    const QRect r = GetDisplayRect(node, NoColumn, false);
    SetOffsetY(FOffsetY - r.top());
}

PLazyNode TBaseLazyTree::BottomNode()
{
    return GetNodeAt(0, ClientHeight() - 1);
}

void TBaseLazyTree::SetBottomNode(PLazyNode node)
{
    if (!node || node == FRoot)
        return;
    ExpandParents(node);
    const QRect r = GetDisplayRect(node, NoColumn, false);
    SetOffsetY(ClientHeight() + FOffsetY - r.top() - RowHeight(node));
}

void TBaseLazyTree::SetOffsetX(int value)
{
    ScrollToOffset(value, FOffsetY);
}

void TBaseLazyTree::SetOffsetY(int value)
{
    ScrollToOffset(FOffsetX, value);
}

void TBaseLazyTree::SetOffsetXY(QPoint value)
{
    ScrollToOffset(value.x(), value.y());
}

void TBaseLazyTree::BeginOperation()
{
    if (FOperationCount++ == 0)
        FOperationCanceled = false;
}

void TBaseLazyTree::EndOperation()
{
    if (FOperationCount > 0)
        --FOperationCount;
}

void TBaseLazyTree::CancelOperation()
{
    if (FOperationCount > 0)
        FOperationCanceled = true;
}

void TBaseLazyTree::Invalidate()
{
    if (FUpdateCount == 0 && HasWindow())
        FWindow->Invalidate(QRect());
}
