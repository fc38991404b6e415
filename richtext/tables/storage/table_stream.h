// The component stream of a table ("TPF0"): which rows and columns a save writes, and writing and reading the table with its cells.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <memory>

class TDVGraphic;
class TDVTableCellPrintData;
class TDVTableItemInfo;
class TDVTablePrintPart;

// What one stream operation of a table covers; the table holds it while the operation runs.
class TDVTableStreamSaveInfo
{
public:
    explicit TDVTableStreamSaveInfo(const TDVTableItemInfo& Table);

    // The printed piece being saved (none otherwise), and for the cell being written the page of its
    // content and its printable document.
    TDVTablePrintPart* Part = nullptr;
    int CellPage = 0;
    TDVTableCellPrintData* CellPtblDVData = nullptr;
    // The saved rectangle; when loading, TopRow receives the first row read.
    int TopRow = 0;
    int LeftCol = 0;
    int RowCount = 0;
    int ColCount = 0;
    bool SaveHeadingRows = false;
    bool SelectionOnly = false;
};

// Tables nested deeper are refused before anything is allocated; so are streams of more cells than
// DVMaxTableCells, or of more than the reading they are part of has left.
inline constexpr int DVTableMaxStreamDepth = 64;

// Writes the table (the part its save info names) as a component stream.
void DVWriteTableStream(TDVTableItemInfo& Table, QIODevice& Stream);
// Reads a component stream into the table (the rows from its save info's TopRow on); raises
// EStreamError for damaged data, keeping what was read before.
void DVReadTableStream(TDVTableItemInfo& Table, QIODevice& Stream);

// The binary property of a background picture: a 4-byte length, the picture's class name, then the
// picture with its own 4-byte length.
QByteArray DVBackgroundImgBytes(const TDVGraphic& Graphic);
// Reads such a property; none and Known false for a class that is not registered (the picture is
// passed over). Damaged data raises EStreamError.
std::unique_ptr<TDVGraphic> DVReadBackgroundImg(QIODevice& Stream, bool& Known);
