// Style storage: INI round trips and the keys written, CSS of styles and of the sheet, RTF words.
#include "style_fixture.h"

#include "platform/event_guard.h"
#include "platform/ini_file.h"
#include "platform/settings_store.h"
#include "platform/special_folders.h"
#include "richtext/model/styles/style_sheet.h"
#include "tests/support/temp_dir.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <stdexcept>

namespace {

// Checks how a style sheet is stored: in INI files, in the settings store, as CSS and as RTF
// words. For the round trips, FillSheet moves settings away from their defaults, the sheet is
// saved and loaded into a fresh one, and ExpectSameSheets compares the two; single keys are then
// read to pin the stored form. Other tests load handwritten INI text to cover missing, malformed
// and shared keys. CSS and RTF are written to a buffer in memory and compared as bytes. The files
// go into the fixture's temporary folder, and the test that redirects the settings folder has to
// put it back.
class StyleStorageTest : public StyleTest
{
protected:
    TTempDir Tmp;

    // A sheet with every kind of style and setting away from its default.
    static void FillSheet(TDVStyle& sheet)
    {
        sheet.Color = clCream;
        sheet.HoverColor = clRed;
        sheet.SelectionMode = dvsmParagraph;
        sheet.DefTabWidth = 36;
        sheet.DefCodePage = 1251;
        sheet.FootnotePageReset = false;
        sheet.EndnoteNumbering = dvseqUpperAlpha;

        TFontInfo& f = sheet.TextStyles()[1];
        // A name outside Latin letters, so the round trip also covers the text encoding of the
        // file.
        f.SetStyleName(QString::fromUtf8("Заголовок"));
        f.SetBaseStyleNo(0);
        f.SetStandard(false);
        f.FontName = "Times New Roman";
        f.Size = 14;
        f.Charset = 204;
        f.CharScale = 80;
        f.CharSpacing = 2;
        f.BiDiMode = dvbdRightToLeft;
        f.Style = {TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};
        f.StyleEx = {dvfsOverline, dvfsAllCaps};
        f.Protection = {dvprStyleProtect, dvprSticking2};
        f.Options = dvteoRTFCode;
        f.VShift = -30;
        f.SubSuperScriptType = dvsssSubscript;
        f.UnderlineType = dvutDashDotted;
        f.UnderlineColor = clGreen;
        f.HoverUnderlineColor = clPurple;
        f.NextStyleNo = 2;
        // New text styles have this on, so only false shows that the setting is stored.
        f.Unicode = false;
        TFontInfo& jump = sheet.TextStyles()[4];
        jump.HoverEffects = dvheUnderline;
        jump.HoverBackColor = clYellow;
        jump.JumpCursor = 55;

        TParaInfo& p = sheet.ParaStyles()[1];
        p.FirstIndent = -12;
        p.LeftIndent = 24;
        p.RightIndent = 5;
        p.SpaceBefore = 3;
        p.SpaceAfter = 4;
        p.LineSpacing = 150;
        p.Alignment = dvaJustify;
        p.BiDiMode = dvbdLeftToRight;
        p.Options = {dvpaoNoWrap, dvpaoKeepWithNext};
        p.Border.Style = dvbDouble;
        p.Border.Color = clBlue;
        p.Border.Width = 2;
        p.Border.InternalWidth = 3;
        // Four different numbers, so that swapped sides would show. The second is the one stored
        // under the left side's key, which the INI test reads back as 2.
        p.Border.BorderOffsets = TDVRect{{1, 2, 3, 4}};
        p.Border.VisibleBorders.SetValues(true, false, true, false);
        p.Background.Color = clAqua;
        p.Background.BorderOffsets.Bottom = 6;
        // Added before the tab at 40 but sorted behind it, so this tab ends up at index 1 and is
        // stored under that number.
        TDVTabInfo& t1 = p.Tabs.Add();
        t1.SetPosition(100);
        t1.Leader = "-";
        t1.Align = dvtaRight;
        p.Tabs.Add().SetPosition(40);
        p.NextParaNo = 0;
        p.DefStyleNo = 3;

        // The two lists differ in the preview flag and in the blue part of their pictures, so data
        // stored under the wrong list would be noticed.
        for (int i = 0; i < 2; ++i) {
            TDVListInfo& list = sheet.ListStyles().Add();
            list.OneLevelPreview = i == 1;
            TDVListLevel& bullet = list.Levels.Add();
            // The character lies outside Latin-1 and has to survive the file's encoding.
            bullet.FormatStringW = QString::fromUtf8("►");
            bullet.ListType = dvlstUnicodeBullet;
            bullet.Font().SetName("Symbol");
            bullet.Font().SetColor(clMaroon);
            TDVListLevel& numbered = list.Levels.Add();
            numbered.ListType = dvlstUpperRoman;
            numbered.FormatString = "%0:s.";
            numbered.StartFrom = 3;
            numbered.MarkerAlignment = dvmaRight;
            numbered.Options = dvloContinuous;
            numbered.LeftIndent = 40;
            numbered.MarkerIndent = 20;
            TDVListLevel& picture = list.Levels.Add();
            picture.ListType = dvlstPicture;
            // The pixels vary in both directions, so rows or columns out of order would change the
            // picture. The largest value is 15 * 16 = 240 and fits a colour byte.
            QImage image(16, 16, QImage::Format_RGB32);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    image.setPixel(x, y, qRgb(x * 16, y * 16, i * 100));
            const TDVBitmapGraphic graphic(image);
            // The graphic and its image end with this turn of the loop while the sheet is used
            // afterwards, so the level has to keep a picture of its own.
            picture.SetPicture(&graphic);
        }
    }

