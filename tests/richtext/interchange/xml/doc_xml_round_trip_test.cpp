// Document XML keeps what the document model holds: every item kind and every property of every style, written and read into a fresh document and sheet, gives the DVF bytes of the document written.
#include "tests/richtext/interchange/xml/doc_xml_fixture.h"

#include "platform/cursors.h"
#include "platform/image_list.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/tables/table_item.h"

#include <QLineEdit>

#include <functional>

namespace {

// Fills a document and its style sheet with values unlike a new one's, sends both through XML and
// compares DVF bytes instead of single properties, so a lost value shows up without a check
// written for it. ReadBack does the whole trip: it writes Doc, parses the text, reads it into a
// sheet and document of its own and returns their DVF, while the expected bytes come straight from
// Doc. One test sends everything at once, the other one small case at a time. A value left at its
// default proves nothing, since the fresh document has it too, so a new property needs a differing
// value here.
class DocXmlRoundTrip : public DocXmlEveryKind
{
protected:
    // ReadBack copies these options to the document it fills, so both DVF streams are saved under
    // the same settings.
    DocXmlRoundTrip() { Doc.DVFOptions += dvfoSaveControlsBody; }

    // A text, a paragraph and a list style whose every property differs from a new style's.
    void AddEveryStyleProperty()
    {
        TFontInfo& font = Sheet.TextStyles().Add();
        font.SetStyleName(QStringLiteral("Все свойства"));
        // Base and next style numbers are indexes into the same sheet, so they point at styles
        // that exist before this one is added.
        font.SetBaseStyleNo(1);
        font.SetStandard(false);
        font.SetStyleTemplateId(12);
        font.BiDiMode = dvbdRightToLeft;
        font.Jump = true;
        font.JumpCursor = crHandPoint;
        font.FontName = QStringLiteral("Times New Roman");
        font.Size = 13;
        font.Color = clMaroon;
        font.BackColor = clYellow;
        font.HoverColor = clRed;
        font.HoverBackColor = clAqua;
        font.UnderlineColor = clBlue;
        font.HoverUnderlineColor = clLime;
        font.UnderlineType = dvutDouble;
        font.HoverEffects.Include(dvheUnderline);
        font.Style = TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};
        font.StyleEx = TDVFontStyles{dvfsOverline, dvfsAllCaps};
        font.VShift = 30;
        font.Charset = 204;
        // Sets every bit from 0 up to and including dvprStickToBottom, hence the + 1. An option
        // declared after that member would not be covered until the bound is moved.
        font.Protection = TDVProtectOptions::FromBits(Members(dvprStickToBottom + 1));
        font.Options = TDVTextOptions{dvteoRTFCode, dvteoHTMLCode};
        font.CharScale = 90;
        font.CharSpacing = -2;
        font.SubSuperScriptType = dvsssSuperScript;
        font.Unicode = false;
        font.NextStyleNo = 2;
        // A chosen subset, not the full set, so that a reader that marks all properties or none as
        // modified gives different bytes.
        font.ModifiedProperties = TDVFontInfoProperties{dvfiUnderlineType, dvfiUnderlineColor, dvfiCharSpacing};

