// Live spelling in the viewer, with a word-list checker and a hand-moved clock: which words are asked about, which are marked, the typing pause, rechecking after edits behind and ahead of the worker, clearing, and the words of a footnote.
#include "viewer_fixture.h"

#include "platform/spelling/hunspell_checker.h"
#include "platform/spelling/word_list_checker.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/view/spelling/word_enum_thread.h"

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace {

using TMarks = std::vector<std::pair<int, int>>;

// The tests share one order of calls: add items, Format, StartLiveSpelling, Run, then look at
// TakeAsked and MarksOf. The handler writes Asked while the worker walks the document and the test
// reads it, so both sides go through AskedLock.
class SpellingTest : public ViewerTest
{
protected:
    SpellingTest()
    {
        View->SetSpellingClock(&Clock);
        View->OnSpellingCheck = [this](const QString& Word, int StyleNo, bool& Misspelled) {
            {
                // The inner block releases the lock before the checker is called, so it covers the
                // append alone.
                const QMutexLocker lock(&AskedLock);
                Asked << Word;
            }
            Misspelled = Checker.IsMisspelled(Word, StyleNo);
        };
    }
    // View belongs to the base class and outlives the members below. The worker has to end here,
    // while Clock, Checker and Asked still exist, because the clock pointer and the handler given
    // to View refer to them.
    ~SpellingTest() override { View->ClearLiveSpellingResults(); }

    // The event loop runs (a change made on the document itself holds the worker until then),
    // the typing pause runs out and the worker walks the whole document.
    void Run()
    {
        QCoreApplication::processEvents();
        Clock.Advance(TDVWordEnumThread::TypingPauseMs);
        // A failed ASSERT leaves only Run, not the test that called it, so the checks after Run
        // still execute and may fail as well.
        ASSERT_NE(View->WordEnumThread(), nullptr);
        ASSERT_TRUE(View->WordEnumThread()->WaitUntilDone());
    }
    QStringList TakeAsked()
    {
        const QMutexLocker lock(&AskedLock);
        // The exchange empties the list, so each call answers just the words asked about since the
        // one before.
        return std::exchange(Asked, {});
    }
    // The marks of an item as (offset, length), in order of offset.
    static TMarks MarksOf(const TCustomDVData& Data, int ItemNo)
    {
        TMarks marks;
        const QString text = Data.GetItemTextW(ItemNo);
        // Offsets count from 1, and GetMisspelling answers the whole mark around an offset. For
        // "teh" at the start of an item, offsets 1 to 3 all report start 1, so comparing with the
        // last start kept yields one entry, (1, 3).
        for (int offs = 1; offs <= text.size(); ++offs) {
            int start = 0, length = 0;
            if (Data.GetItem(ItemNo)->GetMisspelling(offs, start, length) && (marks.empty() || marks.back().first != start))
                marks.emplace_back(start, length);
        }
        return marks;
    }
    TMarks MarksOf(int ItemNo) const { return MarksOf(*View->DVData(), ItemNo); }

    TFakeClock Clock;
    // Whatever is not in this list counts as misspelled, so ordinary words such as "one", "two" or
    // "link" are marked in the tests too.
    TWordListSpellChecker Checker{{QStringLiteral("don't"), QStringLiteral("can't"), QStringLiteral("good"),
        QStringLiteral("words"), QStringLiteral("here")}};
    QMutex AskedLock;
    QStringList Asked;
};

} // namespace

TEST_F(SpellingTest, WordsKeepApostrophesBetweenLettersAndMisspelledOnesAreMarked)
{
    // The apostrophe after "can't" and the pair around "good" do not stand between letters, so the
    // words are handed over without them, and "&" separates two words. Counting from 1, "teh"
    // begins at 7 and "wrods" at 25, which gives the marks below.
    View->AddNL(QStringLiteral("don't teh can't' 'good' wrods&here"), 0, 0);
    View->Format();
    View->StartLiveSpelling();
    Run();
    EXPECT_EQ(TakeAsked(), QStringList({QStringLiteral("don't"), QStringLiteral("teh"), QStringLiteral("can't"),
                               QStringLiteral("good"), QStringLiteral("wrods"), QStringLiteral("here")}));
    EXPECT_EQ(MarksOf(0), TMarks({{7, 3}, {25, 5}}));
    EXPECT_TRUE(View->DVData()->GetItem(0)->ItemState.Contains(dvisSpellChecked));
}