    static void ExpectSameSheets(const TDVStyle& a, const TDVStyle& b)
    {
        EXPECT_EQ(a.Color, b.Color);
        EXPECT_EQ(a.HoverColor, b.HoverColor);
        EXPECT_EQ(a.SelectionMode, b.SelectionMode);
        EXPECT_EQ(a.DefTabWidth, b.DefTabWidth);
        EXPECT_EQ(a.DefCodePage, b.DefCodePage);
        EXPECT_EQ(a.FootnotePageReset, b.FootnotePageReset);
        EXPECT_EQ(a.EndnoteNumbering, b.EndnoteNumbering);
        // The count checks guard the indexing below. A failed ASSERT leaves only this helper; the
        // calling test goes on.
        ASSERT_EQ(a.TextStyles().Count(), b.TextStyles().Count());
        for (int i = 0; i < a.TextStyles().Count(); ++i) {
            const TFontInfo& x = a.TextStyles()[i];
            const TFontInfo& y = b.TextStyles()[i];
            EXPECT_TRUE(x.IsEqual(y, {})) << "text style " << i;
            EXPECT_TRUE(x.IsSimpleEqual(y, false, false)) << "text style " << i;
            EXPECT_EQ(x.StyleName(), y.StyleName());
            EXPECT_EQ(x.Standard(), y.Standard());
        }
        ASSERT_EQ(a.ParaStyles().Count(), b.ParaStyles().Count());
        for (int i = 0; i < a.ParaStyles().Count(); ++i) {
            EXPECT_TRUE(a.ParaStyles()[i].IsSimpleEqual(b.ParaStyles()[i], false, false)) << "paragraph style " << i;
            EXPECT_TRUE(a.ParaStyles()[i].IsEqual(b.ParaStyles()[i], {})) << "paragraph style " << i;
        }
        ASSERT_EQ(a.ListStyles().Count(), b.ListStyles().Count());
        for (int i = 0; i < a.ListStyles().Count(); ++i) {
            // With the last argument false the list identities are compared as well, so a round
            // trip has to carry them.
            EXPECT_TRUE(a.ListStyles()[i].IsSimpleEqual(b.ListStyles()[i], false, false)) << "list style " << i;
            // Index 1 is the numbered level from FillSheet. A sheet compared here needs two levels
            // in each of its lists, or no lists at all.
            EXPECT_EQ(a.ListStyles()[i].Levels[1].StartFrom, b.ListStyles()[i].Levels[1].StartFrom);
        }
    }

