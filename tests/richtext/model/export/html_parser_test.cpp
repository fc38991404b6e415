// Pages of a varied Cyrillic document with lists and notes under every combination of the options that change the markup, read back by the system's HTML parser.
#include "html_fixture.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"

// Fills the fixture's document with text, a picture, two lists and three notes, installs a
// hyperlink handler, then saves that same document repeatedly through Save. Each round takes a
// subset of eight switches from the bits of a counter and writes the page in three variants. The
// saved bytes go to DVParseHTML, and the title, link target and note anchors must come back
// unescaped.
TEST_F(HTMLExportTest, EveryPageIsReadBackByTheHTMLParserWithTheDocumentsText)
{
    // A trivial page probes for the parser first, so that a machine without it reports a skip and
    // not a failed export.
    if (!DVParseHTML("<html><body></body></html>"))
        GTEST_SKIP() << "xmllint (package libxml2-utils) is not installed: the pages cannot be checked by an HTML parser";
    TFontInfo& ansi = Sheet.TextStyles().Add();
    ansi.Assign(Sheet.TextStyles()[0]);
    ansi.Unicode = false;
    Sheet.ParaStyles()[1].Background.Color = clAqua;
    Doc.AddNamedCheckpointExTag(QString::fromUtf8("начало"), false, 0);
    Doc.AddNL(QString::fromUtf8("  Заключение: <важно> & \"срочно\"  "), 1, 0);
    Doc.AddNL(QString::fromUtf8("обычный текст,"), 0, -1);
    // Left raw in an attribute, these double quotes would end the value early.
    Doc.GetItem(1)->Hint = QString::fromUtf8("подсказка \"в кавычках\" <b>");
    Doc.AddNL(QString::fromUtf8(" ссылка"), 2, -1);
    Doc.AddTab(3, -1);
    Doc.AddNL(QString::fromUtf8("курсив\u00A0и ANSI"), 4, -1);
    Doc.AddNL(QString::fromUtf8("строка после переноса"), 3, 1);
    Doc.GetItem(Doc.ItemCount() - 1)->SetBR(true);
    Doc.AddNL(QString::fromUtf8("по центру"), 0, 1);
    Doc.AddNL("", 0, 2);
    Doc.AddBreak();
    QImage dot(3, 3, QImage::Format_RGB32);
    dot.fill(Qt::magenta);
    Doc.AddNamedCheckpointExTag(QString::fromUtf8("рисунок"), false, 0);
    Doc.AddPictureEx("dot", std::make_unique<TDVBitmapGraphic>(dot), 3, dvvaBaseline);
    Doc.AddNL(QString::fromUtf8("справа налево"), 0, 2);
    Doc.SetPageBreakBeforeItem(Doc.ItemCount() - 1, true);
    // A numbered list of three levels with a restart, a bulleted one of two, one item right to left
    // on a new page.
    TDVListInfo& numbers = Sheet.ListStyles().Add();
    const TDVListType numberTypes[] = {dvlstDecimal, dvlstLowerAlpha, dvlstUpperRoman};
    for (int k = 0; k < 3; ++k) {
        TDVListLevel& level = numbers.Levels.Add();
        level.ListType = numberTypes[k];
        level.FormatString = QStringLiteral("%%%1:s.").arg(k);
        level.LeftIndent = 24 * (k + 1);
        level.Options = TDVListLevelOptions{dvloLevelReset};
    }
    TDVListInfo& bullets = Sheet.ListStyles().Add();
    bullets.Levels.Add().LeftIndent = 24;
    bullets.Levels.Add().ListType = dvlstUnicodeBullet;
    bullets.Levels[1].FormatStringW = QString(QChar(0x25E6));
    bullets.Levels[1].MarkerIndent = 60;
    bullets.Levels[1].LeftIndent = 48;
    const struct
    {
        int List, Level;
        const char* Text;
        int ParaNo;
        bool Reset;
    } items[] = {{0, 0, "первый", 0, false}, {0, 1, "вложенный", 0, false}, {0, 2, "глубже & <ещё>", 3, false},
        {0, 1, "снова второй", 0, false}, {1, 0, "маркер", 1, false}, {1, 1, "кружок", 0, false},
        {0, 0, "с пяти", 2, true}, {0, 0, "шестой", 0, false}};
    for (const auto& item : items) {
        // The starting number 5 counts only where Reset is set: "с пяти" gets 5 and "шестой" goes
        // on with 6. The marker begins the paragraph and its text follows with -1, so the page
        // break goes to the marker's index.
        const int marker = Doc.SetListMarkerInfo(-1, item.List, item.Level, 5, item.ParaNo, item.Reset);
        Doc.AddNL(QString::fromUtf8(item.Text), 0, -1);
        if (item.ParaNo == 2)
            Doc.SetPageBreakBeforeItem(marker, true);
    }
    Doc.AddNL(QString::fromUtf8("после списка"), 0, 0);
    Doc.AddNamedCheckpointExTag(QString::fromUtf8("конец"), false, 0);
    // Notes: links in the body, their documents in the sections after it.
    const auto addNote = [&](std::unique_ptr<TCustomDVNoteItemInfo> Note, const QString& Text) {
        // The move into Doc below leaves Note empty, so its document has to be filled before that.
        TDVNoteData& document = *Note->Document();
        document.AddItem(QString(), std::make_unique<TDVNoteReferenceItemInfo>(&document, 3));
        document.AddNL(Text, 4, -1);
        document.AddNL(QString::fromUtf8("второй абзац <примечания>"), 0, 1);
        // With -1 the note's mark stays in the line of the preceding item instead of starting a
        // paragraph.
        Note->ParaNo = -1;
        Doc.AddItem(QString(), std::move(Note));
    };
    addNote(std::make_unique<TDVFootnoteItemInfo>(&Doc, 3, 1, false), QString::fromUtf8(" сноска & \"кавычки\""));
    addNote(std::make_unique<TDVEndnoteItemInfo>(&Doc, 0, 1, false), QString::fromUtf8("  концевая  сноска"));
    addNote(std::make_unique<TDVFootnoteItemInfo>(&Doc, 1, 1, false), QString::fromUtf8(" ещё одна"));
    // The target holds "&", "<" and ">", which must be escaped in the href and restored by the
    // parser for the check below.
    Doc.OnWriteHyperlink = [](int, TCustomDVData*, int, TDVSaveFormat, QString& Target, QString& Extras) {
        Target = QString::fromUtf8("документ.html?a=1&b=<2>");
        Extras = "target=\"_blank\"";
    };
    TDVBackground background(false);
    background.Style = bsTopRight;
    background.AssignImage(std::make_unique<TDVBitmapGraphic>(dot));

    // An option's position here is its bit in the counter: 5, binary 101, turns on dvsoUTF8 and
    // dvsoDefault0Style.
    const TDVSaveOption switches[] = {dvsoUTF8, dvsoXHTML, dvsoDefault0Style, dvsoNoDefCSSStyle, dvsoForceNonTextCSS,
        dvsoUseCheckpointsNames, dvsoImageSizes, dvsoMarkersAsText};
    const int combinations = 1 << std::size(switches);
    int pages = 0;
    // Every fifth subset is taken, from 0 to 255, where all eight switches are on. The step has to
    // be odd: an even one would leave bit 0, dvsoUTF8, off in all pages.
    for (int bits = 0; bits < combinations; bits += 5) {
        TDVSaveOptions options{dvsoOverrideImages};
        for (size_t i = 0; i < std::size(switches); ++i)
            if (bits & (1 << i))
                options.Include(switches[i]);
        for (const THTMLVariant variant : {THTMLVariant::Plain, THTMLVariant::Classes, THTMLVariant::Inline}) {
            SCOPED_TRACE(std::to_string(bits) + " " + std::to_string(int(variant)));
            // Save reads the page back and compares its text with the document's.
            const THTMLSaved saved = Save(variant, options, QString::fromUtf8("Отчёт <№1> & \"итог\""), clWhite, &background);
            ASSERT_TRUE(saved.Result);
            const std::optional<THTMLParsed> parsed = DVParseHTML(saved.Bytes);
            // An assertion that stops the test, since the lines below dereference the optional.
            ASSERT_TRUE(parsed);
            EXPECT_EQ(parsed->Title.toStdString(), "Отчёт <№1> & \"итог\"");
            EXPECT_TRUE(parsed->Attributes.contains(QString::fromUtf8("a@href=документ.html?a=1&b=<2>")));
            // Footnotes and endnotes share one count in document order, so the endnote between two
            // footnotes takes number 1.
            for (const char* anchor : {"footnote0", "endnote1", "footnote2"}) {
                EXPECT_TRUE(parsed->Attributes.contains(QStringLiteral("a@href=#") + anchor));
                EXPECT_TRUE(parsed->Attributes.contains(QStringLiteral("a@name=") + anchor));
            }
            ++pages;
        }
    }
    // The division rounds up: (256 + 4) / 5 is 52 subsets, which makes 156 pages in three
    // variants.
    EXPECT_EQ(pages, 3 * ((combinations + 4) / 5));
}
