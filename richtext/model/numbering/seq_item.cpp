/*
 * Stores, saves and counts numbered fields. A field holds its sequence name, number form and
 * restart value; the list walks the fields in document order, gives each a Counter from the
 * previous field of the same name, and has it rebuild its Text. Counting is done at once by
 * position, or noted during a batch and done in one pass by CountPending. Counter and Text are
 * therefore results of the list's order, while the other values are what DVF files store.
 */
#include "richtext/model/numbering/seq_item.h"

#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/numbering/counter_text.h"
#include "richtext/model/numbering/numbering_watch.h"
#include "richtext/model/export/rtf_text.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/format_string.h"

#include <QHash>
#include <QSet>

TDVSeqItemInfo::TDVSeqItemInfo(TCustomDVData* DVData) : TDVLabelItemInfo(DVData)
{
    StyleNo = dvsSequence;
}

TDVSeqItemInfo::TDVSeqItemInfo(
    TCustomDVData* DVData, const QString& ASeqName, TDVSeqType ANumberType, int ATextStyleNo, int AStartFrom, bool AReset)
    : TDVSeqItemInfo(DVData)
{
    VAlign = dvvaBaseline;
    TextStyleNo = ATextStyleNo;
    StartFrom = AStartFrom;
    Reset = AReset;
    SeqName = ASeqName.isEmpty() ? QStringLiteral("tdocview") : ASeqName;
    // Inside a constructor this call reaches this class's own version, even when a derived object
    // is being built.
    WriteNumberType(ANumberType);
}

int TDVSeqItemInfo::GetIndexInList(const TDVSeqList* List)
{
    return List ? List->CachedIndexOf(this) : -1;
}

QString TDVSeqItemInfo::GetDisplayString(int ACounter) const
{
    const QString number = DVCounterText(ACounter, ReadNumberType());
    // With the format "Fig. %s" the number 3 reads "Fig. 3".
    return FormatString.isEmpty() ? number : DVFormatString(FormatString, {number});
}

void TDVSeqItemInfo::UpdateDisplayString()
{
    Text = GetDisplayString(Counter);
    Changed();
}

void TDVSeqItemInfo::Assign(const TCustomDVItemInfo& Source)
{
    if (const auto* s = dynamic_cast<const TDVSeqItemInfo*>(&Source)) {
        // Counter is not copied, since it depends on where the copy stands in its own list.
        WriteNumberType(s->ReadNumberType());
        StartFrom = s->StartFrom;
        Reset = s->Reset;
        SeqName = s->SeqName;
        FormatString = s->FormatString;
    }
    TDVLabelItemInfo::Assign(Source);
}

void TDVSeqItemInfo::SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int, int ParaNo, const TDVRawByteString& Name,
    TDVMultiDrawItemPart*, bool ForceSameAsPrev)
{
    // The ten fixed lines are four written here, four label properties, the name and the format
    // string. ReadDVFLine knows them only by position, 0 to 9, so a change of order or count must
    // be made in both methods.
    WriteDVFHeader(Stream, DVData, 10 + GetDVFExtraPropertyCount(), ParaNo, ForceSameAsPrev, 0);
    DVFWriteLine(Stream, DVFEncodeString(SeqName));
    DVFWriteLine(Stream, QByteArray::number(int(ReadNumberType())));
    DVFWriteLine(Stream, Reset ? "1" : "0");
    DVFWriteLine(Stream, QByteArray::number(StartFrom));
    SaveLabelProperties(Stream, DVData);
    DVFWriteLine(Stream, Name);
    DVFWriteLine(Stream, DVFEncodeString(FormatString));
    SaveDVFExtraProperties(Stream);
}

bool TDVSeqItemInfo::ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int, int LineNo, int,
    TDVRawByteString& Name, TDVFReadMode&, TDVFReadState&, bool UTF8Strings, bool& AssStyleNameUsed)
{
    const char* p = s.constData();
    int value = 0;
    switch (LineNo) {
    case 0: SeqName = DVFDecodeString(s, UTF8Strings); return true;
    case 1:
        // The range check comes before the cast, so a number outside 0 to 4 fails the read and
        // never becomes a number form.
        if (!DVFReadInteger(p, value) || value < 0 || value >= DVSeqTypeCount)
            return false;
        WriteNumberType(TDVSeqType(value));
        return true;
    case 2: Reset = s != "0"; return true;
    case 3: return DVFReadInteger(p, StartFrom);
    case 4:
    case 5:
    case 6:
    case 7: return ReadLabelProperty(LineNo - 4, s, DVData, UTF8Strings, AssStyleNameUsed);
    case 8: Name = s; return true;
    case 9: FormatString = DVFDecodeString(s, UTF8Strings); return true;
    default: ReadDVFExtraProperty(s, UTF8Strings); return true;
    }
}

