// Text styles: the default sheet, invalid styles, comparison, searches, fonts and colours on a canvas.
#include "style_fixture.h"

#include "richtext/model/styles/style_sheet.h"

#include <QString>

#include <memory>

using TextStyleTest = StyleTest;

// The row's position in the table is the style number it is checked against, so rows must stay in
// the sheet's order. The font name, size and Unicode flag are shared by the six styles and are
// therefore checked in the loop without a column.
TEST_F(TextStyleTest, NewSheetHasSixTextStylesAndTwoParagraphStyles)
{
    TDVStyle sheet;
    struct Expected
    {
        const char* Name;
        TFontStyles Style;
        TColor Color;
        bool Jump;
    };
    const Expected expected[] = {{"Normal text", {}, clWindowText, false},
        {"Heading", TFontStyle::fsBold, clBlue, false}, {"Subheading", TFontStyle::fsBold, clNavy, false},
        {"Keywords", TFontStyle::fsItalic, clMaroon, false}, {"Jump 1", TFontStyle::fsUnderline, clGreen, true},
        {"Jump 2", TFontStyle::fsUnderline, clGreen, true}};
    // This has to stop the test on failure: a number past the end gives the invalid style instead
    // of an error, so the loop would go on to report misleading differences.
    ASSERT_EQ(sheet.TextStyles().Count(), 6);
    for (int i = 0; i < 6; ++i) {
        const TFontInfo& f = sheet.TextStyles()[i];
        EXPECT_EQ(f.StyleName(), QString::fromLatin1(expected[i].Name)) << i;
        EXPECT_EQ(f.Style, expected[i].Style) << i;
        EXPECT_EQ(f.Color, expected[i].Color) << i;
        EXPECT_EQ(f.Jump, expected[i].Jump) << i;
        EXPECT_EQ(f.FontName, "Arial");
        EXPECT_EQ(f.Size, 10);
        EXPECT_TRUE(f.Unicode);
    }
    EXPECT_EQ(sheet.TextStyles()[4].JumpCursor, 101);
    ASSERT_EQ(sheet.ParaStyles().Count(), 2);
    EXPECT_EQ(sheet.ParaStyles()[0].Alignment, dvaLeft);
    EXPECT_EQ(sheet.ParaStyles()[0].StyleName(), "Paragraph Style");
    EXPECT_EQ(sheet.ParaStyles()[1].Alignment, dvaCenter);
    EXPECT_EQ(sheet.ParaStyles()[1].StyleName(), "Centered");
    EXPECT_EQ(sheet.ListStyles().Count(), 0);
    EXPECT_EQ(sheet.DefTabWidth, 48);
    EXPECT_EQ(sheet.SelColor, clHighlight);
}

TEST_F(TextStyleTest, OutOfRangeNumbersGiveTheInvalidStyles)
{
    TDVStyle sheet;
    // The name is changed before the lookup because a default style also has Arial. Only Tahoma
    // can show that the invalid style was copied from style 0.
    sheet.TextStyles()[0].FontName = "Tahoma";
    // The sheet has styles 0 to 5, so -1 and 6 are the nearest misses on both sides. They must
    // give one and the same object, which is why addresses are compared.
    TFontInfo& below = sheet.TextStyles()[-1];
    EXPECT_EQ(&below, &sheet.TextStyles()[6]);
    EXPECT_EQ(below.Color, clWhite);
    EXPECT_EQ(below.BackColor, clRed);
    EXPECT_EQ(below.FontName, "Tahoma"); // a copy of style 0

    // Two paragraph styles exist, so 2 is the first number past the end. It shares its invalid
    // style with -5.
    TParaInfo& para = sheet.ParaStyles()[2];
    EXPECT_EQ(&para, &sheet.ParaStyles()[-5]);
    EXPECT_EQ(para.Border.Style, dvbSingle);
    EXPECT_EQ(para.Border.Color, clRed);
    EXPECT_EQ(para.Border.Width, 2);
    EXPECT_TRUE(para.Border.BorderOffsets.IsEqual(TDVRect{{1, 1, 1, 1}}));
    EXPECT_EQ(para.SpaceBefore, 1);
    EXPECT_EQ(para.LeftIndent, 1);

    // An empty collection: constructor defaults apart from the two colours.
    TFontInfos empty;
    EXPECT_EQ(empty[0].FontName, "Arial");
    EXPECT_EQ(empty[0].Size, 10);
    EXPECT_EQ(empty[0].Color, clWhite);
}

