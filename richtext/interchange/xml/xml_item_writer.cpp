/*
 * Writes a range of document items as child elements of an XML element, leaving out many values
 * that the reader restores by itself. The entry function trims the range, then sends each item to
 * the text or the non-text branch of a writer bound to the parent element. The attribute helpers
 * build on one another, from those common to all items up to those of labels. A page break is
 * written before its item and a checkpoint after it, as reading relies on that order. Notes call
 * the entry function again for their own document, with the new element as parent.
 */
#include "richtext/interchange/xml/xml_item_writer.h"

#include "platform/image_list.h"
#include "richtext/interchange/xml/xml_bullets.h"
#include "richtext/interchange/xml/xml_pictures.h"
#include "richtext/interchange/xml/xml_table.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/interchange/xml/xml_values.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/control_streaming.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"
#include "richtext/tables/table_item.h"

#include <algorithm>

namespace {

// Bound to one parent element, to which it appends. It keeps references only, so the element and
// the context must outlive it, and the context must have a style sheet, which the constructor
// dereferences.
class TItemWriter
{
public:
    TItemWriter(TXMLTag& Element, const TDVXMLWriteContext& Ctx) : E(Element), C(Ctx), S(*Ctx.Sheet) { }

    void WriteDefaults();
    void WriteText(int ItemNo, int FirstOffs, int LastOffs);
    void WriteNonText(int ItemNo);
    void WritePageBreak() { Add("pagebreak"); }

private:
    TXMLTag* Add(const char* Name) { return XMLAddChild(E, Name, S.DefCodePage); }
    TXMLTag* AddNamed(const char* Name, int ItemNo);
    // An element that holds other elements takes the item's name as an attribute.
    TXMLTag* AddContainer(const char* Name, int ItemNo);
    void WriteCommon(TXMLTag& Tag, const TCustomDVItemInfo& Item);
    void WriteNonTextCommon(TXMLTag& Tag, const TDVNonTextItemInfo& Item);
    void WriteRect(TXMLTag& Tag, const TDVRectItemInfo& Item, TDVVAlign DefaultVAlign, bool Spacing);
    void WriteCheckpoint(const TCustomDVItemInfo& Item);
    void WriteStyleRef(TXMLTag& Tag, const char* NumberAttr, const char* NameAttr, const TCustomDVInfos& Styles, int No);
    // Writes only the exception; the item's flag is the negative of the attribute, and the reader
    // turns it back.
    void WriteHtmlSize(TXMLTag& Tag, bool NoHTMLImageSize)
    {
        if (NoHTMLImageSize)
            XMLWriteBool(Tag, "htmlimagesize", false);
    }
    // Pictures saved as files go by the base path of the tree's root; an element without a root
    // gives an empty path.
    QString Folder() const { return E.Root ? E.Root->BaseFilePath : QString(); }

    void WritePicture(int ItemNo, const TDVGraphicItemInfo& Item);
    void WriteHotspot(int ItemNo, const TDVHotspotItemInfo& Item);
    void WriteControl(int ItemNo, const TDVControlItemInfo& Item);
    // A label's attributes; the text is left out for labels that show a number.
    void WriteLabel(TXMLTag& Tag, const TDVLabelItemInfo& Label, bool WithText = true);
    // Where numbering restarts.
    void WriteSeqStart(TXMLTag& Tag, const TDVSeqItemInfo& Seq);
    void WriteNote(int ItemNo, const TCustomDVNoteItemInfo& Note);
    void WriteUnknown(int ItemNo);
    // A "linebreak" before the item's element when it starts a line it was wrapped onto.
    bool WrappedOntoNewLine(int ItemNo) const;

