// The RTF keyword table: every control word found with its kind, handler code, default value and target.
#include "richtext/interchange/rtf/rtf_keywords.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

// The control words in groups: handler code (or a range of codes given one per word in order),
// kind, formatting affected, and the words with their default values ("*": the default is
// always used). "LF byte" and "CR byte" stand for a line feed or carriage return after a backslash.
const char* const Groups = R"(
| 9 | Char | None | `tab` 0 |
| 10 | Char | None | `par` 0, `sect` 0, LF byte 0, CR byte 0 |
| 13 | Char | None | `line` 0 |
| 92 | Char | None | `\` 0 |
| 123 | Char | None | `{` 0 |
| 125 | Char | None | `}` 0 |
| 149 | Char | None | `bullet` 0 |
| 160 | Char | None | `~` 0 |
| 32 | WideChar | None | `emspace` 8195, `enspace` 8194, `qmspace` 8197 |
| 45 | WideChar | None | `_` 8209 |
| 145 | WideChar | None | `lquote` 8216 |
| 146 | WideChar | None | `rquote` 8217 |
| 147 | WideChar | None | `ldblquote` 8220 |
| 148 | WideChar | None | `rdblquote` 8221 |
| 150 | WideChar | None | `endash` 8211 |
| 151 | WideChar | None | `emdash` 8212 |
| 173 | WideChar | None | `-` 173 |
| 0 | Spec | None | `bin` |
| 1 | Spec | None | `'` |
| 2 | Spec | None | `*` |
| 1 | Dest | None | `shppict` |
| 2 | Dest | None | `nonshppict` |
| 3 | Dest | None | `pict` |
| 4 | Dest | None | `nonesttables`, `author`, `buptim`, `comment`, `creatim`, `doccomm`, `footerf`, `footerl`, `ftncn`, `ftnsep`, `ftnsepc`, `headerf`, `headerl`, `info`, `keywords`, `operator`, `printim`, `private1`, `revtim`, `rxe`, `subject`, `tc`, `title`, `txe`, `xe`, `pntext`, `listtext` |
| 5 | Dest | None | `fonttbl` |
| 6 | Dest | None | `stylesheet` |
| 7 | Dest | None | `colortbl` |
| 11 | Dest | None | `bkmkstart` |
| 12 | Dest | None | `field` |
| 13 | Dest | None | `fldinst` |
| 14 | Dest | None | `fldrslt` |
| 15 | Dest | None | `nesttableprops` |
| 16 | Dest | None | `header` |
| 17 | Dest | None | `footer` |
| 18 | Dest | None | `headerr` |
| 19 | Dest | None | `footerr` |
| 20 | Dest | None | `footnote` |
| 21 | Dest | None | `pntxta` |
| 22 | Dest | None | `pntxtb` |
| 23 | Dest | None | `pn` |
| 25 | Dest | None | `listtable` |
| 26 | Dest | None | `list` |
| 27 | Dest | None | `listname` |
| 28 | Dest | None | `listlevel` |
| 29 | Dest | None | `leveltext` |
| 30 | Dest | None | `levelnumbers` |
| 31 | Dest | None | `listoverridetable` |
| 32 | Dest | None | `listoverride` |
| 33 | Dest | None | `lfolevel` |
| 34 | Dest | None | `object` |
| 35 | Dest | None | `objdata` |
| 36 | Dest | None | `result` |
| 37 | Dest | None | `upr` |
| 38 | Dest | None | `ud` |
| 0 to 2 | Prop | CharProp | `b` 1, `i` 1, `strike` 1 (one Idx each, in this order) |
| 3 | Prop | CharProp | `ul` 1, `ulnone` 0* |
| 4 | Prop | CharProp | `uld` 3, `uldash` 5, `uldashd` 9, `uldashdd` 11, `uldb` 2, `ulldash` 7, `ulth` 1, `ulthd` 4, `ulthdash` 6, `ulthdashd` 10, `ulthdashdd` 12, `ulthldash` 8 |
| 5 | Prop | CharProp | `ulc` 0 |
| 6 | Prop | CharProp | `ltrch` 1*, `rtlch` 2* |
| 7 | Prop | CharProp | `charscalex` 100 |
| 8 | Prop | CharProp | `expndtw` 0 |
| 9 | Prop | CharProp | `sub` 1*, `super` 2*, `nosupersub` 0* |
| 10 to 17 | Prop | CharProp | `up` 6, `dn` 6, `caps` 1, `fs` 24, `cf` 0, `chcbpat` 0, `highlight` 0, `lang` 0 (one Idx each, in this order) |
| 18 | Prop | None | `deflang` 0 |
| 19 to 23 | Prop | ParaProp | `sl` 240, `slmult` 1, `li` 0, `ri` 0, `fi` 0 (one Idx each, in this order) |
| 24 to 35 | Prop | None | `cols` 1, `pgnx` 0, `pgny` 0, `headery` 720, `footery` 720, `paperw` 12240, `paperh` 15480, `margl` 1800, `margr` 1800, `margt` 1440, `margb` 1440, `pgnstart` 1 (one Idx each, in this order) |
| 36 | Prop | None | `sbknone` 0*, `sbkcol` 1*, `sbkeven` 2*, `sbkodd` 3*, `sbkpage` 4* |
| 37 | Prop | None | `pgndec` 0*, `pgnucrm` 1*, `pgnlcrm` 2*, `pgnucltr` 3*, `pgnlcltr` 4* |
| 38 | Prop | None | `facingp` 1* |
| 39 | Prop | None | `margmirror` 1* |
| 40 | Prop | None | `landscape` 1* |
| 41 | Prop | None | `viewscale` 100 |
| 42 | Prop | None | `viewzk` 0 |
| 43 | Prop | ParaProp | `qc` 2*, `ql` 0*, `qr` 1*, `qj` 3* |
| 44 | Prop | ParaProp | `ltrpar` 1*, `rtlpar` 2* |
| 45 | Prop | ParaProp | `pard` 0 |
| 46 | Prop | CharProp | `plain` 0 |
| 47 | Prop | None | `sectd` 0 |
| 48 | Prop | CharProp | `f` 0 |
| 49 | Prop | CharProp | `af` 0 |
| 50 | Prop | None | `deff` 0 |
| 51 | Prop | ParaProp | `sb` 0 |
| 52 | Prop | ParaProp | `sa` 0 |
| 53 | Prop | None | `chbrdr` 0* |
| 54 | Prop | ParaProp | `brdrnone` 0*, `brdrs` 1*, `brdrth` 2*, `brdrsh` 3*, `brdrdb` 4*, `brdrdot` 5*, `brdrdash` 6*, `brdrhair` 7*, `brdrdashsm` 8*, `brdrdashd` 9*, `brdrdashdd` 10*, `brdrtriple` 11*, `brdrtnthsg` 12*, `brdrthtnsg` 13*, `brdrtnthtnsg` 14*, `brdrtnthmg` 15*, `brdrthtnmg` 16*, `brdrtnthtnmg` 17*, `brdrtnthlg` 18*, `brdrthtnlg` 19*, `brdrtnthtnlg` 20*, `brdrwavy` 21*, `brdrwavydb` 22*, `brdrdashdotstr` 23*, `brdremboss` 24*, `brdrengrave` 25*, `brdrinset` 26*, `brdroutset` 27* |
| 55 | Prop | ParaProp | `brdrl` 0*, `brdrt` 1*, `brdrr` 2*, `brdrb` 3* |
| 56 to 61 | Prop | ParaProp | `brdrw` 1, `brdrcf` 0, `brsp` 0, `cbpat` 0, `cfpat` 0, `shading` 0 (one Idx each, in this order) |
| 62 to 65 | Prop | None | `ansicpg` 0, `u` 0, `uc` 1, `page` 0 (one Idx each, in this order) |
| 69 | Prop | CharProp | `v` 1 |
| 70 | Prop | ParaProp | `keep` 1* |
| 71 | Prop | ParaProp | `keepn` 1* |
| 72 | Prop | ParaProp | `tx` 0 |
| 73 | Prop | ParaProp | `tqr` 1*, `tqc` 2*, `tqdec` 3* |
| 74 | Prop | ParaProp | `tldot` 1*, `tlhyph` 3*, `tlul` 4*, `tlth` 4*, `tleq` 5*, `tlmdot` 2* |
| 75 | Prop | ParaProp | `jclisttab` 0 |
| 76 to 78 | Prop | None | `red` 0, `green` 0, `blue` 0 (one Idx each, in this order) |
| 79 | Prop | None | `fnil` 0*, `froman` 1*, `fswiss` 2*, `fmodern` 3*, `fscript` 4*, `fdecor` 5*, `ftech` 6*, `fbidi` 7* |
| 80 | Prop | CharProp | `fcharset` 0 |
| 81 to 96 | Prop | None | `s` 0, `cs` 0, `ds` 0, `sbasedon` 0, `snext` 0, `additive` 0, `shidden` 0, `picw` 0, `pich` 0, `picscalex` 100, `picscaley` 100, `picwgoal` 0, `pichgoal` 0, `wbmwidthbytes` 0, `wbmbitspixel` 1, `wbmplanes` 1 (one Idx each, in this order) |
| 97 | Prop | None | `emfblip` 0*, `pngblip` 1*, `jpegblip` 2*, `macpict` 3*, `pmmetafile` 4*, `dibitmap` 6*, `wbitmap` 7* |
| 98 | Prop | None | `wmetafile` 1 |
| 99 | Prop | None | `picbmp` 1 |
| 100 | Prop | None | `objemb` 0*, `objlink` 1*, `objautlink` 2*, `objsub` 3*, `objpub` 4*, `objicemb` 5*, `objhtml` 6*, `objocx` 7* |
| 101 | Prop | None | `objw` 0 |
| 102 | Prop | None | `objh` 0 |
| 103 | Prop | None | `pnlvl` 1, `pnlvlblt` 11*, `pnlvlbody` 10* |
| 104 | Prop | None | `pnhang` 1 |
| 105 | Prop | None | `pndec` 1*, `pnucltr` 3*, `pnucrm` 5*, `pnlcltr` 2*, `pnlcrm` 4* |
| 106 | Prop | None | `pnb` 1 |
| 107 | Prop | None | `pni` 1 |
| 108 | Prop | None | `pnuldash` 1, `pnuldashd` 1, `pnuldashdd` 1, `pnulhair` 1, `pnulth` 1, `pnulwave` 1, `pnul` 1, `pnuld` 1, `pnuldb` 1, `pnulw` 1, `pnulnone` 0* |
| 109 to 114 | Prop | None | `pnstrike` 1, `pncf` 0, `pnf` 0, `pnfs` 0, `pnindent` 0, `pnsp` 0 (one Idx each, in this order) |
| 115 | Prop | None | `pnqc` 2*, `pnql` 0*, `pnqr` 1* |
| 116 to 118 | Prop | None | `pnstart` 1, `pnseclvl` 1, `listid` 0 (one Idx each, in this order) |
| 120 | Prop | None | `listsimple` 1 |
| 122 to 131 | Prop | None | `levelstartat` 1, `levelnfc` 0, `leveljc` 0, `levelold` 1, `levelindent` 0, `levelspace` 0, `levelfollow` 0, `levellegal` 1, `levelnorestart` 1, `listoverridecount` 0 (one Idx each, in this order) |
| 132 | Prop | ParaProp | `ls` 1 |
| 133 | Prop | None | `listoverridestartat` 1 |
| 134 | Prop | ParaProp | `ilvl` 1 |
| 135 | Prop | None | `ftnalt` 0 |
| 136 | Prop | None | `chftn` 0 |
| 137 | Prop | None | `ftnrstcont` 0*, `ftnrestart` 0*, `ftnrstpg` 1* |
| 138 | Prop | None | `row` 0*, `nestrow` 1* |
| 139 | Prop | None | `cell` 0*, `nestcell` 1* |
| 140 | Prop | None | `intbl` 0 |
| 141 | Prop | None | `itap` 1 |
| 142 | Prop | None | `lastrow` 0* |
| 143 | Prop | None | `trowd` 0 |
| 144 | Prop | None | `trql` 0*, `trqr` 1*, `trqc` 2* |
| 145 to 166 | Prop | None | `trgaph` 0, `trleft` 0, `trrh` 0, `trhdr` 1, `trpaddl` 0, `trpaddr` 0, `trpaddt` 0, `trpaddb` 0, `trpaddfl` 0, `trpaddfr` 0, `trpaddft` 0, `trpaddfb` 0, `trspdl` 0, `trspdr` 0, `trspdt` 0, `trspdb` 0, `trspdfl` 0, `trspdfr` 0, `trspdft` 0, `trspdfb` 0, `trwWidth` 0, `trftsWidth` 0 (one Idx each, in this order) |
| 167 | Prop | None | `clvmrg` 2*, `clvmgf` 1* |
| 168 | Prop | None | `clmrg` 2*, `clmgf` 1* |
| 169 | Prop | None | `clwWidth` 0 |
| 170 | Prop | None | `clftsWidth` 0 |
| 171 | Prop | None | `clcbpat` 0, `clcbpatraw` 0 |
| 172 | Prop | None | `clcfpat` 0 |
| 173 | Prop | None | `clshdng` 0 |
| 174 | Prop | None | `clvertalt` 0*, `clvertalc` 2*, `clvertalb` 1* |
| 175 | Prop | None | `cellx` 0 |
| 176 | Prop | ParaProp | `trbrdrl` 0*, `trbrdrt` 1*, `trbrdrr` 2*, `trbrdrb` 3* |
| 177 | Prop | ParaProp | `trbrdrh` 0*, `trbrdrv` 0* |
| 178 | Prop | ParaProp | `clbrdrl` 0*, `clbrdrt` 1*, `clbrdrr` 2*, `clbrdrb` 3* |
| 179 | Prop | ParaProp | `absnoovrlp` 0 |
| 181 to 183 | Prop | None | `docviewcbw` 0, `docviewcbh` 0, `docviewtbw` 0 (one Idx each, in this order) |
)";

