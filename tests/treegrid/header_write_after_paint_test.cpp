// Header and column properties written after the tree has painted, and sideways scrolls, look as the same writes before
// its first paint: in the tree's own picture and on the screen, where only what was painted again changes.
#include "tests/support/write_after_paint.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include "platform/colors.h"
#include "platform/image_list.h"

#include <QFont>
#include <QScrollBar>
#include <QImage>

#include <functional>
#include <initializer_list>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Three columns of 100 pixels, "First", "Second" and "Third", over rows whose cells name their column; a fourth,
// wrapped column "Alpha Beta Gamma Delta" of 100 pixels under a header high enough for three lines.
struct THeaderScene
{
    TSysColorsScope Colors{TSysColors::Fixed()};
    TImageList Glyphs;

    THeaderScene()
    {
        QImage glyph(16, 16, QImage::Format_ARGB32);
        glyph.fill(QColor(200, 40, 40));
        Glyphs.Add(glyph);
    }

    std::unique_ptr<TLazyStringTree> Make()
    {
        auto tree = std::make_unique<TLazyStringTree>();
        TLazyStringTree& t = *tree;
        t.resize(460, 160);
        TLTHeader* header = t.Header();
        header->SetOptions(header->Options() + hoVisible + hoHotTrack);
        header->SetHeight(48);
        header->SetImages(&Glyphs);
        for (const char* caption : {"First", "Second", "Third", "Alpha Beta Gamma Delta"}) {
            TLazyTreeColumn* c = header->Columns().Add();
            c->SetText(QString::fromLatin1(caption));
            c->SetWidth(100);
        }
        TLazyTreeColumn* wrapped = header->Columns()[3];
        wrapped->SetOptions(wrapped->Options() + coWrapCaption);
        header->SetSortColumn(1);
        header->Columns().SetHoverIndex(2);
        t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + toShowVertGridLines);
        t.OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex column, TLSTTextType, QString& s) {
            s = QStringLiteral("cell %1").arg(column);
        };
        t.SetRootNodeCount(3);
        return tree;
    }

    // Three columns of 100 pixels, "First" with a glyph, "Second" (the sort column) and "Third", in a tree wider
    // than they are: right to left they sit at the header's right end.
    std::unique_ptr<TLazyStringTree> MakeThree(Qt::LayoutDirection direction)
    {
        return MakeColumns(direction, {"First", "Second", "Third"}, 100);
    }

    // Four columns of 160 pixels ("Name", "Sex", "Age", "Group", the first with a glyph, "Sex" the sort column) in a
    // tree narrower than they are, so that it scrolls sideways; with or without the options that repaint whole.
    std::unique_ptr<TLazyStringTree> MakeWide(Qt::LayoutDirection direction, bool fullRepaint)
    {
        auto tree = MakeColumns(direction, {"Name", "Sex", "Age", "Group"}, 160);
        TLazyStringTree& t = *tree;
        TLTHeader* header = t.Header();
        if (fullRepaint)
            header->SetOptions(header->Options() + hoFullRepaintOnResize);
        const TLTMiscOptions misc = t.TreeOptions().MiscOptions();
        t.TreeOptions().SetMiscOptions(fullRepaint ? misc + toFullRepaintOnResize : misc - toFullRepaintOnResize);
        t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + toShowVertGridLines);
        return tree;
    }

    // Columns of one width with the captions given, the first with a glyph, the second the sort column, under a
    // header 24 pixels high in a tree of 460 by 160 pixels, over three rows whose cells name their column.
    std::unique_ptr<TLazyStringTree> MakeColumns(Qt::LayoutDirection direction,
                                                 std::initializer_list<const char*> captions, int width)
    {
        auto tree = std::make_unique<TLazyStringTree>();
        TLazyStringTree& t = *tree;
        t.resize(460, 160);
        t.setLayoutDirection(direction);
        TLTHeader* header = t.Header();
        header->SetOptions(header->Options() + hoVisible + hoShowImages);
        header->SetHeight(24);
        header->SetImages(&Glyphs);
        for (const char* caption : captions) {
            TLazyTreeColumn* c = header->Columns().Add();
            c->SetText(QString::fromLatin1(caption));
            c->SetWidth(width);
        }
        header->Columns()[0]->SetImageIndex(0);
        header->SetSortColumn(1);
        t.OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex column, TLSTTextType, QString& s) {
            s = QStringLiteral("cell %1").arg(column);
        };
        t.SetRootNodeCount(3);
        return tree;
    }
};

TLazyTreeColumn& ColumnOf(TLazyStringTree& t, int index) { return *t.Header()->Columns()[index]; }