        TParaInfo& para = Sheet.ParaStyles().Add();
        para.SetStyleName(QStringLiteral("Рамка"));
        para.SetBaseStyleNo(0);
        para.SetStandard(false);
        para.SetStyleTemplateId(7);
        para.FirstIndent = 20;
        para.LeftIndent = -5;
        para.RightIndent = 6;
        para.SpaceBefore = 3;
        para.SpaceAfter = 4;
        // The number and its type have to travel together: 18 means something else under another
        // line spacing type.
        para.LineSpacing = 18;
        para.LineSpacingType = dvlsLineHeightExact;
        para.Alignment = dvaJustify;
        para.Border.Color = clGreen;
        para.Border.Style = dvbThickOutside;
        para.Border.Width = 2;
        para.Border.InternalWidth = 3;
        para.Border.VisibleBorders = TDVBooleanRect(false);
        // Four different offsets, 7 to 10, so that two sides swapped in writing or reading change
        // the bytes. The background offsets below use 1 to 4 for the same reason.
        para.Border.BorderOffsets.Left = 7;
        para.Border.BorderOffsets.Top = 8;
        para.Border.BorderOffsets.Right = 9;
        para.Border.BorderOffsets.Bottom = 10;
        para.Background.Color = clSilver;
        para.Background.BorderOffsets.Left = 1;
        para.Background.BorderOffsets.Top = 2;
        para.Background.BorderOffsets.Right = 3;
        para.Background.BorderOffsets.Bottom = 4;
        // The same full mask as for the protection options, here up to and including
        // dvpaoWidowOrphanControl.
        para.Options = TDVParaOptions::FromBits(Members(dvpaoWidowOrphanControl + 1));
        para.BiDiMode = dvbdLeftToRight;
        TDVTabInfo& tab = para.Tabs.Add();
        tab.SetPosition(100);
        tab.Align = dvtaRight;
        tab.Leader = QStringLiteral(".");
        para.NextParaNo = 0;
        para.DefStyleNo = 3;
        para.SetModifiedProperties(TDVParaInfoProperties{dvpiLineSpacingType, dvpiTabs, dvpiBiDiMode});

