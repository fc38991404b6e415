// In-place editing on a shown tree: F2 or a second click opens a line edit over the cell; Enter writes the text
// back through the new-text event, Escape drops it, and losing the focus ends or cancels the edit.
#include "input_fixture.h"

#include "treegrid/input/edit_link.h"
#include "treegrid/string_tree/string_edit_link.h"

namespace {

// Drives in-place editing on a shown tree through real key and mouse events and checks what
// reaches the tree's data and where the editor lies. The fixture has two columns and two rows; its
// new-text handler logs each accepted text and stores it in the row, and two counters tell ended
// edits from cancelled ones. Most tests open a cell with F2, type, and then finish by key, by loss
// of focus or by destroying the tree. The later ones change row heights, scroll or narrow the tree
// while an editor is open and compare its bounds with the cell, the column or the client.
struct TEditTree : TInputWindow
{
    TEditTree()
    {
        AddColumn("Name", 140);
        AddColumn("Group", 120);
        ShowHeader();
        Tree->TreeOptions().SetMiscOptions(Tree->TreeOptions().MiscOptions() + toEditable + toEditOnClick);
        // Replaces the selection options instead of adding to them; the tests need the focus on
        // column 1 as well as on column 0.
        Tree->TreeOptions().SetSelectionOptions({toExtendedFocus});
        // The entry is logged before the cell is overwritten, so renaming a row in column 0
        // appears under its old name, as in "Petrov/0=Petrova".
        Tree->OnNewText = [this](TBaseLazyTree*, PLazyNode node, TColumnIndex column, const QString& text) {
            NewTexts << QStringLiteral("%1/%2=%3").arg(NameOf(node)).arg(column).arg(text);
            (*Tree->GetNodeData<TInputRow*>(node))->Cells[column] = text;
        };
        Tree->OnEdited = [this](TBaseLazyTree*, PLazyNode, TColumnIndex) { ++Edited; };
        Tree->OnEditCancelled = [this](TBaseLazyTree*, TColumnIndex) { ++Cancelled; };
        Add(nullptr, {"Ivanova", "Group 1"});
        Add(nullptr, {"Petrov", "Group 2"});
        Show();
    }
    // Focuses a cell and opens its editor with F2.
    TLTEdit* Open(const char* name, TColumnIndex column)
    {
        Tree->SetFocusedNode(Node(name));
        Tree->SetFocusedColumn(column);
        QTest::keyClick(Tree, Qt::Key_F2);
        return Editor();
    }
    // Looks the link up anew on each call. The result is null when the tree has no link or one of
    // another type, so callers assert on it before use; the pointer does not own the edit.
    TLTEdit* Editor() const
    {
        auto link = std::dynamic_pointer_cast<TStringEditLink>(Tree->EditLink());
        return link ? link->Edit() : nullptr;
    }

    QStringList NewTexts;
    int Edited = 0;
    int Cancelled = 0;
};

} // namespace

TEST(EditInput, EnterWritesTheTypedTextBack)
{
    TEditTree w;
    TLTEdit* edit = w.Open("Petrov", 1);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(w.Tree->IsEditing());
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), "Group 2");
    EXPECT_EQ(edit->selectedText(), "Group 2") << "the whole text is selected to be typed over";
    const QRect cell = w.Tree->GetDisplayRect(w.Node("Petrov"), 1, false);
    EXPECT_TRUE(cell.intersects(edit->geometry())) << "the edit lies over its cell";
    // Typing replaces the selected "Group 2"; without the selection the old text would remain part
    // of the result.
    QTest::keyClicks(edit, "Group 7");
    QApplication::processEvents();
    TInputWindow::Save(w.Picture(), QStringLiteral("tree_in_place_editor.png"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(w.NewTexts, QStringList{"Petrov/1=Group 7"});
    EXPECT_EQ(w.Edited, 1);
    EXPECT_FALSE(w.Tree->IsEditing());
    // The edit is still read after the editing has ended, so it has to be hidden first and may not
    // be deleted within the key press.
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(w.Tree->hasFocus());
    EXPECT_EQ(w.Tree->GetNodeText(w.Node("Petrov"), 1), "Group 7");
}

TEST(EditInput, EscapeDropsTheTextAndAnUnchangedTextIsNotWritten)
{
    TEditTree w;
    TLTEdit* edit = w.Open("Ivanova", 0);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "Sidorova");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(w.NewTexts.isEmpty());
    EXPECT_EQ(w.Cancelled, 1);
    EXPECT_FALSE(w.Tree->IsEditing());
    EXPECT_EQ(w.Tree->GetNodeText(w.Node("Ivanova"), 0), "Ivanova");
    // Opens the cell a second time and takes the new pointer, since the earlier edit belonged to
    // the cancelled editing.
    edit = w.Open("Ivanova", 0);
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(w.NewTexts.isEmpty()) << "nothing typed, nothing written";
    // Enter on an unchanged text still counts as an ended edit, although no new-text event is
    // sent.
    EXPECT_EQ(w.Edited, 1);
}

