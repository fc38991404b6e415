// The HTML page with font tags: "div" paragraphs, every text run in the font, style and script tags of its text style.
#include "richtext/model/export/html_writer.h"

#include "richtext/model/export/html_text.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/styles/style_sheet.h"

namespace {

class TDVHTMLPlainWriter : public TDVHTMLWriter
{
public:
    using TDVHTMLWriter::TDVHTMLWriter;

private:
    void WriteHead() override;
    void WriteBody() override;
    void WriteClosing() override;

    // Closes the open list item or paragraph before the paragraph of ItemNo; after the last item
    // (ItemNo the item count) the open list as well.
    void CloseParagraph(int ItemNo);
    void OpenParagraph(int ItemNo);
    // A list marker with a list level, unless markers go as text, opens or continues its HTML list
    // and opens a list item.
    void OpenListItem(int ItemNo, const TDVMarkerItemInfo& Marker);
    QByteArray ParagraphAttrs(const TCustomDVItemInfo& Item) const;
    QByteArray PageBreakAttr(const TCustomDVItemInfo& Item) const;
    void WriteItem(int ItemNo);
    // The tags of a run's text style relative to the page's font, made once per style.
    const QByteArray& OpenTags(int StyleNo);
    const QByteArray& CloseTags(int StyleNo);
    void MakeTags(int StyleNo);

