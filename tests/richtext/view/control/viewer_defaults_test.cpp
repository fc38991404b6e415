/*
 * Checks the viewer's behaviour where little or nothing has been set up: a fresh viewer's property
 * values, an empty document, a scroll step of zero, and the state after Clear. Most tests fill the
 * fixture's View with AddNL, call Format to turn items into draw items, and then read the result
 * through DVData. Items that have been added have no layout until Format runs, so the calls keep
 * that order.
 */
#include "viewer_fixture.h"

namespace {

// A viewer whose vertical step can be forced to 0, as before its window is set up.
class TStepZeroView : public TDocView
{
public:
    // Writes the field directly because SetVSmallStep ignores values below 1, so the setter cannot
    // produce this state.
    void ForceStepZero() { FSmallStep = 0; }
};

} // namespace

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
    EXPECT_EQ(fresh.Color(), clNone);
    EXPECT_EQ(fresh.BorderStyle(), TDVFrameStyle::bsSingle);
    EXPECT_EQ(fresh.size(), QSize(100, 40));
    EXPECT_TRUE(fresh.DVData()->GetFlags().Contains(dvflRoot));
}

TEST_F(ViewerTest, FormatAtStepZeroFormatsNothingAndStepsBelowOneAreIgnored)
{
    TStepZeroView view;
    view.SetStyle(&Sheet);
    view.SetTextBackend(std::make_shared<TFixedTextBackend>());
    view.AddNL(QStringLiteral("abc"), 0, 0);
    view.ForceStepZero();
    // With a step of 0 Format leaves the draw items empty, although the document holds an item.
    view.Format();
    EXPECT_EQ(view.DVData()->DrawItems().Count(), 0);

    for (int step : {0, -3}) {
        View->SetVSmallStep(step);
        EXPECT_EQ(View->VSmallStep(), 10) << step;
    }
}

TEST_F(ViewerTest, SelectAllIsDisabledOnAnEmptyDocumentOrOneEmptyTextItem)
{
    EXPECT_FALSE(View->IsActionEnabled(dvsaSelectAll));
    View->AddNL(QString(), 0, 0);
    View->Format();
    EXPECT_FALSE(View->IsActionEnabled(dvsaSelectAll));
    // Paragraph number -1 continues the line of the item before it, so the document is still one
    // line, now with a character to select.
    View->AddNL(QStringLiteral("a"), 0, -1);
    View->Format();
    EXPECT_TRUE(View->IsActionEnabled(dvsaSelectAll));
    // Copy needs a selection, not just text, so it stays disabled until Select All has run.
    EXPECT_FALSE(View->IsActionEnabled(dvsaCopy));
    EXPECT_TRUE(View->ExecuteAction(dvsaSelectAll));
    EXPECT_TRUE(View->IsActionEnabled(dvsaCopy));
}

TEST_F(ViewerTest, FormatLaysOutInTheClientWidthAndClearLeavesNothingToShow)
{
    AddLines(3);
    View->Format();
    const TDVDrawLines& lines = View->DVData()->DrawItems();
    ASSERT_EQ(lines.Count(), 3);
    // The third line starts below the top margin and two 10-pixel lines: 5 + 2 * 10 = 25. Its own
    // 10 pixels and the bottom margin of 5 then give the document height of 40.
    EXPECT_EQ(lines[2]->Top, 25);
    EXPECT_EQ(View->DocumentHeight(), 40);
    // The 10 pixels are the left and right margins of 5 each.
    EXPECT_EQ(View->DVData()->TextWidth(), View->viewport()->width() - 10);
    View->Clear();
    EXPECT_EQ(View->ItemCount(), 0);
    EXPECT_EQ(View->DVData()->DrawItems().Count(), 0);
}

TEST_F(ViewerTest, NamingTheViewerMarksItsDocument)
{
    EXPECT_FALSE(View->DVData()->State.Contains(dvstNameSet));
    View->setObjectName(QStringLiteral("DocView1"));
    EXPECT_TRUE(View->DVData()->State.Contains(dvstNameSet));
}