    TXMLTag& E;
    const TDVXMLWriteContext& C;
    const TDVStyle& S;
};

// The name becomes the element's text, converted with code page 0 just as the reader converts it
// back. An empty name leaves the element without text.
TXMLTag* TItemWriter::AddNamed(const char* Name, int ItemNo)
{
    TXMLTag* tag = Add(Name);
    const TDVRawByteString& name = C.Data->GetItemTextR(ItemNo);
    if (!name.isEmpty())
        XMLSetAnsiValue(*tag, name, 0);
    return tag;
}

TXMLTag* TItemWriter::AddContainer(const char* Name, int ItemNo)
{
    TXMLTag* tag = Add(Name);
    const TDVRawByteString& name = C.Data->GetItemTextR(ItemNo);
    if (!name.isEmpty())
        XMLWriteString(*tag, "name", XMLAnsiToWide(name, 0));
    return tag;
}

void TItemWriter::WriteDefaults()
{
    const TDocViewXMLStyle& d = C.Defaults;
    // The reader starts a document from a fresh TDocViewXMLStyle, so defaults equal to that need
    // no element. The values compared below must stay equal to those of a fresh one, or an
    // attribute left out would read back differently.
    if (d == TDocViewXMLStyle())
        return;
    TXMLTag* tag = Add("default");
    // Style numbers are written here even when names are in use elsewhere.
    if (d.StyleNo != 0)
        XMLWriteInt(*tag, "textstyleno", d.StyleNo);
    if (d.ParaNo != 0)
        XMLWriteInt(*tag, "parastyleno", d.ParaNo);
    if (d.VAlign != dvvaBaseline)
        XMLWriteWord(*tag, "valign", DVXMLVAlignWords, d.VAlign);
    if (d.BreakColor != clNone)
        XMLWriteColor(*tag, "breakcolor", d.BreakColor);
    if (d.BreakWidth != 1)
        XMLWriteInt(*tag, "breakwidth", d.BreakWidth);
}

void TItemWriter::WriteStyleRef(TXMLTag& Tag, const char* NumberAttr, const char* NameAttr, const TCustomDVInfos& Styles,
    int No)
{
    // A number outside the collection, such as -1 for "no style", has no name to write and is
    // written as a number in either mode.
    if (C.UseStyleNames && No >= 0 && No < Styles.Count())
        XMLWriteString(Tag, NameAttr, Styles.Item(No).StyleName());
    else
        XMLWriteInt(Tag, NumberAttr, No);
}

void TItemWriter::WriteCommon(TXMLTag& Tag, const TCustomDVItemInfo& Item)
{
    // Must follow the same tag kind as reading, since the reader looks at just one of the two
    // attributes. An empty string tag or a zero number is left out.
    if (C.TagsArePChars) {
        if (Item.Tag.HasString())
            XMLWriteString(Tag, "tag", Item.Tag.StringValue());
    } else if (Item.Tag.IntValue() != 0) {
        XMLWriteInt(Tag, "tagnumber", Item.Tag.IntValue());
    }
    if (!Item.Hint.isEmpty())
        XMLWriteString(Tag, "hint", Item.Hint);
    // An item that continues the line belongs to the previous item's paragraph. Its paragraph
    // style is left out because the reader copies it from the item before.
    if (Item.SameAsPrev()) {
        XMLWriteBool(Tag, "br", false);
        return;
    }
    if (Item.BR())
        XMLWriteBool(Tag, "newpara", false);
    // Compared with the document's default and not with 0: with a default of 2, style 2 is left
    // out and style 0 is written.
    if (Item.ParaNo != C.Defaults.ParaNo)
        WriteStyleRef(Tag, "parastyleno", "parastyle", S.ParaStyles(), Item.ParaNo);
}

void TItemWriter::WriteNonTextCommon(TXMLTag& Tag, const TDVNonTextItemInfo& Item)
{
    WriteCommon(Tag, Item);
    if (Item.DeleteProtect)
        XMLWriteBool(Tag, "deleteprotect", true);
}

// DefaultVAlign has to be the alignment the reader gives the item before it looks at the
// attribute: the document default for pictures, bullets, hotspots and controls, the baseline for
// markers, tabs and labels.
void TItemWriter::WriteRect(TXMLTag& Tag, const TDVRectItemInfo& Item, TDVVAlign DefaultVAlign, bool Spacing)
{
    WriteNonTextCommon(Tag, Item);
    if (Item.VAlign != DefaultVAlign)
        XMLWriteWord(Tag, "valign", DVXMLVAlignWords, Item.VAlign);
    if (Item.VShift != 0)
        XMLWriteLength(Tag, "vshift", Item.VShift);
    if (Item.VShiftAbs)
        XMLWriteBool(Tag, "vshiftabs", true);
    // Written even when it is 0, for the kinds of item whose callers ask for it.
    if (Spacing)
        XMLWriteLength(Tag, "spacing", Item.Spacing);
}

// Must be called after the item's own element has been added, because the reader attaches a
// "check" to the item read last.
void TItemWriter::WriteCheckpoint(const TCustomDVItemInfo& Item)
{
    const TDVCPInfo* cp = Item.Checkpoint.get();
    if (!cp)
        return;
    TXMLTag* tag = Add("check");
    if (C.TagsArePChars) {
        if (cp->Tag.HasString())
            XMLWriteString(*tag, "tag", cp->Tag.StringValue());
    } else if (cp->Tag.IntValue() != 0) {
        XMLWriteInt(*tag, "tagnumber", cp->Tag.IntValue());
    }
    if (!cp->RaiseEvent)
        XMLWriteBool(*tag, "vis", false);
    XMLSetWideValue(*tag, cp->Name);
}

bool TItemWriter::WrappedOntoNewLine(int ItemNo) const
{
    // An item that does not continue a line starts one anyway, so only continuing items can have
    // been wrapped. Without layout information the answer is no.
    if (!C.SaveLineBreaks || !C.DrawPieces || !C.Data->GetItem(ItemNo)->SameAsPrev())
        return false;
    const std::vector<TDVXMLDrawPiece> pieces = C.DrawPieces(ItemNo);
    return !pieces.empty() && pieces.front().FromNewLine;
}

void TItemWriter::WriteText(int ItemNo, int FirstOffs, int LastOffs)
{
    const TCustomDVItemInfo& item = *C.Data->GetItem(ItemNo);
    // May differ from the item's own style number, so the Unicode flag and the code page below are
    // taken from this style too.
    const int styleNo = C.Data->GetActualStyle(item);
    const bool unicodeStyle = S.TextStyles()[styleNo].Unicode;
    const int codePage = C.Data->GetStyleCodePage(styleNo);
    TDVRawByteString text = C.Data->GetItemTextR(ItemNo);
    const int length = C.Data->ItemLength(ItemNo);
    // Offsets count from 1 and the end is exclusive, so a whole item of 5 characters is 1 to 6 and
    // is left uncut. A range of 2 to 4 copies two characters, the second and the third.
    if (FirstOffs > 1 || LastOffs <= length)
        text = DVUCopy(text, FirstOffs, LastOffs - FirstOffs, item.ItemOptions);
    // The item's stored form and its style's kind are separate: the style chooses the element, and
    // the text is converted when the stored form does not match. An ANSI item with a Unicode style
    // thus becomes a "utext" after conversion by the style's code page.
    const bool unicodeItem = item.ItemOptions.Contains(dvioUnicode);
    TXMLTag* tag = Add(unicodeStyle ? "utext" : "text");
    WriteCommon(*tag, item);
    // A style that the paragraph gives is written as the style it stands for.
    if (styleNo != C.Defaults.StyleNo)
        WriteStyleRef(*tag, "textstyleno", "textstyle", S.TextStyles(), styleNo);
    if (unicodeStyle)
        XMLSetRawUnicodeValue(*tag, unicodeItem ? text : DVUAnsiToRaw(codePage, text));
    else
        XMLSetAnsiValue(*tag, unicodeItem ? DVURawToAnsi(codePage, text) : text, unsigned(codePage));
    WriteCheckpoint(item);
    if (!C.SaveLineBreaks || !C.DrawPieces)
        return;
    const std::vector<TDVXMLDrawPiece> pieces = C.DrawPieces(ItemNo);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TDVXMLDrawPiece& piece = pieces[i];
        // Keeps to the part of the item being written; the end is exclusive, as it is for the
        // text.
        if (piece.Offs < FirstOffs || piece.Offs >= LastOffs)
            continue;
        // A piece starting beyond offset 1 marks a wrap inside the item. One at offset 1 counts
        // only if it is the first piece, stands on a new line and the item continues a paragraph;
        // otherwise the line starts there by itself.
        if (piece.Offs > 1 || (i == 0 && piece.FromNewLine && item.SameAsPrev())) {
            TXMLTag* lineBreak = E.Items.InsertTag(E.Items.Count() - 1, "linebreak", E.Root, &E);
            // The offset is that of the whole item, not of the part written: for a range starting
            // at 4, a break at 7 is still written as 7.
            XMLWriteInt(*lineBreak, "position", piece.Offs);
        }
    }
}