// The second argument of IsEqual is the set of properties to leave out of the comparison. The test
// changes one property at a time, so each expectation depends on a single difference.
TEST_F(TextStyleTest, ComparisonIgnoresNamesAndHoverOfPlainText)
{
    TFontInfos styles;
    TFontInfo& a = styles.Add();
    TFontInfo& b = styles.Add();
    b.SetStyleName("Other name");
    EXPECT_TRUE(a.IsEqual(b, {}));
    EXPECT_TRUE(a.IsSimpleEqual(b, false, false));

    b.HoverColor = clRed;
    EXPECT_TRUE(a.IsEqual(b, {})); // not jumps: hover does not count
    // Both styles become jumps together, so Jump itself adds no difference and the hover colour
    // set above starts to count.
    a.Jump = b.Jump = true;
    EXPECT_FALSE(a.IsEqual(b, {}));
    EXPECT_TRUE(a.IsEqual(b, {dvfiHoverColor}));
    EXPECT_FALSE(a.IsSimpleEqual(b, true, true));

    // Setting clNone makes the hover colours equal again, which leaves NextStyleNo as the only
    // difference for the next checks.
    b.HoverColor = clNone;
    b.NextStyleNo = 3;
    EXPECT_FALSE(a.IsEqual(b, {}));
    EXPECT_TRUE(a.IsEqual(b, {dvfiNextStyleNo}));
    EXPECT_TRUE(a.IsSimpleEqual(b, true, false)); // references ignored
    b.ModifiedProperties = dvfiColor;
    // Even with DVAllFontInfoProperties ignored, a difference in ModifiedProperties alone makes
    // the styles unequal.
    EXPECT_FALSE(a.IsEqual(b, DVAllFontInfoProperties)); // always compared
}

TEST_F(TextStyleTest, SearchesTryTheBaseStyleFirst)
{
    TFontInfos styles;
    styles.Add();                                            // 0: 10 pt
    styles.AddFont("Arial", 12, clWindowText, clNone, {});   // 1
    styles.AddFont("Arial", 12, clWindowText, clNone, {});   // 2
    styles.AddFont("Arial", 12, clRed, clNone, {});          // 3
    styles.AddFontEx("Arial", 10, clWindowText, clNone, {}, 204); // 4
    styles.AddFont("Arial", 10, clWindowText, clNone, {TFontStyle::fsBold, TFontStyle::fsItalic}); // 5
    // Styles 1 and 2 are identical. Base 2 already has the size and is returned itself, while base
    // 0 does not, so the search below gives the lowest match, 1.
    EXPECT_EQ(styles.FindStyleWithFontSize(2, 12), 2);
    EXPECT_EQ(styles.FindStyleWithFontSize(0, 12), 1);
    EXPECT_EQ(styles.FindStyleWithFontSize(0, 14), -1);
    EXPECT_EQ(styles.FindStyleWithColor(1, clRed, clNone), 3);
    EXPECT_EQ(styles.FindStyleWithColor(0, clRed, clNone), -1); // style 3 differs in size too
    styles[4].Unicode = false;
    EXPECT_EQ(styles.FindStyleWithCharset(0, 204), 4);
    // Style 5 is the only bold one, but it is also italic and style 0 is not. Asking for bold
    // alone finds nothing because the italic bit must stay as in the base; naming both bits lets
    // style 5 match.
    EXPECT_EQ(styles.FindStyleWithFontStyle(0, TFontStyle::fsBold, TFontStyle::fsBold), -1);
    EXPECT_EQ(styles.FindStyleWithFontStyle(0, {TFontStyle::fsBold, TFontStyle::fsItalic},
                  {TFontStyle::fsBold, TFontStyle::fsItalic}),
        5);
    TFontInfo wanted;
    wanted.Size = 12;
    wanted.Color = clRed;
    // Listed properties come from the wanted style and the others from the base. Styles 1 and 2
    // have the size but not the red, so the answer is 3.
    EXPECT_EQ(styles.FindSuchStyle(0, wanted, {dvfiSize, dvfiColor}), 3);
    // The colour is not listed here, so the red in the wanted style is ignored and base 2, already
    // at 12 points, answers itself.
    EXPECT_EQ(styles.FindSuchStyle(2, wanted, {dvfiSize}), 2);
    TFont font;
    font.SetName("Arial");
    font.SetSize(12);
    font.SetColor(clRed);
    EXPECT_EQ(styles.FindStyleWithFont(0, font), 3);
}

