// A new tree's defaults, its option sets and the node record's user data area.
#include "tests/treegrid/tree_fixture.h"

#include <stdexcept>
#include <utility>
#include <vector>

// Checks the settings, options, states and node records of a bare tree, with trees that each test
// builds for itself. Tests set properties or make nodes, then read the result back directly or
// through handlers that count events. Much rests on when a node is initialised: GetFirst and
// GetNext initialise the nodes they reach, while the NoInit walks leave them alone. OnFreeNode is
// heard for initialised nodes and for nodes given user data when added, so the expected counts
// depend on which walk a test used before.
TEST(TreeCore, NewTreeDefaults)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    EXPECT_EQ(t.RootNodeCount(), 0u);
    EXPECT_EQ(t.TotalCount(), 0u);
    EXPECT_EQ(t.VisibleCount(), 0u);
    EXPECT_EQ(t.FocusedNode(), nullptr);
    EXPECT_EQ(t.FocusedColumn(), NoColumn);
    // The root's own height is included even with no nodes, while the counts above leave the root
    // out.
    EXPECT_EQ(t.RootNode()->TotalHeight, 18u);
    EXPECT_EQ(t.RootNode()->NodeHeight, 18);
    EXPECT_TRUE(t.RootNode()->States.Get().ContainsAll({vsInitialized, vsExpanded, vsHasChildren, vsVisible}));
    EXPECT_EQ(t.DefaultNodeHeight(), 18);
    EXPECT_EQ(t.Indent(), 18);
    EXPECT_EQ(t.Margin(), 4);
    EXPECT_EQ(t.TextMargin(), 4);
    // -1 stands for a size not settled yet; the first nodes made cause OnGetNodeDataSize to be
    // asked.
    EXPECT_EQ(t.NodeDataSize(), -1);
    EXPECT_EQ(t.EditDelay(), 1000);
    EXPECT_EQ(t.AnimationDuration(), 200);
    EXPECT_EQ(t.ChangeDelay(), 0);
    EXPECT_EQ(t.AutoExpandDelay(), 1000);
    EXPECT_EQ(t.AutoScrollDelay(), 1000);
    EXPECT_EQ(t.AutoScrollInterval(), 1);
    EXPECT_EQ(t.SearchTimeout(), 1000);
    EXPECT_EQ(t.NodeAlignment(), naProportional);
    EXPECT_EQ(t.SelectionCurveRadius(), 0);
    EXPECT_EQ(t.BottomSpace(), 0);
    EXPECT_EQ(t.OffsetX(), 0);
    EXPECT_EQ(t.OffsetY(), 0);
    EXPECT_EQ(t.UpdateCount(), 0);
    EXPECT_FALSE(t.SelectionLocked());
    EXPECT_EQ(t.SelectionBlendFactor(), 128);
    EXPECT_EQ(t.DragWidth(), 200);
    EXPECT_EQ(t.DragHeight(), 350);
    EXPECT_EQ(t.DefaultPasteMode(), amAddChildLast);
    EXPECT_EQ(t.SelectedCount(), 0);
    // Comparing the whole set catches any state left over from construction, not just a particular
    // one.
    EXPECT_EQ(t.TreeStates(), TLazyTreeStates());
    // Every tree has its header, without columns at first.
    ASSERT_NE(t.Header(), nullptr);
    EXPECT_EQ(t.Header()->Treeview(), &t);
    EXPECT_EQ(t.Header()->ColumnCount(), 0);
    EXPECT_EQ(t.Header()->MainColumn(), NoColumn);
    EXPECT_EQ(t.Color(), clWindow);
}