void TItemWriter::WriteNonText(int ItemNo)
{
    if (WrappedOntoNewLine(ItemNo))
        Add("linebreak");
    TCustomDVItemInfo* item = C.Data->GetItem(ItemNo);
    // The casts in the cases rest on the style number alone, so each number must go with exactly
    // the item class named there.
    switch (item->StyleNo) {
    case dvsBreak: {
        const auto& breakItem = static_cast<const TDVBreakItemInfo&>(*item);
        TXMLTag* tag = AddNamed("break", ItemNo);
        WriteNonTextCommon(*tag, breakItem);
        // Width and colour are compared with the document's defaults, since the reader creates a
        // break from those.
        if (breakItem.LineWidth != C.Defaults.BreakWidth)
            XMLWriteInt(*tag, "width", breakItem.LineWidth);
        if (breakItem.Color != C.Defaults.BreakColor)
            XMLWriteColor(*tag, "color", breakItem.Color);
        if (breakItem.Style != dvbsLine)
            XMLWriteWord(*tag, "breakstyle", DVXMLBreakStyleWords, breakItem.Style);
        break;
    }
    case dvsPicture:
    case dvsHotPicture:
        WritePicture(ItemNo, static_cast<const TDVGraphicItemInfo&>(*item));
        break;
    case dvsBullet: {
        const auto& bullet = static_cast<const TDVBulletItemInfo&>(*item);
        TXMLTag* tag = AddNamed("bullet", ItemNo);
        WriteRect(*tag, bullet, C.Defaults.VAlign, true);
        // Pictures are referred to by their index in the collected "bullets" lists. Without such a
        // collection, or when the picture is not in it, the attribute is left out.
        const int index = C.Bullets ? C.Bullets->GetImgIndex(bullet.ImageList, bullet.ImageIndex) : -1;
        if (index >= 0)
            XMLWriteInt(*tag, "img", index);
        if (!bullet.Alt.isEmpty())
            XMLWriteString(*tag, "alt", bullet.Alt);
        WriteHtmlSize(*tag, bullet.NoHTMLImageSize);
        break;
    }
    case dvsHotspot:
        WriteHotspot(ItemNo, static_cast<const TDVHotspotItemInfo&>(*item));
        break;
    case dvsComponent:
        WriteControl(ItemNo, static_cast<const TDVControlItemInfo&>(*item));
        break;
    case dvsListMarker: {
        const auto& marker = static_cast<const TDVMarkerItemInfo&>(*item);
        TXMLTag* tag = AddNamed("marker", ItemNo);
        WriteRect(*tag, marker, dvvaBaseline, false);
        // Always written, as the reader knows no default for a list style.
        WriteStyleRef(*tag, "styleno", "style", S.ListStyles(), marker.ListNo);
        if (marker.Level != 0)
            XMLWriteInt(*tag, "level", marker.Level);
        // Read as 1 when absent.
        if (marker.StartFrom != 1)
            XMLWriteInt(*tag, "start", marker.StartFrom);
        if (marker.Reset)
            XMLWriteBool(*tag, "usestart", true);
        WriteHtmlSize(*tag, marker.NoHTMLImageSize);
        break;
    }
    case dvsTab: {
        const auto& tab = static_cast<const TDVTabItemInfo&>(*item);
        TXMLTag* tag = AddNamed("tab", ItemNo);
        WriteRect(*tag, tab, dvvaBaseline, false);
        // Written even when it equals the document's default text style, and as the style in
        // effect rather than the number stored in the tab.
        WriteStyleRef(*tag, "textstyleno", "textstyle", S.TextStyles(), tab.GetActualTextStyleNo(S));
        break;
    }
    case dvsLabel: {
        TXMLTag* tag = AddNamed("label", ItemNo);
        WriteLabel(*tag, static_cast<const TDVLabelItemInfo&>(*item));
        break;
    }
    case dvsTable: {
        // A container because rows of its own elements go inside: the name has to be an attribute,
        // as the text would mix with their line layout.
        TXMLTag* tag = AddContainer("table", ItemNo);
        WriteNonTextCommon(*tag, static_cast<const TDVNonTextItemInfo&>(*item));
        XMLWriteTable(*tag, static_cast<const TDVTableItemInfo&>(*item), ItemNo, C);
        break;
    }
    case dvsSequence: {
        const auto* seq = static_cast<const TDVSeqItemInfo*>(item);
        TXMLTag* tag = AddNamed("seq", ItemNo);
        WriteLabel(*tag, *seq);
        XMLWriteString(*tag, "seqname", seq->SeqName);
        // Decimal is left out, so the reader has to leave a new sequence at that type when the
        // attribute is absent.
        if (seq->ReadNumberType() != dvseqDecimal)
            XMLWriteWord(*tag, "numbertype", DVXMLSeqTypeWords, seq->ReadNumberType());
        WriteSeqStart(*tag, *seq);
        if (!seq->FormatString.isEmpty())
            XMLWriteString(*tag, "format", seq->FormatString);
        break;
    }
    case dvsFootnote:
    case dvsEndnote:
        WriteNote(ItemNo, static_cast<const TCustomDVNoteItemInfo&>(*item));
        break;
    case dvsNoteReference: {
        TXMLTag* tag = AddNamed("noteref", ItemNo);
        WriteLabel(*tag, static_cast<const TDVLabelItemInfo&>(*item), false);
        break;
    }
    default:
        WriteUnknown(ItemNo);
        // Leaves before the checkpoint is written: with no element for this item, the reader would
        // attach the "check" to the item before.
        return;
    }
    WriteCheckpoint(*item);
}

