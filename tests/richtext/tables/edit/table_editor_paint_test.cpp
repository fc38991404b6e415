// What tables in an editor paint: the dotted grid of invisible borders only where the table can be edited (not in a read-only editor such as the workstation's conclusion), the hatch under a cell editor that scrolls itself, cells of a cell selection painted and backed in the selection colour, and a cell editor showing what lies under its cell and the page breaks in it as the closed cell does.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include "platform/canvas.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/numbering/background.h"
#include "richtext/tables/paint/table_grid.h"
#include "richtext/view/format/soft_page_breaks.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QWindow>

#include <functional>
#include <string>
#include <utility>

namespace {

class TableEditorPaintTest : public CellEditorTest
{
protected:
    // The host's document painted into a white image of its client size (no child control over it).
    QImage PaintHost()
    {
        QImage image(Edit->viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        TCanvas canvas(&image);
        canvas.SetTextBackend(Edit->TextBackend());
        Data().PaintTo(canvas, image.rect(), false, false, false, false, 0, 0);
        return image;
    }

    // Pixels of Color inside the table's rectangle.
    int PixelsInTable(const QImage& Image, TColor Color)
    {
        int left = 0, top = 0;
        Data().GetItemClientCoords(TableItemNo(), left, top);
        const QRect rect = QRect(left, top, Table().Fmt().FWidth, Table().Fmt().FHeight).intersected(Image.rect());
        const QRgb wanted = ToQColor(ColorToRGB(Color)).rgb();
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                count += (Image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
        return count;
    }
    // Paragraphs "line N", Before of them (the last one Wide instead when given), a table of Rows x
    // Cols cells "cell R,C", then After paragraphs, laid out in a host of Size.
    void BuildHostWithTable(int Before, int Rows, int Cols, int After, QSize Size, const QString& Wide = QString())
    {
        Edit->Clear();
        for (int p = 0; p < Before; ++p)
            AddPara(p == Before - 1 && !Wide.isEmpty() ? Wide : QStringLiteral("line %1").arg(p));
        auto table = std::make_unique<TDVTableItemInfo>(Rows, Cols, &Data());
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c) {
                table->Cells(r, c)->Clear();
                table->Cells(r, c)->AddNL(QStringLiteral("cell %1,%2").arg(r).arg(c), 0, 0);
            }
        Edit->AddItem(QString(), std::move(table));
        for (int p = 0; p < After; ++p)
            AddPara(QStringLiteral("line %1").arg(p + Before));
        Edit->resize(Size);
        Format();
    }
    // The editor of cell (Row, Col) opened by a click in the cell or by EditCell, the events handled.
    void OpenEditor(int Row, int Col, bool ByClick)
    {
        if (ByClick)
            Click(CellPoint(Row, Col), 1000);
        else
            Table().EditCell(Row, Col);
        QApplication::processEvents();
    }
    // The editor of cell (Row, Col) opened, its caret at the end of the cell's first item.
    void EditCellAtItsEnd(int Row, int Col)
    {
        OpenEditor(Row, Col, false);
        if (!CellEditor())
            return;
        DVPlaceCaretAtItem(*CellEditor()->EditDVData(), 0, CellEditor()->EditDVData()->GetOffsAfterItem(0));
        QApplication::processEvents();
    }
    // The paint events a widget gets, and the bounds of the regions they paint.
    struct TPainted : QObject
    {
        int Count = 0;
        QRect Bounds;
        bool eventFilter(QObject*, QEvent* Event) override
        {
            if (Event->type() == QEvent::Paint) {
                ++Count;
                Bounds |= static_cast<QPaintEvent*>(Event)->region().boundingRect();
            }
            return false;
        }
    };
    // The host's window active and the host focused, or the focus taken from the host.
    void FocusHost(bool Focused)
    {
        if (Focused) {
            Edit->activateWindow();
            QApplication::setActiveWindow(Edit.get());
            Edit->setFocus();
        } else {
            Edit->clearFocus();
        }
        QApplication::processEvents();
        ASSERT_EQ(Edit->hasFocus(), Focused);
    }
};

TEST_F(TableEditorPaintTest, TheGridOfInvisibleBordersShowsOnlyWhereTheTableCanBeEdited)
{
    Edit->resize(400, 200);
    TDVTableItemInfo& table = BuildConclusion();
    ASSERT_EQ(table.BorderWidth(), 0);
    ASSERT_EQ(table.CellBorderWidth(), 0);
    const TColor grid = DVTableGrid().TableGridColor;
    EXPECT_GT(PixelsInTable(PaintHost(), grid), 0) << "an editable table shows its grid";
    Edit->SetReadOnly(true);
    EXPECT_EQ(PixelsInTable(PaintHost(), grid), 0) << "a read-only editor shows none";
    Edit->SetReadOnly(false);
    EXPECT_GT(PixelsInTable(PaintHost(), grid), 0);
}

TEST_F(TableEditorPaintTest, ACellUnderAnEditorThatScrollsItselfIsHatched)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    table.WriteCellBorderColor(clRed);
    Format();
    Click(CellPoint(1, 1), 1000);
    ASSERT_NE(CellEditor(), nullptr);
    const TDVTableCellData* cell = table.Cells(1, 1);
    int left = 0, top = 0;
    Data().GetItemClientCoords(TableItemNo(), left, top);
    const QRect box(left + cell->Left(), top + cell->Top(), cell->Width(), cell->Height());
    const auto redIn = [&](const QImage& Image) {
        int count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                count += Image.pixelColor(x, y) == QColor(Qt::red);
        return count;
    };
    // An editor as tall as its cell shows the cell itself: nothing under it.
    EXPECT_EQ(redIn(PaintHost()), 0);
    // One that scrolls its content (a cell taller than an editor can be) leaves a hatch of the cell
    // border colour on the window colour under it, in diagonal lines.
    CellEditor()->NormalScrolling = true;
    const QImage hatched = PaintHost();
    EXPECT_GT(redIn(hatched), box.width());
    EXPECT_LT(redIn(hatched), box.width() * box.height() / 2);
}

TEST_F(TableEditorPaintTest, CellsOfACellSelectionCarryTheSelectionAndTheirItemsItsColour)
{
    TDVTableItemInfo& table = Build(TGrid::Merged);
    Sheet.SelColor = clNavy;
    // A picture in cell (0, 0): what lies behind it is what the cell shows there.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    table.Cells(0, 0)->AddPictureExTag("p", std::make_unique<TDVBitmapGraphic>(image), -1, dvvaBaseline, 0);
    Format();
    const auto backgroundOf = [&](int Row, int Col) {
        TDVTableCellData* cell = table.Cells(Row, Col);
        QRect r(0, 0, 8, 8);
        TColor color = clNone;
        std::unique_ptr<QImage> bmp;
        bool useBitmap = false;
        cell->GetItemBackground(cell->ItemCount() - 1, r, false, color, bmp, useBitmap);
        return color;
    };
    EXPECT_NE(backgroundOf(0, 0), clNavy);
    // From (0, 0) to (1, 1), the corner of the merged cell: that cell is selected whole.
    table.Select(0, 0, 1, 1);
    const struct
    {
        int Row, Col;
        bool Selected;
    } cells[] = {{0, 0, true}, {0, 1, true}, {1, 1, true}, {1, 0, true}, {0, 2, true}, {0, 3, false}, {3, 3, false}};
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << c.Row << "," << c.Col);
        EXPECT_EQ(table.IsCellSelected(c.Row, c.Col), c.Selected);
        EXPECT_EQ(table.Cells(c.Row, c.Col)->State.Contains(dvstCompletelySelected), c.Selected);
    }
    EXPECT_EQ(backgroundOf(0, 0), clNavy);
    EXPECT_NE(backgroundOf(3, 3), clNavy);
    // The selected cells' text is painted as selected text: in the selection's text colour.
    Sheet.SelTextColor = clYellow;
    const QImage painted = PaintHost();
    const auto yellowIn = [&](int Row, int Col) {
        int left = 0, top = 0;
        Data().GetItemClientCoords(TableItemNo(), left, top);
        const TDVTableCellData* cell = table.Cells(Row, Col);
        int count = 0;
        for (int y = top + cell->Top(); y < top + cell->Top() + cell->Height(); ++y)
            for (int x = left + cell->Left(); x < left + cell->Left() + cell->Width(); ++x)
                count += painted.pixelColor(x, y) == QColor(Qt::yellow);
        return count;
    };
    EXPECT_GT(yellowIn(0, 1), 0);
    EXPECT_EQ(yellowIn(3, 3), 0);
    // Deselected, no cell keeps the state.
    table.Deselect();
    table.Rows().ForEachCell([](int, int, TDVTableCellData& Cell) {
        EXPECT_FALSE(Cell.State.Contains(dvstCompletelySelected));
    });
}

} // namespace

