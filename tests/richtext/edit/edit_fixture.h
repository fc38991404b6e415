// Shared set-up of the editor tests: a shown offscreen editor measuring with fixed 10-pixel character boxes (margins 5), a beep counter, document builders, the DVF bytes, a short dump of the items and one of the layout, and whether an edit left the layout a full one gives.
#pragma once

#include "platform/beep.h"
#include "platform/system_metrics.h"
#include "platform/text/fixed_text_backend.h"
#include "platform/timer_service.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "tests/richtext/edit/layout_dump.h"
#include "tests/support/write_after_paint.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class EditTest : public ::testing::Test
{
protected:
    EditTest()
    {
        DVSetPixelsPerInchOverride(96);
        SetSystemMetrics(TSystemMetrics::Fixed());
        PreviousBeepSink = SetBeepSink([this] { ++Beeps; });
        // Text style 0 and the others of a new sheet are Unicode; AnsiStyle is an 8-bit one.
        AnsiStyle = Sheet.TextStyles().Count();
        Sheet.TextStyles().Add().Unicode = false;
        for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
            Sheet.TextStyles()[i].Size = 8;
        Sheet.Color = clWhite;
        Edit = std::make_unique<TDocViewEdit>();
        Edit->SetTextBackend(std::make_shared<TFixedTextBackend>());
        Edit->SetTimerService(&Timers);
        Edit->SetStyle(&Sheet);
        Edit->setFrameStyle(QFrame::NoFrame);
        Edit->resize(200, 100);
        Edit->show();
        QApplication::processEvents();
    }
    ~EditTest() override
    {
        Edit.reset();
        SetBeepSink(PreviousBeepSink);
        SetSystemMetrics(TSystemMetrics::Fixed());
        DVSetPixelsPerInchOverride(0);
    }

    TDVEditDVData& Data() const { return *Edit->EditDVData(); }

    // Building: a paragraph of paragraph style ParaNo, text continuing the last paragraph, a
    // Width x Height picture (ParaNo -1: continuing the paragraph), a checkpoint on the last item.
    void AddPara(const QString& Text, int StyleNo = 0, int ParaNo = 0) { Edit->AddNL(Text, StyleNo, ParaNo); }
    void AddText(const QString& Text, int StyleNo = 0) { Edit->AddNL(Text, StyleNo, -1); }
    void AddPicture(int Width, int Height, int ParaNo = -1)
    {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        Edit->AddPictureExTag("picture", std::make_unique<TDVBitmapGraphic>(image), ParaNo, dvvaBaseline, 0);
    }
    // Paragraphs "text 1" .. "text Count", each ending in an endnote (numbered i, ii, iii...).
    void AddParagraphsWithEndnotes(int Count)
    {
        for (int p = 1; p <= Count; ++p) {
            AddPara(QStringLiteral("text %1").arg(p));
            auto note = std::make_unique<TDVEndnoteItemInfo>(&Data(), 0, 1, false);
            note->Document()->AddNL(QStringLiteral("note"), 0, 0);
            note->ParaNo = -1;
            Edit->AddItem(QString(), std::move(note));
        }
    }
    // A list style of one level, numbers "I)", "1)" ... or bullets "*" by Type, its text LeftIndent
    // pixels after the marker's place; its number.
    int AddOneLevelList(TDVListType Type, int LeftIndent)
    {
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = Type;
        level.FormatString = Type == dvlstBullet ? QStringLiteral("*") : QStringLiteral("%0:s)");
        level.LeftIndent = LeftIndent;
        return Sheet.ListStyles().Count() - 1;
    }
    // A paragraph "text" per letter of Kinds: N of list Numbered, B of list Bullets, - of no list;
    // the item numbers of the texts.
    std::vector<int> AddListParagraphs(const char* Kinds, int Numbered, int Bullets)
    {
        std::vector<int> texts;
        for (const char* kind = Kinds; *kind; ++kind) {
            if (*kind == '-') {
                AddPara("text");
            } else {
                Edit->SetListMarkerInfo(-1, *kind == 'N' ? Numbered : Bullets, 0, 1, 0, false);
                AddText("text");
            }
            texts.push_back(Data().ItemCount() - 1);
        }
        return texts;
    }
    // Builds, formats, and answers the DVF of the result.
    QByteArray Build(const std::function<void()>& Add)
    {
        Add();
        Edit->Format();
        return DVF();
    }
    void Format() { Edit->Format(); }

    // The whole document as DVF.
    QByteArray DVF() const
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Edit->SaveDVFToStream(buffer, false);
        return bytes;
    }

    // The layout as text (layout_dump.h).
    std::string LayoutDump() const { return EditLayoutDump(Data()); }
    // Whether the layout an edit left is the one a full layout gives (which is in place afterwards).
    ::testing::AssertionResult LaidOutAsAFullLayoutWould()
    {
        const std::string left = LayoutDump();
        Edit->Format();
        const std::string full = LayoutDump();
        if (left == full)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "left by the edit: " << left << "\nfull layout:      " << full;
    }

    // Whether the window shows what a fresh paint of the editor (and of the cell editors over it)
    // shows: the screen keeps what was painted last, so an edit that left part of the window as it
    // was painted before shows there. Else how many pixels differ, and where.
    ::testing::AssertionResult ScreenShowsAFreshPaint() const
    {
        const QImage shown = ShownOnScreen(*Edit), fresh = PictureOf(*Edit);
        if (shown.size() != fresh.size())
            return ::testing::AssertionFailure() << "the screen shows " << shown.width() << "x" << shown.height()
                                                 << " pixels, a fresh paint " << fresh.width() << "x" << fresh.height();
        QRect stale;
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != fresh.pixel(x, y)) {
                    stale |= QRect(x, y, 1, 1);
                    ++count;
                }
        if (count == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the screen differs from a fresh paint in " << count << " pixels, x "
                                             << stale.left() << "-" << stale.right() << ", y " << stale.top() << "-"
                                             << stale.bottom();
    }

    // One line per item: style, paragraph style, options (S same as previous, B line break,
    // P page break before, U Unicode, G grouped with the next), text, and a tag when there is one.
    std::string Dump() const
    {
        QStringList lines;
        const TDVEditDVData& data = Data();
        for (int i = 0; i < data.ItemCount(); ++i) {
            const TCustomDVItemInfo* item = data.GetItem(i);
            QString options;
            const std::pair<TDVItemOption, QChar> letters[] = {{dvioSameAsPrev, 'S'}, {dvioBR, 'B'},
                {dvioPageBreakBefore, 'P'}, {dvioUnicode, 'U'}, {dvioGroupWithNext, 'G'}};
            for (const auto& [option, letter] : letters)
                if (item->ItemOptions.Contains(option))
                    options += letter;
            QString line = QStringLiteral("s%1 p%2 %3 \"%4\"")
                               .arg(item->StyleNo)
                               .arg(item->ParaNo)
                               .arg(options.isEmpty() ? QStringLiteral("-") : options,
                                   item->StyleNo >= 0 ? data.GetItemTextW(i) : QString::fromLatin1(data.GetItemTextR(i)));
            if (item->Tag.HasString())
                line += QStringLiteral(" #\"%1\"").arg(item->Tag.StringValue());
            else if (item->Tag.IntValue() != 0)
                line += QStringLiteral(" #%1").arg(item->Tag.IntValue());
            if (item->Checkpoint)
                line += QStringLiteral(" cp");
            lines << line;
        }
        return lines.join('\n').toStdString();
    }


    TDVStyle Sheet;
    int AnsiStyle = 0;
    TFakeTimerService Timers;
    std::unique_ptr<TDocViewEdit> Edit;
    int Beeps = 0;

private:
    std::function<void()> PreviousBeepSink;
};
