// A Cyrillic document in the viewer, with real fonts: lists, pictures, notes, a link under the mouse, a selection and a right-to-left paragraph; the grabbed viewer and the RTF export go to PELMAR_SCREENSHOTS when it names a folder.
#include "paint_fixture.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>

namespace {

// The raw pointer is taken before the move, because note is empty afterwards and the item's own
// document still has to be filled. That document gets the reference item first and the note text
// after it, with -1 so that both stand in one paragraph.
template <typename TNote> void AddNote(TCustomDVData& Data, const QString& Text)
{
    auto note = std::make_unique<TNote>(&Data, 0, 1, false);
    // A paragraph number of -1 keeps the note's mark in the line of the text before it.
    note->ParaNo = -1;
    TNote* added = note.get();
    Data.AddItem(QString(), std::move(note));
    TDVNoteData& document = *added->Document();
    document.AddItem(QString(), std::make_unique<TDVNoteReferenceItemInfo>(&document, 0));
    document.AddNL(" " + Text, 0, -1);
}

// Adds a list style with a single level and answers its index, which SetListMarkerInfo takes. The
// new style is the last one, so the index is the count less one: with two styles already there, it
// is 2.
int AddList(TDVStyle& Sheet, TDVListType Type, const QString& Format)
{
    TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
    level.ListType = Type;
    level.FormatString = Format;
    level.LeftIndent = 30;
    level.MarkerIndent = 10;
    level.Font().SetName(QStringLiteral("DejaVu Sans"));
    level.Font().SetSize(10);
    return Sheet.ListStyles().Count() - 1;
}

} // namespace

