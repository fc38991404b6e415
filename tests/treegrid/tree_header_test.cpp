// The tree and its header as one control: creation, window lifecycle, header events and resources.
#include "platform/image_list.h"
#include "treegrid/base_lazy_tree.h"
#include "treegrid/string_tree/lazy_string_tree.h"
#include "treegrid/tree_resources.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QPoint>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Checks the tree and its header as one control by changing one of them and reading the effect on
// the other. TShownTree counts edit cancels, AddColumns fills the header, and ShowTree creates the
// window, after which header sizes can be compared with the viewport. Some settings made before
// ShowTree wait for the window, so the order of these calls is part of what is tested. The event
// tests install a handler on the tree and trigger it through the header or a dispatcher. The last
// test brings its own classes in through factory methods and follows them through copying, reading
// and window creation.
class TShownTree : public TBaseLazyTree
{
public:
    int EditCancels = 0;
    using TBaseLazyTree::ChangeCheckState;

protected:
    // Counts the call without running the base method, so a test can see that an edit was told to
    // end although no editor is open.
    void CancelEditNode() override { ++EditCancels; }
};

// The size is set before showing, so the window starts with it. The event round afterwards lets
// pending show and resize events run before the caller measures anything.
void ShowTree(TBaseLazyTree& tree, int width, int height)
{
    tree.resize(width, height);
    tree.show();
    QApplication::processEvents();
}

// The width goes to the column that Add has just returned, so {40, 40} makes columns 0 and 1 with
// 40 each.
void AddColumns(TLTHeader* header, std::initializer_list<int> widths)
{
    for (int w : widths)
        header->Columns().Add()->SetWidth(w);
}

TEST(TreeHeader, WindowCreationAppliesWhatWaitedForTheWindow)
{
    TShownTree tree;
    TLTHeader* header = tree.Header();
    header->SetHeight(5); // no window yet: stored unchecked
    EXPECT_EQ(header->Height(), 5);
    EXPECT_TRUE(header->States().Contains(hsNeedScaling));
    AddColumns(header, {40, 40});
    // There is no client width to fill yet, so the auto-size column can only take its final width
    // once ShowTree has run.
    header->SetAutoSizeIndex(1);
    header->SetOptions(header->Options() + TLTHeaderOptions{hoVisible, hoAutoResize});

    ShowTree(tree, 300, 200);
    EXPECT_EQ(header->Height(), 10); // the minimum height applies once the window exists
    EXPECT_FALSE(header->States().Contains(hsNeedScaling));
    // The header strip sits above the client area.
    EXPECT_EQ(tree.viewport()->y(), tree.frameWidth() + 10);
    // The auto-size column fills the client width, and follows it when the window changes size.
    EXPECT_EQ(header->Columns().TotalWidth(), tree.viewport()->width());
    // The auto-size column 1 takes up the whole difference in width, which is why column 0 still
    // has its 40 below.
    tree.resize(420, 200);
    QApplication::processEvents();
    EXPECT_EQ(header->Columns().TotalWidth(), tree.viewport()->width());
    EXPECT_EQ(header->Columns()[0]->Width(), 40);

    // Hiding the header gives its 10 pixels back, and the client area starts directly at the frame
    // again.
    header->SetOptions(header->Options() - TLTHeaderOptions{hoVisible});
    EXPECT_EQ(tree.viewport()->y(), tree.frameWidth());
}

TEST(TreeHeader, AnImageListFreedBeforeTheTreeLeavesTheHeaderWithoutImages)
{
    TShownTree tree;
    TLTHeader* header = tree.Header();
    {
        // The inner block destroys the list while the tree lives on. The header has to drop its
        // pointer at that moment, or Images() would return the address of a dead object.
        TImageList images;
        header->SetImages(&images);
        EXPECT_EQ(header->Images(), &images);
    }
    EXPECT_EQ(header->Images(), nullptr);
    TImageList other;
    header->SetImages(&other);
    EXPECT_EQ(header->Images(), &other);
}

