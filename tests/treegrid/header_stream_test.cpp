// The header stream: every field saved and loaded, older versions, damaged streams.
#include "paint_fixture.h"

#include "treegrid/stream/stream_errors.h"

#include <QBuffer>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Writes each value as four bytes, lowest first: 33 becomes 21 00 00 00 in hex and -1 becomes FF
// FF FF FF. The 64-bit parameter takes negative numbers and large unsigned ones alike, and only
// the low 32 bits are kept.
QByteArray Ints(std::initializer_list<std::int64_t> values)
{
    QByteArray out;
    for (std::int64_t v : values)
        for (int i = 0; i < 4; ++i)
            out.append(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
    return out;
}

// Writes the number of UTF-16 units as an integer, then each unit with its low byte first. "A"
// becomes 01 00 00 00 41 00, and an empty text is just four zero bytes.
QByteArray Utf16(const QString& text)
{
    QByteArray out = Ints({text.size()});
    for (QChar c : text)
        out += QByteArray(1, static_cast<char>(c.unicode() & 0xFF)) + QByteArray(1, static_cast<char>(c.unicode() >> 8));
    return out;
}

QByteArray Saved(TLTHeader& header)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    header.SaveToStream(buffer);
    return bytes;
}

// The data has to be set before the buffer is opened, as QBuffer ignores setData while it is open.
// An exception from the header passes through to the caller, which the tests of damaged streams
// rely on.
void Load(TLTHeader& header, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    header.LoadFromStream(buffer);
}

// Every field of a column and of the header in one comparable list.
std::vector<std::int64_t> Fields(TLTHeader& h, std::vector<QString>& texts)
{
    std::vector<std::int64_t> f;
    for (int i = 0; i < h.Columns().Count(); ++i) {
        TLazyTreeColumn* c = h.Columns()[i];
        // Texts are appended to the caller's list, which isn't cleared here, so each comparison
        // needs a fresh one. They are kept apart because the result holds only numbers.
        texts.push_back(c->Text());
        texts.push_back(c->Hint());
        // Everything is widened to 64 bits so that enums, signed numbers and option bits fit one
        // list. The position is included, so columns loaded in the wrong display order show up as
        // a difference.
        for (std::int64_t v : {std::int64_t(c->Width()), std::int64_t(c->MinWidth()), std::int64_t(c->MaxWidth()),
                               std::int64_t(c->Style()), std::int64_t(c->ImageIndex()), std::int64_t(c->Layout()),
                               std::int64_t(c->Margin()), std::int64_t(c->Spacing()), std::int64_t(c->BiDiMode()),
                               std::int64_t(c->Options().Bits()), std::int64_t(c->Tag()),
                               std::int64_t(c->Alignment()), std::int64_t(c->Color()),
                               std::int64_t(c->CaptionAlignment()), std::int64_t(c->Position())})
            f.push_back(v);
    }
    texts.push_back(h.Font().Name());
    for (std::int64_t v : {std::int64_t(h.Columns().DefaultWidth()), std::int64_t(h.AutoSizeIndex()),
                           std::int64_t(h.Background()), std::int64_t(h.Height()), std::int64_t(h.Options().Bits()),
                           std::int64_t(h.Style()), std::int64_t(h.Font().Color()), std::int64_t(h.Font().Height()),
                           std::int64_t(h.Font().Style().Bits()), std::int64_t(h.MainColumn()),
                           std::int64_t(h.SortColumn()), std::int64_t(h.SortDirection()), std::int64_t(h.ParentFont()),
                           std::int64_t(h.MaxHeight()), std::int64_t(h.MinHeight()), std::int64_t(h.DefaultHeight()),
                           std::int64_t(h.FixedAreaConstraints().MaxHeightPercent()),
                           std::int64_t(h.FixedAreaConstraints().MaxWidthPercent()),
                           std::int64_t(h.FixedAreaConstraints().MinHeightPercent()),
                           std::int64_t(h.FixedAreaConstraints().MinWidthPercent())})
        f.push_back(v);
    return f;
}

