// Printing that cannot be done is refused with its reason and sends nothing: a page set-up that leaves no room for text, a viewer destroyed after its pages were made, a document changed after its pages were made, while they are made or while they are printed.
#include "print_fixture.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"

#include <climits>
#include <functional>

namespace {

// The message of the EDocViewError Action raises ("" when it raises none, "other" for any other
// exception).
std::string RefusalOf(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const EDocViewError& e) {
        return e.what();
    } catch (...) {
        return "other";
    }
    return "";
}

const std::string SourceGone = "The viewer whose document is printed no longer exists";
const std::string SourceChanged = "The printed document was changed after its pages were formatted";

} // namespace

TEST_F(PrintTest, APageSetUpWithoutRoomForTextIsRefusedWithItsReason)
{
    struct Case
    {
        const char* Name;
        std::function<void()> SetUp;
        std::string Reason;
    };
    std::unique_ptr<TDocView> header;
    // The paper is 60 by 100 mm (300 by 500 pixels).
    const std::vector<Case> cases = {
        {"no printable area", [&] { Device->Unprintable = QMargins(160, 0, 160, 0); },
            "The paper has no printable area"},
        {"side margins wider than the page", [&] { Print->SetLeftMarginMM(40), Print->SetRightMarginMM(30); },
            "The left and right margins leave no room for text on the page"},
        {"margins larger than the page", [&] { Print->SetTopMarginMM(60), Print->SetBottomMarginMM(70); },
            "The top and bottom margins leave no room for text on the page"},
        // Margins read from a file may be as large as an int goes, in millimetres or in their sum of
        // pixels.
        {"side margins as wide as an int goes", [&] { Print->SetLeftMarginMM(INT_MAX), Print->SetRightMarginMM(INT_MAX); },
            "The left and right margins leave no room for text on the page"},
        {"side margins whose pixels overflow their sum",
            [&] { Print->SetLeftMarginMM(380000000), Print->SetRightMarginMM(380000000); },
            "The left and right margins leave no room for text on the page"},
        {"a top margin as long as an int goes", [&] { Print->SetTopMarginMM(INT_MAX); },
            "The top and bottom margins leave no room for text on the page"},
        {"a header taller than the page",
            [&] {
                header = std::make_unique<TDocView>();
                header->SetTextBackend(Backend);
                header->SetStyle(&Sheet);
                for (int i = 0; i < 50; ++i)
                    header->AddNL(QStringLiteral("header"), 0, 0);
                Print->SetHeader(header->DVData());
            },
            "The header and footer leave no room for text on the page"},
        {"the viewer's own margins", [&] { View->TopMargin = View->BottomMargin = 200; },
            "The document's top and bottom margins leave no room for text on the page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Print = std::make_unique<TDVPrint>();
        for (auto set : {&TDVPrint::SetLeftMarginMM, &TDVPrint::SetRightMarginMM, &TDVPrint::SetTopMarginMM,
                 &TDVPrint::SetBottomMarginMM})
            (Print.get()->*set)(10);
        Device->Unprintable = QMargins();
        View->Clear();
        View->TopMargin = View->BottomMargin = 0;
        AddLines(5);
        c.SetUp();
        Print->AssignSource(View.get());
        EXPECT_EQ(RefusalOf([&] { Print->FormatPages(); }), c.Reason);
        EXPECT_EQ(Print->PagesCount(), 0);
        EXPECT_FALSE(Print->Ready);
        Print->Print(QStringLiteral("nothing"), 1, false);
        EXPECT_TRUE(Device->Log.empty());
        Print.reset();
        header.reset();
    }
}

TEST_F(PrintTest, PrintingAfterTheViewerIsDestroyedIsRefusedAndSendsNothing)
{
    AddLines(60);
    AddNote<TDVFootnoteItemInfo>(2);
    ASSERT_EQ(Format(), 2);
    View.reset();
    EXPECT_FALSE(Print->Ready);
    EXPECT_EQ(RefusalOf([&] { Print->Print(QStringLiteral("gone"), 1, false); }), SourceGone);
    EXPECT_EQ(RefusalOf([&] { Print->PrintPages(1, 2, QStringLiteral("gone"), 1, false); }), SourceGone);
    EXPECT_EQ(RefusalOf([&] { Print->FormatPages(); }), SourceGone);
    QImage preview;
    EXPECT_EQ(RefusalOf([&] { Print->MakePreview(1, preview); }), SourceGone);
    EXPECT_TRUE(Device->Log.empty());
    // Another viewer is printed as usual.
    View = std::make_unique<TDocView>();
    View->SetTextBackend(Backend);
    View->SetStyle(&Sheet);
    AddLines(3);
    ASSERT_EQ(Format(), 1);
    EXPECT_EQ(PrintAll().size(), 1u);
}

TEST_F(PrintTest, ADocumentChangedAfterItsPagesWereMadeIsNotPrintedFromThem)
{
    struct Case
    {
        const char* Name;
        std::function<void()> Change;
    };
    const std::vector<Case> cases = {
        {"cleared", [&] { View->Clear(); }},
        {"a paragraph added", [&] { AddLines(1); }},
        {"a table's cell cleared",
            [&] {
                auto* table = dynamic_cast<TDVTableItemInfo*>(View->DVData()->GetItem(View->ItemCount() - 1));
                table->Cells(0, 0)->Clear();
            }},
        {"a footnote's text changed",
            [&] {
                for (int i = 0; i < View->ItemCount(); ++i)
                    if (auto* note = dynamic_cast<TDVFootnoteItemInfo*>(View->DVData()->GetItem(i)))
                        note->Document()->AddNL(QStringLiteral("more"), 0, 0);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        View->Clear();
        AddLines(60);
        AddNote<TDVFootnoteItemInfo>(2);
        auto table = std::make_unique<TDVTableItemInfo>(2, 2, View->DVData());
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 2; ++col)
                table->Cells(r, col)->AddNL(QStringLiteral("cell"), 0, 0);
        View->AddItem(QString(), std::move(table));
        ASSERT_EQ(Format(), 2);
        Device->Log.clear();
        c.Change();
        EXPECT_EQ(RefusalOf([&] { Print->Print(QStringLiteral("changed"), 1, false); }), SourceChanged);
        QImage preview;
        EXPECT_EQ(RefusalOf([&] { Print->MakePreview(1, preview); }), SourceChanged);
        EXPECT_TRUE(Device->Log.empty());
        // Pages made again are printed.
        Format();
        EXPECT_EQ(RefusalOf([&] { PrintAll(); }), "");
    }
}

TEST_F(PrintTest, OtherDocumentsChangingDoNotStopThePrinting)
{
    AddLines(60);
    ASSERT_EQ(Format(), 2);
    TDocView other;
    other.AddNL(QStringLiteral("elsewhere"), 0, 0);
    other.Clear();
    EXPECT_EQ(PrintAll().size(), 2u);
}

TEST_F(PrintTest, ADocumentChangedByAnEventWhileItsPagesAreMadeOrPrintedIsRefused)
{
    AddLines(100);
    // Cleared while the second page is being cut: the formatting stops with no pages.
    Print->OnFormatting = [&](TCustomDocView*, int PageCompleted, TDVPrintingStep Step) {
        if (Step == dvpsProceeding && PageCompleted == 1)
            View->Clear();
    };
    EXPECT_EQ(RefusalOf([&] { Format(); }), SourceChanged);
    EXPECT_EQ(Print->PagesCount(), 0);
    EXPECT_FALSE(Print->Ready);
    Print->OnFormatting = nullptr;

    // Cleared before the second page is drawn: the job is dropped and the pages with it.
    View->Clear();
    AddLines(100);
    ASSERT_EQ(Format(), 3);
    Print->OnPagePrepaint = [&](TDVPrint*, int PageNo, TCanvas&, bool, const QRect&, const QRect&) {
        if (PageNo == 2)
            View->Clear();
    };
    EXPECT_EQ(RefusalOf([&] { Print->Print(QStringLiteral("job"), 1, false); }), SourceChanged);
    EXPECT_EQ(Device->Log.back(), QStringLiteral("abort"));
    EXPECT_FALSE(Printer().Printing());
    EXPECT_EQ(Print->PagesCount(), 0);

    // Changed by the handler told that a page was sent.
    Print->OnPagePrepaint = nullptr;
    AddLines(100);
    ASSERT_EQ(Format(), 3);
    Device->Log.clear();
    Print->OnSendingToPrinter = [&](TCustomDocView*, int Page, TDVPrintingStep Step) {
        if (Step == dvpsProceeding && Page == 1)
            AddLines(1);
    };
    EXPECT_EQ(RefusalOf([&] { Print->Print(QStringLiteral("job"), 1, false); }), SourceChanged);
    EXPECT_EQ(Device->Log.back(), QStringLiteral("abort"));
}