TEST(TreeCore, OptionDefaultsAndColours)
{
    TTreeHarness h;
    const TCustomLazyTreeOptions& o = h.tree.TreeOptions();
    // The number pins the bit positions and the set below pins the names. 7008 is 4096 + 2048 +
    // 512 + 256 + 64 + 32, six bits for six options. Moving an option to another bit would still
    // pass the comparison by name but fail here.
    EXPECT_EQ(o.PaintOptions().Bits(), 7008u);
    EXPECT_EQ(o.PaintOptions(),
              TLTPaintOptions({toShowButtons, toShowDropmark, toShowRoot, toShowTreeLines, toThemeAware,
                               toUseBlendedImages}));
    EXPECT_EQ(o.AutoOptions().Bits(), 329u);
    EXPECT_EQ(o.AutoOptions(),
              TLTAutoOptions({toAutoDropExpand, toAutoScrollOnExpand, toAutoTristateTracking, toAutoDeleteMovedNodes}));
    EXPECT_EQ(o.MiscOptions().Bits(), 16809u);
    EXPECT_EQ(o.MiscOptions(), TLTMiscOptions({toAcceptOLEDrop, toFullRepaintOnResize, toInitOnSave,
                                               toToggleOnDblClick, toWheelPanning, toEditOnClick}));
    EXPECT_TRUE(o.SelectionOptions().Empty());
    EXPECT_TRUE(o.AnimationOptions().Empty());
    EXPECT_EQ(o.ExportMode(), emAll);

    TLTColors& c = h.tree.Colors();
    // The position in this array is the colour index, so the order matters. The 15 entries cover 0
    // to 14, which makes 15 the first index refused below.
    const TColor colours[TLTColors::Count] = {
        clBtnShadow, clHighlight, clHighlight, clHighlight,
        clBtnFace,   clBtnShadow, clBtnFace,   clBtnFace,
        clWindowText, clHighlight, clBtnFace,  clHighlight,
        clHighlight, clHighlight, clBtnShadow};
    for (int i = 0; i < TLTColors::Count; ++i)
        EXPECT_EQ(c.Color(i), colours[i]) << "colour " << i;
    EXPECT_EQ(TLTColors::HeaderHotColor, 14);
    EXPECT_THROW(c.Color(15), std::out_of_range);
    EXPECT_THROW(c.SetColor(-1, 0), std::out_of_range);

    TScrollBarOptions& s = h.tree.ScrollBarOptions();
    EXPECT_EQ(s.ScrollBars(), ssBoth);
    EXPECT_FALSE(s.AlwaysVisible());
    EXPECT_EQ(s.HorizontalIncrement(), 20);
    EXPECT_EQ(s.VerticalIncrement(), 20);
    // An increment of 0 is raised to 1 rather than refused.
    s.SetVerticalIncrement(0);
    EXPECT_EQ(s.VerticalIncrement(), 1);
}

// Setters treat bad values in different ways: a data size below -1 becomes -1, a default height of
// 0 leaves the old one, and a node height out of range throws.
TEST(TreeCore, PropertySettersClampAndReact)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    t.SetNodeDataSize(-2);
    EXPECT_EQ(t.NodeDataSize(), -1);

    t.SetRootNodeCount(2);
    PLazyNode first = t.GetFirstNoInit();
    t.SetDefaultNodeHeight(0);
    EXPECT_EQ(t.DefaultNodeHeight(), 18);
    // The new default reaches the root at once, but other nodes only when they are made later.
    t.SetDefaultNodeHeight(30);
    EXPECT_EQ(first->NodeHeight, 18) << "existing nodes keep their heights";
    EXPECT_EQ(t.RootNode()->NodeHeight, 30);
    EXPECT_TRUE(t.TreeStates().Contains(tsNeedScale));

    // The duration setter also switches toAnimatedToggle. A new tree has the duration 200 with the
    // option off, so it is the call with 200 that turns it on, not the value alone.
    t.SetAnimationDuration(0);
    EXPECT_FALSE(t.TreeOptions().AnimationOptions().Contains(toAnimatedToggle));
    t.SetAnimationDuration(200);
    EXPECT_TRUE(t.TreeOptions().AnimationOptions().Contains(toAnimatedToggle));

    EXPECT_THROW(t.SetNodeHeight(first, 70000), std::out_of_range);
    EXPECT_THROW(t.SetNodeHeight(first, -1), std::out_of_range);
    EXPECT_EQ(first->NodeHeight, 18);
}