// What one control word should look like in the keyword table. ExpectedWords parses the text of
// Groups into a list of these, and the first test looks up each word and compares the record it
// finds with the fields here. The other two tests do not use the list: they check the lookup and
// some default values with short lists of their own. Since Groups is plain text, a keyword that is
// added, removed or renumbered has to be changed there as well, along with the counts per kind.
struct TExpected
{
    // Holds the word without its backslash. It may be a single control byte, a line feed or a
    // carriage return, and not just letters.
    std::string Word;
    // Stays 0 where the row gives no number, as in the Spec and Dest rows.
    int DefValue;
    // True for a word marked with a star, whose default applies even if the file writes a number
    // after the word.
    bool UseDef;
    TDVRTFKeywordType Kind;
    // Unique at most within one kind: 1 belongs to the Spec word ', the Dest word shppict and the
    // Prop word i. Look at it together with Kind.
    int Idx;
    TDVRTFKeywordAffect Affect;
};

// Turns each row of Groups into one entry per word. A row has four cells: codes, kind, formatting
// affected and words. The kind and the formatting hold for the whole row; the code is either
// shared by its words or counts up from the first one.
std::vector<TExpected> ExpectedWords()
{
    // Read with at(), which throws for an unknown name, so a misspelled kind in Groups stops the
    // test instead of passing as some default. The same goes for the map of affected formatting.
    const std::map<QString, TDVRTFKeywordType> kinds = {{"Char", rtf_kwd_Char}, {"WideChar", rtf_kwd_WideChar},
                                                        {"Dest", rtf_kwd_Dest}, {"Prop", rtf_kwd_Prop},
                                                        {"Spec", rtf_kwd_Spec}};
    const std::map<QString, TDVRTFKeywordAffect> affects = {
        {"None", rtf_af_None}, {"CharProp", rtf_af_CharProp}, {"ParaProp", rtf_af_ParaProp}};
    const QRegularExpression word(R"(`([^`]+)`\s*(-?\d+)?(\*)?|(LF|CR) byte (\d+))");
    std::vector<TExpected> result;
    // The raw string starts and ends with a line break; skipping empty parts drops the empty rows
    // these would give.
    for (const QString& row : QString(Groups).split('\n', Qt::SkipEmptyParts)) {
        // Rows begin and end with a bar, and the empty parts outside them are dropped, so cells[0]
        // is the code. A word containing a bar would break this split.
        const QStringList cells = row.split('|', Qt::SkipEmptyParts);
        // "0 to 2" gives "0" and "2", while a single code gives one element. That is why the end
        // of the range is read further down with value(1), which tolerates a missing element.
        const QStringList codes = cells[0].trimmed().split(" to ");
        const int first = codes[0].toInt();
        // This remark in the words cell decides how codes are given out. It has no backticks, so
        // the word pattern does not pick it up as a keyword.
        const bool oneEach = cells[3].contains("one Idx each");
        auto it = word.globalMatch(cells[3]);
        // Counts the words of this row. It is both the offset for codes that count up and the
        // number of words for the range check.
        int n = 0;
        while (it.hasNext()) {
            const auto m = it.next();
            TExpected e;
            // Group 4 is filled only by the LF and CR alternative. These two bytes are spelled out
            // in Groups because a real line break there would split the row.
            if (!m.captured(4).isEmpty()) {
                e.Word = m.captured(4) == "LF" ? "\n" : "\r";
                e.DefValue = m.captured(5).toInt();
                e.UseDef = false;
            } else {
                e.Word = m.captured(1).toStdString();
                // An absent number leaves an empty capture, which toInt turns into 0.
                e.DefValue = m.captured(2).toInt();
                e.UseDef = !m.captured(3).isEmpty();
            }
            e.Kind = kinds.at(cells[1].trimmed());
            e.Affect = affects.at(cells[2].trimmed());
            // For "0 to 2" the words b, i and strike get 0, 1 and 2. In the row of code 3, ul and
            // ulnone both get 3 and differ by their default value alone.
            e.Idx = oneEach ? first + n : first;
            result.push_back(e);
            ++n;
        }
        // The last code given out must be the end of the range: "19 to 23" has five words, and 19
        // + 5 - 1 = 23. A word left out or not matched by the pattern shows here. EXPECT is used
        // because ASSERT cannot stand in a function that returns a value.
        if (oneEach) {
            EXPECT_EQ(first + n - 1, codes.value(1).toInt()) << row.toStdString();
        }
    }
    return result;
}

