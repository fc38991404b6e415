// List markers in the layout: their size and placement by alignment and indents, on screen and for printing, and how they draw their text, picture or image.
#include "numbering_fixture.h"

#include "platform/image_list.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/graphics/graphic.h"

namespace {

class MarkerLayout : public NumberingTest
{
protected:
    MarkerLayout()
    {
        // A green picture whose bottom row (the transparent colour) is white.
        QImage picture = Filled(16, 12, qRgb(0, 255, 0));
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, 11, qRgb(255, 255, 255));
        Picture = TDVBitmapGraphic(picture);
    }
    // A one-level list of the type, marker indent 0, left indent 24, no first-line indent; a
    // registered marker of it.
    TDVMarkerItemInfo* Marker(TDVListType Type, const char* Format = "%0:s.", TDVMarkerAlignment Alignment = dvmaLeft,
        int ParaNo = 0)
    {
        const int list = AddList({{Type, Format}});
        TDVListLevel& level = LevelOf(list, 0);
        level.LeftIndent = 24;
        level.FirstIndent = 0;
        level.MarkerAlignment = Alignment;
        level.ImageList = &Images;
        level.ImageIndex = 0;
        level.SetPicture(&Picture);
        level.FormatStringW = QStringLiteral("\u2714\u2714\u2714");
        level.Font().SetColor(clRed);
        const int no = Doc.SetListMarkerInfo(-1, list, 0, 1, ParaNo, false);
        Doc.AddNL(QStringLiteral("x"), 0, -1);
        return static_cast<TDVMarkerItemInfo*>(Doc.GetItem(no));
    }

    TDVBitmapGraphic Picture;
};

struct TPlacement
{
    int Width, Height, Shift, Desc, SpaceBefore, MinWidth;
    bool operator==(const TPlacement&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TPlacement& p)
{
    return out << p.Width << "x" << p.Height << " shift " << p.Shift << " desc " << p.Desc << " before "
               << p.SpaceBefore << " min " << p.MinWidth;
}

TPlacement Layout(TDVMarkerItemInfo& Marker, TCustomDVData& Doc, TCanvas& Canvas, const TDVScreenAndDevice* sad = nullptr)
{
    TDVJustifyDrawLineInfo dli;
    TPlacement p{};
    Marker.OnDocWidthChange(400, &dli, sad != nullptr, Canvas, &Doc, sad, p.Shift, p.Desc, false, false);
    p.Width = dli.Width;
    p.Height = dli.Height;
    p.SpaceBefore = dli.GetSpaceBefore();
    p.MinWidth = Marker.GetMinWidth(sad, &Canvas, &Doc);
    return p;
}

} // namespace

