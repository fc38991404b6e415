// The HTML page with a style sheet: "p" paragraphs and "span" runs that name the "dvps"/"dvts" classes of their styles, or carry their CSS inline.
#include "richtext/model/export/html_writer.h"

#include "richtext/model/export/html_text.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/styles/style_sheet.h"

#include <QBuffer>

namespace {

// What the style-sheet variant takes besides the common parameters.
struct TDVHTMLCSSParams
{
    QString ExtraStyles;
    QString ExternalCSS;
    QByteArray AnchorPrefix;
};

class TDVHTMLCSSWriter : public TDVHTMLWriter
{
public:
    TDVHTMLCSSWriter(TCustomDVData& Doc, QIODevice& Stream, const TDVHTMLSaveParams& Params,
        const TDVHTMLCSSParams& CSSParams, TColor& CurrentFileColor, int& imgSaveNo, TDVHTMLBulletList* Bullets)
        : TDVHTMLWriter(Doc, Stream, Params, imgSaveNo, Bullets), FCSS(CSSParams), FCurrentFileColor(CurrentFileColor)
    { }

private:
    void WriteHead() override;
    void WriteBody() override;
    void WriteClosing() override;

    // The paragraph attribute of an item: its class ("class=dvps%d"; none under dvsoInlineCSS or
    // for the page's own paragraph style) and the declarations of its style attribute (under
    // dvsoInlineCSS the paragraph style's, and the page break).
    struct TParagraphAttr
    {
        QByteArray Class;
        QByteArray Style;
        // The style attribute is written even without declarations (dvsoInlineCSS).
        bool HasStyle = false;
        // The attribute with further declarations in its style attribute.
        TParagraphAttr With(const QByteArray& Declarations) const;
        QByteArray Text() const;
    };

    void WriteBackgroundRules();
    // Closes the open list item or paragraph before the paragraph of ItemNo; after the last item
    // (ItemNo the item count) the open list as well.
    void CloseParagraph(int ItemNo);
    void OpenParagraph(int ItemNo);
    // A list marker with a list level: a paragraph with the level's indents when markers go as
    // text, else an item of its HTML list, which it opens or continues.
    void OpenMarkerParagraph(int ItemNo, TDVMarkerItemInfo& Marker);
    void WriteItem(int ItemNo);
    void CloseSpan();
    // "class=dvts%d" or the inline style of a text style. Made once per style.
    const QByteArray& TextStyleAttr(int StyleNo);
    // The paragraph attribute of an item; a list paragraph's inline style leaves out the left
    // indents, which its level gives. Made once per style.
    const TParagraphAttr& ParagraphAttr(const TCustomDVItemInfo& Item, bool ListLevel = false);
    bool IsSymbolFont(int StyleNo);
    // Declarations written by a style on one line, without the leading blank, for a style attribute.
    QByteArray InlineDeclarations(const std::function<void(QIODevice&)>& Writer) const;