        TDVListInfo& list = Sheet.ListStyles().Add();
        list.SetStyleName(QStringLiteral("Нумерация"));
        list.SetBaseStyleNo(0);
        list.SetStandard(false);
        list.SetStyleTemplateId(3);
        list.OneLevelPreview = true;
        list.SetListID(123456);
        TDVListLevel& numbered = list.Levels.Add();
        numbered.ListType = dvlstUpperRoman;
        // The two format strings differ on purpose: if one were written in place of the other, the
        // DVF would change.
        numbered.FormatString = QStringLiteral("%0:s.");
        numbered.FormatStringW = QStringLiteral("§%0:s");
        numbered.LeftIndent = 24;
        numbered.FirstIndent = 0;
        numbered.MarkerIndent = 5;
        numbered.MarkerAlignment = dvmaRight;
        numbered.Options = TDVListLevelOptions{dvloLegalStyleNumbering};
        numbered.StartFrom = 7;
        TDVMarkerFont& markerFont = numbered.Font();
        markerFont.SetName(QStringLiteral("Courier New"));
        markerFont.SetPixelsPerInch(120);
        markerFont.SetHeight(17);
        markerFont.SetStyle(TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline});
        markerFont.SetStretch(80);
        markerFont.SetColor(clNavy);
        markerFont.SetCharset(204);
        markerFont.Pitch = 2;
        // The list gets one level for each way of marking: counted text, a single picture, and
        // images from a list.
        TDVListLevel& picture = list.Levels.Add();
        picture.ListType = dvlstPicture;
        picture.FormatString.clear();
        const TDVBitmapGraphic dot(XmlPicture(6, 6, qRgb(255, 0, 0)));
        picture.SetPicture(&dot);
        TDVListLevel& images = list.Levels.Add();
        images.ListType = dvlstImageListCounter;
        // The images a level shows from its first on are its own in document XML: a list of them.
        images.ImageList = &Bullets;
    }

    // One item of every kind, each with values that differ from a new one's: those the format has
    // long known, notes, a table with a merged heading and a nested table, and a picture with every
    // property.
    void AddEveryItemKind()
    {
        AddEveryKind();
        auto graphic = std::make_unique<TDVBitmapGraphic>(XmlPicture(12, 8, qRgb(10, 20, 30)));
        Doc.AddPictureExTag("chart", std::move(graphic), -1, dvvaMiddle, 0);
        // AddPictureExTag takes the graphic over, so the new item is fetched back as the last one
        // of the document. The cast holds only while nothing is added between the two calls.
        auto* image = static_cast<TDVGraphicItemInfo*>(Doc.GetItem(Doc.ItemCount() - 1));
        image->ImageHeight = 20;
        image->SetMinHeightOnPage(4);
        image->NoHTMLImageSize = true;
        image->ImageFileName = QStringLiteral("chart.bmp");
        image->VShiftAbs = true;
        AddNote(std::make_unique<TDVFootnoteItemInfo>(&Doc, 2, 1, false), QStringLiteral("сноска"));
        AddNote(std::make_unique<TDVEndnoteItemInfo>(&Doc, 1, 3, true), QStringLiteral("примечание"));
        auto table = std::make_unique<TDVTableItemInfo>(2, 2, &Doc);
        table->WriteHeadingRowCount(1);
        // The merge starts at cell (0, 0) and takes in its neighbour in the heading row. That is
        // why the code below fills (0, 0), (1, 0) and (1, 1) but never touches (0, 1).
        table->MergeCells(0, 0, 2, 1, true, false);
        table->Cells(0, 0)->Clear();
        table->Cells(0, 0)->AddNL(QStringLiteral("шапка"), 0, 0);
        table->Cells(1, 0)->Clear();
        table->Cells(1, 0)->AddNL(QStringLiteral("ячейка"), 1, 0);
        TDVTableCellData& host = *table->Cells(1, 1);
        host.Clear();
        // The nested table is built with the cell as its parent, not Doc, because the cell's own
        // data is what holds it.
        host.AddItem(QString(), std::make_unique<TDVTableItemInfo>(1, 2, &host));
        // The table is moved away here, so all its cells must be filled before this line;
        // afterwards the pointer is null.
        Doc.AddItem(QStringLiteral("таблица"), std::move(table));
        Doc.AddNL(QStringLiteral("после таблицы"), 0, 0);
    }

    // A note continuing the paragraph, whose text starts with its reference.
    void AddNote(std::unique_ptr<TCustomDVNoteItemInfo> Note, const QString& Text)
    {
        // A paragraph number of -1 continues the current paragraph instead of starting one. The
        // text added after the reference uses -1 as well, while the second line passes 0 and so
        // begins a new paragraph inside the note.
        Note->ParaNo = -1;
        TDVNoteData& document = *Note->Document();
        document.AddItem(QString(), std::make_unique<TDVNoteReferenceItemInfo>(&document, 2));
        document.AddNL(Text, 0, -1);
        document.AddNL(QStringLiteral("вторая строка"), 1, 0);
        // Handing over the note comes last, since the document filled above belongs to it and the
        // pointer is empty after the move.
        Doc.AddItem(QString(), std::move(Note));
    }

    // Gives a mask with the lowest Count bits set: Members(3) is (1 << 3) - 1 = 7, bits 0, 1 and
    // 2. Count must stay below 64, as shifting a 64-bit value by 64 or more is undefined.
    static std::uint64_t Members(int Count) { return (std::uint64_t{1} << Count) - 1; }

    // The DVF of the document read from the XML written of Doc, into a fresh document and sheet.
    QByteArray ReadBack(const TDVXMLWriteParams& Params = {})
    {
        const QByteArray xml = Write(Params);
        // Declared before the document that points to it, so that it is destroyed after that
        // document.
        TDVStyle sheet;
        TDVRootData doc(&sheet);
        doc.DVFOptions = Doc.DVFOptions;
        TXMLTree tree("UTF-8");
        // Must be set before reading, and to the directory the XML was written for, or pictures
        // saved to files would not be found.
        tree.BaseFilePath = BaseFilePath;
        tree.Parse(xml);
        // The first item of the tree is the root element of the parsed text; reading it fills the
        // sheet and the document in one call.
        XMLToDocView(doc, sheet, *tree.Items[0], TDVXMLReadParams());
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        doc.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
        return buffer.data();
    }

};

