// RTF import of styles, lists, links, pictures, notes and page set-up, and what a damaged file leaves.
#include "rtf_import_fixture.h"

#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/tables/table_item.h"

#include "support/temp_dir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <utility>

namespace {

// A 4 x 2 bitmap as the hexadecimal DIB data of a picture group.
QByteArray DibHex()
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return buffer.data().mid(14).toHex();
}

const TDVGraphicItemInfo* PictureAt(const TCustomDVData& D, int i)
{
    return dynamic_cast<const TDVGraphicItemInfo*>(D.GetItem(i));
}

TEST_F(RtfImportTest, StyleModes)
{
    const QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f1\\fs40\\b big{\\caps A}{\\caps B}\\par"
                           "\\pard\\sl240\\slmult0 at least\\par\\pard\\sl-30\\slmult0 exact\\par}";
    {
        // The specified style, and the sheet as it was.
        const int texts = Sheet.TextStyles().Count(), paras = Sheet.ParaStyles().Count();
        Props->TextStyleMode = Props->ParaStyleMode = dvrsUseSpecified;
        Props->SetTextStyleNo(1);
        ASSERT_EQ(Load(rtf), rtf_ec_OK);
        for (int i = 0; i < Doc.ItemCount(); ++i)
            EXPECT_EQ(Doc.GetItem(i)->StyleNo, 1);
        EXPECT_EQ(Sheet.TextStyles().Count(), texts);
        EXPECT_EQ(Sheet.ParaStyles().Count(), paras);
        EXPECT_THROW(Props->SetTextStyleNo(-1), std::invalid_argument);
        EXPECT_EQ(Props->TextStyleNo(), 1);
    }
    {
        // Every style vetoed: style 0.
        Doc.Clear();
        Props->TextStyleMode = dvrsUseClosest;
        Props->OnAllowUseStyle = [](int, bool, bool& Allow) { Allow = false; };
        ASSERT_EQ(Load(rtf), rtf_ec_OK);
        for (int i = 0; i < Doc.ItemCount(); ++i)
            EXPECT_EQ(Doc.GetItem(i)->StyleNo, 0);
        Props->OnAllowUseStyle = nullptr;
    }
    {
        // Equal runs share one added style; capitals never match, so each adds one.
        Doc.Clear();
        Props->TextStyleMode = Props->ParaStyleMode = dvrsAddIfNeeded;
        const int texts = Sheet.TextStyles().Count(), paras = Sheet.ParaStyles().Count();
        ASSERT_EQ(Load(rtf), rtf_ec_OK);
        EXPECT_EQ(Sheet.TextStyles().Count(), texts + 3);
        const TFontInfo& big = Sheet.TextStyles()[Doc.GetItem(0)->StyleNo];
        EXPECT_EQ(big.FontName, QStringLiteral("Courier New"));
        EXPECT_EQ(big.Size, 20);
        EXPECT_TRUE(big.Style.Contains(TFontStyle::fsBold));
        EXPECT_EQ(Doc.GetItem(3)->StyleNo, Doc.GetItem(0)->StyleNo);
        EXPECT_NE(Doc.GetItem(1)->StyleNo, Doc.GetItem(2)->StyleNo);
        // At least 240 twips is 16 pixels at 96 dpi; an exact 30 twips (2 pixels) is single spacing.
        const TParaInfo& atLeast = Sheet.ParaStyles()[Doc.GetItem(3)->ParaNo];
        EXPECT_EQ(atLeast.LineSpacingType, dvlsLineHeightAtLeast);
        EXPECT_EQ(atLeast.LineSpacing, 16);
        const TParaInfo& exact = Sheet.ParaStyles()[Doc.GetItem(4)->ParaNo];
        EXPECT_EQ(exact.LineSpacingType, dvlsPercent);
        EXPECT_EQ(exact.LineSpacing, 100);
        EXPECT_LE(Sheet.ParaStyles().Count(), paras + 2);
        // Read again: nothing more is added.
        ASSERT_EQ(Load(rtf), rtf_ec_OK);
        EXPECT_EQ(Sheet.TextStyles().Count(), texts + 5);
    }
}

// A multiple line spacing is in 240ths of a line: 2,147,483,647 of them are 894,784,852 whole
// percent, and the sign is kept.
TEST_F(RtfImportTest, MultipleLineSpacingAtTheIntLimitsIsAPercentage)
{
    Props->ParaStyleMode = dvrsAddIfNeeded;
    ASSERT_EQ(Load("{\\rtf1 \\pard\\sl2147483647\\slmult1 a\\par\\pard\\sl-2147483647\\slmult1 b\\par}"), rtf_ec_OK);
    ASSERT_EQ(Describe(), QStringLiteral("|a|b"));
    for (const auto& [item, spacing] : {std::pair{0, 894784852}, std::pair{1, -894784852}}) {
        const TParaInfo& para = Sheet.ParaStyles()[Doc.GetItem(item)->ParaNo];
        EXPECT_EQ(para.LineSpacingType, dvlsPercent);
        EXPECT_EQ(para.LineSpacing, spacing);
    }
}