TEST(TreeHeader, AnImageListOutlivingItsTreesNoLongerCallsThem)
{
    // Declared outside the block so that it outlives the tree. The same list is given to the tree
    // three times and to the header once, and each of these links has to end with the tree.
    TImageList shared;
    {
        TShownTree tree;
        tree.SetImages(&shared);
        tree.SetStateImages(&shared);
        tree.SetCustomCheckImages(&shared);
        tree.Header()->SetImages(&shared);
    }
    shared.Add(QImage(16, 16, QImage::Format_ARGB32)); // a change after the trees went must reach no one
    TShownTree again;
    again.SetImages(&shared);
    EXPECT_EQ(again.Images(), &shared);
}

TEST(TreeHeader, SpringColumnsFollowTheWindowWidth)
{
    TShownTree tree;
    TLTHeader* header = tree.Header();
    AddColumns(header, {50, 50, 50});
    // The header option is paired with coAutoSpring on columns 0 and 2. Column 1 goes without it
    // and keeps its 50.
    header->SetOptions(header->Options() + TLTHeaderOptions{hoAutoSpring});
    for (int i : {0, 2})
        header->Columns()[i]->SetOptions(header->Columns()[i]->Options() + TLTColumnOptions{coAutoSpring});
    ShowTree(tree, 300, 200);
    const int before = tree.viewport()->width();
    // The 10 extra pixels are shared by the two spring columns, 5 each, so 50 becomes 55 in both.
    tree.resize(tree.width() + 10, 200);
    QApplication::processEvents();
    // An assertion, because the expected widths hold only if the viewport grew by exactly 10.
    ASSERT_EQ(tree.viewport()->width(), before + 10);
    EXPECT_EQ(header->Columns()[0]->Width(), 55);
    EXPECT_EQ(header->Columns()[1]->Width(), 50);
    EXPECT_EQ(header->Columns()[2]->Width(), 55);
}

TEST(TreeHeader, ColumnResizeEventsComeFromTheTreeWithTheHeaderAsSender)
{
    TShownTree tree;
    TLTHeader* header = tree.Header();
    AddColumns(header, {50, 50, 50});
    ShowTree(tree, 300, 200);
    std::vector<std::pair<TLTHeader*, TColumnIndex>> events;
    // Installed after the columns were added and shown, so the list holds only the changes made
    // from here on.
    tree.OnColumnResize = [&](TLTHeader* sender, TColumnIndex column) { events.emplace_back(sender, column); };
    header->Columns()[1]->SetWidth(80);
    EXPECT_EQ(events, (std::vector<std::pair<TLTHeader*, TColumnIndex>>{{header, 1}}));
    events.clear();
    // A distribution over several columns changes them without one event per column.
    EXPECT_EQ(header->ResizeColumns(9, 0, 2), 9);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(header->Columns().TotalWidth(), 189);
}

