// The tree as a real window: shown offscreen with a header, hundreds of rows, a sort and a selection, grabbed as a
// picture (saved into $PELMAR_SCREENSHOT_DIR when set); header input reaches the client at negative y.
#include "treegrid/string_tree/lazy_string_tree.h"

#include "platform/colors.h"
#include "tests/support/write_after_paint.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QPixmap>
#include <QStringList>

#include <climits>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The only value stored per node; the texts of all six columns and the sort order are derived from
// it.
struct TRow
{
    int Number;
};

// Handling one event can post others, such as layout and paint requests after the show, so several
// rounds are run before a test looks at the window.
void ShowAndWait(QWidget& w)
{
    w.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A ready-made grid for several tests: six columns, 300 rows, sorted by number from high to low.
// The pixel positions in those tests rest on its header height, column widths and row height.
class TGridWindow
{
public:
    TGridWindow()
    {
        FTree.resize(720, 420);
        // Set before the first node exists, so that nodes are allocated with room for a TRow.
        FTree.SetNodeDataSize(sizeof(TRow));
        TLTHeader* header = FTree.Header();
        header->SetStyle(hsXPStyle);
        header->SetHeight(22);
        header->SetOptions(header->Options() + hoVisible + hoShowSortGlyphs + hoHotTrack);
        const char* captions[] = {"Number", "Surname", "Name", "Group", "Date of test", "Score"};
        // The widths add up to 630. The second column covers x 70 to 219, which is where the tests
        // take their pixels.
        const int widths[] = {70, 150, 110, 100, 120, 80};
        for (int i = 0; i < 6; ++i) {
            TLazyTreeColumn* c = header->Columns().Add();
            c->SetText(captions[i]);
            c->SetWidth(widths[i]);
            if (i == 0 || i == 5)
                c->SetAlignment(taRightJustify);
        }
        // The last column is chosen first and auto-resizing switched on after it, so that column
        // takes the width left over in the window.
        header->SetAutoSizeIndex(5);
        header->SetOptions(header->Options() + hoAutoResize);
        FTree.TreeOptions().SetPaintOptions(FTree.TreeOptions().PaintOptions() + toShowHorzGridLines
                                            + toShowVertGridLines - toShowRoot - toShowTreeLines);
        FTree.TreeOptions().SetSelectionOptions({toFullRowSelect, toMultiSelect, toExtendedFocus});
        FTree.OnInitNode = [](TBaseLazyTree* tree, PLazyNode, PLazyNode node, TLazyNodeInitStates&) {
            // Scatters the numbers so that sorting has work to do: index 1 gives 919, index 2
            // gives 838. 7919 shares no factor with 1000, so the 300 rows get different numbers
            // and the sorted order has no ties.
            tree->GetNodeData<TRow>(node)->Number = static_cast<int>((node->Index * 7919u) % 1000u);
        };
        // Derives each cell from the row's number, so a picture is the same on every run. For 919:
        // surname 919 % 5 = 4, "Smirnova"; name 919 % 6 = 1, "Boris"; 919 % 12 = 7, so "Group 8"
        // and month 08; 919 % 28 = 23, so day 24; score 19 / 10.0 = 1.9. Days stop at 28, which
        // suits all months.
        FTree.OnGetText = [](TBaseLazyTree* tree, PLazyNode node, TColumnIndex column, TLSTTextType, QString& s) {
            const int n = tree->GetNodeData<TRow>(node)->Number;
            static const char* surnames[] = {"Ivanova", "Petrov", "Sidorenko", "Kuznetsov", "Smirnova"};
            static const char* names[] = {"Anna", "Boris", "Vera", "Grigory", "Daria", "Yevgeny"};
            switch (column) {
            case 0: s = QString::number(n); break;
            case 1: s = surnames[n % 5]; break;
            case 2: s = names[n % 6]; break;
            case 3: s = QStringLiteral("Group %1").arg(n % 12 + 1); break;
            case 4: s = QStringLiteral("2026-%1-%2").arg(n % 12 + 1, 2, 10, QChar('0')).arg(n % 28 + 1, 2, 10, QChar('0')); break;
            default: s = QString::number(n % 100 / 10.0, 'f', 1); break;
            }
        };
        FTree.OnCompareNodes = [](TBaseLazyTree* tree, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
            // The numbers lie between 0 and 999, so the subtraction cannot overflow and its sign
            // is the order.
            result = tree->GetNodeData<TRow>(a)->Number - tree->GetNodeData<TRow>(b)->Number;
        };
        FTree.SetRootNodeCount(300);
        // The header's sort column and direction are set to match the order SortTree gives the
        // rows. The sort comes after the handlers because it compares through OnCompareNodes.
        header->SetSortColumn(0);
        header->SetSortDirection(sdDescending);
        FTree.SortTree(0, sdDescending);
    }

    TLazyStringTree FTree;
};

// Compares single pixels of a grabbed picture with expected colours. The points are chosen away
// from text, so that fonts have no influence.
TEST(TreeWindow, AShownGridPaintsHeaderRowsAndSelection)
{
    TGridWindow w;
    TLazyStringTree& tree = w.FTree;
    ShowAndWait(tree);
    // Follows the sibling links after the sort, so this is the third row as shown, not the third
    // one created.
    PLazyNode third = tree.GetFirst()->NextSibling->NextSibling;
    tree.SetSelected(third, true);
    tree.SetSelected(third->NextSibling, true);
    tree.SetFocusedNode(third);
    QApplication::processEvents();
    // A fixed 32-bit format makes pixel values comparable with qRgb whatever format the platform
    // grabs in.
    const QImage picture = tree.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString dir = qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        picture.save(QDir(dir).filePath(QStringLiteral("tree_window.png")));

    QWidget* header = tree.HeaderWidget();
    ASSERT_TRUE(header->isVisible());
    EXPECT_EQ(header->height(), 22);
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below it:
    // the client area starts directly under the header.
    EXPECT_EQ(header->geometry().bottom() + 1, tree.viewport()->geometry().top());
    // The XP header's face in the middle of the second column, its darkest bottom line on its last row.
    const QPoint headerAt = header->geometry().topLeft();
    // Pixel 190 is in the second column, to the right of its caption. The header is 22 high, so 21
    // in the next check is its last row.
    EXPECT_EQ(picture.pixel(headerAt + QPoint(190, 5)), qRgb(235, 234, 219));
    EXPECT_EQ(picture.pixel(headerAt + QPoint(190, 21)), qRgb(203, 199, 184));
    // The third row is selected: the highlight in the unused right part of its second column.
    const QPoint client = tree.viewport()->geometry().topLeft();
    // NoColumn asks for the rectangle of the whole row; only its top is used.
    const QRect row = tree.GetDisplayRect(third, NoColumn, false);
    const TColor highlight = ColorToRGB(clHighlight);
    const QPoint inSelection = client + QPoint(210, row.top() + 3);
    const bool focused = tree.hasFocus();
    // The selection colour depends on keyboard focus, and whether the window gets it is up to the
    // platform, so both outcomes are covered.
    const TColor expected = focused ? highlight : ColorToRGB(clBtnFace);
    // TColor keeps red in its lowest byte while QRgb keeps blue there, so the parts are taken out
    // one by one instead of comparing the raw numbers.
    EXPECT_EQ(picture.pixel(inSelection), qRgb(GetRValue(expected), GetGValue(expected), GetBValue(expected)));
    // An unselected row keeps the window colour.
    const TColor window = ColorToRGB(clWindow);
    // Rows are 18 high, so this is the same spot in the second row, just above the selection.
    EXPECT_EQ(picture.pixel(client + QPoint(210, row.top() - 18 + 3)),
              qRgb(GetRValue(window), GetGValue(window), GetBValue(window)));
}

TEST(TreeWindow, HeaderMouseInputReachesTheClientAboveItsTop)
{
    TGridWindow w;
    TLazyStringTree& tree = w.FTree;
    ShowAndWait(tree);
    struct TFilter : QObject
    {
        // Starts far outside any real position, so a press that does not arrive fails the
        // comparison.
        QPointF Seen{-1000, -1000};
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                Seen = static_cast<QMouseEvent*>(e)->position();
            // False lets the event go on to the viewport; the filter only watches.
            return false;
        }
    } filter;
    tree.viewport()->installEventFilter(&filter);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 5), QPointF(30, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers at once and does not take the event over, so a local one will do.
    QApplication::sendEvent(tree.HeaderWidget(), &press);
    // The header lies above the client area, so its row 5 becomes 5 - 22 = -17 in client
    // coordinates, with x unchanged.
    EXPECT_EQ(filter.Seen, QPointF(30, 5 - 22));
    tree.viewport()->removeEventFilter(&filter);
}

} // namespace