    QByteArray Css(const TDVStyle& sheet, TDVSaveCSSOptions options = {})
    {
        // QBuffer writes straight into the byte array, so the result is complete while the buffer
        // is still open.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        sheet.SaveCSSToStream(buffer, options);
        return bytes;
    }
};

} // namespace

TEST_F(StyleStorageTest, IniRoundTripOfEveryKindOfStyle)
{
    TDVStyle sheet;
    FillSheet(sheet);
    const QString path = Tmp.FilePath("styles.ini");
    ASSERT_TRUE(sheet.SaveINI(path, "Look"));
    TDVStyle loaded;
    ASSERT_TRUE(loaded.LoadINI(path, "Look"));
    ExpectSameSheets(sheet, loaded);

    // The pictures went into pieces of 500 characters; every list style has its own identity.
    const TIniFile ini(path);
    const QString picture = ini.ReadString("Look", "List0LvlPicture2_0", {});
    EXPECT_EQ(picture.size(), 500);
    // A third piece after two of up to 500 characters means the loader has to join several pieces
    // in order to rebuild the picture.
    EXPECT_TRUE(ini.ValueExists("Look", "List0LvlPicture2_2"));
    EXPECT_EQ(ini.ReadString("Look", "List0LvlGraphicClass2", {}), "TBitmap");
    EXPECT_NE(loaded.ListStyles()[0].ListID(), loaded.ListStyles()[1].ListID());
    // The empty third field means no font styles; -11 is the default size of 8 points as a height
    // at 96 pixels per inch.
    EXPECT_EQ(ini.ReadString("Look", "List1LvlFont0", {}), "Symbol,-11,,0,clMaroon,1");
    EXPECT_EQ(ini.ReadString("Look", "ParaBorderOffsetsLeft1", {}), "2");
    EXPECT_EQ(ini.ReadString("Look", "ParaTab1TabPos1", {}), "100");
    // Protection options are stored as one number with a bit for each: 1 + 512 = 513 stands for
    // the two that FillSheet sets.
    EXPECT_EQ(ini.ReadString("Look", "FontProtection1", {}), "513");

    // A file that cannot be read leaves the sheet alone.
    EXPECT_FALSE(loaded.LoadINI(Tmp.Path(), "Look"));
    ExpectSameSheets(sheet, loaded);
}

// The settings store holds a sheet under the same keys and values as the INI form and gives it back
// equal; saving another sheet there leaves none of the earlier one's keys, and a store that cannot
// be read is left alone.
TEST_F(StyleStorageTest, SettingsStoreHoldsTheKeysAndValuesOfTheIniForm)
{
    SetUserSettingsFolderOverride(Tmp.Path());
    // The override outlives this test unless it is reset, and the guard does that even when an
    // ASSERT returns early.
    const auto restore = OnScopeExit([] { SetUserSettingsFolderOverride({}); });
    // The second and third parts become the folder and file name of the store, as the path opened
    // below shows; the whole path plus DVStyle is the group inside it.
    const QString base = "Software\\Dravik\\Pelmar\\Conclusion";
    TDVStyle sheet;
    FillSheet(sheet);
    ASSERT_TRUE(sheet.SaveReg(base));
    TDVStyle loaded;
    ASSERT_TRUE(loaded.LoadReg(base));
    ExpectSameSheets(sheet, loaded);

    // The same sheet in an INI object in memory gives the keys and values to compare with.
    TIniFile ini;
    sheet.SaveToINI(ini, "DVStyle");
    QStringList iniKeys = ini.ReadSection("DVStyle");
    // Opening the file directly checks what was really written, without going through LoadReg.
    QSettings store(Tmp.FilePath("Dravik/Pelmar.conf"), QSettings::IniFormat);
    store.beginGroup("Software/Dravik/Pelmar/Conclusion/DVStyle");
    QStringList storeKeys = store.childKeys();
    // The two stores may list their keys in different orders, so both lists are sorted before
    // comparing.
    iniKeys.sort();
    storeKeys.sort();
    EXPECT_EQ(storeKeys, iniKeys);
    for (const QString& key : iniKeys)
        EXPECT_EQ(store.value(key).toString(), ini.ReadString("DVStyle", key, {})) << key.toStdString();

    // A default sheet writes few keys. Loading it over the filled one only gives equality if the
    // old keys are gone from the store and settings without a key go back to their defaults.
    const TDVStyle plain;
    ASSERT_TRUE(plain.SaveReg(base));
    ASSERT_TRUE(loaded.LoadReg(base));
    ExpectSameSheets(plain, loaded);

    // A folder with the file's name takes its place, so the store can be neither read nor written,
    // and the failed load must leave the sheet as the plain one.
    QFile::remove(Tmp.FilePath("Dravik/Pelmar.conf"));
    Tmp.MakeDir("Dravik/Pelmar.conf");
    EXPECT_FALSE(sheet.SaveReg(base));
    EXPECT_FALSE(loaded.LoadReg(base));
    ExpectSameSheets(plain, loaded);
}

