/*
 * Renders the viewer into images and judges it by their pixels: single points where the layout is
 * known, counts of a colour or of dark pixels where the shapes of letters decide. An item that
 * throws while painting and a print layout with computed page starts provide situations that plain
 * text does not. Each document is formatted before it is grabbed, because painting works from the
 * draw items that formatting makes.
 */
#include "viewer_fixture.h"

#include "richtext/model/items/text_items.h"
#include "richtext/view/format/soft_page_breaks.h"

#include <QBuffer>

#include <functional>
#include <stdexcept>

namespace {

// A break whose painting fails.
class TThrowingBreak : public TDVBreakItemInfo
{
public:
    using TDVBreakItemInfo::TDVBreakItemInfo;
    // Only the painting is replaced, so the item can be added and formatted normally and the
    // failure first shows when the view is painted.
    void PaintFullWidth(int, int, int, TCanvas&, TDVItemDrawStates, const TDVStyle&, const QRect&, TDVDrawLineInfo*, int,
        int) override
    {
        throw std::runtime_error("broken");
    }
};

// Counts exact matches only. Blended pixels at the edges of letters are left out, so callers
// expecting text ask for a minimum rather than an exact number.
int CountPixels(const QImage& Image, QColor Color)
{
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            n += Image.pixelColor(x, y) == Color;
    return n;
}

// A print job whose pages 2 .. Pages begin with the items of their number less one.
class TPagesAtLines : public IDVPrintLayout
{
public:
    explicit TPagesAtLines(int APages) : Pages(APages) { }
    int Pages;
    int PageCount() const override { return Pages; }
    // No page is complex, so the assigning method below has nothing to do.
    bool IsComplexSoftPageBreak(int) const override { return false; }
    void AssignComplexSoftPageBreakToItem(int, TCustomDVFormattedData&) override { }
    // Page 2 begins at item 1 and page 3 at item 2, each at the start of the item. The document
    // needs at least as many items as there are pages, or the last number would point past its
    // end.
    void GetFirstItemOnPageEx(int PageNo, int& ItemNo, int& OffsetInItem, int& ExtraData) const override
    {
        ItemNo = PageNo - 1;
        OffsetInItem = 1;
        ExtraData = -1;
    }
};

} // namespace

TEST_F(ViewerTest, TheViewPaintsTheBackgroundAndTheTextBoxes)
{
    Sheet.Color = clYellow;
    Sheet.TextStyles()[0].Color = clBlue;
    View->AddNL(QStringLiteral("ab"), 0, 0);
    View->Format();
    const QImage image = Grab();
    // Two 10-pixel character boxes at the margins, yellow around them.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::yellow));
    // The boxes cover x 5 to 14 and 15 to 24; x 6 and 16 fall just inside each, and x 40 lies past
    // the text.
    EXPECT_EQ(image.pixelColor(6, 8), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(16, 8), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(40, 8), QColor(Qt::yellow));
    // The control's own colour wins over the style sheet's.
    View->SetColor(clLime);
    View->InvalidateView();
    // Qt::green is the full-intensity green that clLime stands for, not a darker shade.
    EXPECT_EQ(Grab().pixelColor(40, 8), QColor(Qt::green));
}

TEST_F(ViewerTest, AThrowingItemPaintsErrorInRedAndTheViewStaysUsable)
{
    View->AddNL(QStringLiteral("ab"), 0, 0);
    // Becomes item 1, between the two lines; it is deleted by that index further down.
    View->AddItem(QString(), std::make_unique<TThrowingBreak>(View->DVData()));
    View->AddNL(QStringLiteral("cd"), 0, 0);
    View->Format();
    const QImage image = Grab();
    // Only the top left strip is counted, where the message is expected; the threshold asks for
    // letters rather than a stray red pixel.
    EXPECT_GT(CountPixels(image.copy(0, 0, 120, 12), QColor(Qt::red)), 20);
    // After the failure the document still answers scrolling and selection.
    View->SelectAll();
    EXPECT_TRUE(View->IsActionEnabled(dvsaCopy));
    View->DeleteItems(1, 1);
    View->Format();
    // With the failing item gone, the next painting must leave no trace of the message.
    EXPECT_EQ(CountPixels(Grab(), QColor(Qt::red)), 0);
}