#include "platform/event_guard.h"

namespace {

TEST(TreeWindow, AHierarchyWithLinesButtonsAndCheckBoxes)
{
    TLazyStringTree tree;
    tree.resize(360, 260);
    tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() + toCheckSupport);
    tree.TreeOptions().SetSelectionOptions({toMultiSelect});
    tree.SetCheckImageKind(ckXP);
    tree.OnInitNode = [](TBaseLazyTree* t, PLazyNode parent, PLazyNode node, TLazyNodeInitStates& states) {
        // On the two upper levels the nodes with an even index get children. The level limit ends
        // the hierarchy at the third level.
        if (t->GetNodeLevel(node) < 2 && node->Index % 2 == 0)
            states += TLazyNodeInitStates(ivsHasChildren);
        node->CheckType = ctCheckBox;
        // Indexes 0 and 3 are checked, so both looks of the box appear in the picture.
        node->CheckState = node->Index % 3 == 0 ? csCheckedNormal : csUncheckedNormal;
        (void)parent;
    };
    tree.OnInitChildren = [](TBaseLazyTree*, PLazyNode, std::uint32_t& count) { count = 3; };
    tree.OnGetText = [](TBaseLazyTree* t, PLazyNode node, TColumnIndex, TLSTTextType, QString& s) {
        s = QStringLiteral("Level %1, item %2").arg(t->GetNodeLevel(node)).arg(node->Index + 1);
    };
    tree.SetRootNodeCount(4);
    tree.SetExpanded(tree.GetFirst(), true);
    // The first child sits on level 1 with index 0, so it has children of its own to show.
    tree.SetExpanded(tree.GetFirst()->FirstChild, true);
    tree.SetSelected(tree.GetFirst()->FirstChild->NextSibling, true);
    ShowAndWait(tree);
    const QImage picture = tree.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString dir = qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        picture.save(QDir(dir).filePath(QStringLiteral("tree_hierarchy.png")));
    EXPECT_FALSE(tree.HeaderWidget()->isVisible()) << "no header without hoVisible";
    // Four root nodes, three children of the first and three below its first child: 4 + 3 + 3.
    EXPECT_EQ(tree.VisibleCount(), 10u);
}

// Throws from a cell handler during real painting. The exception has to stop at the guard, be
// reported through the hook and leave the tree able to paint again.
TEST(TreeWindow, AThrowingPaintHandlerIsReportedAndPaintingGoesOn)
{
    TGridWindow w;
    TLazyStringTree& tree = w.FTree;
    QStringList reports;
    const TGuardReportHook previous = SetGuardReportHook([&](const QString& where, const QString& message) {
        reports << where + ": " + message;
    });
    bool fail = true;
    tree.OnAfterCellPaint = [&](TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex, const QRect&) {
        if (fail)
            throw std::runtime_error("cell handler failed");
    };
    ShowAndWait(tree);
    tree.grab();
    // The hook refers to locals of this test, so the previous one is put back before the checks;
    // an ASSERT that returns early then leaves no dangling handler behind.
    SetGuardReportHook(previous);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.front(), "Tree painting: cell handler failed");
    // A painting flag left behind by the exception would show that the state was not restored on
    // the way out.
    EXPECT_FALSE(tree.TreeStates().Contains(tsPainting));
    fail = false;
    // A second grid built the same way, whose handler does not throw, gives the picture to compare
    // with.
    TGridWindow untroubled;
    ShowAndWait(untroubled.FTree);
    EXPECT_EQ(tree.grab().toImage(), untroubled.FTree.grab().toImage()) << "the next paint is whole again";
}

} // namespace

