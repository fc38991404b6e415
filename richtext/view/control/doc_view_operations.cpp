// The viewer's document operations: building, loading and saving with the control's settings.
#include "richtext/view/control/custom_doc_view.h"

#include "platform/event_guard.h"
#include "richtext/model/document/rtf_read_properties.h"
#include "richtext/model/storage/layout_info.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "platform/whole_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <exception>

namespace {

// A copy of a header or footer document in a hidden viewer that uses Owner's style sheet, so that
// the RTF writer finds every style it refers to there.
std::unique_ptr<TCustomDocView> CopyWithStyleSheet(TCustomDocView& Owner, TCustomDVData& Source)
{
    auto copy = std::make_unique<TDocView>(Owner.parentWidget());
    copy->hide();
    copy->SetStyle(Owner.Style());
    copy->resize(Owner.width(), copy->height());
    copy->Options = Owner.Options;
    copy->DVFOptions = Owner.DVFOptions;
    copy->RTFOptions = Owner.RTFOptions;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    Source.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
    buffer.seek(0);
    copy->InsertDVFFromStream(buffer, 0);
    return copy;
}

} // namespace

void TCustomDocView::AddNLRTag(const TDVRawByteString& s, int StyleNo, int ParaNo, const TDVTag& Tag)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AddNLRTag(s, StyleNo, ParaNo, Tag);
}

void TCustomDocView::AddNLWTag(const QString& s, int StyleNo, int ParaNo, const TDVTag& Tag)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AddNLWTag(s, StyleNo, ParaNo, Tag);
}

void TCustomDocView::AddNLATag(const QByteArray& s, int StyleNo, int ParaNo, const TDVTag& Tag)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AddNLATag(s, StyleNo, ParaNo, Tag);
}

bool TCustomDocView::AddTextNLR(const TDVRawByteString& s, int StyleNo, int FirstParaNo, int OtherParaNo)
{
    const TLiveSpellingPause pause(*this);
    return DVData()->AddTextNLR(s, StyleNo, FirstParaNo, OtherParaNo, 0);
}

bool TCustomDocView::AddTextNLA(const QByteArray& s, int StyleNo, int FirstParaNo, int OtherParaNo)
{
    const TLiveSpellingPause pause(*this);
    return DVData()->AddTextNLA(s, StyleNo, FirstParaNo, OtherParaNo, 0);
}

bool TCustomDocView::AddTextBlockNLA(const QByteArray& s, int StyleNo, int ParaNo)
{
    const TLiveSpellingPause pause(*this);
    return DVData()->AddTextBlockNLA(s, StyleNo, ParaNo, 0);
}

void TCustomDocView::AddTextNLW(const QString& s, int StyleNo, int FirstParaNo, int OtherParaNo, bool DefAsSingleParagraph)
{
    const TLiveSpellingPause pause(*this);
    TDocViewDVData* data = DVData();
    const TDVRawByteString bytes = DVUWideToRaw(s);
    int paraNo = FirstParaNo;
    if (FStyle && FirstParaNo == -1 && (StyleNo < 0 || StyleNo == 0x7FFFFFFF))
        paraNo = data->ItemCount() > 0 ? data->GetItem(data->ItemCount() - 1)->ParaNo : 0;
    const int styleNo = FStyle ? data->GetActualStyle2(StyleNo, paraNo) : StyleNo;
    if (!FStyle || DVIsUnicodeStyle(FStyle, styleNo)) {
        data->AddTextNLWRaw(bytes, StyleNo, FirstParaNo, OtherParaNo, DefAsSingleParagraph);
        return;
    }
    const QByteArray text = DVURawToAnsi(data->GetStyleCodePage(styleNo), bytes);
    if (DefAsSingleParagraph)
        data->AddTextBlockNLA(text, StyleNo, FirstParaNo, 0);
    else
        data->AddTextNLA(text, StyleNo, FirstParaNo, OtherParaNo, 0);
}

void TCustomDocView::AddItem(const QString& Text, std::unique_ptr<TCustomDVItemInfo> Item)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AddItem(Text, std::move(Item));
}

void TCustomDocView::AddItemR(const TDVRawByteString& Text, std::unique_ptr<TCustomDVItemInfo> Item)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AddItemR(Text, std::move(Item));
}

