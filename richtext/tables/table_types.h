// The enumerations, option sets, lengths and small records of tables: options, border styles, alignments, states, stored cell positions and the layout record.
#pragma once

#include "platform/flag_set.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/items/item_list.h"

#include <cstdint>
#include <memory>
#include <vector>

class TDVTableCellPrintData;

// The signed width of tables and cells: pixels when positive, percent when negative (-50 is 50 %),
// automatic when 0.
using TDVHTMLLength = std::int32_t;

// The largest length a table or cell keeps (widths, heights), in pixels or percent either way:
// what the table's stream holds.
inline constexpr int DVMaxTableLength = 32767;
// The widest padding, spacing, border or rule of a table, in pixels; wider ones are taken as this.
// Wider ones would take a small page from the words of the cells: a table of two columns with
// paddings or cell borders of this width still prints every word on A5 paper (from 180 pixels on
// it does not).
inline constexpr int DVMaxTableSpacing = 160;

inline constexpr int dvsTable = -60;

enum TDVTableOption {
    dvtoEditing,
    dvtoRowSizing,
    dvtoColSizing,
    dvtoRowSelect,
    dvtoColSelect,
    dvtoNoCellSelect,
    dvtoRTFSaveCellPixelBestWidth,
    dvtoRTFAllowAutofit,
    dvtoHideGridLines,
    dvtoOverlappingCorners,
    dvtoCellBelowBorders,
    dvtoIgnoreContentWidth,
    dvtoIgnoreContentHeight
};
using TDVTableOptions = TFlagSet<TDVTableOption>;
inline constexpr int DVTableOptionCount = 13;
inline constexpr TDVTableOptions DVDefaultTableOptions{dvtoEditing, dvtoRowSizing, dvtoColSizing, dvtoRowSelect, dvtoColSelect};

enum TDVTablePrintOption { dvtoHalftoneBorders, dvtoRowsSplit, dvtoWhiteBackground };
using TDVTablePrintOptions = TFlagSet<TDVTablePrintOption>;
inline constexpr int DVTablePrintOptionCount = 3;
inline constexpr TDVTablePrintOptions DVDefaultTablePrintOptions{dvtoHalftoneBorders, dvtoRowsSplit};

enum TDVTableBorderStyle { dvtbRaised, dvtbLowered, dvtbColor, dvtbRaisedColor, dvtbLoweredColor };
inline constexpr int DVTableBorderStyleCount = 5;

enum TDVCellVAlign { dvcTop, dvcMiddle, dvcBottom, dvcVDefault };
inline constexpr int DVCellVAlignCount = 4;

enum TDVTableState {
    dvtsInserted,
    dvtsEditMode,
    dvtsModified,
    dvtsFormatInplace,
    dvtsVerticalDraggedRule,
    dvtsDRChangeTableWidth,
    dvtsJustCreated,
    dvtsInplaceIsReformatting,
    dvtsSelExists
};
using TDVTableStates = TFlagSet<TDVTableState>;

enum TDVCellDirection { dvcdLeft, dvcdUp, dvcdRight, dvcdDown, dvcdDocTop, dvcdDocBottom, dvcdNext, dvcdPrev };

// The stored position of a cell document, compared row-major.
class TDVTableStoreSubDVData : public TDVStoreSubDVData
{
public:
    TDVTableStoreSubDVData(int ARow, int ACol) : Row(ARow), Col(ACol) { }
    int Row;
    int Col;
    std::unique_ptr<TDVStoreSubDVData> Duplicate() const override
    {
        return std::make_unique<TDVTableStoreSubDVData>(Row, Col);
    }
    int Compare(const TDVStoreSubDVData* StoreSub) const override;
};

// The result of laying a table out for one device: column widths and starts, row heights and starts,
// the whole size, and (printing only) the printable document of every grid position.
class TDVTableItemFormattingInfo
{
public:
    explicit TDVTableItemFormattingInfo(bool CreateRows);
    ~TDVTableItemFormattingInfo();
    TDVTableItemFormattingInfo(const TDVTableItemFormattingInfo&) = delete;
    TDVTableItemFormattingInfo& operator=(const TDVTableItemFormattingInfo&) = delete;

    TDVIntegerList ColWidths;
    TDVIntegerList RowHeights;
    TDVIntegerList ColStarts;
    TDVIntegerList RowStarts;
    int FWidth = 0;
    int FHeight = 0;
    // The target width the layout was made for (-1 before the first).
    long long Target = -1;
    // Row-major (row × column count + column), none where a position has no printable document;
    // only present in a printing record.
    std::unique_ptr<std::vector<std::unique_ptr<TDVTableCellPrintData>>> Rows;

    // Empties the four lists.
    void Clear();
    // Sets their counts to 0 and keeps their storage.
    void QuickClear();
};
