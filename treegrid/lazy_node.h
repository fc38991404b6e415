// The node record of the tree grid, its state sets and the small enumerations of the tree core.
#pragma once

#include "platform/flag_set.h"

#include <atomic>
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

// One node. The internal data area follows the record, then the user data area (both
// aligned for any type); the tree allocates and frees the whole block.
struct TLazyNode
{
    std::uint32_t Index = 0;
    std::uint32_t ChildCount = 0;
    std::uint16_t NodeHeight = 0;
    TLazyNodeStateField States;
    std::uint8_t Align = 50;
    std::uint8_t CheckState = csUncheckedNormal;
    std::uint8_t CheckType = ctNone;
    std::uint8_t Dummy = 0;
    std::uint32_t TotalCount = 1;
    std::uint32_t TotalHeight = 0;
    TLazyNode* Parent = nullptr;       // top-level nodes point to the hidden root; the root to nothing
    TLazyNode* PrevSibling = nullptr;
    TLazyNode* NextSibling = nullptr;
    TLazyNode* FirstChild = nullptr;
    TLazyNode* LastChild = nullptr;
};
using PLazyNode = TLazyNode*;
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
