// Keys on a shown tree: navigation with and without Shift and Ctrl over collapsed and expanded nodes, Tab over
// cells, the expansion keys, the space bar on a check box and the focus when its row is closed away.
#include "input_fixture.h"

#include "platform/application_help.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QScrollBar>

#include <vector>

namespace {

// A (expanded: A1, A2), B (collapsed: B1), C, D, E, F: 18-pixel rows in a 100-pixel client.
struct TKeyTree : TInputWindow
{
    // Only A is expanded, so eight rows are visible (A, A1, A2, B, C, D, E, F). At 18 pixels each
    // they need 144 pixels, more than the client has, and the paging and scrolling tests depend on
    // that overflow.
    TKeyTree() : TInputWindow(QSize(200, 104))
    {
        // Without multi-selection the Shift cases could not hold a range such as "A,A1".
        Tree->TreeOptions().SetSelectionOptions({toMultiSelect});
        PLazyNode a = Add(nullptr, {"A"});
        Add(a, {"A1"});
        Add(a, {"A2"});
        PLazyNode b = Add(nullptr, {"B"});
        Add(b, {"B1"});
        for (const char* name : {"C", "D", "E", "F"})
            Add(nullptr, {name});
        Tree->SetExpanded(a, true);
        Show();
    }
    // Puts the tree into the state a test starts from: one row that is both focused and selected.
    // Tests call it after Show(), and may call it again midway to start over from another row.
    void Focus(const char* name)
    {
        // Cleared first, because in a multi-select tree rows selected by earlier keys could
        // otherwise remain beside the new one.
        Tree->ClearSelection();
        Tree->SetFocusedNode(Node(name));
        Tree->SetSelected(Node(name), true);
    }
};

} // namespace

// Table-driven: each case focuses Start, sends one key and compares the focus and the selection
// separately, since with Shift or Ctrl they need not change together.
TEST(KeyboardInput, NavigationKeysMoveFocusAndSelection)
{
    struct TCase
    {
        const char* Start;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Focused;
        // Names joined by commas in tree order, not in the order of selecting: Shift+Up from A1
        // gives "A,A1".
        const char* Selected;
    };
    // The page cases mirror each other. Counting visible rows from 0, PageDown goes from A (0) to
    // D (5) and PageUp from F (7) to A2 (2), five rows each way.
    const TCase cases[] = {
        {"A", Qt::Key_Down, Qt::NoModifier, "A1", "A1"},
        {"A2", Qt::Key_Down, Qt::NoModifier, "B", "B"},           // over an expanded subtree's end
        {"C", Qt::Key_Up, Qt::NoModifier, "B", "B"},              // a collapsed node's children are skipped
        {"A1", Qt::Key_Up, Qt::NoModifier, "A", "A"},
        {"A", Qt::Key_Up, Qt::NoModifier, "A", "A"},              // nothing above the first row
        {"A", Qt::Key_Right, Qt::NoModifier, "A1", "A1"},         // expanded: into the first child
        {"A2", Qt::Key_Left, Qt::NoModifier, "A", "A"},           // a child: to its parent
        {"D", Qt::Key_Home, Qt::NoModifier, "A", "A"},
        {"A", Qt::Key_End, Qt::NoModifier, "F", "F"},
        {"A2", Qt::Key_Backspace, Qt::NoModifier, "A", "A"},
        {"A", Qt::Key_PageDown, Qt::NoModifier, "D", "D"},        // A to D: five 18-pixel rows fit the page
        {"F", Qt::Key_PageUp, Qt::NoModifier, "A2", "A2"},
        {"A", Qt::Key_Down, Qt::ShiftModifier, "A1", "A,A1"},
        {"A1", Qt::Key_Up, Qt::ShiftModifier, "A", "A,A1"},
        {"A2", Qt::Key_End, Qt::ShiftModifier, "F", "A2,B,C,D,E,F"},
        {"C", Qt::Key_Home, Qt::ShiftModifier, "A", "A,A1,A2,B,C"},
        {"A", Qt::Key_Down, Qt::ControlModifier, "A", "A"},       // scrolls, the focus stays
        {"C", Qt::Key_End, Qt::ControlModifier, "C", "C"},
    };
    for (const TCase& c : cases) {
        // The key is printed in hexadecimal and the modifiers in decimal, so a failing case can be
        // found in the table.
        SCOPED_TRACE(QString("%1 from %2 with %3").arg(c.Key, 0, 16).arg(c.Start).arg(int(c.Modifiers)).toStdString());
        // A new tree for each case keeps the focus, range anchor and scroll offset of one case out
        // of the next.
        TKeyTree w;
        w.Focus(c.Start);
        QTest::keyClick(w.Tree, c.Key, c.Modifiers);
        EXPECT_EQ(w.NameOf(w.Tree->FocusedNode()), c.Focused);
        EXPECT_EQ(w.Selection(), c.Selected);
    }
}

