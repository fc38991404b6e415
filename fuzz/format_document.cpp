// Fuzzes the formatter: a DVF document read from the input is laid out at the width, margins and
// options the input picks, and the layout is checked: every character lies in one draw item (but
// spaces swallowed at breaks) in item order, lines go down, the document is at least as wide as its
// minimum, a second pass and a tail pass after appending paragraphs give the same layout, every
// point hits a valid position, and item positions come back from draw item positions.
// Byte 0 chooses the reading options as in the DVF reader target, byte 1 the width, byte 2 the
// margins and layout options. When byte 0 has bit 64, animated pictures follow (a count, then per
// picture its bitmap's width and height, its frame size and a 32-bit interval): they are appended,
// laid out with the document, ticked and drawn, and every frame shown is one of the picture's. The
// rest is the stream.
#include "fuzz/fuzz_input.h"

#include "platform/text/fixed_text_backend.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"
#include "platform/canvas.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/tables/table_item.h"
#include "richtext/view/animation/animator.h"
#include "richtext/view/format/windowless_data.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <vector>

namespace {

constexpr TDVFOptions ReadEverything{dvfoSavePicturesBody, dvfoSaveControlsBody, dvfoLoadBack, dvfoSaveTextStyles,
    dvfoSaveParaStyles, dvfoLoadLayout};

std::shared_ptr<TFixedTextBackend> Backend()
{
    static auto backend = std::make_shared<TFixedTextBackend>();
    return backend;
}

struct TLine
{
    int ItemNo, Offs, Length, Left, Top, Width, Height;
    bool FromNewLine;
    bool operator==(const TLine&) const = default;
};

std::vector<TLine> Layout(const TCustomDVFormattedData& Doc)
{
    std::vector<TLine> lines;
    const TDVDrawLines& items = Doc.DrawItems();
    for (int i = 0; i < items.Count(); ++i) {
        const TDVDrawLineInfo* d = items[i];
        lines.push_back({d->ItemNo, d->Offs, d->Length, d->Left, d->Top, d->Width, d->Height, d->FromNewLine});
    }
    return lines;
}

void CheckCoverage(const TCustomDVFormattedData& Doc)
{
    const TDVDrawLines& items = Doc.DrawItems();
    int drawItemNo = 0;
    for (int itemNo = 0; itemNo < Doc.ItemCount(); ++itemNo) {
        const TCustomDVItemInfo* item = Doc.GetItem(itemNo);
        FuzzCheck(drawItemNo < items.Count() && items[drawItemNo]->ItemNo == itemNo, "every item has draw items in order");
        FuzzCheck(item->DrawItemNo == drawItemNo, "an item knows its first draw item");
        if (item->StyleNo < 0) {
            ++drawItemNo;
            continue;
        }
        const TDVRawByteString& text = Doc.GetItemTextR(itemNo);
        const int length = DVULength(text, item->ItemOptions);
        int next = 1;
        while (drawItemNo < items.Count() && items[drawItemNo]->ItemNo == itemNo) {
            const TDVDrawLineInfo* d = items[drawItemNo];
            FuzzCheck(d->Offs >= 1 && d->Length >= 0 && d->Offs + d->Length - 1 <= length, "draw items lie inside their item");
            for (; next < d->Offs; ++next)
                FuzzCheck(DVUIsSpace(text, next, item->ItemOptions), "only spaces are left out between draw items");
            FuzzCheck(d->Offs >= next, "draw items follow each other");
            next = d->Offs + d->Length;
            ++drawItemNo;
        }
        for (; next <= length; ++next)
            FuzzCheck(DVUIsSpace(text, next, item->ItemOptions), "only spaces are left out at the end");
    }
    FuzzCheck(drawItemNo == items.Count(), "no draw item without an item");
}

void CheckLinesGoDown(const TCustomDVFormattedData& Doc)
{
    const TDVDrawLines& items = Doc.DrawItems();
    int top = INT_MIN;
    for (int i = 0; i < items.Count(); ++i)
        if (i == 0 || items[i]->FromNewLine) {
            FuzzCheck(items[i]->Top >= top, "lines go down");
            top = items[i]->Top;
        }
}

void CheckPositions(TCustomDVFormattedData& Doc)
{
    const TDVDrawLines& items = Doc.DrawItems();
    if (items.Count() == 0)
        return;
    const int height = std::min(Doc.DocumentHeight(), 2000);
    const int width = std::min(Doc.DocumentWidth() + 20, 2000);
    for (int y = -5; y <= height + 5; y += 7)
        for (int x = -5; x <= width; x += 13) {
            int no = -1, offs = -1;
            Doc.FindDrawItemAtPos(x, y, no, offs, false);
            FuzzCheck(no >= 0 && no < items.Count(), "every point hits a draw item");
            FuzzCheck(offs >= Doc.GetOffsBeforeDrawItem(no) && offs <= Doc.GetOffsAfterDrawItem(no),
                "every point hits a position inside its draw item");
        }
    for (int itemNo = 0; itemNo < Doc.ItemCount(); ++itemNo) {
        const int last = Doc.GetOffsAfterItem(itemNo);
        for (int offs = Doc.GetOffsBeforeItem(itemNo); offs <= last && offs < 400; ++offs) {
            int no = -1, drawOffs = -1, backNo = -1, backOffs = -1;
            Doc.Item2DrawItem(itemNo, offs, no, drawOffs);
            FuzzCheck(no >= 0 && no < items.Count(), "every item position has a draw item");
            Doc.DrawItem2Item(no, drawOffs, backNo, backOffs);
            if (backNo == itemNo) {
                FuzzCheck(backOffs == offs, "item positions come back from draw items");
            } else {
                // Beyond the item's last draw item: the start of the next one.
                const TDVDrawLineInfo* lastPiece = items[no - 1];
                FuzzCheck(backNo == itemNo + 1 && lastPiece->ItemNo == itemNo && offs > lastPiece->Offs + lastPiece->Length,
                    "only positions beyond an item's draw items move to the next one");
            }
        }
    }
}

// A window-less document whose pictures play, their animators in a list of the caller's.
class TAnimatedData : public TDVWindowlessData
{
public:
    TAnimatedData(TDVStyle* Sheet, TDVAnimatorList& List) : TDVWindowlessData(Sheet), FList(List) { }
    bool AllowAnimation() const override { return true; }
    bool InsertAnimator(TDVAnimator* Animator) override { return FList.Add(Animator); }

private:
    TDVAnimatorList& FList;
};

struct TAnimatedPicture
{
    int Width, Height, FrameSize, Interval;
};

void AddAnimatedPictures(TCustomDVData& Doc, const std::vector<TAnimatedPicture>& Pictures)
{
    for (const TAnimatedPicture& p : Pictures) {
        QImage bitmap(p.Width, p.Height, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
        auto item = std::make_unique<TDVGraphicItemInfo>(&Doc, std::make_unique<TDVBitmapGraphic>(bitmap), dvvaBaseline);
        item->ImageWidth = p.FrameSize;
        item->ImageHeight = p.FrameSize;
        item->Interval = p.Interval;
        item->ParaNo = 0;
        Doc.AddItem(QString(), std::move(item));
    }
}

// Ticks the animators and draws their frames: no interval left is negative, and every frame shown
// is one of the picture's.
void TickAnimators(TDVAnimatorList& List)
{
    QImage image(64, 64, QImage::Format_RGB32);
    TCanvas canvas(&image);
    for (int tick = 0; tick < 8 && List.Count() > 0; ++tick) {
        FuzzCheck(List.MinInterval >= 0, "no interval left is negative");
        List.TimerEvent();
        for (int i = 0; i < List.Count(); ++i) {
            TDVAnimator* animator = List.Items(i);
            FuzzCheck(animator->FrameIndex >= 0 && animator->FrameIndex < std::max(1, animator->GetFrameCount()),
                "the frame shown is one of the picture's");
            animator->Draw(0, 0, canvas, true);
        }
    }
}

} // namespace

// The font configuration library that fonts load keeps allocations for the whole process, which
// leak checking at its end would report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    // Documents hold tables; pictures play.
    DVRegisterTableItemType();
    DVInitAnimation();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const std::uint8_t readFlags = input.Byte();
    const std::uint8_t widthByte = input.Byte();
    const std::uint8_t options = input.Byte();
    std::vector<TAnimatedPicture> animated;
    if (readFlags & 64) {
        for (int count = input.Byte() % 5; count > 0; --count) {
            const int width = 1 + input.Byte() % 96, height = 1 + input.Byte() % 96;
            const int frameSize = input.Byte() % 40;
            animated.push_back({width, height, frameSize, input.Int()});
        }
    }
    QByteArray stream = input.Rest();