// Cells of the first line's table selected, then a key that drops the cell selection and deletes a
// word at the caret: once the events are handled, the window shows what a fresh paint shows.
TEST_F(TableEditorPaintTest, AKeyThatDropsACellSelectionRepaintsTheCells)
{
    const auto onScreen = [&] {
        const QImage window = Edit->screen()->grabWindow(Edit->window()->winId()).toImage();
        return window.copy(Edit->rect()).convertToFormat(QImage::Format_RGB32);
    };
    for (const auto& [name, key] : {std::pair{"Ctrl+Backspace", Qt::Key_Backspace}, std::pair{"Ctrl+Delete", Qt::Key_Delete}}) {
        SCOPED_TRACE(name);
        Edit->resize(600, 300);
        TDVTableItemInfo& table = Build(TGrid::Plain);
        Edit->activateWindow();
        QApplication::setActiveWindow(Edit.get());
        Edit->setFocus();
        QApplication::processEvents();
        // The caret in "after", then cells selected.
        const int after = Data().ItemCount() - 1;
        Data().SetSelectionBounds(after, 3, after, 3);
        table.Select(0, 0, 1, 3);
        QApplication::processEvents();
        ASSERT_TRUE(table.PartiallySelected());
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(Edit.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
        QApplication::sendEvent(Edit.get(), &release);
        QApplication::processEvents();
        const QImage shown = onScreen(), fresh = Edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QRect stale;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != fresh.pixel(x, y))
                    stale |= QRect(x, y, 1, 1);
        EXPECT_TRUE(stale.isNull()) << "the screen differs from a fresh paint in " << stale.x() << "," << stale.y() << " "
                                    << stale.width() << "x" << stale.height() << "; partially selected "
                                    << table.PartiallySelected() << ", items " << Data().ItemCount();
    }
}

