// Reading the item elements of a "document" (or a table cell) into a document: text, pictures, lines, bullets, hotspots, controls, markers, tabs, labels, fields, checkpoints and the markers between them.
#pragma once

#include "richtext/interchange/xml/doc_xml_types.h"
#include "richtext/model/items/item_options.h"

#include <memory>

class TCustomDVData;
class TCustomDVItemInfo;
class TDVNonTextItemInfo;
class TDVStyle;
class TDVXMLInvalidPictures;
class TImgListList;
class TXMLTag;
struct TDVXMLStyleMaps;

// What reading items needs and where it stands; shared by a table and its cells.
struct TDVXMLReadContext
{
    // The document items go into, and the index the next one takes.
    TCustomDVData* Data = nullptr;
    int Index = 0;
    // The style sheet as the style section left it, and the document's style numbers in it.
    const TDVStyle* Sheet = nullptr;
    const TDVXMLStyleMaps* Maps = nullptr;
    // The image lists of the "bullets" section.
    const TImgListList* ImageLists = nullptr;
    // Where pictures that cannot be decoded are shown as invalid and told of.
    TDVXMLInvalidPictures* Pictures = nullptr;
    bool TagsArePChars = false;
    TDVXMLLoadControlEvent OnLoadControl;
    TDVXMLUnknownTagEvent OnUnknownTag;
    // The defaults: document numbers, unless a style name gave a number of the sheet.
    TDocViewXMLStyle Defaults;
    bool DefaultStyleOfSheet = false;
    bool DefaultParaOfSheet = false;
    // A "pagebreak" waits for the next item added.
    bool PageBreakPending = false;
    // Set when the first item asked to continue a paragraph that the document does not have.
    bool FirstContinuesParagraph = false;
    // The next item added starts a paragraph, also after an item (the first of a covered cell's
    // items, which join the cell covering it).
    bool NextStartsParagraph = false;
    // Items go into a cell of a table being read: the table registers their numbering and finishes
    // their loading when it is added itself.
    bool InCell = false;
    // How many tables, and how many notes, enclose the items.
    int TableDepth = 0;
    int NoteDepth = 0;
};

// Reads the children of Parent into Ctx.Data at Ctx.Index, which advances with each item. A
// top-level call first reads the first "default" child into fresh defaults. Errors propagate:
// numbers that must be numbers and bad colours (EConvertError), picture files that cannot be opened
// (EStreamError), control classes that are not allowed (EClassNotFound), and, naming the element, a
// style number the maps do not cover, an image-list index beyond "bullets", a "check" before any
// item and limits of our own (EDocViewXMLError). A picture that cannot be decoded shows as the
// invalid picture (Ctx.Pictures).
void XMLReadItems(const TXMLTag& Parent, TDVXMLReadContext& Ctx, bool TopLevel);

// Reads one "table" element (xml_table_reader.cpp).
void XMLReadTable(const TXMLTag& Element, TDVXMLReadContext& Ctx);
// The name of an item whose element holds other elements ("name" attribute): the text after the
// last child is the writer's line layout, not a name.
TDVRawByteString XMLReadContainerName(const TXMLTag& Element);
// What the table reader shares with the other items: the attributes of every non-text item (tag,
// hint, line and paragraph breaks, paragraph style, "deleteprotect"), and adding an item read from
// Tag at Ctx.Index with its text.
void XMLReadNonTextCommon(const TXMLTag& Tag, TDVXMLReadContext& Ctx, TDVNonTextItemInfo& Item);
void XMLAddItem(
    const TXMLTag& Tag, TDVXMLReadContext& Ctx, std::unique_ptr<TCustomDVItemInfo> Item, const TDVRawByteString& Text);
