// The style sheet in INI files and in the settings store.
#include "platform/ini_file.h"
#include "platform/settings_store.h"
#include "richtext/model/styles/style_ini.h"
#include "richtext/model/styles/style_sheet.h"

#include <climits>
#include <iterator>

namespace {

// Ties an INI key to a colour field of the sheet through a pointer to member, so that saving and
// loading run over the same table.
struct TColorKey
{
    const char* Key;
    TColor TDVStyle::*Field;
    TColor Default;
};

// Each Default equals the initial value of its field in TDVStyle and has to stay so, since a
// colour equal to it is not written. A new colour needs only a row here to be both saved and
// loaded.
constexpr TColorKey ColorKeys[] = {{"Color", &TDVStyle::Color, clWindow},
    {"HoverColor", &TDVStyle::HoverColor, clNone}, {"CurItemColor", &TDVStyle::CurrentItemColor, clNone},
    {"SelColor", &TDVStyle::SelColor, clHighlight}, {"SelTextColor", &TDVStyle::SelTextColor, clHighlightText},
    {"ISelColor", &TDVStyle::InactiveSelColor, clHighlight},
    {"ISelTextColor", &TDVStyle::InactiveSelTextColor, clHighlightText},
    {"CheckpointColor", &TDVStyle::CheckpointColor, clGreen},
    {"CheckpointEvColor", &TDVStyle::CheckpointEvColor, clLime},
    {"PageBreakColor", &TDVStyle::PageBreakColor, clBtnShadow},
    {"SoftPageBreakColor", &TDVStyle::SoftPageBreakColor, clBtnFace},
    {"LiveSpellingColor", &TDVStyle::LiveSpellingColor, clRed}};

QString K(const char* Name)
{
    return QString::fromLatin1(Name);
}

// The section, and the group under a store's key path, that a style sheet takes.
const QString RegSection = QStringLiteral("DVStyle");

// A base key "App" gives the path "App/DVStyle", which SettingsStoreKey then turns into the group
// name. Saving and loading both go through here so that they meet in the same group.
QString RegGroup(const QString& BaseKey)
{
    return SettingsStoreKey(BaseKey + u'/' + RegSection);
}

} // namespace

void TDVStyle::SaveToINI(TIniFile& Ini, const QString& Section) const
{
    Ini.BeginUpdate();
    // Values equal to their defaults are not written, so a key left from an earlier save would
    // survive and be read back as the current value.
    Ini.EraseSection(Section);
    for (const TColorKey& c : ColorKeys)
        DVIniWriteInteger(Ini, Section, K(c.Key), this->*c.Field, c.Default);
    DVIniWriteInteger(Ini, Section, K("JumpCursor"), JumpCursor, crJump);
    DVIniWriteBool(Ini, Section, K("UseSound"), UseSound, true);
    DVIniWriteInteger(Ini, Section, K("SelectionMode"), SelectionMode, dvsmWord);
    DVIniWriteInteger(Ini, Section, K("SelectionStyle"), SelectionStyle, dvssItems);
    DVIniWriteInteger(Ini, Section, K("SpacesInTab"), SpacesInTab, 0);
    DVIniWriteInteger(Ini, Section, K("DefTabWidth"), DefTabWidth, 48);
    DVIniWriteInteger(Ini, Section, K("DefUnicodeStyle"), DefUnicodeStyle, -1);
    DVIniWriteInteger(Ini, Section, K("DefCodePage"), int(DefCodePage), 0);
    DVIniWriteInteger(Ini, Section, K("FieldHighlightColor"), FieldHighlightColor, clBtnFace);
    DVIniWriteInteger(Ini, Section, K("FieldHighlightType"), FieldHighlightType, dvfhCurrent);
    DVIniWriteInteger(Ini, Section, K("FootnoteNumbering"), FootnoteNumbering, dvseqDecimal);
    DVIniWriteInteger(Ini, Section, K("EndnoteNumbering"), EndnoteNumbering, dvseqLowerRoman);
    DVIniWriteBool(Ini, Section, K("FootnotePageReset"), FootnotePageReset, true);
    // The three counts are written even when they equal the defaults. A sheet without text styles
    // must store 0, because a missing FontsCount is read as 6.
    Ini.WriteInteger(Section, K("ParasCount"), ParaStyles().Count());
    ParaStyles().SaveStylesToINI(Ini, Section, K("Para"));
    Ini.WriteInteger(Section, K("FontsCount"), TextStyles().Count());
    TextStyles().SaveStylesToINI(Ini, Section, K("Font"));
    Ini.WriteInteger(Section, K("ListCount"), ListStyles().Count());
    ListStyles().SaveStylesToINI(Ini, Section, K("List"));
    Ini.EndUpdate();
}

