// The state of one RTF import and the handlers that turn the reader's events into items, styles, list markers, pictures, notes and page parts.
#pragma once

#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/items/item_options.h"
#include "richtext/model/items/item_types.h"
#include "richtext/model/styles/style_types.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TDVStyle;
class TDVBorder;
class TDVTabInfos;
class TParaInfo;
class TFontInfo;
class TDVTableItemInfo;
class TDVTableCellData;

// One document of the stack of documents being filled, and where to return to.
struct TDVRTFSubDataInfo
{
    virtual ~TDVRTFSubDataInfo() = default;
    TCustomDVData* PrevDVData = nullptr;
    int ParentRow = -1;
    int ParentCol = -1;
};

// A table being read: its rows so far, each holding the cells read for it, the column boundaries
// met (twips, ascending, at least 2 twips apart) and what the rows' properties add up to.
struct TDVRTFTableSubDataInfo : TDVRTFSubDataInfo
{
    TDVRTFTableSubDataInfo();
    ~TDVRTFTableSubDataInfo() override;

    // One cell of a row: its left and right boundaries (values of HRules) and its properties.
    struct TCell
    {
        int Left = 0, Right = 0;
        TDVRTFCellProperties Props;
    };
    struct TRow
    {
        std::vector<TCell> Cells;
        bool DocViewSpecial = false;
        int HeightTw = 0;
    };

    std::vector<int> HRules;
    // The table; until its end each row holds the cells of one RTF row, in reading order.
    std::unique_ptr<TDVTableItemInfo> Table;
    // One row whose cells receive the text of the row being read.
    std::unique_ptr<TDVTableItemInfo> LastRow;
    std::vector<TRow> Rows;
    TDVRTFAlignment Alignment = rtf_al_Left;
    bool AlignmentDefined = false;
    long long VSpacingTw = 0, VBorderSpacing1Tw = 0, VBorderSpacing2Tw = 0, HSpacingTw = 0;
    long long CellHPaddingTw = 0, CellVPaddingTw = 0, BorderWidthTw = 0, CellBorderWidthTw = 0;
    int CellHPaddingCount = 0, CellVPaddingCount = 0, BorderCount = 0, CellBorderCount = 0;
    long long BestWidth = 0;
    int HeadingRowCount = 0;
    bool UseHSpacing = false, UseVSpacing = false, Word2000 = false, CellFlatBorder = true, DocViewSpecial = false;
    // No item came into a cell since the last row end; the last row carried the last-row mark.
    bool RowFinished = true, IsLastRow = false;
    // The last definition the table's own rows gave.
    std::optional<TDVRTFRowProperties> Definition;
    // Rows read before the table gave a definition of its own: how many cells each had and the
    // definition in force at its end (a table's around it), taken when no definition of its own comes.
    struct TPendingRow
    {
        int CellsRead = 0, PaddingCells = 0;
        TDVRTFRowProperties Props;
    };
    std::vector<TPendingRow> Pending;
    // The empty cells last read in the row of a nested table that were ended as the outermost
    // table's cells: a writer may pad a nested row with them to the count of cells it expects.
    int PaddingCells = 0;
    // The cells of the table's rows, counted against what one reading may make.
    long long Cells = 0;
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
    // Frees the tables still being read, innermost first: an inner table belongs to a cell of the
    // one around it.
    ~TImport();
    // Drops the tables and notes still open, innermost first, while the documents they were made
    // for still exist.
    void DropOpenParts();
    // Binds the reader's events.
    void Prepare();
    // Resolves a pending list marker and puts the waiting items into the document.
    void Finish();
    // Puts the items waiting for the document read into (FPending) in at once, then tells each it
    // was inserted, lets it finish loading and registers it in the marker and sequence lists.
    void FlushPending();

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
    // Whether an item read at Position starts a paragraph: after a paragraph's end, or as the first
    // item of a note's, cell's or page part's document (a note's text follows its reference with
    // nothing between them).
    bool StartsParagraph(TDVRTFPosition Position) const;
    int ParaStyleByPosition(TDVRTFPosition Position);
    // The text item inserted last, while nothing came after it.
    struct TLastText
    {
        TCustomDVData* DVData = nullptr;
        int Index = -1;
        TCustomDVItemInfo* Item = nullptr;
    };
    TLastText FLastText;
    // Every item passes here; the item is consumed.
    void InsertItem(std::unique_ptr<TCustomDVItemInfo> Item, TDVRawByteString Text, TDVRTFPosition Position);
    // A paragraph that a picture opened: RTF gives the reading direction around a picture its own
    // value (a right-to-left paragraph is left to right for its pictures), so the paragraph's style
    // waits for the direction the paragraph has once text follows or it ends, with the other
    // paragraph properties of the moment the picture came. Its items (a list marker put in before
    // the picture, the picture and the items that continue it) get the style then.
    struct TOpenedParagraph
    {
        TCustomDVData* DVData = nullptr;
        TDVRTFParaProperties Props;
        std::vector<TCustomDVItemInfo*> Items;
    };
    std::optional<TOpenedParagraph> FOpenedParagraph;
    // Whether a picture at Position opens a paragraph whose style waits (not the first item an
    // editor takes, which may join the paragraph at its caret).
    bool PictureOpensParagraph(TDVRTFPosition Position) const;
    void SettleOpenedParagraph();
    // The items read into an editor's document after the first one, with their texts, wait here
    // and go in together at WaitingStart(): inserted one at a time in front of a long document,
    // each would move all the items after it.
    std::vector<std::unique_ptr<TCustomDVItemInfo>> FPending;
    int WaitingStart() const { return InsertPoint - int(FPending.size()); }
    bool Waiting(const TCustomDVData* Doc, int ItemNo) const
    {
        return Doc == DVData && ItemNo >= WaitingStart() && ItemNo < InsertPoint;
    }
    // Item ItemNo of Doc as the read has built it, the waiting items included; none for a number
    // outside.
    TCustomDVItemInfo* ItemOf(const TCustomDVData* Doc, int ItemNo) const;
    // Adds Text to the text of item ItemNo of Doc (a waiting one too).
    void AppendText(TCustomDVData* Doc, int ItemNo, const TDVRawByteString& Text);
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

