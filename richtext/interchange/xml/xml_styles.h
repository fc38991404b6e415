// The "style" section of document XML: text, paragraph and list styles read into a style sheet under a loading mode, and written from it.
#pragma once

#include "richtext/interchange/xml/doc_xml_types.h"
#include "richtext/model/support/integer_list.h"

class TDVStyle;
class TDVXMLInvalidPictures;
class TXMLTag;

// For each style number of the document, the control's style number: text, paragraph and list styles.
struct TDVXMLStyleMaps
{
    TDVIntegerList Text;
    TDVIntegerList Para;
    TDVIntegerList List;
};

// Reads Element (may be null) into Sheet under Mode and fills the maps. Without an element, or
// with slmIgnore, the sheet stays and each map gives every number itself. The collections change
// only after the whole element was read; slmReplace with no "font" or no "para" child is refused
// (EDocViewXMLError), since no text could then be shown. A list level's picture that cannot be
// decoded is the invalid picture of Pictures.
void XMLReadStyles(const TXMLTag* Element, TDVStyle& Sheet, TStyleLoadingMode Mode, TDVXMLStyleMaps& Maps,
    TDVXMLInvalidPictures& Pictures);
// Fills Element with the sheet's selection colours and one "font", "para" and "list" child per
// style; pictures of list levels go into files beside the document with SaveImgToFiles.
void XMLWriteStyles(TXMLTag& Element, const TDVStyle& Sheet, bool SaveStyleNames, bool SaveImgToFiles);
