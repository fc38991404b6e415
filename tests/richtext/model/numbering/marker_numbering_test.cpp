// Counting list markers across levels and restarts, and the texts of every numbering style.
#include "numbering_fixture.h"

#include <limits>

using MarkerNumbering = NumberingTest;

// Markers of one level count on; a restart goes on from its own start; taking the restart away
// counts through again; markers of another list keep their own count.
TEST_F(MarkerNumbering, RestartsAndOtherLists)
{
    const int list = AddList({{}});
    const int other = AddList({{dvlstDecimal, "(%0:s)"}});
    AddListParagraph(list, 0);
    TDVMarkerItemInfo* second = AddListParagraph(list, 0, true, 5);
    AddListParagraph(other, 0);
    AddListParagraph(list, 0);
    EXPECT_EQ(Shown(), (QStringList{"1.", "5.", "(1)", "6."}));

    Doc.SetListMarkerInfo(Doc.GetItemNo(second), list, 0, 5, 0, false);
    EXPECT_EQ(Shown(), (QStringList{"1.", "2.", "(1)", "3."}));
}

// A deeper level counts again after a shallower marker only with dvloLevelReset; a list that
// starts deeper shows its missing levels' start values and counts its first shallow marker as
// the second; legal-style numbering writes the parents' letters and Roman numerals in decimal.
TEST_F(MarkerNumbering, LevelsResetsAndLegalNumbering)
{
    const struct
    {
        TDVListLevelOptions SubOptions;
        TDVListType TopType;
        QList<int> Levels;
        QStringList Expected;
    } cases[] = {
        {{dvloLevelReset}, dvlstDecimal, {0, 1, 1, 0, 1}, {"1.", "1.a", "1.b", "2.", "2.a"}},
        {{}, dvlstDecimal, {0, 1, 1, 0, 1}, {"1.", "1.a", "1.b", "2.", "2.c"}},
        {{dvloLevelReset}, dvlstDecimal, {1, 0, 1}, {"1.a", "2.", "2.a"}},
        {{dvloLevelReset}, dvlstUpperRoman, {0, 0, 1}, {"I.", "II.", "II.a"}},
        {{dvloLevelReset, dvloLegalStyleNumbering}, dvlstUpperRoman, {0, 0, 1}, {"I.", "II.", "2.a"}},
        {{dvloLevelReset, dvloLegalStyleNumbering}, dvlstLowerAlpha, {0, 1}, {"a.", "1.a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected.join(' ').toStdString());
        TDVRootData doc(&Sheet);
        const int list = AddList({{c.TopType, "%0:s."}, {dvlstLowerAlpha, "%0:s.%1:s", c.SubOptions}});
        for (int level : c.Levels)
            AddListParagraph(doc, list, level);
        EXPECT_EQ(Shown(doc), c.Expected);
    }
}

// A level beyond the list's last level is drawn with the last level; levels without a marker in
// between show their start values; a level whose start is not 1 starts there.
TEST_F(MarkerNumbering, DeepLevelsUseTheLastLevel)
{
    const int list = AddList({{dvlstDecimal, "%0:s."}, {dvlstUpperRoman, "%0:s-%3:s-%4:s", {dvloLevelReset}, 3}});
    AddListParagraph(list, 0);
    TDVMarkerItemInfo* deep = AddListParagraph(list, 4);
    AddListParagraph(list, 4);
    EXPECT_EQ(deep->GetLevelInfo(&Sheet), &LevelOf(list, 1));
    EXPECT_EQ(Shown(), (QStringList{"1.", "1-III-III", "1-III-IV"}));
}

// Every numbering style: letters are bijective base 26, Roman numerals write every thousand as an
// "M" up to a hundred of them and give "?" below 1, bullets show their format text, pictures,
// images (counted ones too) and Unicode bullets no text; huge starts neither build huge texts nor
// overflow the next counter.
TEST_F(MarkerNumbering, EveryStyleOfNumber)
{
    const int big = std::numeric_limits<int>::max();
    static const std::string hundredM(100, 'M');
    const struct
    {
        TDVListType Type;
        const char* Format;
        int Start;
        const char* First;
        const char* Second;
    } cases[] = {
        {dvlstDecimal, "%0:s", -3, "-3", "-2"},
        {dvlstDecimal, "%0:s", big, "2147483647", "2147483647"},
        {dvlstLowerAlpha, "%0:s", 25, "y", "z"},
        {dvlstUpperAlpha, "%0:s", 26, "Z", "AA"},
        {dvlstUpperAlpha, "%0:s", 52, "AZ", "BA"},
        {dvlstUpperAlpha, "%0:s", 702, "ZZ", "AAA"},
        {dvlstLowerAlpha, "%0:s", 0, "", "a"},
        {dvlstUpperAlpha, "%0:s", big, "FXSHRXW", "FXSHRXW"},
        {dvlstLowerRoman, "%0:s", 1994, "mcmxciv", "mcmxcv"},
        {dvlstUpperRoman, "%0:s", 3999, "MMMCMXCIX", "MMMM"},
        {dvlstUpperRoman, "%0:s", 4000, "MMMM", "MMMMI"},
        {dvlstLowerRoman, "%0:s", 4000, "mmmm", "mmmmi"},
        {dvlstUpperRoman, "%0:s", 100000, hundredM.c_str(), "100001"},
        {dvlstUpperRoman, "%0:s", big, "2147483647", "2147483647"},
        {dvlstUpperRoman, "%0:s", -1, "?", "?"},
        {dvlstUpperRoman, "%0:s", 0, "?", "I"},
        {dvlstImageListCounter, "%0:s.", 3, "", ""},
        {dvlstBullet, "\xC2\xB7", 1, "\xC2\xB7", "\xC2\xB7"},
        {dvlstBullet, "%s-%0:s", 1, "-", "-"},
        {dvlstUnicodeBullet, "%0:s", 1, "", ""},
        {dvlstPicture, "%0:s", 1, "", ""},
        {dvlstImageList, "%0:s", 1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Format) + " " + std::to_string(c.Type) + " " + std::to_string(c.Start));
        TDVRootData doc(&Sheet);
        const int list = AddList({{c.Type, c.Format}});
        AddListParagraph(doc, list, 0, QStringLiteral("x"), true, c.Start);
        AddListParagraph(doc, list, 0);
        EXPECT_EQ(Shown(doc), (QStringList{QString::fromUtf8(c.First), QString::fromUtf8(c.Second)}));
    }
}

// A numbered level's format names the levels above it; those that show no number (bullets,
// pictures, images, Unicode bullets) give an empty text, with a marker of their own or without;
// a counted image level gives its number, even under legal-style numbering.
TEST_F(MarkerNumbering, LevelsWithoutNumbersGiveNoText)
{
    const struct
    {
        TDVListType TopType;
        TDVListLevelOptions SubOptions;
        const char* WithParent;
        const char* WithoutParent;
    } cases[] = {
        {dvlstBullet, {dvloLevelReset}, ".1", ".1"},
        {dvlstPicture, {dvloLevelReset}, ".1", ".1"},
        {dvlstImageList, {dvloLevelReset}, ".1", ".1"},
        {dvlstUnicodeBullet, {dvloLevelReset}, ".1", ".1"},
        {dvlstBullet, {dvloLevelReset, dvloLegalStyleNumbering}, ".1", ".1"},
        {dvlstImageListCounter, {dvloLevelReset}, "1.1", "3.1"},
        {dvlstImageListCounter, {dvloLevelReset, dvloLegalStyleNumbering}, "1.1", "3.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.TopType) + " " + c.WithParent);
        const int list = AddList({{c.TopType, "%0:s", {dvloLevelReset}, 3}, {dvlstDecimal, "%0:s.%1:s", c.SubOptions}});
        TDVRootData withParent(&Sheet);
        AddListParagraph(withParent, list, 0, QStringLiteral("x"), true, 1);
        AddListParagraph(withParent, list, 1);
        EXPECT_EQ(Shown(withParent).value(1), QString::fromUtf8(c.WithParent));
        TDVRootData withoutParent(&Sheet);
        AddListParagraph(withoutParent, list, 1);
        EXPECT_EQ(Shown(withoutParent), QStringList{QString::fromUtf8(c.WithoutParent)});
    }
}

// Format texts from files may hold anything: what is not "%s", "%n:s" or "%%" is written as it
// stands, and counting never fails.
TEST_F(MarkerNumbering, ForeignPlaceholdersAreWrittenLiterally)
{
    const int list = AddList({{dvlstDecimal, "%d.%s%x%5.2f%"}, {dvlstLowerRoman, "%0:s%99:s.%1:s%%%*s", {}}});
    const int bullets = AddList({{dvlstBullet, "%d%s%n"}});
    AddListParagraph(list, 0, true, 3);
    AddListParagraph(list, 1);
    AddListParagraph(bullets, 0);
    EXPECT_EQ(Shown(), (QStringList{"%d.3%x%5.2f%", "3.i%%*s", "%d%n"}));
}

// The marker list is recounted after a level changes in the style sheet; markers without a list
// count 0 and show nothing.
TEST_F(MarkerNumbering, RecountedOnRequestAndWithoutAList)
{
    const int list = AddList({{}});
    TDVMarkerItemInfo* first = AddListParagraph(list, 0);
    AddListParagraph(list, 0);
    LevelOf(list, 0).StartFrom = 10;
    LevelOf(list, 0).FormatString = QStringLiteral("%0:s)");
    EXPECT_EQ(Shown(), (QStringList{"1.", "2."}));
    Doc.RecalcMarker(Doc.GetItemNo(first), false);
    EXPECT_EQ(Shown(), (QStringList{"10)", "11)"}));

    TDVRootData doc(&Sheet);
    TDVMarkerItemInfo* none = AddListParagraph(doc, 57, 0);
    EXPECT_EQ(none->GetLevelInfo(&Sheet), nullptr);
    EXPECT_EQ(Shown(doc), QStringList{""});
}