TEST(TreeCore, NodeDataSizeAskedOnceAndRecreatesNodes)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    int asked = 0;
    // The handler has to be in place before the first nodes are made, because that is when the
    // size is asked. The answer is then kept, so five nodes cost one question.
    t.OnGetNodeDataSize = [&](TBaseLazyTree*, int& size) {
        ++asked;
        size = 24;
    };
    int freed = 0;
    t.OnFreeNode = [&](TBaseLazyTree*, PLazyNode) { ++freed; };
    t.SetRootNodeCount(5);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(t.NodeDataSize(), 24);
    // Initialises this node alone; the other four stay uninitialised, which is why the later
    // recreation reports one freeing instead of five.
    PLazyNode node = t.GetFirst();
    ASSERT_NE(t.GetNodeData(node), nullptr);
    // The user data has to suit any ordinary type an application places there, so its address must
    // be a multiple of the strictest standard alignment.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(t.GetNodeData(node)) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(t.GetNodeData(t.RootNode()), nullptr);
    EXPECT_EQ(t.GetNodeData(nullptr), nullptr);
    for (PLazyNode n = t.GetFirstNoInit(); n; n = t.GetNextNoInit(n))
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(static_cast<unsigned char*>(t.GetNodeData(n))[i], 0) << "user data starts zeroed";

    // A new size replaces the existing nodes, so pointers taken before this call, such as node,
    // must not be used after it. The count of five survives, the initialised state does not.
    t.SetNodeDataSize(64);
    EXPECT_EQ(freed, 1) << "only the initialised node reports its freeing";
    EXPECT_EQ(t.RootNodeCount(), 5u);
    for (PLazyNode n = t.GetFirstNoInit(); n; n = t.GetNextNoInit(n))
        EXPECT_FALSE(n->States.Contains(vsInitialized));
}

// Reserving internal space moves the user data further back in the record, so nodes must be remade
// even in a read-only tree. A mere change of the user data size is refused there.
TEST(TreeCore, GrowingTheRecordsRecreatesTheNodesAlsoWhenReadOnly)
{
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        TTreeHarness h;
        TTestTree& t = h.tree;
        t.SetNodeDataSize(8);
        t.SetRootNodeCount(3);
        PLazyNode first = t.GetFirst();
        t.SetChildCount(first, 2);
        // Five rows are visible now, three top-level nodes and two children. After the recreation
        // only the three top-level ones remain, hence the visible count of 3 below.
        t.SetExpanded(first, true);
        int freed = 0;
        t.OnFreeNode = [&](TBaseLazyTree*, PLazyNode) { ++freed; };
        if (readOnly)
            t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() + toReadOnly);
        const int offset = t.ReserveInternalDataArea(12);
        // Reserving 0 bytes takes no space and answers the next free offset, which is where the 12
        // bytes end. Offsets count from the start of the node record, as the comparison with
        // GetNodeData below relies on.
        const int next = t.ReserveInternalDataArea(0);
        EXPECT_EQ(next - offset, 12);
        EXPECT_EQ(freed, 1) << "the old nodes went, reporting only the initialised one";
        EXPECT_EQ(t.RootNodeCount(), 3u);
        EXPECT_EQ(t.VisibleCount(), 3u);
        EXPECT_EQ(t.TreeOptions().MiscOptions().Contains(toReadOnly), readOnly);
        for (PLazyNode n = t.GetFirstNoInit(); n; n = t.GetNextNoInit(n)) {
            EXPECT_EQ(n->Parent, t.RootNode());
            EXPECT_EQ(TBaseLazyTree::TreeFromNode(n), &t);
            EXPECT_GE(static_cast<char*>(t.GetNodeData(n)) - reinterpret_cast<char*>(n), next)
                << "user data lies behind the internal data";
        }
        ExpectConsistent(t);

        t.SetNodeDataSize(32);
        EXPECT_EQ(t.NodeDataSize(), readOnly ? 8 : 32) << "read-only nodes keep the size they were made with";
        EXPECT_EQ(t.RootNodeCount(), 3u);
    }
}

