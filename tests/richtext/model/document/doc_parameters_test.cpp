/*
 * Checks that page parameters survive unit conversion, the DVF property lines and the RTF words.
 * Sizes are held in the current unit and compared in twips, 1440 to the inch, because whole twips
 * hide the rounding of the conversions. DVF text is written, split into lines and fed back one
 * line at a time, whereas RTF is only written.
 */
#include "../written.h"

#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/drawing/screen_and_device.h"

#include <gtest/gtest.h>

namespace {

// Pins the resolution at 96 pixels per inch, on which the pixel row of the unit table depends, and
// clears the override afterwards so that other tests don't inherit it.
class DocParametersTest : public ::testing::Test
{
protected:
    DocParametersTest() { DVSetPixelsPerInchOverride(96); }
    ~DocParametersTest() override { DVSetPixelsPerInchOverride(0); }
};

} // namespace

// The default A4 page expressed in every unit keeps its size in twips, and a twip count reads
// back in the unit.
TEST_F(DocParametersTest, EveryUnitKeepsThePageSizeInTwips)
{
    const struct
    {
        TDVUnits Units;
        long double PerInch;
    } units[] = {{dvuInches, 1}, {dvuCentimeters, 2.54L}, {dvuMillimeters, 25.4L}, {dvuPicas, 6}, {dvuPixels, 96},
        {dvuPoints, 72}};
    for (const auto& u : units) {
        SCOPED_TRACE(int(u.Units));
        TDVDocParameters p;
        // Rescales the stored sizes along with the unit; assigning Units alone, as done for
        // laidOut below, leaves the numbers as they were.
        p.ConvertToUnits(u.Units);
        EXPECT_EQ(p.Units, u.Units);
        EXPECT_DOUBLE_EQ(double(TDVDocParameters::UnitsPerInch(u.Units)), double(u.PerInch));
        // A4 is 21 cm wide: 21 / 2.54 * 1440 = 11905.5, which rounds to 11906.
        EXPECT_EQ(p.ToTwips(p.PageWidth), 11906);
        EXPECT_EQ(p.ToTwips(p.PageHeight), 16838);
        EXPECT_EQ(p.ToTwips(p.LeftMargin), 1800);
        EXPECT_DOUBLE_EQ(double(p.FromTwips(1440)), double(u.PerInch));
        TDVDocParameters laidOut;
        laidOut.Units = u.Units;
        // ResetLayout fills in the default page in whatever unit is set, so it must agree with the
        // converted page.
        laidOut.ResetLayout();
        EXPECT_NEAR(double(laidOut.PageWidth), double(p.PageWidth), 1e-9);
    }
    TDVDocParameters p;
    // The twip count would not fit an int, and this raises instead of wrapping.
    EXPECT_THROW(p.ToTwips(1e12L), std::range_error);
}

TEST_F(DocParametersTest, DefaultsWriteNoDVFLinesAndTheFixedRTFWords)
{
    TDVDocParameters p;
    EXPECT_TRUE(p.AreAllValuesDefault());
    // Only values that differ from the defaults are written to DVF, while the RTF below always
    // states paper, margins and view.
    EXPECT_EQ(p.GetDVFLineCount(), 0);
    EXPECT_EQ(Written([&](QIODevice& s) { p.SaveToDVF(s); }), QByteArray());
    EXPECT_EQ(Written([&](QIODevice& s) { p.SaveToRTF(s); }),
        QByteArray("\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\\viewscale100\\viewzk0\r\n"));
}

// Every value changed: the DVF lines in their order (height before width), read back into a
// reset object; the RTF words with landscape, header, footer, zoom and mirrored margins.
TEST_F(DocParametersTest, ChangedValuesRoundTripThroughDVFLinesAndWriteRTFWords)
{
    TDVDocParameters p;
    // The conversion comes first because it rescales every size; done after the assignments it
    // would change the numbers set below.
    p.ConvertToUnits(dvuCentimeters);
    p.PageWidth = 21;
    p.PageHeight = 29.7L;
    p.LeftMargin = p.RightMargin = 2;
    p.TopMargin = p.BottomMargin = 1.5L;
    p.HeaderY = p.FooterY = 1;
    p.Orientation = poLandscape;
    p.ZoomPercent = 150;
    p.ZoomMode = dvzmPageWidth;
    p.MirrorMargins = true;
    const QByteArray dvf = Written([&](QIODevice& s) { p.SaveToDVF(s); });
    EXPECT_EQ(dvf,
        QByteArray("Units=1\r\nOrientation=1\r\nPageHeight=29.7\r\nPageWidth=21\r\nLeftMargin=2\r\nRightMargin=2\r\n"
                   "TopMargin=1.5\r\nBottomMargin=1.5\r\nHeaderY=1\r\nFooterY=1\r\nZoomPercent=150\r\nZoomMode=1\r\n"
                   "MirrorMargins=1\r\n"));
    // The count must match the lines SaveToDVF writes, here 13.
    EXPECT_EQ(p.GetDVFLineCount(), 13);

    TDVDocParameters back;
    // Splitting at the line feed leaves a carriage return on each line and an empty last piece,
    // hence the trimming and the check.
    for (const QByteArray& line : dvf.split('\n'))
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(back.ReadProperyFromString(line.trimmed()));
        }
    EXPECT_EQ(back.Units, dvuCentimeters);
    EXPECT_EQ(double(back.PageHeight), 29.7);
    EXPECT_EQ(back.ZoomMode, dvzmPageWidth);
    EXPECT_TRUE(back.MirrorMargins);
    EXPECT_EQ(Written([&](QIODevice& s) { back.SaveToDVF(s); }), dvf);

    // 2 cm becomes 1134 twips, 1.5 cm 850 and 1 cm 567. The zoom mode has its own numbering in
    // RTF: the page width mode is 1 in DVF but viewzk2 here.
    EXPECT_EQ(Written([&](QIODevice& s) { p.SaveToRTF(s); }),
        QByteArray("\\landscape\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt850\\margb850\\headery567"
                   "\\footery567\\viewscale150\\viewzk2\\margmirror\r\n"));
}

// Enumerations out of range are refused and keep their value; other names and lines without
// "=" are ignored; malformed numbers raise.
TEST_F(DocParametersTest, OutOfRangeEnumerationsAreRefused)
{
    TDVDocParameters p;
    // These lie just outside each range, except 256, which would pass as 0 if it were narrowed to
    // a byte before the check.
    for (const char* line : {"Units=6", "Units=-1", "Orientation=2", "ZoomMode=3", "ZoomMode=256"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(p.ReadProperyFromString(line));
    }
    EXPECT_TRUE(p.AreAllValuesDefault());
    EXPECT_TRUE(p.ReadProperyFromString("Units=5"));
    EXPECT_EQ(p.Units, dvuPoints);
    // Names are case-sensitive, and a line without a name or without "=" changes nothing, so the
    // unit stays at points.
    p.ReadProperyFromString("units=1");
    p.ReadProperyFromString("Units");
    p.ReadProperyFromString("=1");
    EXPECT_EQ(p.Units, dvuPoints);
    EXPECT_ANY_THROW(p.ReadProperyFromString("PageWidth=wide"));
    EXPECT_ANY_THROW(p.ReadProperyFromString("ZoomPercent=1.5"));
    EXPECT_TRUE(p.ReadProperyFromString("MirrorMargins=yes"));
    EXPECT_TRUE(p.MirrorMargins);
}