struct THeaderWrite
{
    const char* Name;
    std::function<void(TLazyStringTree&)> Write;
};

void ExpectHeaderLooksSame(THeaderScene& scene, const THeaderWrite& w)
{
    SCOPED_TRACE(w.Name);
    QString name = QStringLiteral("header_write_%1").arg(QString::fromLatin1(w.Name));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    const TWriteAfterPaint looks = CompareWriteAfterPaint<TLazyStringTree>(
        [&](QWidget&) { return scene.Make().release(); }, w.Write, {}, TFocusRest::OnControl);
    looks.SaveForReview(name);
    EXPECT_EQ(looks.PictureDifference(), 0) << "pixels of the tree's own picture";
    EXPECT_EQ(looks.ScreenDifference(), 0) << "pixels the screen shows";
}

} // namespace

// A column that moves or hides after painting repaints every header cell whose place changed, not only its own.
TEST(HeaderWriteAfterPaint, ColumnsThatMoveOrHideRepaintEveryCellThatMoved)
{
    THeaderScene scene;
    const THeaderWrite writes[] = {
        {"third column first", [](TLazyStringTree& t) { ColumnOf(t, 2).SetPosition(0); }},
        {"first column third", [](TLazyStringTree& t) { ColumnOf(t, 0).SetPosition(2); }},
        {"all positions at once", [](TLazyStringTree& t) { t.Header()->Columns().SetPositions({2, 3, 1, 0}); }},
        {"third column hidden",
         [](TLazyStringTree& t) { ColumnOf(t, 2).SetOptions(ColumnOf(t, 2).Options() - coVisible); }},
        {"first column hidden",
         [](TLazyStringTree& t) { ColumnOf(t, 0).SetOptions(ColumnOf(t, 0).Options() - coVisible); }},
        {"first column narrower", [](TLazyStringTree& t) { ColumnOf(t, 0).SetWidth(60); }},
    };
    for (const THeaderWrite& w : writes)
        ExpectHeaderLooksSame(scene, w);
}

// A wrapped caption is wrapped again from the column's text whenever its width, margin or font changes.
TEST(HeaderWriteAfterPaint, WrappedCaptionsFollowWidthMarginAndFont)
{
    THeaderScene scene;
    const THeaderWrite writes[] = {
        {"wrapped column wider", [](TLazyStringTree& t) { ColumnOf(t, 3).SetWidth(170); }},
        {"wrapped column narrower", [](TLazyStringTree& t) { ColumnOf(t, 3).SetWidth(60); }},
        {"wrapped column margin", [](TLazyStringTree& t) { ColumnOf(t, 3).SetMargin(14); }},
        {"wrapped column spacing and glyph",
         [](TLazyStringTree& t) {
             t.Header()->SetOptions(t.Header()->Options() + hoShowImages);
             ColumnOf(t, 3).SetImageIndex(0);
         }},
        {"header font",
         [](TLazyStringTree& t) {
             TFont f = t.Header()->Font();
             f.SetHeight(-17);
             t.Header()->SetFont(f);
         }},
        {"wrapping switched on",
         [](TLazyStringTree& t) { ColumnOf(t, 2).SetOptions(ColumnOf(t, 2).Options() + coWrapCaption); }},
        {"wrapped text", [](TLazyStringTree& t) { ColumnOf(t, 3).SetText(QStringLiteral("One Two Three Four Five")); }},
    };
    for (const THeaderWrite& w : writes)
        ExpectHeaderLooksSame(scene, w);
}

