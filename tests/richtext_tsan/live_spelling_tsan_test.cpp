// The live spelling worker while the GUI thread adds and deletes through the viewer, deletes through the editor, changes the document itself, clears and destroys the editor under it, and frees its style sheet.
#include "platform/spelling/word_list_checker.h"
#include "platform/text/fixed_text_backend.h"
#include "platform/timer_service.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/spelling/word_enum_thread.h"

#include <QApplication>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

std::unique_ptr<TDocViewEdit> MakeEditor(TDVStyle& Sheet, TClock& Clock, const TSpellChecker& Checker)
{
    auto edit = std::make_unique<TDocViewEdit>();
    edit->SetTextBackend(std::make_shared<TFixedTextBackend>());
    edit->SetStyle(&Sheet);
    edit->SetSpellingClock(&Clock);
    edit->OnSpellingCheck = [&Checker](const QString& Word, int StyleNo, bool& Misspelled) {
        Misspelled = Checker.IsMisspelled(Word, StyleNo);
    };
    edit->resize(300, 200);
    return edit;
}

// Counts in Asked the words the worker asks about, fills Edit with 300 lines and starts the worker.
void StartCounting(TDocViewEdit& Edit, std::atomic<int>& Asked, const TSpellChecker& Checker)
{
    Edit.OnSpellingCheck = [&Asked, &Checker](const QString& Word, int StyleNo, bool& Misspelled) {
        ++Asked;
        Misspelled = Checker.IsMisspelled(Word, StyleNo);
    };
    for (int i = 0; i < 300; ++i)
        Edit.AddNL(QStringLiteral("good wrods teh words %1 badd").arg(i), 0, 0);
    Edit.Format();
    Edit.StartLiveSpelling();
}

// Lets the worker go on and waits (a while at most) until it asks about a word.
void LetTheWorkerRead(TFakeClock& Clock, const std::atomic<int>& Asked)
{
    const int before = Asked;
    Clock.Advance(TDVWordEnumThread::TypingPauseMs);
    for (int spin = 0; spin < 1000000 && Asked == before; ++spin)
        std::this_thread::yield();
}

} // namespace

TEST(LiveSpellingTsan, TheWorkerRunsWhileTheDocumentChangesClearsAndDies)
{
    TDVStyle sheet;
    TFakeClock clock;
    const TWordListSpellChecker checker({QStringLiteral("good"), QStringLiteral("words")});
    for (int round = 0; round < 12; ++round) {
        std::unique_ptr<TDocViewEdit> edit = MakeEditor(sheet, clock, checker);
        for (int i = 0; i < 150; ++i)
            edit->AddNL(QStringLiteral("good wrods teh words %1 badd").arg(i), 0, 0);
        edit->Format();
        edit->StartLiveSpelling();
        clock.Advance(TDVWordEnumThread::TypingPauseMs);
        for (int step = 0; step < 10; ++step) {
            edit->AddNL(QStringLiteral("more wrods %1").arg(step), 0, 0);
            edit->DeleteItems(step, 2);
            edit->Format();
            // An edit of the editor: its change protocol pauses and continues the worker.
            edit->EditDVData()->SetSelectionBounds(step + 1, 1, step + 1, 5);
            edit->DeleteSelection();
            clock.Advance(TDVWordEnumThread::TypingPauseMs);
            QCoreApplication::processEvents();
        }
        if (round % 3 == 0) {
            edit->Clear();
            edit->AddNL(QStringLiteral("teh end"), 0, 0);
            edit->Format();
            edit->StartLiveSpelling();
            clock.Advance(TDVWordEnumThread::TypingPauseMs);
        }
        if (round % 2 == 0) {
            // Destroyed while the worker may be reading.
            edit.reset();
            continue;
        }
        ASSERT_TRUE(edit->WordEnumThread()->WaitUntilDone());
        QCoreApplication::processEvents();
    }
}

TEST(LiveSpellingTsan, ChangesMadeOnTheDocumentItselfWaitForTheWorker)
{
    TDVStyle sheet;
    TFakeClock clock;
    const TWordListSpellChecker checker({QStringLiteral("good"), QStringLiteral("words")});
    std::unique_ptr<TDocViewEdit> edit = MakeEditor(sheet, clock, checker);
    std::atomic<int> asked = 0;
    StartCounting(*edit, asked, checker);
    for (int round = 0; round < 20; ++round) {
        // The worker is let go and starts reading; the document is changed under it, not through
        // the viewer or the editor.
        LetTheWorkerRead(clock, asked);
        TCustomDVData& doc = *edit->DVData();
        doc.SetItemTextW(round, QStringLiteral("teh wrods %1").arg(round));
        doc.AddNL(QStringLiteral("more wrods"), 0, 0);
        doc.DeleteItems(doc.ItemCount() / 2, 1);
        doc.SetGrouped(round + 1, true);
        edit->Format();
        QCoreApplication::processEvents();
    }
    clock.Advance(TDVWordEnumThread::TypingPauseMs);
    ASSERT_TRUE(edit->WordEnumThread()->WaitUntilDone());
}

TEST(LiveSpellingTsan, AStyleSheetFreedWhileTheWorkerReadsItWaitsForTheWorker)
{
    TFakeClock clock;
    const TWordListSpellChecker checker({QStringLiteral("good"), QStringLiteral("words")});
    auto sheet = std::make_unique<TDVStyle>();
    std::unique_ptr<TDocViewEdit> edit = MakeEditor(*sheet, clock, checker);
    std::atomic<int> asked = 0;
    StartCounting(*edit, asked, checker);
    for (int round = 0; round < 10; ++round) {
        LetTheWorkerRead(clock, asked);
        // The sheet goes while the worker reads the text styles of the items; a new one comes.
        sheet = std::make_unique<TDVStyle>();
        EXPECT_EQ(edit->Style(), nullptr);
        edit->SetStyle(sheet.get());
        QCoreApplication::processEvents();
    }
    clock.Advance(TDVWordEnumThread::TypingPauseMs);
    ASSERT_TRUE(edit->WordEnumThread()->WaitUntilDone());
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
