// The table's DVF record (header, text, extra properties, the "1" line, the component stream in hex or binary) and the stream entry points.
#include "platform/event_guard.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/tables/print/table_print_info.h"
#include "richtext/tables/storage/table_stream.h"
#include "richtext/tables/table_item_impl.h"

#include <QBuffer>
#include <QtEndian>

namespace {

// Installs a save info for one operation and puts the previous one back afterwards.
class TSaveInfoScope
{
public:
    // The table holds a bare pointer to FInfo, so the scope must live as long as the write or read
    // it serves. FInfo starts with the full row and column counts; callers narrow it through
    // Info() before they stream.
    explicit TSaveInfoScope(TDVTableItemInfo& Table) : T(Table), FInfo(Table), FPrevious(Table.StreamSaveInfo())
    {
        T.SetStreamSaveInfo(&FInfo);
    }
    ~TSaveInfoScope() { T.SetStreamSaveInfo(FPrevious); }
    // A copy would put the previous info back twice, while the table still pointed into the first
    // object.
    TSaveInfoScope(const TSaveInfoScope&) = delete;
    TSaveInfoScope& operator=(const TSaveInfoScope&) = delete;
    TDVTableStreamSaveInfo& Info() { return FInfo; }

private:
    TDVTableItemInfo& T;
    TDVTableStreamSaveInfo FInfo;
    TDVTableStreamSaveInfo* FPrevious;
};

// An installed save info marks a running stream operation. It has to be called before the caller's
// own TSaveInfoScope, which would otherwise trip it.
void RefuseRunning(const TDVTableItemInfo& Table)
{
    if (Table.StreamSaveInfo())
        throw EDocViewError("DocView Error");
}

// Writes the record's data line: binary (a length and the bytes) or one line of hex digits.
void WriteData(QIODevice& Stream, const QByteArray& Bytes, bool Binary)
{
    if (Binary) {
        char length[4];
        // Four bytes, lowest first: 300 bytes of data give 2C 01 00 00.
        qToLittleEndian(std::int32_t(Bytes.size()), length);
        Stream.write(length, 4);
        Stream.write(Bytes);
    } else {
        DVFWriteLine(Stream, DVFBytesToHex(Bytes));
    }
}

} // namespace

void TDVTableItemInfo::SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int, int ParaNo, const TDVRawByteString& Name,
    TDVMultiDrawItemPart* Part, bool ForceSameAsPrev)
{
    TSaveInfoScope scope(*this);
    // Another kind of part, or none, leaves the scope's defaults, so the whole table is written.
    if (auto* piece = dynamic_cast<TDVTablePrintPart*>(Part)) {
        TDVTableStreamSaveInfo& info = scope.Info();
        info.SaveHeadingRows = true;
        info.Part = piece;
        info.TopRow = piece->FirstRow();
        // The index list has one entry more than the rows to write: 4 entries give 3 rows.
        info.RowCount = piece->FRowIndices.Count() - 1;
    }
    WriteRecord(Stream, DVData, ParaNo, Name, ForceSameAsPrev);
}

void TDVTableItemInfo::SaveDVFSelection(QIODevice& Stream, TCustomDVData* DVData, int, int ParaNo)
{
    TSaveInfoScope scope(*this);
    TDVTableStreamSaveInfo& info = scope.Info();
    info.SelectionOnly = true;
    int top, left, cols, rows;
    // Without bounds the full size stays, but SelectionOnly still leaves out the content of cells
    // that are not selected.
    if (GetExpandedSelectionBounds(false, top, left, cols, rows)) {
        info.TopRow = top;
        info.LeftCol = left;
        info.ColCount = cols;
        info.RowCount = rows;
    }
    WriteRecord(Stream, DVData, ParaNo, ItemText, false);
}

void TDVTableItemInfo::WriteRecord(
    QIODevice& Stream, TCustomDVData* DVData, int ParaNo, const TDVRawByteString& Name, bool ForceSameAsPrev)
{
    const bool binary = DVData && DVData->GetDVFOptions().Contains(dvfoSaveBinary);
    TDVMemoryStream data;
    // The component stream is built in memory first: a cell that fails to write raises before the
    // record's header has gone out.
    DVWriteTableStream(*this, data);
    // The 3 are the name, the "1" line and the data. With 2 extra properties the record has 5
    // lines, which ReadDVFLine sees as 0, 1 to 2, 3 and 4. The final 2 or 0 comes back there as
    // ReadType.
    WriteDVFHeader(Stream, DVData, GetDVFExtraPropertyCount() + 3, ParaNo, ForceSameAsPrev, binary ? 2 : 0);
    DVFWriteLine(Stream, Name);
    SaveDVFExtraProperties(Stream);
    DVFWriteLine(Stream, "1");
    WriteData(Stream, data.ToByteArray(), binary);
}