TEST(TreeHeader, HeaderDispatchersFireTheTreesEventsWithTheHeaderAsSender)
{
    TShownTree tree;
    TLTHeader* header = tree.Header();
    AddColumns(header, {50, 50});
    // The flag travels both ways: the caller's value comes in and the handler's answer goes back
    // in the same variable. Only column 1 is refused.
    tree.OnCanSplitterResizeColumn = [&](TLTHeader* sender, QPoint, TColumnIndex column, bool& allowed) {
        EXPECT_EQ(sender, header);
        EXPECT_TRUE(allowed); // prepared by the caller
        allowed = column != 1;
    };
    bool allowed = true;
    // The dispatcher is called directly, without mouse input. The points lie at the right edges of
    // the columns: 49 for column 0, which ends at 50, and 99 for column 1, which ends at 100.
    header->Columns().DoCanSplitterResize(QPoint(49, 3), 0, allowed);
    EXPECT_TRUE(allowed);
    // The variable is still true from the first call, which the check inside the handler needs.
    header->Columns().DoCanSplitterResize(QPoint(99, 3), 1, allowed);
    EXPECT_FALSE(allowed);

    // Keeps a copy of what the handler received, to be examined after the dispatch has returned.
    TLTHeaderHitInfo clicked;
    tree.OnHeaderClick = [&](TLTHeader* sender, const TLTHeaderHitInfo& info) {
        EXPECT_EQ(sender, header);
        clicked = info;
    };
    TLTHeaderHitInfo info;
    info.Column = 1;
    info.HitPosition = TLTHeaderHitPositions(hhiOnColumn);
    tree.DoHeaderClick(info);
    EXPECT_EQ(clicked.Column, 1);

    QMenu headerMenu;
    QMenu* menu = &headerMenu;
    // The header shares this event with the tree's nodes, so a request from the header arrives
    // with a null node. For column 1 the handler leaves popup alone, and the dispatcher returns
    // null.
    tree.OnGetPopupMenu = [&](TBaseLazyTree* sender, PLazyNode node, TColumnIndex column, QPoint, bool&,
                              QMenu*& popup) {
        EXPECT_EQ(sender, &tree);
        EXPECT_EQ(node, nullptr);
        if (column == 0)
            popup = menu;
    };
    // The y of -5 is above the client area, where the header strip lies.
    EXPECT_EQ(header->DoGetPopupMenu(0, QPoint(5, -5)), menu);
    EXPECT_EQ(header->DoGetPopupMenu(1, QPoint(55, -5)), nullptr);
}

TEST(TreeHeader, MainColumnChangeEndsTheEditAndMovesTheFocusedColumn)
{
    TShownTree tree;
    TLTHeader* header = tree.Header();
    AddColumns(header, {50, 50, 50});
    EXPECT_EQ(header->MainColumn(), 0);
    // Taken after the columns were added, so cancels during the set-up do not count. The check
    // asks for more than this number and not for an exact one, as a change may cancel more than
    // once.
    int cancels = tree.EditCancels;
    header->SetMainColumn(2);
    EXPECT_GT(tree.EditCancels, cancels);
    EXPECT_EQ(tree.FocusedColumn(), 2);
    cancels = tree.EditCancels;
    header->SetMainColumn(2); // unchanged: nothing happens
    EXPECT_EQ(tree.EditCancels, cancels);
}

TEST(TreeHeader, AutoFitRunsAsACancellableOperationOfTheTree)
{
    TShownTree tree;
    TLTHeader* header = tree.Header();
    AddColumns(header, {10, 10, 10});
    // Overrides the measured width with 30 plus the column index, so the results do not depend on
    // content or font. Column 2 would get 32 if the fit reached it.
    tree.OnAfterGetMaxColumnWidth = [](TBaseLazyTree*, TColumnIndex column, int& width) { width = 30 + column; };
    // The cancel comes from inside the running fit, when column 1 already has its new width. That
    // width stays, and only the columns after it are left out.
    tree.OnAfterAutoFitColumn = [&](TLTHeader* sender, TColumnIndex column) {
        EXPECT_EQ(sender, header);
        if (column == 1)
            tree.CancelOperation();
    };
    header->AutoFitColumns(false);
    EXPECT_EQ(header->Columns()[0]->Width(), 30);
    EXPECT_EQ(header->Columns()[1]->Width(), 31);
    EXPECT_EQ(header->Columns()[2]->Width(), 10); // the loop stopped after the cancel
    EXPECT_FALSE(tree.OperationCanceled());       // the operation ended with the fit
}

TEST(TreeHeader, ColourAndReadingOrderReachTheColumnsThatFollowTheTree)
{
    TShownTree tree;
    TLTHeader* header = tree.Header();
    AddColumns(header, {50, 50});
    header->Columns()[1]->SetColor(clRed); // no longer follows the tree
    tree.SetColor(clYellow);
    EXPECT_EQ(header->Columns()[0]->Color(), clYellow);
    EXPECT_EQ(header->Columns()[1]->Color(), clRed);
    // With this option on, the switch to right-to-left also turns the column order round:
    // positions {0, 1} become {1, 0}.
    tree.TreeOptions().SetAutoOptions(tree.TreeOptions().AutoOptions() + TLTAutoOptions{toAutoBidiColumnOrdering});
    tree.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(header->Columns()[0]->BiDiMode(), bdRightToLeft);
    EXPECT_EQ(header->Columns().PositionToIndex(), (std::vector<TColumnIndex>{1, 0}));
}