// Three columns with every field away from its default, shown in the order 2, 0, 1.
void Fill(TPaintHarness& t)
{
    TLTHeader& h = *t.Tree.Header();
    for (int i = 0; i < 3; ++i) {
        // Most values below contain the column's number, so a value that ended up in the wrong
        // column would be noticed.
        TLazyTreeColumn* c = t.AddColumn(60 + i);
        c->SetText(QString::fromUtf8("Колонка %1").arg(i));
        c->SetHint(QString("hint %1").arg(i));
        // The limits come before the width, so that 70 to 72 already lies between them when it is
        // set.
        c->SetMaxWidth(500 + i);
        c->SetMinWidth(5 + i);
        c->SetWidth(70 + i);
        c->SetStyle(vsOwnerDraw);
        c->SetImageIndex(3 + i);
        c->SetLayout(blGlyphBottom);
        c->SetMargin(6 + i);
        c->SetSpacing(2 + i);
        c->SetTag(1000 + i);
        c->SetAlignment(taCenter);
        c->SetColor(0x123456 + i);
    }
    // Only this column gets its own caption alignment and only the next one a reading direction,
    // so the three saved records differ in these fields too.
    TLazyTreeColumn* c1 = h.Columns()[1];
    c1->SetOptions(c1->Options() + TLTColumnOptions(coUseCaptionAlignment));
    c1->SetCaptionAlignment(taRightJustify);
    h.Columns()[2]->SetBiDiMode(bdRightToLeft);
    h.Columns()[0]->SetOptions(h.Columns()[0]->Options() + TLTColumnOptions(coParentColor));
    // The list gives the position of each column: column 0 goes to 1, column 1 to 2 and column 2
    // to 0. Read from left to right that is 2, 0, 1, which is the form the stream holds and the
    // damage test searches for.
    h.Columns().SetPositions({1, 2, 0});
    h.Columns().SetDefaultWidth(77);
    h.SetAutoSizeIndex(2);
    h.SetBackground(0x00FF00);
    // 30 lies between the limits of 12 and 80 set further down, so those give no reason to change
    // it.
    h.SetHeight(30);
    h.SetOptions(h.Options() + TLTHeaderOptions{hoVisible, hoShowSortGlyphs, hoHeightResize});
    h.SetStyle(hsXPStyle);
    h.Font().SetColor(0x0000FF);
    h.Font().SetHeight(-15);
    h.Font().SetName(QString::fromUtf8("Шрифт Sans"));
    h.Font().SetStyle({TFontStyle::fsBold, TFontStyle::fsUnderline});
    h.SetMainColumn(1);
    h.SetSortColumn(2);
    h.SetSortDirection(sdDescending);
    h.SetMaxHeight(80);
    h.SetMinHeight(12);
    h.SetDefaultHeight(21);
    h.FixedAreaConstraints().SetMaxHeightPercent(60);
    h.FixedAreaConstraints().SetMaxWidthPercent(70);
    h.FixedAreaConstraints().SetMinHeightPercent(10);
    h.FixedAreaConstraints().SetMinWidthPercent(20);
}

TEST(HeaderStream, EveryFieldComesBack)
{
    TPaintHarness source;
    Fill(source);
    std::vector<QString> sourceTexts;
    const std::vector<std::int64_t> expected = Fields(*source.Tree.Header(), sourceTexts);
    const QByteArray bytes = Saved(*source.Tree.Header());

    TPaintHarness target;
    // Loading must replace the columns that are there. If it added to them, this one would appear
    // as an extra entry in both lists.
    target.AddColumn(10, "old");
    Load(*target.Tree.Header(), bytes);
    std::vector<QString> texts;
    EXPECT_EQ(Fields(*target.Tree.Header(), texts), expected);
    EXPECT_EQ(texts, sourceTexts);
    EXPECT_FALSE(target.Tree.Header()->States().Contains(hsLoading));
    // Saving what was loaded gives the same bytes.
    EXPECT_EQ(Saved(*target.Tree.Header()), bytes);
}

TEST(HeaderStream, LayoutOfAHeaderWithoutColumns)
{
    TPaintHarness t;
    t.Tree.Header()->Columns().SetDefaultWidth(33);
    const QByteArray bytes = Saved(*t.Tree.Header());
    // Marker, version, no columns, no position array, then the default width.
    EXPECT_EQ(bytes.left(16), Ints({-1, 6, 0, 33}));
    TPaintHarness u;
    // A column count of zero has to remove this column, not leave it in place.
    u.AddColumn(40);
    Load(*u.Tree.Header(), bytes);
    EXPECT_EQ(u.Tree.Header()->Columns().Count(), 0);
    EXPECT_EQ(u.Tree.Header()->Columns().DefaultWidth(), 33);
}