namespace {

TEST(TreeWindow, RightToLeftHeaderAndRowsShareTheirColumns)
{
    TGridWindow w;
    TLazyStringTree& tree = w.FTree;
    tree.Header()->SetOptions(tree.Header()->Options() - hoAutoResize);
    // Auto-resizing may have stretched the last column already, so its width is set back to 80 and
    // the total is 630 again.
    tree.Header()->Columns()[5]->SetWidth(80);
    tree.setLayoutDirection(Qt::RightToLeft);
    ShowAndWait(tree);
    const QImage picture = tree.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString dir = qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        picture.save(QDir(dir).filePath(QStringLiteral("tree_window_rtl.png")));
    const int offset = tree.GetRTLOffset();
    // The columns are narrower than the client area and sit at its right edge; the offset is the
    // free space left of them.
    EXPECT_EQ(offset, tree.viewport()->width() - 630);
    // The first column's splitter in the header and its grid line in the rows are at the same x.
    const QPoint header = tree.HeaderWidget()->geometry().topLeft();
    const QPoint client = tree.viewport()->geometry().topLeft();
    int left = 0, right = 0;
    // The bounds are in client coordinates with the offset already included, so the same x serves
    // the header and the rows.
    tree.Header()->Columns().GetColumnBounds(0, left, right);
    EXPECT_EQ(left, offset);
    EXPECT_EQ(picture.pixel(header + QPoint(right - 2, 8)), qRgb(199, 197, 178)) << "header splitter";
    // Rows are 18 high, so y 8 is in the first and y 30 in the second: equal colours mean that the
    // line continues across rows.
    EXPECT_EQ(picture.pixel(client + QPoint(right - 1, 8)), picture.pixel(client + QPoint(right - 1, 30)))
        << "the column's grid line runs down the rows";
}

} // namespace

namespace {

TEST(TreeWindow, RightToLeftColumnsNarrowerThanTheWindowLeaveTheTreeColourBesideThem)
{
    // Fixes the system colours for the test, so the result does not depend on the desktop theme.
    // Declared first, it also outlasts the tree.
    TSysColorsScope colors{TSysColors::Fixed()};
    TLazyStringTree tree;
    tree.resize(300, 120);
    TLTHeader* header = tree.Header();
    header->SetOptions(header->Options() + hoVisible - hoAutoResize);
    TLazyTreeColumn* column = header->Columns().Add();
    column->SetText(QStringLiteral("Name"));
    column->SetWidth(200);
    // While coParentColor is set the column follows the tree's colour, so the option goes before a
    // colour of its own is given.
    column->SetOptions(column->Options() - coParentColor);
    column->SetColor(clInfoBk);
    tree.OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex, TLSTTextType, QString& s) {
        s = QStringLiteral("Row %1").arg(node->Index + 1);
    };
    tree.SetRootNodeCount(2);
    tree.setLayoutDirection(Qt::RightToLeft);
    ShowAndWait(tree);
    const QImage picture = tree.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString dir = qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        tree.grab().save(QDir(dir).filePath(QStringLiteral("tree_window_rtl_narrow.png")));

    int left = 0, right = 0;
    header->Columns().GetColumnBounds(0, left, right);
    // The column ends at the right edge, and the remaining width to its left belongs to no column.
    ASSERT_EQ(right, picture.width());
    ASSERT_EQ(left, picture.width() - 200);
    auto rgb = [](TColor color) {
        const TColor c = ColorToRGB(color);
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    };
    // The root node's TotalHeight includes its own NodeHeight; taking that off leaves the height
    // of the two rows.
    const int rowsBottom = static_cast<int>(tree.RootNode()->TotalHeight - tree.RootNode()->NodeHeight);
    // Makes sure there is space below the rows, or the loop would pass without looking at a pixel.
    ASSERT_LT(rowsBottom, picture.height());
    // Below the rows: the tree's colour left of the column, the column's own colour inside it.
    for (int y = rowsBottom; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(picture.pixel(x, y), rgb(x < left ? tree.Color() : clInfoBk)) << x << "," << y;
}

} // namespace

