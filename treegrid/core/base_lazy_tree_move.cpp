// Moving and copying nodes (within a tree or to another through the node stream), re-initialising
// and resetting them.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/undo_on_failure.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace {
constexpr const char* kMoveIntoOwnSubtree = "Target node cannot be a child node of the node to be moved.";
constexpr quint32 kNodeRecordTag = 0x4E4F4445;
// States that describe an operation in progress or membership in a set of the source tree.
const TLazyNodeStates kTransientStates{vsChecking, vsCutOrCopy, vsDeleting, vsClearing, vsToggling, vsSelected};

// Runs Work inside an update bracket of Tree that is closed also when Work throws.
template <typename Work>
void WithinUpdate(TBaseLazyTree* tree, Work&& work)
{
    tree->BeginUpdate();
    {
        auto undoOnFailure = UndoOnFailure("Closing an update bracket", [&] { tree->EndUpdate(); });
        work();
    }
    tree->EndUpdate();
}
} // namespace

// ---------------------------------------------------------------- node records in a byte stream

void TBaseLazyTree::TImpl::WriteNodeRecord(QDataStream& out, PLazyNode node)
{
    QByteArray payload;
    {
        QBuffer buffer(&payload);
        buffer.open(QIODevice::WriteOnly);
        QDataStream data(&buffer);
        FTree.DoSaveNode(node, data);
    }
    quint32 children = 0;
    for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
        ++children;
    out << kNodeRecordTag << quint16(node->NodeHeight) << quint16((node->States.Get() - kTransientStates).Bits())
        << quint8(node->Align) << quint8(node->CheckState) << quint8(node->CheckType) << children << payload;
    for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
        WriteNodeRecord(out, child);
}

PLazyNode TBaseLazyTree::TImpl::ReadNodeRecord(QDataStream& in, PLazyNode destination, TLTNodeAttachMode mode)
{
    quint32 tag = 0, children = 0;
    quint16 height = 0, states = 0;
    quint8 align = 0, checkState = 0, checkType = 0;
    QByteArray payload;
    in >> tag >> height >> states >> align >> checkState >> checkType >> children >> payload;
    if (tag != kNodeRecordTag || in.status() != QDataStream::Ok)
        throw std::runtime_error("Corrupt node record");
    PLazyNode node = FTree.MakeNewNode();
    node->NodeHeight = height;
    node->TotalHeight = height;
    node->States = TLazyNodeStates::FromBits(states);
    node->Align = align;
    node->CheckState = checkState;
    node->CheckType = checkType;
    FTree.ConnectNode(node, destination, mode);
    {
        QBuffer buffer(&payload);
        buffer.open(QIODevice::ReadOnly);
        QDataStream data(&buffer);
        FTree.DoLoadNode(node, data);
    }
    for (quint32 i = 0; i < children; ++i)
        ReadNodeRecord(in, node, amAddChildLast);
    return node;
}

// ---------------------------------------------------------------- moving and copying

void TBaseLazyTree::MoveTo(PLazyNode source, TBaseLazyTree* tree, TLTNodeAttachMode mode, bool childrenOnly)
{
    if (tree)
        MoveTo(source, tree->FImpl->FRoot, mode, childrenOnly);
}

void TBaseLazyTree::MoveTo(PLazyNode source, PLazyNode target, TLTNodeAttachMode mode, bool childrenOnly)
{
    if (mode == amNoWhere || !source || source == FImpl->FRoot || TreeOptions().MiscOptions().Contains(toReadOnly))
        return;
    if (!target) {
        target = FImpl->FRoot;
        mode = amAddChildFirst;
    }
    const bool siblingMode = mode == amInsertBefore || mode == amInsertAfter;
    if (target == source && !(childrenOnly && siblingMode))
        return;
    TBaseLazyTree* targetTree = TreeFromNode(target);
    if (target == targetTree->FImpl->FRoot) {
        if (mode == amInsertBefore)
            mode = amAddChildFirst;
        else if (mode == amInsertAfter)
            mode = amAddChildLast;
    } else {
        if (!target->States.Contains(vsInitialized))
            targetTree->InitNode(target);
        if (target->States.Contains(vsHasChildren) && target->ChildCount == 0)
            targetTree->InitChildren(target);
    }
    if (!DoNodeMoving(source, target == targetTree->FImpl->FRoot ? nullptr : target))
        return;
    if (targetTree == this) {
        if (HasAsParent(target, source))
            throw ELazyTreeError(kMoveIntoOwnSubtree, 2001);
        InvalidateCache();
        if (!childrenOnly) {
            DisconnectNode(source, true, true);
            ConnectNode(source, target, mode);
            DoNodeMoved(source);
        } else if (mode == amAddChildFirst) {
            while (PLazyNode child = source->LastChild) {
                DisconnectNode(child, true, false);
                ConnectNode(child, target, mode);
                DoNodeMoved(child);
            }
        } else {
            while (PLazyNode child = source->FirstChild) {
                DisconnectNode(child, true, false);
                ConnectNode(child, target, mode);
                DoNodeMoved(child);
            }
        }
        InvalidateCache();
        if (FImpl->FUpdateCount == 0) {
            ValidateCache();
            UpdateScrollBars(true);
            Invalidate();
        }
        NotifyStructureChange(source, crNodeMoved);
        return;
    }
    // Into another tree: the nodes travel as records; the source is freed afterwards.
    QByteArray bytes;
    TNodeArray moved = childrenOnly ? TNodeArray() : TNodeArray{source};
    if (childrenOnly)
        for (PLazyNode child = source->FirstChild; child; child = child->NextSibling)
            moved.push_back(child);
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        for (PLazyNode node : moved)
            FImpl->WriteNodeRecord(out, node);
    }
    PLazyNode last = nullptr;
    targetTree->InvalidateCache();
    WithinUpdate(targetTree, [&] {
        QDataStream in(bytes);
        for (std::size_t i = 0; i < moved.size(); ++i) {
            last = targetTree->FImpl->ReadNodeRecord(in, target, mode);
            DoNodeMoved(last);
        }
    });
    WithinUpdate(this, [&] {
        if (childrenOnly)
            DeleteChildren(source, false);
        else
            DeleteNode(source, true);
    });
    targetTree->InvalidateCache();
    if (targetTree->FImpl->FUpdateCount == 0) {
        targetTree->ValidateCache();
        targetTree->UpdateScrollBars(true);
        targetTree->Invalidate();
    }
    if (last)
        targetTree->NotifyStructureChange(last, crNodeMoved);
}

