// Hints on a shown tree: the full text of a cut-off cell in tooltip mode (none for a text that fits), node hints
// below the row, the multi-line tooltip of a tree without columns measured against the client width, and tooltips
// following the mouse without the resting pause.
#include "input_fixture.h"

#include "treegrid/header/header_widget.h"
#include "treegrid/string_tree/lazy_tree_hint_window.h"

#include <QHelpEvent>
#include <QToolTip>

namespace {

struct THintTree : TInputWindow
{
    explicit THintTree(bool columns = true) : TInputWindow(QSize(300, 160))
    {
        if (columns) {
            AddColumn("Name", 90);
            AddColumn("Group", 120);
            ShowHeader();
        }
        Tree->SetHintMode(hmTooltip);
    }
    // A tool-tip request at a point of the client, as the toolkit sends it when the mouse rests.
    void Rest(QPoint p)
    {
        QHelpEvent event(QEvent::ToolTip, p, Tree->viewport()->mapToGlobal(p));
        QApplication::sendEvent(Tree->viewport(), &event);
        QApplication::processEvents();
    }
    TLazyTreeHintWindow* Hint() { return Tree->HintWindow(); }
};

} // namespace

TEST(HintInput, ATooltipShowsForACutOffTextAndNotForOneThatFits)
{
    THintTree w;
    w.Add(nullptr, {"Alexandrova-Petrovskaya", "Group 1"});
    w.Add(nullptr, {"Li", "Group 2"});
    w.Show();
    w.Rest(w.LabelPoint(w.Node("Li"), 0));
    EXPECT_FALSE(w.Hint()->isVisible()) << "the text fits its cell";
    EXPECT_FALSE(w.Tree->TreeStates().Contains(tsHint));

    PLazyNode cut = w.Node("Alexandrova-Petrovskaya");
    w.Rest(w.LabelPoint(cut, 0));
    ASSERT_TRUE(w.Hint()->isVisible());
    EXPECT_TRUE(w.Tree->TreeStates().Contains(tsHint));
    EXPECT_EQ(w.Hint()->HintData().HintText, "Alexandrova-Petrovskaya");
    EXPECT_EQ(w.Hint()->HintData().Node, cut);
    const QRect text = w.Tree->GetDisplayRect(cut, 0, true, true);
    EXPECT_GT(w.Hint()->width(), 90) << "the tooltip shows the whole text";
    EXPECT_EQ(w.Hint()->pos(), w.Tree->viewport()->mapToGlobal(text.topLeft()) - QPoint(1, 1))
        << "placed over the cell's text";
    TInputWindow::Save(w.Picture({w.Hint()}), QStringLiteral("tree_hint.png"));

    w.Rest(w.LabelPoint(cut, 0) + QPoint(3, 0));
    EXPECT_TRUE(w.Hint()->isVisible()) << "resting within the same cell keeps the hint";
    QTest::mouseMove(w.Tree->viewport(), w.LabelPoint(w.Node("Li"), 0));
    EXPECT_FALSE(w.Hint()->isVisible()) << "leaving the cell hides it";
    EXPECT_TRUE(w.Tree->LastHintRect().isEmpty());
}

TEST(HintInput, ANodeHintShowsBelowItsRow)
{
    THintTree w;
    w.Tree->SetHintMode(hmHint);
    w.Tree->OnGetHint = [&](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TLTTooltipLineBreakStyle&,
                            QString& hint) { hint = QStringLiteral("%1 in column %2").arg(w.NameOf(node)).arg(column); };
    w.Add(nullptr, {"Li", "Group 2"});
    w.Show();
    const QPoint p = w.LabelPoint(w.Node("Li"), 1);
    w.Rest(p);
    ASSERT_TRUE(w.Hint()->isVisible());
    EXPECT_EQ(w.Hint()->HintData().HintText, "Li in column 1");
    const QRect row = w.Tree->GetDisplayRect(w.Node("Li"), NoColumn, false);
    EXPECT_GE(w.Tree->viewport()->mapFromGlobal(w.Hint()->pos()).y(), row.bottom()) << "below the row";
    QTest::keyClick(w.Tree, Qt::Key_Down);
    EXPECT_TRUE(w.Hint()->isVisible()) << "typing keeps a shown hint";
    QTest::mouseClick(w.Tree->viewport(), Qt::LeftButton, {}, p);
    EXPECT_FALSE(w.Hint()->isVisible()) << "a click hides it";
}

TEST(HintInput, AMultiLineTooltipWithoutColumnsIsMeasuredAgainstTheClient)
{
    THintTree w(false);
    w.Tree->TreeOptions().SetMiscOptions(w.Tree->TreeOptions().MiscOptions() + toVariableNodeHeight);
    w.Tree->OnInitNode = [](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates& states) {
        states += ivsMultiline;
    };
    w.Add(nullptr, {"Short"});
    w.Add(nullptr, {QString("word ").repeated(40)});
    w.Show();
    TLTHintData data;
    data.Tree = w.Tree;
    data.Column = NoColumn;
    data.Node = w.Node("Short");
    EXPECT_TRUE(w.Hint()->CalcHintRect(300, data).isEmpty()) << "a text that fits the client needs no tooltip";
    data.Node = w.Node(QString("word ").repeated(40));
    EXPECT_FALSE(w.Hint()->CalcHintRect(300, data).isEmpty()) << "wrapped onto more lines than the row shows";
}