// Font sizes are kept within 720 points either way, the largest a document is read with (beyond
// it a line's height left what the text layer holds): in half points as large as a number of RTF
// goes, and in a symbol field's points; sizes up to it are kept.
TEST_F(RtfImportTest, FontSizesPastTheLargestADocumentIsReadWithTakeThatSize)
{
    Props->TextStyleMode = dvrsAddIfNeeded;
    ASSERT_EQ(Load("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}\\fs2147483647 a\\par\\fs-2147483647 b\\par"
                   "\\fs65534 c\\par\\fs1442 d\\par\\fs1440 e\\par\\fs1438 f\\par"
                   "\\fs24 {\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 40000}}\\par}"),
        rtf_ec_OK);
    const int sizes[] = {720, -720, 720, 720, 720, 719, 720};
    ASSERT_EQ(Doc.ItemCount(), int(std::size(sizes)));
    for (int i = 0; i < Doc.ItemCount(); ++i)
        EXPECT_EQ(Sheet.TextStyles()[Doc.GetItem(i)->StyleNo].Size, sizes[i]) << i;
}

TEST_F(RtfImportTest, NoFontTableGivesStyleZero)
{
    Props->TextStyleMode = dvrsAddIfNeeded;
    const int texts = Sheet.TextStyles().Count();
    ASSERT_EQ(Load("{\\rtf1 \\b bold}"), rtf_ec_OK);
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, 0);
    EXPECT_EQ(Sheet.TextStyles().Count(), texts);
}

// A list table of one list of Levels levels, overridden as ls1 (start 5 on level 0 when Restart).
QByteArray ListRtf(int Levels, bool Restart, const QByteArray& Body)
{
    QByteArray list = "{\\*\\listtable{\\list\\listtemplateid1";
    for (int i = 0; i < Levels; ++i)
        list += "{\\listlevel\\levelnfc0\\leveljc0\\li" + QByteArray::number(360 * (i + 1))
            + "\\fi-360\\levelstartat1{\\leveltext\\'02\\'0" + QByteArray::number(i) + ".;}{\\levelnumbers\\'01;}}";
    list += "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount"
        + QByteArray(Restart ? "1{\\lfolevel\\listoverridestartat\\levelstartat5}" : "0") + "\\ls1}}";
    return "{\\rtf1{\\fonttbl{\\f0 Arial;}}" + list + Body + "}";
}

std::vector<const TDVMarkerItemInfo*> Markers(const TCustomDVData& D)
{
    std::vector<const TDVMarkerItemInfo*> out;
    for (int i = 0; i < D.ItemCount(); ++i)
        if (const auto* m = dynamic_cast<const TDVMarkerItemInfo*>(D.GetItem(i)))
            out.push_back(m);
    return out;
}

TEST_F(RtfImportTest, Lists)
{
    const QByteArray body = "\\pard\\ls1\\ilvl0 one\\par\\pard\\ls1\\ilvl0 two\\par";
    // Under the closest mode numbered paragraphs keep only their text.
    ASSERT_EQ(Load(ListRtf(1, false, body)), rtf_ec_OK);
    EXPECT_EQ(Describe(), QStringLiteral("|one|two"));

    Props->TextStyleMode = Props->ParaStyleMode = dvrsAddIfNeeded;
    struct TCase
    {
        const char* Name;
        QByteArray Rtf;
        QString Items;
        std::vector<std::pair<int, int>> LevelsAndStarts;
    } cases[] = {
        {"numbered", ListRtf(1, false, body), "|<-11>one|<-11>two", {{0, 1}, {0, 1}}},
        // An override's start acts once.
        {"restart once", ListRtf(1, true, body), "|<-11>one|<-11>two", {{0, 5}, {0, 1}}},
        // A level past the list's is its last.
        {"deep level", ListRtf(1, false, "\\pard\\ls1\\ilvl9 deep\\par"), "|<-11>deep", {{0, 1}}},
        // An unknown override numbers nothing.
        {"unknown override", ListRtf(1, false, "\\pard\\ls9\\ilvl0 plain\\par"), "|plain", {}},
    };
    for (const TCase& c : cases) {
        Doc.Clear();
        ASSERT_EQ(Load(c.Rtf), rtf_ec_OK) << c.Name;
        EXPECT_EQ(Describe(), c.Items) << c.Name;
        const auto markers = Markers(Doc);
        ASSERT_EQ(markers.size(), c.LevelsAndStarts.size()) << c.Name;
        for (size_t i = 0; i < markers.size(); ++i) {
            EXPECT_EQ(markers[i]->Level, c.LevelsAndStarts[i].first) << c.Name;
            EXPECT_EQ(markers[i]->StartFrom, c.LevelsAndStarts[i].second) << c.Name;
            EXPECT_GE(markers[i]->ListNo, 0) << c.Name;
            EXPECT_LT(markers[i]->ListNo, Sheet.ListStyles().Count()) << c.Name;
        }
    }
}

TEST_F(RtfImportTest, TwoEqualListsTakeTwoStyles)
{
    Props->TextStyleMode = Props->ParaStyleMode = dvrsAddIfNeeded;
    const QByteArray level = "{\\listlevel\\levelnfc0\\leveljc0\\li360\\fi-360\\levelstartat1{\\leveltext\\'02\\'00.;}"
                             "{\\levelnumbers\\'01;}}";
    const QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list\\listtemplateid1" + level
        + "\\listid1}{\\list\\listtemplateid2" + level + "\\listid2}}{\\*\\listoverridetable{\\listoverride\\listid1"
          "\\listoverridecount0\\ls1}{\\listoverride\\listid2\\listoverridecount0\\ls2}}"
          "\\pard\\li360\\fi-360\\ls1 a\\par\\pard\\li360\\fi-360\\ls2 b\\par}";
    ASSERT_EQ(Load(rtf), rtf_ec_OK);
    const int lists = Sheet.ListStyles().Count();
    ASSERT_EQ(Markers(Doc).size(), 2u);
    EXPECT_NE(Markers(Doc)[0]->ListNo, Markers(Doc)[1]->ListNo);
    // Read again with the two styles there: both are taken, nothing is added.
    Doc.Clear();
    ASSERT_EQ(Load(rtf), rtf_ec_OK);
    EXPECT_EQ(Sheet.ListStyles().Count(), lists);
    // With only one matching style, the second list adds one.
    Sheet.ListStyles().Delete(lists - 1);
    Doc.Clear();
    ASSERT_EQ(Load(rtf), rtf_ec_OK);
    EXPECT_EQ(Sheet.ListStyles().Count(), lists);
}