    DVSetPixelsPerInchOverride(96);
    TDVStyle sheet;
    TDVRootData root(&sheet);
    root.DVFOptions = ReadEverything;
    root.DVFOptions.Set(dvfoConvUnknownStylesToZero, readFlags & 1);
    root.Options.Set(dvoTagsArePChars, readFlags & 8);
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    TColor color = clNone;
    if (!root.LoadDVFFromStream(buffer, color, nullptr, nullptr))
        return 0;
    if (root.ItemCount() > 2000)
        return 0;

    // Outlives the document, whose pictures' animators leave it as they go.
    TDVAnimatorList animators;
    TAnimatedData doc(&sheet, animators);
    doc.Canvas.SetTextBackend(Backend());
    doc.AreaHeight = 300;
    doc.Options.Set(dvoTagsArePChars, readFlags & 8);
    doc.Options.Set(dvoFastFormatting, options & 1);
    doc.WordWrap = !(options & 2);
    doc.Flags.Set(dvflTrim, !(options & 4));
    doc.Flags.Set(dvflUseJumps, options & 8);
    doc.Margin = (options >> 4) * 3;
    doc.AreaWidth = 10 + widthByte * 3;
    doc.MaxTextWidth = (readFlags & 16) ? widthByte : 0;
    doc.MaxLength = (readFlags & 32) ? widthByte % 20 : 0;
    doc.DrainFrom(&root);
    AddAnimatedPictures(doc, animated);

