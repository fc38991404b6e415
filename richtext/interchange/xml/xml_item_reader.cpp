/*
 * Turns the child elements of a parsed XML element into document items, inserting them one after
 * another at the index kept in the read context. A dispatcher picks a reading method by element
 * name; that method creates an item, fills it from the attributes over preset defaults and hands
 * it to a shared adding step, which settles the paragraph flags and inserts it. The context
 * carries the state between elements: the current defaults, a waiting page break, the next index.
 * The order of elements therefore matters, since a checkpoint goes to the item before it and
 * defaults apply to what follows.
 */
#include "richtext/interchange/xml/xml_item_reader.h"

#include "platform/image_list.h"
#include "richtext/interchange/xml/xml_bullets.h"
#include "richtext/interchange/xml/xml_pictures.h"
#include "richtext/interchange/xml/xml_styles.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/interchange/xml/xml_values.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/graphics/shared_image_list.h"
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

#include <utility>

namespace {

// A style number of the document (attribute Attr of Tag) in the sheet; one the map does not cover
// (no such style was read) is refused.
int Mapped(const TDVIntegerList& Map, int No, const QByteArray& Element, const char* Attr)
{
    // With a map of 0, -1, 3, number 2 gives 3, while number 1 (an entry of -1) and number 3
    // (beyond the end) both throw.
    if (No < 0 || No >= Map.Count() || Map[No] < 0)
        throw EDocViewXMLError("The document has no style " + std::to_string(No) + " (attribute \"" + Attr
            + "\" of element \"" + Element.toStdString() + "\")");
    return Map[No];
}

// The first style of the collection with the name (any case), or -1.
int StyleByName(const TCustomDVInfos& Styles, const QString& Name)
{
    for (int i = 0; i < Styles.Count(); ++i)
        if (Styles.Item(i).StyleName().compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A style reference of an item: the number (mapped) or the name (looked up in the sheet); -1 when
// neither is given or the name is not found.
int ReadStyleRef(const TXMLTag& Tag, const char* NumberAttr, const char* NameAttr, const TDVIntegerList& Map,
    const TCustomDVInfos& Styles)
{
    // The number wins over the name, which is looked at only when there is no number attribute. A
    // number of -1 means "none"; any other negative number goes to Mapped and throws.
    int no = -1;
    if (XMLReadInt(Tag, NumberAttr, no))
        return no == -1 ? -1 : Mapped(Map, no, Tag.Name, NumberAttr);
    QString name;
    if (XMLReadString(Tag, NameAttr, name))
        return StyleByName(Styles, name);
    return -1;
}

// Holds nothing but a reference to the context, so all progress lives there. That is why the free
// functions at the end can make a short-lived reader for a single call and still advance the same
// reading.
class TItemReader
{
public:
    TItemReader(TDVXMLReadContext& Ctx) : C(Ctx) { }

    void ReadChildren(const TXMLTag& Parent);
    void ReadDefaults(const TXMLTag& Tag);
    void ReadNonText(const TXMLTag& Tag, TDVNonTextItemInfo& Item);
    void AddNamed(const TXMLTag& Tag, std::unique_ptr<TCustomDVItemInfo> Item)
    {
        Add(Tag, std::move(Item), XMLElementAnsiText(Tag, 0));
    }
    void Add(const TXMLTag& Tag, std::unique_ptr<TCustomDVItemInfo> Item, TDVRawByteString Text);

private:
    // The default is mapped when an item needs it, not when it is read, so a default number the
    // map lacks throws only once an item falls back on it. A number found by style name is already
    // an index in the sheet and must not be mapped again.
    int DefaultStyleNo() const
    {
        return C.DefaultStyleOfSheet ? C.Defaults.StyleNo
                                     : Mapped(C.Maps->Text, C.Defaults.StyleNo, "default", "textstyleno");
    }
    int DefaultParaNo() const
    {
        return C.DefaultParaOfSheet ? C.Defaults.ParaNo
                                    : Mapped(C.Maps->Para, C.Defaults.ParaNo, "default", "parastyleno");
    }

    void ReadCommon(const TXMLTag& Tag, TCustomDVItemInfo& Item);
    void ReadRect(const TXMLTag& Tag, TDVRectItemInfo& Item);

    void ReadText(const TXMLTag& Tag, bool AlwaysUnicode);
    void ReadCheckpoint(const TXMLTag& Tag);
    void ReadBreak(const TXMLTag& Tag);
    void ReadPicture(const TXMLTag& Tag, bool Hot);
    void ReadBullet(const TXMLTag& Tag);
    void ReadHotspot(const TXMLTag& Tag);
    void ReadControl(const TXMLTag& Tag);
    void ReadMarker(const TXMLTag& Tag);
    void ReadTab(const TXMLTag& Tag);
    void ReadLabel(const TXMLTag& Tag, TDVLabelItemInfo& Label);
    void ReadSeq(const TXMLTag& Tag, TDVSeqItemInfo& Seq);
    void ReadNote(const TXMLTag& Tag, std::unique_ptr<TCustomDVNoteItemInfo> Note);
    void ReadUnknown(const TXMLTag& Tag);

    // Changed by nearly every call; it has to outlive the reader.
    TDVXMLReadContext& C;
};

// Children are handled strictly in document order, because "default" and "pagebreak" change the
// context for later siblings and "check" needs its item to be in the document already. A
// "linebreak" is passed over without a call: it records layout and yields no item.
void TItemReader::ReadChildren(const TXMLTag& Parent)
{
    for (int i = 0; i < Parent.Items.Count(); ++i) {
        const TXMLTag& tag = *Parent.Items[i];
        // Element names match in any case; the names compared below must therefore be in lower
        // case.
        const QByteArray name = tag.Name.toLower();
        if (name == "text" || name == "utext")
            ReadText(tag, name == "utext");
        else if (name == "check")
            ReadCheckpoint(tag);
        else if (name == "image" || name == "hotimage")
            ReadPicture(tag, name == "hotimage");
        else if (name == "break")
            ReadBreak(tag);
        else if (name == "bullet")
            ReadBullet(tag);
        else if (name == "hotspot")
            ReadHotspot(tag);
        else if (name == "control")
            ReadControl(tag);
        else if (name == "table")
            XMLReadTable(tag, C);
        else if (name == "marker")
            ReadMarker(tag);
        else if (name == "tab")
            ReadTab(tag);
        else if (name == "label") {
            auto label = std::make_unique<TDVLabelItemInfo>(C.Data);
            ReadLabel(tag, *label);
            AddNamed(tag, std::move(label));
        } else if (name == "seq") {
            auto seq = std::make_unique<TDVSeqItemInfo>(C.Data);
            ReadSeq(tag, *seq);
            XMLReadString(tag, "seqname", seq->SeqName);
            // The type goes through a local variable because the item offers it by a pair of
            // methods; without a "numbertype" attribute the item keeps the type it was created
            // with.
            TDVSeqType type = seq->ReadNumberType();
            if (XMLReadEnum(tag, "numbertype", DVXMLSeqTypeWords, false, type))
                seq->WriteNumberType(type);
            XMLReadString(tag, "format", seq->FormatString);
            AddNamed(tag, std::move(seq));
        } else if (name == "footnote")
            ReadNote(tag, std::make_unique<TDVFootnoteItemInfo>(C.Data));
        else if (name == "endnote")
            ReadNote(tag, std::make_unique<TDVEndnoteItemInfo>(C.Data));
        else if (name == "noteref") {
            // Read as a plain label: the reference has no attributes of its own here.
            auto reference = std::make_unique<TDVNoteReferenceItemInfo>(C.Data);
            ReadLabel(tag, *reference);
            AddNamed(tag, std::move(reference));
        } else if (name == "default")
            ReadDefaults(tag);
        else if (name == "pagebreak")
            C.PageBreakPending = true;
        else if (name != "linebreak")
            ReadUnknown(tag);
    }
}

// Changes only what the element names, so a later "default" adjusts the defaults in force and does
// not start from fresh ones.
void TItemReader::ReadDefaults(const TXMLTag& Tag)
{
    const auto readRef = [&](const char* numberAttr, const char* nameAttr, const TCustomDVInfos& styles, int& value,
                             bool& ofSheet) {
        int no = 0;
        if (XMLReadInt(Tag, numberAttr, no)) {
            // A number attribute settles the matter even when it is -1, which leaves the default
            // alone; the name is not tried then.
            if (no != -1) {
                // -2 stands for style 0 of the document. Any other negative number is stored as it
                // is and is refused by Mapped when an item first needs the default.
                value = no == -2 ? 0 : no;
                ofSheet = false;
            }
            return;
        }
        QString name;
        if (XMLReadString(Tag, nameAttr, name))
            if (const int found = StyleByName(styles, name); found >= 0) {
                // An unknown name leaves the earlier default in place. For a known one the value
                // and the flag must change together, or a sheet index would be mapped as if it
                // were a document number.
                value = found;
                ofSheet = true;
            }
    };
    readRef("textstyleno", "textstyle", C.Sheet->TextStyles(), C.Defaults.StyleNo, C.DefaultStyleOfSheet);
    readRef("parastyleno", "parastyle", C.Sheet->ParaStyles(), C.Defaults.ParaNo, C.DefaultParaOfSheet);
    XMLReadEnum(Tag, "valign", DVXMLVAlignWords, true, C.Defaults.VAlign);
    XMLReadColor(Tag, "breakcolor", C.Defaults.BreakColor);
    // Read into an int first so that the range can be checked before narrowing: a width of 300
    // leaves the default as it was.
    int width = C.Defaults.BreakWidth;
    if (XMLReadInt(Tag, "breakwidth", width) && width >= 0 && width <= 255)
        C.Defaults.BreakWidth = static_cast<unsigned char>(width);
}

// Fills the item before it is in the document. What is set here about lines and paragraphs is
// provisional, as Add may overrule it from the item's neighbour.
void TItemReader::ReadCommon(const TXMLTag& Tag, TCustomDVItemInfo& Item)
{
    // The document's tag kind decides which attribute counts; the other one is ignored if present.
    if (C.TagsArePChars) {
        QString tag;
        if (XMLReadString(Tag, "tag", tag))
            Item.Tag = TDVTag::FromString(tag);
    } else {
        int tag = 0;
        if (XMLReadInt(Tag, "tagnumber", tag))
            Item.Tag = tag;
    }
    XMLReadString(Tag, "hint", Item.Hint);
    // The attribute says "starts a new line" and the item stores the opposite, hence the negation.
    // If it is absent, the item keeps its own flag.
    bool newLine = true;
    if (XMLReadBool(Tag, "br", newLine))
        Item.SetSameAsPrev(!newLine);
    // False means that the item starts a new line within the same paragraph, which the item stores
    // as BR.
    bool newPara = true;
    if (XMLReadBool(Tag, "newpara", newPara))
        Item.SetBR(!newPara);
    // Resolved also for an item that continues the line before it; Add then replaces the result
    // with the paragraph style of the previous item.
    const int paraNo = ReadStyleRef(Tag, "parastyleno", "parastyle", C.Maps->Para, C.Sheet->ParaStyles());
    Item.ParaNo = paraNo < 0 ? DefaultParaNo() : paraNo;
}

void TItemReader::ReadNonText(const TXMLTag& Tag, TDVNonTextItemInfo& Item)
{
    ReadCommon(Tag, Item);
    XMLReadBool(Tag, "deleteprotect", Item.DeleteProtect);
}

void TItemReader::ReadRect(const TXMLTag& Tag, TDVRectItemInfo& Item)
{
    ReadNonText(Tag, Item);
    XMLReadEnum(Tag, "valign", DVXMLVAlignWords, true, Item.VAlign);
    XMLReadLength(Tag, "vshift", Item.VShift);
    XMLReadBool(Tag, "vshiftabs", Item.VShiftAbs);
    // Three outcomes: no attribute leaves the item's own spacing, a readable length is taken, and
    // an attribute that cannot be read as a length gives 1.
    if (XMLAttrValue(Tag, "spacing") && !XMLReadLength(Tag, "spacing", Item.Spacing))
        Item.Spacing = 1;
    // No negative spacing, as DVF reads it.
    Item.Spacing = std::max(Item.Spacing, 0);
}

// The one place where the items read here enter the document. Attributes must be complete by now,
// since the neighbour checks below work on the item's flags and paragraph number. It takes over
// the item and moves the index on by one.
void TItemReader::Add(const TXMLTag& Tag, std::unique_ptr<TCustomDVItemInfo> Item, TDVRawByteString Text)
{
    TCustomDVData& data = *C.Data;
    Item->BeforeLoading(dvlfXML);
    const TCustomDVItemInfo* prev = C.Index > 0 ? data.GetItem(C.Index - 1) : nullptr;
    // Noted before the flag is cleared below, as afterwards nothing would show that the first item
    // wanted to continue a paragraph.
    if (!prev && Item->SameAsPrev())
        C.FirstContinuesParagraph = true;
    // Taken and reset in one step, so the request holds for exactly one item, whether or not that
    // item would have started a paragraph anyway.
    const bool startsParagraph = std::exchange(C.NextStartsParagraph, false);
    // A paragraph has to start when there is no item before, after a full-width item, or on
    // request. Otherwise a continuing item copies the previous paragraph number, which keeps one
    // style per paragraph; the writer relies on this and leaves the number out for such items.
    if (!prev || prev->GetBoolValue(dvbpFullWidth) || startsParagraph)
        Item->SetSameAsPrev(false);
    else if (Item->SameAsPrev())
        Item->ParaNo = prev->ParaNo;
    if (Item->ParaNo < 0 || Item->ParaNo >= C.Sheet->ParaStyles().Count())
        Item->ParaNo = DefaultParaNo();
    if (C.PageBreakPending) {
        Item->SetPageBreakBefore(true);
        C.PageBreakPending = false;
    }
    Item->UpdatePaletteInfo(data.GetDoInPaletteMode(), false, data.GetDVPalette(), data.GetDVLogPalette());
    // Item is empty once it has been moved into the list, so the later calls go through this
    // pointer.
    TCustomDVItemInfo* item = Item.get();
    item->Inserting(&data, Text, false);
    data.Items().InsertObject(C.Index, Text, std::move(Item));
    item->Inserted(&data, C.Index);
    // These steps use the item's index in the document, so they come after the insertion and
    // before the index moves on.
    if (!C.InCell) {
        item->AfterLoading(dvlfXML);
        data.AddMarkerInList(C.Index);
        data.AddSeqInList(C.Index);
    }
    ++C.Index;
}

// The style has to be settled before the text is fetched, because both the choice between Unicode
// and ANSI and the code page depend on it. The 0 given at creation is only a placeholder that is
// replaced below.
void TItemReader::ReadText(const TXMLTag& Tag, bool AlwaysUnicode)
{
    auto item = DVCreateItemByStyleNo(C.Data, 0);
    ReadCommon(Tag, *item);
    const int styleNo = ReadStyleRef(Tag, "textstyleno", "textstyle", C.Maps->Text, C.Sheet->TextStyles());
    item->StyleNo = styleNo < 0 ? DefaultStyleNo() : styleNo;
    TDVRawByteString text;
    // A "utext" element is Unicode whatever its style says; a "text" element is Unicode only when
    // its style is. The item option must agree with the bytes stored, as it tells how they are to
    // be read.
    if (AlwaysUnicode || C.Sheet->TextStyles()[item->StyleNo].Unicode) {
        item->ItemOptions.Include(dvioUnicode);
        text = XMLElementRawText(Tag);
    } else {
        text = XMLElementAnsiText(Tag, unsigned(C.Data->GetStyleCodePage(item->StyleNo)));
    }
    Add(Tag, std::move(item), text);
}

void TItemReader::ReadCheckpoint(const TXMLTag& Tag)
{
    // No item is created here: the checkpoint goes to the item just before the index. After two
    // items read into an empty document the index is 2 and the checkpoint lands on item 1.
    if (C.Index == 0)
        throw EDocViewXMLError("A checkpoint needs an item before it (element \"" + Tag.Name.toStdString() + "\")");
    TDVTag tag;
    if (C.TagsArePChars) {
        QString text;
        if (XMLReadString(Tag, "tag", text))
            tag = TDVTag::FromString(text);
    } else {
        int number = 0;
        if (XMLReadInt(Tag, "tagnumber", number))
            tag = number;
    }
    bool raiseEvent = true;
    XMLReadBool(Tag, "vis", raiseEvent);
    C.Data->SetCheckpointInfo(C.Index - 1, tag, XMLElementText(Tag), raiseEvent);
}

void TItemReader::ReadBreak(const TXMLTag& Tag)
{
    // Created with the current defaults, so an absent "width" or "color" means the default and not
    // a fixed value.
    auto item = std::make_unique<TDVBreakItemInfo>(C.Data, C.Defaults.BreakWidth, dvbsLine, C.Defaults.BreakColor);
    ReadNonText(Tag, *item);
    // A width beyond a byte keeps the default, as a value that is not a number does.
    int width = item->LineWidth;
    // The check comes before the cast, which would turn 300 into 44.
    if (XMLReadInt(Tag, "width", width) && width >= 0 && width <= 255)
        item->LineWidth = static_cast<unsigned char>(width);
    XMLReadColor(Tag, "color", item->Color);
    XMLReadEnum(Tag, "breakstyle", DVXMLBreakStyleWords, false, item->Style);
    AddNamed(Tag, std::move(item));
}

void TItemReader::ReadPicture(const TXMLTag& Tag, bool Hot)
{
    std::unique_ptr<TDVGraphicItemInfo> item;
    if (Hot)
        item = std::make_unique<TDVHotGraphicItemInfo>(C.Data);
    else
        item = std::make_unique<TDVGraphicItemInfo>(C.Data);
    // Set before ReadRect so that a "valign" attribute, if there is one, overrides it.
    item->VAlign = C.Defaults.VAlign;
    ReadRect(Tag, *item);
    QString source, className, hex;
    // A file reference wins over embedded data, and embedded data needs both the class and the hex
    // text. Loading is passed on as a callback, which lets the picture handler deal with data that
    // cannot be decoded.
    if (XMLReadString(Tag, "imgsource", source))
        item->Image = C.Pictures->Graphic(Tag, "imgsource", [&] { return XMLLoadPictureFile(XMLFilePath(Tag, source)); });
    else if (XMLReadString(Tag, "class", className) && XMLReadString(Tag, "img", hex))
        item->Image = C.Pictures->Graphic(Tag, "img", [&] { return XMLLoadPictureHex(className, hex.toLatin1()); });
    // Without a picture source nothing is added: the index stays, and a waiting page break passes
    // to the next item. The image is used without further checks from here on.
    if (!item->Image)
        return;
    // A picture may be shown as large as a picture may be.
    XMLReadLength(Tag, "width", item->ImageWidth, false, DVMaxPictureSide);
    XMLReadLength(Tag, "height", item->ImageHeight, false, DVMaxPictureSide);
    int minHeight = item->MinHeightOnPage();
    if (XMLReadLength(Tag, "minheighonpage", minHeight))
        item->SetMinHeightOnPage(minHeight);
    bool htmlSize = !item->NoHTMLImageSize;
    if (XMLReadBool(Tag, "htmlimagesize", htmlSize))
        item->NoHTMLImageSize = !htmlSize;
    XMLReadString(Tag, "alt", item->Alt);
    XMLReadString(Tag, "imagefilename", item->ImageFileName);
    int resizable = item->FResizable;
    if (XMLReadStrictInt(Tag, "resizable", resizable))
        item->FResizable = resizable != 0;
    XMLReadStrictInt(Tag, "interval", item->Interval);
    XMLReadBool(Tag, "transparent", item->Image->Transparent);
    // Mode and colour exist only for bitmaps; for other kinds of picture the attributes are
    // ignored.
    if (auto* bitmap = dynamic_cast<TDVBitmapGraphic*>(item->Image.get())) {
        XMLReadEnum(Tag, "transparentmode", {{"auto", tmAuto}, {"fixed", tmFixed}}, true, bitmap->TransparentMode);
        XMLReadColor(Tag, "transparentcolor", bitmap->TransparentColor);
    }
    AddNamed(Tag, std::move(item));
}

void TItemReader::ReadBullet(const TXMLTag& Tag)
{
    auto item = std::make_unique<TDVBulletItemInfo>(C.Data);
    item->VAlign = C.Defaults.VAlign;
    ReadRect(Tag, *item);
    int index = -1;
    // A bullet that names no picture is dropped, while one that names a picture the document lacks
    // is an error.
    if (!XMLReadStrictInt(Tag, "img", index))
        return;
    if (index < 0 || index >= C.ImageLists->Count())
        throw EDocViewXMLError("The document has no bullet picture " + std::to_string(index)
            + " (attribute \"img\" of element \"" + Tag.Name.toStdString() + "\")");
    // "img" counts image lists and not pictures within a list, so the picture is always the first
    // of its list.
    item->ImageList = C.ImageLists->Items(index);
    item->ImageIndex = 0;
    XMLReadString(Tag, "alt", item->Alt);
    bool htmlSize = !item->NoHTMLImageSize;
    if (XMLReadBool(Tag, "htmlimagesize", htmlSize))
        item->NoHTMLImageSize = !htmlSize;
    AddNamed(Tag, std::move(item));
}

void TItemReader::ReadHotspot(const TXMLTag& Tag)
{
    auto item = std::make_unique<TDVHotspotItemInfo>(C.Data);
    item->VAlign = C.Defaults.VAlign;
    ReadRect(Tag, *item);
    // Embedded data wins over a file reference; a null image means that neither attribute was
    // given.
    const auto bitmap = [&](const char* hexAttr, const char* fileAttr) {
        QString value;
        if (XMLReadString(Tag, hexAttr, value))
            return C.Pictures->Bitmap(Tag, hexAttr, [&] { return XMLLoadBitmapHex(value.toLatin1()); });
        if (XMLReadString(Tag, fileAttr, value))
            return C.Pictures->Bitmap(Tag, fileAttr, [&] { return XMLLoadBitmapFile(XMLFilePath(Tag, value)); });
        return QImage();
    };
    const QImage normal = bitmap("img", "imgsource");
    // The normal picture is required. A hotspot with only a hot picture is dropped.
    if (normal.isNull())
        return;
    const QImage hot = bitmap("hotimg", "hotimgsource");
    // The normal picture goes first and the hot one second, giving indexes 0 and 1. Without a hot
    // picture the list has one image and both indexes are 0.
    item->ImageList = DVSharedImageList(hot.isNull() ? QList<QImage>{normal} : QList<QImage>{normal, hot}, false);
    item->ImageIndex = 0;
    item->HotImageIndex = hot.isNull() ? 0 : 1;
    XMLReadString(Tag, "alt", item->Alt);
    bool htmlSize = !item->NoHTMLImageSize;
    if (XMLReadBool(Tag, "htmlimagesize", htmlSize))
        item->NoHTMLImageSize = !htmlSize;
    AddNamed(Tag, std::move(item));
}

void TItemReader::ReadControl(const TXMLTag& Tag)
{
    auto item = std::make_unique<TDVControlItemInfo>(C.Data);
    item->VAlign = C.Defaults.VAlign;
    ReadRect(Tag, *item);
    int resizable = item->FResizable;
    if (XMLReadStrictInt(Tag, "resizable", resizable))
        item->FResizable = resizable != 0;
    int visible = item->FVisible;
    if (XMLReadStrictInt(Tag, "visible", visible))
        item->FVisible = visible != 0;
    QString className, data;
    XMLReadString(Tag, "class", className);
    XMLReadString(Tag, "data", data);
    std::unique_ptr<QWidget> control;
    // A handler takes over completely: it gets the raw class name and data, and the class check
    // and built-in loading of the other branch do not run.
    if (C.OnLoadControl) {
        C.OnLoadControl(className, data, control);
    } else {
        if (!className.isEmpty() && !DVCreateControl(className))
            throw EClassNotFound("Class " + className.toStdString() + " not found (element \"control\")");
        // A text that is not the stream of an allowed control leaves the element without a control.
        DVFLoadControl(data.toLatin1(), control, className, C.Data->GetParentControl());
    }
    // No control means no item, whether the handler made none or the data could not be loaded.
    if (!control)
        return;
    item->SetControl(std::move(control));
    AddNamed(Tag, std::move(item));
}

void TItemReader::ReadMarker(const TXMLTag& Tag)
{
    // The values given here stand when "level", "start" or "usestart" is absent; the writer leaves
    // out level 0, start 1 and a false "usestart" to match.
    auto item = std::make_unique<TDVMarkerItemInfo>(C.Data, -1, 0, 1, false);
    ReadRect(Tag, *item);
    // Unlike text and paragraph styles, a list style has no document default: a negative number is
    // kept as it is, and an unknown name gives -1.
    int listNo = -1;
    if (XMLReadInt(Tag, "styleno", listNo))
        item->ListNo = listNo < 0 ? listNo : Mapped(C.Maps->List, listNo, Tag.Name, "styleno");
    else if (QString name; XMLReadString(Tag, "style", name))
        item->ListNo = StyleByName(C.Sheet->ListStyles(), name);
    XMLReadInt(Tag, "level", item->Level);
    XMLReadInt(Tag, "start", item->StartFrom);
    XMLReadBool(Tag, "usestart", item->Reset);
    bool htmlSize = !item->NoHTMLImageSize;
    if (XMLReadBool(Tag, "htmlimagesize", htmlSize))
        item->NoHTMLImageSize = !htmlSize;
    AddNamed(Tag, std::move(item));
}

void TItemReader::ReadTab(const TXMLTag& Tag)
{
    auto item = std::make_unique<TDVTabItemInfo>(C.Data);
    ReadRect(Tag, *item);
    // A tab always gets a text style: -1 and an unknown name fall back to the default here, where
    // a label would keep none.
    const int styleNo = ReadStyleRef(Tag, "textstyleno", "textstyle", C.Maps->Text, C.Sheet->TextStyles());
    item->TextStyleNo = styleNo < 0 ? DefaultStyleNo() : styleNo;
    AddNamed(Tag, std::move(item));
}

// Shared by labels, sequences, note references and notes, so an attribute added here is accepted
// on all of them.
void TItemReader::ReadLabel(const TXMLTag& Tag, TDVLabelItemInfo& Label)
{
    ReadRect(Tag, Label);
    // A label without a text style (a negative number, or a name the sheet lacks) keeps none; one
    // that names no style at all takes the default.
    int styleNo = -1;
    QString name;
    if (XMLReadInt(Tag, "textstyleno", styleNo))
        Label.TextStyleNo = styleNo < 0 ? styleNo : Mapped(C.Maps->Text, styleNo, Tag.Name, "textstyleno");
    else if (XMLReadString(Tag, "textstyle", name))
        Label.TextStyleNo = StyleByName(C.Sheet->TextStyles(), name);
    else
        Label.TextStyleNo = DefaultStyleNo();
    int minWidth = Label.MinWidth();
    if (XMLReadLength(Tag, "minwidth", minWidth))
        Label.SetMinWidth(minWidth);
    TDVLabelAlignment alignment = Label.Alignment();
    if (XMLReadEnum(Tag, "alignment", DVXMLLabelAlignWords, false, alignment))
        Label.SetAlignment(alignment);
    XMLReadBool(Tag, "protectstyle", Label.ProtectTextStyleNo);
    XMLReadString(Tag, "text", Label.Text);
}

void TItemReader::ReadSeq(const TXMLTag& Tag, TDVSeqItemInfo& Seq)
{
    ReadLabel(Tag, Seq);
    XMLReadBool(Tag, "reset", Seq.Reset);
    XMLReadInt(Tag, "startfrom", Seq.StartFrom);
}

void TItemReader::ReadNote(const TXMLTag& Tag, std::unique_ptr<TCustomDVNoteItemInfo> Note)
{
    // The outermost note is read at depth 0, so a note is refused once DVMaxNoteNesting notes
    // already enclose it. The limit bounds the recursion through XMLReadItems.
    if (C.NoteDepth >= DVMaxNoteNesting)
        throw EDocViewXMLError("Notes are nested deeper than " + std::to_string(DVMaxNoteNesting) + " (element \""
            + Tag.Name.toStdString() + "\")");
    ReadSeq(Tag, *Note);
    // The note's text: its items read as a cell's are, into the note's own document.
    TDVXMLReadContext inner = C;
    // The copy gets its own position and flags, so a page break waiting outside stays for the note
    // itself and is not used up by the first item of its text.
    inner.Data = Note->Document();
    inner.Index = 0;
    inner.PageBreakPending = false;
    // Even for a note within a table cell: its items belong to the note's document, where Add has
    // to finish and register them at once.
    inner.InCell = false;
    ++inner.NoteDepth;
    XMLReadItems(Tag, inner, false);
    // A "default" inside the note stays in force for the items after it, so the defaults are
    // carried back; the rest of the copy is dropped.
    C.Defaults = inner.Defaults;
    C.DefaultStyleOfSheet = inner.DefaultStyleOfSheet;
    C.DefaultParaOfSheet = inner.DefaultParaOfSheet;
    // Added last, when the note's document is already filled.
    Add(Tag, std::move(Note), XMLReadContainerName(Tag));
}

void TItemReader::ReadUnknown(const TXMLTag& Tag)
{
    if (!C.OnUnknownTag)
        return;
    // What the handler did is judged by the change in item count. With the index at 4 and the
    // count going from 10 to 12, two items were added and the index becomes 6. They are taken to
    // stand at the index the handler was given.
    const int before = C.Data->ItemCount();
    C.OnUnknownTag(const_cast<TXMLTag*>(&Tag), C.Data, C.Index);
    const int added = C.Data->ItemCount() - before;
    if (added <= 0)
        return;
    // Such items do not pass through Add, so a waiting page break is applied here, to the first of
    // them. If none were added it goes on waiting.
    if (C.PageBreakPending) {
        C.Data->GetItem(C.Index)->SetPageBreakBefore(true);
        C.PageBreakPending = false;
    }
    C.Index += added;
}

} // namespace

void XMLReadItems(const TXMLTag& Parent, TDVXMLReadContext& Ctx, bool TopLevel)
{
    TItemReader reader(Ctx);
    // Nested calls for notes skip this and go on with the defaults of the surrounding document.
    if (TopLevel) {
        Ctx.Defaults = TDocViewXMLStyle();
        Ctx.DefaultStyleOfSheet = false;
        Ctx.DefaultParaOfSheet = false;
        Ctx.PageBreakPending = false;
        // The first "default" is looked up wherever it stands, so that items ahead of it use it
        // too. ReadChildren applies it again on reaching it, and further ones from their own
        // position on.
        if (const TXMLTag* defaults = Parent.Items.FindTagOfName("default"))
            reader.ReadDefaults(*defaults);
    }
    reader.ReadChildren(Parent);
}

TDVRawByteString XMLReadContainerName(const TXMLTag& Element)
{
    QString name;
    if (XMLReadString(Element, "name", name))
        return XMLWideToAnsi(name, 0);
    // Written before names had an attribute: the element's text, unless it is only the line layout.
    TDVRawByteString text = XMLElementAnsiText(Element, 0);
    // Line breaks and indents around the children would otherwise become the name. Without
    // children, text of blanks alone is kept as a real name.
    if (Element.Items.Count() > 0 && text.trimmed().isEmpty())
        text.clear();
    return text;
}

void XMLReadNonTextCommon(const TXMLTag& Tag, TDVXMLReadContext& Ctx, TDVNonTextItemInfo& Item)
{
    TItemReader(Ctx).ReadNonText(Tag, Item);
}

void XMLAddItem(
    const TXMLTag& Tag, TDVXMLReadContext& Ctx, std::unique_ptr<TCustomDVItemInfo> Item, const TDVRawByteString& Text)
{
    TItemReader(Ctx).Add(Tag, std::move(Item), Text);
}
