// Searching in the editor from the caret: Cyrillic text, case, whole words and backwards, the found text selected with the caret at its end.
#include "tests/richtext/edit/keys/key_fixture.h"

namespace {

// Builds one two-paragraph document and runs a table of searches over it, each from its own caret
// position, comparing the result, the caret and the selected text.
class EditorSearchTest : public KeyTest
{
};

} // namespace

TEST_F(EditorSearchTest, SearchGoesOnFromTheCaret)
{
    Build([&] {
        AddPara(QStringLiteral("Сон и сонливость"));
        AddPara(QStringLiteral("СОН днём"));
    });
    const TDVSearchOptions down{dvsroDown};
    const TDVSearchOptions downCase{dvsroDown, dvsroMatchCase};
    const TDVSearchOptions downWord{dvsroDown, dvsroWholeWord};
    const struct
    {
        const char* Name;
        std::pair<int, int> From;
        QString Text;
        TDVSearchOptions Options;
        bool Found;
        // Offsets count from 1 before the first character, so the second "сон" spans 7 to 10. A
        // downward match leaves the caret after it, the backward one before it, at 7. A failed
        // search leaves the caret where it was.
        std::pair<int, int> Caret;
    } cases[] = {
        {"any case, from the start", {0, 1}, QStringLiteral("сон"), down, true, {0, 4}},
        {"any case, after the first", {0, 4}, QStringLiteral("сон"), down, true, {0, 10}},
        {"match case skips СОН", {0, 10}, QStringLiteral("сон"), downCase, false, {0, 10}},
        {"whole word skips сонливость", {0, 4}, QStringLiteral("сон"), downWord, true,
            {1, 4}},
        {"backwards", {1, 1}, QStringLiteral("сон"), TDVSearchOptions{}, true, {0, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PlaceCaret(c.From.first, c.From.second);
        EXPECT_EQ(Edit->SearchText(c.Text, c.Options), c.Found);
        EXPECT_EQ(Caret(), c.Caret);
        if (c.Found) {
            // Lowercased because a match in any case may select "СОН", while the texts searched
            // for are lowercase.
            EXPECT_EQ(Edit->GetSelText().toLower(), c.Text);
        }
    }
}
