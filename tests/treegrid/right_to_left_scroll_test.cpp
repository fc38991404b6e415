// Trees read right to left and scrolled, checked on what the screen shows: a right-to-left tree opens at its right
// end and its scroll bar (arrows, page clicks, thumb), the wheel and the keys move the view the way the slider moves;
// editors, hit tests, tooltips and drag images meet a cell's text where it is painted; the hot row follows a scroll
// under the resting mouse; a page click in the groove leaves out the fixed columns.
#include "input_fixture.h"

#include "tests/support/seed_range.h"
#include "tests/support/write_after_paint.h"
#include "treegrid/input/popup_services.h"
#include "treegrid/string_tree/lazy_tree_hint_window.h"
#include "treegrid/string_tree/string_edit_link.h"

#include <QDir>
#include <QHelpEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <optional>
#include <random>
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
    struct TColumn
    {
        const char* Caption;
        int Width;
        TColor Color;
    };

    TColouredColumnsTree() : TInputWindow(QSize(360, 200)) {}
    TLazyTreeColumn* AddColoured(const char* caption, int width, TColor color)
    {
        TLazyTreeColumn* c = AddColumn(caption, width);
        c->SetOptions(c->Options() - coParentColor);
        c->SetColor(color);
        Colours.push_back(ToQColor(color).rgb() & 0xFFFFFF);
        return c;
    }
    void AddColoured(std::initializer_list<TColumn> columns)
    {
        for (const TColumn& c : columns)
            AddColoured(c.Caption, c.Width, c.Color);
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

// A wheel notch (120 up, -120 down) over the middle of the client area, or of another widget.
void Wheel(TInputWindow& w, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* over = nullptr)
{
    QWidget* target = over ? over : w.Tree->viewport();
    const QPoint p = target->rect().center();
    QWheelEvent wheel(p, target->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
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
// arrows, page clicks in the groove, dragging the thumb, the wheel (down to the right, over the rows and over the
// bar alike), Ctrl with the arrow keys, Ctrl+End and Ctrl+Home. A tree whose reading direction changes keeps its
// offset, now counted from the other end.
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
            w.AddColoured({{"Name", 160, clRed}, {"Sex", 160, clLime}, {"Age", 160, clAqua}, {"Group", 160, clYellow}});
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
                {"the wheel down over the bar", TSide::Right, [&](TSide) { Wheel(w, -120, {}, bar); }},
                {"the wheel up over the bar", TSide::Left, [&](TSide) { Wheel(w, 120, {}, bar); }},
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
            // Ctrl+End and Ctrl+Home show either end (the last and the first node left to right, mirrored right to
            // left), where the slider goes.
            QTest::keyClick(w.Tree, Qt::Key_End, Qt::ControlModifier);
            QApplication::processEvents();
            expectAgreement("Ctrl+End");
            EXPECT_EQ(lastFrom, span) << "Ctrl+End shows the right end";
            QTest::keyClick(w.Tree, Qt::Key_Home, Qt::ControlModifier);
            QApplication::processEvents();
            expectAgreement("Ctrl+Home");
            EXPECT_EQ(lastFrom, 0) << "Ctrl+Home shows the left end";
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

namespace {

// Columns of the widths given, scrolled sideways by a distance from where reading starts.
struct TColumnsLayout
{
    const char* Name;
    std::initializer_list<int> Widths;
    int Scroll;
};

// A tree of 300 by 160 pixels with four columns, the second (the main column, left-aligned) and the third
// (right-aligned) in view, under a header; a row of short texts and one of texts cut by their cells.
struct TCellTextTree : TInputWindow
{
    TCellTextTree(Qt::LayoutDirection direction, std::initializer_list<int> widths, bool gridExtensions)
        : TInputWindow(QSize(300, 160))
    {
        auto& options = Tree->TreeOptions();
        // Right to left the columns follow the reading order, so that the same two show at the start.
        options.SetAutoOptions(options.AutoOptions() + toAutoBidiColumnOrdering + toDisableAutoscrollOnEdit);
        options.SetMiscOptions(options.MiscOptions() + toEditable
                               + (gridExtensions ? TLTMiscOptions(toGridExtensions) : TLTMiscOptions()));
        options.SetSelectionOptions({toExtendedFocus});
        const char* captions[] = {"Number", "Name", "Group", "Note"};
        int i = 0;
        for (const int width : widths)
            AddColumn(captions[i++], width);
        Tree->Header()->SetMainColumn(1);
        Tree->Header()->Columns()[2]->SetAlignment(taRightJustify);
        Tree->setLayoutDirection(direction);
        ShowHeader();
        Tree->SetHintMode(hmTooltip);
        Add(nullptr, {"1", "Li", "Ok", ""});
        Add(nullptr, {"2", "Alexandrova-Petrovskaya", "Second group of the clinic", ""});
        Show();
    }
    // The cell's horizontal bounds where it is shown.
    std::pair<int, int> Cell(TColumnIndex column) const
    {
        int left = 0, right = 0;
        Tree->Header()->Columns().GetColumnBounds(column, left, right);
        return {left, right};
    }
    int RowMiddle(PLazyNode node) const { return Tree->GetDisplayRect(node, NoColumn, false).center().y(); }
    TLTEdit* Editor() const
    {
        auto link = std::dynamic_pointer_cast<TStringEditLink>(Tree->EditLink());
        return link ? link->Edit() : nullptr;
    }
};

// Where the screen shows a cell's text: the first and last columns of pixels with dark ink within the cell and the
// row (client coordinates); Right < Left when none.
struct TShownSpan
{
    int Left = 0;
    int Right = -1;
    bool Empty() const { return Right < Left; }
    int Middle() const { return (Left + Right) / 2; }
};

TShownSpan ShownText(TInputWindow& w, PLazyNode node, TColumnIndex column)
{
    const QImage shown = ShownOnScreen(*w.Tree);
    const QPoint client = w.Tree->viewport()->mapTo(w.Tree, QPoint(0, 0));
    const QRect row = w.Tree->GetDisplayRect(node, NoColumn, false);
    int cellLeft = 0, cellRight = 0;
    w.Tree->Header()->Columns().GetColumnBounds(column, cellLeft, cellRight);
    TShownSpan span{INT_MAX, INT_MIN};
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = std::max(cellLeft, 0); x < std::min(cellRight, w.Tree->viewport()->width()); ++x)
            if (qGray(shown.pixel(client.x() + x, client.y() + y)) < 128) {
                span.Left = std::min(span.Left, x);
                span.Right = std::max(span.Right, x);
            }
    return span;
}

// The picture a drag of the selected rows shows around a client point, laid over the screen where it starts: the
// pixels it shows, and those of them that differ from what the screen shows there.
std::pair<int, int> DragImageAgainstScreen(TCellTextTree& w, QPoint hotSpot)
{
    QPoint imageHotSpot;
    const QImage image = w.Tree->PrepareDragImage(hotSpot, nullptr, imageHotSpot);
    w.Tree->DragImage().EndDrag();
    const QImage shown = ShownOnScreen(*w.Tree);
    const QPoint client = w.Tree->viewport()->mapTo(w.Tree, QPoint(0, 0));
    const QRect clientRect = w.Tree->viewport()->rect();
    int opaque = 0;
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const QPoint at = hotSpot - imageHotSpot + QPoint(x, y);
            if (qAlpha(pixel) == 0 || !clientRect.contains(at))
                continue;
            ++opaque;
            differing += (shown.pixel(client + at) & 0xFFFFFF) != (pixel & 0xFFFFFF);
        }
    return {opaque, differing};
}

} // namespace

// A cell's text rectangle lies where its text is painted, read right to left as well, narrower than the window or
// wider, scrolled and not, in the main column and a right-aligned one: its editor (with and without grid extensions)
// covers the shown text, a hit test on the text finds the label and beside it the side it lies on, the tooltip of a
// cut text lies over it, the menu key opens the node's menu over it, and the drag picture shows the row where the
// screen does.
TEST(RightToLeftScroll, EditorsHitTestsTooltipsMenusAndDragPicturesMeetTheShownText)
{
    const TColumnsLayout layouts[] = {
        {"narrower than the window", {40, 80, 80, 60}, 0},
        {"wider, at the start", {60, 110, 110, 200}, 0},
        {"wider, scrolled by 40", {60, 110, 110, 200}, 40},
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
        for (const TColumnsLayout& layout : layouts)
            for (const bool gridExtensions : {false, true})
                for (const TColumnIndex column : {1, 2}) {
                    SCOPED_TRACE(ReadingName(direction));
                    SCOPED_TRACE(layout.Name);
                    SCOPED_TRACE(gridExtensions ? "with grid extensions" : "without grid extensions");
                    SCOPED_TRACE(column == 1 ? "main column" : "right-aligned column");
                    TCellTextTree w(direction, layout.Widths, gridExtensions);
                    w.Tree->SetOffsetX(-layout.Scroll);
                    QApplication::processEvents();
                    ASSERT_EQ(w.Tree->OffsetX(), -layout.Scroll);
                    PLazyNode shortRow = w.Node("1");
                    PLazyNode cutRow = w.Node("2");
                    const auto [cellLeft, cellRight] = w.Cell(column);
                    const TShownSpan text = ShownText(w, shortRow, column);
                    ASSERT_FALSE(text.Empty()) << "the text shows";
                    const bool textOnTheRight = text.Middle() > (cellLeft + cellRight) / 2;

                    const QRect r = w.Tree->GetDisplayRect(shortRow, column, true, true);
                    EXPECT_LE(r.left(), text.Left) << "the text rectangle holds the shown text";
                    EXPECT_GE(r.right(), text.Right) << "the text rectangle holds the shown text";

                    THitInfo hit;
                    w.Tree->GetHitTestInfoAt(text.Middle(), w.RowMiddle(shortRow), true, hit);
                    EXPECT_EQ(hit.HitColumn, column);
                    EXPECT_TRUE(hit.HitPositions.Contains(hiOnItemLabel)) << "on the text";
                    const int beside = textOnTheRight ? std::max(cellLeft, 0) + 3 : cellRight - 4;
                    w.Tree->GetHitTestInfoAt(beside, w.RowMiddle(shortRow), true, hit);
                    EXPECT_FALSE(hit.HitPositions.Contains(hiOnItemLabel)) << "beside the text at " << beside;
                    EXPECT_TRUE(hit.HitPositions.Contains(textOnTheRight ? hiOnItemLeft : hiOnItemRight))
                        << "beside the text at " << beside;

                    // The tooltip of the cut text shows the whole text over the part the cell shows.
                    const TShownSpan cut = ShownText(w, cutRow, column);
                    ASSERT_FALSE(cut.Empty());
                    const QPoint rest(cut.Middle(), w.RowMiddle(cutRow));
                    QHelpEvent help(QEvent::ToolTip, rest, w.Tree->viewport()->mapToGlobal(rest));
                    QApplication::sendEvent(w.Tree->viewport(), &help);
                    QApplication::processEvents();
                    TLazyTreeHintWindow* tip = w.Tree->HintWindow();
                    EXPECT_TRUE(tip->isVisible()) << "the cut text has a tooltip";
                    const QRect tipRect(w.Tree->viewport()->mapFromGlobal(tip->pos()), tip->size());
                    EXPECT_LE(tipRect.left(), cut.Left) << "the tooltip lies over the shown text";
                    EXPECT_GE(tipRect.right(), cut.Right) << "the tooltip lies over the shown text";
                    w.Tree->CancelHint();

                    // The drag picture of the selected row shows it where the screen shows it (the cell highlighted).
                    w.Tree->SetFocusedColumn(column);
                    w.Tree->SetSelected(shortRow, true);
                    QApplication::processEvents();
                    const auto [opaque, differing] =
                        DragImageAgainstScreen(w, QPoint(text.Middle(), w.RowMiddle(shortRow)));
                    EXPECT_GT(opaque, 100) << "the selected row shows in the drag picture";
                    EXPECT_EQ(differing, 0) << "of " << opaque << " pixels of the drag picture";

                    // The menu key opens the node's menu over its text.
                    QMenu menu;
                    menu.addAction(QStringLiteral("Open"));
                    w.Tree->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, QPoint, bool&, QMenu*& result) {
                        result = &menu;
                    };
                    std::optional<QPoint> menuAt;
                    const TMenuPresenter previous = SetMenuPresenter([&](QMenu*, QPoint p) { menuAt = p; });
                    w.Tree->SetFocusedNode(shortRow);
                    w.Tree->SetFocusedColumn(column);
                    QTest::keyClick(w.Tree, Qt::Key_Menu);
                    SetMenuPresenter(previous);
                    ASSERT_TRUE(menuAt.has_value());
                    const QPoint menuPoint = w.Tree->viewport()->mapFromGlobal(*menuAt);
                    EXPECT_GE(menuPoint.x(), text.Left) << "the menu opens over the shown text";
                    EXPECT_LE(menuPoint.x(), text.Right) << "the menu opens over the shown text";

                    // The editor covers the text, and with grid extensions reaches the cell's edge beside it.
                    w.Tree->SetFocusedNode(shortRow);
                    w.Tree->SetFocusedColumn(column);
                    QTest::keyClick(w.Tree, Qt::Key_F2);
                    TLTEdit* edit = w.Editor();
                    ASSERT_NE(edit, nullptr);
                    ASSERT_EQ(w.Tree->OffsetX(), -layout.Scroll) << "the edit does not scroll";
                    const QRect editRect(w.Tree->viewport()->mapFromGlobal(edit->mapToGlobal(QPoint(0, 0))),
                                         edit->size());
                    EXPECT_LE(editRect.left(), text.Left) << "the editor covers the shown text";
                    EXPECT_GE(editRect.right(), text.Right) << "the editor covers the shown text";
                    if (gridExtensions) {
                        if (textOnTheRight)
                            EXPECT_EQ(editRect.left(), std::max(cellLeft, 0));
                        else
                            EXPECT_EQ(editRect.right(), std::min(cellRight, w.Tree->viewport()->width()) - 1);
                    }
                    w.Tree->CancelEditNode();
                }
}

namespace {

// The rows of a client line that show a colour, by the row's name (rows Row 01 to Row 30, one column).
QStringList RowsShowingColour(TInputWindow& w, QRgb colour)
{
    const QImage shown = ShownOnScreen(*w.Tree);
    const QPoint client = w.Tree->viewport()->mapTo(w.Tree, QPoint(0, 0));
    QStringList rows;
    for (PLazyNode node = w.Tree->GetFirst(); node; node = w.Tree->GetNext(node)) {
        const QRect row = w.Tree->GetDisplayRect(node, NoColumn, false) & w.Tree->viewport()->rect();
        bool found = false;
        for (int y = row.top(); y <= row.bottom() && !found; ++y)
            for (int x = row.left(); x <= row.right() && !found; ++x)
                found = (shown.pixel(client.x() + x, client.y() + y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        if (found)
            rows << w.NameOf(node);
    }
    return rows;
}

} // namespace

// With hot tracking, the row under a resting mouse is hot (red here) after a scroll moves another row under it, by
// the wheel or by Ctrl+Down, in both reading directions; the hot-change event tells of the move.
TEST(RightToLeftScroll, TheHotRowFollowsAScrollUnderTheRestingMouse)
{
    struct TScroll
    {
        const char* Name;
        std::function<void(TInputWindow&)> Do;
        const char* Changes; // the hot-change events it fires
    };
    const TScroll scrolls[] = {
        {"a wheel notch", [](TInputWindow& w) { Wheel(w, -120); }, "Row 02 to Row 05"},
        {"Ctrl+Down three times",
         [](TInputWindow& w) {
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(w.Tree, Qt::Key_Down, Qt::ControlModifier);
         },
         "Row 02 to Row 03, Row 03 to Row 04, Row 04 to Row 05"},
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
        for (const TScroll& scroll : scrolls) {
            SCOPED_TRACE(ReadingName(direction));
            SCOPED_TRACE(scroll.Name);
            TInputWindow w(QSize(300, 160));
            w.Tree->setLayoutDirection(direction);
            auto& options = w.Tree->TreeOptions();
            options.SetPaintOptions(options.PaintOptions() + toHotTrack);
            w.Tree->Colors().SetColor(TLTColors::HotColor, clRed);
            for (int i = 1; i <= 30; ++i)
                w.Add(nullptr, {QStringLiteral("Row %1").arg(i, 2, 10, QLatin1Char('0'))});
            QStringList changes;
            w.Tree->OnHotChange = [&](TBaseLazyTree*, PLazyNode oldNode, PLazyNode newNode) {
                changes << w.NameOf(oldNode) + QStringLiteral(" to ") + w.NameOf(newNode);
            };
            w.Show();
            const QPoint rest = w.LabelPoint(w.Node("Row 02"));
            w.PutCursor(rest);
            // (A move to where the mouse already is would be dropped.)
            QTest::mouseMove(w.Tree->viewport(), rest + QPoint(0, 40));
            QTest::mouseMove(w.Tree->viewport(), rest);
            QApplication::processEvents();
            const QRgb red = ToQColor(clRed).rgb();
            ASSERT_EQ(RowsShowingColour(w, red).join(", ").toStdString(), "Row 02");
            changes.clear();
            scroll.Do(w);
            QApplication::processEvents();
            ASSERT_EQ(w.Tree->OffsetY(), -3 * w.Tree->DefaultNodeHeight()) << "three rows scrolled";
            EXPECT_EQ(w.NameOf(w.Tree->HotNode()).toStdString(), "Row 05") << "the row now under the mouse";
            EXPECT_EQ(RowsShowingColour(w, red).join(", ").toStdString(), "Row 05") << "the screen shows it hot";
            EXPECT_EQ(changes.join(", ").toStdString(), scroll.Changes);
        }
}

// A click in the horizontal bar's groove pages by the client width without the fixed column (the part that
// scrolls), so that a column shown at one edge of that part comes to the other and nothing is skipped; Ctrl with
// the wheel pages the same. In both reading directions, from the start and scrolled.
TEST(RightToLeftScroll, APageClickLeavesOutTheFixedColumns)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(ReadingName(direction));
        const bool rightToLeft = direction == Qt::RightToLeft;
        TColouredColumnsTree w;
        TLazyTreeColumn* fixed = w.AddColoured("Number", 150, clSilver);
        fixed->SetOptions(fixed->Options() + coFixed);
        w.AddColoured({{"Name", 150, clRed},
                       {"Sex", 150, clLime},
                       {"Age", 150, clAqua},
                       {"Group", 150, clYellow},
                       {"Date", 150, clFuchsia}});
        w.Tree->setLayoutDirection(direction);
        w.ShowHeader();
        w.Add(nullptr, {"1", "Ivanova", "female", "41", "first", "2026-01-05"});
        w.Show();
        const int page = w.ClientWidth() - 150;
        const int span = w.Tree->RangeX() - w.ClientWidth();
        ASSERT_GT(span, 2 * page);
        QScrollBar* bar = w.Bar();
        // Towards the end reading goes to, and back.
        const int towardsEnd = rightToLeft ? 18 : bar->width() - 19;
        const int towardsStart = rightToLeft ? bar->width() - 19 : 18;
        const int sign = rightToLeft ? -1 : 1;
        const std::optional<int> opened = ShownFrom(w);
        ASSERT_TRUE(opened.has_value());
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(towardsEnd, bar->height() / 2));
        QApplication::processEvents();
        const std::optional<int> paged = ShownFrom(w);
        ASSERT_TRUE(paged.has_value());
        EXPECT_EQ(*paged - *opened, sign * page) << "one page from the start";
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(towardsEnd, bar->height() / 2));
        QApplication::processEvents();
        const std::optional<int> twice = ShownFrom(w);
        ASSERT_TRUE(twice.has_value());
        EXPECT_EQ(*twice - *paged, sign * page) << "a second page, scrolled";
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(towardsStart, bar->height() / 2));
        QApplication::processEvents();
        EXPECT_EQ(ShownFrom(w), paged) << "a page back";
        Wheel(w, rightToLeft ? 120 : -120, Qt::ControlModifier);
        EXPECT_EQ(ShownFrom(w), twice) << "Ctrl with the wheel pages the same";
    }
}

