#include "document_fixture.h"

#include "richtext/model/items/text_items.h"

// Styles 0..5 with 0 and 3 in use and 4 the default Unicode style, whose next style is 2: 1 and 5
// go, the item of style 3 becomes 2, references follow their style; a reference beyond the sheet
// becomes -1 instead of silently naming another style.
TEST_F(DocumentTest, DeletingUnusedTextStylesRenumbersItemsAndReferences)
{
    while (Sheet.TextStyles().Count() < 6)
        Sheet.TextStyles().Add();
    for (int i = 0; i < Sheet.TextStyles().Count(); ++i) {
        Sheet.TextStyles()[i].SetStandard(false);
        Sheet.TextStyles()[i].SetStyleName(QStringLiteral("s%1").arg(i));
    }
    Sheet.TextStyles()[0].NextStyleNo = 3;
    Sheet.TextStyles()[3].SetBaseStyleNo(7);
    Sheet.TextStyles()[4].NextStyleNo = 2;
    Sheet.DefUnicodeStyle = 4;
    Doc.AddNL("zero", 0, 0);
    Doc.AddNL("three", 3, 0);
    Doc.AddTab(3, -1);

    Doc.DeleteUnusedStyles(true, false, false);

    ASSERT_EQ(Sheet.TextStyles().Count(), 4);
    EXPECT_EQ(Sheet.TextStyles()[0].StyleName(), "s0");
    EXPECT_EQ(Sheet.TextStyles()[1].StyleName(), "s2");
    EXPECT_EQ(Sheet.TextStyles()[2].StyleName(), "s3");
    EXPECT_EQ(Sheet.TextStyles()[3].StyleName(), "s4");
    EXPECT_EQ(Doc.GetItem(1)->StyleNo, 2);
    EXPECT_EQ(Doc.GetItem(2)->AssociatedTextStyleNo(), 2);
    EXPECT_EQ(Sheet.TextStyles()[0].NextStyleNo, 2);
    EXPECT_EQ(Sheet.TextStyles()[2].BaseStyleNo(), -1);
    EXPECT_EQ(Sheet.TextStyles()[3].NextStyleNo, 1);
    EXPECT_EQ(Sheet.DefUnicodeStyle, 3);
}