    doc.Format(false);
    CheckCoverage(doc);
    CheckLinesGoDown(doc);
    FuzzCheck(doc.DocumentWidth() >= doc.CalculateMinDocWidthPlus(0, nullptr, nullptr), "the document is as wide as its minimum");
    const std::vector<TLine> first = Layout(doc);
    const int firstHeight = doc.DocumentHeight();
    doc.Format(false);
    FuzzCheck(Layout(doc) == first && doc.DocumentHeight() == firstHeight, "a second pass lays out the same");
    CheckPositions(doc);
    TickAnimators(animators);

    // Whole paragraphs appended and laid out as a tail equal a full pass when the width stays.
    const int documentWidth = doc.DocumentWidth();
    doc.AddNL(QStringLiteral("tail words"), 0, 0);
    doc.AddNL(QStringLiteral("end"), 0, 0);
    if (doc.CalculateMinDocWidthPlus(0, nullptr, nullptr) <= documentWidth) {
        doc.Format_(false, true, false, 0, nullptr, true, false, false);
        const std::vector<TLine> tail = Layout(doc);
        const int tailHeight = doc.DocumentHeight();
        doc.Format(false);
        FuzzCheck(Layout(doc) == tail, "a tail pass lays out what a full pass does");
        FuzzCheck(doc.DocumentHeight() == tailHeight, "a tail pass measures the height of a full pass");
    }
    DVSetPixelsPerInchOverride(0);
    return 0;
}
