// The stored state of a marker list: binary with and without its size, hexadecimal text, reading it back, and refusing damaged states.
#include "../written.h"
#include "numbering_fixture.h"

#include <QBuffer>

namespace {

class MarkerListStorage : public NumberingTest
{
protected:
    MarkerListStorage()
    {
        List = AddList({{dvlstDecimal, "%0:s."}, {dvlstLowerAlpha, "%0:s.%1:s"}});
        AddListParagraph(List, 0, true, 7);
        AddListParagraph(List, 1);
    }
    const TDVMarkerList& Markers() { return *Doc.GetMarkers(false); }

    // A list holding one marker, to see that a refused state leaves it alone.
    static void Prefill(TDVMarkerList& List, TDVMarkerItemInfo& Marker) { List.Insert(0, &Marker); }

    int List = 0;
};

// Little-endian 32-bit integers.
QByteArray Ints(std::initializer_list<qint32> Values)
{
    QByteArray out;
    for (qint32 v : Values)
        for (int b = 0; b < 4; ++b)
            out += char((quint32(v) >> (8 * b)) & 0xFF);
    return out;
}

} // namespace

// Two markers take 42 bytes (a zero, the count and 17 bytes each), 46 with the size in front;
// the text form is the same bytes in hex on one line; fewer markers can be asked for.
TEST_F(MarkerListStorage, BinaryAndTextForms)
{
    const QByteArray expected = Ints({0, 2}) + Ints({List, 0}) + '\x01' + Ints({7, 7}) + Ints({List, 1}) + '\x00'
        + Ints({1, 1});
    const QByteArray binary = Written([&](QIODevice& s) { Markers().SaveToStream(s, 2, false); });
    EXPECT_EQ(binary.size(), 42);
    EXPECT_EQ(binary, expected);
    const QByteArray sized = Written([&](QIODevice& s) { Markers().SaveToStream(s, 2, true); });
    EXPECT_EQ(sized.size(), 46);
    EXPECT_EQ(sized, Ints({42}) + expected);
    EXPECT_EQ(Written([&](QIODevice& s) { Markers().SaveTextToStream(s, 2); }), expected.toHex().toUpper() + "\r\n");
    EXPECT_EQ(Written([&](QIODevice& s) { Markers().SaveToStream(s, 1, false); }), Ints({0, 1}) + expected.mid(8, 17));
    EXPECT_EQ(Written([&](QIODevice& s) { Markers().SaveToStream(s, 9, false); }), expected);
}

// Each form reads back into markers the list owns, with their counters; a list continuing a
// loaded one finds its parents there.
TEST_F(MarkerListStorage, StatesReadBack)
{
    const QByteArray sized = Written([&](QIODevice& s) { Markers().SaveToStream(s, 2, true); });
    const QByteArray text = Written([&](QIODevice& s) { Markers().SaveTextToStream(s, 2); });
    const QByteArray bare = sized.mid(4);
    const std::function<bool(TDVMarkerList&)> loads[] = {
        [&](TDVMarkerList& l) {
            QBuffer buffer;
            buffer.setData(sized + "tail");
            buffer.open(QIODevice::ReadOnly);
            const bool ok = l.LoadFromStream(buffer, &Doc, true);
            EXPECT_EQ(buffer.pos(), 46);
            return ok;
        },
        [&](TDVMarkerList& l) {
            QBuffer buffer;
            buffer.setData(bare);
            buffer.open(QIODevice::ReadOnly);
            return l.LoadFromStream(buffer, &Doc, false);
        },
        [&](TDVMarkerList& l) { return l.LoadText(text.trimmed(), &Doc); },
        [&](TDVMarkerList& l) { return l.LoadBinary(bare, &Doc); },
    };
    for (const auto& load : loads) {
        TDVMarkerList state;
        ASSERT_TRUE(load(state));
        ASSERT_EQ(state.Count(), 2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const TDVMarkerItemInfo* read = state.Items(i);
            const TDVMarkerItemInfo* original = Markers().Items(i);
            EXPECT_EQ(read->ListNo, original->ListNo);
            EXPECT_EQ(read->Level, original->Level);
            EXPECT_EQ(read->Reset, original->Reset);
            EXPECT_EQ(read->StartFrom, original->StartFrom);
            EXPECT_EQ(read->Counter, original->Counter);
            EXPECT_EQ(read->StyleNo, -11);
        }
        // Reading again replaces the markers it made.
        ASSERT_TRUE(load(state));
        EXPECT_EQ(state.Count(), 2);

        TDVMarkerList page;
        page.SetPrevMarkerList(&state);
        TDVMarkerItemInfo sub(&Doc, List, 1, 1, false);
        page.Insert(0, &sub);
        page.RecalcCounters(0, &Sheet);
        EXPECT_EQ(sub.DisplayString, "7.a");
    }
}

// Damaged states are refused before anything is made and leave the list as it was: negative or
// oversized counts, sizes that disagree, short data, trailing bytes, hex that does not decode.
TEST_F(MarkerListStorage, DamagedStatesAreRefused)
{
    const QByteArray marker = Ints({0, 0}) + '\x00' + Ints({1, 1});
    const struct
    {
        const char* Name;
        QByteArray Data;
        bool IncludeSize;
    } streams[] = {
        {"negative count", Ints({0, -1}), false},
        {"count beyond the data", Ints({0, 2}) + marker, false},
        {"huge count", Ints({0, 0x7FFFFFFF}) + marker, false},
        {"count times 17 overflowing", Ints({0, 0x7FFFFFFF}), false},
        {"short header", Ints({0}), false},
        {"size too small", Ints({25, 0, 2}) + marker + marker, true},
        {"size too large", Ints({43, 0, 1}) + marker, true},
        {"negative size", Ints({-1, 0, 1}) + marker, true},
        {"missing size", Ints({0, 1}) + marker, true},
    };
    for (const auto& c : streams) {
        SCOPED_TRACE(c.Name);
        TDVMarkerItemInfo kept(&Doc, 0, 0, 1, false);
        TDVMarkerList list;
        Prefill(list, kept);
        QBuffer buffer;
        buffer.setData(c.Data);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_FALSE(list.LoadFromStream(buffer, &Doc, c.IncludeSize));
        EXPECT_EQ(buffer.pos(), 0);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Items(0), &kept);
    }

    const QByteArray good = Ints({0, 1}) + marker;
    const struct
    {
        const char* Name;
        QByteArray Text;
        bool Hex;
    } blocks[] = {
        {"trailing byte", good + 'x', false},
        {"missing byte", good.chopped(1), false},
        {"negative count", Ints({0, -5}), false},
        {"empty", QByteArray(), false},
        {"odd hex", good.toHex().chopped(1), true},
        {"not hex", good.toHex().replace(0, 1, "G"), true},
        {"hex of a damaged state", (good + 'x').toHex(), true},
    };
    for (const auto& c : blocks) {
        SCOPED_TRACE(c.Name);
        TDVMarkerItemInfo kept(&Doc, 0, 0, 1, false);
        TDVMarkerList list;
        Prefill(list, kept);
        EXPECT_FALSE(c.Hex ? list.LoadText(c.Text, &Doc) : list.LoadBinary(c.Text, &Doc));
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Items(0), &kept);
    }
    TDVMarkerList list;
    EXPECT_TRUE(list.LoadText(good.toHex(), &Doc));
    EXPECT_EQ(list.Count(), 1);
}