void TCustomDocView::AddTab(int TextStyleNo, int ParaNo)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AddTab(TextStyleNo, ParaNo);
}
void TCustomDocView::AddBreak() { AddBreakTag(0); }
void TCustomDocView::AddBreakTag(const TDVTag& Tag)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AddBreakTag(Tag);
}

void TCustomDocView::AddBreakEx(unsigned char Width, TDVBreakStyle Style, TColor Color)
{
    DVData()->AddBreakEx(Width, Style, Color);
}

void TCustomDocView::AddBreakExTag(unsigned char Width, TDVBreakStyle Style, TColor Color, const TDVTag& Tag)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AddBreakExTag(Width, Style, Color, Tag);
}

int TCustomDocView::AddNamedCheckpointExTag(const QString& CpName, bool RaiseEvent, const TDVTag& Tag)
{
    const TLiveSpellingPause pause(*this);
    return DVData()->AddNamedCheckpointExTag(CpName, RaiseEvent, Tag);
}

void TCustomDocView::AddHotspot(int ImageIndex, TImageList* ImageList, bool FromNewLine)
{
    AddHotspotExTag(QByteArray(), ImageIndex, ImageIndex, ImageList, FromNewLine ? 0 : -1, 0);
}

void TCustomDocView::AddHotspotExTag(const QByteArray& Name, int ImageIndex, int HotImageIndex, TImageList* ImageList,
    int ParaNo, const TDVTag& Tag)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AddHotspotExTag(Name, ImageIndex, HotImageIndex, ImageList, ParaNo, Tag);
}

void TCustomDocView::AddBullet(int ImageIndex, TImageList* ImageList, bool FromNewLine)
{
    AddBulletExTag(QByteArray(), ImageIndex, ImageList, FromNewLine ? 0 : -1, 0);
}

void TCustomDocView::AddBulletExTag(
    const QByteArray& Name, int ImageIndex, TImageList* ImageList, int ParaNo, const TDVTag& Tag)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AddBulletExTag(Name, ImageIndex, ImageList, ParaNo, Tag);
}

void TCustomDocView::AddPicture(std::unique_ptr<TDVGraphic> gr)
{
    AddPictureExTag(QByteArray(), std::move(gr), 1, dvvaBaseline, 0);
}

void TCustomDocView::AddPictureExTag(
    const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, int ParaNo, TDVVAlign VAlign, const TDVTag& Tag)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AddPictureExTag(Name, std::move(gr), ParaNo, VAlign, Tag);
}

void TCustomDocView::AddHotPictureTag(
    const QByteArray& Name, std::unique_ptr<TDVGraphic> gr, int ParaNo, TDVVAlign VAlign, const TDVTag& Tag)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AddHotPictureTag(Name, std::move(gr), ParaNo, VAlign, Tag);
}

void TCustomDocView::AddControl(std::unique_ptr<QWidget> ctrl, bool Center)
{
    AddControlExTag(QByteArray(), std::move(ctrl), Center ? 1 : 0, dvvaBaseline, 0);
}

void TCustomDocView::AddControlExTag(
    const QByteArray& Name, std::unique_ptr<QWidget> ctrl, int ParaNo, TDVVAlign VAlign, const TDVTag& Tag)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AddControlExTag(Name, std::move(ctrl), ParaNo, VAlign, Tag);
}

void TCustomDocView::AddFmt(const QString& Format, const QStringList& Args, int StyleNo, int ParaNo)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AddFmt(Format, Args, StyleNo, ParaNo);
}

void TCustomDocView::DeleteItems(int FirstItemNo, int Count)
{
    const TLiveSpellingPause pause(*this);
    DVData()->DeleteItems(FirstItemNo, Count);
    // The worker goes back to where items went: it may have passed the place.
    LaterSetBackLiveSpellingTo(DVData(), std::max(0, FirstItemNo), 0, false);
}

void TCustomDocView::DeleteParas(int FirstItemNo, int LastItemNo)
{
    const TLiveSpellingPause pause(*this);
    const int count = ItemCount();
    DVData()->DeleteParas(FirstItemNo, LastItemNo);
    // Whole paragraphs went: the worker goes back to the document's start, as after a section.
    if (ItemCount() != count)
        LaterSetBackLiveSpellingTo(DVData(), 0, 0, false);
}

void TCustomDocView::DeleteSection(const QString& CpName)
{
    const TLiveSpellingPause pause(*this);
    const int count = ItemCount();
    DVData()->DeleteSection(CpName);
    if (ItemCount() != count)
        LaterSetBackLiveSpellingTo(DVData(), 0, 0, false);
}