TEST_F(PaintTest, CyrillicDocumentPaintsEveryKindOfContent)
{
    for (int i = 0; i < Sheet.TextStyles().Count(); ++i) {
        Sheet.TextStyles()[i].FontName = QStringLiteral("DejaVu Sans");
        Sheet.TextStyles()[i].Size = 10;
    }
    // The sheet must already hold at least five text styles: 0 is used for the body, 1 for the
    // heading and 4 for the link.
    Sheet.TextStyles()[0].Color = clWindowText;
    Sheet.TextStyles()[1].Color = clNavy;
    Sheet.TextStyles()[4].Color = clBlue;
    Sheet.TextStyles()[4].HoverColor = clRed;
    Sheet.TextStyles()[4].HoverBackColor = clYellow;
    // Active and inactive selections get the same colours, so the search for clHighlight below
    // does not depend on whether the view has the focus.
    Sheet.SelColor = clHighlight;
    Sheet.SelTextColor = clHighlightText;
    Sheet.InactiveSelColor = clHighlight;
    Sheet.InactiveSelTextColor = clHighlightText;
    TParaInfo& justified = Sheet.ParaStyles().Add();
    justified.Alignment = dvaJustify;
    justified.SpaceAfter = 6;
    const int justifiedNo = Sheet.ParaStyles().Count() - 1;
    TParaInfo& rtl = Sheet.ParaStyles().Add();
    rtl.BiDiMode = dvbdRightToLeft;
    rtl.Alignment = dvaRight;
    const int rtlNo = Sheet.ParaStyles().Count() - 1;
    const int numbered = AddList(Sheet, dvlstDecimal, QStringLiteral("%0:s."));
    const int bulleted = AddList(Sheet, dvlstBullet, QString(QChar(0x2022)));
    Sheet.Color = clWhite;
    TDocView view;
    view.SetStyle(&Sheet);
    view.setFrameStyle(QFrame::NoFrame);
    view.resize(560, 300);
    view.show();
    TDocViewDVData& Doc = *view.DVData();

    Doc.AddNL(QString::fromUtf8("Заключение"), 1, 1);
    Doc.AddNL(QString::fromUtf8("Обследование проводилось в спокойной обстановке, без посторонних лиц и без спешки. "
                                "Испытуемый отвечал на вопросы опросника и выполнял тест внимания со звуковым сигналом."),
        0, justifiedNo);
    // The index is read before the text is added. The marker then takes that place and moves the
    // text up by one, so each list entry uses two items: item is 2, 4, 6 and 8 in turn.
    int item = Doc.ItemCount();
    Doc.AddNL(QString::fromUtf8("Первый пункт нумерованного списка"), 0, 0);
    Doc.SetListMarkerInfo(item, numbered, 0, 1, 0, false);
    item = Doc.ItemCount();
    Doc.AddNL(QString::fromUtf8("Второй пункт, достаточно длинный, чтобы перенестись на следующую строку"), 0, 0);
    Doc.SetListMarkerInfo(item, numbered, 0, 1, 0, false);
    item = Doc.ItemCount();
    Doc.AddNL(QString::fromUtf8("Пункт маркированного списка"), 0, 0);
    Doc.SetListMarkerInfo(item, bulleted, 0, 1, 0, false);
    item = Doc.ItemCount();
    Doc.AddNL(QString::fromUtf8("Ещё один маркированный пункт"), 0, 0);
    Doc.SetListMarkerInfo(item, bulleted, 0, 1, 0, false);
    Doc.AddNL(QString::fromUtf8("График: "), 0, 0);
    QImage chart(120, 60, QImage::Format_ARGB32);
    chart.fill(QColor(230, 240, 255));
    {
        // The block ends the painter before the image is handed to the graphic.
        QPainter p(&chart);
        p.fillRect(10, 30, 20, 25, QColor(70, 110, 200));
        p.fillRect(45, 15, 20, 40, QColor(200, 80, 60));
        p.fillRect(80, 5, 20, 50, QColor(60, 160, 90));
    }
    Doc.AddPictureEx("chart", std::make_unique<TDVBitmapGraphic>(chart), -1, dvvaBaseline);
    // With the picture at 11, this is 12; it is kept to find the link's place after formatting.
    const int link = Doc.ItemCount();
    Doc.AddNL(QString::fromUtf8(" и ссылка на методику"), 4, -1);
    Doc.AddNL(QString::fromUtf8("Текст со сноской"), 0, 0);
    AddNote<TDVFootnoteItemInfo>(Doc, QString::fromUtf8("Сноска"));
    Doc.AddNL(QString::fromUtf8(" и с концевым примечанием"), 0, -1);
    AddNote<TDVEndnoteItemInfo>(Doc, QString::fromUtf8("Примечание"));
    Doc.AddNL(QString::fromUtf8("שלום עולם: שורה מימין לשמאל"), 0, rtlNo);
    // Drawing items and client coordinates exist only once the document is laid out, so this comes
    // before the selection and the mouse.
    view.Format();
    // From the second word of the justified paragraph into the first list item.
    int startNo = 0, startOffs = 0, endNo = 0, endOffs = 0;
    // Offsets count from 1: the first word has 12 letters and a space follows, so 14 is where the
    // second word starts. In item 3, the text after the first marker, offset 7 lies just behind
    // the six letters of the first word.
    Doc.Item2DrawItem(1, 14, startNo, startOffs);
    Doc.Item2DrawItem(3, 7, endNo, endOffs);
    // Both item numbers come first, then both offsets.
    Doc.SetSelection({startNo, endNo, startOffs, endOffs});
    view.InvalidateView();
    // The mouse rests on the link, which shows its hover colours.
    int linkX = 0, linkY = 0;
    ASSERT_TRUE(Doc.GetItemClientCoords(link, linkX, linkY));
    const QPointF over(linkX + 40, linkY + 6);
    QMouseEvent move(QEvent::MouseMove, over, view.viewport()->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    // -1 tells a handler that was not called from one called with link 0.
    int hovered = -1;
    view.OnDVMouseMove = [&](int id) { hovered = id; };
    // sendEvent runs the handlers before it returns, so hovered can be checked at once.
    QCoreApplication::sendEvent(view.viewport(), &move);
    ASSERT_EQ(hovered, 0) << "the mouse is over the document's one link";

    const QImage image = view.viewport()->grab().toImage();
    // Something of every colour that matters was painted: text, the selection and the picture.
    const auto has = [&](QColor c) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == c)
                    return true;
        return false;
    };
    EXPECT_TRUE(has(QColor(200, 80, 60)));
    EXPECT_TRUE(has(QColor(255, 255, 0))) << "the hovered link's background";
    // ColorToRGB has red in the lowest byte: 0x00FF8040 would give red 0x40, green 0x80 and blue
    // 0xFF.
    EXPECT_TRUE(has(QColor(ColorToRGB(clHighlight) & 0xFF, (ColorToRGB(clHighlight) >> 8) & 0xFF,
        (ColorToRGB(clHighlight) >> 16) & 0xFF)));
    // An unset variable reads as empty and nothing is written. The colour checks above do not stop
    // the test, so the files are saved even when one of them fails.
    const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + QStringLiteral("/viewer_paint.png")));
        EXPECT_TRUE(view.SaveRTF(folder + QStringLiteral("/viewer_paint.rtf"), false));
    }
}
