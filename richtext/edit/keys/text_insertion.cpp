// Inserting a whole text at the caret: cut at its line and paragraph separators and tabs into items, recorded as one insertion, joined with the text around it.
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/keys/edit_keys.h"
#include "richtext/edit/keys/key_support.h"
#include "richtext/edit/insert/insert_helpers.h"

#include "richtext/model/text/code_page.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/text_routines.h"
#include "richtext/model/text/unicode_text.h"

#include <QFile>
#include <QStringDecoder>

#include <vector>

namespace {

enum TSegmentStart { ssContinue, ssParagraph, ssLine };

struct TSegment
{
    QString Text;
    bool Tab = false;
    TSegmentStart Start = ssContinue;
    bool PageBreak = false;
};

// Cuts Text at its separators. CR and LF make a paragraph (a CR LF or LF CR pair makes one);
// 8-bit text also breaks at FF (a page break too where the document allows them); UTF-16 text
// breaks paragraphs at U+2029 and lines at VT and U+2028, and keeps FF as a character. A TAB is a
// tab item when SpacesInTab is below 1, else that many spaces.
std::vector<TSegment> CutText(const QString& Text, bool Wide, int SpacesInTab, bool PageBreaks)
{
    std::vector<TSegment> result(1);
    auto start = [&](TSegmentStart Kind, bool PageBreak) {
        TSegment segment;
        segment.Start = Kind;
        segment.PageBreak = PageBreak;
        result.push_back(segment);
    };
    for (int i = 0; i < Text.size(); ++i) {
        const char16_t ch = Text[i].unicode();
        if (ch == u'\r' || ch == u'\n') {
            const char16_t pair = ch == u'\r' ? u'\n' : u'\r';
            if (i + 1 < Text.size() && Text[i + 1].unicode() == pair)
                ++i;
            start(ssParagraph, false);
        } else if (!Wide && ch == u'\f') {
            start(ssParagraph, PageBreaks);
        } else if (Wide && ch == 0x2029) {
            start(ssParagraph, false);
        } else if (Wide && (ch == u'\v' || ch == 0x2028)) {
            start(ssLine, false);
        } else if (ch == u'\t' && SpacesInTab < 1) {
            TSegment tab;
            tab.Tab = true;
            result.push_back(tab);
            start(ssContinue, false);
        } else if (ch == u'\t') {
            result.back().Text += QString(SpacesInTab, QLatin1Char(' '));
        } else {
            result.back().Text += QChar(ch);
        }
    }
    // An empty piece between a tab and what follows it goes; the first one stays (it splits the
    // text at the caret), and so does one that starts a paragraph or a line.
    std::vector<TSegment> kept;
    for (size_t i = 0; i < result.size(); ++i)
        if (i == 0 || result[i].Tab || !result[i].Text.isEmpty() || result[i].Start != ssContinue)
            kept.push_back(std::move(result[i]));
    return kept;
}

} // namespace

void TDVEditKeys::InsertTextW_(const TDVRawByteString& Text, bool AutoTag, bool CaretBefore)
{
    DVCheckEvenLength(Text.size());
    TDVRawByteString raw = Text;
    DVUSkipBOM(raw);
    if (raw.isEmpty()) {
        D.Invalidate();
        return;
    }
    InsertText_(DVURawToWide(raw), true, AutoTag, CaretBefore);
}

void TDVEditKeys::InsertTextA_(const QByteArray& Text, bool AutoTag, bool CaretBefore)
{
    if (Text.isEmpty()) {
        D.Invalidate();
        return;
    }
    InsertText_(DVUItemTextToWide(Text, false, D.GetStyleCodePage(GetActualCurStyleNo())), false, AutoTag, CaretBefore);
}