void TCustomDocView::AppendFrom(TCustomDocView& Source)
{
    const TLiveSpellingPause pause(*this);
    DVData()->AppendFrom(Source.DVData());
}

std::unique_ptr<TDVLayoutInfo> TCustomDocView::CreateLayoutInfo() const
{
    auto layout = std::make_unique<TDVLayoutInfo>();
    layout->LeftMargin = LeftMargin;
    layout->RightMargin = RightMargin;
    layout->TopMargin = TopMargin;
    layout->BottomMargin = BottomMargin;
    layout->MinTextWidth = MinTextWidth;
    layout->MaxTextWidth = MaxTextWidth;
    layout->BiDiMode = BiDiMode();
    return layout;
}

void TCustomDocView::ApplyLayoutInfo(const TDVLayoutInfo& Layout)
{
    LeftMargin = Layout.LeftMargin;
    RightMargin = Layout.RightMargin;
    TopMargin = Layout.TopMargin;
    BottomMargin = Layout.BottomMargin;
    MinTextWidth = Layout.MinTextWidth;
    MaxTextWidth = Layout.MaxTextWidth;
    SetBiDiModeUnformatted(Layout.BiDiMode);
}

void TCustomDocView::SetBiDiModeUnformatted(TDVBiDiMode Value)
{
    TDocViewDVData* data = DVData();
    const bool skipping = data->State.Contains(dvstSkipFormatting);
    data->State.Include(dvstSkipFormatting);
    auto restore = OnScopeExit([&] { data->State.Set(dvstSkipFormatting, skipping); });
    SetBiDiMode(Value);
}

bool TCustomDocView::LoadDVF(const QString& FileName)
{
    const TLiveSpellingPause pause(*this);
    TDVLayoutInfo layout;
    TColor color = FColor;
    const bool ok = DVData()->LoadDVF(FileName, color, FBackground.get(), &layout);
    SetColor(color);
    if (layout.Loaded)
        ApplyLayoutInfo(layout);
    return ok;
}

bool TCustomDocView::LoadDVFFromStream(QIODevice& Stream)
{
    const TLiveSpellingPause pause(*this);
    TDVLayoutInfo layout;
    TColor color = FColor;
    const bool ok = DVData()->LoadDVFFromStream(Stream, color, FBackground.get(), &layout);
    SetColor(color);
    if (layout.Loaded)
        ApplyLayoutInfo(layout);
    return ok;
}

bool TCustomDocView::InsertDVFFromStream(QIODevice& Stream, int Index)
{
    const TLiveSpellingPause pause(*this);
    TColor color = FColor;
    const bool ok = DVData()->InsertDVFFromStream(Stream, Index, color, FBackground.get(), nullptr, false);
    SetColor(color);
    return ok;
}

bool TCustomDocView::AppendDVFFromStream(QIODevice& Stream, int ParaNo)
{
    const TLiveSpellingPause pause(*this);
    TColor color = FColor;
    const bool ok = DVData()->AppendDVFFromStream(Stream, ParaNo, color, FBackground.get());
    SetColor(color);
    return ok;
}

bool TCustomDocView::SaveDVF(const QString& FileName, bool SelectionOnly)
{
    const std::unique_ptr<TDVLayoutInfo> layout = CreateLayoutInfo();
    return DVData()->SaveDVF(FileName, SelectionOnly, FColor, FBackground.get(), layout.get());
}

bool TCustomDocView::SaveDVFToStream(QIODevice& Stream, bool SelectionOnly)
{
    const std::unique_ptr<TDVLayoutInfo> layout = CreateLayoutInfo();
    return DVData()->SaveDVFToStream(Stream, SelectionOnly, FColor, FBackground.get(), layout.get());
}

bool TCustomDocView::SaveRTFToStream(QIODevice& Stream, bool SelectionOnly)
{
    return DVData()->SaveRTFToStream(Stream, QString(), SelectionOnly, 0, FColor, FBackground.get(), nullptr, nullptr,
        nullptr, nullptr, nullptr, 0, true, nullptr, nullptr);
}