TEST_F(RtfImportTest, OldStyleNumbering)
{
    Props->TextStyleMode = Props->ParaStyleMode = dvrsAddIfNeeded;
    const QByteArray numbered = "\\pard{\\*\\pn\\pnlvl3\\pndec\\pnstart1{\\pntxta .}}";
    ASSERT_EQ(Load("{\\rtf1{\\fonttbl{\\f0 Arial;}}" + numbered + "a\\par" + numbered + "b\\par\\pard plain\\par"
                   + numbered + "c\\par}"),
        rtf_ec_OK);
    EXPECT_EQ(Describe(), QStringLiteral("|<-11>a|<-11>b|plain|<-11>c"));
    const auto markers = Markers(Doc);
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0]->ListNo, markers[1]->ListNo);
    EXPECT_GE(markers[0]->ListNo, 0);
    EXPECT_FALSE(markers[1]->Reset);
    // After a paragraph without numbering the style is looked up again and the numbering restarts.
    EXPECT_TRUE(markers[2]->Reset);
    EXPECT_EQ(Sheet.ListStyles()[markers[0]->ListNo].Levels[0].FormatString, QStringLiteral("%s."));
}

TEST_F(RtfImportTest, HyperlinkTargets)
{
    Props->BasePath = QStringLiteral("http://host/dir/");
    QStringList targets;
    Doc.OnReadHyperlink = [&](const QString& Target, const QString&, TDVLoadFormat, int&, TDVTag&, TDVRawByteString&) {
        targets << Target;
    };
    const std::pair<const char*, const char*> cases[] = {
        {"a.htm", "http://host/dir/a.htm"},
        {"/x", "http://host/x"},
        {"#a", "#a"},
        {"//h/x", "//h/x"},
        {"C:\\\\\\\\x", "C:\\x"},
        {"http://h", "http://h"},
        {"a.htm\" \\\\l \"loc", "http://host/dir/a.htm#loc"},
    };
    for (const auto& [field, expected] : cases) {
        targets.clear();
        Doc.Clear();
        const QByteArray rtf = QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"") + field
            + "\"}{\\fldrslt link}}}";
        ASSERT_EQ(Load(rtf), rtf_ec_OK) << field;
        ASSERT_EQ(targets.size(), 1) << field;
        EXPECT_EQ(targets[0], QString::fromLatin1(expected)) << field;
    }
}

TEST_F(RtfImportTest, BookmarksSecondWins)
{
    ASSERT_EQ(Load("{\\rtf1 {\\*\\bkmkstart first}{\\*\\bkmkstart second}text}"), rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 1);
    ASSERT_TRUE(Doc.GetItem(0)->Checkpoint);
    EXPECT_EQ(Doc.GetItem(0)->Checkpoint->Name, QStringLiteral("second"));
    EXPECT_EQ(Doc.CPCount, 1);
}

TEST_F(RtfImportTest, PictureSizes)
{
    const QByteArray hex = DibHex();
    const auto pict = [&](const QByteArray& Words) {
        return "{\\pict\\dibitmap0\\picw4\\pich2" + Words + " " + hex + "}";
    };
    ASSERT_EQ(Load("{\\rtf1 " + pict("") + pict("\\picscalex50\\picscaley100") + pict("\\picscalex2147483647\\picscaley1")
                   + "}"),
        rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 3);
    EXPECT_LE(PictureAt(Doc, 0)->ImageWidth, 0);
    EXPECT_EQ(PictureAt(Doc, 1)->ImageWidth, 2);
    EXPECT_EQ(PictureAt(Doc, 1)->ImageHeight, 2);
    // Sizes past what a picture may be shown at are kept to it.
    EXPECT_EQ(PictureAt(Doc, 2)->ImageWidth, DVMaxPictureSide);
    EXPECT_EQ(PictureAt(Doc, 2)->ImageHeight, 1);
}

TEST_F(RtfImportTest, NotesAndSequences)
{
    ASSERT_EQ(Load("{\\rtf1 a{\\super\\chftn}{\\footnote{\\super\\chftn} foot}b{\\super\\chftn}{\\footnote\\ftnalt"
                   "{\\super\\chftn} end}{\\field{\\*\\fldinst SEQ @FOOTNOTE@}{\\fldrslt 1}}}"),
        rtf_ec_OK);
    EXPECT_EQ(Describe(), QStringLiteral("|a<-203>b<-204><-202>"));
    const auto* footnote = dynamic_cast<const TDVFootnoteItemInfo*>(Doc.GetItem(1));
    ASSERT_TRUE(footnote);
    EXPECT_EQ(Describe(*footnote->Document()), QStringLiteral("|<-205> foot"));
    const auto* endnote = dynamic_cast<const TDVEndnoteItemInfo*>(Doc.GetItem(3));
    ASSERT_TRUE(endnote);
    EXPECT_EQ(endnote->SeqName, QStringLiteral("@endnote@"));
    EXPECT_EQ(Describe(*endnote->Document()), QStringLiteral("|<-205> end"));
    EXPECT_EQ(static_cast<const TDVSeqItemInfo*>(Doc.GetItem(4))->SeqName, QStringLiteral("_@FOOTNOTE@"));
}

