// Set-up of the caret tests: the editor fixture with caret timers of their own, a focusable form, stop listings, the painted caret, a real font and saved images.
#pragma once

#include "../edit_fixture.h"

#include "platform/canvas.h"
#include "platform/text/qt_text_backend.h"
#include "richtext/model/styles/list_info.h"

#include <QPainter>
#include <QWidget>

#include <string>

class CaretTest : public EditTest
{
protected:
    CaretTest()
    {
        Data().SetCaretTimerService(&CaretTimers);
        Other = std::make_unique<QWidget>();
        Other->setFocusPolicy(Qt::StrongFocus);
    }
    ~CaretTest() override
    {
        // The caret's timers go first: they belong to this fixture.
        Data().SetCaretTimerService(nullptr);
    }

    void Focus()
    {
        Edit->activateWindow();
        QApplication::setActiveWindow(Edit.get());
        Edit->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(Data().IsControlFocused());
    }
    void FocusOut()
    {
        Other->show();
        Other->activateWindow();
        QApplication::setActiveWindow(Other.get());
        Other->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    // Puts the caret at an item position and shows it.
    void PlaceCaret(int ItemNo, int ItemOffs)
    {
        int drawOffs = 0;
        Data().Item2DrawItem(ItemNo, ItemOffs, Data().CaretDrawItemNo, drawOffs);
        Data().OnChangeCaretLine(drawOffs - 2);
        Data().ChangeCaret(false, false, false, false);
    }

    // The stops of the caret line: "offset@x" each, the caret's stop in brackets.
    std::string Stops() const
    {
        std::string s;
        const TDVEditDVData& data = Data();
        for (int i = 0; i < data.CharEnds.Count(); ++i) {
            const TDVCharPos& stop = *data.CharEnds[i];
            std::string one = std::to_string(stop.Offset) + "@" + std::to_string(stop.X + stop.MoveRightTo - 1);
            if (i == data.CaretOffs)
                one = "[" + one + "]";
            s += (s.empty() ? "" : " ") + one;
        }
        return s;
    }

    // The viewport as the document paints it, with the caret over it when Caret is set.
    QImage Painted(bool Caret = true)
    {
        QImage image(Edit->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TCanvas canvas(&painter);
        if (Edit->TextBackend())
            canvas.SetTextBackend(Edit->TextBackend());
        Data().PaintBuffered(canvas, image.rect());
        if (Caret)
            Data().DrawCaretOverlay(painter);
        return image;
    }
    // The pixels that differ between two images of the same size.
    static int Differing(const QImage& A, const QImage& B)
    {
        int n = 0;
        for (int y = 0; y < A.height(); ++y)
            for (int x = 0; x < A.width(); ++x)
                n += A.pixel(x, y) != B.pixel(x, y);
        return n;
    }

    // Measures and draws with the Qt text backend in DejaVu Sans 11, selections in the system's
    // highlight colours.
    void UseRealFont()
    {
        for (int i = 0; i < Sheet.TextStyles().Count(); ++i) {
            Sheet.TextStyles()[i].FontName = QStringLiteral("DejaVu Sans");
            Sheet.TextStyles()[i].Size = 11;
        }
        Sheet.SelColor = Sheet.InactiveSelColor = clHighlight;
        Sheet.SelTextColor = Sheet.InactiveSelTextColor = clHighlightText;
        Edit->SetTextBackend(std::make_shared<TQtTextBackend>());
    }
    // Saves an image in the folder PELMAR_SCREENSHOTS names, when it names one.
    static void SaveImage(const QImage& Image, const QString& Name)
    {
        const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(Image.save(folder + QLatin1Char('/') + Name));
        }
    }

    int AddDecimalList()
    {
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s.");
        level.LeftIndent = 30;
        level.MarkerIndent = 10;
        level.FirstIndent = 0;
        level.Font().SetSize(8);
        return Sheet.ListStyles().Count() - 1;
    }

    TFakeTimerService CaretTimers;
    std::unique_ptr<QWidget> Other;
};