TEST(TreeCore, UserDataAtAddTimeIsPointerSizedAndCheckedFirst)
{
    TTreeHarness h;
    TBaseLazyTree& t = h.tree;
    // Four bytes are too few for an eight-byte pointer, so both ways of adding a node must refuse
    // the initial user data.
    t.SetNodeDataSize(4);
    int structureChanges = 0;
    t.OnStructureChange = [&](TBaseLazyTree*, PLazyNode, TChangeReason) { ++structureChanges; };
    int value = 0;
    // Caught by hand because the message and the help context are both checked, which EXPECT_THROW
    // alone cannot do.
    try {
        t.AddChild(nullptr, &value);
        FAIL() << "expected the lack of user data space to be reported";
    } catch (const ELazyTreeError& e) {
        EXPECT_STREQ(e.what(),
                     "Cannot set initial user data because there is not enough user data space allocated.");
        EXPECT_EQ(e.HelpContext(), 2008);
    }
    EXPECT_THROW(t.InsertNode(nullptr, amAddChildLast, &value), ELazyTreeError);
    EXPECT_EQ(t.RootNodeCount(), 0u) << "a refused add leaves no node behind";
    // No event either: the space is checked before the structure is touched.
    EXPECT_EQ(structureChanges, 0);

    t.SetNodeDataSize(sizeof(void*));
    PLazyNode added = t.AddChild(nullptr, &value);
    // The counter's address serves only as a second, distinct pointer value.
    PLazyNode inserted = t.InsertNode(added, amInsertBefore, &structureChanges);
    EXPECT_EQ(*t.GetNodeData<void*>(added), &value) << "the whole pointer is kept";
    EXPECT_EQ(*t.GetNodeData<void*>(inserted), &structureChanges);
    EXPECT_TRUE(added->States.Contains(vsInitialUserData));

    int freed = 0;
    t.OnFreeNode = [&](TBaseLazyTree*, PLazyNode) { ++freed; };
    t.Clear();
    EXPECT_EQ(freed, 2) << "nodes with initial user data report their freeing though never initialised";
}

// An event is due when a state to enter is absent or a state to leave is present; calls that would
// alter nothing stay silent.
TEST(TreeCore, StateChangeEventOnlyForRealChanges)
{
    TTreeHarness h;
    std::vector<std::pair<TLazyTreeStates, TLazyTreeStates>> events;
    h.tree.OnStateChange = [&](TBaseLazyTree*, TLazyTreeStates enter, TLazyTreeStates leave) {
        events.emplace_back(enter, leave);
    };
    h.tree.DoStateChange({tsHint}, {});
    h.tree.DoStateChange({tsHint}, {});
    EXPECT_EQ(events.size(), 1u);
    // Entering counts as a change although the same call leaves the state again, so the event
    // comes while the final states equal the earlier ones.
    h.tree.DoStateChange({tsSizing}, {tsSizing});
    EXPECT_FALSE(h.tree.TreeStates().Contains(tsSizing)) << "a state both entered and left ends up left";
    EXPECT_EQ(events.size(), 2u);
    h.tree.DoStateChange({}, {tsSizing});
    EXPECT_EQ(events.size(), 2u) << "leaving an absent state changes nothing";
    h.tree.DoStateChange({}, {tsHint});
    EXPECT_EQ(events.size(), 3u);
    EXPECT_FALSE(h.tree.TreeStates().Contains(tsHint));

    // The event comes before the change; a failing handler does not stop it.
    h.tree.OnStateChange = [&](TBaseLazyTree* sender, TLazyTreeStates, TLazyTreeStates) {
        EXPECT_FALSE(sender->TreeStates().Contains(tsHint));
        throw std::runtime_error("handler failed");
    };
    // tsHint was left above, so entering it is a real change and the handler runs. The exception
    // reaches the caller, yet the state is entered all the same.
    EXPECT_THROW(h.tree.DoStateChange({tsHint}, {}), std::runtime_error);
    EXPECT_TRUE(h.tree.TreeStates().Contains(tsHint));
}

