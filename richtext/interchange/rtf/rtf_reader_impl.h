// The RTF reader's private state and the steps its parts (input, properties, output, pictures and fields) share.
#pragma once

#include "richtext/interchange/rtf/rtf_reader.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <vector>

// A break kind passed along with a flush: none, or a new line or paragraph.
inline constexpr int RTFNoBreak = -1;

// The value of each byte as a hexadecimal digit, -1 for the bytes that are none.
inline constexpr std::array<signed char, 256> RTFHexDigits = [] {
    std::array<signed char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[size_t(i)] = static_cast<signed char>(i >= '0' && i <= '9' ? i - '0' : i >= 'a' && i <= 'f' ? i - 'a' + 10 : i >= 'A' && i <= 'F' ? i - 'A' + 10 : -1);
    return t;
}();
inline int RTFHexDigit(unsigned char c) { return RTFHexDigits[c]; }

// The control words of shapes, which the keyword table does not hold: shpinst, sp, sn, sv, shprslt
// give 0 to 4, any other word -1.
int RTFShapeWord(QByteArrayView Keyword);

// Control words looked up lately, so that the words a document repeats (u, the hex escape, par)
// are found without searching the keyword table.
class TRTFKeywordCache
{
public:
    // The index in the keyword table, -1 for an unknown word.
    int Find(QByteArrayView Keyword);

private:
    struct TSlot
    {
        char Word[32];
        int Length = -1;
        int Index = -1;
    };
    std::array<TSlot, 256> FSlots;
};

class TDVRTFReader::TImpl
{
public:
    explicit TImpl(TDVRTFReader& AOwner) : Owner(AOwner) { FRTFState.FFieldCodeBuffer = &FieldCodeBuffer; }

    TDVRTFReader& Owner;

    // Input.
    QIODevice* Stream = nullptr;
    qint64 StreamSize = 0;
    // The bytes the buffer took from the stream so far; where the last group and the open picture's
    // group began (messages about a picture name its place).
    qint64 FRefilled = 0;
    qint64 FGroupStart = 0;
    qint64 FPictureStart = 0;
    QByteArray InputString;
    int InputStringLength = 0;
    int InputStringIndex = 0;
    unsigned char LastChar = 0;
    bool UseLastChar = false;
    bool FCallProgress = false;

    // Pending output.
    QByteArray Text;
    QString TextW;
    TDVRTFPosition Position = rtf_ts_NewPara;
    bool ForceEvenEmptyNewLine = false;
    // While a note or a header or footer is read: where the main text stands, and the table level
    // the handler has been told of there.
    TDVRTFPosition MainPosition = rtf_ts_NewPara;
    int MainNestingLevel = 0;

    // Scanning.
    int lParam = 0;
    // The text OnTranslateKeyword gives for a control word.
    QByteArray TranslatedText;
    qint64 cbBin = 0;
    int PicHexVal = 0;
    bool PicHexStrt = true;
    bool fSkipDestIfUnk = false;
    int SkipNext = 0;

    // Groups.
    int cGroup = 0;
    std::vector<std::unique_ptr<TDVRTFReaderState>> SaveList;
    TDVRTFReaderState FRTFState;
    // The field instructions of all groups: each state's FieldCode is a stretch of it.
    QString FieldCodeBuffer;

    TDVRTFFontList FFontTable;
    TDVRTFColorList FColorTable;
    TDVRTFStyleSheet FStyleSheet;
    TDVRTFListTable97 FListTable;
    TDVRTFListOverrideTable97 FListOverrideTable;

    std::unique_ptr<TDVRTFPicture> FPicture;
    bool FPictureOpen = false;
    // The open picture is a shape's (a picture frame's); the last such picture was taken.
    bool FPictureOfShape = false;
    bool ShapePictureInserted = false;
    // The name of the shape property being read (only its start: the names that matter are short).
    QByteArray ShapePropertyName;
    std::unique_ptr<TDVRTFObject> FObject;
    std::unique_ptr<TDVRTFMarkerProperties> FMarkerProps;

    unsigned FCodePage = 0;
    int CurrentNestingLevel = 0;
    // The cell end being told of was written as a nested table's (\nestcell), not as the outermost one's.
    bool NestedCellEnd = false;
    bool ShpPictInserted = false;
    bool ObjectInserted = false;
    bool FHeaderRead = false;
    bool FFooterRead = false;
    int FCurPNSecLvl = 0;
    TRTFKeywordCache KeywordCache;

    void Clear();
    TDVRTFErrorCode ReadFromStream(QIODevice& AStream);