TEST(HeaderStream, OlderVersionsConvertColumnOptions)
{
    // One column: text "A", no hint, width 50, limits 10..1000, style, image, layout, margin, spacing, BiDi.
    const QByteArray start = Utf16("A") + Utf16("") + Ints({50, 10, 1000, 0, -1, 0, 4, 4, 0});
    // The header after the positions: auto-size index, background, height, options, style, font colour,
    // font height, an empty font name, pitch and style.
    const QByteArray headerEnd = Ints({0, 0, 20, 0x400, 0, 0, -11, 0, 0, 0});
    struct TCase
    {
        QByteArray Bytes;
        std::uint64_t Options;
    };
    // The first two formats lose bit 0x10 of the options, so 0xF1 becomes 0xE1. Version 2 keeps
    // that bit and loses 0x100, so 0x1FF becomes 0xFF. Version 1 has two more integers after the
    // options and version 2 has three; both also end the header with three more.
    const TCase cases[] = {
        // Unversioned: the first integer is the column count; the record ends after the options.
        {Ints({1}) + start + Ints({0x00F1}) + Ints({0}) + headerEnd, 0x00E1},
        {Ints({-1, 1, 1}) + start + Ints({0x00F1, 7, 1}) + Ints({0}) + headerEnd + Ints({0, -1, 0}), 0x00E1},
        {Ints({-1, 2, 1}) + start + Ints({0x01FF, 7, 1, 0xFF}) + Ints({0}) + headerEnd + Ints({0, -1, 0}), 0x00FF},
    };
    for (const TCase& c : cases) {
        TPaintHarness t;
        Load(*t.Tree.Header(), c.Bytes);
        // This has to stop the case on failure, because the next lines read column 0.
        ASSERT_EQ(t.Tree.Header()->Columns().Count(), 1);
        EXPECT_EQ(t.Tree.Header()->Columns()[0]->Options().Bits(), c.Options);
        EXPECT_EQ(t.Tree.Header()->Columns()[0]->Text(), "A");
        // The header's options are not converted. They come after the column records, so finding
        // them intact also shows that the reader took the right length for a record of that
        // version; otherwise the integers behind it would have shifted.
        EXPECT_EQ(t.Tree.Header()->Options().Bits(), 0x400u);
    }
}

TEST(HeaderStream, DamagedStreamsRaiseAReadErrorAndChangeNothing)
{
    TPaintHarness source;
    Fill(source);
    const QByteArray good = Saved(*source.Tree.Header());
    // The first column record starts after marker, version and count; its text length comes first.
    auto patched = [&](int offset, std::int64_t value) {
        QByteArray b = good;
        b.replace(offset, 4, Ints({value}));
        return b;
    };
    const int positions = good.indexOf(Ints({2, 0, 1}));
    // Adds up the bytes before the first column's options: three leading integers, a caption of
    // nine UTF-16 units and a hint of six, each with its length, then nine integers from the width
    // to the reading direction. The sum is 86.
    const int firstOptions = 12 + 4 + 2 * 9 + 4 + 12 + 9 * 4;
    // Version 7 is one above the 6 that is saved. With three columns the valid positions are 0 to
    // 2, so 3 is out of range, and putting 0 in the first place gives 0, 0, 1, which names one
    // column twice.
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() - 1)},
        {"newer version", patched(4, 7)},
        {"negative count", patched(8, -1)},
        {"count beyond the data", patched(8, 100000)},
        {"text longer than the data", patched(12, 0x10000000)},
        {"negative text length", patched(12, -2)},
        {"position out of range", patched(positions, 3)},
        {"position twice", patched(positions, 0)},
        {"negative options", patched(firstOptions, -5)},
    };
    // These two checks guard the offsets used above. The tag of the first column, 1000, must
    // follow its options directly; if the layout changes, the test stops here instead of damaging
    // some other field.
    ASSERT_GT(positions, 0);
    ASSERT_EQ(good.mid(firstOptions + 4, 4), Ints({1000}));
    for (const auto& c : cases) {
        TPaintHarness t;
        Fill(t);
        std::vector<QString> textsBefore, textsAfter;
        const std::vector<std::int64_t> before = Fields(*t.Tree.Header(), textsBefore);
        // The truncated stream lacks only its last byte, so the error comes after nearly
        // everything has been read. Whatever was read up to then must not remain in the header.
        EXPECT_THROW(Load(*t.Tree.Header(), c.Bytes), EReadError) << c.Name;
        EXPECT_EQ(Fields(*t.Tree.Header(), textsAfter), before) << c.Name;
        EXPECT_EQ(textsAfter, textsBefore) << c.Name;
        // The loading state has to end when an exception leaves the load as well, not only after
        // success.
        EXPECT_FALSE(t.Tree.Header()->States().Contains(hsLoading));
    }
}

