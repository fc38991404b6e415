// Tables in document XML: the words of their attributes, shared by the reader and the writer, and the writer of a "table" element.
#pragma once

#include "richtext/interchange/xml/xml_values.h"
#include "richtext/tables/table_types.h"

#include <array>

class TDVTableItemInfo;
class TXMLTag;
struct TDVXMLWriteContext;

// Border styles, vertical alignments of rows and cells, and background styles.
extern const TDVXMLWords DVXMLTableBorderStyleWords;
extern const TDVXMLWords DVXMLCellVAlignWords;
extern const TDVXMLWords DVXMLBackStyleWords;
// The options and print options stored as Booleans ("cellselect" stands for the opposite of
// dvtoNoCellSelect and is read and written apart).
inline constexpr std::array<TDVXMLFlag<TDVTableOption>, 12> DVXMLTableOptionFlags{{{"editing", dvtoEditing},
    {"rowsizing", dvtoRowSizing}, {"colsizing", dvtoColSizing}, {"rowselect", dvtoRowSelect}, {"colselect", dvtoColSelect},
    {"rtfsavecellwidth", dvtoRTFSaveCellPixelBestWidth}, {"rtfallowautofit", dvtoRTFAllowAutofit},
    {"hidegridlines", dvtoHideGridLines}, {"overlappingcorners", dvtoOverlappingCorners},
    {"cellbelowborder", dvtoCellBelowBorders}, {"ignorecontentwidth", dvtoIgnoreContentWidth},
    {"ignorecontentheight", dvtoIgnoreContentHeight}}};
inline constexpr std::array<TDVXMLFlag<TDVTablePrintOption>, 3> DVXMLTablePrintFlags{{
    {"printhalftoneborders", dvtoHalftoneBorders}, {"printsplitrows", dvtoRowsSplit}, {"printwhiteback", dvtoWhiteBackground}}};

// Fills Element (its common attributes written) with the attributes, rows and cells of the table,
// item ItemNo of Ctx's document; the cells' items are written with Ctx's settings.
void XMLWriteTable(TXMLTag& Element, const TDVTableItemInfo& Table, int ItemNo, const TDVXMLWriteContext& Ctx);
