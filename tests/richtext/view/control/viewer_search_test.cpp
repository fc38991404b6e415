/*
 * Follows operations whose effect reaches the scroll position or range: a search that selects its
 * match and brings it into view, scrolling that reports the checkpoint shown, and a partial
 * formatting pass that must leave the same range as a full one.
 */
#include "viewer_fixture.h"

#include <QByteArray>
#include <QScrollBar>

TEST_F(ViewerTest, SearchSelectsTheMatchAndScrollsItIntoView)
{
    AddLines(40);
    View->Format();
    ASSERT_EQ(View->VScrollPos(), 0);
    int selectEvents = 0;
    View->OnSelect = [&] { ++selectEvents; };
    const TDVSearchOptions down{dvsroDown, dvsroWholeWord};
    EXPECT_TRUE(View->SearchText(QStringLiteral("30"), down));
    int startNo = 0, startOffs = 0, endNo = 0, endOffs = 0;
    View->DVData()->GetSelBounds(startNo, endNo, startOffs, endOffs, false);
    int itemNo = -1, offs = 0;
    View->DVData()->DrawItem2Item(endNo, endOffs, itemNo, offs);
    EXPECT_EQ(itemNo, 30);
    EXPECT_EQ(offs, 8);
    const int top = View->DVData()->DrawItems()[startNo]->Top;
    const int vOffs = View->DVData()->GetVOffs();
    EXPECT_LE(vOffs, top);
    // A line is 10 pixels high; with the check before it, this puts the whole matched line inside
    // the viewport.
    EXPECT_GE(vOffs + View->viewport()->height(), top + 10);
    EXPECT_GT(vOffs, 0);
    EXPECT_EQ(selectEvents, 1);
    // No further whole "30"; an 8-bit search from the start finds the first "line".
    EXPECT_FALSE(View->SearchText(QStringLiteral("30"), down));
    // FromStart ignores the present selection, which lies far below, so the match is in item 0 and
    // the view returns to the top.
    EXPECT_TRUE(View->SearchTextA(QByteArray("line"), TDVSearchOptions{dvsroDown, dvsroFromStart}));
    View->DVData()->GetSelBounds(startNo, endNo, startOffs, endOffs, true);
    EXPECT_EQ(startNo, 0);
    EXPECT_EQ(View->DVData()->GetVOffs(), 0);
}

TEST_F(ViewerTest, ScrollingRaisesTheCheckpointOfTheSectionShown)
{
    for (int i = 0; i < 40; ++i) {
        if (i % 10 == 0)
            View->DVData()->AddNamedCheckpointExTag(QString::number(i), true, 0);
        View->AddNL(QStringLiteral("line %1").arg(i), 0, 0);
    }
    View->Format();
    std::vector<QString> shown;
    // The handler may get no checkpoint at all, so the pointer is tested before its name is read.
    View->OnCheckpointVisible = [&](TCheckpointData cp) { shown.push_back(cp ? cp->Name : QStringLiteral("-")); };
    View->CPEventKind = cpeAsSectionStart;
    // Lines are 10 pixels apart from y 5; the view is 100 pixels high: the first checkpoint in it,
    // else the last one above it, is told once.
    for (int y : {10, 20, 50, 150, 160, 300, 0})
        View->ScrollTo(y);
    // Checkpoint "10" lies at 5 + 10 x 10 = 105, inside the view from 10 to 110. Scrolling to 20
    // and 50 still shows it and adds nothing; 150 brings "20" at 205.
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
        QStringLiteral("0")}));
}

TEST_F(ViewerTest, APartialPassResizesTheScrollRangeAsAFullOne)
{
    AddLines(40);
    View->Format();
    const int oldMaximum = View->verticalScrollBar()->maximum();
    // The text is 47 characters, 470 pixels, so it must wrap and make the document taller.
    View->DVData()->SetItemTextW(5, QStringLiteral("line five now runs over three lines of the view"));
    int first = 0, last = 0;
    View->DVData()->Item2FirstDrawItem(5, first);
    View->DVData()->Item2LastDrawItem(5, last);
    View->DVData()->FormatParas(first, last, 0, true);
    // Both results are stored before the full pass, which would otherwise overwrite what they are
    // compared with.
    const int partHeight = View->DVData()->DocumentHeight();
    const int partMaximum = View->verticalScrollBar()->maximum();
    EXPECT_GT(partMaximum, oldMaximum);
    View->Format();
    EXPECT_EQ(View->DVData()->DocumentHeight(), partHeight);
    EXPECT_EQ(View->verticalScrollBar()->maximum(), partMaximum);
}
