// A style sheet that goes away while viewers show documents with it: the viewers let go of it, show that they have none, and take input and their own destruction without it.
#include "viewer_fixture.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>
#include <vector>

namespace {

void SendMouse(QWidget* Target, QEvent::Type Type, Qt::MouseButton Button, QPoint Pos)
{
    const Qt::MouseButtons buttons = Type == QEvent::MouseButtonRelease || Type == QEvent::MouseMove
        ? Qt::MouseButtons(Type == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton)
        : Qt::MouseButtons(Button);
    QMouseEvent event(Type, QPointF(Pos), Target->mapToGlobal(QPointF(Pos)), Button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &event);
}

int DarkPixels(const QImage& Image)
{
    int dark = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            dark += Image.pixelColor(x, y).lightness() < 100;
    return dark;
}

} // namespace

TEST_F(ViewerTest, FreeingTheStyleSheetLeavesEveryViewerShowingItStylelessAndUsable)
{
    auto sheet = std::make_unique<TDVStyle>();
    auto other = std::make_unique<TDocView>();
    other->SetTextBackend(std::make_shared<TFixedTextBackend>());
    for (TDocView* view : {View.get(), other.get()}) {
        view->SetStyle(sheet.get());
        view->AddNL(QStringLiteral("first line of text"), 0, 0);
        view->AddNL(QStringLiteral("second line"), 0, 0);
        view->Format();
        view->SelectAll();
    }
    // A viewer that moved on to another sheet does not hear of the first one any more.
    other->SetStyle(&Sheet);
    std::vector<TDVRepaintReason> repaints;
    View->DVData()->OnRepaint = [&](QWidget*, TDVRepaintReason Reason, const QRect*) { repaints.push_back(Reason); };

    sheet.reset();
    EXPECT_EQ(View->Style(), nullptr);
    EXPECT_EQ(other->Style(), &Sheet);
    EXPECT_EQ(repaints, std::vector<TDVRepaintReason>{dvrrInvalidate});
    const QImage styleless = Grab();
    EXPECT_GT(DarkPixels(styleless), 20) << "the viewer asks for a style sheet";
    if (const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS"); !folder.isEmpty()) {
        EXPECT_TRUE(styleless.save(folder + QStringLiteral("/viewer_after_its_style_sheet_went.png")));
    }

    // Input, formatting, copying and resizing do nothing harmful without the sheet.
    QWidget* port = View->viewport();
    SendMouse(port, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(12, 8));
    SendMouse(port, QEvent::MouseMove, Qt::NoButton, QPoint(60, 20));
    SendMouse(port, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(60, 20));
    SendMouse(port, QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(20, 8));
    SendMouse(port, QEvent::MouseButtonPress, Qt::RightButton, QPoint(20, 8));
    SendMouse(port, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(20, 8));
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(View.get(), &copy);
    View->Format();
    View->resize(150, 80);
    QApplication::processEvents();
    EXPECT_EQ(View->DVData()->DrawItems().Count(), 0);
    EXPECT_EQ(View->ItemCount(), 2);

    // A new sheet brings the document back.
    View->SetStyle(&Sheet);
    View->Format();
    EXPECT_GT(View->DVData()->DrawItems().Count(), 0);
    View->SetStyle(nullptr);
    View.reset();
}

TEST_F(ViewerTest, AViewerThatOwnsItsStyleSheetGoesWithoutItsDocumentSeeingTheFreedSheet)
{
    // The document tells, as it goes, which sheet it would use.
    struct TWatchedData : public TDocViewDVData
    {
        TWatchedData(TCustomDocView* DocView, bool& SheetGone) : TDocViewDVData(DocView), FSheetGone(SheetGone) { }
        ~TWatchedData() override { FSheetGone = GetDVStyle() == nullptr; }
        bool& FSheetGone;
    };
    // The sheet is a member: it goes before the viewer.
    class TOwningView : public TDocView
    {
    public:
        explicit TOwningView(bool& SheetGone) : FSheetGone(SheetGone)
        {
            CreateDocument();
            SetStyle(&FOwnSheet);
            SetTextBackend(std::make_shared<TFixedTextBackend>());
            AddNL(QStringLiteral("owned"), 0, 0);
            Format();
            SelectAll();
        }

    protected:
        std::unique_ptr<TDocViewDVData> GetDVDataClass() override
        {
            return std::make_unique<TWatchedData>(this, FSheetGone);
        }

    private:
        bool& FSheetGone;
        TDVStyle FOwnSheet;
    };
    bool sheetGone = false;
    auto view = std::make_unique<TOwningView>(sheetGone);
    view->show();
    QApplication::processEvents();
    EXPECT_NE(view->Style(), nullptr);
    view.reset();
    EXPECT_TRUE(sheetGone);
}
