#include "../written.h"
#include "dvf_record.h"

#include "platform/image_list.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/items/image_list_items.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage Square(QRgb color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Reads the header tail and the lines of a DVF record (strings in UTF-8) into Item.
bool ReadRecord(TDVBulletItemInfo& item, TDVRootData& doc, const QByteArray& written)
{
    bool assStyleNameUsed = false;
    return DVFReadRecord(item, &doc, written, true, assStyleNameUsed);
}

} // namespace

// Bullets store their list by its tag and ask the document for it; an index beyond the list is
// reported and either becomes 0 or fails the item; a hotspot without its hot index takes the cold one.
TEST(Bullets, ImageListItemsRoundTripThroughDVF)
{
    TImageList list(8, 8);
    list.Tag = 42;
    list.Add(Square(qRgb(255, 0, 0)));
    list.Add(Square(qRgb(0, 0, 255)));
    TDVRootData doc;
    int askedTag = -1;
    doc.OnDVFImageListNeeded = [&](int tag) {
        askedTag = tag;
        return &list;
    };

    TDVHotspotItemInfo hotspot(&doc, 1, 0, &list, dvvaBaseline);
    hotspot.StyleNo = -4;
    hotspot.Alt = "стрелка";
    const QByteArray record = Written([&](QIODevice& s) { hotspot.SaveDVF(s, &doc, 0, 0, "arrow", nullptr, false); });
    TDVHotspotItemInfo back(&doc);
    ASSERT_TRUE(ReadRecord(back, doc, record));
    EXPECT_EQ(askedTag, 42);
    EXPECT_EQ(back.ImageList, &list);
    EXPECT_EQ(back.ImageIndex, 1);
    EXPECT_EQ(back.HotImageIndex, 0);
    EXPECT_EQ(back.Alt, "стрелка");

    const struct
    {
        const char* Tail;
        bool ToZero;
        bool Valid;
        int Index;
        int HotIndex;
    } tails[] = {
        {"42 1", false, true, 1, 1},
        {"42 2 0", true, true, 0, 0},
        {"42 2 0", false, false, 0, 0},
        {"42 0 5", true, true, 0, 0},
        {"42", false, false, 0, 0},
    };
    for (const auto& t : tails) {
        SCOPED_TRACE(t.Tail);
        TDVRootData reading;
        reading.OnDVFImageListNeeded = [&](int) { return &list; };
        reading.DVFOptions.Set(dvfoConvLargeImageIdxToZero, t.ToZero);
        TDVHotspotItemInfo item(&reading);
        const char* p = t.Tail;
        bool assStyleNameUsed = false;
        EXPECT_EQ(item.ReadDVFHeaderTail(p, &reading, false, assStyleNameUsed), t.Valid);
        if (!t.Valid)
            continue;
        EXPECT_EQ(item.ImageIndex, t.Index);
        EXPECT_EQ(item.HotImageIndex, t.HotIndex);
        EXPECT_EQ(reading.GetDVFWarnings().Contains(dvfwConvLargeImageIdx), t.ToZero);
    }
}

// The RTF form of a bullet is a DIB picture in hex, never a binary group; an index outside the
// list writes nothing.
TEST(Bullets, ImageListImagesInRTF)
{
    TImageList list(8, 8);
    list.Add(Square(qRgb(0, 128, 0)));
    const QByteArray rtf = Written([&](QIODevice& s) {
        DVSaveImageListImageToRTF(s, &list, 0, TDVRTFOptions{dvrtfSavePicturesBinary});
    });
    EXPECT_TRUE(rtf.startsWith("{\\pict\\dibitmap0\\wbmwidthbytes24\\picw8\\pich8\\picwgoal120\\pichgoal120 ")) << rtf.left(80).constData();
    EXPECT_FALSE(rtf.contains("\\bin"));
    EXPECT_TRUE(rtf.endsWith("}"));
    EXPECT_EQ(Written([&](QIODevice& s) { DVSaveImageListImageToRTF(s, &list, 1, {}); }), "");
    EXPECT_EQ(Written([&](QIODevice& s) { DVSaveImageListImageToRTF(s, nullptr, 0, {}); }), "");
}
