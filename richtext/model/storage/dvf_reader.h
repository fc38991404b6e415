// The DVF reader: the line source with its read modes, the header of the current record, and the parse state that inserts what a stream describes into a document.
#pragma once

#include "richtext/model/document/custom_dv_data.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

class TDVBackground;
class TDVLayoutInfo;
class TDVMarkerItemInfo;

// Splits the bytes of a stream into lines by the read modes. Damaged data (a missing CR LF
// before a block, a block length beyond the data, an odd UTF-16 line, a line cut off before its
// end) raises EDocViewError "Invalid DVF format".
class TDVFLineSource
{
public:
    explicit TDVFLineSource(QByteArray Data) : FData(std::move(Data)) { }
    // Lines remain: the data is not at its end and, read as text, not at a zero byte.
    bool HasLine(TDVFReadMode Mode) const;
    // The next line: text up to CR or LF (rmText); a block of a 32-bit length and its bytes
    // (rmBinary); UTF-16LE code units up to U+2029 (rmUnicode).
    QByteArray TakeLine(TDVFReadMode Mode);
    // Consumes the end of the line just taken by the mode its processing left, and answers the
    // mode of the next line.
    TDVFReadMode EndLine(TDVFReadMode Mode);

private:
    QByteArray FData;
    qsizetype FPos = 0;
};

// The record being read: the fields of its header line and what the data lines collect.
struct TDVFHeader
{
    int StyleNo = 0;
    int ParaNo = 0;
    int ReadType = 0;
    int ExtraValue = 0;
    int DataCount = 0;
    int DataRead = 0;
    // The item of an item record (the template of a text record); none for other records.
    std::unique_ptr<TCustomDVItemInfo> Item;
    QByteArray ClassName;
    TDVRawByteString Name;
    // Kept from the version record for the records after it.
    int Version = 1;
    int SubVersion = 0;
    bool UTF8Strings = false;
    bool RaiseEvent = false;
    bool PersistentCheckpoint = false;
    TDVTag CheckPointTag;
    bool AssociatedTextStyleNameUsed = false;
};

// One read of a stream into a document at an index.
class TDVFReader
{
public:
    struct TParams
    {
        int Index = 0;
        bool AsSubDoc = false;
        bool EditFlag = false;
        bool ForceFirstParaNo = false;
        bool AllowReplaceStyles = false;
        int ParaNo = -1;
        TDVLayoutInfo* Layout = nullptr;
        TDVBackground* Background = nullptr;
        TColor* Color = nullptr;
    };

    TDVFReader(TCustomDVData& Doc, const TParams& Params);
    ~TDVFReader();
    TDVFReader(const TDVFReader&) = delete;
    TDVFReader& operator=(const TDVFReader&) = delete;

    // Reads the rest of the stream; true when every record was complete.
    bool Read(QIODevice& Stream);

    int FirstIndex = 0;
    int ItemsAdded = 0;
    bool FullReformat = false;
    bool Aborted = true;

private:
    // Records (dvf_reader.cpp).
    void ReadLines(TDVFLineSource& Lines);
    void StartRecord();
    void ReadDataLine(const QByteArray& Line);
    void EndOfRecordLine();
    void FinishRecord();
    void FinishNonTextItem();
    void FinishTextLine(const QByteArray& Line);
    void InsertFinished(std::unique_ptr<TCustomDVItemInfo> Item, TDVRawByteString Text, int HeaderParaNo);
    // The item before the next one read: the last of the pending block, or the document's.
    TCustomDVItemInfo* ItemBeforeNext() const;
    // Moves the pending block into the document at once, then gives each of its items, in order,
    // the steps of an inserted item (Inserted, its sequence and list registration, the load events).
    void FlushPending();
    void AttachCheckpoint(TCustomDVItemInfo* Item);
    void DropCheckpoint();
    void CompleteMarkerParagraph();
    void UpdateParaNoInParagraph(int ItemNo);
    void Cleanup(bool Succeeded);

    // Header lines (dvf_header.cpp). False when the line does not parse.
    bool ParseHeader(const QByteArray& Line);
    bool CheckItemStyles(bool StyleNameUsed, bool ParaNameUsed);
    bool ReadBackgroundTail(const char*& P);
    bool ReadCheckpointTail(const char*& P);
    // A style number of the stream as a number of the style sheet: mapped when a mapping exists
    // and the number was not given by name, then checked against Count (none when Count < 0).
    // An unknown number adds dvfwConvUnknownStyles and becomes 0 under dvfoConvUnknownStylesToZero;
    // otherwise, and for a number beyond the mapping when FailBeyondMapping, none.
    std::optional<int> CheckStyleNo(int No, bool NameUsed, const TDVIntegerList* Mapping, int Count,
        bool FailBeyondMapping);
    // A list number (0 or more) of the stream through the list mapping, when there is one: a number
    // the mapping lacks, or maps below 0, adds dvfwConvUnknownStyles and becomes 0. A list number
    // never fails a read.
    int MapListNo(int ListNo);
    // The list of a marker read from the stream as a list of the style sheet: mapped unless given by
    // name, then beyond the list styles 0 (-1 when the sheet has none) with dvfwConvUnknownStyles.
    // Answers the stream's number when the mapping had it, else -1.
    int CheckMarkerList(TDVMarkerItemInfo& Marker);
    void Warn(TDVFWarning Warning);

    // Document and background records (dvf_doc_records.cpp).
    void ReadDocumentLine(const QByteArray& Line);
    void ReadStyleRecord(const QByteArray& Line);
    void ReadLayoutRecord(const QByteArray& Line);
    // The numbering before the first item of a saved page, into the list the document continues.
    void ReadMarkerState(const QByteArray& Line);
    void ReadBackgroundLine(const QByteArray& Line);
    // The bytes of a data line: hexadecimal for ReadType 0, raw for ReadType 2.
    QByteArray DataBytes(const QByteArray& Line) const;
    bool ReplacingAndLoading(TDVFOption Option) const;

    TCustomDVData& FDoc;
    TParams FParams;
    TDVFOptions FOptions;
    TDVFHeader FHeader;
    TDVFReadState FState = rstHeader;
    TDVFReadMode FMode = rmText;
    // Where the next item goes.
    int FIndex = 0;
    // The items read after the first one, with their texts, not yet in the document: they go in as
    // one block at FIndex - FPending.size() when the read ends or a record needs the document as it
    // stands.
    std::vector<std::unique_ptr<TCustomDVItemInfo>> FPending;
    int FStartIndex = 0;
    bool FFirstItem = true;
    // The checkpoint read but not yet attached; whether it is the document's pending one.
    std::unique_ptr<TDVCPInfo> FCP;
    bool FCPIsPending = false;
    TDVCPInfo* FPrevCP = nullptr;
    // The document's mapping variables, or these when it hands out none.
    PDVIntegerList FTextMapping = nullptr;
    PDVIntegerList FParaMapping = nullptr;
    PDVIntegerList FListMapping = nullptr;
    std::unique_ptr<TDVIntegerList> FOwnMappings[3];
};