void TDVEditKeys::InsertText_(const QString& Text, bool Wide, bool AutoTag, bool CaretBefore)
{
    TDVStyle& style = *D.GetDVStyle();
    if (D.CaretDrawItemNo < 0 || D.PartialSelectedItem()) {
        D.Beep();
        return;
    }
    if (D.IsItemParaProtected(D.GetCurItemNo()) || !D.CanInsertHere(D.GetCurItemNo(), D.GetOffsetInCurItem())) {
        D.Beep();
        return;
    }
    const std::vector<TSegment> segments = CutText(Text, Wide, style.SpacesInTab, D.PageBreaksAllowed());
    const int styleNo = GetActualCurStyleNo();
    const bool unicode = style.TextStyles()[styleNo].Unicode;
    const int codePage = D.GetStyleCodePage(styleNo);
    auto makeItem = [&](const TSegment& Segment, TDVRawByteString& ItemText) {
        std::unique_ptr<TCustomDVItemInfo> item;
        if (Segment.Tab) {
            auto tab = std::make_unique<TDVTabItemInfo>(&D);
            tab->TextStyleNo = D.FCurTextStyleNo;
            item = std::move(tab);
            ItemText.clear();
        } else {
            item = D.CreateTextItem(TDVTag(), D.FCurParaStyleNo, false, false, D.FCurTextStyleNo);
            ItemText = DVUWideToItemText(Segment.Text, unicode, codePage);
        }
        item->ParaNo = D.FCurParaStyleNo;
        if (AutoTag && item->Tag == TDVTag())
            item->Tag = DVCopyTag(D.FCurTag, D.TagsArePChars());
        return item;
    };

    // The caret's paragraph as laid out now: laid out again with the new items.
    const int countBefore = D.ItemCount();
    int paraFirst = 0, paraLast = 0;
    DVCaretParaBounds(D, paraFirst, paraLast);

    // The first piece goes in at the caret, splitting the text there.
    TDVRawByteString firstText;
    std::unique_ptr<TCustomDVItemInfo> first = makeItem(segments[0], firstText);
    int paraNoToApply = -1, itemsAdded = 0, firstNo = -1;
    bool fullReformat = false;
    QString error;
    if (!D.PlaceItemAtCaret(first, firstText, false, paraNoToApply, fullReformat, itemsAdded, firstNo, false, false, error)
        || firstNo < 0) {
        D.Beep();
        return;
    }
    const int paraStart = D.GetFirstParaItem(firstNo);
    const TDVMarkerItemInfo* marker = D.GetItem(paraStart)->StyleNo == dvsListMarker
        ? static_cast<const TDVMarkerItemInfo*>(D.GetItem(paraStart))
        : nullptr;

    // The rest go into the list behind it as one recorded insertion, a list paragraph's new
    // paragraphs each with a copy of its marker.
    std::vector<std::pair<TDVRawByteString, std::unique_ptr<TCustomDVItemInfo>>> rest;
    for (size_t i = 1; i < segments.size(); ++i) {
        const TSegment& segment = segments[i];
        TDVRawByteString text;
        std::unique_ptr<TCustomDVItemInfo> item = makeItem(segment, text);
        bool sameAsPrev = segment.Start == ssContinue;
        if (segment.Start == ssParagraph && marker) {
            auto copy = std::make_unique<TDVMarkerItemInfo>(&D, marker->ListNo, marker->Level, marker->StartFrom, false);
            copy->ParaNo = item->ParaNo;
            copy->SetPageBreakBefore(segment.PageBreak);
            rest.emplace_back(TDVRawByteString(), std::move(copy));
            sameAsPrev = true;
        } else if (segment.PageBreak) {
            item->ItemOptions.Include(dvioPageBreakBefore);
        }
        item->ItemOptions.Set(dvioSameAsPrev, sameAsPrev);
        item->ItemOptions.Set(dvioBR, segment.Start == ssLine);
        rest.emplace_back(std::move(text), std::move(item));
    }
    int lastNo = firstNo;
    if (!rest.empty()) {
        TDVItemList list;
        for (auto it = rest.rbegin(); it != rest.rend(); ++it)
            list.AddObject(it->first, std::move(it->second));
        bool fr = false;
        D.Do_InsertItems(firstNo + 1, list, fr, false);
        fullReformat = fullReformat || fr;
        lastNo = firstNo + int(rest.size());
    }

    // Joined with the text around: the item after the last piece, then the first piece with the
    // item before it.
    int lastOffs = D.GetOffsAfterItem(lastNo);
    if (lastNo + 1 < D.ItemCount() && D.CanConcateItems(lastNo, D.GetItem(lastNo), false, D.GetItem(lastNo + 1))) {
        const TDVRawByteString oldText = D.GetItemTextR(lastNo);
        D.Do_Concate(lastNo);
        D.ItemTextEdited(oldText, lastNo);
    }
    int firstOffs = D.GetOffsBeforeItem(firstNo);
    if (firstNo > 0 && D.CanConcateItems(firstNo - 1, D.GetItem(firstNo - 1), false, D.GetItem(firstNo))) {
        const int prevLength = D.ItemLength(firstNo - 1);
        const TDVRawByteString oldText = D.GetItemTextR(firstNo - 1);
        D.Do_Concate(firstNo - 1);
        D.ItemTextEdited(oldText, firstNo - 1);
        if (lastNo == firstNo)
            lastOffs += prevLength;
        firstOffs += prevLength;
        --firstNo;
        --lastNo;
    }
    D.LaterSetBackLiveSpellingTo(firstNo, 0, true);

    const int added = D.ItemCount() - countBefore;
    if (fullReformat || D.CalculateMinItemsWidthPlusEx(firstNo, lastNo) > D.DocumentWidth()) {
        D.Format(false);
        D.Invalidate();
    } else {
        D.FormatParas(paraFirst, paraLast, added, false);
    }
    // New list paragraphs renumber the markers after them; a whole layout keeps the lines of the
    // tables' cells, which may hold them.
    if (marker)
        D.UpdateRangeAfterMarkersOrSeq(firstNo, lastNo);
    if (CaretBefore)
        DVPlaceCaretAtItem(D, firstNo, firstOffs);
    else
        DVPlaceCaretAtItem(D, lastNo, lastOffs);
    D.UpdateView();
}