TEST_F(RtfImportTest, ATableOpenInAFootnoteThatBecomesAnEndnoteEndsBeforeIt)
{
    // The table the note has open ends where the note turns into an endnote (its row not ended,
    // its text stays as text), so nothing read stays tied to the footnote's document, which goes.
    // A read refused inside such a note, or inside a table nested in it, takes nothing.
    ASSERT_EQ(Load("{\\rtf1 a{\\footnote \\pard\\intbl x\\ftnalt y\\cell\\row}b\\par}"), rtf_ec_OK);
    EXPECT_EQ(Describe(), QStringLiteral("|a<-204>b"));
    const auto* endnote = dynamic_cast<const TDVEndnoteItemInfo*>(Doc.GetItem(1));
    ASSERT_TRUE(endnote);
    EXPECT_EQ(Describe(*endnote->Document()), QStringLiteral("|xy"));
    for (const QByteArray& bad : {QByteArray("{\\rtf1 a{\\footnote \\pard\\intbl x\\ftnalt y\\'zz}"),
             QByteArray("{\\rtf1 a{\\footnote\\ftnalt \\pard\\intbl x\\itap2 y\\'zz}")}) {
        Doc.Clear();
        Doc.AddNL(QStringLiteral("kept"), 0, 0);
        EXPECT_EQ(Load(bad), rtf_ec_InvalidHex) << bad.constData();
        EXPECT_EQ(Describe(), QStringLiteral("|kept")) << bad.constData();
    }
}

TEST_F(RtfImportTest, PageSetUp)
{
    Props->ReadDocParameters = true;
    ASSERT_EQ(Load("{\\rtf1\\paperw11906\\paperh16838\\margl1134\\margr567\\margt1134\\margb1134\\landscape text}"),
        rtf_ec_OK);
    TDVDocParameters* p = Doc.GetDocParameters(false);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ToTwips(p->PageWidth), 11906);
    EXPECT_EQ(p->ToTwips(p->LeftMargin), 1134);
    EXPECT_EQ(p->Orientation, poLandscape);
    // A page without size, or margins wider than the page, keep what the document had.
    for (const char* bad : {"\\paperw0", "\\margl9000\\margr9000"}) {
        ASSERT_EQ(Load(QByteArray("{\\rtf1") + bad + " more}"), rtf_ec_OK);
        EXPECT_EQ(p->ToTwips(p->PageWidth), 11906) << bad;
        EXPECT_EQ(p->ToTwips(p->LeftMargin), 1134) << bad;
    }
    // An insertion changes neither the page nor the footnote numbering.
    Sheet.FootnotePageReset = true;
    const TPrinterOrientation orientation = p->Orientation;
    QBuffer buffer;
    buffer.setData("{\\rtf1\\paperw5000\\landscape inserted}");
    buffer.open(QIODevice::ReadOnly);
    int index = 0;
    ASSERT_EQ(Props->InsertFromStreamEd(buffer, &Doc, index), rtf_ec_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Props->NonFirstItemsAdded, 0);
    EXPECT_EQ(p->ToTwips(p->PageWidth), 11906);
    EXPECT_EQ(p->Orientation, orientation);
    EXPECT_TRUE(Sheet.FootnotePageReset);
}

TEST_F(RtfImportTest, DamagedFilesKeepWhatCameBefore)
{
    Doc.AddNL(QStringLiteral("earlier"), 0, 0);
    const QByteArray earlier = DVF(Doc);
    const std::pair<const char*, QByteArray> cases[] = {
        {"missing last brace", "{\\rtf1 first\\par second"},
        {"cut inside a picture", "{\\rtf1 first\\par second{\\pict\\dibitmap0\\picw4\\pich2 " + DibHex().left(20)},
    };
    for (const auto& [name, rtf] : cases) {
        Doc.Clear();
        Doc.AddNL(QStringLiteral("earlier"), 0, 0);
        EXPECT_NE(Load(rtf), rtf_ec_OK) << name;
        ASSERT_GE(Doc.ItemCount(), 3) << name;
        EXPECT_EQ(Describe().left(19), QStringLiteral("|earlier|first|seco")) << name;
    }
}

} // namespace