// Works in two stages: all values and styles are read into locals, and only then copied into the
// sheet. New settings must keep to this split, with any read that can raise placed in the first
// stage.
void TDVStyle::LoadFromINI(const TIniFile& Ini, const QString& Section)
{
    // Everything is read first: a malformed value raises before the sheet changes.
    TColor colors[std::size(ColorKeys)];
    for (size_t i = 0; i < std::size(ColorKeys); ++i)
        colors[i] = DVIniReadInteger(Ini, Section, K(ColorKeys[i].Key), ColorKeys[i].Default);
    // Out of range numbers raise here and for DefCodePage, whereas the enumerated values below
    // quietly keep their defaults.
    const int jumpCursor = DVIniReadRanged(Ini, Section, K("JumpCursor"), crJump, -32768, 32767);
    const bool useSound = DVIniReadBool(Ini, Section, K("UseSound"), true);
    // The last argument is the highest value accepted; an enumerator added after it would be read
    // as the default until this bound is raised.
    const auto selectionMode = DVIniReadEnum(Ini, Section, K("SelectionMode"), dvsmWord, dvsmParagraph);
    const auto selectionStyle = DVIniReadEnum(Ini, Section, K("SelectionStyle"), dvssItems, dvssLines);
    const int spacesInTab = DVIniReadInteger(Ini, Section, K("SpacesInTab"), 0);
    const int defTabWidth = DVIniReadInteger(Ini, Section, K("DefTabWidth"), 48);
    const int defUnicodeStyle = DVIniReadInteger(Ini, Section, K("DefUnicodeStyle"), -1);
    const int defCodePage = DVIniReadRanged(Ini, Section, K("DefCodePage"), 0, 0, INT_MAX);
    const TColor fieldHighlightColor = DVIniReadInteger(Ini, Section, K("FieldHighlightColor"), clBtnFace);
    const auto fieldHighlightType = DVIniReadEnum(Ini, Section, K("FieldHighlightType"), dvfhCurrent, dvfhAlways);
    const auto footnoteNumbering = DVIniReadEnum(Ini, Section, K("FootnoteNumbering"), dvseqDecimal, dvseqUpperRoman);
    const auto endnoteNumbering = DVIniReadEnum(Ini, Section, K("EndnoteNumbering"), dvseqLowerRoman, dvseqUpperRoman);
    const bool footnotePageReset = DVIniReadBool(Ini, Section, K("FootnotePageReset"), true);

    // The temporary collections use the sheet's own factories, so their items have the same
    // classes as the ones they will replace.
    TParaInfos paras(this, FClasses.ParaStyle);
    paras.LoadStylesFromINI(Ini, Section, K("Para"), DVIniReadInteger(Ini, Section, K("ParasCount"), 2));
    TFontInfos texts(this, FClasses.TextStyle);
    // Takes the cursor just read, since the sheet's JumpCursor still holds the old value at this
    // point, and has to be set before the styles are loaded.
    texts.DefJumpCursor = jumpCursor;
    texts.LoadStylesFromINI(Ini, Section, K("Font"), DVIniReadInteger(Ini, Section, K("FontsCount"), 6));
    TDVListInfos lists(this, FClasses.ListStyle);
    lists.DocViewAllowAssignListID = true;
    lists.LoadStylesFromINI(Ini, Section, K("List"), DVIniReadInteger(Ini, Section, K("ListCount"), 0));

    // From here on the sheet changes, beginning with the plain fields and ending with the style
    // collections.
    for (size_t i = 0; i < std::size(ColorKeys); ++i)
        this->*ColorKeys[i].Field = colors[i];
    JumpCursor = jumpCursor;
    UseSound = useSound;
    SelectionMode = selectionMode;
    SelectionStyle = selectionStyle;
    SpacesInTab = spacesInTab;
    DefTabWidth = defTabWidth;
    DefUnicodeStyle = defUnicodeStyle;
    DefCodePage = unsigned(defCodePage);
    FieldHighlightColor = fieldHighlightColor;
    FieldHighlightType = fieldHighlightType;
    FootnoteNumbering = footnoteNumbering;
    EndnoteNumbering = endnoteNumbering;
    FootnotePageReset = footnotePageReset;
    ParaStyles().Assign(paras);
    TextStyles().Assign(texts);
    // The flag is turned on just for the Assign, as it was for the temporary list above, and then
    // gets back the value it had.
    const bool allowIds = ListStyles().DocViewAllowAssignListID;
    ListStyles().DocViewAllowAssignListID = true;
    ListStyles().Assign(lists);
    ListStyles().DocViewAllowAssignListID = allowIds;
}

