// The RTF reader: turns an RTF byte stream into events (text runs, pictures, objects, fields, tables, notes, page parts) while it keeps the live formatting and header tables.
#pragma once

#include "richtext/interchange/rtf/rtf_header_tables.h"
#include "richtext/interchange/rtf/rtf_picture.h"
#include "richtext/interchange/rtf/rtf_reader_state.h"
#include "richtext/model/document/rtf_read_properties.h"
#include "richtext/model/graphics/bmp_codec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

class TDVGraphic;

enum TDVRTFPosition { rtf_ts_ContinuePara, rtf_ts_NewLine, rtf_ts_NewPara };
enum TDVRTFProgressStage { dvprtfprStarting, dvprtfprRunning, dvprtfprEnding };
enum TDVRTFTableEventKind { dvf_tbl_TableStart, dvf_tbl_TableEnd, dvf_tbl_TableForcedEnd, dvf_tbl_RowEnd, dvf_tbl_CellEnd };
enum TDVRTFNoteEventType { rtf_ne_Character, rtf_ne_Start, rtf_ne_EndNote, rtf_ne_End };
enum TDVRTFHighlightConvert { rtf_hl_Ignore, rtf_hl_FixedColors, rtf_hl_ColorTable };

// Limits on untrusted input: group depth, and the bytes of one picture, object or picture file (as
// many as the stored form of any picture a document may hold).
inline constexpr int RTFMaxGroupDepth = 10000;
inline constexpr long long RTFMaxPictureBytes = DVMaxPictureBytes;

// What an event handler raises to end the reading with rtf_ec_BadTable (a table it cannot build).
struct EDVRTFBadTable : std::runtime_error
{
    EDVRTFBadTable() : std::runtime_error("The RTF table cannot be built") { }
};

class TDVRTFReader
{
public:
    TDVRTFReader();
    ~TDVRTFReader();
    TDVRTFReader(const TDVRTFReader&) = delete;
    TDVRTFReader& operator=(const TDVRTFReader&) = delete;

    // Code page of bytes whose font names no character set (unless the document names one), and of
    // font names.
    unsigned DefCodePage = 0;
    TDVRTFHighlightConvert ConvertHighlight = rtf_hl_FixedColors;
    // A metafile that only wraps one bitmap is replaced by that bitmap.
    bool ExtractMetafileBitmaps = true;
    // Resolution of picture sizes; 0 takes the engine's (or the screen's) at Clear.
    int PixelsPerInch = 0;
    // Folder of relative picture paths in fields.
    QString BasePath;
    bool TabAsSeparateChar = false;
    // What the last read did not take as it stands, a message each: pictures that cannot be decoded
    // or are beyond the size limits (offered without a graphic, linked ones not at all).
    QStringList Messages;

    using TTextEvent = std::function<void(TDVRTFReader& Sender, const QByteArray& Text, TDVRTFPosition Position)>;
    using TUnicodeTextEvent = std::function<void(TDVRTFReader& Sender, const QString& Text, TDVRTFPosition Position)>;
    // RTFPicture is null for a field picture, whose FileName is its path. The handler takes the
    // graphic by moving it out; what it leaves is freed.
    using TPictureEvent = std::function<void(TDVRTFReader& Sender, TDVRTFPicture* RTFPicture,
                                             std::unique_ptr<TDVGraphic>& Graphic, TDVRTFPosition Position,
                                             const QString& FileName, bool& Inserted)>;
    using TObjectEvent = std::function<void(TDVRTFReader& Sender, TDVRTFObject& RTFObject, TDVRTFPosition Position, bool& Inserted)>;
    using TSeqEvent = std::function<void(TDVRTFReader& Sender, TDVRTFPosition Position, const QString& SeqName,
                                         TDVRTFSeqType NumberingType, bool Reset, int StartFrom)>;
    using TImportPictureEvent = std::function<void(TDVRTFReader& Sender, const QString& Location,
                                                   std::unique_ptr<TDVGraphic>& Graphic, bool& Invalid)>;
    using TTableEvent = std::function<void(TDVRTFReader& Sender, TDVRTFTableEventKind WhatHappens, bool& Processed)>;
    using TNoteEvent = std::function<void(TDVRTFReader& Sender, TDVRTFNoteEventType What, TDVRTFPosition Position)>;
    using THeaderFooterEvent = std::function<void(TDVRTFReader& Sender, TDVRTFHeaderFooterType HFType, bool Starting, bool& Supported)>;
    using TBookmarkEvent = std::function<void(TDVRTFReader& Sender, const QString& BookmarkName)>;
    using TNotifyEvent = std::function<void(TDVRTFReader& Sender)>;
    // Keyword is a view of the control word, valid only during the call.
    using TTranslateKeywordEvent = std::function<void(TDVRTFReader& Sender, QByteArrayView Keyword, int Param,
                                                      bool fParam, QByteArray& Text, bool& DoDefault)>;
    using TProgressEvent = std::function<void(TDVRTFReader& Sender, TDVRTFProgressStage Stage, unsigned char PercentDone)>;

    TTextEvent OnNewText;
    // Also switches on the reading of \u characters.
    TUnicodeTextEvent OnNewUnicodeText;
    TPictureEvent OnNewPicture;
    TObjectEvent OnNewObject;
    TSeqEvent OnNewSeq;
    TImportPictureEvent OnImportPicture;
    TTableEvent OnTable;
    TNoteEvent OnNote;
    THeaderFooterEvent OnHeaderFooter;
    TBookmarkEvent OnBookmarkStart;
    TNotifyEvent OnRequiredPageBreak;
    TNotifyEvent OnUpdateMarker;
    TTranslateKeywordEvent OnTranslateKeyword;
    TProgressEvent OnProgress;
    TNotifyEvent OnEndParsing;

    const TDVRTFStyleSheet& StyleSheet() const;
    const TDVRTFFontList& FontTable() const;
    const TDVRTFColorList& ColorTable() const;
    const TDVRTFListTable97& ListTable() const;
    const TDVRTFListOverrideTable97& ListOverrideTable() const;
    TDVRTFReaderState& RTFState() const;
    // During a cell end: whether it was written as a nested table's (\nestcell) rather than as the
    // outermost table's (\cell).
    bool NestedCellEnd() const;
    unsigned CodePage() const;

    void Clear();
    // Reads from the stream's current position to the end of the outermost group.
    TDVRTFErrorCode ReadFromStream(QIODevice& AStream);
    TDVRTFErrorCode ReadFromFile(const QString& AFileName);

    unsigned GetCurrentCodePage() const;
    QString AnsiToUnicode(const QByteArray& s, unsigned CodePage) const;
    QByteArray UnicodeToAnsi(const QString& s) const;
    // The argument of a field instruction, and where it stands in s (1-based; 0 when none).
    static QString GetFieldCommandValue(const QString& s);
    static QString GetFieldCommandValueEx(const QString& s, int& StartIndex, int& Len, bool IgnorePrefixes);

private:
    class TImpl;
    std::unique_ptr<TImpl> FImpl;
};