// The expected bytes are taken once, before anything is written, and serve both passes. A write
// that altered Doc in the first pass would therefore show up in the second.
TEST_F(DocXmlRoundTrip, EveryItemKindAndEveryStylePropertyComeBackToTheDVFBytes)
{
    AddEveryStyleProperty();
    AddEveryItemKind();
    const QByteArray dvf = DVF();
    for (bool toFiles : {false, true}) {
        SCOPED_TRACE(toFiles);
        // Each pass has a directory of its own, so the inline pass cannot lean on picture files
        // left by the other. The closing slash is needed because the path is used as a prefix.
        BaseFilePath = tmp.MakeDir(toFiles ? "files" : "inline") + '/';
        TDVXMLWriteParams params;
        params.SaveImgToFiles = toFiles;
        // Converting to std::string keeps the full length, zero bytes included, so the comparison
        // does not stop at the first zero in the binary data.
        EXPECT_EQ(ReadBack(params).toStdString(), dvf.toStdString());
    }
}

// The smallest documents that lost something: each property alone, on a sheet otherwise new.
TEST_F(DocXmlRoundTrip, EachPropertyThatWasLostComesBack)
{
    // Each case changes as little as it can in a freshly reset sheet and empty document, so a
    // failure names the lost property through its trace. Make may leave the document empty; the
    // loop then adds a paragraph.
    const struct
    {
        const char* Name;
        std::function<void(TDVStyle&, TDVRootData&)> Make;
    } cases[] = {
        {"a footnote", [](TDVStyle&, TDVRootData& d) {
             d.AddNL(QStringLiteral("a"), 0, 0);
             auto note = std::make_unique<TDVFootnoteItemInfo>(&d, 0, 1, false);
             note->ParaNo = -1;
             note->Document()->AddNL(QStringLiteral("note"), 0, 0);
             d.AddItem(QString(), std::move(note));
         }},
        {"an endnote", [](TDVStyle&, TDVRootData& d) {
             d.AddNL(QStringLiteral("a"), 0, 0);
             auto note = std::make_unique<TDVEndnoteItemInfo>(&d, 0, 1, false);
             note->ParaNo = -1;
             note->Document()->AddNL(QStringLiteral("note"), 0, 0);
             d.AddItem(QString(), std::move(note));
         }},
        {"a list starting at 7", [](TDVStyle& s, TDVRootData&) {
             TDVListLevel& level = s.ListStyles().Add().Levels.Add();
             level.ListType = dvlstDecimal;
             // No item uses this list, so the start value has to survive as part of the sheet
             // alone, not through a number some marker shows.
             level.StartFrom = 7;
         }},
        {"a double underline", [](TDVStyle& s, TDVRootData&) { s.TextStyles()[0].UnderlineType = dvutDouble; }},
        {"exact line spacing", [](TDVStyle& s, TDVRootData&) { s.ParaStyles()[0].LineSpacingType = dvlsLineHeightExact; }},
        {"line spacing of at least", [](TDVStyle& s, TDVRootData&) {
             s.ParaStyles()[0].LineSpacingType = dvlsLineHeightAtLeast;
         }},
        {"an underline colour", [](TDVStyle& s, TDVRootData&) { s.TextStyles()[0].UnderlineColor = clRed; }},
        {"a hover underline colour", [](TDVStyle& s, TDVRootData&) { s.TextStyles()[0].HoverUnderlineColor = clRed; }},
        {"a jump cursor", [](TDVStyle& s, TDVRootData&) { s.TextStyles()[0].JumpCursor = crHandPoint; }},
        {"a base style", [](TDVStyle& s, TDVRootData&) { s.TextStyles()[1].SetBaseStyleNo(0); }},
        {"a default text style of a paragraph", [](TDVStyle& s, TDVRootData&) { s.ParaStyles()[0].DefStyleNo = 1; }},
        {"widow and orphan control", [](TDVStyle& s, TDVRootData&) {
             s.ParaStyles()[0].Options.Include(dvpaoWidowOrphanControl);
         }},
        {"protection from inserted DVF", [](TDVStyle& s, TDVRootData&) {
             s.TextStyles()[0].Protection.Include(dvprDVFInsertProtect);
         }},
        {"a one-level preview", [](TDVStyle& s, TDVRootData&) { s.ListStyles().Add().OneLevelPreview = true; }},
        {"hover colours of a style that is no hyperlink", [](TDVStyle& s, TDVRootData&) {
             // Jump stays off here, so hover values must be written whether or not the style is a
             // hyperlink.
             s.TextStyles()[0].HoverColor = clRed;
             s.TextStyles()[0].HoverEffects.Include(dvheUnderline);
         }},
        {"a field's start where numbering does not restart", [](TDVStyle&, TDVRootData& d) {
             // The start is 5 while the last argument, the restart flag, is false. Writing the
             // start only for fields that restart would lose it.
             d.AddItem(QString(), std::make_unique<TDVSeqItemInfo>(&d, QStringLiteral("n"), dvseqDecimal, 0, 5, false));
         }},
        {"a table's name", [](TDVStyle&, TDVRootData& d) {
             d.AddItem(QStringLiteral("name"), std::make_unique<TDVTableItemInfo>(1, 1, &d));
         }},
        // The note goes with its table into the document the reading ends in.
        {"a footnote in a cell", [](TDVStyle&, TDVRootData& d) {
             auto table = std::make_unique<TDVTableItemInfo>(1, 1, &d);
             TDVTableCellData& cell = *table->Cells(0, 0);
             cell.Clear();
             cell.AddNL(QStringLiteral("a"), 0, 0);
             // The note is created for the cell's data, and the table joins the document only
             // after the note is in place.
             auto note = std::make_unique<TDVFootnoteItemInfo>(&cell, 0, 1, false);
             note->ParaNo = -1;
             note->Document()->AddNL(QStringLiteral("note"), 0, 0);
             cell.AddItem(QString(), std::move(note));
             d.AddItem(QString(), std::move(table));
         }},
        {"a list marker starting at 0", [](TDVStyle& s, TDVRootData& d) {
             // The list comes first because the marker refers to list 0, level 0. A start of 0
             // shows whether the writer mistakes zero for a value that was not given.
             s.ListStyles().Add().Levels.Add().ListType = dvlstDecimal;
             d.AddItem(QString(), std::make_unique<TDVMarkerItemInfo>(&d, 0, 0, 0, false));
             d.AddNL(QStringLiteral("a"), 0, -1);
         }},
        {"a document of one empty paragraph", [](TDVStyle&, TDVRootData& d) { d.AddNL(QString(), 0, 1); }},
        {"a marker font's stretch", [](TDVStyle& s, TDVRootData&) {
             TDVListLevel& level = s.ListStyles().Add().Levels.Add();
             level.Font().SetStretch(80);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The items go before the styles they refer to, and then all three style collections are
        // put back, so nothing carries over from one case to the next. The cases index text styles
        // 0 and 1 and paragraph style 0, which the resets must supply.
        Doc.Clear();
        Sheet.ListStyles().Clear();
        Sheet.ResetTextStyles();
        Sheet.ResetParaStyles();
        c.Make(Sheet, Doc);
        // A document with no items stores no styles.
        if (Doc.ItemCount() == 0)
            Doc.AddNL(QStringLiteral("a"), 0, 0);
        // The list's identity travels with it.
        for (int i = 0; i < Sheet.ListStyles().Count(); ++i)
            Sheet.ListStyles()[i].SetListID(100 + i);
        // Both sides are computed only after the list identities are set; otherwise the expected
        // bytes would hold other identities than the XML.
        EXPECT_EQ(ReadBack().toStdString(), DVF().toStdString());
    }
}

} // namespace
