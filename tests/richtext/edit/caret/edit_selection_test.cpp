// The selection of the editor: the caret at its moving end, backwards selections kept, the caret as an empty selection, words and search from the caret, styles kept when unused ones are deleted.
#include "caret_fixture.h"

#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/undo/undo_list.h"

#include <QKeyEvent>

#include <utility>
#include <vector>

namespace {

// The client x of the caret stop before character Offs (1-based) of a line starting at the margin.
int X(int Offs) { return 5 + 10 * (Offs - 1); }

} // namespace

TEST_F(CaretTest, ABackwardsSelectionStaysSoWithTheCaretAtItsMovingEnd)
{
    AddPara(QStringLiteral("hello world"));
    AddPara(QStringLiteral("second line"));
    Format();
    struct TCase
    {
        const char* Name;
        int FromY, FromOffs, ToY, ToOffs;
        int CaretItem, CaretOffs;
    };
    // Out of the word it started in, a selection grows by whole words: it ends at "hello"'s start.
    const TCase cases[] = {
        {"in a line", 8, 9, 8, 3, 0, 1},
        {"over two paragraphs", 18, 7, 8, 4, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Data().MouseDown(Qt::LeftButton, {ssLeft}, X(c.FromOffs), c.FromY);
        Data().MouseMove(X(c.ToOffs), c.ToY, {ssLeft});
        Data().MouseUp(Qt::LeftButton, {}, X(c.ToOffs), c.ToY);
        int sNo, eNo, sOffs, eOffs;
        Data().GetSelBounds(sNo, eNo, sOffs, eOffs, false);
        EXPECT_TRUE(sNo > eNo || (sNo == eNo && sOffs > eOffs));
        EXPECT_EQ(Data().GetCurItemNo(), c.CaretItem);
        EXPECT_EQ(Data().GetOffsetInCurItem(), c.CaretOffs);
        // A resize lays the text out again: the selection keeps its direction and the caret its place.
        Edit->resize(Edit->width() == 200 ? 190 : 200, 100);
        QApplication::processEvents();
        int sItem, sItemOffs, eItem, eItemOffs;
        Data().GetSelectionBounds(sItem, sItemOffs, eItem, eItemOffs, false);
        EXPECT_EQ(eItem, c.CaretItem);
        EXPECT_EQ(eItemOffs, c.CaretOffs);
        EXPECT_TRUE(sItem > eItem || sItemOffs > eItemOffs);
        EXPECT_EQ(Data().GetCurItemNo(), c.CaretItem);
        EXPECT_EQ(Data().GetOffsetInCurItem(), c.CaretOffs);
    }
}

TEST_F(CaretTest, WithoutASelectionTheCaretStandsForIt)
{
    AddPara(QStringLiteral("abc"));
    AddPara(QStringLiteral("defgh"));
    Format();
    PlaceCaret(1, 4);
    int sNo, eNo, sOffs, eOffs;
    Data().GetSelBounds(sNo, eNo, sOffs, eOffs, true);
    EXPECT_EQ(std::vector<int>({sNo, eNo, sOffs, eOffs}), std::vector<int>({1, 1, 4, 4}));
    Data().GetSelectionBoundsEx(sNo, sOffs, eNo, eOffs, true);
    EXPECT_EQ(std::vector<int>({sNo, sOffs, eNo, eOffs}), std::vector<int>({1, 4, 1, 4}));
    Data().GetSelStart(sNo, sOffs);
    EXPECT_EQ(sNo, 1);
    EXPECT_EQ(sOffs, 4);
}

TEST_F(CaretTest, TheWordAtTheCaretIsSelectedUpToTheDelimiters)
{
    AddPara(QStringLiteral("one two,three"));
    Format();
    struct TCase
    {
        int Caret, Start, End;
    };
    for (const TCase& c : {TCase{6, 5, 8}, TCase{1, 1, 4}, TCase{14, 9, 14}, TCase{5, 5, 8}}) {
        SCOPED_TRACE(c.Caret);
        Data().Deselect(nullptr, false);
        PlaceCaret(0, c.Caret);
        Data().SelectCurrentWord();
        int sItem, sOffs, eItem, eOffs;
        Data().GetSelectionBounds(sItem, sOffs, eItem, eOffs, true);
        EXPECT_EQ(sOffs, c.Start);
        EXPECT_EQ(eOffs, c.End);
        EXPECT_EQ(Data().GetOffsetInCurItem(), c.End);
    }
}

TEST_F(CaretTest, ASearchGoesOnFromTheCaret)
{
    AddPara(QStringLiteral("abc abc"));
    AddPara(QStringLiteral("abc"));
    Format();
    PlaceCaret(0, 2);
    ASSERT_TRUE(Edit->SearchText(QStringLiteral("abc"), {dvsroDown}));
    EXPECT_EQ(Data().GetCurItemNo(), 0);
    EXPECT_EQ(Data().GetOffsetInCurItem(), 8);
    // From an item's end the search starts at the next item.
    ASSERT_TRUE(Edit->SearchText(QStringLiteral("abc"), {dvsroDown}));
    EXPECT_EQ(Data().GetCurItemNo(), 1);
    EXPECT_EQ(Data().GetOffsetInCurItem(), 4);
    EXPECT_FALSE(Edit->SearchText(QStringLiteral("abc"), {dvsroDown}));
    // Upwards the match ends before the caret and the caret stands at its start.
    ASSERT_TRUE(Edit->SearchText(QStringLiteral("abc"), {}));
    EXPECT_EQ(Data().GetCurItemNo(), 1);
    EXPECT_EQ(Data().GetOffsetInCurItem(), 1);
    ASSERT_TRUE(Edit->SearchText(QStringLiteral("abc"), {}));
    EXPECT_EQ(Data().GetCurItemNo(), 0);
    EXPECT_EQ(Data().GetOffsetInCurItem(), 5);
}

TEST_F(CaretTest, DeletingUnusedStylesKeepsTheCurrentOnesAndEmptiesTheHistory)
{
    // Seven styles, none of them kept as standard.
    ASSERT_EQ(Sheet.TextStyles().Count(), 7);
    for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
        Sheet.TextStyles()[i].SetStandard(false);
    AddPara(QStringLiteral("abc"), 0);
    AddText(QStringLiteral("def"), 4);
    Format();
    PlaceCaret(0, 2);
    Edit->SetCurTextStyleNo(5);
    Data().FPrevTextStyleNo = 4;
    Data().UndoList->BeginItem(dvutInsert, QString(), 1, 0);
    int events = 0;
    Edit->OnCurTextStyleChanged = [&] { ++events; };
    Data().DeleteUnusedStyles(true, false, false);
    // Styles 1, 2, 3 and 6 went: 4 became 1 and 5 became 2.
    EXPECT_EQ(Sheet.TextStyles().Count(), 3);
    EXPECT_EQ(Edit->CurTextStyleNo(), 2);
    EXPECT_EQ(Data().FPrevTextStyleNo, 1);
    EXPECT_EQ(Data().GetItem(1)->StyleNo, 1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(Data().UndoList->Count(), 0);
}

namespace {

// An editor that follows the ends of selections: where the caret stood when it heard of each.
class TSelectionFollower : public TDocViewEdit
{
public:
    void Selecting() override { CaretsBefore.push_back({EditDVData()->GetCurItemNo(), EditDVData()->GetOffsetInCurItem()}); }
    std::vector<std::pair<int, int>> CaretsBefore;
};

} // namespace

// A program's editor hears of every selection made before the caret goes to its moving end: one
// made by the mouse, by Shift with an arrow key, by selecting everything.
TEST_F(CaretTest, AnEditorHearsOfEachSelectionBeforeTheCaretGoesToItsEnd)
{
    TSelectionFollower editor;
    editor.SetTextBackend(std::make_shared<TFixedTextBackend>());
    editor.SetStyle(&Sheet);
    editor.setFrameStyle(QFrame::NoFrame);
    editor.resize(200, 100);
    editor.show();
    editor.AddNL(QStringLiteral("hello world"), 0, 0);
    editor.AddNL(QStringLiteral("second line"), 0, 0);
    editor.Format();
    TDVEditDVData& data = *editor.EditDVData();
    DVPlaceCaretAtItem(data, 0, 1);
    editor.CaretsBefore.clear();

    data.MouseDown(Qt::LeftButton, {ssLeft}, X(3), 8);
    data.MouseMove(X(6), 8, {ssLeft});
    data.MouseUp(Qt::LeftButton, {}, X(6), 8);
    // The press heard of first, the caret still where it was placed.
    ASSERT_FALSE(editor.CaretsBefore.empty());
    EXPECT_EQ(editor.CaretsBefore.front(), std::make_pair(0, 1));
    EXPECT_EQ(std::make_pair(data.GetCurItemNo(), data.GetOffsetInCurItem()), std::make_pair(0, 6));

    editor.CaretsBefore.clear();
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    QApplication::sendEvent(&editor, &shiftDown);
    EXPECT_FALSE(editor.CaretsBefore.empty());

    editor.CaretsBefore.clear();
    editor.SelectAll();
    ASSERT_FALSE(editor.CaretsBefore.empty());
    EXPECT_EQ(editor.CaretsBefore.front(), std::make_pair(1, 6));
    EXPECT_EQ(std::make_pair(data.GetCurItemNo(), data.GetOffsetInCurItem()), std::make_pair(1, 12));
}
