// Shared set-up of the layout tests: fixed 10-pixel character boxes, an 8-point style sheet and an owner that records scrolling.
#pragma once

#include "platform/text/fixed_text_backend.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/format/windowless_data.h"

#include <QSize>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A window-less document that records scrolling and area sizes, with a scroll bar that appears
// once the document is taller than the area.
class TTestDocument : public TDVWindowlessData
{
public:
    explicit TTestDocument(TDVStyle* AStyle) : TDVWindowlessData(AStyle) { SetBackend(std::make_shared<TFixedTextBackend>()); }

    int HOffs = 0;
    int VOffs = 0;
    int VSmallStep = 10;
    // A vertical scroll bar of this width appears once the document is taller than the area.
    int ScrollBarWidth = 0;
    std::vector<int> ScrollCalls;
    std::vector<int> HScrollCalls;
    std::vector<QSize> AreaSizes;
    std::shared_ptr<TFixedTextBackend> Backend;

    // Measures with a fixed backend (none: the program-wide one).
    void SetBackend(std::shared_ptr<TFixedTextBackend> Value)
    {
        Backend = std::move(Value);
        Canvas.SetTextBackend(Backend);
    }

    void SetDocumentAreaSize(int Width, int Height, bool) override
    {
        AreaSizes.push_back(QSize(Width, Height));
        if (ScrollBarWidth > 0 && Height > AreaHeight) {
            AreaWidth -= ScrollBarWidth;
            ScrollBarWidth = 0;
        }
    }
    int GetHOffs() const override { return HOffs; }
    int GetVOffs() const override { return VOffs; }
    void ScrollTo(int Y, bool) override
    {
        ScrollCalls.push_back(Y);
        VOffs = Y;
    }
    void HScrollTo(int X) override
    {
        HScrollCalls.push_back(X);
        HOffs = X;
    }
    int GetVSmallStep() const override { return VSmallStep; }
};

class FormatTest : public ::testing::Test
{
protected:
    FormatTest()
    {
        DVSetPixelsPerInchOverride(96);
        for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
            Sheet.TextStyles()[i].Size = 8;
    }
    ~FormatTest() override { DVSetPixelsPerInchOverride(0); }

    // A paragraph style added to the sheet.
    TParaInfo& AddPara()
    {
        ParaNo = Sheet.ParaStyles().Count();
        return Sheet.ParaStyles().Add();
    }
    void Format(TTestDocument& Doc) { Doc.Format(false); }
    // A list style of one decimal level ("1.") added to the sheet; its number.
    int AddDecimalList(int LeftIndent, int MarkerIndent)
    {
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s.");
        level.LeftIndent = LeftIndent;
        level.MarkerIndent = MarkerIndent;
        level.FirstIndent = 0;
        level.Font().SetSize(8);
        return Sheet.ListStyles().Count() - 1;
    }

    // The draw items: "[item offs len x y w h]" each, "|" before every line but the first.
    static std::string Dump(const TCustomDVFormattedData& Doc)
    {
        std::string s;
        const TDVDrawLines& items = Doc.DrawItems();
        for (int i = 0; i < items.Count(); ++i) {
            const TDVDrawLineInfo* d = items[i];
            if (i > 0 && d->FromNewLine)
                s += "|";
            s += "[" + std::to_string(d->ItemNo) + " " + std::to_string(d->Offs) + " " + std::to_string(d->Length) + " "
                + std::to_string(d->Left) + " " + std::to_string(d->Top) + " " + std::to_string(d->Width) + " "
                + std::to_string(d->Height) + "]";
        }
        return s;
    }

    // Every item names its first draw item.
    static void ExpectItemsPointAtTheirDrawItems(const TCustomDVFormattedData& D)
    {
        for (int i = 0; i < D.ItemCount(); ++i) {
            const int no = D.GetItem(i)->DrawItemNo;
            ASSERT_GE(no, 0) << i;
            EXPECT_EQ(D.DrawItems()[no]->ItemNo, i);
            EXPECT_TRUE(no == 0 || D.DrawItems()[no - 1]->ItemNo != i) << i;
        }
    }

    TDVStyle Sheet;
    int ParaNo = 0;
    TTestDocument Doc{&Sheet};
};