namespace {

// Columns as wide as they can be, 200 of them: 3.4 billion pixels in all, far more than the header reaches.
void AddWidestColumns(TLazyStringTree& tree, int count)
{
    TLazyTreeColumns& columns = tree.Header()->Columns();
    // The bracket keeps the header from reacting to each of the many changes singly.
    columns.BeginUpdate();
    for (int i = 0; i < count; ++i) {
        TLazyTreeColumn* c = columns.Add();
        c->SetText(QStringLiteral("Column %1").arg(i));
        // The maximum is raised before the width, since a width is held to the maximum in force
        // when it is set.
        c->SetMaxWidth(INT_MAX);
        c->SetWidth(INT_MAX);
    }
    columns.EndUpdate();
}

// The widths add up to more than a 32-bit int can hold. The test checks that the total stops at
// MaxColumnsExtent and that scrolling, bounds, hit tests and painting still agree at that far end.
TEST(TreeWindow, ColumnsOutToTheFarthestExtentScrollPaintAndHitTest)
{
    TLazyStringTree tree;
    tree.resize(400, 200);
    TLTHeader* header = tree.Header();
    header->SetStyle(hsXPStyle);
    header->SetHeight(22);
    header->SetOptions(header->Options() + hoVisible);
    tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions() + toShowHorzGridLines + toShowVertGridLines);
    AddWidestColumns(tree, 200);
    tree.OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TLSTTextType, QString& s) {
        s = QStringLiteral("row %1 column %2").arg(node->Index).arg(column);
    };
    tree.SetRootNodeCount(20);
    ShowAndWait(tree);
    ASSERT_EQ(tree.RangeX(), MaxColumnsExtent);

    // Scrolled as far right as it goes: the window shows the right end of the last column within the extent.
    tree.SetOffsetX(INT_MIN);
    QApplication::processEvents();
    const int client = tree.viewport()->width();
    EXPECT_EQ(tree.EffectiveOffsetX(), MaxColumnsExtent - client);
    // Columns beyond the extent cannot be scrolled to, so the last reachable one is worked out
    // from how many of the widest columns fit. Its right edge is then the extent itself, which the
    // bounds below rely on.
    const int last = MaxColumnsExtent / MaxColumnWidth - 1;
    int left = 0, right = 0;
    header->Columns().GetColumnBounds(last, left, right);
    EXPECT_EQ(left, client - MaxColumnWidth);
    EXPECT_EQ(right, client);
    THitInfo hit;
    tree.GetHitTestInfoAt(client - 1, 5, true, hit);
    // The rows' hit test and the header's own lookup are separate calls and must name the same
    // column at the window's last pixel.
    EXPECT_EQ(hit.HitColumn, last);
    EXPECT_EQ(header->Columns().ColumnFromPosition(QPoint(client - 1, 5)), last);
    const QImage picture = tree.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString dir = qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        picture.save(QDir(dir).filePath(QStringLiteral("tree_window_widest_columns.png")));
    const QPoint rows = tree.viewport()->geometry().topLeft();
    EXPECT_EQ(picture.pixel(tree.HeaderWidget()->geometry().topLeft() + QPoint(client - 2, 8)), qRgb(199, 197, 178))
        << "the column's splitter at the window's right edge";
    EXPECT_EQ(picture.pixel(rows + QPoint(client - 1, 8)), picture.pixel(rows + QPoint(client - 1, 30)))
        << "the column's grid line runs down the rows at the window's right edge";
    EXPECT_EQ(header->ColumnDragImage(last).width(), client) << "a dragged column shows what a window can";

    // A fixed area wider than the window is painted as far as the window shows it.
    for (int i = 0; i < 100; ++i)
        header->Columns()[i]->SetOptions(header->Columns()[i]->Options() + TLTColumnOptions(coFixed));
    QApplication::processEvents();
    // The fixed columns' total is limited to the same extent as the range, although the window is
    // only about 400 wide.
    EXPECT_EQ(header->Columns().GetVisibleFixedWidth(), MaxColumnsExtent);
    const QImage fixed = tree.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (!dir.isEmpty())
        fixed.save(QDir(dir).filePath(QStringLiteral("tree_window_widest_fixed_columns.png")));
    // Fixed columns do not scroll. The tree is still at its right end, yet the first column now
    // covers the whole window.
    EXPECT_EQ(header->Columns().ColumnFromPosition(QPoint(client - 1, 5)), 0);
}

} // namespace

namespace {

// Draws a two-pixel frame around a filled middle; at 16 pixels the middle is 12 by 12. With a size
// of 4 or less the loops do not run and the image is all frame colour.
QImage FilledSquare(int size, QRgb fill, QRgb frame)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(frame);
    for (int y = 2; y < size - 2; ++y)
        for (int x = 2; x < size - 2; ++x)
            image.setPixel(x, y, fill);
    return image;
}

// The handlers a copied tree takes from its application, not from the tree it copies.
void GiveRowsTextImagesAndChecks(TLazyStringTree& tree)
{
    tree.OnInitNode = [](TBaseLazyTree* t, PLazyNode, PLazyNode node, TLazyNodeInitStates&) {
        // Radio buttons on even rows and check boxes on odd ones, so the picture covers both
        // kinds.
        t->SetCheckType(node, node->Index % 2 ? ctCheckBox : ctRadioButton);
        node->CheckState = node->Index % 3 == 0 ? csCheckedNormal : csUncheckedNormal;
    };
    tree.OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex, TLSTTextType, QString& s) {
        s = QStringLiteral("Statement %1").arg(node->Index + 1);
    };
    tree.OnGetImageIndex = [](TBaseLazyTree*, PLazyNode node, TLTImageKind kind, TColumnIndex, bool&, int& index) {
        // Other kinds keep the index they came with, so this handler adds no overlay image.
        if (kind == ikNormal || kind == ikSelected || kind == ikState)
            index = static_cast<int>(node->Index % 2);
    };
}