bool TDVStyle::SaveINI(const QString& FileName, const QString& Section) const
{
    TIniFile ini(FileName);
    // SaveToINI has its own update pair inside this one, so the result returned is that of the
    // outermost EndUpdate.
    ini.BeginUpdate();
    SaveToINI(ini, Section);
    return ini.EndUpdate();
}

bool TDVStyle::LoadINI(const QString& FileName, const QString& Section)
{
    const TIniFile ini(FileName);
    // Checked before loading because an unreadable file would otherwise look like an empty section
    // and reset the sheet to defaults.
    if (!ini.Readable())
        return false;
    LoadFromINI(ini, Section);
    return true;
}

bool TDVStyle::SaveReg(const QString& BaseKey) const
{
    // The sheet is first saved to an INI object without a file, then copied key by key, which
    // keeps the store in step with the INI form without a second list of settings.
    TIniFile ini;
    SaveToINI(ini, RegSection);
    const std::unique_ptr<QSettings> store = OpenSettingsStore();
    // This check comes before the group is cleared, so a store that failed to open keeps its
    // contents.
    if (store->status() != QSettings::NoError)
        return false;
    store->beginGroup(RegGroup(BaseKey));
    // Old keys have to go for the same reason SaveToINI erases its section: defaults are left out,
    // and stale values would be read back.
    store->remove(QString());
    for (const QString& key : ini.ReadSection(RegSection))
        store->setValue(key, ini.ReadString(RegSection, key, QString()));
    store->endGroup();
    // Pending changes are written out now, so that the status returned covers the writing too.
    store->sync();
    return store->status() == QSettings::NoError;
}

bool TDVStyle::LoadReg(const QString& BaseKey)
{
    const std::unique_ptr<QSettings> store = OpenSettingsStore();
    if (store->status() != QSettings::NoError)
        return false;
    store->beginGroup(RegGroup(BaseKey));
    TIniFile ini;
    // Takes the keys directly in the group and turns each value into text, rebuilding the section
    // that SaveReg copied out. An empty group gives an empty section: the settings then load as
    // defaults, with two paragraph and six text styles, and the result is still true.
    for (const QString& key : store->childKeys())
        ini.WriteString(RegSection, key, store->value(key).toString());
    LoadFromINI(ini, RegSection);
    return true;
}