// The marker's width splits by its alignment into the part before and after its position; the
// part after reaches at least to the text (left indent plus first-line indent minus marker indent);
// the item is shifted left by the part before (a negative shift); a right-to-left paragraph puts the marker at the end.
TEST_F(MarkerLayout, SizeAndPlacement)
{
    Sheet.ParaStyles()[1].BiDiMode = dvbdRightToLeft;
    const struct
    {
        TDVListType Type;
        const char* Format;
        TDVMarkerAlignment Alignment;
        int ParaNo;
        TPlacement Expected;
    } cases[] = {
        {dvlstDecimal, "%0:s.", dvmaLeft, 0, {24, 10, 0, 2, 0, 24}},
        {dvlstDecimal, "%0:s.", dvmaRight, 0, {44, 10, -20, 2, 0, 24}},
        {dvlstDecimal, "%0:s.", dvmaCenter, 0, {34, 10, -10, 2, 0, 24}},
        {dvlstDecimal, "%0:s.%0:s.%0:s", dvmaLeft, 0, {50, 10, 0, 2, 0, 50}},
        {dvlstDecimal, "%0:s.%0:s.%0:s", dvmaRight, 0, {74, 10, -50, 2, 0, 24}},
        {dvlstDecimal, "%0:s.%0:s.%0:s", dvmaCenter, 0, {50, 10, -25, 2, 0, 25}},
        {dvlstDecimal, "%0:s.", dvmaLeft, 1, {24, 10, 0, 2, 4, 24}},
        {dvlstDecimal, "%0:s.", dvmaRight, 1, {44, 10, -20, 2, 24, 24}},
        {dvlstUnicodeBullet, "", dvmaLeft, 0, {30, 10, 0, 2, 0, 30}},
        {dvlstPicture, "", dvmaRight, 0, {40, 12, -16, 0, 0, 24}},
        {dvlstImageListCounter, "", dvmaLeft, 0, {24, 8, 0, 0, 0, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Format) + " " + std::to_string(c.Type) + " " + std::to_string(c.Alignment) + " "
            + std::to_string(c.ParaNo));
        TDVMarkerItemInfo* marker = Marker(c.Type, c.Format, c.Alignment, c.ParaNo);
        TCanvas canvas;
        EXPECT_EQ(Layout(*marker, Doc, canvas), c.Expected);
        EXPECT_EQ(marker->ReadHeight(), c.Expected.Height);
        EXPECT_EQ(marker->GetLeftOverhang(), -c.Expected.Shift);
        EXPECT_EQ(marker->FDescent, c.Expected.Desc);
    }
    TDVMarkerItemInfo* picture = Marker(dvlstPicture);
    EXPECT_EQ(picture->GetImageWidth(&Sheet), 16);
    EXPECT_EQ(picture->GetImageHeight(&Sheet), 12);
    EXPECT_EQ(Marker(dvlstImageList)->GetImageWidth(&Sheet), 8);
    EXPECT_EQ(Marker(dvlstDecimal)->GetImageWidth(&Sheet), 0);

    // Without a list the marker takes no room.
    TDVMarkerItemInfo none(&Doc, 99, 0, 1, false);
    TCanvas canvas;
    EXPECT_EQ(Layout(none, Doc, canvas), (TPlacement{0, 0, 0, 0, 0, 0}));
}

// For a device of twice the screen's resolution sizes and the gap are in device pixels, and the
// measure kept for the screen stays.
TEST_F(MarkerLayout, SizeForPrinting)
{
    TDVMarkerItemInfo* text = Marker(dvlstDecimal, "%0:s.", dvmaRight);
    TDVMarkerItemInfo* picture = Marker(dvlstPicture, "", dvmaRight);
    TCanvas screen;
    Layout(*text, Doc, screen);
    Layout(*picture, Doc, screen);
    QImage page(10, 10, QImage::Format_RGB32);
    page.setDotsPerMeterX(7559);
    page.setDotsPerMeterY(7559);
    TCanvas canvas(&page);
    const TDVScreenAndDevice sad{96, 96, 192, 192, 0, 0};
    // Eight points at 192 pixels per inch are 21 pixels high: characters of 19 pixels, 15 + 4 high.
    EXPECT_EQ(Layout(*text, Doc, canvas, &sad), (TPlacement{86, 19, -38, 4, 0, 48}));
    EXPECT_EQ(Layout(*picture, Doc, canvas, &sad), (TPlacement{80, 24, -32, 0, 0, 48}));
    EXPECT_EQ(text->ReadWidth(), 20);
    EXPECT_EQ(text->ReadHeight(), 10);
    EXPECT_EQ(picture->ReadWidth(), 16);
}

