// The RTF writer's walk over a document: paragraph and character words, text with its escapes, bookmarks, hyperlink fields and items.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class TCustomDVData;
class TCustomDVItemInfo;
class TDVColorList;
class TDVIntegerList;
class TDVListLevel;
class TDVRTFFontTable;
class TDVStyle;

// The tables one export shares with the documents nested in it and with the items.
struct TDVRTFTables
{
    TDVColorList* ColorList = nullptr;
    TDVIntegerList* StyleToFont = nullptr;
    TDVIntegerList* ListOverrideOffsetsList1 = nullptr;
    TDVIntegerList* ListOverrideOffsetsList2 = nullptr;
    TDVRTFFontTable* FontTable = nullptr;
};

// Whether the RTF an item writes of itself ends its paragraph (a horizontal line writes its own
// "\par"), so that the paragraph after it, or the end of the document, needs none.
bool DVRTFItemEndsParagraph(const TCustomDVItemInfo& Item);
// Whether the last line of a document, after lines before it, holds nothing but empty text and list
// markers (a reader makes a paragraph's marker for its first item): at the end of a note or a cell
// a reader sees such a line only when "\par" closes it.
bool DVRTFLastLineNeedsPar(const TCustomDVData& Data);
// A length in pixels as twips.
int DVRTFTwips(double Pixels, double tpp);
// The width, in twips, of the text area of the page the RTF of Data's root document declares: its
// page set-up, or the A4 page the writer declares without one; when no page is written, the page
// readers take by default (8.5 inches wide, margins of 1.25 inches).
int DVRTFTextWidth(const TCustomDVData& Data);

class TDVRTFBodyWriter
{
public:
    // Level is the table nesting depth written into paragraphs ("\itap").
    TDVRTFBodyWriter(TCustomDVData& Data, QIODevice& Stream, const QString& Path, int Level, const TDVRTFTables& Tables,
        double tpp);

    // The words of paragraph style ParaNo, with the level of a list marker when given; outside the
    // style sheet the style (and the level) become current.
    void WriteParaProps(int ParaNo, const TDVListLevel* ListLevel, bool InStyleSheet);
    // The words of a text style after "\plain "; a number beyond the styles is written as style 0.
    void WriteCharProps(int StyleNo, bool InStyleSheet);
    // The items of the save range (the selection when SelectionOnly). Outermost: the call that
    // writes the whole document, where a selection may start inside a list paragraph. Answers
    // false when no closing "\par" is due: the range ends inside a paragraph, or with a horizontal
    // line, which ends its paragraph itself.
    bool WriteBody(bool SelectionOnly, bool Outermost);

private:
    void Write(const QByteArray& s);
    const TDVStyle& Style() const;
    // The level record of the list marker at ItemNo, or none (also for other items).
    const TDVListLevel* MarkerLevel(int ItemNo) const;
    bool ParaIsRightToLeft() const;
    // "\s%d" for a standard paragraph style when the style sheet is written.
    void WriteParaStyleNo(int ParaNo);
    // Bookmark of a checkpoint name (unnamed ones are numbered).
    void WriteBookmark(const QString& Name);
    // Opens the hyperlink field of a jump item; false when it has no target.
    bool OpenHyperlink(int ItemNo, const TCustomDVItemInfo& Item);
    void WriteNonTextItem(int ItemNo, TCustomDVItemInfo& Item);
    void WriteTextItem(int ItemNo, TCustomDVItemInfo& Item, int TextStyleNo, int StartOffs, int EndOffs);
    // The code page of the 8-bit duplicates of text in a text style: that of the character set the
    // font table gives its font.
    int FontCodePage(int TextStyleNo) const;
    // The paragraph of the first written item, when that item does not start it.
    void StartInsideParagraph(int ItemNo);
    void StartParagraphLine(int ItemNo, TCustomDVItemInfo& Item, bool FirstWritten);

    TCustomDVData& FData;
    QIODevice& FStream;
    QString FPath;
    int FLevel;
    TDVRTFTables FTables;
    double Ftpp;
    bool FSaveStyleSheet;
    bool FDuplicateUnicode;
    int FDefCodePage;

    int FCurParaNo = -1;
    const TDVListLevel* FCurLevel = nullptr;
    int FCurTextStyleNo = -1;
    int FBookmarkNo = 0;
    bool FParaStartedWithMarker = false;
    // The last item written ended its paragraph with its own "\par".
    bool FParagraphEnded = false;
};