TEST(TreeHeader, AssignCopiesTheHeaderWithTheTree)
{
    TShownTree source;
    AddColumns(source.Header(), {30, 70});
    // The sort column and the auto-size column are indexes into the columns, so in the target they
    // make sense only together with the copied columns.
    source.Header()->SetSortColumn(1);
    source.Header()->SetAutoSizeIndex(1);
    TShownTree target;
    target.Assign(source);
    EXPECT_TRUE(target.Header()->Columns().Equals(source.Header()->Columns()));
    EXPECT_EQ(target.Header()->SortColumn(), 1);
    // Replacing the columns forgets the old auto-size column; the copied one survives.
    EXPECT_EQ(target.Header()->AutoSizeIndex(), 1);
    // The link back to the tree is not copied: the target's header still belongs to the target.
    EXPECT_EQ(target.Header()->Treeview(), &target);
}

TEST(TreeHeader, SharedResourcesLiveFromTheFirstTreeToTheLast)
{
    // Earlier tests may have left the shared resources in place, so this one starts by clearing
    // them.
    FinalizeTreeResources();
    {
        auto first = std::make_unique<TShownTree>();
        EXPECT_TRUE(TreeResourcesInitialized());
        TShownTree second;
        // The tree that caused the initialization goes first. The resources must stay for the
        // second one, so their life depends on the last tree and not on the first.
        first.reset();
        EXPECT_TRUE(TreeResourcesInitialized());
        EXPECT_EQ(TreeResources().UtilityImages.Count(), 9);
    }
    EXPECT_FALSE(TreeResourcesInitialized());
}

TEST(TreeHeader, CheckEventsAndOperationsBelongToTheTree)
{
    TShownTree tree;
    PLazyNode parent = tree.AddChild(nullptr);
    tree.SetCheckType(parent, ctTriStateCheckBox);
    PLazyNode child = tree.AddChild(parent);
    tree.SetCheckType(child, ctCheckBox);
    // Tracking is what lets the child's change reach the parent.
    tree.TreeOptions().SetAutoOptions(tree.TreeOptions().AutoOptions() + TLTAutoOptions{toAutoTristateTracking});
    std::vector<PLazyNode> checked;
    TLazyTreeStates during;
    tree.OnChecked = [&](TBaseLazyTree* sender, PLazyNode node) {
        EXPECT_EQ(sender, &tree);
        checked.push_back(node);
        if (node == parent)
            during = tree.TreeStates();
    };
    // The child is the parent's only one, so checking it makes the parent fully checked too. The
    // parent's event fires before the child's, as the expected list shows.
    EXPECT_TRUE(tree.SetCheckState(child, csCheckedNormal));
    EXPECT_EQ(tree.CheckState(parent), csCheckedNormal);
    EXPECT_EQ(checked, (std::vector<PLazyNode>{parent, child}));
    // The states were recorded inside the parent's event: propagation is marked while the change
    // travels and is over once SetCheckState has returned.
    EXPECT_TRUE(during.Contains(tsCheckPropagation));
    EXPECT_FALSE(tree.TreeStates().Contains(tsCheckPropagation));
    EXPECT_FALSE(tree.SetCheckState(child, csCheckedNormal)); // unchanged
}

// A descendant of the workstation's tree class that brings its own header, column collection, column and options
// classes.
class TOwnColumn : public TLazyTreeColumn
{
public:
    using TLazyTreeColumn::TLazyTreeColumn;
};

class TOwnColumns : public TLazyTreeColumns
{
public:
    using TLazyTreeColumns::TLazyTreeColumns;
};