// Text markers write their text in the level's font and colour after the space before; image-list
// counters show the image of their number when it exists; pictures show the picture; printing into
// a bitmap draws at its corner.
TEST_F(MarkerLayout, Drawing)
{
    const auto paint = [&](TDVMarkerItemInfo& marker, int spaceBefore) {
        QImage image(60, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        TCanvas canvas(&image);
        TDVJustifyDrawLineInfo dli;
        dli.SetSpaceBefore(spaceBefore);
        marker.Paint(5, 2, canvas, {}, Sheet, &dli);
        return image;
    };
    TDVMarkerItemInfo* text = Marker(dvlstDecimal);
    EXPECT_EQ(Row(paint(*text, 3), 5, 0, 40, clRed), std::string(8, '.') + std::string(20, 'X') + std::string(12, '.'));
    TDVMarkerItemInfo* unicode = Marker(dvlstUnicodeBullet);
    EXPECT_EQ(Row(paint(*unicode, 0), 5, 0, 40, clRed), std::string(5, '.') + std::string(30, 'X') + ".....");

    TDVMarkerItemInfo* counter = Marker(dvlstImageListCounter);
    EXPECT_EQ(Row(paint(*counter, 0), 4, 0, 20, clRed), "....." + std::string(8, 'X') + ".......");
    counter->Counter = 2;
    EXPECT_EQ(Row(paint(*counter, 0), 4, 0, 20, clBlue), "....." + std::string(8, 'X') + ".......");
    counter->Counter = 3;
    EXPECT_EQ(Row(paint(*counter, 0), 4, 0, 20, clWhite, 'W'), std::string(20, 'W'));
    counter->Counter = -2147483647;
    EXPECT_EQ(Row(paint(*counter, 0), 4, 0, 20, clWhite, 'W'), std::string(20, 'W'));

    TDVMarkerItemInfo* picture = Marker(dvlstPicture);
    const QImage drawn = paint(*picture, 0);
    EXPECT_EQ(Row(drawn, 2, 0, 24, clLime), "....." + std::string(16, 'X') + "...");
    EXPECT_EQ(Row(drawn, 13, 0, 24, clLime), std::string(24, '.'));

    EXPECT_TRUE(picture->GetBoolValueEx(dvbpPrintToBMP, &Sheet));
    EXPECT_TRUE(counter->GetBoolValueEx(dvbpPrintToBMP, &Sheet));
    EXPECT_FALSE(text->GetBoolValueEx(dvbpPrintToBMP, &Sheet));
    EXPECT_TRUE(text->GetBoolValueEx(dvbpActualPrintSize, &Sheet));
    counter->Counter = 2;
    QImage bitmap(8, 8, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    EXPECT_TRUE(counter->PrintToBitmap(bitmap, false, nullptr, nullptr, -1, dvcmColor));
    EXPECT_EQ(Row(bitmap, 0, 0, 8, clBlue), std::string(8, 'X'));

    // Printing in black and white draws the text black.
    QImage page(60, 20, QImage::Format_RGB32);
    page.fill(Qt::white);
    TCanvas canvas(&page);
    const TDVScreenAndDevice sad{96, 96, 96, 96, 0, 0};
    text->Print(canvas, 0, 0, 0, false, false, sad, nullptr, -1, dvcmBlackOnWhite, &Doc);
    EXPECT_EQ(Row(page, 3, 0, 22, clBlack), std::string(20, 'X') + "..");
}

// An image list that its owner destroys is forgotten by the levels showing it: the markers are then
// laid out and painted as those of a level without a list, with no room and no image.
TEST_F(MarkerLayout, AnImageListItsOwnerDestroysIsForgottenByTheLevels)
{
    const auto paint = [&](TDVMarkerItemInfo& marker) {
        QImage image(40, 12, QImage::Format_RGB32);
        image.fill(Qt::white);
        TCanvas canvas(&image);
        TDVJustifyDrawLineInfo dli;
        marker.Paint(2, 2, canvas, {}, Sheet, &dli);
        return image;
    };
    for (TDVListType type : {dvlstImageList, dvlstImageListCounter}) {
        SCOPED_TRACE(type);
        // Wider than the level's indent, so that it widens the marker.
        auto owned = std::make_unique<TImageList>(30, 10);
        owned->Add(Filled(30, 10, qRgb(0, 0, 255)));
        TDVMarkerItemInfo* shown = Marker(type);
        TDVListLevel& level = LevelOf(Sheet.ListStyles().Count() - 1, 0);
        level.ImageList = owned.get();
        TDVMarkerItemInfo* without = Marker(type);
        LevelOf(Sheet.ListStyles().Count() - 1, 0).ImageList = nullptr;
        TCanvas canvas;
        ASSERT_NE(Layout(*shown, Doc, canvas), Layout(*without, Doc, canvas));
        EXPECT_EQ(Row(paint(*shown), 4, 0, 40, clBlue), ".." + std::string(30, 'X') + std::string(8, '.'));

        owned.reset();
        EXPECT_EQ(level.ImageList, nullptr);
        EXPECT_EQ(Layout(*shown, Doc, canvas), Layout(*without, Doc, canvas));
        EXPECT_EQ(Row(paint(*shown), 4, 0, 40, clWhite, 'W'), std::string(40, 'W'));
    }
}
