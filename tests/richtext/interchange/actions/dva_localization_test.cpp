// The message catalogue: languages in registration order, lookups in English and Russian, colour names.
#include "richtext/interchange/actions/dva_localization.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Restores English after a test that switches the language.
class Localization : public ::testing::Test
{
protected:
    // Runs after a failed ASSERT too, so a test that stops early does not leave its language to
    // the next one.
    ~Localization() override { DVASetLanguage("English (US)"); }
};

// Fixes the order as well as the contents: a language's position is its index in DVALanguage, and
// the catalogue file has its columns in the same order.
TEST_F(Localization, BuiltInLanguagesInRegistrationOrder)
{
    const struct
    {
        const char* Name;
        int Charset;
    } expected[] = {{"English (US)", 0},    {"Russian", 204},     {"Svenska", 0},        {"Norsk (Bokmål)", 0},
                    {"German", 0},          {"Italian", 0},       {"Francais", 0},       {"Portuguese (Brazilian)", 0},
                    {"Czech", 238},         {"Dutch (NL)", 0},    {"Slovak", 238},       {"Farsi", 178},
                    {"Lithuanian", 186},    {"Spanish", 0},       {"Ukrainian", 204},    {"Turkish", 162},
                    {"Byelorussian", 204},  {"Chinese (Simplified)", 134}, {"Hungarian", 0}, {"Polish", 238},
                    {"Chinese (Big5)", 136}, {"Romanian", 238}};
    // The loop below reads 22 entries, so fewer must stop the test here. More are allowed, because
    // another test may have registered a language already.
    ASSERT_GE(DVALanguageCount(), 22);
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(DVALanguage(i).LanguageName, QString::fromUtf8(expected[i].Name));
        EXPECT_EQ(DVALanguage(i).Charset, expected[i].Charset);
        EXPECT_TRUE(DVALanguage(i).HelpFile.isEmpty());
        // An ASSERT, because the next check dereferences the pointer.
        ASSERT_NE(DVALanguage(i).Messages, nullptr);
        EXPECT_TRUE((*DVALanguage(i).Messages)[dvam_Empty].isEmpty());
    }
    // Holds only while English is current, either from the start or because the fixture restored
    // it after the test before.
    EXPECT_EQ(DVAGetLanguageName(), "English (US)");
    EXPECT_EQ(DVAGetLanguageCharset(), 0);
    EXPECT_TRUE(DVAGetLanguageHelpFile().isEmpty());
}

// Reads the same identifiers in English and then in Russian, so each row shows that the lookup
// follows the current language and is not fixed at the first call.
TEST_F(Localization, EnglishAndRussianTexts)
{
    struct Case
    {
        TDVAMessageID Id;
        QString English;
        QString Russian;
    } cases[] = {
        {dvam_act_Save, "&Save", QStringLiteral("Со&хранить")},
        {dvam_act_SaveH, "Save|Saves the document to disk", QStringLiteral("Сохранить|Сохранение документа")},
        {dvam_SaveChanges, "Save changes to %s?", QStringLiteral("Сохранить изменения в %s?")},
        {dvam_pp_OfNo, "of %d", QStringLiteral("из %d")},
        {dvam_err_ErrorLoadingFile,
         "Error loading file.\r\rPossible reasons:\r- format of this file is not supported by this application;\r"
         "- the file is corrupted;\r- the file is opened and locked by another application.",
         QStringLiteral("Ошибка чтения файла.\r\rВозможные причины:\r- файл имеет формат, который не поддерживается "
                        "приложением;\r- файл повреждён;\r- файл открыт другим приложением, которое блокировало доступ к нему.")},
        {dvam_LostFormat,
         "%s may contain features that are not compatible with the chosen saving format.\rDo you want to save the "
         "document in this format?",
         QStringLiteral("%s может содержать форматирование, которое будет потерено при преобразовании в выбранный "
                        "формат файла.\rСохранить документ в этом формате?")},
        {dvam_flt_HTMLCSS, "HTML (*.htm;*.html)|*.htm;*.html", "HTML (*.htm;*.html)|*.htm;*.html"},
        {dvam_pg_Codes,
         "Special character combinations:\r&&p - page number; &&P - count of pages; &&d - current date; &&t - current time.",
         QStringLiteral("Вы можете использовать специальные сочетания:\r&&p - номер страницы; &&P - число страниц; "
                        "&&d - дата; &&t - время.")},
        {dvam_cul_At, "at:", QStringLiteral("на:")},
        {dvam_par_TabDelNone, "None", QStringLiteral("Нет")},
        {dvam_Empty, "", ""},
    };
    // The English pass has to come before the switch to Russian below.
    for (const Case& c : cases)
        EXPECT_EQ(DVAGetMessage(c.Id), c.English) << c.Id;
    // The padded form puts one space on each side of the message, in both languages.
    EXPECT_EQ(DVAGetMessagePadded(dvam_pg_PageTab), " Page ");
    DVASetLanguage("Russian");
    EXPECT_EQ(DVAGetLanguageCharset(), 204);
    for (const Case& c : cases)
        EXPECT_EQ(DVAGetMessage(c.Id), c.Russian) << c.Id;
    // Compares addresses, not texts: two calls must return a reference to the same stored string
    // and not to a fresh copy.
    EXPECT_EQ(&DVAGetMessagePtr(dvam_btn_Cancel), &DVAGetMessagePtr(dvam_btn_Cancel));
    EXPECT_EQ(DVAGetMessagePtr(dvam_btn_Cancel), QStringLiteral("Отмена"));
    EXPECT_EQ(DVAGetMessagePadded(dvam_pg_PageTab), QStringLiteral(" Страница "));
    // Every caption of a command is followed by its hint, "short|long".
    for (TDVAMessageID caption : {dvam_act_Save, dvam_act_SaveAs, dvam_act_Export, dvam_act_Preview, dvam_act_Print,
                                  dvam_act_PageSetup})
        EXPECT_EQ(DVAGetMessage(TDVAMessageID(caption + 1)).count('|'), 1) << caption;
}