TEST_F(SpellingTest, AddressHyperlinksAndSymbolFontTextAreNeverMarked)
{
    // Style 1 turns into a hyperlink and style 2 into symbol-font text. "qwzx" is not in the word
    // list, so its absence from the marks of items 0 and 2 means that it was skipped, not found
    // correct. The list of asked words shows that items 0 to 2 never reach the handler.
    Sheet.TextStyles()[1].Jump = true;
    Sheet.TextStyles()[2].Charset = 2;
    View->AddNL(QStringLiteral("http://example.com/qwzx"), 1, 0);
    View->AddNL(QStringLiteral("someone@example.org"), 1, 0);
    View->AddNL(QStringLiteral("qwzx"), 2, 0);
    View->AddNL(QStringLiteral("qwzx link"), 1, 0);
    View->AddNL(QStringLiteral("qwzx"), 0, 0);
    View->Format();
    View->StartLiveSpelling();
    Run();
    // A hyperlink that is not an address is checked like any text.
    EXPECT_EQ(TakeAsked(), QStringList({QStringLiteral("qwzx"), QStringLiteral("link"), QStringLiteral("qwzx")}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(MarksOf(i).empty()) << i;
    EXPECT_EQ(MarksOf(3), TMarks({{1, 4}, {6, 4}}));
    EXPECT_EQ(MarksOf(4), TMarks({{1, 4}}));
}

TEST_F(SpellingTest, TypingKeepsTheWorkerAsleepUntilTheTypingPauseAfterTheLastKey)
{
    View->AddNL(QStringLiteral("teh words"), 0, 0);
    View->Format();
    View->StartLiveSpelling();
    // The worker decides by the clock alone: until it reads 50 ms after the last key, it asks
    // about nothing, however long the test takes.
    struct TStep
    {
        int advance;
        bool key;
    };
    // Counted from the start of the loop, the keys come at 30 and 79 ms and the last look is at
    // 128 ms, 49 ms after the second key. Far more than one pause has passed by then, so the
    // worker can only still be asleep because each key starts the pause anew.
    const TStep steps[] = {{30, true}, {49, true}, {49, false}};
    for (const TStep& s : steps) {
        Clock.Advance(s.advance);
        // While the pause lasts, WaitUntilDone answers false, and this holds before the key of the
        // step is sent.
        EXPECT_FALSE(View->WordEnumThread()->WaitUntilDone());
        EXPECT_TRUE(TakeAsked().isEmpty()) << Clock.NowMs();
        if (s.key)
            View->AdjustLiveSpellingOnKeyPress(View->DVData(), 0, 1, QLatin1Char('x'));
    }
    // This millisecond completes 50 since the key at 79.
    Clock.Advance(1);
    ASSERT_TRUE(View->WordEnumThread()->WaitUntilDone());
    EXPECT_EQ(TakeAsked(), QStringList({QStringLiteral("teh"), QStringLiteral("words")}));
}

TEST_F(SpellingTest, AnEditBehindTheWorkerRechecksThatItemAndOneAheadChangesNothing)
{
    View->AddNL(QStringLiteral("teh one"), 0, 0);
    View->AddNL(QStringLiteral("good two"), 0, 0);
    View->AddNL(QStringLiteral("here three"), 0, 0);
    View->Format();
    View->StartLiveSpelling();
    // Ahead: the worker has not started; telling it to go back to item 2 moves nothing, and each
    // word is asked about once.
    View->LaterSetBackLiveSpellingTo(View->DVData(), 2, 0, false);
    View->ContinueLiveSpelling();
    Run();
    // Three items of two words each: a worker sent back to item 2 after passing it would have
    // asked about more than six.
    EXPECT_EQ(TakeAsked().size(), 6);
    EXPECT_EQ(MarksOf(0), TMarks({{1, 3}, {5, 3}}));
    // Behind: the worker passed item 1; an edit there clears its marks and checks it again, and
    // only it.
    View->DVData()->SetItemTextW(1, QStringLiteral("good wrods"));
    View->LaterSetBackLiveSpellingTo(View->DVData(), 1, 0, true);
    EXPECT_TRUE(MarksOf(1).empty());
    Run();
    EXPECT_EQ(TakeAsked(), QStringList({QStringLiteral("good"), QStringLiteral("wrods")}));
    EXPECT_EQ(MarksOf(1), TMarks({{6, 5}}));
    EXPECT_EQ(MarksOf(0), TMarks({{1, 3}, {5, 3}}));
}

TEST_F(SpellingTest, ClearingTheResultsRemovesEveryMarkAndEndsTheWorker)
{
    View->AddNL(QStringLiteral("teh wrods"), 0, 0);
    View->AddNL(QStringLiteral("badd"), 0, 0);
    View->Format();
    View->StartLiveSpelling();
    Run();
    // The marks must exist first, or the empty lists after clearing would prove nothing.
    ASSERT_EQ(MarksOf(0).size(), 2u);
    View->ClearLiveSpellingResults();
    EXPECT_EQ(View->WordEnumThread(), nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(MarksOf(i).empty());
        EXPECT_FALSE(View->DVData()->GetItem(i)->ItemState.Contains(dvisSpellChecked));
    }
}

TEST_F(SpellingTest, TheWordsOfAFootnoteAreCheckedAndMarked)
{
    View->AddNL(QStringLiteral("good"), 0, 0);
    // The reference to the note's document stays usable after the move below, since only the
    // pointer changes hands and the item itself stays where it is.
    auto footnote = std::make_unique<TDVFootnoteItemInfo>(View->DVData(), 0, 1, false);
    TDVNoteData& note = *footnote->Document();
    note.AddNL(QStringLiteral("notte here"), 0, 0);
    // Paragraph -1 continues the current paragraph, here and for "wrods", so the text runs: item 0
    // "good", item 1 the footnote, item 2 "wrods". The order of the asked words shows that the
    // note is walked at its place in the text, before item 2.
    footnote->ParaNo = -1;
    View->AddItem(QString(), std::move(footnote));
    View->AddNL(QStringLiteral("wrods"), 0, -1);
    View->Format();
    View->StartLiveSpelling();
    Run();
    EXPECT_EQ(TakeAsked(), QStringList({QStringLiteral("good"), QStringLiteral("notte"), QStringLiteral("here"),
                               QStringLiteral("wrods")}));
    EXPECT_EQ(MarksOf(note, 0), TMarks({{1, 5}}));
    EXPECT_EQ(MarksOf(2), TMarks({{1, 5}}));
}

TEST_F(SpellingTest, AddingToTheViewerPausesTheWorkerAndItChecksWhatWasAdded)
{
    View->AddNL(QStringLiteral("teh"), 0, 0);
    View->Format();
    View->StartLiveSpelling();
    Run();
    // Drops the words of the first walk, so that the later list shows only what the addition
    // caused.
    TakeAsked();
    View->AddNL(QStringLiteral("wrods good"), 0, 0);
    // With "teh" gone, the added paragraph becomes item 0, which is where its mark is looked for.
    View->DeleteItems(0, 1);
    View->Format();
    Run();
    EXPECT_EQ(TakeAsked(), QStringList({QStringLiteral("wrods"), QStringLiteral("good")}));
    EXPECT_EQ(MarksOf(0), TMarks({{1, 5}}));
}

TEST_F(SpellingTest, ChangesMadeOnTheDocumentItselfStopTheWorkerAndAreCheckedAgain)
{
    // Asked holds the words expected after the change alone, and Marks has one entry for each item
    // left. Deleting the first item, for instance, asks about nothing and leaves two items without
    // marks, while the added paragraph brings a fourth entry.
    const struct
    {
        const char* Name;
        std::function<void(TCustomDVData&)> Change;
        QStringList Asked;
        std::vector<TMarks> Marks;
    } cases[] = {
        {"an item's text set", [](TCustomDVData& D) { D.SetItemTextW(1, QStringLiteral("good wrods")); },
            {QStringLiteral("good"), QStringLiteral("wrods")}, {{{1, 3}}, {{6, 5}}, {}}},
        {"a paragraph added", [](TCustomDVData& D) { D.AddNL(QStringLiteral("teh here"), 0, 0); },
            {QStringLiteral("teh"), QStringLiteral("here")}, {{{1, 3}}, {}, {}, {{1, 3}}}},
        {"the first item deleted", [](TCustomDVData& D) { D.DeleteItems(0, 1); }, {}, {{}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        View->Clear();
        View->AddNL(QStringLiteral("teh"), 0, 0);
        View->AddNL(QStringLiteral("good"), 0, 0);
        View->AddNL(QStringLiteral("here"), 0, 0);
        View->Format();
        View->StartLiveSpelling();
        Run();
        TakeAsked();
        // The change goes to the document and not through a method of the viewer, so it is the
        // document that has to make the worker stop.
        c.Change(*View->DVData());
        // Stopped at once; it goes on when the event loop runs.
        EXPECT_FALSE(View->WordEnumThread()->Working());
        QCoreApplication::processEvents();
        EXPECT_TRUE(View->WordEnumThread()->Working());
        View->Format();
        Run();
        EXPECT_EQ(TakeAsked(), c.Asked);
        std::vector<TMarks> marks;
        for (int i = 0; i < View->ItemCount(); ++i)
            marks.push_back(MarksOf(i));
        // Comparing whole vectors checks the number of items along with their marks.
        EXPECT_EQ(marks, c.Marks);
    }
}

TEST(SpellingScreenshot, GarbledCyrillicWordsAreUnderlinedByTheRealDictionaries)
{
    const QStringList dictionaries = THunspellChecker::InstalledDictionaries();
    if (dictionaries.size() < 2)
        GTEST_SKIP() << "the Russian and English Hunspell dictionaries are not installed";
    const THunspellChecker checker(dictionaries);
    // Real fonts: the picture goes to PELMAR_SCREENSHOTS when set.
    TDVStyle sheet;
    // Pure red on white lets the pixel count below compare colours exactly, without taking in the
    // dark text.
    sheet.Color = clWhite;
    sheet.LiveSpellingColor = clRed;
    TDocView view;
    view.SetStyle(&sheet);
    view.resize(420, 120);
    TFakeClock clock;
    view.SetSpellingClock(&clock);
    view.OnSpellingCheck = [&](const QString& Word, int StyleNo, bool& Misspelled) {
        Misspelled = checker.IsMisspelled(Word, StyleNo);
    };
    view.AddNL(QStringLiteral("Этот докумнет проверяется в фоне, и слова с ошибакми подчёркнуты."), 0, 0);
    view.AddNL(QStringLiteral("The spelling of teh English words is checked too."), 0, 0);
    view.show();
    view.Format();
    view.StartLiveSpelling();
    clock.Advance(TDVWordEnumThread::TypingPauseMs);
    ASSERT_TRUE(view.WordEnumThread()->WaitUntilDone());
    int start = 0, length = 0;
    // "Этот " takes five characters, so the garbled word starts at 6 and offset 7 lies inside it.
    // The start counts from 1 and mid from 0, hence the start - 1. In the second item "teh" starts
    // at 17.
    EXPECT_TRUE(view.DVData()->GetItem(0)->GetMisspelling(7, start, length));
    EXPECT_EQ(view.DVData()->GetItemTextW(0).mid(start - 1, length), QStringLiteral("докумнет"));
    EXPECT_TRUE(view.DVData()->GetItem(1)->GetMisspelling(17, start, length));
    EXPECT_FALSE(view.DVData()->GetItem(0)->GetMisspelling(2, start, length));
    const QImage image = view.viewport()->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y) == QColor(Qt::red);
    // Three words underlined: some dozens of red pixels.
    EXPECT_GT(red, 60);
    // The clock is declared after the view and is destroyed before it, so the worker is ended
    // while the clock still exists.
    view.ClearLiveSpellingResults();
    const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(image.save(folder + QStringLiteral("/live_spelling_underlines.png")));
    }
}