class TOwnHeader : public TLTHeader
{
public:
    using TLTHeader::TLTHeader;

protected:
    // A virtual call from the base constructor would not reach this override, so the collection
    // has to be created after the base part of the header is complete.
    std::unique_ptr<TLazyTreeColumns> CreateColumns() override { return std::make_unique<TOwnColumns>(this); }
};

class TOwnOptions : public TCustomStringTreeOptions
{
public:
    using TCustomStringTreeOptions::TCustomStringTreeOptions;
};

// Replaces the factories for header, column and options; the column collection comes in through
// TOwnHeader. Each factory returns a unique_ptr, so ownership passes to the caller.
class TOwnClassesTree : public TLazyStringTree
{
protected:
    std::unique_ptr<TLTHeader> CreateHeader() override { return std::make_unique<TOwnHeader>(this); }
    // The tree chooses the column class, while owner is the collection the new column belongs to.
    // A collection class therefore needs no factory of its own.
    std::unique_ptr<TLazyTreeColumn> CreateColumn(TLazyTreeColumns* owner) override
    {
        return std::make_unique<TOwnColumn>(owner);
    }
    std::unique_ptr<TCustomLazyTreeOptions> CreateOptions() override { return std::make_unique<TOwnOptions>(this); }
};

// The cast gives null for a column of another class. A header without columns passes, so the
// callers check the count as well.
bool AllOwnColumns(const TLTHeader& header)
{
    for (int i = 0; i < header.ColumnCount(); ++i)
        if (!dynamic_cast<TOwnColumn*>(header.Columns().Items(i)))
            return false;
    return true;
}

TEST(TreeHeader, ADescendantBringsItsOwnHeaderColumnsColumnAndOptionsClasses)
{
    // The source uses the stock column class, so own columns found in the descendant later must
    // have been made by its factory and not taken over from here.
    TShownTree plain;
    AddColumns(plain.Header(), {30, 70, 50});
    plain.Header()->SetSortColumn(2);
    QBuffer stored;
    stored.open(QIODevice::ReadWrite);
    plain.Header()->SaveToStream(stored);

    TOwnClassesTree tree;
    EXPECT_NE(dynamic_cast<TOwnHeader*>(tree.Header()), nullptr);
    EXPECT_NE(dynamic_cast<TOwnColumns*>(&tree.Header()->Columns()), nullptr);
    EXPECT_NE(dynamic_cast<TOwnOptions*>(&tree.TreeOptions()), nullptr);
    EXPECT_EQ(tree.Header()->Treeview(), &tree);

    // Every way a column comes into being makes the descendant's column: adding, copying and reading.
    EXPECT_NE(dynamic_cast<TOwnColumn*>(tree.Header()->Columns().Add()), nullptr);
    // Replaces the column added above, so the count is 3 and not 4.
    tree.Assign(plain);
    EXPECT_EQ(tree.Header()->ColumnCount(), 3);
    EXPECT_TRUE(AllOwnColumns(*tree.Header()));
    EXPECT_TRUE(tree.Header()->Columns().Equals(plain.Header()->Columns()));
    // Emptied first, so the three columns found afterwards can only come from the stream.
    tree.Header()->Columns().Clear();
    // Saving left the buffer positioned behind the data; without going back there would be nothing
    // to read.
    stored.seek(0);
    tree.Header()->LoadFromStream(stored);
    EXPECT_EQ(tree.Header()->ColumnCount(), 3);
    EXPECT_EQ(tree.Header()->SortColumn(), 2);
    EXPECT_TRUE(AllOwnColumns(*tree.Header()));

    // The window keeps them.
    TLTHeader* header = tree.Header();
    tree.Header()->SetOptions(tree.Header()->Options() + hoVisible);
    ShowTree(tree, 300, 200);
    // Creating the window must not rebuild the header, so a pointer taken earlier stays valid.
    EXPECT_EQ(tree.Header(), header);
    EXPECT_NE(dynamic_cast<TOwnColumns*>(&tree.Header()->Columns()), nullptr);
}

} // namespace