TEST(EditInput, LosingTheFocusEndsOrCancelsTheEdit)
{
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        TEditTree w;
        TLTStringOptions options = w.Tree->StringTreeOptions().StringOptions();
        // This option alone decides between writing and dropping the text when the focus leaves;
        // it is set before the editor opens.
        options.Set(toAutoAcceptEditChange, accept);
        w.Tree->StringTreeOptions().SetStringOptions(options);
        TLTEdit* edit = w.Open("Ivanova", 1);
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, "Group 9");
        QTest::mouseClick(w.Other, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(w.Other->hasFocus());
        EXPECT_FALSE(w.Tree->IsEditing());
        EXPECT_EQ(w.NewTexts, accept ? QStringList{"Ivanova/1=Group 9"} : QStringList{});
        // Exactly one of the two events may come, so the edit is neither finished twice nor both
        // ended and cancelled.
        EXPECT_EQ(w.Edited + w.Cancelled, 1);
    }
}

TEST(EditInput, ASecondClickOnTheFocusedCellStartsTheEditAfterTheDelay)
{
    TEditTree w;
    QWidget* client = w.Tree->viewport();
    const QPoint label = w.LabelPoint(w.Node("Petrov"), 0);
    QTest::mouseClick(client, Qt::LeftButton, {}, label);
    EXPECT_FALSE(w.Timers->IsActive(EditTimer)) << "the first click only focuses";
    // Slower than a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(client, Qt::LeftButton, {}, label);
    EXPECT_TRUE(w.Timers->IsActive(EditTimer));
    EXPECT_EQ(w.Timers->Interval(EditTimer), w.Tree->EditDelay());
    // The second click only starts the timer; the editor opens when the full delay has passed.
    EXPECT_FALSE(w.Tree->IsEditing());
    w.Timers->Advance(w.Tree->EditDelay());
    EXPECT_TRUE(w.Tree->IsEditing());
    ASSERT_NE(w.Editor(), nullptr);
    EXPECT_EQ(w.Editor()->text(), "Petrov");
    QTest::keyClick(w.Editor(), Qt::Key_Escape);
}

TEST(EditInput, TheEditIsAtLeastThirtyPixelsWideAndStaysInTheClient)
{
    TEditTree w;
    // The cell in column 1 is empty, so its text gives the editor no width and the minimum has to
    // take effect.
    w.Add(nullptr, {"X", ""});
    TLTEdit* edit = w.Open("X", 1);
    ASSERT_NE(edit, nullptr);
    EXPECT_GE(edit->width(), TStringEditLink::MinimumWidth);
    QTest::keyClicks(edit, QString(60, QChar('w')));
    // The right edge of a QRect is its last pixel, hence the width less one. Sixty letters are far
    // more than fits, so the edit has to stop at that limit.
    EXPECT_LE(edit->geometry().right(), w.Tree->viewport()->width() - 1) << "the edit grows with its text up to the client's edge";
    EXPECT_GT(edit->width(), 100);
    QTest::keyClick(edit, Qt::Key_Escape);
}

TEST(EditInput, AMultiLineCellGetsAMultiLineEditor)
{
    TEditTree w;
    w.Tree->TreeOptions().SetMiscOptions(w.Tree->TreeOptions().MiscOptions() + toVariableNodeHeight);
    // Set before the row is added, so that the row is already marked as multi-line when it is
    // initialised.
    w.Tree->OnInitNode = [](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates& states) {
        states += ivsMultiline;
    };
    PLazyNode node = w.Add(nullptr, {"Notes", "First line"});
    w.Tree->SetFocusedNode(node);
    w.Tree->SetFocusedColumn(1);
    QTest::keyClick(w.Tree, Qt::Key_F2);
    // The shared Open helper returns the single-line edit, so this test focuses the cell itself
    // and asks the link for its memo.
    auto link = std::dynamic_pointer_cast<TStringEditLink>(w.Tree->EditLink());
    ASSERT_TRUE(link && link->Memo());
    TLTMemo* memo = link->Memo();
    EXPECT_TRUE(memo->hasFocus());
    // Moves the caret behind "First line" and drops any selection, so that what follows is
    // appended and replaces nothing.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_TRUE(w.Tree->IsEditing()) << "Enter breaks the line";
    QTest::keyClicks(memo, "second");
    QTest::keyClick(memo, Qt::Key_Tab);
    // Plain Enter went into the text as a line break, so ending the edit takes Ctrl. The result is
    // "First line", the break and "second", with no trace of the Tab.
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(w.Tree->IsEditing()) << "Ctrl+Enter ends the edit";
    EXPECT_EQ(w.NewTexts, QStringList{"Notes/1=First line\nsecond"}) << "Tab inserts nothing";
}