// Sets up one tree in many ways, assigns it to a second one and compares them twice: property by
// property, and then pixel by pixel for whatever the property checks leave out.
TEST(TreeWindow, AnAssignedTreePaintsLikeItsSource)
{
    TSysColorsScope colors{TSysColors::Fixed()};
    // The trees hold pointers to these lists, as the Images() check shows, so the lists are
    // declared before the trees and outlive them.
    TImageList images(16, 16), stateImages(16, 16);
    images.Add(FilledSquare(16, qRgb(200, 40, 40), qRgb(90, 0, 0)));
    images.Add(FilledSquare(16, qRgb(40, 160, 40), qRgb(0, 70, 0)));
    stateImages.Add(FilledSquare(16, qRgb(240, 200, 0), qRgb(120, 90, 0)));
    stateImages.Add(FilledSquare(16, qRgb(40, 90, 220), qRgb(0, 20, 110)));
    QImage background(24, 24, QImage::Format_ARGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            background.setPixel(x, y, (x / 12 + y / 12) % 2 ? qRgb(230, 240, 255) : qRgb(255, 245, 225));

    TLazyStringTree source;
    source.resize(260, 160);
    GiveRowsTextImagesAndChecks(source);
    source.TreeOptions().SetPaintOptions(source.TreeOptions().PaintOptions() + toShowBackground);
    source.TreeOptions().SetMiscOptions(source.TreeOptions().MiscOptions() + toCheckSupport);
    source.SetImages(&images);
    source.SetStateImages(&stateImages);
    source.SetCheckImageKind(ckDarkTick);
    source.SetBackground(background);
    source.SetHintMode(hmTooltip);
    source.SetHintAnimation(hatFade);
    source.SetHotCursor(Qt::PointingHandCursor);
    source.SetShowHint(false);
    source.SetBorderStyle(bsNone);
    source.SetRootNodeCount(6);

    TLazyStringTree target;
    target.resize(260, 160);
    GiveRowsTextImagesAndChecks(target);
    // Runs after the target has its handlers and before either tree is shown. The six rows come
    // from the source, as the target sets no count itself.
    target.Assign(source);
    EXPECT_EQ(target.Images(), &images);
    EXPECT_EQ(target.StateImages(), &stateImages);
    EXPECT_EQ(target.CheckImageKind(), ckDarkTick);
    EXPECT_EQ(target.HintMode(), hmTooltip);
    EXPECT_EQ(target.HintAnimation(), hatFade);
    EXPECT_EQ(target.HotCursor(), Qt::PointingHandCursor);
    EXPECT_FALSE(target.ShowHint());
    EXPECT_EQ(target.BorderStyle(), bsNone);

    ShowAndWait(source);
    ShowAndWait(target);
    const QImage expected = source.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage copied = target.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString dir = qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        expected.save(QDir(dir).filePath(QStringLiteral("tree_window_assign_source.png")));
        copied.save(QDir(dir).filePath(QStringLiteral("tree_window_assign_copy.png")));
    }
    // The loop below uses the expected picture's size for both, so a difference in size has to end
    // the test here.
    ASSERT_EQ(copied.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            differing += copied.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0) << "pixels the copy paints differently";

    // A custom check look comes with its own list.
    TImageList customChecks(16, 16);
    // Thirty images in different shades of red; the largest value is 8 * 29 = 232, within the
    // range of a colour part.
    for (int i = 0; i < 30; ++i)
        customChecks.Add(FilledSquare(16, qRgb(8 * i, 100, 100), qRgb(0, 0, 0)));
    source.SetCustomCheckImages(&customChecks);
    source.SetCheckImageKind(ckCustom);
    TLazyStringTree custom;
    custom.Assign(source);
    EXPECT_EQ(custom.CheckImageKind(), ckCustom);
    EXPECT_EQ(custom.GetCheckImageList(ckCustom), &customChecks);
}

} // namespace