    const TDVHTMLCSSParams& FCSS;
    TColor& FCurrentFileColor;
    TListState FList;
    bool FParagraphOpen = false;
    // The open paragraph is a "div" (an item that may not stand in "p"), with an inner alignment "div".
    bool FParagraphIsDiv = false;
    bool FInnerAlignDiv = false;
    // The text style of the open span, -1 when none is open.
    int FSpanStyle = -1;
    // Text style 0 is the page's own font: its runs need no span.
    bool FStyle0WithoutSpan = false;
    std::vector<std::optional<QByteArray>> FTextStyleAttrs;
    // Per paragraph style: without and with a page break, each outside and inside a list.
    std::vector<std::optional<TParagraphAttr>> FParagraphAttrs[4];
    std::vector<std::optional<bool>> FSymbolFonts;
};

void TDVHTMLCSSWriter::WriteHead()
{
    if (Has(dvsoXHTML)) {
        WriteXMLDeclaration();
        WriteLn("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">");
        WriteLn("<html xmlns=\"http://www.w3.org/1999/xhtml\">");
    } else {
        WriteLn("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
        Write("<html>");
    }
    WriteTitleAndContentType();
    WriteLn("<meta http-equiv=\"Content-Style-Type\" content=\"text/css\"" + EmptyTagEnd() + ">");
    Write("<style type=\"text/css\">");
    WriteLn(Has(dvsoXHTML) ? "" : "<!--");
    WriteLn("body {");
    WriteLn("  margin: " + QByteArray::number(FParams.TopMargin) + "px " + QByteArray::number(FParams.RightMargin)
        + "px " + QByteArray::number(FParams.BottomMargin) + "px " + QByteArray::number(FParams.LeftMargin) + "px;");
    if (FParams.Color != clNone)
        WriteLn("  background-color: " + DVGetHTMLRGBStr(FParams.Color, false) + ";");
    WriteBackgroundRules();
    WriteLn("}");
    const bool inlineCSS = Has(dvsoInlineCSS);
    if (FCSS.ExternalCSS.isEmpty() && !inlineCSS) {
        TDVSaveCSSOptions options;
        options.Set(dvcssNoDefCSSStyle, Has(dvsoNoDefCSSStyle));
        options.Set(dvcssUTF8, Has(dvsoUTF8));
        options.Set(dvcssDefault0Style, Has(dvsoDefault0Style));
        WriteThrough([&](QIODevice& Stream) { FStyle.SaveCSSToStream(Stream, options); });
    }
    if (!FCSS.ExtraStyles.isEmpty())
        WriteLn(Encode(FCSS.ExtraStyles));
    if (!Has(dvsoXHTML))
        Write("-->");
    WriteLn("</style>");
    if (!FCSS.ExternalCSS.isEmpty() && !inlineCSS)
        WriteLn("<link type=\"text/css\" href=\"" + EncodeAttr(FCSS.ExternalCSS) + "\" rel=\"stylesheet\"" + EmptyTagEnd()
            + ">");
    WriteExtraCode(dv_thms_Head, true);
    WriteLn("</head>");
    Write("<body");
    const QByteArray bodyAttribute = Encode(FDoc.GetExtraHTMLCode(dv_thms_BodyAttribute, true));
    if (!bodyAttribute.isEmpty())
        Write(" " + bodyAttribute);
    WriteLn(">");
    WriteExtraCode(dv_thms_Body, true);
}

void TDVHTMLCSSWriter::WriteBackgroundRules()
{
    const QString location = SaveBackground();
    if (location.isEmpty())
        return;
    struct TRule
    {
        const char* Repeat;
        const char* Attachment;
        const char* Position;
    };
    // By background style, from bsNoBitmap on.
    static const TRule rules[BackgroundStyleCount] = {{nullptr, nullptr, nullptr},
        {"no-repeat", "fixed", "center center"}, {"repeat", "fixed", nullptr}, {"repeat", "scroll", nullptr},
        {"no-repeat", "fixed", "center center"}, {"no-repeat", "fixed", "top left"},
        {"no-repeat", "fixed", "top right"}, {"no-repeat", "fixed", "bottom left"},
        {"no-repeat", "fixed", "bottom right"}};
    const TRule& rule = rules[FParams.Background->Style];
    WriteLn("  background-image: url(\"" + EncodeAttr(location) + "\");");
    WriteLn(QByteArray("  background-repeat: ") + rule.Repeat + ";");
    WriteLn(QByteArray("  background-attachment: ") + rule.Attachment + ";");
    if (rule.Position)
        WriteLn(QByteArray("  background-position: ") + rule.Position + ";");
}

void TDVHTMLCSSWriter::WriteBody()
{
    FAnchorNo = 0;
    FList = {};
    FParagraphOpen = FParagraphIsDiv = FInnerAlignDiv = false;
    FSpanStyle = -1;
    const TFontInfos& texts = FStyle.TextStyles();
    FStyle0WithoutSpan =
        texts.Count() > 0 && !texts[0].Jump && texts[0].BackColor == clNone && !Has(dvsoNoDefCSSStyle);
    for (int i = 0; i < FDoc.ItemCount(); ++i)
        WriteItem(i);
    CloseParagraph(FDoc.ItemCount());
    WriteAnchor(FDoc.NotAddedCP.get(), FCSS.AnchorPrefix, false, true);
    WriteNoteSections(true, [&](TCustomDVData& Note, QIODevice& Stream, TDVSaveOptions Options) {
        TColor color = FParams.Color;
        return Note.SaveHTMLToStreamEx(Stream, FParams.Path, QString(), FParams.ImagesPrefix, QString(), QString(),
            QString(), Options, FParams.Color, color, FImgSaveNo, 0, 0, 0, 0, nullptr, FBullets);
    });
}

void TDVHTMLCSSWriter::WriteClosing()
{
    Write("\r\n");
    WriteExtraCode(dv_thms_End, true);
    WriteLn("</body></html>");
}

void TDVHTMLCSSWriter::CloseParagraph(int ItemNo)
{
    if (FList.ItemOpen) {
        EndListItem(FList, ItemNo);
        WriteParaCode(ItemNo, false, true);
    } else if (FParagraphOpen) {
        if (FParagraphIsDiv) {
            if (FInnerAlignDiv)
                Write("</div>");
            WriteLn("</div>");
        } else {
            WriteLn("</p>");
        }
        WriteParaCode(ItemNo, false, true);
        FParagraphOpen = FParagraphIsDiv = FInnerAlignDiv = false;
    }
    if (ItemNo >= FDoc.ItemCount())
        CloseList(FList, true);
}

void TDVHTMLCSSWriter::OpenParagraph(int ItemNo)
{
    const TCustomDVItemInfo& item = *FDoc.GetItem(ItemNo);
    // A break stands between paragraphs and leaves an open list open.
    if (item.StyleNo == dvsBreak)
        return;
    if (TDVMarkerItemInfo* marker = ListMarker(ItemNo)) {
        OpenMarkerParagraph(ItemNo, *marker);
        return;
    }
    // Any other paragraph (a marker without a level too) stands outside lists.
    CloseList(FList, true);
    WriteParaCode(ItemNo, true, true);
    const QByteArray attr = ParagraphAttr(item).Text();
    const QByteArray spacedAttr = attr.isEmpty() ? QByteArray() : " " + attr;
    if (item.GetBoolValue(dvbpNoHTML_P)) {
        Write("<div" + spacedAttr + ">");
        FParagraphIsDiv = true;
        const TDVAlignment alignment = FStyle.ParaStyles()[item.ParaNo].Alignment;
        if (!Has(dvsoXHTML) && (alignment == dvaRight || alignment == dvaCenter)) {
            Write(alignment == dvaRight ? "<div align=right>" : "<div align=center>");
            FInnerAlignDiv = true;
        }
    } else {
        Write("<p" + spacedAttr + ">");
    }
    FParagraphOpen = true;
}

void TDVHTMLCSSWriter::OpenMarkerParagraph(int ItemNo, TDVMarkerItemInfo& Marker)
{
    const TDVListLevel& level = *Marker.GetLevelInfo(&FStyle);
    if (Has(dvsoMarkersAsText)) {
        // No list is opened while markers go as text.
        CloseList(FList, true);
        WriteParaCode(ItemNo, true, true);
        const TParagraphAttr& attr = ParagraphAttr(Marker, true);
        const QByteArray indent = level.GetIndentCSSForTextVersion();
        if (attr.Class.isEmpty())
            Write("<p style=\"" + attr.Style + " " + indent + "\">");
        else
            Write("<p " + attr.With(indent).Text() + ">");
        FParagraphOpen = true;
        return;
    }
    MoveList(FList, Marker, true);
    WriteParaCode(ItemNo, true, true);
    FList.ItemOpen = true;
    QByteArray item = "<li";
    if (level.HasNumbering())
        item += " value=" + DVHTMLIntAttrValue(Marker.Counter, FParams.Options);
    // The item's own style joins the paragraph's style attribute: an element has one.
    const QByteArray itemStyle = Marker.GetLICSSDeclarations(&FDoc, ItemNo, FParams.Path, FParams.ImagesPrefix,
        FImgSaveNo, FCurrentFileColor, FParams.Options, FBullets);
    const QByteArray attr = ParagraphAttr(Marker, true).With(itemStyle).Text();
    if (!attr.isEmpty())
        item += " " + attr;
    Write(item + ">");
}

void TDVHTMLCSSWriter::WriteItem(int ItemNo)
{
    const TCustomDVItemInfo& item = *FDoc.GetItem(ItemNo);
    if (!item.SameAsPrev()) {
        if (!FParagraphOpen && !FList.ItemOpen)
            Write("\r\n");
        if (item.BR()) {
            Write("<br" + EmptyTagEnd() + ">");
        } else {
            CloseParagraph(ItemNo);
            const TColor paraColor = FStyle.ParaStyles()[item.ParaNo].Background.Color;
            FCurrentFileColor = paraColor == clNone ? FParams.Color : paraColor;
            OpenParagraph(ItemNo);
        }
    }
    // A line end after the anchor of an item inside a line would show as a blank between its words.
    WriteAnchor(item.Checkpoint.get(), FCSS.AnchorPrefix, false, !item.SameAsPrev());
    const int styleNo = TextStyleOf(item);
    if (styleNo < 0) {
        const bool hyperlink = IsJump(item) && WriteHyperlinkStart(ItemNo, {});
        WriteItemContent(ItemNo, FCurrentFileColor, true);
        if (hyperlink)
            Write("</a>");
        return;
    }
    if (IsRTFCodeOnly(styleNo))
        return;
    bool hyperlink = false;
    if (IsJump(item)) {
        CloseSpan();
        hyperlink = WriteHyperlinkStart(ItemNo, TextStyleAttr(styleNo));
    }
    QByteArray hint;
    if (!hyperlink) {
        if (styleNo != FSpanStyle) {
            CloseSpan();
            if (styleNo != 0 || !FStyle0WithoutSpan || Has(dvsoInlineCSS)) {
                Write("<span " + TextStyleAttr(styleNo) + ">");
                FSpanStyle = styleNo;
            }
        }
        hint = HintAttr(item);
        if (!hint.isEmpty())
            Write("<span " + hint + ">");
    }
    if (item.StyleNo < 0)
        WriteItemContent(ItemNo, FCurrentFileColor, true);
    else
        WriteItemText(ItemNo, styleNo, IsSymbolFont(styleNo));
    if (!hint.isEmpty())
        Write("</span>");
    if (hyperlink) {
        Write("</a>");
    } else if (FSpanStyle >= 0) {
        // A run of items in one style shares its span, unless the style is a hyperlink style.
        const TCustomDVItemInfo* next = ItemNo + 1 < FDoc.ItemCount() ? FDoc.GetItem(ItemNo + 1) : nullptr;
        const bool keepOpen = next && next->SameAsPrev() && TextStyleOf(*next) == styleNo
            && !FStyle.TextStyles()[styleNo].Jump;
        if (!keepOpen)
            CloseSpan();
    }
}

void TDVHTMLCSSWriter::CloseSpan()
{
    if (FSpanStyle < 0)
        return;
    Write("</span>");
    FSpanStyle = -1;
}

QByteArray TDVHTMLCSSWriter::InlineDeclarations(const std::function<void(QIODevice&)>& Writer) const
{
    QByteArray css;
    QBuffer buffer(&css);
    buffer.open(QIODevice::WriteOnly);
    Writer(buffer);
    buffer.close();
    return DVEscapeHTMLAttrValueA(css.trimmed());
}

const QByteArray& TDVHTMLCSSWriter::TextStyleAttr(int StyleNo)
{
    if (size_t(StyleNo) >= FTextStyleAttrs.size())
        FTextStyleAttrs.resize(size_t(StyleNo) + 1);
    std::optional<QByteArray>& attr = FTextStyleAttrs[size_t(StyleNo)];
    if (!attr) {
        if (Has(dvsoInlineCSS)) {
            const TFontInfo& style = FStyle.TextStyles()[StyleNo];
            attr = "style=\""
                + InlineDeclarations([&](QIODevice& Stream) { style.SaveCSSToStream(Stream, nullptr, false, Has(dvsoUTF8)); })
                + "\"";
        } else {
            attr = "class=" + DVHTMLStrAttrValue("dvts" + QByteArray::number(StyleNo), FParams.Options);
        }
    }
    return *attr;
}

const TDVHTMLCSSWriter::TParagraphAttr& TDVHTMLCSSWriter::ParagraphAttr(const TCustomDVItemInfo& Item, bool ListLevel)
{
    const int paraNo = std::max(Item.ParaNo, 0);
    const bool pageBreak = Item.PageBreakBefore();
    std::vector<std::optional<TParagraphAttr>>& attrs = FParagraphAttrs[(pageBreak ? 2 : 0) + (ListLevel ? 1 : 0)];
    if (size_t(paraNo) >= attrs.size())
        attrs.resize(size_t(paraNo) + 1);
    std::optional<TParagraphAttr>& attr = attrs[size_t(paraNo)];
    if (attr)
        return *attr;
    attr.emplace();
    if (Has(dvsoInlineCSS)) {
        const TParaInfo& para = FStyle.ParaStyles()[paraNo];
        attr->Style = InlineDeclarations(
            [&](QIODevice& Stream) { para.SaveCSSToStream(Stream, nullptr, false, false, ListLevel); });
        attr->HasStyle = true;
    } else if (paraNo > 0 || Has(dvsoNoDefCSSStyle)) {
        attr->Class = "class=" + DVHTMLStrAttrValue("dvps" + QByteArray::number(paraNo), FParams.Options);
    }
    if (pageBreak)
        *attr = attr->With("page-break-before: always;");
    return *attr;
}

TDVHTMLCSSWriter::TParagraphAttr TDVHTMLCSSWriter::TParagraphAttr::With(const QByteArray& Declarations) const
{
    if (Declarations.isEmpty())
        return *this;
    TParagraphAttr attr = *this;
    attr.Style += (attr.Style.isEmpty() ? "" : " ") + Declarations;
    attr.HasStyle = true;
    return attr;
}

QByteArray TDVHTMLCSSWriter::TParagraphAttr::Text() const
{
    if (!HasStyle)
        return Class;
    return Class + (Class.isEmpty() ? "" : " ") + "style=\"" + Style + "\"";
}

bool TDVHTMLCSSWriter::IsSymbolFont(int StyleNo)
{
    if (size_t(StyleNo) >= FSymbolFonts.size())
        FSymbolFonts.resize(size_t(StyleNo) + 1);
    std::optional<bool>& symbol = FSymbolFonts[size_t(StyleNo)];
    if (!symbol)
        symbol = FStyle.TextStyles()[StyleNo].FontName.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
    return *symbol;
}

} // namespace

bool TCustomDVData::SaveHTMLToStreamEx(QIODevice& Stream, const QString& Path, const QString& Title,
    const QString& ImagesPrefix, const QString& ExtraStyles, const QString& ExternalCSS, const QString& CPPrefix,
    TDVSaveOptions Options, TColor Color, TColor& CurrentFileColor, int& imgSaveNo, int LeftMargin, int TopMargin,
    int RightMargin, int BottomMargin, const TDVBackground* Background, TDVHTMLBulletList* Bullets)
{
    if (!GetDVStyle())
        return false;
    CurrentFileColor = Color;
    try {
        const TDVHTMLSaveParams params{
            Path, Title, ImagesPrefix, Options, Color, LeftMargin, TopMargin, RightMargin, BottomMargin, Background};
        const QString prefix = CPPrefix.isEmpty() ? QStringLiteral("DocViewCheckpoint") : CPPrefix;
        const TDVHTMLCSSParams cssParams{ExtraStyles, ExternalCSS,
            DVWideToHTMLStr(DVEscapeHTMLAttrValue(prefix), Options, int(GetDVStyle()->DefCodePage))};
        TDVHTMLCSSWriter(*this, Stream, params, cssParams, CurrentFileColor, imgSaveNo, Bullets).Save();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