TEST(EditInput, DestroyingTheTreeWhileEditingWritesTheTypedTextOnce)
{
    TEditTree w;
    TLTEdit* edit = w.Open("Petrov", 0);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "Petrova");
    // The text is written while the tree is being destroyed. The handler reads the row through the
    // node, so the nodes must still exist at that moment.
    delete w.Tree;
    // The fixture outlives its tree here and must not keep a pointer to freed memory.
    w.Tree = nullptr;
    // Lets events that are still queued run, so that a second write coming from one of them would
    // show in the list.
    QApplication::processEvents();
    EXPECT_EQ(w.NewTexts, QStringList{"Petrov/0=Petrova"});
}

TEST(EditInput, TheOpenEditorFollowsWhenARowChangesHeight)
{
    struct TCase
    {
        const char* Changed;
        int Height;
    };
    // A row above the edited one pushes it down; the edited row itself grows and shrinks.
    const TCase cases[] = {{"Ivanova", 40}, {"Petrov", 44}, {"Petrov", 12}};
    for (const TCase& c : cases) {
        TEditTree w;
        TLTEdit* edit = w.Open("Petrov", 1);
        ASSERT_NE(edit, nullptr);
        // Kept to show that the editor really moved or changed its size; a height change without
        // effect would prove nothing.
        const QRect before = edit->geometry();
        w.Tree->SetNodeHeight(w.Node(c.Changed), c.Height);
        QApplication::processEvents();
        const QRect followed = edit->geometry();
        EXPECT_NE(followed, before) << c.Changed << " " << c.Height;
        // Closes the followed editor and opens a fresh one, whose position comes from the new
        // layout alone and serves as the expected value.
        QTest::keyClick(edit, Qt::Key_Escape);
        // Where an editor opened now on the changed layout lies.
        TLTEdit* reopened = w.Open("Petrov", 1);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(followed, reopened->geometry()) << c.Changed << " " << c.Height;
        QTest::keyClick(reopened, Qt::Key_Escape);
    }
}

namespace {

// An edit link that only keeps the bounds the tree gives it.
class TBoundsLink : public ILTEditLink
{
public:
    // Answering true to each step lets the tree enter and leave its editing state although no
    // widget is ever shown.
    bool BeginEdit() override { return true; }
    bool CancelEdit() override { return true; }
    bool EndEdit() override { return true; }
    bool PrepareEdit(TBaseLazyTree*, PLazyNode, TColumnIndex) override { return true; }
    QRect GetBounds() override { return Bounds; }
    void ProcessMessage(QEvent*) override {}
    void SetBounds(QRect r) override { Bounds = r; }
    QRect Bounds;
};

} // namespace