// The range is worked out anew from the fixed anchor A1 to the current focus, so moving back
// towards the anchor removes rows.
TEST(KeyboardInput, ShiftUpAfterShiftDownShrinksTheRangeBackToTheAnchor)
{
    TKeyTree w;
    w.Focus("A1");
    QTest::keyClick(w.Tree, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(w.Tree, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(w.Selection(), "A1,A2,B");
    // The focus returns from B to A2 while the anchor stays at A1, so B drops out.
    QTest::keyClick(w.Tree, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(w.Selection(), "A1,A2");
    QTest::keyClick(w.Tree, Qt::Key_Down);
    EXPECT_EQ(w.Selection(), "B") << "a plain move leaves only the new focused node selected";
}

// Right and Left each do one of two things depending on the node's state: they change the
// expansion if they can, and otherwise move the focus. The table above covers the moves from A and
// A2.
TEST(KeyboardInput, LeftAndRightCollapseAndExpandWithoutMovingTheFocus)
{
    TKeyTree w;
    w.Focus("B");
    QTest::keyClick(w.Tree, Qt::Key_Right);
    EXPECT_TRUE(w.Tree->Expanded(w.Node("B")));
    EXPECT_EQ(w.Tree->FocusedNode(), w.Node("B"));
    // B is open by now, so the same key goes into its first child instead.
    QTest::keyClick(w.Tree, Qt::Key_Right);
    EXPECT_EQ(w.Tree->FocusedNode(), w.Node("B1"));
    w.Focus("A");
    QTest::keyClick(w.Tree, Qt::Key_Left);
    EXPECT_FALSE(w.Tree->Expanded(w.Node("A")));
    EXPECT_EQ(w.Tree->FocusedNode(), w.Node("A"));
}

// Offsets run from 0 at the top down to the client height minus RangeY, a negative number. The
// steps build on each other, each starting at the offset the last one left.
TEST(KeyboardInput, CtrlKeysScrollAndKeepTheFocus)
{
    TKeyTree w;
    w.Focus("A");
    // Stops the test if all rows fit, because the offset could then never leave 0.
    ASSERT_GT(w.Tree->RangeY(), w.Tree->viewport()->height());
    QTest::keyClick(w.Tree, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(w.Tree->OffsetY(), -18) << "one default row height";
    QTest::keyClick(w.Tree, Qt::Key_PageDown, Qt::ControlModifier);
    // With a 100-pixel client and 144 pixels of rows the lowest offset is -44; a full page from
    // -18 would pass it.
    EXPECT_EQ(w.Tree->OffsetY(), w.Tree->viewport()->height() - w.Tree->RangeY()) << "a page, clamped to the end";
    QTest::keyClick(w.Tree, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w.Tree->OffsetY(), 0);
    EXPECT_EQ(w.Tree->FocusedNode(), w.Node("A"));
    EXPECT_EQ(w.Tree->verticalScrollBar()->value(), 0) << "the scroll bar follows the offset";
}

TEST(KeyboardInput, ExpansionKeysOnTheKeypadAndTheMainKeyboard)
{
    TKeyTree w;
    PLazyNode a1 = w.Node("A1");
    // A second level under A is what tells a key that opens one level from a key that opens the
    // subtree.
    w.Add(a1, {"A1a"});
    w.Focus("A");
    // The fixture leaves A expanded, so it is closed here to make the asterisk do the opening.
    w.Tree->SetExpanded(w.Node("A"), false);
    QTest::keyClick(w.Tree, Qt::Key_Asterisk);
    EXPECT_TRUE(w.Tree->Expanded(w.Node("A")) && w.Tree->Expanded(a1)) << "* expands the whole subtree";
    QTest::keyClick(w.Tree, Qt::Key_Slash, Qt::KeypadModifier);
    EXPECT_FALSE(w.Tree->Expanded(w.Node("A")) || w.Tree->Expanded(a1)) << "/ collapses the whole subtree";
    // Relies on the slash having closed A1 as well: had it closed only A, A1 would still be
    // expanded here and the one-level check would fail.
    QTest::keyClick(w.Tree, Qt::Key_Plus);
    EXPECT_TRUE(w.Tree->Expanded(w.Node("A")));
    EXPECT_FALSE(w.Tree->Expanded(a1)) << "+ opens one level";
    QTest::keyClick(w.Tree, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_FALSE(w.Tree->Expanded(w.Node("A")));
    // With Ctrl+Shift the key acts on the whole tree: B opens too, although the focus is on A.
    QTest::keyClick(w.Tree, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(w.Tree->Expanded(w.Node("A")) && w.Tree->Expanded(a1) && w.Tree->Expanded(w.Node("B")));
    QTest::keyClick(w.Tree, Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(w.Tree->Expanded(w.Node("A")) || w.Tree->Expanded(w.Node("B")));
}

TEST(KeyboardInput, TabWalksOverTheCellsOfTheRows)
{
    TInputWindow w;
    for (const char* caption : {"Name", "Group", "Date"})
        w.AddColumn(caption, 80);
    w.ShowHeader();
    w.Tree->TreeOptions().SetSelectionOptions({toExtendedFocus});
    w.Tree->SetWantTabs(true);
    w.Add(nullptr, {"R1", "g", "d"});
    w.Add(nullptr, {"R2", "g", "d"});
    w.Show();
    w.Tree->SetFocusedNode(w.Node("R1"));
    w.Tree->SetFocusedColumn(0);
    // The expected cell after each Tab, starting from R1, column 0. The presses accumulate, and
    // after the last column the walk goes on in column 0 of the next row.
    const std::pair<const char*, int> forward[] = {{"R1", 1}, {"R1", 2}, {"R2", 0}, {"R2", 1}};
    for (const auto& [node, column] : forward) {
        QTest::keyClick(w.Tree, Qt::Key_Tab);
        EXPECT_EQ(w.NameOf(w.Tree->FocusedNode()), node);
        EXPECT_EQ(w.Tree->FocusedColumn(), column);
    }
    // Qt reports Shift+Tab as Key_Backtab. Two presses go from R2, column 1 to R2, column 0 and
    // then back over the row boundary to R1, column 2.
    QTest::keyClick(w.Tree, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(w.Tree, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.Tree->FocusedNode(), w.Node("R1"));
    EXPECT_EQ(w.Tree->FocusedColumn(), 2);
    EXPECT_TRUE(w.Tree->hasFocus()) << "Tab stays in the tree while it wants tabs";
    // The focus is in R1 with R2 still ahead, so Tab leaves the tree because of this setting and
    // not because the cells have run out.
    w.Tree->SetWantTabs(false);
    QTest::keyClick(w.Tree, Qt::Key_Tab);
    EXPECT_TRUE(w.Other->hasFocus()) << "otherwise Tab moves on to the next control";
}

TEST(KeyboardInput, SpaceTogglesACheckBoxWhenTheKeyGoesUp)
{
    TKeyTree w;
    // Added to the options already set, so the other ones stay in force.
    w.Tree->TreeOptions().SetMiscOptions(w.Tree->TreeOptions().MiscOptions() + toCheckSupport);
    PLazyNode c = w.Node("C");
    w.Tree->SetCheckType(c, ctCheckBox);
    int checked = 0;
    // The comparison adds 1 for C and 0 for another node.
    w.Tree->OnChecked = [&](TBaseLazyTree*, PLazyNode node) { checked += node == c; };
    w.Focus("C");
    // Press and release are sent separately so that the pressed state between them can be seen.
    QTest::keyPress(w.Tree, Qt::Key_Space);
    EXPECT_EQ(w.Tree->CheckState(c), csUncheckedPressed);
    EXPECT_TRUE(w.Tree->TreeStates().Contains(tsKeyCheckPending));
    QTest::keyRelease(w.Tree, Qt::Key_Space);
    EXPECT_EQ(w.Tree->CheckState(c), csCheckedNormal);
    EXPECT_EQ(checked, 1);
    QTest::keyClick(w.Tree, Qt::Key_Space);
    EXPECT_EQ(w.Tree->CheckState(c), csUncheckedNormal);
    // Another key while the space bar is down releases the box unchanged.
    QTest::keyPress(w.Tree, Qt::Key_Space);
    QTest::keyClick(w.Tree, Qt::Key_Down);
    QTest::keyRelease(w.Tree, Qt::Key_Space);
    EXPECT_EQ(w.Tree->CheckState(c), csUncheckedNormal);
    // One change from the first release and one from the full click; the interrupted press adds
    // none.
    EXPECT_EQ(checked, 2);
}

TEST(KeyboardInput, ShiftKeysSelectFromTheRangeAnchorToTheNewFocus)
{
    struct TStep
    {
        Qt::Key Key;
        const char* Selected;
    };
    struct TCase
    {
        const char* Name;
        // The steps run on one tree, each from the focus the last one left. In "down, home, down"
        // the focus goes from C to D, A and B, and the last range is B to C.
        std::vector<TStep> Steps;
    };
    // Five top-level rows, C focused and selected; every Shift key selects from C to the new focus.
    const TCase cases[] = {
        {"up, end, home", {{Qt::Key_Up, "B,C"}, {Qt::Key_End, "C,D,E"}, {Qt::Key_Home, "A,B,C"}}},
        {"down, home, end", {{Qt::Key_Down, "C,D"}, {Qt::Key_Home, "A,B,C"}, {Qt::Key_End, "C,D,E"}}},
        {"down, home, down", {{Qt::Key_Down, "C,D"}, {Qt::Key_Home, "A,B,C"}, {Qt::Key_Down, "B,C"}}},
        {"up, end, up", {{Qt::Key_Up, "B,C"}, {Qt::Key_End, "C,D,E"}, {Qt::Key_Up, "C,D"}}},
        {"across the anchor", {{Qt::Key_Up, "B,C"}, {Qt::Key_Down, "C"}, {Qt::Key_Down, "C,D"}, {Qt::Key_PageUp, "C,D"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInputWindow w(QSize(200, 104));
        w.Tree->TreeOptions().SetSelectionOptions({toMultiSelect});
        for (const char* name : {"A", "B", "C", "D", "E"})
            w.Add(nullptr, {name});
        w.Show();
        w.Tree->SetFocusedNode(w.Node("C"));
        w.Tree->SetSelected(w.Node("C"), true);
        for (const TStep& step : c.Steps) {
            QTest::keyClick(w.Tree, step.Key, Qt::ShiftModifier);
            EXPECT_EQ(w.Selection(), step.Selected) << "after " << QKeySequence(step.Key).toString().toStdString();
        }
    }
}

TEST(KeyboardInput, AShiftKeyAfterACtrlClickSelectsFromTheClickedRow)
{
    TKeyTree w;
    w.Focus("A");
    QTest::mouseClick(w.Tree->viewport(), Qt::LeftButton, Qt::ControlModifier, w.LabelPoint(w.Node("C")));
    // A has to be selected as well, or the next check could not show that the Shift key drops it.
    ASSERT_EQ(w.Selection(), "A,C");
    QTest::keyClick(w.Tree, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(w.Selection(), "C,D") << "the clicked row is the anchor; rows selected before are left out";
}

// In A > A1 > A11 the focus starts on A11, which closing hides. It goes to the closed ancestor
// still in view: A1 when only A1 is closed, A when everything is.
TEST(KeyboardInput, ClosingAnAncestorOfTheFocusedNodeMovesTheFocusToIt)
{
    struct TCase
    {
        const char* Name;
        bool ByClick; // a click on A1's button, else Ctrl+Shift+Minus
        bool MultiSelect;
        const char* Focused;
        // With multi-selection the hidden A11 stays selected while the focus moves; with single
        // selection the selection follows the focus.
        const char* Selected;
    };
    const TCase cases[] = {
        {"all closed, single selection", false, false, "A", "A"},
        {"all closed, multi-selection", false, true, "A", "A11"},
        {"button click, single selection", true, false, "A1", "A1"},
        {"button click, multi-selection", true, true, "A1", "A11"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInputWindow w(QSize(200, 104));
        w.Tree->TreeOptions().SetSelectionOptions(c.MultiSelect ? TLTSelectionOptions{toMultiSelect}
                                                                : TLTSelectionOptions{});
        w.Tree->TreeOptions().SetMiscOptions(w.Tree->TreeOptions().MiscOptions() + toCheckSupport);
        PLazyNode a = w.Add(nullptr, {"A"});
        PLazyNode a1 = w.Add(a, {"A1"});
        PLazyNode a11 = w.Add(a1, {"A11"});
        w.Add(nullptr, {"B"});
        w.Tree->FullExpand();
        for (PLazyNode node : {a, a1, a11})
            w.Tree->SetCheckType(node, ctCheckBox);
        w.Show();
        w.Tree->SetFocusedNode(a11);
        w.Tree->SetSelected(a11, true);
        if (c.ByClick) {
            const QRect row = w.Tree->GetDisplayRect(a1, NoColumn, false);
            // A1 is one level deep, so its button lies in the second indent step and the click
            // goes to the middle of it: with an indent of 18, x is 18 + 9 = 27.
            QTest::mouseClick(w.Tree->viewport(), Qt::LeftButton, {},
                              QPoint(w.Tree->Indent() + w.Tree->Indent() / 2, row.center().y()));
            // Had the click missed the button, the focus checks below would say nothing about
            // closing a node.
            ASSERT_FALSE(w.Tree->Expanded(a1));
        } else {
            QTest::keyClick(w.Tree, Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier);
            ASSERT_FALSE(w.Tree->Expanded(a));
        }
        EXPECT_EQ(w.NameOf(w.Tree->FocusedNode()), c.Focused);
        EXPECT_EQ(w.Selection(), c.Selected);
        QTest::keyClick(w.Tree, Qt::Key_Space);
        EXPECT_EQ(w.Tree->CheckState(w.Node(c.Focused)), csCheckedNormal) << "the space bar checks the row in view";
        // A11 may still be selected here, yet the space bar acts on the focused node alone.
        EXPECT_EQ(w.Tree->CheckState(a11), csUncheckedNormal);
        // Either way B is the next visible row, since what lies below the focused node is closed.
        QTest::keyClick(w.Tree, Qt::Key_Down);
        EXPECT_EQ(w.NameOf(w.Tree->FocusedNode()), "B") << "the keys move on from there";
    }
}

TEST(KeyboardInput, F1OpensTheHelpAtTheContextOfTheNodeOrTheTreeOrItsParents)
{
    // The window's F1 shortcut shows the window's context (5); the tree asks its handler first, from the focused
    // node up its parents, then itself and its parent controls.
    struct TCase
    {
        bool handler;
        int parentNodeContext;
        int treeContext;
        // The one context F1 must open; a context of 0 counts as none and passes the search on.
        int expected;
        const char* why;
    };
    const TCase cases[] = {
        {true, 42, 7, 42, "the parent node's context wins over the tree's"},
        {true, 0, 7, 7, "no node context: the tree's own"},
        {true, 0, 0, 5, "neither: the window's"},
        {false, 42, 7, 7, "without a handler the window's F1 finds the tree's own context"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TInputWindow w;
        PLazyNode parent = w.Add(nullptr, {"Parent"});
        PLazyNode child = w.Add(parent, {"Child"});
        w.Tree->SetExpanded(parent, true);
        SetControlHelpContext(&w.Form, 5);
        SetControlHelpContext(w.Tree, c.treeContext);
        InstallHelpKey(&w.Form);
        if (c.handler)
            w.Tree->OnGetHelpContext = [&](TBaseLazyTree*, PLazyNode node, TColumnIndex, int& context) {
                // Only the parent gets a context. For the focused child the value is left
                // untouched, which sends the search up to the parent.
                if (node == parent)
                    context = c.parentNodeContext;
            };
        std::vector<int> shown;
        // The handler is application-wide and refers to the local list, so the previous one is put
        // back before this round ends.
        THelpHandler previous = SetApplicationHelpHandler([&](int context) {
            shown.push_back(context);
            return true;
        });
        w.Show();
        w.Tree->SetFocusedNode(child);
        QTest::keyClick(w.Tree, Qt::Key_F1);
        SetApplicationHelpHandler(previous);
        // Comparing the whole list also fails if the help opens twice or not at all.
        EXPECT_EQ(shown, std::vector<int>{c.expected});
    }
}