TEST(HeaderStream, WidthsPastTheWidestAreLimitedOnReading)
{
    // Saved columns whose width and maximum a damaged stream turns into the largest int: three with one of
    // them that wide, and 200 all that wide (3.4 billion pixels together).
    constexpr int marked = 99990; // a width no column here has: 0x0001869E
    struct TCase
    {
        int Count;
        std::vector<int> Wide;
        std::vector<int> Widths;
        std::vector<long long> Lefts;
        long long Total;
    };
    std::vector<int> all(200);
    std::vector<long long> allLefts(200);
    // With every column at the widest, each left edge lies one full width further on until the
    // total extent is reached, and the remaining columns all start there. The product is formed in
    // 64 bits because it outgrows an int.
    for (int i = 0; i < 200; ++i) {
        all[static_cast<std::size_t>(i)] = i;
        allLefts[static_cast<std::size_t>(i)] = std::min(static_cast<long long>(i) * MaxColumnWidth,
                                                         static_cast<long long>(MaxColumnsExtent));
    }
    // In the first case only the middle column is cut to the widest, so the third starts at 200
    // plus that width and the total adds the last 50. In the second the sum is far past the
    // extent, so the total stops there.
    const TCase cases[] = {
        {3, {1}, {200, MaxColumnWidth, 50}, {0, 200, 200LL + MaxColumnWidth}, 250LL + MaxColumnWidth},
        {200, all, std::vector<int>(200, MaxColumnWidth), allLefts, MaxColumnsExtent},
    };
    for (const TCase& c : cases) {
        TPaintHarness source;
        for (int i = 0; i < c.Count; ++i) {
            TLazyTreeColumn* column = source.AddColumn(i == 0 ? 200 : 50);
            if (std::find(c.Wide.begin(), c.Wide.end(), i) != c.Wide.end()) {
                // The maximum goes first and is one higher than the width, so the width isn't cut
                // and the two numbers can be told apart in the saved bytes.
                column->SetMaxWidth(marked + 1);
                column->SetWidth(marked);
            }
        }
        QByteArray bytes = Saved(*source.Tree.Header());
        // Replaces every place where these four bytes occur, so all the wide columns are changed
        // in one go, whether one or 200.
        bytes.replace(Ints({marked}), Ints({INT_MAX}));
        bytes.replace(Ints({marked + 1}), Ints({INT_MAX}));
        TPaintHarness t;
        Load(*t.Tree.Header(), bytes);
        TLazyTreeColumns& columns = t.Tree.Header()->Columns();
        ASSERT_EQ(columns.Count(), c.Count);
        std::vector<int> widths;
        std::vector<long long> lefts;
        for (int i = 0; i < c.Count; ++i) {
            widths.push_back(columns[i]->Width());
            // The bounds come back as ints, which is why the left edges have to be limited and not
            // just the widths.
            int left = 0, right = 0;
            columns[i]->GetUnscrolledBounds(left, right);
            lefts.push_back(left);
        }
        EXPECT_EQ(widths, c.Widths) << c.Count;
        EXPECT_EQ(lefts, c.Lefts) << c.Count;
        EXPECT_EQ(columns.TotalWidth(), c.Total) << c.Count;
        // The maximum is limited along with the width; otherwise it would keep the largest int
        // from the stream.
        EXPECT_EQ(columns[c.Wide.front()]->MaxWidth(), MaxColumnWidth) << c.Count;
        // What was read saves and reads back the same.
        const QByteArray saved = Saved(*t.Tree.Header());
        TPaintHarness again;
        Load(*again.Tree.Header(), saved);
        // Once limited, the values must not change again, so a second round gives identical bytes.
        EXPECT_EQ(Saved(*again.Tree.Header()), saved) << c.Count;
    }
}

TEST(HeaderStream, TheTreeHearsOfAllColumnsAfterEveryLoadFailedOrNot)
{
    TPaintHarness t;
    t.Tree.SetWindowServices(std::make_unique<TFocusWindow>(&t.Tree, QSize(200, 100), true));
    Fill(t);
    const QByteArray good = Saved(*t.Tree.Header());
    std::vector<TColumnIndex> resized;
    // The handler is installed after the columns were filled, so only the two loads are recorded.
    // By the time it runs the loading state must already be over.
    t.Tree.OnColumnResize = [&](TLTHeader* header, TColumnIndex column) {
        EXPECT_FALSE(header->States().Contains(hsLoading));
        resized.push_back(column);
    };
    Load(*t.Tree.Header(), good);
    // Ten bytes hold the marker, the version and half of the column count, so this load fails
    // before it reaches any column.
    EXPECT_THROW(Load(*t.Tree.Header(), good.left(10)), EReadError);
    // Each load reports once, with NoColumn standing for all columns, and the failed one does so
    // as well.
    EXPECT_EQ(resized, (std::vector<TColumnIndex>{NoColumn, NoColumn}));
}

} // namespace