TEST_F(ViewerTest, WithoutAStyleSheetTheViewAsksForOne)
{
    View->SetStyle(nullptr);
    View->setObjectName(QStringLiteral("Viewer1"));
    View->AddNL(QStringLiteral("ab"), 0, 0);
    View->Format();
    // Formatting without a style sheet makes no draw items, so the dark pixels counted below
    // cannot come from the document's text.
    EXPECT_EQ(View->DVData()->DrawItems().Count(), 0);
    const QImage image = Grab();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += image.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 20);
}

TEST(ViewerScreenshot, ARealFontDocumentScrolledWithABarAndASelection)
{
    // Real fonts: only relative checks here; the picture goes to PELMAR_SCREENSHOTS when set.
    TDVStyle sheet;
    sheet.Color = clWhite;
    sheet.TextStyles()[1].Jump = true;
    TDocView view;
    // The view keeps using the sheet, which is declared before it and so is destroyed after it.
    view.SetStyle(&sheet);
    view.resize(320, 200);
    view.show();
    for (int i = 0; i < 30; ++i) {
        view.AddNL(QStringLiteral("Строка %1: съешь же ещё этих мягких французских булок. ").arg(i + 1), 0, 0);
        // Paragraph number -1 continues the current line's paragraph, so the link follows the
        // sentence instead of starting a new one.
        view.AddNL(QStringLiteral("ссылка"), 1, -1);
    }
    view.Format();
    // Lets pending show and layout events run before the scroll position is set.
    QApplication::processEvents();
    view.SetVScrollPos(3);
    TDVDrawSelection sel;
    sel.StartNo = 4;
    sel.EndNo = 6;
    sel.StartOffs = 3;
    sel.EndOffs = 5;
    view.DVData()->SetSelection(sel);
    view.InvalidateView();
    const QImage image = view.grab().toImage();
    EXPECT_GT(view.VScrollMax(), 0);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += image.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 500);
    const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(image.save(folder + QStringLiteral("/viewer_control.png")));
    }
}

TEST_F(ViewerTest, PageBreaksOfTheLastPrintJobGoWithTheDocumentThatHadThem)
{
    int softBreaks = 0;
    // Counts the soft breaks as they are drawn and turns off the default drawing. The counter only
    // grows, so it is zeroed before each grab that is checked.
    Sheet.OnDrawPageBreak = [&](TDVStyle&, TCanvas&, int, int, TDVPageBreakType Type, QObject*, bool& DoDefault) {
        softBreaks += Type == dvpbSoftPageBreak;
        DoDefault = false;
    };
    // Were breaks not shown at all, the final count of 0 would prove nothing.
    ASSERT_TRUE(View->Options.Contains(dvoShowPageBreaks));
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    AddLines(3);
    // Saved once for both loading cases; each seeks back to 0 because the earlier writing or
    // reading moved the position.
    View->SaveDVFToStream(saved, false);
    struct TCase
    {
        const char* Name;
        std::function<void()> NewDocument;
    };
    const TCase cases[] = {
        {"Clear", [&] { View->Clear(); AddLines(4); }},
        {"DVF", [&] { saved.seek(0); ASSERT_TRUE(View->LoadDVFFromStream(saved)); }},
        {"any stream", [&] { saved.seek(0); ASSERT_TRUE(View->LoadFromStream(saved, dvynaAuto)); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        View->Clear();
        AddLines(3);
        View->Format();
        TPagesAtLines pages(3);
        View->AssignSoftPageBreaks(pages);
        softBreaks = 0;
        Grab();
        // Three pages have two breaks between them, before items 1 and 2. This shows that the
        // breaks were there before the document is replaced.
        ASSERT_EQ(softBreaks, 2);
        c.NewDocument();
        View->Format();
        // The new document must drop the whole list, since its item numbers referred to the old
        // items.
        EXPECT_EQ(View->DVData()->SoftPageBreaks(), nullptr);
        softBreaks = 0;
        Grab();
        EXPECT_EQ(softBreaks, 0);
    }
}