PLazyNode TBaseLazyTree::CopyTo(PLazyNode source, TBaseLazyTree* tree, TLTNodeAttachMode mode, bool childrenOnly)
{
    return tree ? CopyTo(source, tree->FImpl->FRoot, mode, childrenOnly) : nullptr;
}

PLazyNode TBaseLazyTree::CopyTo(PLazyNode source, PLazyNode target, TLTNodeAttachMode mode, bool childrenOnly)
{
    if (mode == amNoWhere || !source || source == FImpl->FRoot)
        return nullptr;
    if (!target) {
        target = FImpl->FRoot;
        mode = amAddChildFirst;
    }
    TBaseLazyTree* targetTree = TreeFromNode(target);
    if (targetTree->TreeOptions().MiscOptions().Contains(toReadOnly))
        return nullptr;
    if (target == targetTree->FImpl->FRoot) {
        if (mode == amInsertBefore)
            mode = amAddChildFirst;
        else if (mode == amInsertAfter)
            mode = amAddChildLast;
    } else if (!target->States.Contains(vsInitialized)) {
        targetTree->InitNode(target);
    }
    TNodeArray copied = childrenOnly ? TNodeArray() : TNodeArray{source};
    if (childrenOnly)
        for (PLazyNode child = source->FirstChild; child; child = child->NextSibling)
            copied.push_back(child);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        for (PLazyNode node : copied)
            FImpl->WriteNodeRecord(out, node);
    }
    targetTree->InvalidateCache();
    PLazyNode result = childrenOnly ? target : nullptr;
    PLazyNode lastCopy = nullptr;
    WithinUpdate(targetTree, [&] {
        QDataStream in(bytes);
        for (std::size_t i = 0; i < copied.size(); ++i) {
            PLazyNode copy = targetTree->FImpl->ReadNodeRecord(in, target, mode);
            if (!DoNodeCopying(copy, target == targetTree->FImpl->FRoot ? nullptr : target)) {
                targetTree->DeleteNode(copy, true);
                continue;
            }
            DoNodeCopied(copy);
            lastCopy = copy;
            if (!childrenOnly)
                result = copy;
        }
    });
    targetTree->InvalidateCache();
    if (targetTree->FImpl->FUpdateCount == 0) {
        targetTree->ValidateCache();
        targetTree->UpdateScrollBars(true);
        targetTree->Invalidate();
    }
    if (lastCopy)
        targetTree->NotifyStructureChange(targetTree == this ? source : lastCopy, crNodeCopied);
    return result;
}

// ---------------------------------------------------------------- re-initialising and resetting

void TBaseLazyTree::ReinitNode(PLazyNode node, bool recursive)
{
    if (!node || node == FImpl->FRoot)
        return;
    node->States -= TLazyNodeStates{vsChecking, vsCutOrCopy, vsDeleting, vsHeightMeasured};
    InitNode(node);
    if (recursive)
        ReinitChildren(node, true);
}

void TBaseLazyTree::ReinitChildren(PLazyNode node, bool recursive)
{
    if (node && node != FImpl->FRoot)
        InitChildren(node);
    else
        node = FImpl->FRoot;
    for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
        ReinitNode(child, recursive);
}

void TBaseLazyTree::ResetNode(PLazyNode node)
{
    CancelEditNode();
    if (!node || node == FImpl->FRoot) {
        Clear();
        return;
    }
    DoResetNode(node);
    DeleteChildren(node, false);
    node->States -= TLazyNodeStates{vsInitialized, vsChecking, vsCutOrCopy, vsDeleting, vsExpanded,
                                    vsHasChildren, vsHeightMeasured};
    InvalidateNode(node);
}
