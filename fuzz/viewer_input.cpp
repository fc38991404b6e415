// Fuzzes the viewer control with input: a document read from one of the DVF reader's seeds, then a
// run of resizes, scrolling, wheel notches, mouse presses, moves, releases and double clicks,
// keys, select-all, auto-scroll ticks, formatting, painting, copying, searching, selections by
// character index, deleting paragraphs and reformatting the paragraphs of an edited item that the
// input chooses. After every step the selection lies inside the layout and the scroll positions
// inside their ranges; a character index maps to a position that maps back to it; an edit that
// keeps the minimum width reformats its paragraphs to the layout and height of a full pass, and
// deleting paragraphs leaves the layout, height and hyperlinks of a full pass.
// Byte 0 chooses the seed document; then each step is an operation byte and its arguments.
#include "fuzz/fuzz_input.h"

#include "platform/system_metrics.h"
#include "platform/text/fixed_text_backend.h"
#include "platform/timer_service.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "richtext/view/format/linear_positions.h"

#include <QApplication>
#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <string>
#include <vector>

namespace {

std::vector<QByteArray>& Seeds()
{
    static std::vector<QByteArray> seeds;
    return seeds;
}

void Mouse(TDocView& View, QEvent::Type Type, QPoint Pos, Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers)
{
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(Type, QPointF(Pos), View.viewport()->mapToGlobal(QPointF(Pos)), button, Buttons, Modifiers);
    QCoreApplication::sendEvent(View.viewport(), &event);
}

void Key(TDocView& View, int Key, Qt::KeyboardModifiers Modifiers)
{
    QKeyEvent event(QEvent::KeyPress, Key, Modifiers);
    QCoreApplication::sendEvent(&View, &event);
}

void CheckState(TDocView& View)
{
    TDocViewDVData& data = *View.DVData();
    const int count = data.DrawItems().Count();
    const TDVDrawSelection sel = data.Selection();
    FuzzCheck((sel.StartNo < 0) == (sel.EndNo < 0), "a selection has both ends or none");
    if (sel.StartNo >= 0) {
        FuzzCheck(sel.StartNo < count && sel.EndNo < count, "the selection lies inside the layout");
        FuzzCheck(sel.StartOffs >= data.GetOffsBeforeDrawItem(sel.StartNo)
                && sel.StartOffs <= data.GetOffsAfterDrawItem(sel.StartNo),
            "the selection starts inside its draw item");
        FuzzCheck(sel.EndOffs >= data.GetOffsBeforeDrawItem(sel.EndNo) && sel.EndOffs <= data.GetOffsAfterDrawItem(sel.EndNo),
            "the selection ends inside its draw item");
    }
    FuzzCheck(View.VScrollPos() >= 0 && View.VScrollPos() <= View.VScrollMax(), "the vertical position is in range");
    FuzzCheck(View.HScrollPos() >= 0 && View.HScrollPos() <= View.HScrollMax(), "the horizontal position is in range");
    FuzzCheck(View.AreaHeight() <= 32001 || !View.VScrollVisible(), "the vertical range stays within 32,000 units");
}

// The draw items and the document height, as a full pass would have to repeat them.
std::string Layout(const TCustomDVFormattedData& Data)
{
    std::string s;
    const TDVDrawLines& items = Data.DrawItems();
    for (int i = 0; i < items.Count(); ++i) {
        const TDVDrawLineInfo* d = items[i];
        for (const int v : {d->ItemNo, d->Offs, d->Length, d->Left, d->Top, d->Width, d->Height, int(d->FromNewLine)})
            s += std::to_string(v) + ' ';
        s += '|';
    }
    return s + "h=" + std::to_string(Data.DocumentHeight());
}

std::string JumpList(const TCustomDVFormattedData& Data)
{
    std::string s;
    for (const auto& jump : Data.Jumps())
        for (const int v : {jump->id, jump->l, jump->t, jump->w, jump->h, jump->DrawItemNo})
            s += std::to_string(v) + ' ';
    return s;
}

// A full pass over the document, hyperlinks included, as the control makes it.
std::string FullPass(TDocView& View, bool WithJumps)
{
    View.Format();
    return Layout(*View.DVData()) + (WithJumps ? JumpList(*View.DVData()) : std::string());
}

// Short text from the input over a small alphabet, so that searches find something now and then.
QString SomeText(TFuzzInput& Input, int MaxLength)
{
    static const char16_t letters[] = u"aeo tnАя.-";
    QString text;
    const int length = Input.Byte() % (MaxLength + 1);
    for (int i = 0; i < length && !Input.Empty(); ++i)
        text += QChar(letters[Input.Byte() % (std::size(letters) - 1)]);
    return text;
}

// A character index (the input's, up to one past the end) maps to a position that maps back to it.
void CheckLinearRoundTrip(TDocView& View, int Index)
{
    TDocViewDVData& data = *View.DVData();
    const int length = DVGetLinearTextLength(data) - DVLinearBreakChars;
    if (length < 0)
        return;
    const int p = Index % (length + 2);
    int pos = p, offs = 0, itemNo = -1;
    TCustomDVData* found = nullptr;
    if (!LinearToDocView(data, pos, offs, itemNo, found)) {
        FuzzCheck(p > length, "every index up to the end has a position");
        return;
    }
    FuzzCheck(p <= length, "no position past the end");
    int back = 0;
    FuzzCheck(DocViewToLinear(data, found, itemNo, offs, back), "a found position maps back");
    FuzzCheck(back - DVLinearBreakChars == p, "a position maps back to its index");
}

// Changes the text of a text item to the input's and reformats its paragraphs; when the minimum
// width stayed, the result is what a full pass lays out.
void EditAndReformat(TDocView& View, TFuzzInput& Input, int Choice)
{
    TDocViewDVData& data = *View.DVData();
    if (data.ItemCount() == 0 || data.DrawItems().Count() == 0)
        return;
    const int itemNo = Choice % data.ItemCount();
    if (data.GetItem(itemNo)->StyleNo < 0 || data.GetItem(itemNo)->DrawItemNo < 0)
        return;
    const int minWidth = data.CalculateMinDocWidthPlus(0, nullptr, nullptr);
    int first = 0, last = 0;
    data.Item2FirstDrawItem(itemNo, first);
    data.Item2LastDrawItem(itemNo, last);
    // An edit replaces the selection: none is left pointing past the new text.
    View.Deselect();
    QString text = SomeText(Input, 24);
    data.SetItemTextW(itemNo, text.isEmpty() ? QStringLiteral("a") : text);
    if (data.CalculateMinDocWidthPlus(0, nullptr, nullptr) != minWidth) {
        View.Format();
        return;
    }
    data.FormatParas(first, last, 0, false);
    const std::string part = Layout(data);
    FuzzCheck(part == FullPass(View, false), "a partial reformat lays out as a full pass");
}

} // namespace

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    QDirIterator it(QStringLiteral(PELMAR_DVF_SEEDS), QDir::Files);
    QStringList names;
    while (it.hasNext())
        names << it.next();
    names.sort();
    for (const QString& name : names) {
        QFile file(name);
        if (file.open(QIODevice::ReadOnly))
            Seeds().push_back(file.readAll().mid(1));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (Seeds().empty())
        return 0;
    TFuzzInput input(data, size);
    QByteArray stream = Seeds()[input.Byte() % Seeds().size()];

    DVSetPixelsPerInchOverride(96);
    SetSystemMetrics(TSystemMetrics::Fixed());
    TDVStyle sheet;
    TFakeTimerService timers;
    TDocView view;
    view.SetTextBackend(std::make_shared<TFixedTextBackend>());
    view.SetTimerService(&timers);
    view.SetStyle(&sheet);
    view.DVFOptions = TDVFOptions{dvfoSavePicturesBody, dvfoSaveControlsBody, dvfoLoadBack, dvfoSaveTextStyles,
        dvfoSaveParaStyles, dvfoLoadLayout, dvfoConvUnknownStylesToZero};
    view.resize(200, 120);
    view.show();
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    if (!view.LoadDVFFromStream(buffer) || view.ItemCount() > 2000)
        return 0;
    // The layout of a loaded document keeps to sane margins and widths.
    view.LeftMargin = view.LeftMargin % 200;
    view.RightMargin = view.RightMargin % 200;
    view.TopMargin = view.TopMargin % 200;
    view.BottomMargin = view.BottomMargin % 200;
    view.MaxTextWidth = view.MaxTextWidth % 2000;
    view.MinTextWidth = view.MinTextWidth % 2000;
    view.Format();
    CheckState(view);

    int steps = 0;
    while (!input.Empty() && steps++ < 64) {
        const std::uint8_t op = input.Byte();
        const QPoint p(int(input.Byte()) - 40, int(input.Byte()) - 40);
        const Qt::KeyboardModifiers modifiers = Qt::KeyboardModifiers::fromInt(((op >> 4) & 0x7) << 25);
        switch (op % 19) {
        case 0: view.resize(20 + p.x() + 60, 20 + p.y() + 60); break;
        case 1: view.SetVScrollPos(p.x() * 37 + p.y()); break;
        case 2: view.SetHScrollPos(p.x() * 3); break;
        case 3: {
            QWheelEvent wheel(QPointF(p), view.viewport()->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, p.y() & 1 ? 120 : -120),
                Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view.viewport(), &wheel);
            break;
        }
        case 4: Mouse(view, QEvent::MouseButtonPress, p, Qt::LeftButton, modifiers); break;
        case 5: Mouse(view, QEvent::MouseMove, p, Qt::LeftButton, modifiers); break;
        case 6: Mouse(view, QEvent::MouseButtonRelease, p, Qt::NoButton, modifiers); break;
        case 7: Mouse(view, QEvent::MouseButtonDblClick, p, Qt::LeftButton, modifiers); break;
        case 8: view.SelectAll(); break;
        case 9: (void)view.viewport()->grab(); break;
        case 10: {
            static const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,
                Qt::Key_End, Qt::Key_Left, Qt::Key_Right, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_C};
            Key(view, keys[std::size_t(p.x() + 40) % std::size(keys)], modifiers);
            break;
        }
        case 11:
            if (timers.IsActive(1))
                timers.Trigger(1);
            break;
        case 12:
            switch (p.x() & 3) {
            case 0: view.Format(); break;
            case 1: view.Reformat(); break;
            case 2: view.FormatTail(); break;
            default: view.Deselect(); break;
            }
            break;
        case 13: view.SetVSmallStep(p.x() + 40); break;
        case 14: (void)view.CopyDef(); break;
        case 15: {
            const TDVSearchOptions options = TDVSearchOptions::FromBits(std::uint64_t(p.x() + 40) & 0xF);
            (void)view.SearchText(SomeText(input, 3), options);
            break;
        }
        case 16:
            view.SetSel(p.x() * 3, (p.y() & 7) == 0 ? -1 : p.y() * 3);
            CheckLinearRoundTrip(view, (p.x() + 40) * 256 + p.y() + 40);
            break;
        case 17: {
            const int count = view.ItemCount();
            if (count == 0)
                break;
            const int first = (p.x() + 40) % count;
            view.DVData()->DeleteParas(first, std::min(count - 1, first + (p.y() + 40) % 4));
            const std::string rebuilt = Layout(*view.DVData()) + JumpList(*view.DVData());
            FuzzCheck(rebuilt == FullPass(view, true), "deleting paragraphs lays out as a full pass");
            break;
        }
        case 18: EditAndReformat(view, input, (p.x() + 40) * 256 + p.y() + 40); break;
        }
        CheckState(view);
    }
    DVSetPixelsPerInchOverride(0);
    return 0;
}