TEST_F(TextStyleTest, ApplySetsFontScaleAndDirection)
{
    auto canvas = Canvas();
    TDVStyle sheet;
    TFontInfo& f = sheet.TextStyles()[1];
    f.CharSpacing = 3;
    f.Apply(*canvas, dvbdUnspecified, false, nullptr, false);
    // 10 points at 96 pixels per inch are 10 × 96 / 72 = 13.3, cut to 13. The minus sign means
    // character height rather than cell height.
    EXPECT_EQ(canvas->Font.Height(), -13);
    EXPECT_TRUE(canvas->Font.Style().Contains(TFontStyle::fsBold));
    EXPECT_EQ(canvas->TextCharacterExtra, 3);
    // The width is read while the style is still bold; the scaled case below replaces bold with
    // underline, so the two widths have different base values.
    const int normalWidth = canvas->TextMetrics().AveCharWidth;

    // 150 % scale: one and a half times as wide, and the underline left to the drawing.
    f.CharScale = 150;
    // Assigning the set drops fsBold, so the expected width is 12 × 1.5 = 18 and not a multiple of
    // the bold 14.
    f.Style = TFontStyle::fsUnderline;
    f.Apply(*canvas, dvbdUnspecified, false, nullptr, false);
    EXPECT_FALSE(canvas->Font.Style().Contains(TFontStyle::fsUnderline));
    EXPECT_EQ(canvas->TextMetrics().AveCharWidth, 18); // 12 unscaled, regular weight
    EXPECT_EQ(normalWidth, 14);                        // 12 × 6/5 for bold

    // A right-to-left style ignores its character spacing.
    f.CharScale = 100;
    // The call passes dvbdUnspecified, so the direction can only come from the style. CharSpacing
    // is still 3, which makes the expected 0 meaningful.
    f.BiDiMode = dvbdRightToLeft;
    f.Apply(*canvas, dvbdUnspecified, false, nullptr, false);
    EXPECT_EQ(canvas->TextCharacterExtra, 0);
    EXPECT_EQ(canvas->TextAlign, TA_RTLREADING);

    // The collection's resolution counts only when asked for.
    sheet.TextStyles().PixelsPerInch = 144;
    // The third argument switches the collection's resolution on: 10 × 144 / 72 = 20 pixels,
    // against 13 in the calls that pass false.
    f.Apply(*canvas, dvbdUnspecified, true, nullptr, false);
    EXPECT_EQ(canvas->Font.Height(), -20);
}

TEST_F(TextStyleTest, ScriptHeightIsTheFontsButAtLeastAThird)
{
    auto canvas = Canvas();
    TFontInfo f;
    f.Size = 30; // 40 pixels: fixed metrics give a script height of 2/3 of the line
    EXPECT_EQ(f.GetScriptHeight(*canvas), 0);
    f.SubSuperScriptType = dvsssSubscript;
    f.Apply(*canvas, dvbdUnspecified, false, nullptr, true);
    // The line height is read straight after Apply because the expected script height is a
    // fraction of the font the canvas holds at this point.
    const int lineHeight = canvas->TextMetrics().Height;
    EXPECT_EQ(f.GetScriptHeight(*canvas), lineHeight * 2 / 3);
    const int given = 7;
    // A height passed by pointer wins over the style's own size: the result is 7 pixels although
    // the style asks for 30 points.
    f.Apply(*canvas, dvbdUnspecified, false, &given, false);
    EXPECT_EQ(canvas->Font.Height(), -7);
}