void TItemWriter::WritePicture(int ItemNo, const TDVGraphicItemInfo& Item)
{
    TXMLTag* tag = AddNamed(Item.StyleNo == dvsHotPicture ? "hotimage" : "image", ItemNo);
    WriteRect(*tag, Item, C.Defaults.VAlign, true);
    // An item without an image still gets its element and other attributes, but no source; the
    // reader adds no item for such an element.
    if (Item.Image) {
        // Saved as files, a picture is referred to by "imgsource" alone; embedded, it needs its
        // class name next to the hex text, since the reader uses the class to decode it.
        if (C.SaveImgToFiles) {
            const QString prefix = XMLPictureFilePrefix(C.Data->GetItemTextW(ItemNo), QStringLiteral("Image"));
            XMLWriteString(*tag, "imgsource", XMLSavePictureFile(*Item.Image, Folder(), prefix));
        } else {
            XMLWriteString(*tag, "class", Item.Image->ClassName());
            XMLWriteString(*tag, "img", QString::fromLatin1(XMLPictureToHex(*Item.Image)));
        }
    }
    if (Item.ImageWidth != 0)
        XMLWriteLength(*tag, "width", Item.ImageWidth, DVMaxPictureSide);
    if (Item.ImageHeight != 0)
        XMLWriteLength(*tag, "height", Item.ImageHeight, DVMaxPictureSide);
    if (Item.MinHeightOnPage() != 0)
        XMLWriteLength(*tag, "minheighonpage", Item.MinHeightOnPage());
    WriteHtmlSize(*tag, Item.NoHTMLImageSize);
    if (!Item.Alt.isEmpty())
        XMLWriteString(*tag, "alt", Item.Alt);
    if (!Item.ImageFileName.isEmpty())
        XMLWriteString(*tag, "imagefilename", Item.ImageFileName);
    // Pictures state only that they are not resizable, while controls state only that they are.
    // Each leaves out the value its reader expects a new item to have.
    if (!Item.FResizable)
        XMLWriteInt(*tag, "resizable", 0);
    if (Item.Interval > 0)
        XMLWriteInt(*tag, "interval", Item.Interval);
    // The colour matters only in the fixed mode, so mode and colour are written together or not at
    // all.
    if (Item.Image && Item.Image->Transparent) {
        XMLWriteBool(*tag, "transparent", true);
        if (const auto* bitmap = dynamic_cast<const TDVBitmapGraphic*>(Item.Image.get());
            bitmap && bitmap->TransparentMode == tmFixed) {
            XMLWriteString(*tag, "transparentmode", QStringLiteral("fixed"));
            XMLWriteColor(*tag, "transparentcolor", bitmap->TransparentColor);
        }
    }
}