void TDVSeqItemInfo::SaveRTF(QIODevice& Stream, const QString&, TCustomDVData* DVData, int, double, int,
    TDVColorList&, TDVIntegerList*, TDVIntegerList*, TDVIntegerList*, TDVRTFFontTable*)
{
    // Indexed by the number form; the first form needs no switch. RTF reads a doubled backslash as
    // one, so a field "fig" of form 3 that restarts at 5 gets the instruction SEQ fig \\* roman
    // \\r 5 \\* MERGEFORMAT.
    static const char* const switches[] = {"", " \\\\* alphabetic", " \\\\* ALPHABETIC", " \\\\* roman", " \\\\* ROMAN"};
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    const int codePage = style ? int(style->DefCodePage) : 0;
    const bool duplicate = (DVData ? DVData->GetRTFOptions() : DVDefaultRTFOptions).Contains(dvrtfDuplicateUnicode);
    const int type = int(ReadNumberType());
    Stream.write("{\\field{\\*\\fldinst {SEQ " + DVMakeRTFNameStr(SeqName, codePage, duplicate)
        + (type >= 0 && type < DVSeqTypeCount ? switches[type] : "")
        + (Reset ? " \\\\r " + QByteArray::number(StartFrom) : QByteArray()) + " \\\\* MERGEFORMAT }}{\\fldrslt {"
        + DVMakeRTFNameStr(Text, codePage, duplicate) + "}}}");
}

void TDVSeqItemInfo::MovingToUndoList(int ItemNo, TCustomDVData* DVData, TDVUndoInfo* AContainerUndoItem)
{
    if (DVData)
        DVData->DeleteSeqFromList(this, false);
    TDVLabelItemInfo::MovingToUndoList(ItemNo, DVData, AContainerUndoItem);
}

void TDVSeqItemInfo::MovingFromUndoList(int ItemNo, TCustomDVData* DVData)
{
    TDVLabelItemInfo::MovingFromUndoList(ItemNo, DVData);
    // Deleted fields do not count, so the field left the list on its way to undo and enters it
    // again here, at the place its item number gives.
    if (DVData)
        DVData->AddSeqInList(ItemNo);
}

void TDVSeqList::RecalcCounters(int StartFrom, const TDVStyle*)
{
    if (StartFrom < 0 || StartFrom >= Count())
        return;
    const QString name = Items(StartFrom)->SeqName.toLower();
    const auto sameSequence = [&](const TDVSeqItemInfo* field) { return field->SeqName.toLower() == name; };
    DVCountNumberingWork(Count() - StartFrom);
    int previous = 0;
    // The nearest earlier field of the sequence supplies the value to go on from, so the counters
    // before StartFrom must already be right. With none, counting goes on from 0.
    for (int k = StartFrom - 1; k >= 0; --k)
        if (sameSequence(Items(k))) {
            previous = Items(k)->Counter;
            break;
        }
    for (int j = StartFrom; j < Count(); ++j) {
        TDVSeqItemInfo* field = Items(j);
        if (!sameSequence(field))
            continue;
        // A restart ignores what came before: after counters 1 and 2, a field with Reset and
        // StartFrom 5 gets 5, and the next one follows from 5.
        field->Counter = field->Reset ? field->StartFrom : DVNextCounter(previous);
        previous = field->Counter;
        field->UpdateDisplayString();
    }
}

TDVSeqList::~TDVSeqList()
{
    TDVNumberingWatch::Going(this, Count() > 0);
    // Without this the batch would call CountPending on a destroyed list when it ends.
    if (FPendingFrom >= 0)
        TDVNumberingBatch::Withdraw(*this);
}

void TDVSeqList::Changing(int Index)
{
    TDVNumberingWatch::Changing(*this, Index);
}

void TDVSeqList::RecalcCountersOf(int StartFrom, const QSet<QString>& Names)
{
    if (Names.isEmpty())
        return;
    StartFrom = std::max(StartFrom, 0);
    // The counter of the last field of each sequence so far.
    QHash<QString, int> previous;
    DVCountNumberingWork(Count());
    // The pass begins at 0 although only fields from StartFrom on change: the earlier ones are
    // read for their counters. For a, b, a, b with StartFrom 2, the first two fill previous, and
    // the last two continue from them.
    for (int j = 0; j < Count(); ++j) {
        TDVSeqItemInfo* field = FItems[size_t(j)];
        const QString name = field->SeqName.toLower();
        if (!Names.contains(name))
            continue;
        if (j >= StartFrom) {
            field->Counter = field->Reset ? field->StartFrom : DVNextCounter(previous.value(name, 0));
            field->UpdateDisplayString();
        }
        previous.insert(name, field->Counter);
    }
}

void TDVSeqList::PutOffCounting(int StartFrom, const QString& Name)
{
    StartFrom = std::max(StartFrom, 0);
    // A negative FPendingFrom means nothing is noted, so the list enlists only on the first note.
    // That is also why StartFrom is raised to at least 0 above.
    if (FPendingFrom < 0)
        TDVNumberingBatch::Enlist(*this);
    // Notes at 7, 3 and 5 leave 3, and every noted sequence is then recounted from there.
    FPendingFrom = FPendingFrom < 0 ? StartFrom : std::min(FPendingFrom, StartFrom);
    FPendingNames.insert(Name);
}

void TDVSeqList::CountPending()
{
    // The notes are taken and cleared before counting, so the list can enlist anew afterwards,
    // even if the counting throws. With nothing noted the names are empty and RecalcCountersOf
    // returns at once.
    const int from = FPendingFrom;
    QSet<QString> names;
    names.swap(FPendingNames);
    FPendingFrom = -1;
    RecalcCountersOf(from, names);
}

void TDVSeqList::RecalcDisplayStrings(const TDVStyle*)
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->UpdateDisplayString();
}
