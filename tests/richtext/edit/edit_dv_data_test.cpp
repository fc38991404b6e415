#include "edit_fixture.h"

#include "richtext/edit/undo/undo_list.h"

TEST_F(EditTest, TheEditorMakesAnEditDocumentWithEmptyHistory)
{
    AddPara("abc");
    AddText("def", AnsiStyle);
    AddPicture(20, 10);
    Format();
    EXPECT_EQ(Dump(), "s0 p0 U \"abc\"\ns" + std::to_string(AnsiStyle) + " p0 S \"def\"\ns-3 p0 S \"picture\"");
    EXPECT_EQ(Data().UndoList->Count(), 0);
    EXPECT_EQ(Data().RedoList->Count(), 0);
    EXPECT_EQ(Data().UndoList->Limit(), -1);
    EXPECT_FALSE(DVF().isEmpty());
}