    // Input (rtf_reader.cpp).
    unsigned char ReadByte()
    {
        if (UseLastChar) {
            UseLastChar = false;
            return LastChar;
        }
        if (InputStringIndex >= InputStringLength)
            Refill();
        LastChar = static_cast<unsigned char>(InputString.constData()[InputStringIndex++]);
        return LastChar;
    }
    void UnreadByte() { UseLastChar = true; }
    // Where the next byte lies, counted from where the reading began.
    qint64 ReadOffset() const { return FRefilled - (InputStringLength - InputStringIndex) - (UseLastChar ? 1 : 0); }
    bool AtEndOfInput() const { return !UseLastChar && InputStringIndex >= InputStringLength && Stream->atEnd(); }
    void Refill();

    // Parsing (rtf_reader.cpp).
    TDVRTFErrorCode ParseRTFStream();
    TDVRTFErrorCode FinishReading();
    TDVRTFErrorCode EndOpenDestinations();
    TDVRTFErrorCode PushRTFState();
    TDVRTFErrorCode PopRTFState();
    // Ends the live group: what its destination leaves, then the state of the group around it.
    TDVRTFErrorCode CloseGroup();
    TDVRTFErrorCode ParseRTFKeyword();
    TDVRTFErrorCode TranslateRTFKeyword(QByteArrayView Keyword, int Param, bool fParam);
    // Asks OnTranslateKeyword about a control word and reads the text it gives.
    TDVRTFErrorCode OfferKeyword(QByteArrayView Keyword, int Param, bool fParam, bool& DoDefault);
    TDVRTFErrorCode DoSpecialKeyword(int Idx);
    TDVRTFErrorCode ChangeDestination(int Idx, int Param);
    TDVRTFErrorCode FinishDestination(TRTFrds Dest);
    TDVRTFErrorCode HandleByte(unsigned char b);
    TDVRTFErrorCode HandleUnicodeChar(int Param);
    TDVRTFErrorCode HandleWideChar(char16_t c);
    void AppendFieldCode(QStringView Code);
    void ClearFieldCode();

    // Properties and header tables (rtf_reader_properties.cpp).
    TDVRTFErrorCode ChangeProperty(int Idx, int Param);
    TDVRTFErrorCode ChangeMainProperty(int Idx, int Param);
    void ChangeColorTableProperty(int Idx, int Param);
    void ChangeStyleSheetProperty(int Idx, int Param);
    void ChangeMarkerProperty(int Idx, int Param);
    void ChangeListProperty(int Idx, int Param);
    void ChangeListLevelProperty(int Idx, int Param);
    void ChangeListOverrideProperty(int Idx, int Param);
    TDVRTFErrorCode ResetProperties(int Idx);
    TColor TableColor(int Index, TColor Default) const { return FColorTable.At(Index, Default); }
    TDVRTFFont& LastFont();
    // The index of the default font (deff), looked up once after each change of the font table or
    // of the number.
    int DefaultFontIndex();
    void FollowDefaultFont();
    TDVRTFListLevel97* LastListLevel();
    TDVRTFErrorCode SetHidden(bool Hidden);

    // Output and structure events (rtf_reader_output.cpp).
    TDVRTFErrorCode OutputChar(unsigned char c, bool Closing, bool Check);
    TDVRTFErrorCode FlushPending() { return OutputChar(0, false, false); }
    TDVRTFErrorCode FlushText(TDVRTFPosition P, int& Break);
    void SyncTableNesting(bool Closing);
    bool RaiseTableEvent(TDVRTFTableEventKind Kind);
    void UpdateMarkerFromChars();
    TDVRTFErrorCode DoCell(bool Nested);
    TDVRTFErrorCode DoRow();
    TDVRTFErrorCode StartNote();
    TDVRTFErrorCode NoteCharacter();
    TDVRTFErrorCode StartHeaderFooter(TDVRTFHeaderFooterType Type);
    TDVRTFErrorCode RequiredPageBreak();

    // Pictures, objects and fields (rtf_reader_pictures.cpp).
    TDVRTFErrorCode StartPicture();
    // A shape control word (Idx of RTFShapeWord) in the live destination; Starred after the ignorable mark.
    TDVRTFErrorCode ChangeShapeDestination(int Idx, bool Starred);
    TDVRTFErrorCode ReadHexPictureData(unsigned char First);
    TDVRTFErrorCode AppendPictureByte(unsigned char b);
    TDVRTFErrorCode FinishPicture();
    void ChangePictureProperty(int Idx, int Param);
    void ChangeObjectProperty(int Idx, int Param);
    TDVRTFErrorCode HandleObjectDataByte(unsigned char b, bool Binary);
    TDVRTFErrorCode FinishObjectData();
    TDVRTFErrorCode FinishFieldInstruction();
    TDVRTFErrorCode FinishField();
    TDVRTFErrorCode DoIncludePicture();
    TDVRTFErrorCode DoSymbol();
    TDVRTFErrorCode DoSeq();
    TDVRTFErrorCode OfferPicture(TDVRTFPicture* Picture, std::unique_ptr<TDVGraphic>& Graphic, const QString& FileName, bool& Inserted);
    std::unique_ptr<TDVGraphic> LoadFieldPicture(const QString& Path, bool& Invalid);
};