// Every other write that changes the header's picture: header look, sorting, glyphs and column properties.
TEST(HeaderWriteAfterPaint, HeaderAndColumnWritesAfterPaintingLookAsBefore)
{
    THeaderScene scene;
    const THeaderWrite writes[] = {
        {"header style", [](TLazyStringTree& t) { t.Header()->SetStyle(hsXPStyle); }},
        {"header background", [](TLazyStringTree& t) { t.Header()->SetBackground(clTeal); }},
        {"header height", [](TLazyStringTree& t) { t.Header()->SetHeight(30); }},
        {"sort glyphs off",
         [](TLazyStringTree& t) { t.Header()->SetOptions(t.Header()->Options() - hoShowSortGlyphs); }},
        {"no hot tracking", [](TLazyStringTree& t) { t.Header()->SetOptions(t.Header()->Options() - hoHotTrack); }},
        {"header hidden", [](TLazyStringTree& t) { t.Header()->SetOptions(t.Header()->Options() - hoVisible); }},
        {"sort column", [](TLazyStringTree& t) { t.Header()->SetSortColumn(0); }},
        {"sort direction", [](TLazyStringTree& t) { t.Header()->SetSortDirection(sdDescending); }},
        {"main column", [](TLazyStringTree& t) { t.Header()->SetMainColumn(1); }},
        {"auto-size column",
         [](TLazyStringTree& t) {
             t.Header()->SetAutoSizeIndex(0);
             t.Header()->SetOptions(t.Header()->Options() + hoAutoResize);
         }},
        {"header hot colour", [](TLazyStringTree& t) { t.Colors().SetColor(TLTColors::HeaderHotColor, clRed); }},
        {"column text", [](TLazyStringTree& t) { ColumnOf(t, 1).SetText(QStringLiteral("Renamed")); }},
        {"column alignment", [](TLazyStringTree& t) { ColumnOf(t, 1).SetAlignment(taRightJustify); }},
        {"caption alignment", [](TLazyStringTree& t) { ColumnOf(t, 1).SetCaptionAlignment(taCenter); }},
        {"column colour", [](TLazyStringTree& t) { ColumnOf(t, 1).SetColor(clAqua); }},
        {"column margin", [](TLazyStringTree& t) { ColumnOf(t, 0).SetMargin(20); }},
        {"column glyph",
         [](TLazyStringTree& t) {
             t.Header()->SetOptions(t.Header()->Options() + hoShowImages);
             ColumnOf(t, 0).SetImageIndex(0);
             ColumnOf(t, 0).SetLayout(blGlyphRight);
         }},
        {"column check box", [](TLazyStringTree& t) { ColumnOf(t, 0).SetCheckBox(true); }},
        {"column minimum width", [](TLazyStringTree& t) { ColumnOf(t, 1).SetMinWidth(130); }},
        {"column maximum width", [](TLazyStringTree& t) { ColumnOf(t, 1).SetMaxWidth(70); }},
        {"column disabled",
         [](TLazyStringTree& t) { ColumnOf(t, 1).SetOptions(ColumnOf(t, 1).Options() - coEnabled); }},
        {"column fixed", [](TLazyStringTree& t) { ColumnOf(t, 0).SetOptions(ColumnOf(t, 0).Options() + coFixed); }},
        {"column reading order", [](TLazyStringTree& t) { ColumnOf(t, 1).SetBiDiMode(bdRightToLeft); }},
        {"column spacing", [](TLazyStringTree& t) { ColumnOf(t, 1).SetSpacing(30); }},
        {"column check box checked",
         [](TLazyStringTree& t) {
             ColumnOf(t, 0).SetCheckBox(true);
             ColumnOf(t, 0).SetCheckState(csCheckedNormal);
         }},
        {"header minimum height", [](TLazyStringTree& t) { t.Header()->SetMinHeight(60); }},
        {"header font from the tree",
         [](TLazyStringTree& t) {
             t.Header()->SetParentFont(true);
             QFont f = t.font();
             f.setPixelSize(16);
             t.setFont(f);
         }},
        {"fixed area share",
         [](TLazyStringTree& t) {
             ColumnOf(t, 0).SetOptions(ColumnOf(t, 0).Options() + coFixed);
             t.Header()->FixedAreaConstraints().SetMinWidthPercent(40);
         }},
        {"columns right to left", [](TLazyStringTree& t) { t.setLayoutDirection(Qt::RightToLeft); }},
    };
    for (const THeaderWrite& w : writes)
        ExpectHeaderLooksSame(scene, w);
}