// Lines selected with Shift+Down from a paragraph above a table to one below it, then the editor of
// a cell opened by a click in the cell or by EditCell: the host's selection goes, and once the
// events are handled the window shows no trace of it, with the host focused and not.
TEST_F(TableEditorPaintTest, ACellEditorOpenedOverAHostSelectionRepaintsWhatItCovered)
{
    for (const bool focused : {true, false})
        for (const bool click : {true, false}) {
            SCOPED_TRACE(std::string(click ? "a click" : "EditCell") + (focused ? ", focused" : ", not focused"));
            BuildHostWithTable(4, 2, 3, 20, QSize(600, 300));
            FocusHost(focused);
            DVPlaceCaretAtItem(Data(), 1, 3);
            for (int i = 0; i < 12; ++i)
                Key(Qt::Key_Down, Qt::ShiftModifier);
            ASSERT_TRUE(Data().SelectionExists(false, false));
            ASSERT_TRUE(ScreenShowsAFreshPaint()) << "the selection shown";
            OpenEditor(0, 1, click);
            ASSERT_NE(CellEditor(), nullptr);
            EXPECT_FALSE(Data().SelectionExists(false, false));
            EXPECT_TRUE(ScreenShowsAFreshPaint());
        }
}

// A host wider than its window scrolled sideways, lines selected across a table (or none), then the
// editor of a cell opened and text typed into it: once the events are handled the window shows the
// text as a fresh paint shows it, with the host focused and not. Text typed at the start of the
// cell makes its widest word wider and lays the table out again; short words after the text of a
// cell whose column the row below holds wider change neither, so the keys paint nothing of the host.
TEST_F(TableEditorPaintTest, TextTypedIntoACellOfAHostScrolledSidewaysIsShown)
{
    const struct
    {
        const char* Typed;
        bool AtTheEndOfAWiderColumn;
    } texts[] = {{"typed text", false}, {" so it", true}};
    for (const auto& text : texts)
        for (const bool focused : {true, false})
            for (const bool select : {true, false})
                for (const int col : {0, 1, 2})
                    for (const int scroll : {38, 100, 300}) {
                        SCOPED_TRACE(testing::Message() << "\"" << text.Typed << "\", "
                                                        << (focused ? "focused" : "not focused")
                                                        << (select ? ", lines selected" : ", nothing selected")
                                                        << ", cell (0, " << col << "), scrolled " << scroll << " px");
                        BuildHostWithTable(4, 2, 3, 10, QSize(400, 300), QString(70, QLatin1Char('w')));
                        if (text.AtTheEndOfAWiderColumn) {
                            Table().Cells(1, col)->Clear();
                            Table().Cells(1, col)->AddNL(QStringLiteral("a wider cell of row 1"), 0, 0);
                            Format();
                        }
                        FocusHost(focused);
                        DVPlaceCaretAtItem(Data(), 1, 3);
                        if (select)
                            for (int i = 0; i < 6; ++i)
                                Key(Qt::Key_Down, Qt::ShiftModifier);
                        Edit->SetHScrollPos(scroll);
                        QApplication::processEvents();
                        ASSERT_EQ(Edit->HScrollPos(), scroll);
                        Table().EditCell(0, col);
                        QApplication::processEvents();
                        ASSERT_NE(CellEditor(), nullptr);
                        if (text.AtTheEndOfAWiderColumn) {
                            TDVEditDVData& cell = *CellEditor()->EditDVData();
                            DVPlaceCaretAtItem(cell, 0, cell.GetOffsAfterItem(0));
                        }
                        Type(QString::fromLatin1(text.Typed));
                        EXPECT_TRUE(ScreenShowsAFreshPaint());
                    }
}