    TListState FList;
    bool FParagraphOpen = false;
    std::vector<std::optional<std::pair<QByteArray, QByteArray>>> FTags;
    TCustomDVFontInfo FPageFont;
};

void TDVHTMLPlainWriter::WriteHead()
{
    if (Has(dvsoXHTML))
        WriteXMLDeclaration();
    Write("<html>");
    WriteTitleAndContentType();
    WriteExtraCode(dv_thms_Head, false);
    WriteLn("</head>");
    Write("<body");
    if (FParams.Color != clNone)
        Write(" bgcolor=" + DVGetHTMLRGBStr(FParams.Color, true));
    const QString background = SaveBackground();
    if (!background.isEmpty()) {
        Write(" background=\"" + EncodeAttr(background) + "\"");
        if (FParams.Background->Style != bsTiledAndScrolled)
            Write(" bgproperties=" + DVHTMLStrAttrValue("fixed", FParams.Options));
    }
    const QByteArray bodyAttribute = Encode(FDoc.GetExtraHTMLCode(dv_thms_BodyAttribute, false));
    if (!bodyAttribute.isEmpty())
        Write(" " + bodyAttribute);
    WriteLn(" leftmargin=" + DVHTMLIntAttrValue(FParams.LeftMargin, FParams.Options)
        + " topmargin=" + DVHTMLIntAttrValue(FParams.TopMargin, FParams.Options)
        + " rightmargin=" + DVHTMLIntAttrValue(FParams.RightMargin, FParams.Options)
        + " bottommargin=" + DVHTMLIntAttrValue(FParams.BottomMargin, FParams.Options) + ">");
    WriteExtraCode(dv_thms_Body, false);
}

void TDVHTMLPlainWriter::WriteBody()
{
    FAnchorNo = 0;
    FList = {};
    FParagraphOpen = false;
    FTags.assign(size_t(FStyle.TextStyles().Count()), std::nullopt);
    DVGetHTMLPageFont(FStyle.TextStyles()[0], FParams.Options, FPageFont);
    // The page carries style 0's font around its paragraphs; a tag that may not span them (bold and
    // the others) goes with each run.
    const bool pageFont = !Has(dvsoDefault0Style);
    if (pageFont)
        WriteLn(Encode(DVGetHTMLFontOpenTags(FPageFont, FPageFont, false, FParams.Options)));
    for (int i = 0; i < FDoc.ItemCount(); ++i)
        WriteItem(i);
    CloseParagraph(FDoc.ItemCount());
    if (pageFont)
        WriteLn(Encode(DVGetHTMLFontCloseTags(FPageFont, FPageFont, false)));
    WriteAnchor(FDoc.NotAddedCP.get(), "DocViewCheckpoint", false, true);
    WriteNoteSections(false, [&](TCustomDVData& Note, QIODevice& Stream, TDVSaveOptions Options) {
        return Note.SaveHTMLToStream(Stream, FParams.Path, QString(), FParams.ImagesPrefix, Options, FParams.Color,
            FImgSaveNo, 0, 0, 0, 0, nullptr, FBullets);
    });
}

void TDVHTMLPlainWriter::WriteClosing()
{
    WriteExtraCode(dv_thms_End, false);
    WriteLn("</body></html>");
}

void TDVHTMLPlainWriter::CloseParagraph(int ItemNo)
{
    if (FList.ItemOpen) {
        EndListItem(FList, ItemNo);
        WriteParaCode(ItemNo, false, false);
    } else if (FParagraphOpen) {
        WriteLn("</div>");
        WriteParaCode(ItemNo, false, false);
        FParagraphOpen = false;
    }
    if (ItemNo >= FDoc.ItemCount())
        CloseList(FList, false);
}

void TDVHTMLPlainWriter::OpenParagraph(int ItemNo)
{
    const TCustomDVItemInfo& item = *FDoc.GetItem(ItemNo);
    // A break stands between paragraphs and leaves an open list open.
    if (item.StyleNo == dvsBreak)
        return;
    if (TDVMarkerItemInfo* marker = Has(dvsoMarkersAsText) ? nullptr : ListMarker(ItemNo)) {
        OpenListItem(ItemNo, *marker);
        return;
    }
    // Any other paragraph (a marker without a level or written as text too) stands outside lists.
    CloseList(FList, false);
    WriteParaCode(ItemNo, true, false);
    Write("<div" + ParagraphAttrs(item) + ">");
    FParagraphOpen = true;
}

void TDVHTMLPlainWriter::OpenListItem(int ItemNo, const TDVMarkerItemInfo& Marker)
{
    MoveList(FList, Marker, false);
    WriteParaCode(ItemNo, true, false);
    // The paragraph's alignment, direction and page break go to a "div" around the item.
    const QByteArray attrs = ParagraphAttrs(Marker);
    FList.ItemOpen = true;
    FList.Wrapped = !attrs.isEmpty();
    if (FList.Wrapped)
        Write("<div" + attrs + ">");
    if (Marker.GetLevelInfo(&FStyle)->HasNumbering())
        Write("<li value=" + DVHTMLIntAttrValue(Marker.Counter, FParams.Options) + PageBreakAttr(Marker) + ">");
    else
        Write("<li" + PageBreakAttr(Marker) + ">");
}

QByteArray TDVHTMLPlainWriter::ParagraphAttrs(const TCustomDVItemInfo& Item) const
{
    const TParaInfo& para = FStyle.ParaStyles()[Item.ParaNo];
    QByteArray attrs;
    switch (para.Alignment) {
    case dvaRight:
        attrs += " align=" + DVHTMLStrAttrValue("right", FParams.Options);
        break;
    case dvaCenter:
        attrs += " align=" + DVHTMLStrAttrValue("center", FParams.Options);
        break;
    case dvaJustify:
        attrs += " align=" + DVHTMLStrAttrValue("justify", FParams.Options);
        break;
    case dvaLeft:
        break;
    }
    if (para.BiDiMode == dvbdLeftToRight)
        attrs += " dir=" + DVHTMLStrAttrValue("LTR", FParams.Options);
    else if (para.BiDiMode == dvbdRightToLeft)
        attrs += " dir=" + DVHTMLStrAttrValue("RTL", FParams.Options);
    return attrs + PageBreakAttr(Item);
}

QByteArray TDVHTMLPlainWriter::PageBreakAttr(const TCustomDVItemInfo& Item) const
{
    return Item.PageBreakBefore() && Has(dvsoForceNonTextCSS) ? " style=\"page-break-before: always;\"" : "";
}

void TDVHTMLPlainWriter::WriteItem(int ItemNo)
{
    const TCustomDVItemInfo& item = *FDoc.GetItem(ItemNo);
    if (!item.SameAsPrev()) {
        if (item.BR()) {
            Write("<br" + EmptyTagEnd() + ">");
        } else {
            CloseParagraph(ItemNo);
            OpenParagraph(ItemNo);
        }
    }
    // Line ends around the anchor of an item inside a line would show as a blank between its words.
    WriteAnchor(item.Checkpoint.get(), "DocViewCheckpoint", !item.SameAsPrev(), !item.SameAsPrev());
    const int styleNo = TextStyleOf(item);
    if (styleNo >= 0 && IsRTFCodeOnly(styleNo))
        return;
    const bool hyperlink = IsJump(item) && WriteHyperlinkStart(ItemNo, {});
    if (styleNo < 0) {
        WriteItemContent(ItemNo, FParams.Color, false);
        if (item.StyleNo == dvsBreak)
            Write("\r\n");
    } else {
        const QByteArray title = hyperlink ? QByteArray() : HintAttr(item);
        if (!title.isEmpty())
            Write("<span " + title + ">");
        Write(OpenTags(styleNo));
        if (item.StyleNo < 0)
            WriteItemContent(ItemNo, FParams.Color, false);
        else
            WriteItemText(ItemNo, styleNo, false);
        Write(CloseTags(styleNo));
        if (!title.isEmpty())
            Write("</span>");
    }
    if (hyperlink)
        Write("</a>");
}

const QByteArray& TDVHTMLPlainWriter::OpenTags(int StyleNo)
{
    MakeTags(StyleNo);
    return FTags[size_t(StyleNo)]->first;
}

const QByteArray& TDVHTMLPlainWriter::CloseTags(int StyleNo)
{
    MakeTags(StyleNo);
    return FTags[size_t(StyleNo)]->second;
}

void TDVHTMLPlainWriter::MakeTags(int StyleNo)
{
    if (size_t(StyleNo) >= FTags.size())
        FTags.resize(size_t(StyleNo) + 1);
    if (FTags[size_t(StyleNo)])
        return;
    const TFontInfo& style = FStyle.TextStyles()[StyleNo];
    FTags[size_t(StyleNo)] = std::make_pair(Encode(DVGetHTMLFontOpenTags(style, FPageFont, true, FParams.Options)),
        Encode(DVGetHTMLFontCloseTags(style, FPageFont, true)));
}

} // namespace

bool TCustomDVData::SaveHTMLToStream(QIODevice& Stream, const QString& Path, const QString& Title,
    const QString& ImagesPrefix, TDVSaveOptions Options, TColor Color, int& imgSaveNo, int LeftMargin, int TopMargin,
    int RightMargin, int BottomMargin, const TDVBackground* Background, TDVHTMLBulletList* Bullets)
{
    if (!GetDVStyle())
        return false;
    try {
        const TDVHTMLSaveParams params{
            Path, Title, ImagesPrefix, Options, Color, LeftMargin, TopMargin, RightMargin, BottomMargin, Background};
        TDVHTMLPlainWriter(*this, Stream, params, imgSaveNo, Bullets).Save();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