// Random sideways scrolls by every means, mixed with column widths, window widths and reading directions that change:
// after each the screen shows what the tree paints afresh (rows, header and bar), the view lies within the content,
// and the slider and the view agree as the screen shows them.
TEST(RightToLeftScroll, RandomScrollsKeepTheScreenTheSliderAndTheViewTogether)
{
    for (const unsigned seed : SeedRange("PELMAR_TREE_SCROLL_SEEDS", 4)) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        TColouredColumnsTree w;
        const TColor colours[] = {clRed, clLime, clAqua, clYellow, clFuchsia};
        const char* captions[] = {"Name", "Sex", "Age", "Group", "Date"};
        for (int i = 0; i < 5; ++i)
            w.AddColoured(captions[i], 80 + pick(121), colours[i]);
        if (pick(2) == 0) {
            TLazyTreeColumn* fixed = w.Tree->Header()->Columns()[0];
            fixed->SetOptions(fixed->Options() + coFixed);
        }
        w.Tree->setLayoutDirection(pick(2) == 0 ? Qt::LeftToRight : Qt::RightToLeft);
        w.ShowHeader();
        w.Add(nullptr, {"Ivanova", "female", "41", "first", "2026-01-05"});
        w.Add(nullptr, {"Petrov", "male", "40", "second", "2026-01-06"});
        w.Show();
        QScrollBar* bar = w.Bar();
        for (int step = 0; step < 60; ++step) {
            const int op = pick(10);
            SCOPED_TRACE(testing::Message() << "step " << step << ", operation " << op);
            const QPoint middle(bar->width() / 2, bar->height() / 2);
            switch (op) {
            case 0: QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(pick(2) ? 5 : bar->width() - 6, middle.y())); break;
            case 1: QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(pick(2) ? 18 : bar->width() - 19, middle.y())); break;
            case 2:
                if (bar->isVisible()) {
                    const QPoint from(ShownSlider(w).Left + 8, middle.y());
                    const QPoint to = from + QPoint(pick(121) - 60, 0);
                    QTest::mousePress(bar, Qt::LeftButton, {}, from);
                    QTest::mouseMove(bar, to);
                    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
                }
                break;
            case 3:
                Wheel(w, pick(2) ? 120 : -120, pick(3) == 0 ? Qt::ControlModifier : Qt::NoModifier,
                      pick(2) ? bar : nullptr);
                break;
            case 4: QTest::keyClick(w.Tree, pick(2) ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier); break;
            case 5: w.Tree->SetOffsetX(-pick(700)); break;
            case 6: w.Tree->Header()->Columns()[pick(5)]->SetWidth(60 + pick(200)); break;
            case 7:
                w.Tree->setLayoutDirection(w.Tree->layoutDirection() == Qt::LeftToRight ? Qt::RightToLeft
                                                                                        : Qt::LeftToRight);
                break;
            case 8: w.Tree->setFixedSize(240 + pick(260), 200); break;
            default: QTest::keyClick(w.Tree, pick(2) ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier); break;
            }
            QApplication::processEvents();
            ShowAndPaint(*w.Tree);
            // The tree's own painting above the bar (the bar is the toolkit's, its slider read below).
            const QRect painted(0, 0, w.Tree->width(), bar->isVisible() ? bar->mapTo(w.Tree, QPoint(0, 0)).y() : w.Tree->height());
            ASSERT_EQ(DifferingPixels(ShownOnScreen(*w.Tree).copy(painted), PictureOf(*w.Tree).copy(painted)), 0)
                << "the screen shows a fresh paint";
            const int span = std::max(0, w.Tree->RangeX() - w.ClientWidth());
            const int from = w.Tree->EffectiveOffsetX();
            ASSERT_GE(from, 0);
            ASSERT_LE(from, span);
            if (const std::optional<int> shown = ShownFrom(w)) {
                ASSERT_EQ(*shown, from) << "what the screen shows";
            }
            if (span > 0 && bar->isVisible()) {
                ASSERT_NEAR(ShownSlider(w).Along, static_cast<double>(from) / span, 0.02) << "the slider shows the view";
            }
        }
    }
}