TEST_F(StyleStorageTest, DefaultSheetWritesOnlyWhatDiffers)
{
    TDVStyle sheet;
    TIniFile ini;
    sheet.SaveToINI(ini, "DVStyle");
    // Keys of the built-in styles that may differ from a newly made style, plus the three counts.
    // One digit is enough for the index, as there are six text and two paragraph styles.
    const QRegularExpression allowed(
        "^(ParasCount|FontsCount|ListCount|(Font|Para)(StyleName|Name|Jump|Bold|Italic|Underline|Color|Alignment|Unicode)\\d)$");
    for (const QString& key : ini.ReadSection("DVStyle"))
        EXPECT_TRUE(allowed.match(key).hasMatch()) << key.toStdString();
    EXPECT_EQ(ini.ReadString("DVStyle", "FontJump0", {}), "No");
    EXPECT_EQ(ini.ReadString("DVStyle", "FontUnicode0", {}), "Yes"); // new styles are Unicode, the key says No
    EXPECT_EQ(ini.ReadString("DVStyle", "FontBold1", {}), "Yes");
    // Colours are stored as decimal numbers with blue in the high byte: 16711680 is 0xFF0000, the
    // pure blue that CSS shows as #0000ff.
    EXPECT_EQ(ini.ReadString("DVStyle", "FontColor1", {}), "16711680");
    EXPECT_EQ(ini.ReadString("DVStyle", "ListCount", {}), "0");
    EXPECT_FALSE(ini.ValueExists("DVStyle", "FontSize0"));
    EXPECT_FALSE(ini.ValueExists("DVStyle", "Color"));
}