TEST_F(TextStyleTest, ApplyColorFollowsDrawStateAndColourMode)
{
    TDVStyle sheet;
    // The style sets a hover background but no hover text colour, so the blue expected in the
    // hover row has to come from the sheet.
    sheet.HoverColor = clBlue;
    // With clNone here, text selected without focus keeps its own colour; the row without
    // dvtsControlFocused relies on it.
    sheet.InactiveSelTextColor = clNone;
    TFontInfo& f = sheet.TextStyles()[0];
    f.Color = clRed;
    f.HoverBackColor = clYellow;
    struct Case
    {
        const char* What;
        TColor Color, BackColor;
        TDVTextDrawStates State;
        bool Printing;
        TDVColorMode Mode;
        TColor Font, Brush;
    };
    // Pure red is expected to turn into this grey, with equal channels, in the grey-scale row.
    const TColor grey = RGBColor(76, 76, 76);
    const Case cases[] = {
        {"screen", clRed, clNone, {}, false, dvcmColor, clRed, clNone},
        {"selected, focused", clRed, clNone, {dvtsSelected, dvtsControlFocused}, false, dvcmColor, clHighlightText,
            clHighlight},
        {"selected, no text colour", clRed, clNone, dvtsSelected, false, dvcmColor, clRed, clHighlight},
        {"hover: the sheet's colour", clRed, clNone, dvtsHover, false, dvcmColor, clBlue, clYellow},
        {"printing in colour", clWindowText, clWindow, {}, true, dvcmColor, clWindowText, clWindow},
        {"printer colours", clWindowText, clWindow, {}, true, dvcmPrinterColor, clBlack, clWhite},
        {"grey scale", clRed, clNone, {}, true, dvcmGrayScale, grey, clNone},
        {"black and white, no background", clRed, clNone, {}, true, dvcmBlackAndWhite, clBlack, clNone},
        {"black and white, white text", clWhite, clNone, {}, true, dvcmBlackAndWhite, clWhite, clNone},
        {"black and white, dark on light", clNavy, clYellow, {}, true, dvcmBlackAndWhite, clBlack, clWhite},
        {"black and white, light on dark", clYellow, clNavy, {}, true, dvcmBlackAndWhite, clWhite, clBlack},
        {"black on white", clRed, clNavy, {}, true, dvcmBlackOnWhite, clBlack, clNone},
    };
    auto canvas = Canvas();
    // The canvas is shared by the rows, so a call that left the font colour or brush alone would
    // show the previous row's values. The sheet's own settings stay as set above.
    for (const Case& c : cases) {
        f.Color = c.Color;
        f.BackColor = c.BackColor;
        f.ApplyColor(*canvas, &sheet, c.State, c.Printing, c.Mode);
        EXPECT_EQ(canvas->Font.Color(), c.Font) << c.What;
        EXPECT_EQ(canvas->Brush.Color, c.Brush) << c.What;
        // A background of clNone must give a clear brush, not a solid one in that colour, or text
        // would paint over what lies behind it.
        EXPECT_EQ(canvas->Brush.Style, c.Brush == clNone ? TBrushStyle::bsClear : TBrushStyle::bsSolid) << c.What;
    }
    // Hover underline effect.
    f.HoverEffects = dvheUnderline;
    // The font style is emptied first, so an underline found afterwards can only come from the
    // hover effect.
    canvas->Font.SetStyle({});
    f.ApplyColor(*canvas, &sheet, dvtsHover, false, dvcmColor);
    EXPECT_TRUE(canvas->Font.Style().Contains(TFontStyle::fsUnderline));
}