// Checks both directions: each expected word leads to a record with the right fields, and no
// record is left over that Groups does not name.
TEST(RtfKeywords, EveryWordIsFoundWithItsFields)
{
    const std::vector<TExpected> expected = ExpectedWords();
    // A different count means a word is missing on one side, so the test stops before comparing
    // fields.
    ASSERT_EQ(int(expected.size()), RTFKeywordCount);
    std::map<TDVRTFKeywordType, int> perKind;
    // Collects the positions found, to show at the end that no two words led to the same record.
    std::set<int> indexes;
    for (const TExpected& e : expected) {
        SCOPED_TRACE(e.Word);
        // The length is passed explicitly, so the lookup gets exactly the bytes of the word,
        // including the one-byte words for line feed and carriage return.
        const int index = FindRTFKeyword(QByteArrayView(e.Word.data(), qsizetype(e.Word.size())));
        // Has to end the test here, as a negative result is no position to read a record from.
        ASSERT_GE(index, 0);
        indexes.insert(index);
        const TDVRTFsymbol& s = RTFKeyword(index);
        EXPECT_EQ(s.Keyword, e.Word);
        EXPECT_EQ(s.Kwd, e.Kind);
        EXPECT_EQ(s.Idx, e.Idx);
        EXPECT_EQ(s.AffectTo, e.Affect);
        // The default is compared just for the kinds where Groups gives it a meaning. For a
        // WideChar it is the character itself, such as 8212 for emdash, while Idx holds 151. For
        // Char, Dest and Spec words the record's value is left unchecked.
        if (e.Kind == rtf_kwd_Prop || e.Kind == rtf_kwd_WideChar) {
            EXPECT_EQ(s.DefValue, e.DefValue);
        }
        // The star is used in Prop rows only, so the flag is not compared here for other kinds.
        if (e.Kind == rtf_kwd_Prop) {
            EXPECT_EQ(s.UseDef, e.UseDef);
        }
        ++perKind[e.Kind];
    }
    // As many different positions as records, with as many words as records, means that each
    // record was reached exactly once. A word listed twice in Groups would make the set smaller.
    EXPECT_EQ(int(indexes.size()), RTFKeywordCount);
    // Fixed numbers catch a word dropped from Groups and the table at the same time, which the
    // comparison above cannot see. They add up to 11 + 11 + 60 + 298 + 3 = 383 keywords and must
    // be adjusted when one is added.
    EXPECT_EQ(perKind[rtf_kwd_Char], 11);
    EXPECT_EQ(perKind[rtf_kwd_WideChar], 11);
    EXPECT_EQ(perKind[rtf_kwd_Dest], 60);
    EXPECT_EQ(perKind[rtf_kwd_Prop], 298);
    EXPECT_EQ(perKind[rtf_kwd_Spec], 3);
}