bool TDVEditKeys::InsertTextFromStream(QIODevice& Stream, bool OEM, bool AutoTag)
{
    QByteArray bytes = Stream.readAll();
    if (bytes.isEmpty())
        return true;
    ReplaceZeroChars(bytes);
    try {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = OEM ? DVCodePageToWide(CP_OEMCP, bytes).value_or(QString::fromLatin1(bytes))
                                 : QString(utf8.decode(bytes));
        if (OEM || !utf8.hasError())
            InsertText_(text, false, AutoTag, false);
        else
            InsertTextA_(bytes, AutoTag, false);
    } catch (const std::exception& e) {
        qWarning("Text was not inserted whole: %s", e.what());
        return false;
    }
    return true;
}

bool TDVEditKeys::InsertTextFromStreamW(QIODevice& Stream, bool AutoTag)
{
    const QByteArray bytes = Stream.readAll();
    if (bytes.isEmpty())
        return true;
    try {
        InsertTextW_(bytes, AutoTag, false);
    } catch (const std::exception& e) {
        qWarning("Text was not inserted whole: %s", e.what());
        return false;
    }
    return true;
}

namespace {

// Opens FileName for reading; false (with the reason in the log) when it cannot be.
bool OpenTextFile(QFile& File)
{
    if (File.open(QIODevice::ReadOnly))
        return true;
    qWarning("%s cannot be read: %s", qPrintable(File.fileName()), qPrintable(File.errorString()));
    return false;
}

} // namespace

bool TDVEditKeys::InsertTextFromFile(const QString& FileName, bool OEM, bool AutoTag)
{
    QFile file(FileName);
    return OpenTextFile(file) && InsertTextFromStream(file, OEM, AutoTag);
}

bool TDVEditKeys::InsertTextFromFileW(const QString& FileName, bool AutoTag)
{
    QFile file(FileName);
    return OpenTextFile(file) && InsertTextFromStreamW(file, AutoTag);
}
