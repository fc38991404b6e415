// Footnotes and endnotes: sequence fields of the reserved sequences "@footnote@" and "@endnote@" that own the note's document and take their number form from the style sheet.
#pragma once

#include "richtext/model/numbering/note_data.h"
#include "richtext/model/numbering/seq_item.h"

#include <QByteArray>

#include <memory>

inline constexpr int dvsFootnote = -203;
inline constexpr int dvsEndnote = -204;
inline constexpr int dvsNoteReference = -205;
// Notes inside the documents of notes are read to this depth; deeper ones are refused rather than
// read by ever deeper recursion.
inline constexpr int DVMaxNoteNesting = 16;

class TCustomDVNoteItemInfo : public TDVSeqItemInfo
{
public:
    // A note of the sequence ASeqName with a new empty document whose main document is DVData's
    // absolute root.
    TCustomDVNoteItemInfo(TCustomDVData* DVData, const QString& ASeqName);
    TCustomDVNoteItemInfo(TCustomDVData* DVData, const QString& ASeqName, int ATextStyleNo, int AStartFrom, bool AReset);
    ~TCustomDVNoteItemInfo() override;
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override = 0;

    // The note's text, owned by the note.
    TDVNoteData* Document() const { return FDocument.get(); }

    // The note's document follows the note: its main document becomes the new parent's absolute root.
    void WriteParentDVData(TCustomDVData* Value) override;
    // The note's document is the only document inside the note (first and last; none before or
    // after it, none chosen), so walks over the documents inside items reach it: the RTF writer's
    // list overrides and note check, enumeration and normalization. It keeps its own numbering.
    TCustomDVData* GetSubDVData(std::unique_ptr<TDVStoreSubDVData>& StoreState, TDVSubDVDataPos Position) override;
    // The number form is the style sheet's; a stored one is ignored.
    void WriteNumberType(TDVSeqType) override { }
    // What follows "\footnote" in RTF, and the anchor of the note's text in HTML for its position
    // in the sequence list.
    virtual QByteArray GetRTFNoteType() const = 0;
    virtual QByteArray GetHTMLAnchorName(int Index) const = 0;
    // The anchor for the note's current position in DVData's sequence list.
    QByteArray HTMLAnchorOf(TCustomDVData* DVData);

    // The document emptied and, with a Stream, the DVF read from the stream's start into it; false
    // when the stream does not read completely (what was read before stays).
    bool LoadDocument(QIODevice* Stream);
    // The document as DVF for an undo record: the document's DVF options without the style records
    // while it is written (restored afterwards, also after a failure). False when writing failed.
    bool SaveDocumentWithoutStyles(QIODevice& Stream);
    // Replaces the document by the DVF of Stream (none: the document is emptied) through the
    // containing document (ItemNo: the note's index there, -1 when not known), which may keep the
    // former document for undo; ReplaceDocumentEd does it as an editing operation of its own.
    // False, and nothing changes, for a stream that is not DVF the document can read, or when the
    // containing document refuses the change (a read-only editor).
    bool ReplaceDocument(QIODevice* Stream, int ItemNo);
    bool ReplaceDocumentEd(QIODevice* Stream);

    void Assign(const TCustomDVItemInfo& Source) override;
    // DVF: the label's four property lines, Reset, StartFrom, the name, the extra properties, and
    // last the document: one line of hexadecimal digits, or a binary block under dvfoSaveBinary.
    void SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, int ParaNo, const TDVRawByteString& Name,
        TDVMultiDrawItemPart* Part, bool ForceSameAsPrev) override;
    bool ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int ReadType, int LineNo, int LineCount,
        TDVRawByteString& Name, TDVFReadMode& ReadMode, TDVFReadState& ReadState, bool UTF8Strings,
        bool& AssStyleNameUsed) override;
    void SaveRTF(QIODevice& Stream, const QString& Path, TCustomDVData* DVData, int ItemNo, double TwipsPerPixel,
        int Level, TDVColorList& ColorList, TDVIntegerList* StyleToFont, TDVIntegerList* ListOverrideOffsetsList1,
        TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable) override;
    void FillRTFTables(TDVColorList& ColorList, TDVIntegerList* ListOverrideCountList, TCustomDVData* DVData) override;
    void SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, const TDVRawByteString& ItemText,
        const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor,
        TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList* Bullets) override;
    void MarkStylesInUse(TDVDeleteUnusedStylesData& Data) override;
    void UpdateStyles(TDVDeleteUnusedStylesData& Data) override;
    void MovingToUndoList(int ItemNo, TCustomDVData* DVData, TDVUndoInfo* AContainerUndoItem) override;
    void MovingFromUndoList(int ItemNo, TCustomDVData* DVData) override;

private:
    bool Replace(QIODevice* Stream, int ItemNo, bool Editing);
    // Reads the document's DVF from the last line of the record.
    bool ReadDocument(const QByteArray& s, bool Binary, TCustomDVData* DVData);
    std::unique_ptr<TDVNoteData> FDocument;
};

// The draw item of a footnote printed with per-page numbering (the printing layer's) answers the
// footnote's number on its page.
class IDVFootnoteDrawItem
{
public:
    virtual ~IDVFootnoteDrawItem() = default;
    virtual int FootnoteIndexOnPage() const = 0;
};

class TDVFootnoteItemInfo : public TCustomDVNoteItemInfo
{
public:
    explicit TDVFootnoteItemInfo(TCustomDVData* DVData);
    TDVFootnoteItemInfo(TCustomDVData* DVData, int ATextStyleNo, int AStartFrom, bool AReset);
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TDVFootnoteItemInfo>(DVData);
    }

    // The style sheet's footnote numbering (decimal without a style sheet).
    TDVSeqType ReadNumberType() const override;
    // Printed through a footnote draw item, the number on the page; otherwise Text.
    QString GetTextForPrinting(TCustomDVData* DVData, TDVDrawLineInfo* dli) const override;
    // Numbered per page, a footnote is measured with the number 4 in its form; otherwise with Text.
    QString GetTextForDVData(TCustomDVData* DVData) const override;
    // Numbered per page, the printing layer's footnote draw item.
    std::unique_ptr<TDVDrawLineInfo> CreatePrintingDrawItem(TCustomDVData* DVData, const TDVScreenAndDevice& sad) override;
    // Numbered per page on paper, the reference takes room for its number in the document too: no
    // footnote numbers higher on its page than in the document, so that the number it prints
    // there fits the room its line gave it.
    void OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas, TCustomDVData* DVData,
        const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool NoCaching, bool Reformatting) override;
    QByteArray GetRTFNoteType() const override { return " "; }
    QByteArray GetHTMLAnchorName(int Index) const override;

protected:
    bool PrintsNumberOnPage() const override { return NumberedPerPage(); }

private:
    bool NumberedPerPage() const;
};

// Every note inside the documents of Item (a table's cells, a note's text), at any depth, takes the
// main document of the document it stands in: Item moved into another document.
void DVReparentInnerNotes(TCustomDVItemInfo& Item);

class TDVEndnoteItemInfo : public TCustomDVNoteItemInfo
{
public:
    explicit TDVEndnoteItemInfo(TCustomDVData* DVData);
    TDVEndnoteItemInfo(TCustomDVData* DVData, int ATextStyleNo, int AStartFrom, bool AReset);
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TDVEndnoteItemInfo>(DVData);
    }

    // The style sheet's endnote numbering (lower roman without a style sheet).
    TDVSeqType ReadNumberType() const override;
    QByteArray GetRTFNoteType() const override { return "\\ftnalt "; }
    QByteArray GetHTMLAnchorName(int Index) const override;
};