bool TCustomDocView::SaveRTF(const QString& FileName, bool SelectionOnly)
{
    TCustomDVData* header = RTFReaderAssigned() ? FRTFReadProperties->Header() : nullptr;
    TCustomDVData* footer = RTFReaderAssigned() ? FRTFReadProperties->Footer() : nullptr;
    // A selection is saved without header and footer: they belong to the whole document.
    if (SelectionOnly || !RTFOptions.Contains(dvrtfSaveHeaderFooter) || (!header && !footer) || !FStyle)
        return DVData()->SaveRTF(FileName, SelectionOnly, FColor, FBackground.get());
    const TDVStyleCounts counts = FStyle->Counts();
    bool ok = false;
    try {
        std::unique_ptr<TCustomDocView> headerCopy, footerCopy;
        if (header && header->GetDVStyle() != FStyle) {
            headerCopy = CopyWithStyleSheet(*this, *header);
            header = headerCopy->DVData();
        }
        if (footer && footer->GetDVStyle() != FStyle) {
            footerCopy = CopyWithStyleSheet(*this, *footer);
            footer = footerCopy->DVData();
        }
        // A file of that name is replaced only by a complete one.
        QSaveFile file(FileName);
        if (file.open(QIODevice::WriteOnly))
            ok = DVData()->SaveRTFToStream(file, QFileInfo(FileName).absolutePath(), false, 0, FColor,
                     FBackground.get(), nullptr, nullptr, nullptr, nullptr, nullptr, 0, true, header, footer)
                && CommitWhole(file);
    } catch (const std::exception&) {
        ok = false;
    }
    FStyle->TrimTo(counts);
    return ok;
}

bool TCustomDocView::LoadRTF(const QString& FileName)
{
    const TLiveSpellingPause pause(*this);
    return RTFReadProperties() && DVData()->LoadRTF(FileName) == rtf_ec_OK;
}

bool TCustomDocView::LoadRTFFromStream(QIODevice& Stream)
{
    const TLiveSpellingPause pause(*this);
    return RTFReadProperties() && DVData()->LoadRTFFromStream(Stream) == rtf_ec_OK;
}

bool TCustomDocView::SaveHTML(
    const QString& FileName, const QString& Title, const QString& ImagesPrefix, TDVSaveOptions Options)
{
    StartHTMLExport(ImagesPrefix, Options);
    CurrentFileColor = GetEffectiveColor();
    return DVData()->SaveHTML(FileName, Title, ImagesPrefix, Options, GetEffectiveColor(), imgSaveNo, LeftMargin,
        TopMargin, RightMargin, BottomMargin, FBackground.get());
}

bool TCustomDocView::SaveHTMLEx(const QString& FileName, const QString& Title, const QString& ImagesPrefix,
    const QString& ExtraStyles, const QString& ExternalCSS, const QString& CPPrefix, TDVSaveOptions Options)
{
    StartHTMLExport(ImagesPrefix, Options);
    return DVData()->SaveHTMLEx(FileName, Title, ImagesPrefix, ExtraStyles, ExternalCSS, CPPrefix, Options,
        GetEffectiveColor(), CurrentFileColor, imgSaveNo, LeftMargin, TopMargin, RightMargin, BottomMargin,
        FBackground.get());
}

bool TCustomDocView::SaveHTMLToStream(
    QIODevice& Stream, const QString& Path, const QString& Title, const QString& ImagesPrefix, TDVSaveOptions Options)
{
    StartHTMLExport(ImagesPrefix, Options);
    CurrentFileColor = GetEffectiveColor();
    return DVData()->SaveHTMLToStream(Stream, Path, Title, ImagesPrefix, Options, GetEffectiveColor(), imgSaveNo,
        LeftMargin, TopMargin, RightMargin, BottomMargin, FBackground.get(), nullptr);
}

bool TCustomDocView::SaveHTMLToStreamEx(QIODevice& Stream, const QString& Path, const QString& Title,
    const QString& ImagesPrefix, const QString& ExtraStyles, const QString& ExternalCSS, const QString& CPPrefix,
    TDVSaveOptions Options)
{
    StartHTMLExport(ImagesPrefix, Options);
    return DVData()->SaveHTMLToStreamEx(Stream, Path, Title, ImagesPrefix, ExtraStyles, ExternalCSS, CPPrefix, Options,
        GetEffectiveColor(), CurrentFileColor, imgSaveNo, LeftMargin, TopMargin, RightMargin, BottomMargin,
        FBackground.get(), nullptr);
}

