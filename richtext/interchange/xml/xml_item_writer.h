// Writing a range of items of a document as the item elements of document XML.
#pragma once

#include "richtext/interchange/xml/doc_xml_types.h"

#include <functional>
#include <vector>

class TBulletList;
class TCustomDVData;
class TDVStyle;
class TXMLTag;

// A piece of an item in a formatted document: where it starts in the item, and whether a line
// starts with it.
struct TDVXMLDrawPiece
{
    int Offs = 0;
    bool FromNewLine = false;
};
// The pieces of item ItemNo in order (none: the document is not formatted).
using TDVXMLDrawPieces = std::function<std::vector<TDVXMLDrawPiece>(int ItemNo)>;

struct TDVXMLWriteContext
{
    TCustomDVData* Data = nullptr;
    const TDVStyle* Sheet = nullptr;
    TDocViewXMLStyle Defaults;
    bool TagsArePChars = false;
    bool UseStyleNames = false;
    bool SaveImgToFiles = false;
    // Marks where the formatted document breaks lines ("linebreak" elements, which readers skip).
    bool SaveLineBreaks = false;
    TDVXMLDrawPieces DrawPieces;
    TDVXMLSaveControlEvent OnSaveControl;
    TDVXMLUnknownItemEvent OnUnknownItem;
    // The bullets' pictures as the "bullets" section numbers them.
    const TBulletList* Bullets = nullptr;
};

// Appends the elements of items FirstItemNo (from offset FirstOffs) to LastItemNo (up to LastOffs)
// to Element; a negative offset stands for the start of the first and the end of the last item.
// Offsets count from 1 before a text item's first character, from 0 before other items. With
// WriteDefaults (a whole document, not a table cell or a note) a "default" element comes first when
// the defaults are not the plain ones, and a document of one empty item writes that item.
void XMLWriteItems(TXMLTag& Element, const TDVXMLWriteContext& Ctx, int FirstItemNo, int FirstOffs, int LastItemNo,
    int LastOffs, bool WriteDefaults);