namespace {

// The main text of a document as LibreOffice's text export gives it: a line feed after each
// paragraph, notes as their numbers, pictures as nothing; a table gives its cells' paragraphs row
// by row, and an empty line where a cell continues the one above.
QString PlainText(const TCustomDVData& D, QMap<QString, int>& Counters)
{
    QString s;
    bool open = false;
    for (int i = 0; i < D.ItemCount(); ++i) {
        const TCustomDVItemInfo* item = D.GetItem(i);
        if (open && !item->SameAsPrev()) {
            s += QLatin1Char('\n');
            open = false;
        }
        if (const auto* table = dynamic_cast<const TDVTableItemInfo*>(item)) {
            for (int r = 0; r < table->RowCount(); ++r)
                for (int c = 0; c < table->ColCount(); ++c) {
                    int mr, mc;
                    if (const TDVTableCellData* cell = table->Cells(r, c))
                        s += PlainText(*cell, Counters);
                    else if (table->Rows().GetMainCell(r, c, mr, mc) && mr < r && mc == c)
                        s += QLatin1Char('\n');
                }
            continue;
        }
        open = true;
        if (item->StyleNo >= 0)
            s += D.GetItemTextW(i);
        else if (item->StyleNo == dvsTab)
            s += QLatin1Char('\t');
        else if (const auto* note = dynamic_cast<const TCustomDVNoteItemInfo*>(item))
            s += QString::number(++Counters[note->SeqName]);
    }
    return open ? s + QLatin1Char('\n') : s;
}

QString PlainText(const TCustomDVData& D)
{
    QMap<QString, int> counters;
    return PlainText(D, counters);
}

// LibreOffice's own RTF of small documents, and hand-made files, with LibreOffice's text export
// beside each; the tables keep their cells.
TEST_F(RtfImportTest, LibreOfficeFilesKeepTheirText)
{
    const QDir folder(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/rtf_reader/libreoffice_reading"));
    const QDir tables(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/rtf_reader/libreoffice_tables"));
    QStringList files;
    for (const QDir& dir : {folder, tables})
        for (const QString& name : dir.entryList({"*.rtf"}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
    ASSERT_GE(files.size(), 12);
    Props->TextStyleMode = Props->ParaStyleMode = dvrsAddIfNeeded;
    for (const QString& name : files) {
        QFile rtf(name);
        QFile txt(name.chopped(4) + ".txt");
        ASSERT_TRUE(rtf.open(QIODevice::ReadOnly) && txt.open(QIODevice::ReadOnly)) << name.toStdString();
        QString expected = QString::fromUtf8(txt.readAll());
        if (expected.startsWith(QChar(0xFEFF)))
            expected.remove(0, 1);
        Doc.Clear();
        EXPECT_EQ(Load(rtf.readAll()), rtf_ec_OK) << name.toStdString();
        EXPECT_EQ(PlainText(Doc).toStdString(), expected.toStdString()) << name.toStdString();
    }
}

// LibreOffice's RTF of our right-to-left paragraphs, those a picture opens or ends too: each reads
// back in the direction LibreOffice writes for it (it writes every paragraph's direction).
TEST_F(RtfImportTest, LibreOfficeRightToLeftParagraphs)
{
    QFile file(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/rtf_reader/libreoffice_ours_right_to_left.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    for (const TDVReaderStyleMode mode : {dvrsAddIfNeeded, dvrsUseClosest}) {
        SCOPED_TRACE(mode == dvrsAddIfNeeded ? "styles added" : "closest styles");
        Props->TextStyleMode = Props->ParaStyleMode = mode;
        if (mode == dvrsUseClosest) {
            Sheet.ParaStyles().Add().BiDiMode = dvbdRightToLeft;
            Sheet.ParaStyles().Add().BiDiMode = dvbdLeftToRight;
        }
        Doc.Clear();
        ASSERT_EQ(Load(rtf), rtf_ec_OK);
        QString paragraphs;
        for (int i = 0; i < Doc.ItemCount(); ++i) {
            const TCustomDVItemInfo* item = Doc.GetItem(i);
            if (!item->SameAsPrev()) {
                const TDVBiDiMode direction = Doc.GetParaBiDiMode(item->ParaNo);
                paragraphs += direction == dvbdRightToLeft ? "|rtl " : direction == dvbdLeftToRight ? "|ltr " : "|";
            }
            paragraphs += item->StyleNo >= 0 ? Doc.GetItemTextW(i) : QStringLiteral("<picture>");
        }
        EXPECT_EQ(paragraphs.toStdString(), "|rtl right to left|ltr none|rtl <picture>after a picture|rtl <picture>"
                                            "|ltr left to right|rtl before a picture <picture>");
    }
}

// LibreOffice's RTF of our exports: the list numbers and the pictures with their sizes.
TEST_F(RtfImportTest, LibreOfficeListsAndPictures)
{
    Props->TextStyleMode = Props->ParaStyleMode = dvrsAddIfNeeded;
    QFile lists(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/rtf_reader/libreoffice_ours_lists.rtf"));
    ASSERT_TRUE(lists.open(QIODevice::ReadOnly));
    ASSERT_EQ(Load(lists.readAll()), rtf_ec_OK);
    const auto markers = Markers(Doc);
    ASSERT_FALSE(markers.empty());
    QStringList numbers;
    for (const TDVMarkerItemInfo* m : markers)
        numbers << m->DisplayString;
    // As LibreOffice numbers them; the bullet is the middle dot our lists draw in the Symbol font.
    EXPECT_EQ(numbers.join(' '), QString::fromUtf8("1. a) b) 2. a) 3. j) a) 4. \u00B7"));

    Doc.Clear();
    QFile pictures(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/rtf_reader/libreoffice_ours_pictures.rtf"));
    ASSERT_TRUE(pictures.open(QIODevice::ReadOnly));
    ASSERT_EQ(Load(pictures.readAll()), rtf_ec_OK);
    QStringList sizes;
    for (int i = 0; i < Doc.ItemCount(); ++i)
        if (const TDVGraphicItemInfo* p = PictureAt(Doc, i))
            sizes << QStringLiteral("%1x%2 (%3x%4)").arg(p->Image->Width()).arg(p->Image->Height()).arg(p->ImageWidth).arg(p->ImageHeight);
    // Each picture once (not again from its alternative group), at its size, 60 x 30 twips for 4 x 2.
    EXPECT_EQ(sizes.join(' ').toStdString(), "4x2 (0x0) 16x8 (0x0) 2x2 (0x0)");
}

} // namespace

namespace {

TEST_F(RtfImportTest, HeaderWithoutItsDocument)
{
    TDVRootData footer(&Sheet);
    Props->SetFooter(&footer);
    ASSERT_EQ(Load("{\\rtf1\\headery1440\\footery720{\\header h\\par}{\\footer f\\par}body}"), rtf_ec_OK);
    EXPECT_EQ(Describe(), QStringLiteral("|body"));
    EXPECT_EQ(Describe(footer), QStringLiteral("|f"));
    EXPECT_EQ(Props->HeaderYMM(), 25);
    EXPECT_EQ(Props->FooterYMM(), 13);
    // With neither document the distances are not read.
    Props->SetFooter(nullptr);
    ASSERT_EQ(Load("{\\rtf1\\headery1440{\\header h\\par}{\\footer f\\par}body}"), rtf_ec_OK);
    EXPECT_EQ(Props->HeaderYMM(), -1);
    EXPECT_EQ(Props->FooterYMM(), -1);
}

} // namespace

namespace {

// A 3 x 2 picture with a transparent pixel, as the hexadecimal data of a PNG file.
QImage PngImage()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(20, 120, 220, 255));
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    image.setPixel(2, 1, qRgba(250, 10, 10, 255));
    return image;
}

QByteArray PngHex()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PngImage().save(&buffer, "PNG");
    return buffer.data().toHex();
}

// PNG pictures come in as bitmaps with their pixels: alone, as the picture of a shape group with no
// other copy, and in place of the copy a shape group is followed by. Written as RTF again they read
// back to the same document.
TEST_F(RtfImportTest, PngPicturesBecomeBitmaps)
{
    const QByteArray png = "{\\pict\\pngblip\\picw3\\pich2 " + PngHex() + "}";
    const QByteArray otherCopy = "{\\nonshppict{\\pict\\dibitmap0\\picw4\\pich2 " + DibHex() + "}}";
    const std::pair<const char*, QByteArray> cases[] = {
        {"alone", "{\\rtf1 a" + png + "b\\par}"},
        {"shape picture", "{\\rtf1 a{\\*\\shppict" + png + "}b\\par}"},
        {"shape picture and its copy", "{\\rtf1 a{\\*\\shppict" + png + "}" + otherCopy + "b\\par}"},
    };
    for (const auto& [name, rtf] : cases) {
        SCOPED_TRACE(name);
        Doc.Clear();
        ASSERT_EQ(Load(rtf), rtf_ec_OK);
        ASSERT_EQ(Describe(), QStringLiteral("|a<-3>b"));
        const TDVGraphicItemInfo* picture = PictureAt(Doc, 1);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->Image->ClassName(), QStringLiteral("TBitmap"));
        const QImage image = picture->Image->ToImage();
        ASSERT_EQ(image.size(), QSize(3, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(image.pixel(x, y), PngImage().pixel(x, y)) << x << "," << y;

        QBuffer exported;
        exported.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Doc.SaveRTFToStream(exported, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, 0, true, nullptr, nullptr));
        EXPECT_TRUE(exported.data().contains("\\dibitmap0")) << "written back as a bitmap";
        TDVRootData again(&Sheet);
        again.RTFReadProperties = std::make_unique<TDVRTFReaderProperties>();
        ASSERT_EQ(Load(exported.data(), &again), rtf_ec_OK);
        EXPECT_EQ(DVF(again), DVF(Doc));
    }
}

// A conclusion with a PNG picture written as RTF by pandoc (which gives the picture only as PNG)
// comes in with the picture's pixels.
TEST_F(RtfImportTest, PngPictureWrittenByPandocComesIn)
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        GTEST_SKIP() << "pandoc is not installed: no RTF of another writer was read";
    TTempDir dir;
    PngImage().save(dir.FilePath(QStringLiteral("picture.png")), "PNG");
    QProcess writer;
    writer.setWorkingDirectory(dir.Path());
    writer.start(pandoc, {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("markdown"), QStringLiteral("-t"),
                             QStringLiteral("rtf"), dir.WriteFile(QStringLiteral("doc.md"), "before\n\n![](picture.png)\n\nafter\n")});
    ASSERT_TRUE(writer.waitForFinished(120000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    const QByteArray rtf = writer.readAllStandardOutput();
    ASSERT_TRUE(rtf.contains("\\pngblip")) << rtf.toStdString();
    ASSERT_EQ(Load(rtf), rtf_ec_OK);
    std::vector<const TDVGraphicItemInfo*> pictures;
    for (int i = 0; i < Doc.ItemCount(); ++i)
        if (const TDVGraphicItemInfo* p = PictureAt(Doc, i))
            pictures.push_back(p);
    ASSERT_EQ(pictures.size(), 1u) << Describe().toStdString();
    EXPECT_EQ(pictures[0]->Image->ClassName(), QStringLiteral("TBitmap"));
    const QImage image = pictures[0]->Image->ToImage();
    ASSERT_EQ(image.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y), PngImage().pixel(x, y)) << x << "," << y;
    EXPECT_TRUE(Describe().startsWith(QStringLiteral("|before|"))) << Describe().toStdString();
    EXPECT_TRUE(Describe().endsWith(QStringLiteral("|after"))) << Describe().toStdString();
}

// A read the import refuses takes nothing: the document, its styles, header and page set-up stay
// as they were, whether the RTF is loaded or inserted.
TEST_F(RtfImportTest, RefusedReadsLeaveTheDocumentAsItWas)
{
    const struct
    {
        const char* Name;
        QByteArray Body;
        TDVRTFErrorCode Code;
    } cases[] = {
        {"picture inside a picture", "text {\\pict\\pngblip{\\pict 00}} after\\par}", rtf_ec_InvalidPicture},
        {"binary count past the end", "text \\bin999999999 xyz\\par more}", rtf_ec_EndOfFile},
        {"escape that is no hexadecimal number", "text \\'4g after\\par}", rtf_ec_InvalidHex},
    };
    Props->TextStyleMode = Props->ParaStyleMode = dvrsAddIfNeeded;
    Props->ReadDocParameters = true;
    TDVRootData header(&Sheet);
    Props->SetHeader(&header);
    header.AddNL(QStringLiteral("old header"), 0, 0);
    Doc.AddNL(QStringLiteral("earlier"), 0, 0);
    Doc.AddNamedCheckpointExTag(QStringLiteral("kept"), false, 0);
    Doc.AddNL(QStringLiteral("later"), 0, 0);
    const QByteArray doc = DVF(Doc), head = DVF(header);
    const int textStyles = Sheet.TextStyles().Count(), paraStyles = Sheet.ParaStyles().Count();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\paperw5000{\\header new\\par}{\\f0\\b\\i\\fs40 bold \\par}\\qc\\li200 centred\\par" + c.Body;
        EXPECT_EQ(Load(rtf), c.Code);
        EXPECT_EQ(Props->ErrorCode, c.Code);
        EXPECT_EQ(DVF(Doc), doc);
        EXPECT_EQ(DVF(header), head);
        EXPECT_EQ(Sheet.TextStyles().Count(), textStyles);
        EXPECT_EQ(Sheet.ParaStyles().Count(), paraStyles);
        EXPECT_EQ(Doc.GetDocParameters(false), nullptr);

        QBuffer buffer;
        buffer.setData(rtf);
        buffer.open(QIODevice::ReadOnly);
        int index = 1;
        EXPECT_EQ(Props->InsertFromStreamEd(buffer, &Doc, index), c.Code);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(Props->NonFirstItemsAdded, 0);
        EXPECT_EQ(DVF(Doc), doc);
        EXPECT_EQ(DVF(header), head);
        EXPECT_EQ(Sheet.TextStyles().Count(), textStyles);
    }
    // Read whole, the same text comes in.
    ASSERT_EQ(Load("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\paperw5000{\\header new\\par}{\\f0\\b\\i\\fs40 bold \\par}\\qc\\li200 centred\\par}"), rtf_ec_OK);
    EXPECT_EQ(Describe(), QStringLiteral("|earlier|later|bold |centred"));
    EXPECT_EQ(Describe(header), QStringLiteral("|new"));
    EXPECT_GT(Sheet.TextStyles().Count(), textStyles);
    EXPECT_GT(Sheet.ParaStyles().Count(), paraStyles);
}

// A PNG file of a grey picture of Width x Height pixels, two bits a pixel, all black: small, but read
// as a bitmap of four bytes a pixel.
QByteArray GreyPng(int Width, int Height)
{
    const auto crc = [](const QByteArray& Bytes) {
        quint32 c = 0xFFFFFFFF;
        for (const char b : Bytes) {
            c ^= uchar(b);
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
        }
        return ~c;
    };
    const auto chunk = [&](const QByteArray& Type, const QByteArray& Data) {
        QByteArray out(4, '\0');
        qToBigEndian(quint32(Data.size()), out.data());
        QByteArray tail(4, '\0');
        qToBigEndian(crc(Type + Data), tail.data());
        return out + Type + Data + tail;
    };
    QByteArray header(13, '\0');
    qToBigEndian(quint32(Width), header.data());
    qToBigEndian(quint32(Height), header.data() + 4);
    header[8] = 2;
    // Each row: its filter byte and its pixels, all 0; qCompress puts the length before the stream.
    const QByteArray rows(qsizetype(Height) * (1 + (Width * 2 + 7) / 8), '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(rows, 9).mid(4))
        + chunk("IEND", {});
}

// A picture beyond the size limits, a side or in all, shows as the invalid picture with a message
// naming its size, and the rest of the document is read; a PNG within them that Qt's own limit of
// 128 MB would refuse comes in whole.
TEST_F(RtfImportTest, APictureBeyondTheSizeLimitsShowsAsInvalidAndTheRestIsRead)
{
    QFile file(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/rtf_reader/pictures_beyond_the_size_limits.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bitmap 2^31 - 1 pixels wide and 1 high besides.
    const QByteArray wide = "\\pard{\\pict\\dibitmap0 28000000ffffff7f01000000010018" + QByteArray(50, '0') + "}\\par}";
    const QByteArray rtf = file.readAll().trimmed().chopped(1) + wide;
    Props->TextStyleMode = Props->ParaStyleMode = dvrsAddIfNeeded;
    ASSERT_EQ(Load(rtf), rtf_ec_OK);
    EXPECT_EQ(Describe().toStdString(), "|before|<-3>|between|<-3>|<-3>|after|<-3>");
    const QImage invalid = DVInvalidPictureGraphic(&Sheet)->ToImage();
    for (int i = 0; i < Doc.ItemCount(); ++i) {
        if (const TDVGraphicItemInfo* picture = PictureAt(Doc, i)) {
            EXPECT_EQ(picture->Image->ToImage(), invalid) << "item " << i;
        }
    }
    // The shape's picture and the one beside it for readers without shapes are both too large.
    const QStringList sizes{"65501 x 1", "8193 x 8192", "8193 x 8192", "8193 x 8192", "2147483647 x 1"};
    ASSERT_EQ(Props->Messages.size(), sizes.size()) << Props->Messages.join(u'\n').toStdString();
    for (qsizetype i = 0; i < sizes.size(); ++i)
        EXPECT_TRUE(Props->Messages[i].contains(sizes[i] + " pixels")) << Props->Messages[i].toStdString();

    Doc.Clear();
    QByteArray large = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard before\\par";
    for (const QSize size : {QSize(8192, 4097), QSize(8000, 5000)})
        large += "{\\pict\\pngblip " + GreyPng(size.width(), size.height()).toHex() + "}\\par";
    ASSERT_EQ(Load(large + "\\pard after\\par}"), rtf_ec_OK);
    EXPECT_EQ(Describe().toStdString(), "|before|<-3>|<-3>|after");
    EXPECT_TRUE(Props->Messages.isEmpty()) << Props->Messages.join(u'\n').toStdString();
    for (const auto& [i, size] : {std::pair{1, QSize(8192, 4097)}, std::pair{2, QSize(8000, 5000)}}) {
        const TDVGraphicItemInfo* picture = PictureAt(Doc, i);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Image->ToImage().size(), size);
    }
}

// A picture that cannot be decoded (a JPEG whose side libjpeg itself refuses, a PNG and a JPEG cut
// short, a bitmap whose header promises more than its data holds) shows as the invalid picture with a
// message naming why, and the rest of the document is read; in a shape the copy beside it for readers
// without shapes is taken, and a linked picture file leaves the field's result in its place.
TEST_F(RtfImportTest, APictureThatCannotBeDecodedShowsAsInvalidAndTheRestIsRead)
{
    QFile file(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/rtf_reader/pictures_that_cannot_be_decoded.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray cutPng = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d49484452000000040000000308020000003b963991000000097048597300000ec400000ec401952b0e1b0000001449");
    TTempDir dir;
    const QString linked = dir.WriteFile(QStringLiteral("lying.bmp"),
        QByteArray::fromHex("424d000000000000000000000000280000006400000064000000010018000000000000000000000000000000000000000000ffffff"));
    const QByteArray more = "{\\*\\shppict{\\pict\\pngblip " + cutPng.toHex() + "}}{\\nonshppict{\\pict\\dibitmap0 " + DibHex()
        + "}}\\par{\\field{\\*\\fldinst INCLUDEPICTURE \"" + linked.toUtf8() + "\"}{\\fldrslt result}}\\par}";
    const QByteArray rtf = file.readAll().trimmed().chopped(1) + more;
    Props->TextStyleMode = Props->ParaStyleMode = dvrsAddIfNeeded;
    ASSERT_EQ(Load(rtf), rtf_ec_OK);
    EXPECT_EQ(Describe().toStdString(), "|before|<-3>|between|<-3>|<-3>|<-3>|after|<-3>|result");
    const QImage invalid = DVInvalidPictureGraphic(&Sheet)->ToImage();
    for (const int i : {1, 3, 4, 5}) {
        const TDVGraphicItemInfo* picture = PictureAt(Doc, i);
        ASSERT_NE(picture, nullptr) << "item " << i;
        EXPECT_EQ(picture->Image->ToImage(), invalid) << "item " << i;
    }
    const TDVGraphicItemInfo* copy = PictureAt(Doc, 7);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Image->ToImage().size(), QSize(4, 2));
    const QStringList reasons{"Picture size is not valid: 65535 x 1 pixels", "PNG image is not valid: its pixels cannot be read",
        "JPEG error: Premature end of JPEG file", "Bitmap image is not valid: its data ends before what its header describes",
        "PNG image is not valid: its header cannot be read",
        linked + ": Bitmap image is not valid: its data ends before what its header describes"};
    ASSERT_EQ(Props->Messages.size(), reasons.size()) << Props->Messages.join(u'\n').toStdString();
    for (qsizetype i = 0; i < reasons.size(); ++i)
        EXPECT_TRUE(Props->Messages[i].startsWith(reasons[i])) << Props->Messages[i].toStdString();
}

} // namespace

namespace {

// The plain text of a document, as UTF-16 or in its 8-bit code page.
QString PlainTextOf(TCustomDVData& D, bool Unicode)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(D.SaveTextToStream(QString(), buffer, 80, false, false, Unicode, false));
    const QByteArray bytes = buffer.data();
    if (!Unicode)
        return QString::fromLocal8Bit(bytes);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

// A bullet of the Symbol font (a list's, and one in the text) is a bullet in plain text.
TEST_F(RtfImportTest, SymbolBulletsAreBulletsInPlainText)
{
    Props->TextStyleMode = Props->ParaStyleMode = dvrsAddIfNeeded;
    ASSERT_EQ(Load("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
                   "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\leveljc0\\levelfollow0\\levelstartat1"
                   "{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f1\\fi-360\\li720}\\listid1}}"
                   "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
                   "{\\listtext\\pard\\plain\\f1 \\'b7\\tab}\\pard\\fi-360\\li720\\ls1\\f0 item\\par"
                   "\\pard\\f0 a {\\f1 \\u-3913?} b\\par}"),
        rtf_ec_OK);
    EXPECT_EQ(PlainTextOf(Doc, true), QString::fromUtf8("• item\r\na • b"));
}

} // namespace
