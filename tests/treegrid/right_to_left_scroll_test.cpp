// Trees read right to left and scrolled, checked on what the screen shows: a right-to-left tree opens at its right
// end and its scroll bar (arrows, page clicks, thumb), the wheel and the keys move the view the way the slider moves;
// editors, hit tests, tooltips and drag images meet a cell's text where it is painted; the hot row follows a scroll
// under the resting mouse; a page click in the groove leaves out the fixed columns.
#include "input_fixture.h"

#include "tests/support/write_after_paint.h"
#include "treegrid/string_tree/lazy_tree_hint_window.h"
#include "treegrid/string_tree/string_edit_link.h"

#include <QDir>
#include <QHelpEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <optional>
#include <vector>

namespace {

const char* ReadingName(Qt::LayoutDirection direction)
{
    return direction == Qt::LeftToRight ? "left to right" : "right to left";
}

// A tree of 360 by 200 pixels whose columns each have a colour of their own, so that the screen tells which part of
// the content it shows.
struct TColouredColumnsTree : TInputWindow
{
    TColouredColumnsTree() : TInputWindow(QSize(360, 200)) {}
    TLazyTreeColumn* AddColoured(const char* caption, int width, TColor color)
    {
        TLazyTreeColumn* c = AddColumn(caption, width);
        c->SetOptions(c->Options() - coParentColor);
        c->SetColor(color);
        Colours.push_back(ToQColor(color).rgb() & 0xFFFFFF);
        return c;
    }
    // The column a colour on the screen belongs to, -1 for none.
    TColumnIndex ColumnOfColour(QRgb pixel) const
    {
        for (std::size_t i = 0; i < Colours.size(); ++i)
            if (Colours[i] == (pixel & 0xFFFFFF))
                return static_cast<TColumnIndex>(i);
        return NoColumn;
    }
    QScrollBar* Bar() const { return Tree->horizontalScrollBar(); }
    int ClientWidth() const { return Tree->viewport()->width(); }

    std::vector<QRgb> Colours;
};

// What the screen shows of the tree: the distance from the content's left end at which its scrolling part starts,
// read where two scrolling columns meet on a line below the rows; nothing when no such place is shown.
std::optional<int> ShownFrom(TColouredColumnsTree& w)
{
    const QImage shown = ShownOnScreen(*w.Tree);
    const QPoint client = w.Tree->viewport()->mapTo(w.Tree, QPoint(0, 0));
    const int y = client.y() + w.Tree->viewport()->height() - 4;
    TLazyTreeColumns& columns = w.Tree->Header()->Columns();
    const int start = columns.GetVisibleFixedWidth();
    for (int x = start + 1; x < w.ClientWidth(); ++x) {
        const TColumnIndex before = w.ColumnOfColour(shown.pixel(client.x() + x - 1, y));
        const TColumnIndex after = w.ColumnOfColour(shown.pixel(client.x() + x, y));
        if (before < 0 || after < 0 || before == after || columns[before]->Options().Contains(coFixed))
            continue;
        int left = 0, right = 0;
        columns[before]->GetUnscrolledBounds(left, right);
        return right - x;
    }
    return std::nullopt;
}

// Where the screen shows the horizontal bar's slider: its left edge and how far along the groove it lies (0 at the
// groove's left end, 1 at its right end). The slider is the bright run between the two bright arrow buttons.
struct TShownSlider
{
    int Left = 0;
    double Along = 0;
};

TShownSlider ShownSlider(TColouredColumnsTree& w)
{
    const QImage shown = ShownOnScreen(*w.Tree);
    QScrollBar* bar = w.Bar();
    const QPoint at = bar->mapTo(w.Tree, QPoint(0, 0));
    const int y = at.y() + bar->height() - 3;
    struct TRun
    {
        int From, To;
    };
    std::vector<TRun> runs;
    for (int x = 0; x < bar->width(); ++x) {
        if (qGray(shown.pixel(at.x() + x, y)) <= 238)
            continue;
        if (!runs.empty() && runs.back().To == x - 1)
            runs.back().To = x;
        else
            runs.push_back({x, x});
    }
    TShownSlider result;
    EXPECT_EQ(runs.size(), 3U) << "two arrow buttons and the slider between them";
    if (runs.size() != 3)
        return result;
    const int grooveLeft = runs[0].To + 1;
    const int grooveRight = runs[2].From - 1;
    const int sliderWidth = runs[1].To - runs[1].From + 1;
    // The slider's border pixels lie beside its bright run.
    result.Left = runs[1].From - 1;
    result.Along = static_cast<double>(result.Left - grooveLeft) / (grooveRight - grooveLeft + 1 - (sliderWidth + 2));
    return result;
}

// A wheel notch (120 up, -120 down) over the middle of the client area.
void Wheel(TInputWindow& w, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint p = w.Tree->viewport()->rect().center();
    QWheelEvent wheel(p, w.Tree->viewport()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.Tree->viewport(), &wheel);
    QApplication::processEvents();
}

// Saves a picture for people to look at, in the build's "screenshots" folder.
void SaveForLooking(const QImage& picture, const QString& name)
{
    const QString folder = QStringLiteral(PELMAR_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(folder + u'/' + name + QStringLiteral(".png"), "PNG")) << name.toStdString();
}

enum class TSide { Left, Right };

} // namespace

