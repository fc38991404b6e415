// The state of one RTF import and the handlers that turn the reader's events into items, styles, list markers, pictures, notes and page parts.
#pragma once

#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/item_options.h"
#include "richtext/model/items/item_types.h"
#include "richtext/model/styles/style_types.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class TDVStyle;
class TDVBorder;
class TDVTabInfos;
class TParaInfo;
class TFontInfo;

// One document of the stack of documents being filled, and where to return to.
struct TDVRTFSubDataInfo
{
    TCustomDVData* PrevDVData = nullptr;
    int ParentRow = -1;
    int ParentCol = -1;
};

// A HYPERLINK field's target, screen tip and the rest of its instruction.
struct TDVRTFHyperlink
{
    QString Target;
    QString Hint;
    QString Extras;
};

// The paragraph values the style choice compares, in pixels.
struct TDVRTFParaValues
{
    int L = 0, R = 0, F = 0, SB = 0, SA = 0;
    int LS = 0;
    bool Multi = true;
    bool HasBorder = false;
    TDVBorderStyle BorderStyle = dvbNone;
    int BorderWidth = 0, BorderInner = 0;
    TColor BorderColor = clNone;
    int OffL = 0, OffT = 0, OffR = 0, OffB = 0;
};

class TDVRTFReaderProperties::TImport
{
public:
    TImport(TDVRTFReaderProperties& Owner, TDVRTFReader& Reader, TCustomDVData* DVData, bool EditFlag, int InsertPoint);
    // Binds the reader's events.
    void Prepare();
    // Resolves a pending list marker.
    void Finish();

    TDVRTFReaderProperties& Owner;
    TDVRTFReader& Reader;
    TCustomDVData* DVData;
    TDVStyle* DVStyle = nullptr;
    double PixelsPerTwip = 96.0 / 1440;
    TCustomDVData* CurrentDVData;
    bool EditFlag;
    int InsertPoint;
    int Index = -1;
    bool FirstTime = true;

private:
    // Text (dv_rtf_import.cpp).
    void NewText(const QByteArray& Text, TDVRTFPosition Position);
    void NewUnicodeText(const QString& Text, TDVRTFPosition Position);
    void AddText(bool Unicode, const QByteArray* Text8, const QString* Text16, TDVRTFPosition Position);
    int Px(long long Twips) const;
    // The font table entry of the current run (none when the table lacks it).
    const TDVRTFFont* CurrentFont() const;
    int CurrentCodePage() const;
    int ParaStyleByPosition(TDVRTFPosition Position);
    // Every item passes here; the item is consumed.
    void InsertItem(std::unique_ptr<TCustomDVItemInfo> Item, TDVRawByteString Text, TDVRTFPosition Position);
    std::optional<TDVRTFHyperlink> CurrentHyperlink() const;
    QString AbsoluteTarget(const QString& Target) const;
    void Bookmark(const QString& Name);
    void PageBreakRequired();

    // Styles (dv_rtf_import_styles.cpp).
    int TextStyle(bool Unicode, bool Protect);
    int ClosestTextStyle(bool Unicode, bool Protect, bool H, const QString& N, int C);
    int AddedTextStyle(bool Unicode, bool Protect, bool H, const QString& N, int C);
    TDVRTFParaValues ParaValues() const;
    int ParaStyle();
    int ClosestParaStyle(const TDVRTFParaValues& V);
    int AddedParaStyle(TDVRTFParaValues V);
    void ConvertBorder(const TDVRTFBorderSide& Side, bool FarSide, TDVBorderStyle& Style, int& Width, int& Inner) const;
    void ConvertTabs(TDVTabInfos& Tabs) const;
    int TabScore(const TParaInfo& Style) const;
    bool TabsEqual(const TParaInfo& Style) const;
    bool BorderEqual(const TParaInfo& Style, const TDVRTFParaValues& V) const;
    bool Allowed(int StyleNo, bool TextStyle) const;
    // Keys of exact and closest matches, kept per style sheet while it does not shrink.
    struct TStyleCache
    {
        const TDVStyle* Sheet = nullptr;
        int TextCount = 0, ParaCount = 0;
        QHash<QByteArray, int> ExactText, ExactPara, ClosestText, ClosestPara;
    };
    TStyleCache& Cache();
    QByteArray TextKey(const TFontInfo& Style) const;
    QByteArray ParaKey(const TParaInfo& Style) const;
    TStyleCache FCache;

    // Lists (dv_rtf_import_lists.cpp).
    bool InsertMarkerForNewPara(int ParaNo);
    // The paragraph is numbered from the list table and gets a marker: its indents are the list's.
    bool ParaGetsListMarker() const;
    void UpdateMarker();
    void MapListTable();
    int OldStyleListNo(const TDVRTFMarkerProperties& M);
    bool ListMatches(const TDVRTFList97& List, const class TDVListInfo& Style) const;
    void ConvertLevel(const TDVRTFListLevel97& From, class TDVListLevel& To) const;
    int LastMarkerIndex = -1;
    TCustomDVData* LastMarkerDVData = nullptr;
    bool IsLastMarkerWord97 = false;
    std::vector<int> LevelToListNo;
    std::vector<int> ListTableMap97;
    bool ListTableMapped = false;
    int ListStylesCountBefore = 0;
    bool IgnoreLists = false;
    std::vector<std::vector<char>> LevelIndentsUpdated, LevelFontSizeDefined, OverrideLevelUsed;

    // Pictures, notes, sequences, page parts (dv_rtf_import_parts.cpp).
    void NewPicture(TDVRTFPicture* RTFPicture, std::unique_ptr<TDVGraphic>& Graphic, TDVRTFPosition Position,
        const QString& FileName, bool& Inserted);
    void ImportPicture(const QString& Location, std::unique_ptr<TDVGraphic>& Graphic, bool& Invalid);
    void Note(TDVRTFNoteEventType What, TDVRTFPosition Position);
    void ReplaceNote(std::unique_ptr<TCustomDVItemInfo> Note);
    void NewSeq(TDVRTFPosition Position, const QString& SeqName, TDVRTFSeqType NumberingType, bool Reset, int StartFrom);
    void HeaderFooter(TDVRTFHeaderFooterType HFType, bool Starting, bool& Supported);
    void EndParsing();

    bool PageBreak = false;
    TCustomDVData* PageBreakDVData = nullptr;
    std::optional<QString> PendingBookmark;
    std::vector<TDVRTFSubDataInfo> SubDataList;
    int CurrentRow = -1, CurrentCol = -1;
    TDVRTFHeaderFooterType HFType = rtf_hf_MainText;
    int LastNoteRefIndex = -1;
    // The note whose start pushed a document on the stack (cleared at its end).
    std::vector<bool> NotePushed;
    // The index of each open note in the document around it.
    std::vector<int> NoteIndex;
};

// The exception that ends an import whose first item a protected position refused.
struct EDVRTFImportAbort { };