// With grid extensions the editor reaches the edge of its column where the column is shown: its right edge for a
// left-aligned column (after mirroring right to left), its left edge otherwise; with the tree scrolled sideways.
TEST(EditInput, WithGridExtensionsAScrolledEditorReachesItsColumnsEdgeWhereItIsShown)
{
    struct TCase
    {
        Qt::LayoutDirection Direction;
        TAlignment Alignment;
        // True when the column is left-aligned in a left-to-right tree or right-aligned in a
        // right-to-left one, since mirroring swaps the alignment.
        bool ToTheRight; // the editor reaches the column's right edge
    };
    const TCase cases[] = {
        {Qt::LeftToRight, taLeftJustify, true},
        {Qt::LeftToRight, taRightJustify, false},
        {Qt::RightToLeft, taLeftJustify, false},
        {Qt::RightToLeft, taRightJustify, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Direction == Qt::LeftToRight ? "left to right" : "right to left");
        SCOPED_TRACE(c.Alignment == taLeftJustify ? "left-aligned" : "right-aligned");
        TInputWindow w(QSize(300, 160));
        w.Tree->setLayoutDirection(c.Direction);
        // Three columns of 200 make 600 pixels in a window 300 wide, which leaves room for
        // scrolling.
        for (const char* caption : {"Number", "Name", "Group"})
            w.AddColumn(caption, 200);
        w.Tree->Header()->Columns()[1]->SetAlignment(c.Alignment);
        w.ShowHeader();
        // The test keeps its own reference to the link that the handler gives to the tree, so that
        // it can read the bounds the tree sets.
        auto link = std::make_shared<TBoundsLink>();
        w.Tree->OnCreateEditor = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, std::shared_ptr<ILTEditLink>& result) {
            result = link;
        };
        auto& options = w.Tree->TreeOptions();
        options.SetMiscOptions(options.MiscOptions() + toEditable + toGridExtensions);
        // Keeps the tree from scrolling the cell into view when the edit starts; otherwise the
        // offset of 150 and the bounds expected below would not hold.
        options.SetAutoOptions(options.AutoOptions() + toDisableAutoscrollOnEdit);
        options.SetSelectionOptions({toExtendedFocus});
        w.Add(nullptr, {"1", "Li", "Group 2"});
        w.Show();
        w.ScrollFromLeftEnd(150);
        w.Tree->SetFocusedNode(w.Tree->GetFirst());
        w.Tree->SetFocusedColumn(1);
        ASSERT_EQ(w.Tree->EffectiveOffsetX(), 150);
        QTest::keyClick(w.Tree, Qt::Key_F2);
        ASSERT_TRUE(w.Tree->IsEditing());
        int left = 0, right = 0;
        w.Tree->Header()->Columns().GetColumnBounds(1, left, right);
        // The middle one of three equal columns spans 200 to 400 in both directions, so scrolled
        // by 150 it is shown from 50 to 250.
        ASSERT_EQ(left, 50);
        const QRect text = w.Tree->GetDisplayRect(w.Tree->GetFirst(), 1, true, true);
        if (c.ToTheRight) {
            EXPECT_EQ(link->Bounds.left(), text.left());
            // The column's right bound lies one past its last pixel: with 250 the editor must end
            // at 249. The opposite edge stays where the text begins.
            EXPECT_EQ(link->Bounds.right(), right - 1);
        } else {
            // Here the editor starts at the column's left edge, 50, and keeps the right edge of
            // the text.
            EXPECT_EQ(link->Bounds.left(), left);
            EXPECT_EQ(link->Bounds.right(), text.right());
        }
        // Scrolling on moves the editor with its cell.
        w.ScrollFromLeftEnd(120);
        w.Tree->Header()->Columns().GetColumnBounds(1, left, right);
        // At an offset of 120 the column runs from 80 to 280, so the editor must now reach 279 on
        // the right or 80 on the left.
        EXPECT_EQ(c.ToTheRight ? link->Bounds.right() : link->Bounds.left(), c.ToTheRight ? right - 1 : left);
        w.Tree->CancelEditNode();
    }
}

// Without columns an open editor keeps within the client as the tree narrows.
TEST(EditInput, WithoutColumnsAnOpenEditorKeepsWithinTheClientAsTheTreeNarrows)
{
    TInputWindow w(QSize(360, 160));
    w.Tree->TreeOptions().SetMiscOptions(w.Tree->TreeOptions().MiscOptions() + toEditable);
    w.Add(nullptr, {QStringLiteral("Alexandrova-Petrovskaya Olga")});
    w.Show();
    w.Tree->SetFocusedNode(w.Tree->GetFirst());
    QTest::keyClick(w.Tree, Qt::Key_F2);
    auto link = std::dynamic_pointer_cast<TStringEditLink>(w.Tree->EditLink());
    ASSERT_TRUE(link && link->Edit());
    TLTEdit* edit = link->Edit();
    // A shorter text would fit into 150 pixels anyway, and the check after narrowing would pass
    // without the editor being adjusted.
    ASSERT_GT(edit->geometry().right(), 150) << "the text reaches past the narrower width";
    // Resizes the tree itself while the editor is open; the editing must go on, and the edit has
    // to shrink to the new client width.
    w.Tree->setFixedSize(QSize(150, 160));
    QApplication::processEvents();
    ASSERT_TRUE(w.Tree->IsEditing());
    EXPECT_LE(edit->geometry().right(), w.Tree->viewport()->width() - 1);
    QTest::keyClick(edit, Qt::Key_Escape);
}