// A tree wider than its window opens at the end its reading starts from: right to left at the right end, with the
// slider there and the first column (drawn rightmost when the columns follow the reading order) in view. Every way of
// scrolling sideways moves the view the way it moves the slider, the slider always showing where the view is: the
// arrows, page clicks in the groove, dragging the thumb, the wheel and Ctrl with the arrow keys. A tree whose reading
// direction changes keeps its offset, now counted from the other end.
TEST(RightToLeftScroll, TheViewMovesAsTheSliderMovesInBothReadingDirections)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
        for (const bool columnsInReadingOrder : {false, true}) {
            SCOPED_TRACE(ReadingName(direction));
            SCOPED_TRACE(columnsInReadingOrder ? "columns in reading order" : "columns in their own order");
            const bool rightToLeft = direction == Qt::RightToLeft;
            TColouredColumnsTree w;
            if (columnsInReadingOrder)
                w.Tree->TreeOptions().SetAutoOptions(w.Tree->TreeOptions().AutoOptions() + toAutoBidiColumnOrdering);
            w.AddColoured("Name", 160, clRed);
            w.AddColoured("Sex", 160, clLime);
            w.AddColoured("Age", 160, clAqua);
            w.AddColoured("Group", 160, clYellow);
            w.Tree->setLayoutDirection(direction);
            w.ShowHeader();
            w.Add(nullptr, {"Ivanova", "female", "41", "first"});
            w.Add(nullptr, {"Petrov", "male", "40", "second"});
            w.Show();
            const int span = w.Tree->RangeX() - w.ClientWidth();
            ASSERT_GT(span, 200);

            // What the screen shows at each step: the view's place, the slider's, and that they agree.
            int lastFrom = 0;
            int lastSlider = 0;
            auto expectAgreement = [&](const char* step) {
                SCOPED_TRACE(step);
                const std::optional<int> from = ShownFrom(w);
                ASSERT_TRUE(from.has_value());
                const TShownSlider slider = ShownSlider(w);
                EXPECT_NEAR(slider.Along, static_cast<double>(*from) / span, 0.02)
                    << "the slider shows where the view is (" << *from << " of " << span << ")";
                lastFrom = *from;
                lastSlider = slider.Left;
            };
            expectAgreement("opened");
            EXPECT_EQ(lastFrom, rightToLeft ? span : 0) << "opens at the end its reading starts from";
            // The first column shows where the reading starts when the columns follow the reading order.
            if (columnsInReadingOrder) {
                const QImage shown = ShownOnScreen(*w.Tree);
                const QPoint client = w.Tree->viewport()->mapTo(w.Tree, QPoint(0, 0));
                const int x = client.x() + (rightToLeft ? w.ClientWidth() - 3 : 2);
                EXPECT_EQ(w.ColumnOfColour(shown.pixel(x, client.y() + w.Tree->viewport()->height() - 4)), 0);
            }

            // Each step moves the view towards one side; the slider goes the same way.
            const TSide away = rightToLeft ? TSide::Left : TSide::Right;
            const TSide back = rightToLeft ? TSide::Right : TSide::Left;
            QScrollBar* bar = w.Bar();
            auto arrow = [&](TSide side) {
                const QPoint p(side == TSide::Left ? 5 : bar->width() - 6, bar->height() / 2);
                QTest::mouseClick(bar, Qt::LeftButton, {}, p);
            };
            auto pageClick = [&](TSide side) {
                // Between the slider and the groove's end on that side.
                const int x = side == TSide::Left ? 18 : bar->width() - 19;
                QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, bar->height() / 2));
            };
            auto dragThumb = [&](TSide side) {
                const QPoint from(lastSlider + 12, bar->height() / 2);
                const QPoint to = from + QPoint(side == TSide::Left ? -40 : 40, 0);
                QTest::mousePress(bar, Qt::LeftButton, {}, from);
                QTest::mouseMove(bar, from + (to - from) / 2);
                QTest::mouseMove(bar, to);
                QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
            };
            struct TStep
            {
                const char* Name;
                TSide Side;
                std::function<void(TSide)> Do;
            };
            const TStep steps[] = {
                {"the arrow away from the start", away, [&](TSide s) { arrow(s); }},
                {"the arrow away from the start again", away, [&](TSide s) { arrow(s); }},
                {"the thumb dragged away from the start", away, dragThumb},
                {"the arrow back", back, [&](TSide s) { arrow(s); }},
                {"a page click away from the start", away, pageClick},
                {"the thumb dragged back", back, dragThumb},
                {"a page click back", back, pageClick},
                {"the wheel down", TSide::Right, [&](TSide) { Wheel(w, -120); }},
                {"the wheel up", TSide::Left, [&](TSide) { Wheel(w, 120); }},
                {"Ctrl+Right", TSide::Right, [&](TSide) { QTest::keyClick(w.Tree, Qt::Key_Right, Qt::ControlModifier); }},
                {"Ctrl+Left", TSide::Left, [&](TSide) { QTest::keyClick(w.Tree, Qt::Key_Left, Qt::ControlModifier); }},
            };
            for (const TStep& step : steps) {
                SCOPED_TRACE(step.Name);
                const int fromBefore = lastFrom;
                const int sliderBefore = lastSlider;
                const bool canMove = step.Side == TSide::Left ? fromBefore > 0 : fromBefore < span;
                step.Do(step.Side);
                QApplication::processEvents();
                expectAgreement(step.Name);
                if (!canMove)
                    continue;
                if (step.Side == TSide::Left) {
                    EXPECT_LT(lastFrom, fromBefore) << "the view moves left";
                    EXPECT_LT(lastSlider, sliderBefore) << "the slider moves left";
                } else {
                    EXPECT_GT(lastFrom, fromBefore) << "the view moves right";
                    EXPECT_GT(lastSlider, sliderBefore) << "the slider moves right";
                }
            }
            if (rightToLeft && !columnsInReadingOrder) {
                // Scrolled by its bar: five clicks on the left arrow from the right end.
                w.Tree->SetOffsetX(0);
                for (int i = 0; i < 5; ++i)
                    arrow(TSide::Left);
                QApplication::processEvents();
                expectAgreement("five clicks on the left arrow");
                EXPECT_EQ(lastFrom, span - 5 * w.Tree->ScrollBarOptions().HorizontalIncrement());
                SaveForLooking(w.Form.screen()->grabWindow(w.Form.winId()).toImage(),
                               QStringLiteral("tree_right_to_left_scrolled_by_bar"));
            }

            // The other reading direction counts the same offset from the other end.
            w.Tree->SetOffsetX(-100);
            QApplication::processEvents();
            expectAgreement("scrolled by 100 from the start");
            EXPECT_EQ(lastFrom, rightToLeft ? span - 100 : 100);
            w.Tree->setLayoutDirection(rightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
            QApplication::processEvents();
            expectAgreement("reading direction changed");
            EXPECT_EQ(lastFrom, rightToLeft ? 100 : span - 100);
            EXPECT_EQ(w.Tree->OffsetX(), -100);
        }
}
