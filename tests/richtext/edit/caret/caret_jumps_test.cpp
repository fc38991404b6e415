// Hyperlinks and the caret: a link under the caret is drawn hovered, and links work without Ctrl only while the editor is read-only.
#include "caret_fixture.h"

#include "richtext/edit/control/editor_types.h"

TEST_F(CaretTest, ALinkUnderTheCaretIsDrawnHovered)
{
    Sheet.TextStyles()[1].Jump = true;
    Sheet.TextStyles()[1].HoverColor = clRed;
    Sheet.TextStyles()[1].Size = 8;
    AddPara(QStringLiteral("abc"));
    AddText(QStringLiteral("link"), 1);
    AddText(QStringLiteral("def"));
    Format();
    PlaceCaret(1, 3);
    EXPECT_TRUE(Data().State.Contains(dvstDrawHover));
    EXPECT_EQ(Data().LastJumpMovedAbove(), Data().GetItem(1)->JumpID);
    PlaceCaret(2, 3);
    EXPECT_FALSE(Data().State.Contains(dvstDrawHover));
    EXPECT_EQ(Data().LastJumpMovedAbove(), -1);
    Edit->EditorOptions.Include(dvoNoCaretHighlightJumps);
    PlaceCaret(1, 3);
    EXPECT_FALSE(Data().State.Contains(dvstDrawHover));
}

TEST_F(CaretTest, LinksWorkWithoutCtrlOnlyWhileReadOnly)
{
    Sheet.TextStyles()[1].Jump = true;
    AddPara(QStringLiteral("abc"));
    AddText(QStringLiteral("link"), 1);
    Format();
    // An editable editor builds no link areas, even when asked.
    Data().BuildJumpsCoords(false);
    EXPECT_TRUE(Data().Jumps().empty());
    Edit->SetReadOnly(true);
    ASSERT_EQ(Data().Jumps().size(), 1u);
    EXPECT_TRUE(Data().GetFlags().Contains(dvflUseJumps));
    Edit->SetReadOnly(false);
    EXPECT_TRUE(Data().Jumps().empty());
    EXPECT_FALSE(Data().GetFlags().Contains(dvflUseJumps));
}