// Text selected in a cell whose editor an operation then closed (the cell keeps the selection), the
// host scrolled sideways or not, then the editor of another cell of the table opened by a click or by
// EditCell and words typed into it: the first cell's selection goes, and once the events are handled
// the window shows its text as a fresh paint does, after the editor opened and after the keys, with
// the host focused and not.
TEST_F(TableEditorPaintTest, TextLeftSelectedInACellIsPaintedAwayWhenAnotherCellIsEdited)
{
    for (const bool focused : {true, false})
        for (const bool click : {true, false})
            for (const int scroll : {0, 38}) {
                SCOPED_TRACE(testing::Message() << (focused ? "focused" : "not focused") << (click ? ", a click" : ", EditCell")
                                                << ", scrolled " << scroll << " px");
                BuildHostWithTable(4, 2, 3, 10, QSize(400, 300), QString(70, QLatin1Char('w')));
                FocusHost(focused);
                Table().EditCell(1, 1);
                QApplication::processEvents();
                ASSERT_NE(CellEditor(), nullptr);
                TDVEditDVData& selected = *CellEditor()->EditDVData();
                selected.SetSelectionBounds(0, selected.GetOffsBeforeItem(0), 0, selected.GetOffsAfterItem(0));
                selected.DoOnSelection(false);
                Table().CloseInplaceEditor(true);
                Edit->SetHScrollPos(scroll);
                QApplication::processEvents();
                ASSERT_EQ(Edit->HScrollPos(), scroll);
                ASSERT_TRUE(Table().Cells(1, 1)->SelectionExists(false, false));
                ASSERT_TRUE(ScreenShowsAFreshPaint()) << "the selection shown";
                OpenEditor(0, 1, click);
                ASSERT_NE(CellEditor(), nullptr);
                EXPECT_FALSE(Table().Cells(1, 1)->SelectionExists(false, false));
                EXPECT_TRUE(ScreenShowsAFreshPaint()) << "the editor opened";
                TDVEditDVData& edited = *CellEditor()->EditDVData();
                DVPlaceCaretAtItem(edited, 0, edited.GetOffsAfterItem(0));
                Type(QStringLiteral(" so"));
                ASSERT_EQ(CellText(0, 1), QStringLiteral("cell 0,1 so"));
                EXPECT_TRUE(ScreenShowsAFreshPaint()) << "words typed";
            }
}

