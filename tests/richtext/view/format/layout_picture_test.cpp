// A layout drawn as a user would look at it: draw item boxes, text through the style sheet's text drawing, pictures and baselines; saved as PNG when PELMAR_SCREENSHOTS names a folder.
#include "format_fixture.h"

#include "platform/canvas.h"
#include "platform/text/qt_text_backend.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"

#include <QDir>
#include <QImage>

#include <utility>

namespace {

// Draws every draw item of a laid-out document on a white image of its size.
QImage PaintLayout(TCustomDVFormattedData& Doc, int Width)
{
    // The height is capped at 4000 pixels, so whatever lies below that is missing from the
    // picture.
    QImage image(Width, std::min(Doc.DocumentHeight(), 4000), QImage::Format_ARGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    TDVStyle& style = *Doc.GetDVStyle();
    const TDVDrawLines& items = Doc.DrawItems();
    for (int i = 0; i < items.Count(); ++i) {
        TDVDrawLineInfo* d = items[i];
        TCustomDVItemInfo* item = Doc.GetItem(d->ItemNo);
        // Brush and pen are set again for each item because drawing the text and baseline changes
        // the canvas.
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.Pen.Color = TColor(0xE0C0C0);
        canvas.Rectangle(QRect(d->Left, d->Top, d->Width + 1, d->Height + 1));
        // Style numbers from 0 up belong to text. Items with a negative one, such as list markers,
        // paint themselves.
        if (item->StyleNo >= 0) {
            const int styleNo = Doc.GetActualStyle(*item);
            style.ApplyStyle(canvas, styleNo, Doc.GetParaBiDiMode(item->ParaNo), false, nullptr, false);
            // ApplyStyle has to come first, as the ascent is that of the font now on the canvas.
            const int baseline = d->Top + canvas.TextMetrics().Ascent;
            canvas.Pen.Color = TColor(0x40C040);
            canvas.MoveTo(d->Left, baseline);
            canvas.LineTo(d->Left + d->Width, baseline);
            style.ApplyStyleColor(canvas, styleNo, {}, false, dvcmColor);
            style.DrawStyleText(items.GetString(i, Doc.Items()), canvas, d->ItemNo, d->Offs, styleNo, nullptr,
                d->GetSpaceBefore(), d->Left, d->Top, d->Width, d->Height, baseline, {}, false, false, dvcmColor,
                Doc.GetParaBiDiMode(item->ParaNo), nullptr);
        } else {
            item->Paint(d->Left, d->Top, canvas, {}, style, d);
        }
    }
    // A line five pixels in from the right edge, so text that runs too far shows at a glance.
    canvas.Pen.Color = clRed;
    canvas.MoveTo(Width - 5, 0);
    canvas.LineTo(Width - 5, image.height());
    return image;
}

} // namespace

TEST_F(FormatTest, CyrillicDocumentStaysInsideItsLinesAtEveryWidth)
{
    // Without a fixed backend the program-wide one measures. Widths then depend on real fonts, so
    // the checks below compare positions with each other and with the margins instead of expecting
    // exact pixels for the text.
    Doc.SetBackend(nullptr);
    Sheet.TextStyles()[0].FontName = QStringLiteral("DejaVu Sans");
    Sheet.TextStyles()[0].Size = 10;
    Sheet.TextStyles()[4].Size = 10;
    TParaInfo& justified = AddPara();
    justified.Alignment = dvaJustify;
    // The next AddPara overwrites ParaNo, so each number is saved at once.
    const int justifiedNo = ParaNo;
    TParaInfo& rtl = AddPara();
    rtl.BiDiMode = dvbdRightToLeft;
    rtl.Alignment = dvaRight;
    const int rtlNo = ParaNo;
    TParaInfo& tabs = AddPara();
    tabs.Tabs.Add().SetPosition(150);
    const int tabsNo = ParaNo;
    const int list = AddDecimalList(30, 8);

    const QString words = QString::fromUtf8(
        "Психологическое обследование проводится в спокойной обстановке, без посторонних лиц и без спешки. ");
    Doc.AddNL(words + words, 0, justifiedNo);
    Doc.AddNL(QString::fromUtf8("Пункт списка с длинным текстом, который переносится на следующую строку."), 0, 0);
    // The marker takes the place of item 1 and its text becomes item 2. The next paragraph is
    // therefore item 3 until its own marker pushes it to 4.
    Doc.SetListMarkerInfo(1, list, 0, 1, 0, false);
    Doc.AddNL(QString::fromUtf8("Второй пункт."), 0, 0);
    Doc.SetListMarkerInfo(3, list, 0, 1, 0, false);
    Doc.AddNL(QString::fromUtf8("Рисунок "), 0, 0);
    QImage picture(60, 40, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    Doc.AddPictureEx("picture", std::make_unique<TDVBitmapGraphic>(picture), -1, dvvaBaseline);
    Doc.AddNL(QString::fromUtf8(" и ссылка на сайт"), 4, -1);
    TFontInfo& superscript = Sheet.TextStyles().Add();
    // Copies font and size from style 0 first; the script type is set afterwards because Assign
    // would overwrite it.
    superscript.Assign(Sheet.TextStyles()[0]);
    superscript.SubSuperScriptType = dvsssSuperScript;
    const int superscriptNo = Sheet.TextStyles().Count() - 1;
    auto footnote = std::make_unique<TDVFootnoteItemInfo>(&Doc, superscriptNo, 1, false);
    // -1 continues the current paragraph; otherwise the note would start a new one.
    footnote->ParaNo = -1;
    TDVNoteData& note = *footnote->Document();
    note.AddItem(QString(), std::make_unique<TDVNoteReferenceItemInfo>(&note, superscriptNo));
    note.AddNL(QString::fromUtf8(" Текст сноски."), 0, -1);
    // The move below empties the unique_ptr, so the address is taken before it. The document then
    // owns the item and keeps it through every layout.
    const TDVFootnoteItemInfo* noted = footnote.get();
    Doc.AddItem(QString(), std::move(footnote));
    Doc.AddNL(QString::fromUtf8("."), 0, -1);
    Doc.AddNL(QString::fromUtf8("Имя"), 0, tabsNo);
    Doc.AddTab(0, -1);
    Doc.AddNL(QString::fromUtf8("Значение"), 0, -1);
    Doc.AddNL(QString::fromUtf8("שלום עולם וגם עוד מילים בעברית"), 0, rtlNo);

    // The same document is laid out again at each width, so nothing may carry over from the layout
    // before.
    for (const int width : {300, 600, 1000}) {
        SCOPED_TRACE(width);
        Doc.AreaWidth = width;
        Format(Doc);
        // The document numbers its list markers and its note as a document in a viewer does.
        for (const auto& [itemNo, number] : {std::pair(1, "1."), std::pair(3, "2.")}) {
            EXPECT_EQ(static_cast<const TDVMarkerItemInfo*>(Doc.GetItem(itemNo))->DisplayString, QString::fromUtf8(number));
        }
        EXPECT_EQ(noted->Text, QStringLiteral("1"));
        const TDVDrawLines& items = Doc.DrawItems();
        // The text starts after a left margin of 5, so this is the right edge of the text area.
        const int right = 5 + Doc.TextWidth();
        for (int i = 0; i < items.Count(); ++i) {
            const TDVDrawLineInfo* d = items[i];
            // Offs counts from 1 and the string from 0: a piece with Offs 4 and Length 3 ends at
            // index 5. Empty pieces are left out first, as they have no last character. Pieces
            // that end with a space are excused, since the space may hang over the edge.
            const bool endsWithSpace = d->Length > 0 && Doc.GetItemTextW(d->ItemNo).at(d->Offs + d->Length - 2) == u' ';
            if (!endsWithSpace) {
                EXPECT_LE(d->Left + d->Width, right) << i;
            }
        }
        // The first line of the justified paragraph is flush at both sides.
        int first = 0, last = 0;
        Doc.GetScreenLineBounds(0, first, last);
        // Only a line that is stretched can touch both edges, so this shows that justifying took
        // place.
        EXPECT_EQ(items[first]->Left, 5);
        EXPECT_EQ(items[last]->Left + items[last]->Width, right);
        // The marker hangs left of its text.
        const int marker = Doc.GetItem(1)->DrawItemNo;
        EXPECT_LT(items[marker]->Left, items[marker + 1]->Left);
        // The right-to-left paragraph's first words stand at the right.
        const int hebrew = Doc.GetItem(Doc.ItemCount() - 1)->DrawItemNo;
        EXPECT_EQ(items[hebrew]->Left + items[hebrew]->Width, right);
        const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
        // No picture is written unless the variable is set. Each width gets its own file, such as
        // layout_300.png, and a failed save fails the test.
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(PaintLayout(Doc, width).save(QStringLiteral("%1/layout_%2.png").arg(folder).arg(width)));
        }
    }
}