TEST_F(StyleStorageTest, MissingAndMalformedKeys)
{
    TDVStyle sheet;
    // The text styles are emptied first, and the INI text has no counts, so the six styles
    // expected below come from the loader's defaults.
    sheet.TextStyles().Clear();
    TIniFile ini;
    ini.SetText("[DVStyle]\n"
                "JumpCursor=77\n"
                "SelectionMode=7\n"
                "FontBold0=yes\n"
                "FontBold1=1\n"
                "FontUnderlineType0=99\n"
                "FontScript0=2\n"
                "ParaAlignment0=-1\n"
                "ParaBorderStyle1=6\n"
                "FontSingleSymbols2=Yes\n"
                "FontProtection3=4096\n");
    sheet.LoadFromINI(ini, "DVStyle");
    ASSERT_EQ(sheet.TextStyles().Count(), 6);
    ASSERT_EQ(sheet.ParaStyles().Count(), 2);
    // The word Yes counts in lower case too, but 1 does not count as true. Style 1 therefore ends
    // up without bold, although the built-in heading has it.
    EXPECT_TRUE(sheet.TextStyles()[0].Style.Contains(TFontStyle::fsBold));
    EXPECT_FALSE(sheet.TextStyles()[1].Style.Contains(TFontStyle::fsBold));
    // Values outside their enumeration keep the default; valid ones are read.
    EXPECT_EQ(sheet.TextStyles()[0].UnderlineType, dvutNormal);
    EXPECT_EQ(sheet.TextStyles()[0].SubSuperScriptType, dvsssSuperScript);
    EXPECT_EQ(sheet.SelectionMode, dvsmWord);
    EXPECT_EQ(sheet.ParaStyles()[0].Alignment, dvaLeft);
    EXPECT_EQ(sheet.ParaStyles()[1].Border.Style, dvbNone);
    // Styles 4 and 5 without a Jump key are the jumps, with the sheet's cursor.
    EXPECT_FALSE(sheet.TextStyles()[3].Jump);
    EXPECT_TRUE(sheet.TextStyles()[4].Jump);
    EXPECT_TRUE(sheet.TextStyles()[5].Jump);
    EXPECT_EQ(sheet.TextStyles()[5].JumpCursor, 77);
    // This one key stands for two protection options.
    EXPECT_EQ(sheet.TextStyles()[2].Protection, TDVProtectOptions({dvprStyleProtect, dvprDoNotAutoSwitch}));
    EXPECT_TRUE(sheet.TextStyles()[3].Protection.Empty()); // only the low ten bits are kept

    // A range error raises and leaves the sheet as it was.
    const TColor before = sheet.TextStyles()[0].Color;
    // The first two texts hold a valid new colour and style count before the value out of range. A
    // loader that changed the sheet while reading would leave 255 or a single style behind, so the
    // whole text has to be read before anything is taken over.
    for (const char* bad : {"[DVStyle]\nFontsCount=1\nFontColor0=255\nFontCharset0=300\n",
             "[DVStyle]\nFontsCount=1\nFontColor0=255\nFontJump0=Yes\nFontJumpCursor0=70000\n",
             "[DVStyle]\nDefCodePage=-1\n", "[DVStyle]\nFontsCount=2000000000\n", "[DVStyle]\nParaTabTabCount0=-3\n"}) {
        TIniFile malformed;
        malformed.SetText(bad);
        EXPECT_THROW(sheet.LoadFromINI(malformed, "DVStyle"), std::out_of_range) << bad;
        EXPECT_EQ(sheet.TextStyles().Count(), 6) << bad;
        EXPECT_EQ(sheet.TextStyles()[0].Color, before) << bad;
    }
}

TEST_F(StyleStorageTest, ListIdentitiesPerStyleWithTheSharedKeyAsFallback)
{
    TIniFile ini;
    // Styles 0 and 1 have no keys of their own and take the shared 777 and Yes; style 2 has both
    // and overrides them with 5 and No.
    ini.SetText("[DVStyle]\nListCount=3\nListId=777\nOneLevelPreview=Yes\nListListId2=5\nListOneLevelPreview2=No\n");
    TDVStyle sheet;
    sheet.LoadFromINI(ini, "DVStyle");
    ASSERT_EQ(sheet.ListStyles().Count(), 3);
    EXPECT_EQ(sheet.ListStyles()[0].ListID(), 777);
    EXPECT_TRUE(sheet.ListStyles()[1].OneLevelPreview);
    EXPECT_EQ(sheet.ListStyles()[2].ListID(), 5);
    EXPECT_FALSE(sheet.ListStyles()[2].OneLevelPreview);

    // Written per style, so that each reads back its own.
    TIniFile out;
    // Only style 1 gets a new identity, so a single shared key could no longer describe the lists.
    sheet.ListStyles()[1].SetListID(9);
    sheet.SaveToINI(out, "DVStyle");
    EXPECT_EQ(out.ReadString("DVStyle", "ListListId1", {}), "9");
    EXPECT_FALSE(out.ValueExists("DVStyle", "ListId"));
    TDVStyle again;
    again.LoadFromINI(out, "DVStyle");
    EXPECT_EQ(again.ListStyles()[0].ListID(), 777);
    EXPECT_EQ(again.ListStyles()[1].ListID(), 9);
}