// Two trees are used so that an answer taken from the wrong tree would show. A nested node, a root
// node and null are all asked.
TEST(TreeCore, OwnerTreeFoundFromAnyNode)
{
    TTreeHarness a, b;
    a.tree.SetRootNodeCount(1);
    PLazyNode child = a.tree.AddChild(a.tree.GetFirst());
    EXPECT_EQ(TBaseLazyTree::TreeFromNode(child), &a.tree);
    EXPECT_EQ(TBaseLazyTree::TreeFromNode(b.tree.RootNode()), &b.tree);
    EXPECT_EQ(TBaseLazyTree::TreeFromNode(nullptr), nullptr);
}

// The number of top-level nodes travels as a setting: the target makes four nodes of its own, and
// the source's initialised first node has no effect on them.
TEST(TreeCore, AssignCopiesSettingsNotNodes)
{
    TTreeHarness source, target;
    source.tree.SetChangeDelay(70);
    source.tree.SetIndent(25);
    source.tree.SetDefaultNodeHeight(22);
    source.tree.SetNodeDataSize(16);
    source.tree.Colors().SetColor(TLTColors::GridLineColor, 0x123456);
    source.tree.TreeOptions().SetSelectionOptions({toMultiSelect, toFullRowSelect});
    source.tree.ScrollBarOptions().SetScrollBars(ssVertical);
    source.tree.SetRootNodeCount(4);
    source.tree.GetFirst();
    target.tree.Assign(source.tree);
    EXPECT_EQ(target.tree.ChangeDelay(), 70);
    EXPECT_EQ(target.tree.Indent(), 25);
    EXPECT_EQ(target.tree.DefaultNodeHeight(), 22);
    EXPECT_EQ(target.tree.NodeDataSize(), 16);
    EXPECT_EQ(target.tree.Colors().Color(TLTColors::GridLineColor), 0x123456);
    EXPECT_EQ(target.tree.TreeOptions().SelectionOptions(), TLTSelectionOptions({toMultiSelect, toFullRowSelect}));
    EXPECT_EQ(target.tree.ScrollBarOptions().ScrollBars(), ssVertical);
    EXPECT_EQ(target.tree.RootNodeCount(), 4u);
    EXPECT_FALSE(target.tree.GetFirstNoInit()->States.Contains(vsInitialized)) << "new nodes of its own";
    // Existing nodes keep their heights when the default changes, so 22 here shows that the
    // default height was set before the new nodes were made.
    EXPECT_EQ(target.tree.GetFirstNoInit()->NodeHeight, 22);

    TTreeHarness readOnly;
    readOnly.tree.TreeOptions().SetMiscOptions(readOnly.tree.TreeOptions().MiscOptions() + toReadOnly);
    readOnly.tree.Assign(source.tree);
    EXPECT_EQ(readOnly.tree.Indent(), 18) << "a read-only tree takes nothing";
}

TEST(TreeCore, AFailingFreeNodeHandlerNeitherLeaksNodesNorEndsTheProgram)
{
    // Declared outside the block because it is read after the tree has been destroyed.
    int freed = 0;
    {
        TTreeHarness h;
        h.tree.OnFreeNode = [&](TBaseLazyTree*, PLazyNode) {
            // Counted before the throw, so failing calls are included.
            ++freed;
            throw std::runtime_error("handler failed");
        };
        h.tree.SetRootNodeCount(3);
        // The empty loop initialises all three nodes; uninitialised ones would be freed without
        // calling the handler.
        for (PLazyNode n = h.tree.GetFirst(); n; n = h.tree.GetNext(n)) {
        }
        // Outside destruction the failure reaches the caller, and the node is gone all the same.
        EXPECT_THROW(h.tree.DeleteNode(h.tree.GetFirst()), std::runtime_error);
        EXPECT_EQ(freed, 1);
        // One of the three nodes is gone despite the exception, and the remaining two bring the
        // count from 1 to 3 when the tree is destroyed.
        EXPECT_EQ(h.tree.RootNode()->ChildCount, 2u);
        ExpectConsistent(h.tree);
    }
    // Destroying the tree reports the failures and frees the other two nodes.
    EXPECT_EQ(freed, 3);
}