TEST(HintInput, AColumnHintShowsBelowTheHeader)
{
    THintTree w;
    w.Tree->Header()->Columns()[1]->SetHint("The group of the testee");
    w.Add(nullptr, {"Li", "Group 2"});
    w.Show();
    QWidget* strip = w.Tree->HeaderWidget();
    auto rest = [&](QPoint p) {
        QHelpEvent event(QEvent::ToolTip, p, strip->mapToGlobal(p));
        QApplication::sendEvent(strip, &event);
    };
    rest(QPoint(120, 8));
    EXPECT_FALSE(QToolTip::isVisible()) << "hints need hoShowHint";
    w.Tree->Header()->SetOptions(w.Tree->Header()->Options() + hoShowHint);
    rest(QPoint(120, 8));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "The group of the testee");
    rest(QPoint(30, 8));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)) << "a column without a hint shows none";

    QTest::mouseMove(strip, QPoint(120, 8));
    EXPECT_TRUE(QToolTip::isVisible()) << "while no hint is shown, moving onto a column shows its hint at once";
    EXPECT_EQ(QToolTip::text(), "The group of the testee");
}

// A column's hint stays over the part of the header where the column is shown: with the tree scrolled sideways
// (a fixed column staying put), and right to left, where the columns sit at the right end or scroll from it.
TEST(HintInput, AColumnHintStaysOverTheColumnWhereItIsShown)
{
    struct TCase
    {
        const char* What;
        Qt::LayoutDirection Direction;
        int Width; // of each of the four columns
        int OffsetX;
    };
    const TCase cases[] = {
        {"left to right, scrolled sideways", Qt::LeftToRight, 110, -70},
        {"right to left, at the right end", Qt::RightToLeft, 50, 0},
        {"right to left, scrolled sideways", Qt::RightToLeft, 110, -30},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        THintTree w(false);
        w.Tree->setLayoutDirection(c.Direction);
        for (const char* caption : {"Number", "Name", "Group", "Age"})
            w.AddColumn(caption, c.Width)->SetHint(QStringLiteral("About ") + caption);
        TLazyTreeColumn* fixed = w.Tree->Header()->Columns()[0];
        fixed->SetOptions(fixed->Options() + coFixed);
        w.ShowHeader();
        w.Tree->Header()->SetOptions(w.Tree->Header()->Options() + hoShowHint);
        w.Add(nullptr, {"1", "Li", "Group 2", "30"});
        w.Show();
        w.Tree->SetOffsetX(c.OffsetX);
        QApplication::processEvents();
        ASSERT_EQ(w.Tree->OffsetX(), c.OffsetX);
        auto* strip = dynamic_cast<TLTHeaderWidget*>(w.Tree->HeaderWidget());
        ASSERT_NE(strip, nullptr);
        // Compared with the hit test at every point of the strip.
        TLazyTreeColumns& columns = w.Tree->Header()->Columns();
        for (TColumnIndex column = 0; column < columns.Count(); ++column) {
            const QRect hintRect = strip->ColumnHintRect(column);
            EXPECT_EQ(hintRect.top(), 0);
            EXPECT_EQ(hintRect.height(), strip->height());
            int mismatches = 0;
            for (int x = 0; x < strip->width(); ++x) {
                const bool hit = columns.ColumnFromPosition(QPoint(x, 0)) == column;
                mismatches += hit != (x >= hintRect.left() && x <= hintRect.right());
            }
            EXPECT_EQ(mismatches, 0) << "column " << column;
        }
        // The hint shown at a point is that of the column there.
        const QPoint at(strip->width() - 5, 8);
        const TColumnIndex under = columns.ColumnFromPosition(at);
        ASSERT_TRUE(columns.IsValidColumn(under));
        QHelpEvent rest(QEvent::ToolTip, at, strip->mapToGlobal(at));
        QApplication::sendEvent(strip, &rest);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), columns[under]->Hint());
        QToolTip::hideText();
    }
}

TEST(HintInput, AFadingHintRunsOnTheTreesClockAndEndsFullyShown)
{
    THintTree w;
    w.Tree->SetHintAnimation(hatFade);
    w.Tree->SetAnimationDuration(100);
    w.Add(nullptr, {"Alexandrova-Petrovskaya", "Group 1"});
    w.Show();
    w.Rest(w.LabelPoint(w.Node("Alexandrova-Petrovskaya"), 0));
    ASSERT_TRUE(w.Hint()->isVisible());
    EXPECT_DOUBLE_EQ(w.Hint()->windowOpacity(), 1.0);
    EXPECT_FALSE(w.Tree->TreeStates().Intersects({tsInAnimation, tsCancelHintAnimation}));
    // Fading takes twice the animation duration, slept away on the clock rather than spun.
    EXPECT_GT(w.Clock->NowMs(), 150);
    EXPECT_LE(w.Clock->NowMs(), 200);
}

TEST(HintInput, TooltipsShowAtOnceOnAMoveOtherHintsWaitForTheRest)
{
    for (TLTHintMode mode : {hmTooltip, hmHint}) {
        THintTree w;
        w.Tree->SetHintMode(mode);
        w.Add(nullptr, {"Alexandrova-Petrovskaya", "Group 1"});
        w.Show();
        QTest::mouseMove(w.Tree->viewport(), w.LabelPoint(w.Node("Alexandrova-Petrovskaya"), 0));
        QApplication::processEvents();
        EXPECT_EQ(w.Hint()->isVisible(), mode == hmTooltip) << int(mode);
    }
}