TEST_F(StyleStorageTest, CssOfTheDefaultSheet)
{
    TDVStyle sheet;
    // Text style 0 becomes the rule for the body, and the later text styles list only what differs
    // from it: the heading needs weight and colour but no font or size. Paragraph style 0 plays
    // the same part for p, ul and ol. Jumps get a selector for links as well as spans. Lines end
    // in CR LF.
    const QByteArray expected = "/* ========== Text Styles ========== */\r\n"
                                "hr { color: #000000}\r\n"
                                "body, table /* Normal text */\r\n{\r\n"
                                " font-size: 10pt;\r\n"
                                " font-family: 'Arial', 'Helvetica', sans-serif;\r\n"
                                " font-style: normal;\r\n"
                                " font-weight: normal;\r\n"
                                " color: #000000;\r\n"
                                " text-decoration: none;\r\n"
                                "}\r\n"
                                "span.dvts1 /* Heading */\r\n{\r\n font-weight: bold;\r\n color: #0000ff;\r\n}\r\n"
                                "span.dvts2 /* Subheading */\r\n{\r\n font-weight: bold;\r\n color: #000080;\r\n}\r\n"
                                "span.dvts3 /* Keywords */\r\n{\r\n font-style: italic;\r\n color: #800000;\r\n}\r\n"
                                "a.dvts4, span.dvts4 /* Jump 1 */\r\n{\r\n color: #008000;\r\n text-decoration: underline;\r\n}\r\n"
                                "a.dvts5, span.dvts5 /* Jump 2 */\r\n{\r\n color: #008000;\r\n text-decoration: underline;\r\n}\r\n"
                                "/* ========== Para Styles ========== */\r\n"
                                "p,ul,ol /* Paragraph Style */\r\n{\r\n"
                                " text-align: left;\r\n"
                                " text-indent: 0px;\r\n"
                                " padding: 0px 0px 0px 0px;\r\n"
                                " margin: 0px 0px 0px 0px;\r\n"
                                "}\r\n"
                                ".dvps1 /* Centered */\r\n{\r\n text-align: center;\r\n}\r\n";
    EXPECT_EQ(Css(sheet), expected);

    // Without defaults every style is a class of its own, with all its properties.
    const QByteArray own = Css(sheet, {dvcssNoDefCSSStyle, dvcssDefault0Style});
    EXPECT_FALSE(own.contains("body, table"));
    EXPECT_FALSE(own.contains("span.dvts0"));
    EXPECT_TRUE(own.contains(".dvps0 /* Paragraph Style */"));
    EXPECT_TRUE(own.contains("span.dvts1 /* Heading */\r\n{\r\n font-size: 10pt;"));

    // A hovered jump gets its own rule.
    sheet.HoverColor = clRed;
    // With the normal underline removed, the hover underline is a real change. The red comes from
    // the sheet's hover colour, as none is set on the jump here.
    sheet.TextStyles()[4].HoverEffects = dvheUnderline;
    sheet.TextStyles()[4].Style = {};
    EXPECT_TRUE(Css(sheet).contains("a.dvts4:hover { color: #ff0000; text-decoration: underline; }\r\n"));
    EXPECT_TRUE(sheet.SaveCSS(Tmp.FilePath("sheet.css"), {}));
    // Missing folders are not created; the save reports failure.
    EXPECT_FALSE(sheet.SaveCSS(Tmp.FilePath("missing/folder/sheet.css"), {}));
}