namespace {

// Collects the regions the tree's client area is asked to paint.
struct TViewportPaintRecorder : QObject
{
    QRegion Painted;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Regions add up over several paint events, so a repaint done in pieces compares equal to
        // one done in a single go.
        if (e->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

// Delivers what is pending and paints what is invalid now, without waiting for the window system's next frame.
void PaintPendingNow(QWidget& window)
{
    QApplication::processEvents();
    // An UpdateRequest sent to the top-level widget makes Qt paint its invalid areas inside this
    // call.
    QEvent request(QEvent::UpdateRequest);
    QApplication::sendEvent(&window, &request);
}

// Turns a region into text such as "100,0 200x150; ", so a failed comparison prints the
// rectangles. QRegion keeps its rectangles in a fixed order, so equal regions give equal text; an
// empty one gives an empty string.
std::string DescribeRegion(const QRegion& region)
{
    std::string s;
    for (const QRect& r : region)
        s += std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
             + std::to_string(r.height()) + "; ";
    return s;
}

// A tree on a form is resized while shown: with toFullRepaintOnResize its whole client area is painted anew, without
// it only the area the resize uncovers and what the new size changes (an auto-sized column). The option is switched
// on the shown tree, so the case that switches it off and on again finds the window back to full repaints.
TEST(TreeWindow, AResizeRepaintsTheWholeClientOnlyWithFullRepaintOnResize)
{
    struct TCase
    {
        const char* Name;
        bool FullRepaint;
        // Added to the tree's size; negative values shrink it.
        QSize Growth;
        bool AutoSizedColumn;
    };
    const TCase cases[] = {
        {"full repaint, wider", true, {40, 0}, false},
        {"new area only, wider", false, {40, 0}, false},
        {"new area only, taller", false, {0, 30}, false},
        {"new area only, narrower", false, {-40, 0}, false},
        {"full repaint, narrower", true, {-40, 0}, false},
        {"new area only, wider, auto-sized last column", false, {40, 0}, true},
        {"full repaint, wider, auto-sized last column", true, {40, 0}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget form;
        form.resize(500, 300);
        TLazyStringTree tree(&form);
        tree.setGeometry(10, 10, 300, 200);
        TLTHeader* header = tree.Header();
        if (c.AutoSizedColumn) {
            header->SetOptions(header->Options() + hoVisible);
            // Two columns of 100 fix where the auto-sized one starts: x = 100, which the expected
            // region uses.
            header->Columns().Add()->SetWidth(100);
            header->Columns().Add()->SetWidth(100);
            header->SetAutoSizeIndex(1);
            header->SetOptions(header->Options() + hoAutoResize);
        }
        tree.OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex, TLSTTextType, QString& s) {
            s = QStringLiteral("Row %1").arg(node->Index + 1);
        };
        // Fifty rows are far taller than the tree, so the vertical scroll bar is there before and
        // after the resize and the viewport changes by exactly the growth.
        tree.SetRootNodeCount(50);
        ShowAndWait(form);
        const TLTMiscOptions misc = tree.TreeOptions().MiscOptions();
        ASSERT_TRUE(misc.Contains(toFullRepaintOnResize)) << "on by default";
        tree.TreeOptions().SetMiscOptions(misc - toFullRepaintOnResize);
        if (c.FullRepaint)
            tree.TreeOptions().SetMiscOptions(misc);
        // Paints all that setup and option changes left over before the recorder goes in, so that
        // only the resize is recorded.
        PaintPendingNow(form);

        TViewportPaintRecorder recorder;
        tree.viewport()->installEventFilter(&recorder);
        const QRect before = tree.viewport()->rect();
        tree.resize(tree.size() + c.Growth);
        PaintPendingNow(form);
        tree.viewport()->removeEventFilter(&recorder);
        const QRect after = tree.viewport()->rect();
        ASSERT_EQ(after.size(), before.size() + c.Growth);

        QRegion expected = QRegion(after);
        if (!c.FullRepaint) {
            // New area minus old: 40 wider leaves a strip of 40 pixels at the right, 40 narrower
            // leaves nothing, so no paint at all is expected then.
            expected -= QRegion(before);
            // The auto-sized column takes the new width: all of it changes, the column left of it does not.
            if (c.AutoSizedColumn)
                expected += QRect(100, 0, after.width() - 100, after.height());
        }
        EXPECT_EQ(DescribeRegion(recorder.Painted), DescribeRegion(expected));
        // What the screen shows after the partial repaint is what a full painting of the tree gives.
        const QRect onForm(tree.mapTo(&form, QPoint()), tree.size());
        // Reads what the screen really holds. tree.grab() would paint everything anew and hide
        // stale pixels kept from before the resize.
        const QImage shown = form.screen()
                                 ->grabWindow(form.winId(), onForm.x(), onForm.y(), onForm.width(), onForm.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage painted = tree.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString dir = qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            // The distance from the array's start is the case's index, which keeps the file names
            // apart.
            shown.save(QDir(dir).filePath(QStringLiteral("resize_shown_%1.png").arg(&c - cases)));
            painted.save(QDir(dir).filePath(QStringLiteral("resize_painted_%1.png").arg(&c - cases)));
        }
        ASSERT_EQ(shown.size(), painted.size());
        EXPECT_TRUE(shown == painted) << "the kept pixels differ from a full painting";
    }
}

// A tree takes drops while it has a window and its drop option is on, as it is by default and on the workstation's
// lists: drags entering its client area reach its drag handling. Before the window exists, with the option off, and
// while the tree goes away (a free-node handler may wait for the user), none do.
TEST(TreeWindow, ATreeTakesDropsWhileItsWindowExistsAndItsDropOptionIsOn)
{
    // Held by pointer so that the test can destroy the tree at a chosen moment and watch the
    // handlers meanwhile.
    auto tree = std::make_unique<TLazyStringTree>();
    tree->resize(240, 160);
    tree->SetRootNodeCount(3);
    int dragOvers = 0;
    tree->OnDragOver = [&](TBaseLazyTree*, TBaseLazyTree*, Qt::KeyboardModifiers, TDragState state, QPoint,
                           TLTDropMode, Qt::DropAction&, bool& accept) {
        // Only the entering state is counted, so other drag states reaching the handler leave the
        // number alone.
        dragOvers += state == dsDragEnter;
        accept = false;
    };
    // True if either widget would take a drop. A check for false therefore covers both, while the
    // checks for true ask each widget by itself.
    const auto takesDrops = [](const TLazyStringTree& t) { return t.acceptDrops() || t.viewport()->acceptDrops(); };
    const auto dragIn = [&] {
        QMimeData text;
        text.setText(QStringLiteral("Ivanova"));
        QDragEnterEvent enter(QPoint(40, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        // The event is sent straight to the viewport without a real drag. With drops refused, the
        // tree's handler must not be reached.
        QApplication::sendEvent(tree->viewport(), &enter);
    };
    const TLTMiscOptions defaults = tree->TreeOptions().MiscOptions();
    ASSERT_TRUE(defaults.Contains(toAcceptOLEDrop));
    EXPECT_FALSE(takesDrops(*tree)) << "no window yet";

    ShowAndWait(*tree);
    EXPECT_TRUE(tree->acceptDrops());
    EXPECT_TRUE(tree->viewport()->acceptDrops());
    dragIn();
    EXPECT_EQ(dragOvers, 1);

    tree->TreeOptions().SetMiscOptions(defaults - toAcceptOLEDrop);
    EXPECT_FALSE(takesDrops(*tree));
    dragIn();
    EXPECT_EQ(dragOvers, 1);
    tree->TreeOptions().SetMiscOptions(defaults);
    EXPECT_TRUE(tree->acceptDrops() && tree->viewport()->acceptDrops());

    TLazyStringTree without;
    // The opposite order from above: the option is already off when the window comes into being,
    // so showing the tree must not switch drops on.
    without.TreeOptions().SetMiscOptions(defaults - toAcceptOLEDrop);
    ShowAndWait(without);
    EXPECT_FALSE(takesDrops(without)) << "shown with the option off";

    std::vector<bool> takesDropsWhileFreeing;
    tree->OnFreeNode = [&](TBaseLazyTree* t, PLazyNode) {
        takesDropsWhileFreeing.push_back(takesDrops(static_cast<TLazyStringTree&>(*t)));
    };
    // Destroying the tree frees its three nodes. All of them were initialised when the rows were
    // painted, so the handler runs three times.
    tree.reset();
    EXPECT_EQ(takesDropsWhileFreeing, std::vector<bool>(3, false));
}

// A bevel lies inside the frame around the border ring on the sides its edges name only: its outer and inner lines
// (a pixel each, in the colours of their cut and of the bevel's kind), then the button face over the rest of its
// width. The header and the client area move in by as much on those sides and keep their place on the others.
TEST(TreeWindow, ABevelDrawsItsLinesOnTheChosenSidesOnly)
{
    TSysColorsScope colours{TSysColors::Fixed()};
    using TLines = std::vector<TColor>;
    struct TCase
    {
        const char* Name;
        TBevelEdges Edges;
        TBevelKind Kind;
        TBevelCut Inner;
        TBevelCut Outer;
        // Pixels for each of the two lines, not for the bevel as a whole: with 3 and both lines
        // present a side takes 6 pixels.
        int Width;
        int Border;
        // Each side's pixels from the outside in; none where the side has no bevel.
        TLines Left, Top, Right, Bottom;
    };
    const TBevelEdges all{beLeft, beTop, beRight, beBottom};
    // Two lines of three pixels. One pixel has the shadow colour and the other five the button
    // face.
    const TLines flat3 = {clBtnShadow, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clBtnFace};
    // With both cuts set, a lowered outer line is dark at the left and top and light at the right
    // and bottom, and the raised inner line is the reverse. A cut of bvNone drops its line and its
    // width, and a kind of bkNone drops the bevel whatever the edges and width say.
    const TCase cases[] = {
        {"all sides", all, bkTile, bvRaised, bvLowered, 1, 0, {clBtnShadow, clBtnHighlight},
         {clBtnShadow, clBtnHighlight}, {clBtnHighlight, clBtnShadow}, {clBtnHighlight, clBtnShadow}},
        {"left and bottom soft around a border ring", {beLeft, beBottom}, bkSoft, bvRaised, bvLowered, 1, 3,
         {cl3DDkShadow, cl3DLight}, {}, {}, {clBtnHighlight, clBtnShadow}},
        {"top and right flat, three pixels a line", {beTop, beRight}, bkFlat, bvRaised, bvLowered, 3, 0, {}, flat3,
         flat3, {}},
        {"right only, a raised outer line alone", {beRight}, bkTile, bvNone, bvRaised, 2, 0, {}, {},
         {cl3DDkShadow, clBtnFace}, {}},
        {"a lowered inner line alone", {beTop, beBottom}, bkTile, bvLowered, bvNone, 1, 0, {}, {cl3DDkShadow}, {},
         {cl3DLight}},
        {"edges without a kind", all, bkNone, bvRaised, bvLowered, 4, 0, {}, {}, {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLazyStringTree tree;
        tree.resize(260, 180);
        tree.Header()->SetOptions(tree.Header()->Options() + hoVisible);
        tree.Header()->Columns().Add()->SetText(QStringLiteral("Surname"));
        // Two rows need no vertical scroll bar, whose width would otherwise add to the gap
        // measured on the right.
        tree.SetRootNodeCount(2);
        tree.SetBorderWidth(c.Border);
        tree.Colors().SetColor(TLTColors::BorderColor, clRed);
        tree.SetBevelEdges(c.Edges);
        tree.SetBevelKind(c.Kind);
        tree.SetBevelInner(c.Inner);
        tree.SetBevelOuter(c.Outer);
        tree.SetBevelWidth(c.Width);
        ShowAndWait(tree);
        const QImage picture = tree.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString dir = qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            picture.save(QDir(dir).filePath(QStringLiteral("tree_bevel_%1.png").arg(&c - cases)));

        const int frame = tree.frameWidth();
        // Header and client area together are what remains inside frame, bevel and ring, so the
        // distance from the tree's edge to this rectangle measures all three.
        const QRect inside = tree.HeaderWidget()->geometry().united(tree.viewport()->geometry());
        ASSERT_EQ(tree.HeaderWidget()->geometry().bottom() + 1, tree.viewport()->geometry().top());
        // The number of listed pixels is the bevel's thickness on that side. In the soft case the
        // left gap is the frame plus 2 plus a ring of 3, while the top has no bevel and gets the
        // frame plus 3.
        EXPECT_EQ(inside.left(), frame + int(c.Left.size()) + c.Border);
        EXPECT_EQ(inside.top(), frame + int(c.Top.size()) + c.Border);
        EXPECT_EQ(tree.width() - 1 - inside.right(), frame + int(c.Right.size()) + c.Border);
        EXPECT_EQ(tree.height() - 1 - inside.bottom(), frame + int(c.Bottom.size()) + c.Border);
        // Pixels are taken at the middle of each side, away from the corners where two sides meet.
        const int midX = inside.center().x();
        const int midY = inside.center().y();
        const auto rgb = [](TColor colour) { return ToQColor(colour).rgb(); };
        for (std::size_t i = 0; i < c.Left.size(); ++i)
            EXPECT_EQ(picture.pixel(frame + int(i), midY), rgb(c.Left[i])) << "left " << i;
        for (std::size_t i = 0; i < c.Top.size(); ++i)
            EXPECT_EQ(picture.pixel(midX, frame + int(i)), rgb(c.Top[i])) << "top " << i;
        // Counted inwards from the right edge, because the lists run from the outside in on all
        // sides.
        for (std::size_t i = 0; i < c.Right.size(); ++i)
            EXPECT_EQ(picture.pixel(tree.width() - 1 - frame - int(i), midY), rgb(c.Right[i])) << "right " << i;
        for (std::size_t i = 0; i < c.Bottom.size(); ++i)
            EXPECT_EQ(picture.pixel(midX, tree.height() - 1 - frame - int(i)), rgb(c.Bottom[i])) << "bottom " << i;
        if (c.Border > 0) {
            EXPECT_EQ(picture.pixel(inside.left() - 1, midY), qRgb(255, 0, 0)) << "the border ring inside the bevel";
        }
    }
}

// Bevel settings written after the tree painted look as written before it was shown.
TEST(TreeWindow, BevelSettingsWrittenAfterPaintingLookAsBefore)
{
    TSysColorsScope colours{TSysColors::Fixed()};
    // Builds the same plain tree on each call, without a bevel, so whatever differs comes from the
    // write alone.
    const auto make = [](QWidget&) {
        auto* tree = new TLazyStringTree;
        tree->resize(240, 160);
        tree->Header()->SetOptions(tree->Header()->Options() + hoVisible + hoAutoResize);
        tree->Header()->SetStyle(hsFlatButtons);
        tree->Header()->Columns().Add()->SetText(QStringLiteral("Surname"));
        tree->Header()->Columns().Add()->SetText(QStringLiteral("Group"));
        tree->SetRootNodeCount(3);
        return tree;
    };
    struct TWrite
    {
        const char* Name;
        std::function<void(TLazyStringTree&)> Write;
    };
    const TWrite writes[] = {
        {"kind", [](TLazyStringTree& t) { t.SetBevelKind(bkSoft); }},
        {"edges",
         [](TLazyStringTree& t) {
             // Edges show nothing while the kind is bkNone, so the kind is written first and the
             // edges then have something to change.
             t.SetBevelKind(bkTile);
             t.SetBevelEdges({beRight, beBottom});
         }},
        {"lines and width",
         [](TLazyStringTree& t) {
             t.SetBevelKind(bkFlat);
             t.SetBevelInner(bvNone);
             t.SetBevelOuter(bvRaised);
             t.SetBevelWidth(3);
         }},
    };
    for (const TWrite& w : writes) {
        SCOPED_TRACE(w.Name);
        const TWriteAfterPaint looks =
            CompareWriteAfterPaint<TLazyStringTree>(make, w.Write, QSize(260, 180), TFocusRest::OnControl);
        // The case name goes into the file name with its spaces replaced, for example
        // tree_bevel_write_lines_and_width.
        looks.SaveForReview(QStringLiteral("tree_bevel_write_%1").arg(w.Name).replace(QLatin1Char(' '), '_'));
        // Guards the two checks below: if the write changed nothing visible, they would pass
        // without proving anything.
        EXPECT_GT(looks.WriteDifference(), 0) << "the write shows";
        EXPECT_EQ(looks.PictureDifference(), 0) << "pixels of the tree's own picture";
        EXPECT_EQ(looks.ScreenDifference(), 0) << "pixels the screen shows";
    }
}

// A ring of BorderWidth pixels in the border colour lies around the header and the client area, inside the frame
// and the scroll bars; a new border colour repaints that ring alone.
TEST(TreeWindow, TheBorderRingShowsTheBorderColourAndANewColourRepaintsOnlyIt)
{
    TGridWindow w;
    TLazyStringTree& tree = w.FTree;
    // Red is the lowest byte of a TColor: 0xC8 is 200, 0x1E is 30 and 0x7A is 122.
    const TColor plum = 0x7A1EC8; // RGB(200, 30, 122)
    const QRgb plumRgb = qRgb(200, 30, 122);
    tree.SetBorderWidth(5);
    tree.Colors().SetColor(TLTColors::BorderColor, plum);
    ShowAndWait(tree);
    const QImage picture = tree.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString dir = qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        picture.save(QDir(dir).filePath(QStringLiteral("tree_window_border.png")));

    const QRect client = tree.viewport()->geometry();
    const QRect header = tree.HeaderWidget()->geometry();
    ASSERT_TRUE(tree.HeaderWidget()->isVisible());
    EXPECT_EQ(header.bottom() + 1, client.top());
    const QRect inside(client.left(), header.top(), client.width(), header.height() + client.height());
    // The outer bounds of the ring, 5 pixels beyond the content on all sides; the ring itself is
    // this rectangle without the inside.
    const QRect ring = inside.adjusted(-5, -5, 5, 5);
    // The frame and the scroll bar lie outside the ring.
    EXPECT_EQ(ring.topLeft(), QPoint(tree.frameWidth(), tree.frameWidth()));
    EXPECT_GT(tree.verticalScrollBar()->mapTo(&tree, QPoint(0, 0)).x(), ring.right());
    // Two outer corners, then the innermost ring pixel on each side: left + 4 is the last of five,
    // and the others lie one pixel outside the content.
    for (const QPoint p : {ring.topLeft(), ring.bottomRight(), QPoint(ring.left() + 4, inside.center().y()),
                           QPoint(inside.right() + 1, inside.center().y()), QPoint(inside.center().x(), ring.top() + 4),
                           QPoint(inside.center().x(), inside.bottom() + 1)})
        EXPECT_EQ(picture.pixel(p), plumRgb) << p.x() << "," << p.y();
    // Direct neighbours of the ring, outside and inside, which would have its colour if it were a
    // pixel too wide or out of place.
    for (const QPoint p : {QPoint(ring.left() - 1, inside.center().y()), inside.topLeft(), inside.bottomRight(),
                           QPoint(ring.right() + 1, inside.center().y())})
        EXPECT_NE(picture.pixel(p), plumRgb) << p.x() << "," << p.y();

    // Tree, client and header are separate widgets with paint events of their own, so each needs
    // its own recorder to show which one repainted.
    TViewportPaintRecorder treePaints, clientPaints, headerPaints;
    tree.installEventFilter(&treePaints);
    tree.viewport()->installEventFilter(&clientPaints);
    tree.HeaderWidget()->installEventFilter(&headerPaints);
    PaintPendingNow(tree);
    // The flush just before may have recorded older repaints; emptying the regions leaves only
    // those the new colour causes.
    treePaints.Painted = QRegion();
    clientPaints.Painted = QRegion();
    headerPaints.Painted = QRegion();
    tree.Colors().SetColor(TLTColors::BorderColor, clTeal);
    PaintPendingNow(tree);
    // The tree's own repaint must be exactly the ring: less would leave the old colour showing,
    // more would repaint areas that have not changed.
    EXPECT_EQ(treePaints.Painted, QRegion(ring) - QRegion(inside)) << DescribeRegion(treePaints.Painted);
    EXPECT_TRUE(clientPaints.Painted.isEmpty()) << DescribeRegion(clientPaints.Painted);
    EXPECT_TRUE(headerPaints.Painted.isEmpty()) << DescribeRegion(headerPaints.Painted);
    const QImage recoloured = tree.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(recoloured.pixel(ring.topLeft()), qRgb(0x00, 0x80, 0x80));
    tree.removeEventFilter(&treePaints);
    tree.viewport()->removeEventFilter(&clientPaints);
    tree.HeaderWidget()->removeEventFilter(&headerPaints);

    // Without a ring nothing of it is painted, and the client takes the room back.
    tree.SetBorderWidth(0);
    QApplication::processEvents();
    // The header moves back out to the frame, by the 5 pixels the ring had taken.
    EXPECT_EQ(tree.HeaderWidget()->geometry().topLeft(), QPoint(tree.frameWidth(), tree.frameWidth()));
    EXPECT_NE(tree.grab().toImage().pixel(tree.frameWidth(), tree.frameWidth()), qRgb(0x00, 0x80, 0x80));
}

} // namespace