void TCustomDocView::StartHTMLExport(const QString& ImagesPrefix, TDVSaveOptions Options)
{
    imgSavePrefix = ImagesPrefix;
    SaveOptions = Options;
    imgSaveNo = 0;
}

QString TCustomDocView::SavePicture(TDVSaveFormat DocumentSaveFormat, const QString& Path, const TDVGraphic& gr)
{
    return DVData()->SavePicture(DocumentSaveFormat, imgSavePrefix, Path, imgSaveNo,
        SaveOptions.Contains(dvsoOverrideImages), CurrentFileColor, gr);
}

bool TCustomDocView::LoadTextFromStream(QIODevice& Stream, int StyleNo, int ParaNo, bool AsSingleParagraph)
{
    return DVData()->LoadTextFromStream(Stream, StyleNo, ParaNo, AsSingleParagraph);
}

bool TCustomDocView::LoadTextFromStreamW(QIODevice& Stream, int StyleNo, int ParaNo, bool DefAsSingleParagraph)
{
    return DVData()->LoadTextFromStreamW(Stream, StyleNo, ParaNo, DefAsSingleParagraph);
}

bool TCustomDocView::LoadText(const QString& FileName, int StyleNo, int ParaNo, bool AsSingleParagraph)
{
    const TLiveSpellingPause pause(*this);
    return DVData()->LoadText(FileName, StyleNo, ParaNo, AsSingleParagraph);
}

bool TCustomDocView::LoadTextW(const QString& FileName, int StyleNo, int ParaNo, bool DefAsSingleParagraph)
{
    const TLiveSpellingPause pause(*this);
    return DVData()->LoadTextW(FileName, StyleNo, ParaNo, DefAsSingleParagraph);
}

bool TCustomDocView::SaveText(const QString& FileName, int LineWidth)
{
    return DVData()->SaveText(FileName, LineWidth, false);
}

bool TCustomDocView::SaveTextW(const QString& FileName, int LineWidth)
{
    return DVData()->SaveText(FileName, LineWidth, true);
}

namespace {

// The innermost chosen sub-document, where a selection being saved lies.
TCustomDVData* InnermostChosen(TCustomDVData* Data)
{
    while (TCustomDVData* chosen = Data->GetChosenDVData())
        Data = chosen;
    return Data;
}

} // namespace

bool TCustomDocView::SaveTextToStream(
    const QString& Path, QIODevice& Stream, int LineWidth, bool SelectionOnly, bool TextOnly)
{
    TCustomDVData* data = SelectionOnly ? InnermostChosen(DVData()) : DVData();
    return data->SaveTextToStream(Path, Stream, LineWidth, SelectionOnly, TextOnly, false, false);
}

bool TCustomDocView::SaveTextToStreamW(
    const QString& Path, QIODevice& Stream, int LineWidth, bool SelectionOnly, bool TextOnly)
{
    TCustomDVData* data = SelectionOnly ? InnermostChosen(DVData()) : DVData();
    return data->SaveTextToStream(Path, Stream, LineWidth, SelectionOnly, TextOnly, true, false);
}

bool TCustomDocView::IsRTFStream(QIODevice& Stream)
{
    const bool rtf = Stream.size() - Stream.pos() > 5 && Stream.peek(5) == QByteArrayLiteral("{\\rtf");
    Stream.seek(0);
    return rtf;
}

bool TCustomDocView::LoadFromStream(QIODevice& Stream, TDVYesNoAuto IsTextUnicode)
{
    const TLiveSpellingPause pause(*this);
    Clear();
    const qint64 start = Stream.pos();
    if (LoadDVFFromStream(Stream))
        return true;
    Stream.seek(start);
    Clear();
    if (IsRTFStream(Stream)) {
        Stream.seek(start);
        if (LoadRTFFromStream(Stream))
            return true;
    }
    Clear();
    Stream.seek(start);
    QByteArray text = Stream.readAll();
    if (text.count('\0') == text.size())
        text.clear();
    TDocViewDVData* data = DVData();
    const bool unicode = IsTextUnicode == dvynaYes || (IsTextUnicode == dvynaAuto && DVUTestForUnicode(text) == 1);
    if (unicode)
        data->AddTextNLWRaw(text, 0, 0, 0, false);
    else
        data->AddTextNLA(text, 0, 0, 0, 0);
    // Loading as text answers false, as callers have always been told.
    return false;
}
