// The editor's side of live spelling and of the smart popup button: the misspelled word at the caret, read and selected; the menu of the keyboard opened below it; the button following the caret.
#include "../edit_fixture.h"

#include "richtext/view/control/smart_popup.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

namespace {

class EditorSpellingTest : public EditTest
{
protected:
    // The caret is an empty selection, with both ends at one place. Text offsets run from 1,
    // before the first character, to length + 1; a picture has 0 before it and 1 after it. The
    // fatal assertion leaves only this helper, so a test goes on after it fails.
    void PlaceCaret(int ItemNo, int Offs)
    {
        Data().SetSelectionBounds(ItemNo, Offs, ItemNo, Offs);
        ASSERT_EQ(Data().GetCurItemNo(), ItemNo);
    }
};

} // namespace

TEST_F(EditorSpellingTest, TheMisspelledWordAtTheCaretIsAnsweredAndSelected)
{
    AddPara(QStringLiteral("это докумнет"));
    Format();
    Data().GetItem(0)->AddMisspelling(5, 8);
    struct TCase
    {
        int offs;
        bool found;
    };
    // The word starts at 5, after "это ", and has 8 letters, so it ends at 5 + 8 = 13. Both edges
    // count as being at the word; offset 2 lies in "это", which is not marked.
    for (const TCase c : {TCase{2, false}, TCase{5, true}, TCase{9, true}, TCase{13, true}}) {
        PlaceCaret(0, c.offs);
        QString word;
        int styleNo = -1;
        EXPECT_EQ(Edit->GetCurrentMisspelling(false, word, styleNo), c.found) << c.offs;
        if (c.found) {
            EXPECT_EQ(word, QStringLiteral("докумнет"));
            EXPECT_EQ(styleNo, 0);
        }
    }
    PlaceCaret(0, 7);
    QString word;
    int styleNo = -1;
    ASSERT_TRUE(Edit->GetCurrentMisspelling(true, word, styleNo));
    int startNo = 0, endNo = 0, startOffs = 0, endOffs = 0;
    // The item numbers come out before the offsets, so the vector below puts them back into start
    // and end pairs.
    Data().GetSelBounds(startNo, endNo, startOffs, endOffs, true);
    EXPECT_EQ(std::vector<int>({startNo, startOffs, endNo, endOffs}), std::vector<int>({0, 5, 0, 13}));
}

TEST_F(EditorSpellingTest, AfterAPictureTheNextTextItemOfTheLineIsReadNeverOneOnANewLine)
{
    AddPara(QStringLiteral("a "));
    AddPicture(10, 10);
    AddText(QStringLiteral("wrods"));
    AddPicture(10, 10);
    AddPara(QStringLiteral("wrods"));
    Format();
    Data().GetItem(2)->AddMisspelling(1, 5);
    Data().GetItem(4)->AddMisspelling(1, 5);
    struct TCase
    {
        int itemNo, offs;
        bool found;
    };
    // Items 1 and 3 are the pictures. After item 1 the word of item 2 is read; after item 3 the
    // next text, item 4, is misspelled too but starts a new paragraph, so nothing is found.
    for (const TCase c : {TCase{1, 1, true}, TCase{2, 3, true}, TCase{0, 2, false}, TCase{3, 1, false}}) {
        PlaceCaret(c.itemNo, c.offs);
        QString word;
        int styleNo = -1;
        EXPECT_EQ(Edit->GetCurrentMisspelling(false, word, styleNo), c.found) << c.itemNo;
        if (c.found) {
            EXPECT_EQ(word, QStringLiteral("wrods"));
        }
    }
}

TEST_F(EditorSpellingTest, TheMenuKeyOpensTheMenuBelowTheMisspelledWord)
{
    AddPara(QStringLiteral("first line"));
    AddPara(QStringLiteral("teh word"));
    Format();
    Data().GetItem(1)->AddMisspelling(1, 3);
    PlaceCaret(1, 2);
    QMenu menu;
    menu.addAction(QStringLiteral("the"));
    Edit->PopupMenu = &menu;
    const TDVDrawLineInfo* dli = Data().DrawItems()[Data().GetItem(1)->DrawItemNo];
    const QPoint asked(40, 3);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, asked, Edit->viewport()->mapToGlobal(asked));
    // The event is handled before sendEvent returns, so the menu can be checked at once; it has to
    // open without blocking, or the test would stop here.
    QCoreApplication::sendEvent(Edit->viewport(), &event);
    EXPECT_TRUE(menu.isVisible());
    // Only the height changes: x stays at the 40 asked for, while y moves from 3 to the bottom
    // edge of the line holding "teh".
    EXPECT_EQ(menu.pos(), Edit->viewport()->mapToGlobal(QPoint(40, dli->Top + dli->Height)));
    menu.close();
    // Away from a misspelled word the menu opens where it was asked for.
    PlaceCaret(0, 2);
    QContextMenuEvent plain(QContextMenuEvent::Keyboard, asked, Edit->viewport()->mapToGlobal(asked));
    QCoreApplication::sendEvent(Edit->viewport(), &plain);
    EXPECT_EQ(menu.pos(), Edit->viewport()->mapToGlobal(asked));
    menu.close();
}

TEST_F(EditorSpellingTest, TheSmartPopupButtonFollowsTheCaret)
{
    AddPara(QStringLiteral("one"));
    AddPara(QStringLiteral("two"));
    Format();
    PlaceCaret(0, 1);
    Edit->SetSmartPopupVisible(true);
    ASSERT_TRUE(Edit->SmartPopupVisible());
    EXPECT_EQ(Edit->SmartPopupButton()->ItemNo, 0);
    const QPoint first = Edit->SmartPopupButton()->pos();
    PlaceCaret(1, 2);
    EXPECT_EQ(Edit->SmartPopupButton()->ItemNo, 1);
    // Only the distance between the two lines is added. The caret also went from offset 1 to 2,
    // yet x must stay the same, so the button follows the line and not the column.
    EXPECT_EQ(Edit->SmartPopupButton()->pos(), first + QPoint(0, Data().DrawItems()[1]->Top - Data().DrawItems()[0]->Top));
}
