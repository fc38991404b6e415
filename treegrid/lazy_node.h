// The node record of the tree grid, its state sets and the small enumerations of the tree core.
#pragma once

#include "platform/flag_set.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>
#include <QString>

class TBaseLazyTree;

// Node states in bit order.
enum TLazyNodeState : unsigned {
    vsInitialized, vsChecking, vsCutOrCopy, vsDisabled, vsDeleting, vsExpanded, vsHasChildren,
    vsVisible, vsSelected, vsInitialUserData, vsAllChildrenHidden, vsClearing, vsMultiline,
    vsHeightMeasured, vsToggling, vsHidden
};
using TLazyNodeStates = TFlagSet<TLazyNodeState>;

// States the node initialisation event may ask for.
enum TLazyNodeInitState : unsigned { ivsDisabled, ivsExpanded, ivsHasChildren, ivsMultiline, ivsSelected };
using TLazyNodeInitStates = TFlagSet<TLazyNodeInitState>;

enum TCheckType : std::uint8_t { ctNone, ctTriStateCheckBox, ctCheckBox, ctRadioButton, ctButton };
enum TCheckState : std::uint8_t {
    csUncheckedNormal, csUncheckedPressed, csCheckedNormal, csCheckedPressed, csMixedNormal, csMixedPressed
};
enum TLTNodeAttachMode { amNoWhere, amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast };
enum TChangeReason { crIgnore, crAccumulated, crChildAdded, crChildDeleted, crNodeAdded, crNodeCopied, crNodeMoved };
enum TLTUpdateState { usBegin, usBeginSynch, usSynch, usUpdate, usEnd, usEndSynch };
enum TSortDirection { sdAscending, sdDescending };
enum TNodeAlignment { naFromBottom, naFromTop, naProportional };

using TColumnIndex = std::int32_t;
constexpr TColumnIndex NoColumn = -1;
constexpr TColumnIndex InvalidColumn = -2;

// The states of one node. The position-cache worker reads them while the user-interface
// thread may flip other bits (selection, cut/copy marks), so the bits are kept in a relaxed
// atomic; all writes come from the user-interface thread.
class TLazyNodeStateField
{
public:
    TLazyNodeStateField() = default;
    TLazyNodeStateField(const TLazyNodeStateField&) = delete;
    TLazyNodeStateField& operator=(const TLazyNodeStateField&) = delete;

    operator TLazyNodeStates() const { return Get(); }
    TLazyNodeStates Get() const { return TLazyNodeStates::FromBits(FBits.load(std::memory_order_relaxed)); }
    TLazyNodeStateField& operator=(TLazyNodeStates s) { Store(s.Bits()); return *this; }
    TLazyNodeStateField& operator+=(TLazyNodeStates s) { Store(Get().Bits() | s.Bits()); return *this; }
    TLazyNodeStateField& operator-=(TLazyNodeStates s) { Store(Get().Bits() & ~s.Bits()); return *this; }
    bool Contains(TLazyNodeState s) const { return Get().Contains(s); }
    bool Intersects(TLazyNodeStates s) const { return Get().Intersects(s); }
    void Set(TLazyNodeState s, bool on) { TLazyNodeStates v = Get(); v.Set(s, on); Store(v.Bits()); }

private:
    void Store(std::uint64_t bits) { FBits.store(static_cast<std::uint16_t>(bits), std::memory_order_relaxed); }
    std::atomic<std::uint16_t> FBits{0};
};

// A node's position among its siblings, read like the number it holds. Inserting or removing a
// sibling does not renumber the siblings behind it at once: it marks their parent, and the first read
// of an index under a marked parent renumbers the whole chain, so that a run of inserts before the
// first of many siblings costs one walk instead of one walk each.
class TLazyNodeIndex
{
public:
    TLazyNodeIndex() = default;
    TLazyNodeIndex& operator=(std::uint32_t index)
    {
        FValue = index;
        return *this;
    }
    TLazyNodeIndex& operator=(const TLazyNodeIndex& other)
    {
        FValue = other;
        return *this;
    }
    inline operator std::uint32_t() const;
    // The number as stored, current or not (for the code that keeps the numbers).
    std::uint32_t Stored() const { return FValue; }

private:
    std::uint32_t FValue = 0;
};

// One node. The internal data area follows the record, then the user data area (both
// aligned for any type); the tree allocates and frees the whole block.
struct TLazyNode
{
    TLazyNodeIndex Index;
    std::uint32_t ChildCount = 0;
    std::uint16_t NodeHeight = 0;
    TLazyNodeStateField States;
    std::uint8_t Align = 50;
    std::uint8_t CheckState = csUncheckedNormal;
    std::uint8_t CheckType = ctNone;
    // Set while the Index values of the children may lag behind their order.
    bool ChildIndexesStale = false;
    std::uint32_t TotalCount = 1;
    std::uint32_t TotalHeight = 0;
    TLazyNode* Parent = nullptr;       // top-level nodes point to the hidden root; the root to nothing
    TLazyNode* PrevSibling = nullptr;
    TLazyNode* NextSibling = nullptr;
    TLazyNode* FirstChild = nullptr;
    TLazyNode* LastChild = nullptr;
};
using PLazyNode = TLazyNode*;

// Numbers the children of a node 0, 1, 2 ... in chain order and clears its mark.
void RenumberChildren(TLazyNode* parent);

inline TLazyNodeIndex::operator std::uint32_t() const
{
    static_assert(offsetof(TLazyNode, Index) == 0, "the index finds its node at its own address");
    const TLazyNode* node = reinterpret_cast<const TLazyNode*>(this);
    if (node->Parent && node->Parent->ChildIndexesStale) [[unlikely]]
        RenumberChildren(node->Parent);
    return FValue;
}
using TNodeArray = std::vector<PLazyNode>;

// Misuse of a tree reported with a fixed message and a help context.
class ELazyTreeError : public std::runtime_error
{
public:
    ELazyTreeError(const char* message, int helpContext)
        : std::runtime_error(message), FHelpContext(helpContext) {}
    int HelpContext() const { return FHelpContext; }

private:
    int FHelpContext;
};
