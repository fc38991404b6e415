// Fuzzes the readers of list numbering: the stored state of a marker list in its binary, sized and
// hexadecimal forms, and the DVF header tails and lines of list markers, labels and sequence
// fields. A refused state leaves the list as it was, an accepted one writes back to the same
// bytes, and counting and HTML list tags stay bounded whatever levels, counters and format texts
// were read.
#include "fuzz/fuzz_input.h"

#include "richtext/model/document/root_data.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/style_sheet.h"

#include <QBuffer>

namespace {

QByteArray Saved(const TDVMarkerList& List, bool IncludeSize)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    List.SaveToStream(buffer, List.Count(), IncludeSize);
    return bytes;
}

// Mode 0 loads binary, mode 1 text, and modes 2 and 3 read a stream without and with a size. A
// state that loads is then written back and counted; a refused one ends the check early.
void CheckState(TFuzzInput& input, TDVRootData& doc)
{
    const int mode = input.Byte() % 4;
    const QByteArray data = input.Bytes(255);
    // The list starts with one known marker, so the pointer can tell an untouched list from one
    // rebuilt with equal content. The marker is declared before the list and so outlives it.
    TDVMarkerItemInfo kept(&doc, 0, 0, 1, false);
    TDVMarkerList list;
    list.Insert(0, &kept);
    bool loaded = false;
    switch (mode) {
    case 0: loaded = list.LoadBinary(data, &doc); break;
    case 1: loaded = list.LoadText(data, &doc); break;
    default: {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        loaded = list.LoadFromStream(buffer, &doc, mode == 3);
        FuzzCheck(loaded || buffer.pos() == 0, "a refused state leaves the stream where it was");
        // Data may go on after the state, so the position has to match the size of the state saved
        // in the same form, not the size of the data.
        if (loaded)
            FuzzCheck(buffer.pos() == Saved(list, mode == 3).size(), "a state read from a stream takes its own bytes only");
    }
    }
    if (!loaded) {
        FuzzCheck(list.Count() == 1 && list.Items(0) == &kept, "a refused state leaves the list as it was");
        return;
    }
    // Written back, the state has the size it was read with (any non-zero restart byte stands
    // for 1) and reads back the same.
    const QByteArray again = Saved(list, false);
    if (mode == 0)
        FuzzCheck(again.size() == data.size(), "a binary state writes back its size");
    // Two hexadecimal digits make a byte: 20 characters have to give 10 bytes, and an accepted
    // text of odd length would fail here.
    if (mode == 1)
        FuzzCheck(2 * again.size() == data.size(), "a text state writes back its size");
    TDVMarkerList copy;
    FuzzCheck(copy.LoadBinary(again, &doc) && Saved(copy, false) == again, "a written state reads back the same");
    const TDVStyle* sheet = doc.GetDVStyle();
    // Going upwards, marker i - 1 has its counters recalculated before it serves as the previous
    // marker in the HTML of marker i.
    for (int i = 0; i < list.Count(); ++i) {
        list.RecalcCounters(i, sheet);
        TDVMarkerItemInfo* marker = list.Items(i);
        FuzzCheck(marker->DisplayString.size() < 20000, "a marker text stays bounded");
        QByteArray tags;
        QBuffer buffer(&tags);
        buffer.open(QIODevice::WriteOnly);
        marker->SaveHTMLSpecial(buffer, i > 0 ? list.Items(i - 1) : nullptr, sheet, input.Bool());
        FuzzCheck(tags.count('<') <= 2 * 257, "HTML list tags stay bounded");
    }
}

void CheckItemRecords(TFuzzInput& input, TDVRootData& doc)
{
    TDVMarkerItemInfo marker(&doc);
    const QByteArray tail = input.Bytes(40);
    const char* p = tail.constData();
    bool assStyleNameUsed = false;
    // The reader gets a moving pointer and no length, so it has to stop by itself; standing just
    // past the last byte is still allowed.
    marker.ReadDVFHeaderTail(p, &doc, input.Bool(), assStyleNameUsed);
    FuzzCheck(p >= tail.constData() && p <= tail.constData() + tail.size(), "a marker tail is read within its line");

    TDVSeqItemInfo field(&doc);
    TDVLabelItemInfo label(&doc);
    TDVRawByteString name;
    TDVFReadMode readMode = rmText;
    TDVFReadState state = rstHeader;
    for (int line = 0; line < 12 && !input.Empty(); ++line) {
        const QByteArray s = input.Bytes(24);
        const bool utf8 = input.Bool();
        if (field.ReadDVFLine(s, &doc, 0, line, 12, name, readMode, state, utf8, assStyleNameUsed))
            FuzzCheck(field.ReadNumberType() >= dvseqDecimal && field.ReadNumberType() <= dvseqUpperRoman
                    && field.Alignment() >= dvlaLeftJustify && field.Alignment() <= dvlaCenter,
                "a field read keeps its number type and alignment in range");
        if (label.ReadDVFLine(s, &doc, 0, line % 7, 7, name, readMode, state, utf8, assStyleNameUsed))
            FuzzCheck(label.Alignment() >= dvlaLeftJustify && label.Alignment() <= dvlaCenter,
                "a label read keeps its alignment in range");
    }
    // The field is counted whatever its lines held, even when none was accepted.
    TDVSeqList seqs;
    seqs.Insert(0, &field);
    seqs.RecalcCounters(0, doc.GetDVStyle());
    FuzzCheck(field.Text.size() < 20000, "a field text stays bounded");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    TDVStyle sheet;
    // Counting down to 0 inclusive gives at least one list and one level: a byte of 5 leaves 2 and
    // adds three lists, a byte of 4 leaves 0 and adds one level.
    for (int l = input.Byte() % 3; l >= 0; --l) {
        TDVListInfo& list = sheet.ListStyles().Add();
        for (int k = input.Byte() % 4; k >= 0; --k) {
            TDVListLevel& level = list.Levels.Add();
            level.ListType = TDVListType(input.Byte() % 10);
            level.FormatString = input.Text(16);
            level.StartFrom = input.Int();
            level.Options = TDVListLevelOptions::FromBits(input.Byte() & 7);
        }
    }
    TDVRootData doc(&sheet);
    CheckState(input, doc);
    CheckItemRecords(input, doc);
    return 0;
}