void TItemWriter::WriteHotspot(int ItemNo, const TDVHotspotItemInfo& Item)
{
    TXMLTag* tag = AddNamed("hotspot", ItemNo);
    WriteRect(*tag, Item, C.Defaults.VAlign, true);
    const auto writeImage = [&](const char* hexAttr, const char* fileAttr, int Index) {
        // An index outside the list, or a missing list, writes no attribute at all.
        if (!Item.ImageList || Index < 0 || Index >= Item.ImageList->Count())
            return;
        const QImage image = Item.ImageList->Image(Index);
        if (C.SaveImgToFiles)
            XMLWriteString(*tag, fileAttr, XMLSaveBitmapFile(image, Folder(), QStringLiteral("HotSpot")));
        else
            XMLWriteString(*tag, hexAttr, QString::fromLatin1(XMLBitmapToHex(image)));
    };
    writeImage("img", "imgsource", Item.ImageIndex);
    // Equal indexes mean that there is no separate hot picture. For a list of 6 with indexes 4 and
    // 5 both pictures are written, and they read back as 0 and 1 of a list of two; with 4 and 4
    // only "img" is written, and both read back as 0.
    if (Item.HotImageIndex != Item.ImageIndex)
        writeImage("hotimg", "hotimgsource", Item.HotImageIndex);
    if (!Item.Alt.isEmpty())
        XMLWriteString(*tag, "alt", Item.Alt);
    WriteHtmlSize(*tag, Item.NoHTMLImageSize);
}

