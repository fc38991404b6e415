/*
 * Shows the number of a note inside that note's own text. The label's Text is only a copy of the
 * document's note text: layout, HTML export and the start of a DVF record refresh it through
 * UpdateText, while the const methods ask the document directly. The number is therefore not
 * stored in DVF or written out in RTF.
 */
#include "richtext/model/numbering/note_reference.h"

#include "richtext/model/text/code_page.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

namespace {

QString NoteTextOf(TCustomDVData* DVData)
{
    return DVData ? DVData->GetNoteText() : QString();
}

} // namespace

TDVNoteReferenceItemInfo::TDVNoteReferenceItemInfo(TCustomDVData* DVData)
    : TDVLabelItemInfo(DVData, 0, NoteTextOf(DVData))
{
    StyleNo = dvsNoteReference;
}

TDVNoteReferenceItemInfo::TDVNoteReferenceItemInfo(TCustomDVData* DVData, int ATextStyleNo)
    : TDVLabelItemInfo(DVData, ATextStyleNo, NoteTextOf(DVData))
{
    StyleNo = dvsNoteReference;
}

void TDVNoteReferenceItemInfo::UpdateText(TCustomDVData* DVData)
{
    if (!DVData)
        return;
    const QString text = DVData->GetNoteText();
    // An unchanged number returns before Changed, so that repeated layouts keep the measure they
    // have.
    if (text == Text)
        return;
    Text = text;
    Changed();
}

QString TDVNoteReferenceItemInfo::GetTextForPrinting(TCustomDVData* DVData, TDVDrawLineInfo*) const
{
    if (!DVData)
        return Text;
    const TDVStyle* style = DVData->GetDVStyle();
    int indexOnPage = 0;
    // The page number is used only while a footnote's document is printed with numbering per page.
    // When GetPrintedFootnote answers null, the number in the document is shown.
    if (style && style->FootnotePageReset)
        if (const TDVFootnoteItemInfo* footnote = DVData->GetPrintedFootnote(indexOnPage))
            return footnote->GetDisplayString(indexOnPage);
    return DVData->GetNoteText();
}

void TDVNoteReferenceItemInfo::OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas,
    TCustomDVData* DVData, const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool NoCaching, bool Reformatting)
{
    // The text must be current before the base class lays out the label, or the line would be
    // measured with an old number.
    UpdateText(DVData);
    TDVLabelItemInfo::OnDocWidthChange(DocWidth, dli, Printing, Canvas, DVData, sad, HShift, Desc, NoCaching, Reformatting);
    if (Printing)
        MakeRoomFor(Text, dli, Canvas, DVData, sad);
}

void TDVNoteReferenceItemInfo::SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int, int ParaNo,
    const TDVRawByteString& Name, TDVMultiDrawItemPart*, bool ForceSameAsPrev)
{
    // Five lines: four label properties and the name. Extra properties are counted on top.
    WriteDVFHeader(Stream, DVData, 5 + GetDVFExtraPropertyCount(), ParaNo, ForceSameAsPrev, 0);
    SaveLabelProperties(Stream, DVData);
    DVFWriteLine(Stream, Name);
    SaveDVFExtraProperties(Stream);
}

bool TDVNoteReferenceItemInfo::ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int, int LineNo, int,
    TDVRawByteString& Name, TDVFReadMode&, TDVFReadState&, bool UTF8Strings, bool& AssStyleNameUsed)
{
    // The record holds no text, so the number is fetched from the document once, at the record's
    // first line.
    if (LineNo == 0)
        UpdateText(DVData);
    switch (LineNo) {
    case 0:
    case 1:
    case 2:
    case 3: return ReadLabelProperty(LineNo, s, DVData, UTF8Strings, AssStyleNameUsed);
    case 4: Name = s; return true;
    default: ReadDVFExtraProperty(s, UTF8Strings); return true;
    }
}

void TDVNoteReferenceItemInfo::SaveRTF(QIODevice& Stream, const QString&, TCustomDVData*, int, double, int,
    TDVColorList&, TDVIntegerList*, TDVIntegerList*, TDVIntegerList*, TDVRTFFontTable*)
{
    // RTF readers put in the number themselves at this control word; the space ends it.
    Stream.write("\\chftn ");
}

void TDVNoteReferenceItemInfo::SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo,
    const TDVRawByteString& ItemText, const QString& Path, const QString& imgSavePrefix, int& imgSaveNo,
    TColor CurrentFileColor, TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList* Bullets)
{
    UpdateText(DVData);
    TDVLabelItemInfo::SaveToHTML(Stream, DVData, ItemNo, ItemText, Path, imgSavePrefix, imgSaveNo, CurrentFileColor,
        SaveOptions, UseCSS, Bullets);
}

TDVRawByteString TDVNoteReferenceItemInfo::AsText(
    int, TCustomDVData* DVData, const TDVRawByteString&, const QString&, bool, bool Unicode) const
{
    // Being const, this method cannot refresh Text and asks the document instead. Without a
    // document the last known text is used.
    const QString text = DVData ? DVData->GetNoteText() : Text;
    return Unicode ? DVUWideToRaw(text) : DVUnicodeTo8Bit(text, false, CP_ACP);
}
