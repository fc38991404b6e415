/*
 * Checks that a label item's own text style goes through the style conversion handler, and that
 * undo and redo move it between the old and new numbers.
 */
#include "edit_fixture.h"

#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/numbering/label_item.h"

TEST_F(EditTest, ALabelsTextStyleFollowsTheStyleCommandWithUndo)
{
    AddPara("a");
    auto label = std::make_unique<TDVLabelItemInfo>(&Data(), 0, QStringLiteral("label"));
    // Taken before the move below, which leaves label empty.
    TDVLabelItemInfo* item = label.get();
    Edit->AddItem(QString(), std::move(label));
    Format();

    // Without a command in progress nothing changes.
    item->ApplyStyleConversion(&Data(), 1, 0);
    EXPECT_EQ(item->TextStyleNo, 0);

    int asked = 0;
    Data().FCurStyleConversion = [&](TCustomDocViewEdit*, int StyleNo, int, int UserData, bool AppliedToText,
                                     int& NewStyleNo, bool) {
        ++asked;
        EXPECT_TRUE(AppliedToText);
        // The label starts at style 0 and UserData is AnsiStyle, so the sum is AnsiStyle.
        NewStyleNo = StyleNo + UserData;
    };
    // Gives the change a group for Undo to reverse.
    Data().BeginUndoSequence(dvutStyleNo, true);
    item->ApplyStyleConversion(&Data(), 1, AnsiStyle);
    Data().FCurStyleConversion = nullptr;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(item->TextStyleNo, AnsiStyle);
    Data().UndoList->Undo(Data());
    EXPECT_EQ(item->TextStyleNo, 0);
    Data().RedoList->Redo(Data());
    EXPECT_EQ(item->TextStyleNo, AnsiStyle);
}