void TItemWriter::WriteControl(int ItemNo, const TDVControlItemInfo& Item)
{
    TXMLTag* tag = AddNamed("control", ItemNo);
    WriteRect(*tag, Item, C.Defaults.VAlign, true);
    if (Item.FResizable)
        XMLWriteInt(*tag, "resizable", 1);
    if (!Item.FVisible)
        XMLWriteInt(*tag, "visible", 0);
    if (!Item.Control())
        return;
    // A handler's data is written without a class name, so the data itself has to tell the loading
    // handler what to create.
    if (C.OnSaveControl) {
        QString data;
        C.OnSaveControl(Item.Control(), data);
        XMLWriteString(*tag, "data", data);
        return;
    }
    XMLWriteString(*tag, "class", DVControlClassName(*Item.Control()));
    XMLWriteString(*tag, "data", QString::fromLatin1(DVFSaveControl(*Item.Control())));
}

void TItemWriter::WriteLabel(TXMLTag& Tag, const TDVLabelItemInfo& Label, bool WithText)
{
    WriteRect(Tag, Label, dvvaBaseline, false);
    // Always written, because a label without the attribute is read with the default style. For a
    // label that has no style the number -1 must be there to keep it so.
    WriteStyleRef(Tag, "textstyleno", "textstyle", S.TextStyles(), Label.TextStyleNo);
    if (Label.MinWidth() > 0)
        XMLWriteLength(Tag, "minwidth", Label.MinWidth());
    if (Label.Alignment() != dvlaLeftJustify)
        XMLWriteWord(Tag, "alignment", DVXMLLabelAlignWords, Label.Alignment());
    if (Label.ProtectTextStyleNo)
        XMLWriteBool(Tag, "protectstyle", true);
    if (WithText)
        XMLWriteString(Tag, "text", Label.Text);
}

void TItemWriter::WriteSeqStart(TXMLTag& Tag, const TDVSeqItemInfo& Seq)
{
    // Without a reset and with start 1 nothing is written; a reset with start 1 writes both
    // attributes; start 5 without a reset writes only "startfrom".
    if (Seq.Reset)
        XMLWriteBool(Tag, "reset", true);
    // Kept also while numbering does not restart here.
    if (Seq.Reset || Seq.StartFrom != 1)
        XMLWriteInt(Tag, "startfrom", Seq.StartFrom);
}

