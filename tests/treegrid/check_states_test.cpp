// Check states: tri-state propagation down and up, refusals, radio groups and re-entry.
#include "treegrid/base_lazy_tree.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how a check state set on one node spreads: down from a tri-state parent to its children,
// up from the children to the parent, and across a group of radio buttons. The fixture keeps one
// tri-state parent with three check box children and lists the nodes that OnChecked reports. Tests
// then plug in handlers that refuse a change, alter it or start another one in the middle of it.
// The last tests look at the step before that, the choice of the next state for a click or the
// space bar, which a derived tree can override.
class TCheckTree : public TBaseLazyTree
{
public:
    using TBaseLazyTree::ChangeCheckState;
    using TBaseLazyTree::GetNextCheckState;
};

class CheckStatesTest : public ::testing::Test
{
protected:
    CheckStatesTest()
    {
        FParent = FTree.AddChild(nullptr);
        FParent->CheckType = ctTriStateCheckBox;
        for (int i = 0; i < 3; ++i) {
            FChildren[i] = FTree.AddChild(FParent);
            FChildren[i]->CheckType = ctCheckBox;
        }
        // Records the nodes in the order they are reported; a test that assigns OnChecked itself
        // turns this list off.
        FTree.OnChecked = [this](TBaseLazyTree*, PLazyNode n) { FCheckedEvents.push_back(n); };
    }
    // The states in child order, as plain integers, so that one comparison covers all three
    // children.
    std::vector<int> ChildStates() const
    {
        return {FChildren[0]->CheckState, FChildren[1]->CheckState, FChildren[2]->CheckState};
    }

    TCheckTree FTree;
    PLazyNode FParent = nullptr;
    PLazyNode FChildren[3] = {};
    std::vector<PLazyNode> FCheckedEvents;
};

TEST_F(CheckStatesTest, CheckingATriStateParentChecksItsChildren)
{
    EXPECT_TRUE(FTree.SetCheckState(FParent, csCheckedNormal));
    EXPECT_EQ(FParent->CheckState, csCheckedNormal);
    EXPECT_EQ(ChildStates(), (std::vector<int>{csCheckedNormal, csCheckedNormal, csCheckedNormal}));
    // Three children and the parent make four events; the parent comes last, after its children
    // are done.
    EXPECT_EQ(FCheckedEvents.size(), 4u);
    EXPECT_EQ(FCheckedEvents.back(), FParent);
    // Neither the tree nor the node may keep its mark of a running change once the call has
    // returned.
    EXPECT_FALSE(FTree.TreeStates().Contains(tsCheckPropagation));
    EXPECT_FALSE(FParent->States.Contains(vsChecking));
}

TEST_F(CheckStatesTest, ARefusalInTheMiddleLeavesTheParentMixed)
{
    // Refuses the middle child only. The third child is still checked, so a refusal does not stop
    // the pass over the children.
    FTree.OnChecking = [this](TBaseLazyTree*, PLazyNode n, TCheckState&, bool& allowed) {
        allowed = n != FChildren[1];
    };
    // The call reports success although the parent ends up mixed and not checked as asked.
    EXPECT_TRUE(FTree.SetCheckState(FParent, csCheckedNormal));
    EXPECT_EQ(ChildStates(), (std::vector<int>{csCheckedNormal, csUncheckedNormal, csCheckedNormal}));
    EXPECT_EQ(FParent->CheckState, csMixedNormal);
}

TEST_F(CheckStatesTest, ChildrenDecideTheParentOnTheWayUp)
{
    // The parent follows the number of checked children: 1 of 3 gives mixed, 3 checked, 2 mixed
    // again and 0 unchecked.
    FTree.SetCheckState(FChildren[0], csCheckedNormal);
    EXPECT_EQ(FParent->CheckState, csMixedNormal);
    FTree.SetCheckState(FChildren[1], csCheckedNormal);
    FTree.SetCheckState(FChildren[2], csCheckedNormal);
    EXPECT_EQ(FParent->CheckState, csCheckedNormal);
    FTree.SetCheckState(FChildren[1], csUncheckedNormal);
    EXPECT_EQ(FParent->CheckState, csMixedNormal);
    FTree.SetCheckState(FChildren[0], csUncheckedNormal);
    FTree.SetCheckState(FChildren[2], csUncheckedNormal);
    EXPECT_EQ(FParent->CheckState, csUncheckedNormal);

    // A parent that refuses what its children ask for stays as it was.
    FTree.OnChecking = [this](TBaseLazyTree*, PLazyNode n, TCheckState&, bool& allowed) {
        allowed = n != FParent;
    };
    // One checked child of three would make the parent mixed. The parent refuses, and the child's
    // own change stands all the same.
    FTree.SetCheckState(FChildren[0], csCheckedNormal);
    EXPECT_EQ(FChildren[0]->CheckState, csCheckedNormal);
    EXPECT_EQ(FParent->CheckState, csUncheckedNormal);
}

TEST_F(CheckStatesTest, TheCheckingEventMayChangeTheState)
{
    // The state arrives by reference, so the handler can replace it without refusing. Two children
    // take the checked state and the third the unchecked one, which leaves the parent mixed.
    FTree.OnChecking = [this](TBaseLazyTree*, PLazyNode n, TCheckState& s, bool&) {
        if (n == FChildren[2])
            s = csUncheckedNormal;
    };
    FTree.SetCheckState(FParent, csCheckedNormal);
    EXPECT_EQ(ChildStates(), (std::vector<int>{csCheckedNormal, csCheckedNormal, csUncheckedNormal}));
    EXPECT_EQ(FParent->CheckState, csMixedNormal);
}