TEST(RtfKeywords, LookupIsOrdinalAndCaseSensitive)
{
    // Each word must be strictly greater than the one before it, which proves the order by bytes
    // and also rules out duplicates. Keep this order when adding a keyword.
    for (int i = 1; i < RTFKeywordCount; ++i)
        EXPECT_LT(RTFKeyword(i - 1).Keyword, RTFKeyword(i).Keyword);
    // Mostly near misses: "pa" is only the start of par, "pnuldx" goes one letter beyond pnuld,
    // and "trwwidth" differs from trwWidth in case alone. The empty word and bytes outside the
    // printable range must also come back as not found.
    struct Case
    {
        const char* Word;
        bool Found;
    } cases[] = {{"b", true}, {"B", false}, {"par", true}, {"PAR", false}, {"pard", true}, {"pa", false},
                 {"pnuld", true}, {"pnuldx", false}, {"", false}, {"\x01", false}, {"\xff\xff", false},
                 {"zzzz", false}, {"~", true}, {"trwWidth", true}, {"trwwidth", false}};
    for (const Case& c : cases)
        EXPECT_EQ(FindRTFKeyword(c.Word) >= 0, c.Found) << c.Word;
    // Words that sort before the first and after the last record are not found.
    const std::string before(RTFKeyword(0).Keyword.substr(0, RTFKeyword(0).Keyword.size() - 1));
    const std::string after = std::string(RTFKeyword(RTFKeywordCount - 1).Keyword) + "z";
    // In byte order the line feed comes first and ~ last among the words of Groups. Cutting the
    // last character of the first gives an empty word, and adding z to the last gives "~z", so
    // both ends of the table are tried. The result must be exactly -1 here, not just negative.
    EXPECT_EQ(FindRTFKeyword(QByteArrayView(before.data(), qsizetype(before.size()))), -1);
    EXPECT_EQ(FindRTFKeyword(QByteArrayView(after.data(), qsizetype(after.size()))), -1);
    // The last valid position is the count minus one. The count itself must throw instead of
    // reading past the table.
    EXPECT_THROW(RTFKeyword(RTFKeywordCount), std::out_of_range);
}

// Repeats a few values as literals, so they are checked without the parsing of Groups. Many of
// these words share a handler code with others, and the default is then what tells them apart:
// brdremboss and brdrengrave both have code 54, with 24 and 25.
TEST(RtfKeywords, DefaultValuesOfFamilies)
{
    struct Case
    {
        const char* Word;
        int DefValue;
        // False for a word whose number in the file counts, such as fs, where 24 serves only if no
        // number follows. True for a word such as qj, which stands for its value 3 whatever
        // follows.
        bool UseDef;
    } cases[] = {{"ulnone", 0, true},     {"ul", 1, false},        {"brdrengrave", 25, true}, {"brdremboss", 24, true},
                 {"fs", 24, false},       {"sl", 240, false},      {"paperw", 12240, false},  {"qj", 3, true},
                 {"emdash", 8212, false}, {"clvertalb", 1, true}};
    for (const Case& c : cases) {
        const TDVRTFsymbol& s = RTFKeyword(FindRTFKeyword(c.Word));
        EXPECT_EQ(s.DefValue, c.DefValue) << c.Word;
        // Also covers emdash, a WideChar, whose flag the test of the whole table does not compare.
        EXPECT_EQ(s.UseDef, c.UseDef) << c.Word;
    }
}

} // namespace