TEST_F(StyleStorageTest, CssOfLineSpacingBordersAndUnderlines)
{
    const auto css = [](const TCustomDVParaInfo& p) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // With no base style passed, the properties are written even at their defaults, here on
        // one line.
        p.SaveCSSToStream(buffer, nullptr, false, true, false);
        return bytes;
    };
    TParaInfo p;
    p.LineSpacing = 150;
    EXPECT_TRUE(css(p).contains(" line-height: 1.50;"));
    // The hundredths need their leading zero: 105 percent is 1.05, not 1.5.
    p.LineSpacing = 105;
    EXPECT_TRUE(css(p).contains(" line-height: 1.05;"));
    p.LineSpacingType = dvlsLineHeightExact;
    p.LineSpacing = 20;
    EXPECT_TRUE(css(p).contains(" line-height: 20px;"));
    // This kind of spacing writes no line height, even though LineSpacing still holds 20.
    p.LineSpacingType = dvlsSpaceBetween;
    EXPECT_FALSE(css(p).contains("line-height"));
    p.Border.Style = dvbDouble;
    p.Border.VisibleBorders.Top = false;
    p.Border.BorderOffsets.SetAll(3);
    p.SpaceBefore = 10;
    p.LeftIndent = 20;
    // The border width is the total of the double border, 1 + 1 + 1 = 3. The offsets become
    // padding and are taken off the margins again so the text keeps its place: 10 - 3 = 7 at the
    // top, 0 - 3 = -3 right and below, 20 - 3 = 17 on the left.
    EXPECT_EQ(css(p),
        " text-indent: 0px; border-color: #000000; border-style: double; border-width: 3px; border-top: none;"
        " padding: 3px 3px 3px 3px; margin: 7px -3px -3px 17px;");

    const auto textCss = [](const TCustomDVFontInfo& f) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        f.SaveCSSToStream(buffer, nullptr, true, true);
        return bytes;
    };
    TFontInfo jump;
    jump.Jump = true;
    jump.Style = TFontStyle::fsUnderline;
    jump.UnderlineType = dvutDotted;
    const QByteArray text = textCss(jump);
    // Browsers underline links by themselves, so that has to be turned off when a bottom border
    // draws the dotted underline instead.
    EXPECT_TRUE(text.contains(" text-decoration: none;\r\n")) << text.constData();
    EXPECT_TRUE(text.contains(" border-bottom: dotted 1px;\r\n")) << text.constData();
    jump.Size = 40;
    jump.UnderlineType = dvutThickDashed;
    // The colour word appears only once an underline colour is set; the rule above had none.
    jump.UnderlineColor = clRed;
    EXPECT_TRUE(textCss(jump).contains(" border-bottom: dashed 6px #ff0000;\r\n"));
    jump.SubSuperScriptType = dvsssSuperScript; // 40 points shown at 27
    EXPECT_TRUE(textCss(jump).contains(" font-size: 27pt;\r\n"));
    EXPECT_TRUE(textCss(jump).contains(" vertical-align: super;\r\n"));
}

TEST_F(StyleStorageTest, RtfWordsOfATextStyle)
{
    TDVStyle sheet;
    TDVColorList colors;
    // RTF refers to colours by their place in this list: red 0, yellow 1, blue 2. Another order
    // would change the numbers in the expected words.
    for (TColor c : {clRed, clYellow, clBlue})
        colors.AddUnique(c);
    TDVIntegerList fonts;
    // Indexed by text style number and giving the font number to write: style 1 comes out as f3.
    // There are entries for styles 0 and 1 only.
    for (int f : {0, 3})
        fonts.Add(f);
    const auto rtf = [&](const TFontInfo& f, int styleNo) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        f.SaveRTFToStream(buffer, styleNo, colors, fonts, 15);
        return bytes;
    };
    EXPECT_EQ(rtf(sheet.TextStyles()[0], 0), "\\f0\\fs20");
    TFontInfo& f = sheet.TextStyles()[1];
    f.Style = {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};
    f.UnderlineType = dvutThickDashed;
    f.UnderlineColor = clRed;
    f.SubSuperScriptType = dvsssSuperScript;
    f.VShift = 25;
    f.Size = 12;
    f.CharScale = 90;
    f.CharSpacing = 2;
    f.StyleEx = dvfsAllCaps;
    f.BiDiMode = dvbdRightToLeft;
    f.Charset = 204;
    f.BackColor = clYellow;
    f.Color = clBlue;
    // Sizes and shifts are in half-points: 12 points give fs24, and a shift of 25 percent of 12 is
    // 3 points, hence up6. The spacing of 2 pixels is multiplied by the 15 passed in and gives 30
    // twips. Charset 204 is Russian, language 1049, and the word is written because style 0 has
    // another charset.
    EXPECT_EQ(rtf(f, 1),
        "\\f3\\b\\i\\ulthdash\\ulc0\\strike\\super\\up6\\charscalex90\\expndtw30\\caps\\rtlch\\lang1049\\fs24"
        "\\chcbpat1\\cf2");
    f.UnderlineType = dvutNormal;
    f.VShift = -25;
    sheet.TextStyles()[0].Charset = 204; // the same charset as style 0: no language word
    EXPECT_EQ(rtf(f, 1),
        "\\f3\\b\\i\\ul\\ulc0\\strike\\super\\dn6\\charscalex90\\expndtw30\\caps\\rtlch\\fs24\\chcbpat1\\cf2");
}