TEST_F(CheckStatesTest, ReadOnlyTreesRefuseWithoutAsking)
{
    bool asked = false;
    FTree.OnChecking = [&](TBaseLazyTree*, PLazyNode, TCheckState&, bool&) { asked = true; };
    FTree.TreeOptions().SetMiscOptions(FTree.TreeOptions().MiscOptions() + TLTMiscOptions(toReadOnly));
    EXPECT_FALSE(FTree.SetCheckState(FChildren[0], csCheckedNormal));
    // The refusal comes before OnChecking is called, so a handler cannot overrule a read-only
    // tree.
    EXPECT_FALSE(asked);
    EXPECT_EQ(FChildren[0]->CheckState, csUncheckedNormal);
}

TEST_F(CheckStatesTest, RadioButtonsUncheckTheirGroupSilently)
{
    PLazyNode group = FTree.AddChild(nullptr);
    PLazyNode radios[3];
    for (PLazyNode& r : radios) {
        r = FTree.AddChild(group);
        r->CheckType = ctRadioButton;
    }
    FTree.SetCheckState(radios[0], csCheckedNormal);
    // Drops the event of the first radio button, so that the list shows only what the second
    // choice reports.
    FCheckedEvents.clear();
    FTree.SetCheckState(radios[2], csCheckedNormal);
    EXPECT_EQ(radios[0]->CheckState, csUncheckedNormal);
    EXPECT_EQ(radios[2]->CheckState, csCheckedNormal);
    // The first button lost its check, yet only the button that was chosen is reported.
    EXPECT_EQ(FCheckedEvents, (std::vector<PLazyNode>{radios[2]}));
}

TEST_F(CheckStatesTest, AChangeOfANodeAlreadyChangingIsRefused)
{
    // Starts as true, so that only a refused call inside the handler can make it false.
    bool reentry = true;
    FTree.OnChecked = [&](TBaseLazyTree*, PLazyNode n) {
        // The first child is reported while its parent's change is still running. Asking for the
        // parent again at this point must fail, and the outer change then completes as checked.
        if (n == FChildren[0])
            reentry = FTree.ChangeCheckState(FParent, csUncheckedNormal);
    };
    FTree.SetCheckState(FParent, csCheckedNormal);
    EXPECT_FALSE(reentry);
    EXPECT_EQ(FParent->CheckState, csCheckedNormal);
}

TEST_F(CheckStatesTest, ClearCheckedUnchecksEverything)
{
    FTree.SetCheckState(FParent, csCheckedNormal);
    FTree.ClearChecked();
    EXPECT_EQ(FParent->CheckState, csUncheckedNormal);
    EXPECT_EQ(ChildStates(), (std::vector<int>{csUncheckedNormal, csUncheckedNormal, csUncheckedNormal}));
}

TEST(NextCheckState, AClickTogglesABoxChecksARadioButtonAndReleasesAButton)
{
    struct TCase
    {
        TCheckType Type;
        TCheckState From, To;
    };
    // A mixed box becomes checked, and an unchecked box that is pressed counts as unchecked. A
    // radio button stays checked when clicked again, and a button ends unchecked from either
    // state.
    const TCase cases[] = {
        {ctCheckBox, csUncheckedNormal, csCheckedNormal},       {ctCheckBox, csCheckedNormal, csUncheckedNormal},
        {ctTriStateCheckBox, csMixedNormal, csCheckedNormal},   {ctTriStateCheckBox, csCheckedNormal, csUncheckedNormal},
        {ctTriStateCheckBox, csUncheckedPressed, csCheckedNormal}, {ctRadioButton, csCheckedNormal, csCheckedNormal},
        {ctRadioButton, csUncheckedNormal, csCheckedNormal},    {ctButton, csCheckedNormal, csUncheckedNormal},
        {ctButton, csUncheckedNormal, csUncheckedNormal},
    };
    TCheckTree tree;
    for (const TCase& c : cases)
        EXPECT_EQ(tree.GetNextCheckState(c.Type, c.From), c.To) << c.Type << " " << c.From;
}

// A tree whose three-state boxes cycle through the mixed state when clicked.
class TCyclingTree : public TBaseLazyTree
{
public:
    TCheckState GetNextCheckState(TCheckType checkType, TCheckState checkState) override
    {
        if (checkType != ctTriStateCheckBox)
            return TBaseLazyTree::GetNextCheckState(checkType, checkState);
        switch (checkState) {
        case csUncheckedNormal: return csCheckedNormal;
        case csCheckedNormal: return csMixedNormal;
        // The mixed state ends the cycle here, and so does any pressed state.
        default: return csUncheckedNormal;
        }
    }
};

TEST(NextCheckState, TheSpaceBarAsksTheTreeForTheNextState)
{
    TCyclingTree tree;
    tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() + toCheckSupport);
    PLazyNode node = tree.AddChild(nullptr);
    tree.SetCheckType(node, ctTriStateCheckBox);
    tree.SetFocusedNode(node);
    std::vector<int> states;
    // The node starts unchecked, so three presses go once round the cycle. The base rule takes
    // checked straight to unchecked; the mixed state in second place shows that the override was
    // asked.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&tree, Qt::Key_Space);
        states.push_back(tree.CheckState(node));
    }
    EXPECT_EQ(states, (std::vector<int>{csCheckedNormal, csMixedNormal, csUncheckedNormal}));
}

} // namespace
