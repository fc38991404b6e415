// Changes written to a control or form of the library after it was painted show as they do when
// written before it was shown: in its own picture and on the screen.
#include "platform/canvas.h"
#include "tests/support/write_after_paint.h"
#include "util/controls/ut_ex_controls.h"
#include "util/controls/ut_forms.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Paints what the toolkit's change notifications are about, and repaints of its own accord on
// none of them: a button panel of its style, its text in its font, in its palette's colours
// (greyed while disabled).
template <class TBase>
class TShowingControl : public TBase
{
public:
    using TBase::TBase;

protected:
    void Paint(TCanvas& canvas) override
    {
        QPainter& painter = *canvas.Handle();
        painter.fillRect(this->rect(), this->palette().color(QPalette::Window));
        QStyleOptionButton panel;
        panel.initFrom(this);
        panel.rect = this->rect().adjusted(4, 4, -4, -4);
        this->style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &panel, &painter, this);
        painter.setFont(this->font());
        painter.setPen(this->palette().color(QPalette::WindowText));
        painter.drawText(this->rect(), Qt::AlignCenter, this->windowTitle());
    }
};

QWidget* MakeControl(QWidget& window)
{
    auto* control = new TShowingControl<TUtExCustomControl>(&window);
    control->setGeometry(20, 20, 200, 100);
    control->setWindowTitle(QStringLiteral("Choice"));
    return control;
}

QWidget* MakeForm(QWidget&)
{
    auto* form = new TShowingControl<TUtForm>();
    form->resize(200, 100);
    form->setWindowTitle(QStringLiteral("Choice"));
    return form;
}

} // namespace

TEST(UtExControlWrites, ChangesWrittenAfterPaintingShowAsWhenWrittenBefore)
{
    // A style other than the application's, whose button panel looks different.
    const QString otherStyleName = QApplication::style()->name().compare(QStringLiteral("windows"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("Fusion")
        : QStringLiteral("Windows");
    const std::unique_ptr<QStyle> otherStyle(QStyleFactory::create(otherStyleName));
    ASSERT_NE(otherStyle, nullptr);
    const struct
    {
        const char* What;
        std::function<void(QWidget&)> Write;
    } writes[] = {
        {"font", [](QWidget& w) { w.setFont(QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold)); }},
        {"disabled", [](QWidget& w) { w.setEnabled(false); }},
        {"colours",
         [](QWidget& w) {
             QPalette colours = w.palette();
             colours.setColor(QPalette::Window, Qt::darkBlue);
             colours.setColor(QPalette::WindowText, Qt::yellow);
             w.setPalette(colours);
         }},
        {"text", [](QWidget& w) { w.setWindowTitle(QStringLiteral("Another choice")); }},
        {"style", [&](QWidget& w) { w.setStyle(otherStyle.get()); }},
    };
    const struct
    {
        const char* Kind;
        TMakeControl Make;
    } kinds[] = {{"control", MakeControl}, {"form", MakeForm}};
    for (const auto& kind : kinds)
        for (const auto& write : writes) {
            const TWriteAfterPaint result = CompareWriteAfterPaint(kind.Make, write.Write);
            result.SaveForReview(QStringLiteral("ut_ex_write_%1_%2").arg(kind.Kind, write.What).replace(' ', '_'));
            EXPECT_EQ(result.PictureDifference(), 0) << kind.Kind << ", " << write.What;
            EXPECT_EQ(result.ScreenDifference(), 0) << kind.Kind << ", " << write.What;
            EXPECT_GT(result.WriteDifference(), 0) << kind.Kind << ", " << write.What;
        }
}
