#include "viewer_fixture.h"

TEST_F(ViewerTest, DefaultsAreTheDocumentedOnes)
{
    TDocView fresh;
    EXPECT_EQ(fresh.Options.Bits(), 0x4FE25u);
    EXPECT_EQ(fresh.Flags.Bits(), 0x0D03u);
    EXPECT_EQ(fresh.DVFOptions.Bits(), 0xC043u);
    EXPECT_EQ(fresh.RTFOptions.Bits(), 14u);
    EXPECT_EQ(fresh.LeftMargin, 5);
    EXPECT_EQ(fresh.BottomMargin, 5);
    EXPECT_EQ(fresh.Delimiters.size(), 28);
    EXPECT_EQ(fresh.VSmallStep(), 10);
    EXPECT_EQ(fresh.WheelStep(), 2);
    EXPECT_EQ(fresh.TabNavigation(), dvtnTab);
    EXPECT_EQ(fresh.AnimationMode(), dvaniManualStart);
    EXPECT_EQ(fresh.NoteText, "?");
    EXPECT_EQ(fresh.Color, clNone);
    EXPECT_EQ(fresh.BorderStyle(), TDVFrameStyle::bsSingle);
    EXPECT_EQ(fresh.size(), QSize(100, 40));
    EXPECT_TRUE(fresh.DVData()->GetFlags().Contains(dvflRoot));
}