bool TDVTableItemInfo::ReadDVFLine(const QByteArray& s, TCustomDVData*, int ReadType, int LineNo, int LineCount,
    TDVRawByteString& Name, TDVFReadMode& ReadMode, TDVFReadState& ReadState, bool UTF8Strings, bool&)
{
    // Fewer lines cannot hold the "1" line and the data: such a record is damaged.
    if (LineCount < 3)
        return false;
    if (LineNo == 0) {
        Name = s;
    } else if (LineNo == LineCount - 1) {
        // Set before decoding, so the state has moved on even when the data turns out damaged.
        ReadState = rstSkip;
        try {
            // DVReadTableStream dereferences the table's save info, so one must be installed here.
            TSaveInfoScope scope(*this);
            QByteArray bytes;
            if (ReadType == 2) {
                bytes = s;
            } else {
                TDVMemoryStream decoded;
                if (!DVFHexToStream(s, decoded))
                    return false;
                bytes = decoded.ToByteArray();
            }
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            DVReadTableStream(*this, buffer);
        } catch (const std::exception&) {
            return false;
        }
    } else if (LineNo == LineCount - 2) {
        // The line before the data is known by its position, its text is not checked; it switches
        // the reader over in time for the binary block.
        if (ReadType == 2)
            ReadMode = rmBeforeBinary;
    } else {
        ReadDVFExtraProperty(s, UTF8Strings);
    }
    return true;
}

void TDVTableItemInfo::SaveToStream(QIODevice& Stream)
{
    SaveRowsToStream(Stream, 0, RowCount());
}

void TDVTableItemInfo::SaveRowsToStream(QIODevice& Stream, int Index, int Count)
{
    SaveRectangleToStream(Stream, Index, 0, Count, ColCount(), false);
}

void TDVTableItemInfo::SaveRectangleToStream(
    QIODevice& Stream, int TopRow, int LeftCol, int RowCount, int ColCount, bool SelectionOnly)
{
    RefuseRunning(*this);
    if (TopRow < 0 || LeftCol < 0 || RowCount < 0 || ColCount < 0 || TopRow + RowCount > this->RowCount()
        || LeftCol + ColCount > this->ColCount())
        throw EDocViewError("Invalid row or column index");
    TSaveInfoScope scope(*this);
    TDVTableStreamSaveInfo& info = scope.Info();
    info.TopRow = TopRow;
    info.LeftCol = LeftCol;
    info.RowCount = RowCount;
    info.ColCount = ColCount;
    info.SelectionOnly = SelectionOnly;
    DVWriteTableStream(*this, Stream);
}

void TDVTableItemInfo::LoadFromStream(QIODevice& Stream)
{
    LoadFromStreamEx(Stream, 0);
}

void TDVTableItemInfo::LoadFromStreamEx(QIODevice& Stream, int StartRow)
{
    RefuseRunning(*this);
    TSaveInfoScope scope(*this);
    // The start row chooses the way of reading: 0 replaces the grid, a later row fills rows that
    // already exist. The number of rows comes from the stream.
    scope.Info().TopRow = StartRow;
    scope.Info().RowCount = 0;
    DVReadTableStream(*this, Stream);
}

void TDVTableItemInfo::Assign(const TCustomDVItemInfo& Source)
{
    TDVFullLineItemInfo::Assign(Source);
    auto* table = dynamic_cast<const TDVTableItemInfo*>(&Source);
    if (!table || table == this)
        return;
    // The stream carries the properties, the rows and the cells with their documents and pictures.
    TDVMemoryStream stream;
    // Saving installs a save info on the source for the duration, hence the cast; a source already
    // being streamed raises.
    const_cast<TDVTableItemInfo*>(table)->SaveToStream(stream);
    // Reading takes everything from the current position, which after the save is the end.
    stream.Seek(0, soFromBeginning);
    LoadFromStream(stream);
    // The table's own file name is not among the streamed properties, unlike that of a cell, so it
    // is copied by hand.
    F->BackgroundImageFileName = table->F->BackgroundImageFileName;
}