void TItemWriter::WriteNote(int ItemNo, const TCustomDVNoteItemInfo& Note)
{
    TXMLTag* tag = AddContainer(Note.StyleNo == dvsFootnote ? "footnote" : "endnote", ItemNo);
    // The number is the note's place in its sequence, shown in the style sheet's number form.
    WriteLabel(*tag, Note, false);
    WriteSeqStart(*tag, Note);
    TCustomDVData& document = *Note.Document();
    TDVXMLWriteContext inner = C;
    // Everything else in the copy, such as defaults, style naming and picture saving, stays as it
    // is for the main document.
    inner.Data = &document;
    // Line breaks are those of the main document's layout.
    inner.DrawPieces = nullptr;
    // Offsets of -1 stand for the whole text. Defaults are not written again, since the reader
    // carries the outer ones into the note. A document without items gives a last index of -1, and
    // nothing is written.
    XMLWriteItems(*tag, inner, 0, -1, document.ItemCount() - 1, -1, false);
}

void TItemWriter::WriteUnknown(int ItemNo)
{
    if (!C.OnUnknownItem)
        return;
    // Added without a name for the handler to fill in; the handler names it or leaves it to be
    // removed. Removal takes the last child of the parent, so the handler must not add siblings
    // after it.
    TXMLTag* tag = Add("");
    C.OnUnknownItem(C.Data, ItemNo, C.Data->GetItem(ItemNo), tag);
    // An element the handler left without a name cannot be written.
    if (tag->Name.isEmpty())
        E.Items.Delete(E.Items.Count() - 1);
}

} // namespace

void XMLWriteItems(TXMLTag& Element, const TDVXMLWriteContext& Ctx, int FirstItemNo, int FirstOffs, int LastItemNo,
    int LastOffs, bool WriteDefaults)
{
    TCustomDVData& data = *Ctx.Data;
    TItemWriter writer(Element, Ctx);
    // Comes before the range is checked, so a document without items still keeps its defaults.
    if (WriteDefaults)
        writer.WriteDefaults();
    if (FirstItemNo < 0 || LastItemNo >= data.ItemCount() || FirstItemNo > LastItemNo)
        return;
    // A whole document of one empty item is that item, not an empty range (a cell of one empty
    // item is an empty cell element, which reads back as such an item).
    const bool whole = FirstOffs < 0 && LastOffs < 0 && WriteDefaults;
    if (FirstOffs < 0)
        FirstOffs = data.GetOffsBeforeItem(FirstItemNo);
    if (LastOffs < 0)
        LastOffs = data.GetOffsAfterItem(LastItemNo);
    // A range that starts at the end of an item starts with the next one, and one that ends at the
    // start of an item ends with the one before it.
    if (FirstOffs >= data.GetOffsAfterItem(FirstItemNo) && data.GetOffsAfterItem(FirstItemNo) > data.GetOffsBeforeItem(FirstItemNo)) {
        // An item of 3 characters runs from offset 1 to 4, so a start at 4 moves on to the next
        // item. An empty item, whose two offsets are equal, is excluded by the condition, as its
        // start would always count as its end.
        if (++FirstItemNo > LastItemNo)
            return;
        FirstOffs = data.GetOffsBeforeItem(FirstItemNo);
    }
    if (LastOffs <= data.GetOffsBeforeItem(LastItemNo) && data.GetOffsAfterItem(LastItemNo) > data.GetOffsBeforeItem(LastItemNo)) {
        // The same at the other end: an end at offset 1 of that item steps back to the item
        // before. If no item is left, nothing is written.
        if (--LastItemNo < FirstItemNo)
            return;
        LastOffs = data.GetOffsAfterItem(LastItemNo);
    }
    if (FirstItemNo == LastItemNo && FirstOffs == LastOffs && !whole)
        return;
    for (int i = FirstItemNo; i <= LastItemNo; ++i) {
        const TCustomDVItemInfo* item = data.GetItem(i);
        // Only the first and the last item can be cut; those between are written from their start
        // to their end.
        const int from = i == FirstItemNo ? FirstOffs : data.GetOffsBeforeItem(i);
        const int to = i == LastItemNo ? LastOffs : data.GetOffsAfterItem(i);
        // The break belongs to the start of the item, so a range that begins in its middle leaves
        // it out.
        if (item->PageBreakBefore() && from <= data.GetOffsBeforeItem(i))
            writer.WritePageBreak();
        // Text items carry a style index from 0 up; negative numbers are the kinds that
        // WriteNonText tells apart.
        if (item->StyleNo >= 0)
            writer.WriteText(i, from, to);
        else
            writer.WriteNonText(i);
    }
}