TEST_F(TextStyleTest, DrawingEntriesAskTheEventsFirst)
{
    TDVStyle sheet;
    auto canvas = Canvas();
    // Courier marks the canvas as untouched: style 1 would change it to Arial.
    canvas->Font.SetName("Courier");
    bool after = false;
    // Refusing the default must skip the style's own Apply and the after-event as well, hence both
    // checks below.
    sheet.OnApplyStyle = [](TDVStyle&, TCanvas&, int, bool& DoDefault) { DoDefault = false; };
    sheet.OnAfterApplyStyle = [&](TDVStyle&, TCanvas&, int) { after = true; };
    sheet.ApplyStyle(*canvas, 1, dvbdUnspecified, false, nullptr, false);
    EXPECT_EQ(canvas->Font.Name(), "Courier");
    EXPECT_FALSE(after);
    sheet.OnApplyStyle = nullptr;
    sheet.ApplyStyle(*canvas, 1, dvbdUnspecified, false, nullptr, false);
    EXPECT_EQ(canvas->Font.Name(), "Arial");
    EXPECT_TRUE(after);

    // Hover sensitivity: nothing set means not sensitive; any hover setting makes it so.
    TFontInfo& f = sheet.TextStyles()[0];
    EXPECT_FALSE(sheet.StyleHoverSensitive(0));
    f.HoverUnderlineColor = clRed;
    EXPECT_TRUE(sheet.StyleHoverSensitive(0));
    // HoverUnderlineColor is still set, so without the handler the answer would be true. The event
    // has the last word.
    sheet.OnStyleHoverSensitive = [](TDVStyle&, int, bool& Sensitive) { Sensitive = false; };
    EXPECT_FALSE(sheet.StyleHoverSensitive(0));
    // An unknown style draws as the invalid one, without failing.
    sheet.ApplyStyleColor(*canvas, 99, {}, false, dvcmColor);
    // Style 99 does not exist, and red is the background of the invalid style.
    EXPECT_EQ(canvas->Brush.Color, clRed);
}

TEST_F(TextStyleTest, SheetCollectionsAreAssignedNotReplaced)
{
    TDVStyle sheet, other;
    // The address is kept to show that assignment copies into the sheet's own collection, so
    // references held elsewhere remain usable.
    TFontInfos* own = &sheet.TextStyles();
    other.TextStyles()[0].Size = 30;
    // The new style is the seventh, number 6. Deleting style 1 then brings the count back to six
    // and moves Subheading from 2 to 1.
    EXPECT_EQ(other.AddTextStyle(), 6);
    other.DeleteTextStyle(1);
    sheet.SetTextStyles(other.TextStyles());
    EXPECT_EQ(&sheet.TextStyles(), own);
    ASSERT_EQ(sheet.TextStyles().Count(), 6);
    EXPECT_EQ(sheet.TextStyles()[0].Size, 30);
    EXPECT_EQ(sheet.TextStyles()[1].StyleName(), "Subheading");
    // An assignment that cleared the target before copying would leave nothing to copy from here.
    sheet.SetTextStyles(sheet.TextStyles()); // its own: nothing happens
    EXPECT_EQ(sheet.TextStyles().Count(), 6);
    EXPECT_EQ(sheet.TextStyles().StyleNames().first(), "Normal text");

    // An image list that goes away is dropped from every level, copies of a level included.
    auto images = std::make_unique<TImageList>();
    // This reference is used again after another list style is added, so items must keep their
    // address when the collection grows.
    TDVListLevel& level = sheet.ListStyles().Add().Levels.Add();
    level.ImageList = images.get();
    TDVListLevel& copy = sheet.ListStyles().Add().Levels.Add();
    copy.Assign(level);
    EXPECT_EQ(copy.ImageList, images.get());
    // The levels only point to the image list and do not own it. Its destruction has to reset both
    // pointers, including the one that arrived through Assign.
    images.reset();
    EXPECT_EQ(level.ImageList, nullptr);
    EXPECT_EQ(copy.ImageList, nullptr);
    EXPECT_FALSE(sheet.InvalidPicture().isNull());
}