// Letters typed into a cell of a table in a host with paragraphs before and after it, until the
// cell's column takes the table past the window's width and on: once the document is wider than
// the window, a key that does not scroll the host paints the table's rows only (the width grows
// where the window does not show it), the vertical bar is not painted at all (its range stays),
// and the window shows what a fresh paint shows, scroll bars included.
TEST_F(TableEditorPaintTest, KeysThatWidenTheDocumentBeyondTheWindowPaintOnlyWhatTheyChange)
{
    BuildHostWithTable(3, 2, 2, 20, QSize(300, 200));
    FocusHost(true);
    EditCellAtItsEnd(0, 0);
    ASSERT_NE(CellEditor(), nullptr);
    ASSERT_TRUE(Edit->verticalScrollBar()->isVisible());
    TPainted view, bar;
    Edit->viewport()->installEventFilter(&view);
    Edit->verticalScrollBar()->installEventFilter(&bar);
    // Keys typed while the document was wider than the window and the horizontal bar had settled
    // (shown since the key before), the host keeping its place.
    int narrowKeys = 0, barPaints = 0;
    bool wide = false;
    for (int i = 0; i < 80; ++i) {
        const bool settled = wide;
        wide = Edit->horizontalScrollBar()->isVisible();
        const int scrolled = Edit->HScrollPos(), barPaintsBefore = bar.Count;
        view.Bounds = QRect();
        Key(Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
        if (!settled || !wide || Edit->HScrollPos() != scrolled)
            continue;
        ++narrowKeys;
        barPaints += bar.Count - barPaintsBefore;
        int left = 0, top = 0;
        Data().GetItemClientCoords(TableItemNo(), left, top);
        const int bottom = top + Table().Fmt().FHeight;
        EXPECT_GE(view.Bounds.top(), top - 10) << "key " << i + 1;
        EXPECT_LE(view.Bounds.bottom(), bottom + 10) << "key " << i + 1;
    }
    Edit->viewport()->removeEventFilter(&view);
    Edit->verticalScrollBar()->removeEventFilter(&bar);
    EXPECT_GT(narrowKeys, 10) << "keys typed while the document was wider than the window and it kept its place";
    EXPECT_GT(Edit->HScrollPos(), 0) << "the host followed the caret sideways";
    EXPECT_EQ(barPaints, 0);
    EXPECT_TRUE(ScreenShowsAFreshPaint());
}

// A paragraph above the table set apart as the width moves it (bordered, on a background, centred,
// right-aligned, right to left, of a style outside the sheet), then letters typed into a cell that
// widen the document: after each key the window shows what a fresh paint shows.
TEST_F(TableEditorPaintTest, KeysThatWidenTheDocumentRepaintWhatTheWidthMoves)
{
    // Each kind but the last adds its paragraph style to the sheet: those whose lines follow the
    // width come first, while no style of the sheet draws a background or a border; the last
    // gives the paragraph a style number outside the sheet (shown framed).
    const auto added = [this](const std::function<void(TParaInfo&)>& SetApart) {
        return [this, SetApart] {
            const int apart = Sheet.ParaStyles().Count();
            SetApart(Sheet.ParaStyles().Add());
            return apart;
        };
    };
    const std::pair<const char*, std::function<int()>> kinds[] = {
        {"centred", added([](TParaInfo& P) { P.Alignment = dvaCenter; })},
        {"right-aligned", added([](TParaInfo& P) { P.Alignment = dvaRight; })},
        {"right to left", added([](TParaInfo& P) { P.BiDiMode = dvbdRightToLeft; })},
        {"of a style outside the sheet", [this] { return Sheet.ParaStyles().Count() + 5; }},
        {"on a background", added([](TParaInfo& P) { P.Background.Color = clYellow; })},
        {"bordered", added([](TParaInfo& P) {
             P.Border.Style = dvbSingle;
             P.Border.Color = clBlue;
         })},
    };
    // Typed until the table is wider than the window; or with the table a little wider than the
    // window already (its second column), the host scrolled to its right end, where the document's
    // right edge shows and moves with each key while the caret stays in sight.
    for (const auto& [name, paraNo] : kinds)
        for (const bool atRightEnd : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (atRightEnd ? ", at the right end" : ""));
            const int apart = paraNo();
            BuildHostWithTable(2, 2, 2, 20, QSize(300, 200), QStringLiteral("set apart"));
            Data().GetItem(1)->ParaNo = apart;
            if (atRightEnd) {
                Table().Cells(0, 1)->Clear();
                Table().Cells(0, 1)->AddNL(QString(40, QLatin1Char('w')), 0, 0);
            }
            Format();
            if (atRightEnd) {
                // The window 30 pixels narrower than the document.
                Edit->resize(Edit->width() - Edit->viewport()->width() + Data().GetAreaWidth() - 30, 200);
                Format();
                Edit->SetHScrollPos(Edit->HScrollMax());
                QApplication::processEvents();
                ASSERT_GT(Edit->HScrollPos(), 0);
            }
            FocusHost(true);
            EditCellAtItsEnd(0, 0);
            ASSERT_NE(CellEditor(), nullptr);
            const int scrolled = Edit->HScrollPos();
            for (int i = 0; i < (atRightEnd ? 10 : 50); ++i) {
                Key(Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
                ASSERT_TRUE(ScreenShowsAFreshPaint()) << "key " << i + 1;
            }
            EXPECT_TRUE(Edit->horizontalScrollBar()->isVisible());
            if (atRightEnd) {
                EXPECT_EQ(Edit->HScrollPos(), scrolled) << "the caret stayed in sight";
            }
        }
}

// Letters typed into a cell of a table in a host with paragraphs before and after it, until the
// cell's column takes the table past the window's width and the host scrolls sideways after the
// caret: the host's view is painted once for each key, with the window's next paint, and the
// window then shows what a fresh paint shows.
TEST_F(TableEditorPaintTest, EachKeyInACellPaintsTheHostOnce)
{
    BuildHostWithTable(3, 2, 2, 20, QSize(300, 200));
    FocusHost(true);
    EditCellAtItsEnd(0, 0);
    ASSERT_NE(CellEditor(), nullptr);
    ASSERT_EQ(Edit->HScrollPos(), 0);
    TPainted paints;
    Edit->viewport()->installEventFilter(&paints);
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(testing::Message() << "key " << i + 1 << ", scrolled " << Edit->HScrollPos() << " px");
        paints.Count = 0;
        Key(Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
        EXPECT_EQ(paints.Count, 1);
    }
    Edit->viewport()->removeEventFilter(&paints);
    EXPECT_GT(Edit->HScrollPos(), 0) << "the host followed the caret sideways";
    EXPECT_TRUE(ScreenShowsAFreshPaint());
}

// What lies under the text of a cell, read back from the window with the cell's editor open and
// closed: a cell of a table without a colour over a host with a tiled picture (fixed in the window
// or scrolled with the text), a cell over a table with a picture or a colour, a cell with a
// stretched picture of its own in a row its neighbour makes taller (the content in the middle),
// with and without a colour. The open editor shows what the closed cell shows (nothing of a caret
// it lost either), also after the host scrolled under it, and a letter typed on its second line
// leaves the window as a fresh paint shows it.
TEST_F(TableEditorPaintTest, ACellEditorShowsWhatLiesUnderTheCellAsTheClosedCellDoes)
{
    // Odd sizes and a colour per pixel: a picture drawn from another origin shows.
    QImage picture(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(30 * x, 50 * y, 200 - 25 * x));
    const auto pictureOf = [&](const QImage& Image) {
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(picture.pixel(x, y) & 0xFFFFFF);
        int count = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                count += colours.contains(Image.pixel(x, y) & 0xFFFFFF);
        return count;
    };
    const auto ownPicture = [&](TColor Color) {
        return [&picture, Color](TDVTableItemInfo& Table, TCustomDocView&) {
            TDVTableCellData& cell = *Table.Cells(1, 1);
            cell.TakeBackgroundImage(std::make_unique<TDVBitmapGraphic>(picture));
            cell.SetBackgroundStyle(dvbsStretched);
            cell.SetColor(Color);
            cell.SetVAlign(dvcMiddle);
            TDVTableCellData& neighbour = *Table.Cells(1, 0);
            for (int i = 0; i < 3; ++i)
                neighbour.AddNL(QStringLiteral("line %1").arg(i), 0, 0);
        };
    };
    const struct
    {
        const char* Name;
        std::function<void(TDVTableItemInfo&, TCustomDocView&)> Set;
        // Whether the closed cell shows the picture over most of it.
        bool Picture;
    } cases[] = {
        {"the host's picture fixed in the window",
            [&](TDVTableItemInfo&, TCustomDocView& Host) {
                Host.Background().AssignImage(std::make_unique<TDVBitmapGraphic>(picture));
                Host.SetBackgroundStyle(bsTiled);
            },
            true},
        {"the host's picture scrolled with the text",
            [&](TDVTableItemInfo&, TCustomDocView& Host) {
                Host.Background().AssignImage(std::make_unique<TDVBitmapGraphic>(picture));
                Host.SetBackgroundStyle(bsTiledAndScrolled);
            },
            true},
        {"the table's picture",
            [&](TDVTableItemInfo& Table, TCustomDocView&) {
                Table.TakeBackgroundImage(std::make_unique<TDVBitmapGraphic>(picture));
                Table.WriteBackgroundStyle(dvbsTiled);
            },
            true},
        {"the table's colour", [](TDVTableItemInfo& Table, TCustomDocView&) { Table.WriteColor(clYellow); }, false},
        {"the cell's own picture, no colour", ownPicture(clNone), true},
        {"the cell's own picture on a colour", ownPicture(clAqua), true},
    };
    // The dotted grid of invisible borders, which the open editor draws along its own edges, is left
    // out of what is compared.
    const TDVTableGridSettings grid = DVTableGrid();
    DVTableGrid().TableGridPenStyle = TPenStyle::psClear;
    const auto restoreGrid = qScopeGuard([&] { DVTableGrid() = grid; });
    for (const auto& c : cases)
        for (const int scroll : {0, 3}) {
            SCOPED_TRACE(testing::Message() << c.Name << ", the host scrolled " << scroll << " steps under the editor");
            BuildHostWithTable(3, 2, 3, 30, QSize(400, 200));
            Edit->Background().AssignImage(nullptr);
            Edit->SetBackgroundStyle(bsNoBitmap);
            Edit->SetVScrollPos(0);
            Table().WriteColor(clNone);
            // The letter is typed on the cell's second line: what it repaints starts below the top.
            Table().Cells(1, 1)->AddNL(QStringLiteral("second line"), 0, 0);
            c.Set(Table(), *Edit);
            Format();
            FocusHost(false);
            Table().EditCell(1, 1);
            QApplication::processEvents();
            ASSERT_NE(CellEditor(), nullptr);
            // No caret in what is read back.
            CellEditor()->clearFocus();
            if (scroll > 0)
                Edit->SetVScrollPos(scroll);
            QApplication::processEvents();
            ASSERT_EQ(Edit->VScrollPos(), scroll);
            const QRect cell = CellEditor()->geometry();
            const QImage open = ShownOnScreen(*Edit).copy(cell);
            Table().CloseInplaceEditor(true);
            QApplication::processEvents();
            const QImage closed = ShownOnScreen(*Edit).copy(cell);
            SaveScreenshot(open, QStringLiteral("cell-under-open-%1-%2.png").arg(&c - cases).arg(scroll));
            SaveScreenshot(closed, QStringLiteral("cell-under-closed-%1-%2.png").arg(&c - cases).arg(scroll));
            if (c.Picture) {
                EXPECT_GT(pictureOf(closed), cell.width() * cell.height() / 4) << "the closed cell shows the picture";
            }
            EXPECT_EQ(DifferingPixels(open, closed), 0)
                << "picture pixels in the open cell " << pictureOf(open) << ", in the closed one " << pictureOf(closed);
            Table().EditCell(1, 1);
            QApplication::processEvents();
            ASSERT_NE(CellEditor(), nullptr);
            CellEditor()->clearFocus();
            TDVEditDVData& content = *CellEditor()->EditDVData();
            DVPlaceCaretAtItem(content, content.ItemCount() - 1, content.GetOffsAfterItem(content.ItemCount() - 1));
            Key(Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
            EXPECT_TRUE(ScreenShowsAFreshPaint()) << "a letter typed";
        }
}

// A print layout of two pages placed its page break at the second paragraph of a cell: with page
// breaks shown, the window read back with the cell's editor open shows the break on the line where
// the closed cell shows it.
TEST_F(TableEditorPaintTest, APageBreakInACellStaysShownWhileTheCellIsEdited)
{
    class TSecondPageAtTheSecondParagraph : public IDVPrintLayout
    {
    public:
        int PageCount() const override { return 2; }
        bool IsComplexSoftPageBreak(int) const override { return false; }
        void AssignComplexSoftPageBreakToItem(int, TCustomDVFormattedData&) override { }
        void GetFirstItemOnPageEx(int, int& ItemNo, int& OffsetInItem, int& ExtraData) const override
        {
            ItemNo = 1;
            OffsetInItem = 1;
            ExtraData = -1;
        }
    };
    // The rows of the window's picture of Area in which the break's colour covers more than a
    // quarter of Area's width (the text of the line above covers part of the break).
    const auto breakRows = [this](const QRect& Area) {
        const QImage shown = ShownOnScreen(*Edit).copy(Area);
        std::vector<int> rows;
        for (int y = 0; y < shown.height(); ++y) {
            int run = 0;
            for (int x = 0; x < shown.width(); ++x)
                run += (shown.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
            if (run > shown.width() / 4)
                rows.push_back(y);
        }
        return rows;
    };
    Sheet.SoftPageBreakColor = clRed;
    BuildHostWithTable(3, 2, 3, 10, QSize(400, 200));
    Edit->Options = Edit->Options + dvoShowPageBreaks;
    Table().Cells(1, 1)->AddNL(QStringLiteral("second line"), 0, 0);
    Format();
    TSecondPageAtTheSecondParagraph layout;
    Table().Cells(1, 1)->AssignSoftPageBreak(layout, 2);
    FocusHost(false);
    Edit->viewport()->update();
    QApplication::processEvents();
    Table().EditCell(1, 1);
    QApplication::processEvents();
    ASSERT_NE(CellEditor(), nullptr);
    CellEditor()->clearFocus();
    QApplication::processEvents();
    const QRect cell = CellEditor()->geometry();
    const std::vector<int> open = breakRows(cell);
    Table().CloseInplaceEditor(true);
    QApplication::processEvents();
    const std::vector<int> closed = breakRows(cell);
    ASSERT_EQ(closed.size(), 1u) << "the closed cell shows the break";
    EXPECT_EQ(open, closed);
}