// A rubber band is drawn where the mouse draws it, over the rows and below them, and selects the rows whose text in
// the main column it crosses where the text is shown (mirrored right to left), not the indentation beside it; in both
// reading directions, narrower than the window and wider, scrolled.
TEST(RightToLeftScroll, ARubberBandIsDrawnWhereTheMouseDrawsItAndSelectsTheTextsItCrosses)
{
    const TColumnsLayout layouts[] = {
        {"narrower than the window", {80, 60, 60}, 0},
        {"wider, scrolled by 40", {160, 160, 160}, 40},
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
        for (const TColumnsLayout& layout : layouts) {
            SCOPED_TRACE(ReadingName(direction));
            SCOPED_TRACE(layout.Name);
            const bool rightToLeft = direction == Qt::RightToLeft;
            TInputWindow w(QSize(300, 200));
            w.Tree->TreeOptions().SetSelectionOptions({toMultiSelect});
            // The main column is where reading starts.
            w.Tree->TreeOptions().SetAutoOptions(w.Tree->TreeOptions().AutoOptions() + toAutoBidiColumnOrdering);
            for (const int width : layout.Widths)
                w.AddColumn("Column", width);
            w.Tree->setLayoutDirection(direction);
            w.ShowHeader();
            for (int i = 0; i < 6; ++i)
                w.Add(nullptr, {QStringLiteral("Row %1").arg(i), "a", "b"});
            w.Show();
            w.Tree->SetOffsetX(-layout.Scroll);
            QApplication::processEvents();
            QWidget* client = w.Tree->viewport();
            auto rowMiddle = [&](const char* name) {
                return w.Tree->GetDisplayRect(w.Node(name), NoColumn, false).center().y();
            };
            // Draws a band from one point to another and answers the rows it selects; the band stays drawn until
            // the button goes up after Check.
            auto band = [&](QPoint from, QPoint to, const std::function<void()>& check = {}) {
                w.Tree->ClearSelection();
                ShowAndPaint(*w.Tree);
                QTest::mousePress(client, Qt::LeftButton, {}, from);
                QTest::mouseMove(client, from + (to - from) / 2);
                QTest::mouseMove(client, to);
                QApplication::processEvents();
                if (check)
                    check();
                const QString selected = w.Selection();
                QTest::mouseRelease(client, Qt::LeftButton, {}, to);
                return selected.toStdString();
            };

            const TShownSpan text = ShownText(w, w.Node("Row 1"), 0);
            ASSERT_FALSE(text.Empty());
            int cellLeft = 0, cellRight = 0;
            w.Tree->Header()->Columns().GetColumnBounds(0, cellLeft, cellRight);
            // From beside the texts (past the margin the label takes around them) across their end that is away from
            // the indentation.
            const int margin = w.Tree->TextMargin() + 3;
            const int beside = rightToLeft ? text.Left - margin : text.Right + margin;
            const int across = rightToLeft ? text.Left + 4 : text.Right - 4;
            EXPECT_EQ(band(QPoint(beside, rowMiddle("Row 1")), QPoint(across, rowMiddle("Row 3"))), "Row 1,Row 2,Row 3")
                << "the band crosses the texts of three rows";
            // Over the indentation beside the texts.
            const int indent = rightToLeft ? (text.Right + cellRight) / 2 : (cellLeft + text.Left) / 2;
            EXPECT_EQ(band(QPoint(indent - 2, rowMiddle("Row 1")), QPoint(indent + 2, rowMiddle("Row 3"))), "")
                << "the band crosses the indentation only";

            // Over another column (the one shown wider) and below the rows: the screen shows the band's frame where
            // the mouse drew it.
            auto shown = [&](TColumnIndex column) {
                int left = 0, right = 0;
                w.Tree->Header()->Columns().GetColumnBounds(column, left, right);
                return std::make_pair(std::max(left, 0), std::min(right, client->width()));
            };
            const auto [otherLeft, otherRight] =
                shown(1).second - shown(1).first > shown(2).second - shown(2).first ? shown(1) : shown(2);
            const QPoint from(otherLeft + 8, client->height() - 20);
            const QPoint to(otherRight - 8, rowMiddle("Row 2"));
            ASSERT_LT(from.x() + 20, to.x());
            const QImage before = ShownOnScreen(*w.Tree);
            const std::string selected = band(from, to, [&] {
                const QImage during = ShownOnScreen(*w.Tree);
                const QPoint origin = client->mapTo(w.Tree, QPoint(0, 0));
                QRect changed;
                for (int y = 0; y < during.height(); ++y)
                    for (int x = 0; x < during.width(); ++x)
                        if (during.pixel(x, y) != before.pixel(x, y))
                            changed |= QRect(x - origin.x(), y - origin.y(), 1, 1);
                EXPECT_EQ(changed, QRect(QPoint(from.x(), to.y()), QPoint(to.x() - 1, from.y() - 1)))
                    << "the band's frame";
            });
            EXPECT_EQ(selected, "");
        }
}
