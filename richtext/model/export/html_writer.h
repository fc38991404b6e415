// What the two HTML writers share: the output and its encoding, the parts of a page, anchors, hyperlinks, item content and the HTML text of text items.
#pragma once

#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/export/save_options.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDVBackground;
class TDVMarkerItemInfo;
class TFontInfo;

// What the caller gives one HTML save besides the stream.
struct TDVHTMLSaveParams
{
    QString Path;
    QString Title;
    QString ImagesPrefix;
    TDVSaveOptions Options;
    TColor Color = clNone;
    int LeftMargin = 0;
    int TopMargin = 0;
    int RightMargin = 0;
    int BottomMargin = 0;
    const TDVBackground* Background = nullptr;
};

class TDVHTMLWriter
{
public:
    TDVHTMLWriter(TCustomDVData& Doc, QIODevice& Stream, const TDVHTMLSaveParams& Params, int& imgSaveNo,
        TDVHTMLBulletList* Bullets);
    virtual ~TDVHTMLWriter();
    TDVHTMLWriter(const TDVHTMLWriter&) = delete;
    TDVHTMLWriter& operator=(const TDVHTMLWriter&) = delete;

    // Writes the head, body and closing parts that the options leave in and hands everything to the
    // stream; a stream that refuses bytes raises EStreamError.
    void Save();

protected:
    virtual void WriteHead() = 0;
    virtual void WriteBody() = 0;
    virtual void WriteClosing() = 0;

    // Output. Pieces gather in a buffer that goes to the stream in large blocks.
    void Write(QByteArrayView Text)
    {
        FOut.append(Text);
        if (FOut.size() >= FlushSize)
            Flush();
    }
    void WriteLn(QByteArrayView Text)
    {
        Write(Text);
        Write("\r\n");
    }
    void Flush();
    // Text in the output encoding: UTF-8 under dvsoUTF8, else the style sheet's default code page.
    QByteArray Encode(const QString& Text) const;
    // The same for the value of a quoted attribute or the title: &, <, > and " as entities.
    QByteArray EncodeAttr(const QString& Text) const;
    bool Has(TDVSaveOption Option) const { return FParams.Options.Contains(Option); }
    QByteArray EmptyTagEnd() const { return Has(dvsoXHTML) ? " /" : ""; }

    // Parts of the head.
    // "UTF-8", the name of text style 0's charset, or empty.
    QByteArray CharsetName() const;
    void WriteXMLDeclaration();
    // "<head><title>...</title>" and the content-type line when the charset is known.
    void WriteTitleAndContentType();
    void WriteExtraCode(TDVHTMLSaveArea Area, bool CSSVersion);
    // The location of the saved background picture, or empty when there is none.
    QString SaveBackground();
    void WriteParaCode(int ItemNo, bool ParaStart, bool CSSVersion);

    // Parts of the body.
    // "<a name=...></a>" for a checkpoint, on a line of its own when asked; NameBase names unnamed
    // anchors.
    void WriteAnchor(const TDVCPInfo* Checkpoint, QByteArrayView NameBase, bool LineEndBefore, bool LineEndAfter);
    // Asks the owner for the hyperlink of a jump item and opens it; false when it gives neither a
    // target nor extras. AttrInPlaceOfClass (may be empty) goes first into the tag.
    bool WriteHyperlinkStart(int ItemNo, QByteArrayView AttrInPlaceOfClass);
    bool IsJump(const TCustomDVItemInfo& Item) const;
    // The text style whose text or associated style an item writes in, or -1 for a non-text item
    // without one.
    int TextStyleOf(const TCustomDVItemInfo& Item) const;
    // A style whose text is RTF code only is not written to HTML at all.
    bool IsRTFCodeOnly(int StyleNo) const;
    // "title=..." of the item's hint in the output encoding, or empty.
    QByteArray HintAttr(const TCustomDVItemInfo& Item) const;
    // Lets a writer that takes a stream (an item, the style sheet) write behind what is gathered.
    void WriteThrough(const std::function<void(QIODevice&)>& Writer);
    // A non-text item's HTML, from the owner's SaveItemToFile or its own SaveToHTML.
    void WriteItemContent(int ItemNo, TColor BackColor, bool UseCSS);
    // A text item's text as HTML; SymbolEntities turns text in the Symbol font into entities.
    void WriteItemText(int ItemNo, int StyleNo, bool SymbolEntities);
    // The footnote section, then the endnote section of the absolute root's page (nothing for any
    // other document): each with a separator line when it has notes, each note's anchor followed by
    // its document, which WriteNote writes with the body part of Options only (false: it could not).
    using TDVNoteBodyWriter = std::function<bool(TCustomDVData& Note, QIODevice& Stream, TDVSaveOptions Options)>;
    void WriteNoteSections(bool UseCSS, const TDVNoteBodyWriter& WriteNote);
    // Where a body walk stands in an HTML list.
    struct TListState
    {
        // The list marker whose list is open: a paragraph outside the list closes its levels from the
        // marker's level on, the next marker continues it. None while no list is open.
        const TDVMarkerItemInfo* OpenMarker = nullptr;
        // A list item element is open (closed at the next paragraph start, even one that opens
        // nothing, unless that paragraph is an item of a deeper level, which the item holds).
        bool ItemOpen = false;
        // The open list item was wrapped in a "div" for its paragraph's attributes.
        bool Wrapped = false;
        // A list holds only items: the list of a deeper level stands inside an item of the level
        // above, the open item or one that holds nothing else. What ends each holding item, from
        // level 0 on.
        std::vector<QByteArray> Holders;
    };
    // The item at ItemNo when it is a list marker whose list level exists, else none.
    TDVMarkerItemInfo* ListMarker(int ItemNo) const;
    // Ends List's open list item before the paragraph at ItemNo (the item count after the last),
    // unless that paragraph is an item of a deeper level of the same list, which the open item holds.
    void EndListItem(TListState& List, int ItemNo);
    // Moves List from its open HTML list (none: outside any list) to the list and level of Marker.
    void MoveList(TListState& List, const TDVMarkerItemInfo& Marker, bool UseCSS);
    // Closes every open level of List's HTML list.
    void CloseList(TListState& List, bool UseCSS);

    TCustomDVData& FDoc;
    const TDVStyle& FStyle;
    const TDVHTMLSaveParams& FParams;
    int& FImgSaveNo;
    TDVHTMLBulletList* FBullets;
    // The running number of anchors written in the body.
    int FAnchorNo = 0;

private:
    static constexpr qsizetype FlushSize = 1 << 20;
    // A text the owner supplied for an item: raw UTF-16 under dvsoUTF8, else 8-bit.
    void WriteSupplied(const TDVRawByteString& Text);
    // ANSI text escaped in its own code page.
    void WriteAnsiText(const QByteArray& Text, int CodePage, bool KeepAsCode);
    bool CodePageHasNoBreakSpace(int CodePage);

    QIODevice& FStream;
    QByteArray FOut;
    std::unique_ptr<TDVHTMLBulletList> FOwnBullets;
    int FCodePage;
    std::optional<std::pair<int, bool>> FNoBreakSpaceCodePage;

    // Closes the levels of List's open list deeper than Level, with the items holding them.
    void LeaveListLevels(TListState& List, int Level, bool UseCSS);
};