// A refused name must throw and must leave the current language as it was, which is checked after
// each name and not just at the end.
TEST_F(Localization, InvalidLanguageIsRefusedAndTheCurrentOneStays)
{
    DVASetLanguage("Russian");
    // Names must match in full and in case: "russian" differs from "Russian" by one letter, and
    // "English" is just the start of "English (US)".
    for (const char* name : {"russian", "English", "", "Klingon"}) {
        try {
            DVASetLanguage(QString::fromUtf8(name));
            // Reached when the call did not throw. The failure is not fatal, so the remaining
            // names are still tried.
            ADD_FAILURE() << name;
        } catch (const EDVALanguageError& e) {
            // The message ends with the name exactly as it was passed in.
            EXPECT_EQ(std::string(e.what()), std::string("Invalid language: ") + name);
        }
        EXPECT_EQ(DVAGetLanguageName(), "Russian");
    }
}

TEST_F(Localization, ColourNamesFollowTheLanguage)
{
    // Taken once and kept across the language changes below, so the table must be refilled in
    // place and not replaced by a new one.
    const auto& table = DVAColorTable();
    EXPECT_EQ(table[0].Name, "Black");
    EXPECT_EQ(table[1].Name, "Brown");
    EXPECT_EQ(table[39].Name, "White");
    EXPECT_EQ(table[39].Color, 0xFFFFFF);
    // Colours have red in the low byte: 0x003399 is red 0x99, green 0x33 and blue 0, and 0x0000FF
    // in row 16 is pure red.
    EXPECT_EQ(table[1].Color, 0x003399);
    EXPECT_EQ(table[13].Color, 0xFF0000); // blue in the high byte
    DVASetLanguage("Russian");
    EXPECT_EQ(table[0].Name, QStringLiteral("Чёрный"));
    EXPECT_EQ(table[0].Color, 0x000000);
    EXPECT_EQ(table[27].Name, QStringLiteral("Ярко-зелёный"));
    // Message numbers follow the rows of the table: White is 286 in row 39, so row 0 is 247, Brown
    // in row 1 is 248 and Olive Green in row 2 is 249.
    EXPECT_EQ(vam_cl_Brown, 248);
    EXPECT_EQ(vam_cl_OliveGreen, 249);
    // Every language refills the names from its own texts and keeps the colours.
    DVASetLanguage("German");
    // Compared with the catalogue and not with a literal, so a reworded German text does not break
    // this test.
    EXPECT_EQ(table[0].Name, DVAGetMessage(dvam_cl_Black));
    EXPECT_EQ(table[16].Color, 0x0000FF);
}

TEST_F(Localization, RegisteredLanguageServesItsOwnTable)
{
    // Registration takes the address of the table, so the table is static and outlives the test.
    static TDVAMessages messages;
    // One text is enough here. The other messages of this language stay empty, which is why the
    // completeness tests stop at the 22 built-in ones.
    messages[dvam_btn_OK] = "Okej";
    DVARegisterLanguage("Test language", 1, &messages, "help.chm");
    EXPECT_EQ(DVAGetLanguageName(), "English (US)"); // registering does not switch
    DVASetLanguage("Test language");
    EXPECT_EQ(DVAGetMessage(dvam_btn_OK), "Okej");
    EXPECT_EQ(DVAGetLanguageHelpFile(), "help.chm");
    EXPECT_EQ(DVAGetLanguageCharset(), 1);
}

// The identifiers and the rows of the catalogue file are kept in two places; this test fails when
// one of them gains, loses or moves an entry without the other.
TEST_F(Localization, CatalogueFileMatchesTheIdentifiers)
{
    // A path beginning with ":/" names a Qt resource built into the program, so the test does not
    // depend on the working directory.
    QFile file(":/richtext/interchange/dva_messages.tsv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Skipping empty parts keeps a line feed at the end of the file from counting as one more row.
    const QStringList rows = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // One header row and one row for each message, 665 in all.
    ASSERT_EQ(rows.size(), 1 + DVAMessageCount);
    const QStringList header = rows[0].split('\t');
    // Two leading columns and then one for each built-in language, 24 in all.
    ASSERT_EQ(header.size(), 2 + 22);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(header[2 + i], DVALanguage(i).LanguageName);
    // Anchors of the identifier groups.
    const std::pair<TDVAMessageID, int> anchors[] = {{dvam_Empty, 0},         {dvam_menu_File, 1},
                                                     {dvam_act_New, 18},      {dvam_act_SuperscriptH, 207},
                                                     {dvam_btn_OK, 208},      {dvam_DVF, 225},
                                                     {dvam_cl_White, 286},    {dvam_par_TabDelNone, 567},
                                                     {dvam_pp_Title, 572},    {dvam_pg_Codes, 644},
                                                     {dvam_spell_AddToDictionary, 663}};
    // Adding or removing an identifier shifts all those after it, so the first anchor that fails
    // shows in which group the change lies: dvam_btn_OK at 208 comes right after
    // dvam_act_SuperscriptH at 207.
    for (const auto& [id, value] : anchors)
        EXPECT_EQ(int(id), value);
    EXPECT_EQ(DVAMessageCount, 664);
    // Empty cells are kept by this split and still count. A tab inside a text would give 25
    // columns.
    for (int r = 1; r < rows.size(); ++r)
        EXPECT_EQ(rows[r].split('\t').size(), 24) << r;
}

} // namespace