// A column's write after painting repaints its cell where the header shows it, left to right and right to left (where
// the columns sit at the header's right end); a width change also repaints the cells it moves.
TEST(HeaderWriteAfterPaint, ColumnWritesRepaintTheirCellsInBothReadingDirections)
{
    THeaderScene scene;
    const THeaderWrite writes[] = {
        {"text", [](TLazyStringTree& t) { ColumnOf(t, 1).SetText(QStringLiteral("Renamed")); }},
        {"caption alignment", [](TLazyStringTree& t) { ColumnOf(t, 1).SetCaptionAlignment(taRightJustify); }},
        {"glyph layout", [](TLazyStringTree& t) { ColumnOf(t, 0).SetLayout(blGlyphRight); }},
        {"spacing", [](TLazyStringTree& t) { ColumnOf(t, 0).SetSpacing(24); }},
        {"margin", [](TLazyStringTree& t) { ColumnOf(t, 2).SetMargin(20); }},
        {"glyph", [](TLazyStringTree& t) { ColumnOf(t, 2).SetImageIndex(0); }},
        {"check box",
         [](TLazyStringTree& t) {
             ColumnOf(t, 0).SetCheckBox(true);
             ColumnOf(t, 0).SetCheckState(csCheckedNormal);
         }},
        {"sort column", [](TLazyStringTree& t) { t.Header()->SetSortColumn(2); }},
        {"caption reading order",
         [](TLazyStringTree& t) {
             ColumnOf(t, 1).SetBiDiMode(t.BiDiMode() == bdLeftToRight ? bdRightToLeft : bdLeftToRight);
         }},
        {"width", [](TLazyStringTree& t) { ColumnOf(t, 1).SetWidth(140); }},
        {"last column's width", [](TLazyStringTree& t) { ColumnOf(t, 2).SetWidth(140); }},
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
        for (const THeaderWrite& w : writes) {
            const bool rightToLeft = direction == Qt::RightToLeft;
            SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
            SCOPED_TRACE(w.Name);
            const TWriteAfterPaint looks = CompareWriteAfterPaint<TLazyStringTree>(
                [&](QWidget&) { return scene.MakeThree(direction).release(); }, w.Write, {}, TFocusRest::OnControl);
            QString name = QStringLiteral("header_write_%1_%2").arg(rightToLeft ? "rtl" : "ltr", w.Name);
            looks.SaveForReview(name.replace(QLatin1Char(' '), QLatin1Char('_')));
            EXPECT_GT(looks.WriteDifference(), 0) << "the write shows";
            EXPECT_EQ(looks.PictureDifference(), 0) << "pixels of the tree's own picture";
            EXPECT_EQ(looks.ScreenDifference(), 0) << "pixels the screen shows";
        }
}

// A sideways scroll moves the header's cells with the columns below them, whether the offset is set by code or by the
// scroll bar's arrow, left to right and right to left, with and without the options that repaint whole; a column
// written after such a scroll repaints where the header shows it. The screen shows the tree as it paints afresh.
TEST(HeaderWriteAfterPaint, TheHeaderFollowsASidewaysScrollInBothReadingDirections)
{
    auto byArrow = [](TLazyStringTree& t) { t.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); };
    const THeaderWrite writes[] = {
        {"scrolled by 40", [](TLazyStringTree& t) { t.SetOffsetX(-40); }},
        {"scrolled by 102", [](TLazyStringTree& t) { t.SetOffsetX(-102); }},
        {"scrolled by the arrow", byArrow},
        {"scrolled by the arrow twice",
         [&](TLazyStringTree& t) {
             byArrow(t);
             byArrow(t);
         }},
        {"scroll and text",
         [](TLazyStringTree& t) {
             t.SetOffsetX(-70);
             ColumnOf(t, 2).SetText(QStringLiteral("Years"));
         }},
        {"scroll and width",
         [](TLazyStringTree& t) {
             t.SetOffsetX(-70);
             ColumnOf(t, 1).SetWidth(120);
         }},
        // As a list reloads its rows once the scroll has shown: the offsets go back to the start.
        {"scroll and reload",
         [](TLazyStringTree& t) {
             t.SetOffsetX(-70);
             ShowAndPaint(t);
             t.Clear();
             t.SetRootNodeCount(5);
         }},
    };
    THeaderScene scene;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
        for (const bool fullRepaint : {false, true})
            for (const THeaderWrite& w : writes) {
                const bool rightToLeft = direction == Qt::RightToLeft;
                SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
                SCOPED_TRACE(fullRepaint ? "full repaint" : "partial repaint");
                SCOPED_TRACE(w.Name);
                // Offsets need the shown window's sizes: the screen after the scroll is compared with the tree
                // painted afresh.
                std::unique_ptr<TLazyStringTree> tree = scene.MakeWide(direction, fullRepaint);
                ShowAndPaint(*tree);
                TWriteAfterPaint looks;
                looks.ShownUnwritten = ShownOnScreen(*tree);
                w.Write(*tree);
                ShowAndPaint(*tree);
                looks.ShownAfter = ShownOnScreen(*tree);
                looks.PictureAfter = PictureOf(*tree);
                QString name = QStringLiteral("header_scroll_%1_%2_%3")
                                   .arg(rightToLeft ? "rtl" : "ltr", fullRepaint ? "full" : "partial", w.Name);
                looks.SaveForReview(name.replace(QLatin1Char(' '), QLatin1Char('_')));
                EXPECT_GT(DifferingPixels(looks.ShownUnwritten, looks.PictureAfter), 0) << "the write shows";
                EXPECT_EQ(DifferingPixels(looks.ShownAfter, looks.PictureAfter), 0) << "pixels the screen shows";
            }
}