    // Tables (dv_rtf_import_tables.cpp).
    void Table(TDVRTFTableEventKind What, bool& Processed);
    void TableStart();
    // False when a table end comes in an unfinished row (and nothing changes).
    bool TableEnd(bool Forced);
    void CellEnd();
    void RowEnd();
    // Gives the table's next row (read with CellsRead cells, the last PaddingCells of them padding)
    // the definition R.
    void ApplyRow(TDVRTFTableSubDataInfo& T, const TDVRTFRowProperties& R, int CellsRead, int PaddingCells);
    // How many tables are being read one inside another where the next item goes.
    int TableDepth() const;
    // Tables the document read into lies in, and the open tables whose text comes in without them.
    int TargetTableDepth = 0;
    int FlattenedTables = 0;
    // The innermost table being read when it is the top of the stack.
    TDVRTFTableSubDataInfo* CurrentTable() const;
    // Ends by force every table above the first Depth entries of the stack.
    void ForceEndTables(size_t Depth);
    // The index in HRules of the boundary X becomes, right of the boundary After (-1: any).
    int PlaceBoundary(TDVRTFTableSubDataInfo& T, int X, int After);
    // Counts Cells more cells of the table against the reading's limit; past it the table is bad.
    void TakeCells(TDVRTFTableSubDataInfo& T, long long Cells);
    // Makes the grid of the rows read and applies their properties; false when it has no cell.
    bool BuildGrid(TDVRTFTableSubDataInfo& T);
    void ApplyCellProperties(TDVRTFTableSubDataInfo& T, TDVTableCellData& Cell, const TDVRTFTableSubDataInfo::TCell& Q,
        const TDVRTFTableSubDataInfo::TRow& R);
    void MakeEmptyCell(TDVTableCellData& Cell);
    void FinalizeTable(TDVRTFTableSubDataInfo& T);
    // Moves the items of the cells read for an unfinished row into the current document.
    void MoveUnfinishedRow(TDVRTFTableSubDataInfo& T);
    int DefaultTextStyle() const;
    int DefaultParaStyle(TDVAlignment Alignment);
    std::optional<int> FDefaultLeftParaStyle;
    // The stack depth and document when a header or footer started.
    size_t HFStackDepth = 0;
    TCustomDVData* HFPrevDVData = nullptr;

    bool PageBreak = false;
    TCustomDVData* PageBreakDVData = nullptr;
    std::optional<QString> PendingBookmark;
    std::vector<std::unique_ptr<TDVRTFSubDataInfo>> SubDataList;
    int CurrentRow = -1, CurrentCol = -1;
    TDVRTFHeaderFooterType HFType = rtf_hf_MainText;
    int LastNoteRefIndex = -1;
    // The note whose start pushed a document on the stack (cleared at its end).
    std::vector<bool> NotePushed;
    // The index of each open note in the document around it, and the stack depth with its entry.
    std::vector<int> NoteIndex;
    std::vector<size_t> NoteDepth;
};

// The exception that ends an import whose first item a protected position refused.
struct EDVRTFImportAbort { };
