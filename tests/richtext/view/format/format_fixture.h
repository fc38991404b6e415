// Shared set-up of the layout tests: fixed 10-pixel character boxes, an 8-point style sheet and an owner that records scrolling.
#pragma once

#include "platform/text/fixed_text_backend.h"
#include "richtext/model/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/format/formatted_data.h"

#include <QSize>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A document that is its own root and answers the area interface like a small window.
class TTestDocument : public TCustomDVFormattedData
{
public:
    explicit TTestDocument(TDVStyle* AStyle) : Style(AStyle) { }

    TDVStyle* Style;
    TDVFlags Flags{dvflTrim};
    TDVOptions Options = DVDefaultOptions;
    bool WordWrap = true;
    int Margin = 5;
    int AreaWidth = 110;
    int AreaHeight = 1000;
    int MinTextWidth = 0;
    int MaxTextWidth = 0;
    int HOffs = 0;
    int VOffs = 0;
    int VSmallStep = 10;
    // A vertical scroll bar of this width appears once the document is taller than the area.
    int ScrollBarWidth = 0;
    std::vector<int> ScrollCalls;
    std::vector<int> HScrollCalls;
    std::vector<QSize> AreaSizes;

    TDVStyle* GetDVStyle() const override { return Style; }
    TDVFlags GetFlags() const override { return Flags; }
    void SetFlags(TDVFlags Value) override { Flags = Value; }
    TDVOptions GetOptions() const override { return Options; }
    bool GetWordWrap() const override { return WordWrap; }
    int GetAreaWidth() const override { return AreaWidth; }
    int GetAreaHeight() const override { return AreaHeight; }
    int GetLeftMargin() const override { return Margin; }
    int GetRightMargin() const override { return Margin; }
    int GetTopMargin() const override { return Margin; }
    int GetBottomMargin() const override { return Margin; }
    int GetMinTextWidth() const override { return MinTextWidth; }
    int GetMaxTextWidth() const override { return MaxTextWidth; }
    int GetWidth() const override { return AreaWidth; }
    int GetHeight() const override { return AreaHeight; }
    void SetDocumentAreaSize(int Width, int Height, bool) override
    {
        AreaSizes.push_back(QSize(Width, Height));
        if (ScrollBarWidth > 0 && Height > AreaHeight) {
            AreaWidth -= ScrollBarWidth;
            ScrollBarWidth = 0;
        }
    }
    void AdjustVScrollUnits() override { }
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
    TDVBackground* GetBackground() const override { return nullptr; }
    bool IsAssignedDVMouseUp() const override { return false; }
    bool IsAssignedDVMouseDown() const override { return false; }
    bool IsAssignedJump() const override { return false; }
    bool IsAssignedCheckpointVisible() const override { return false; }
    void DoDVMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int, int) override { }
    void DoDVMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int, int) override { }
    void DoDVMouseMove(int) override { }
    void DoCheckpointVisible(TCheckpointData) override { }
    int GetNormalCursor() const override { return 0; }
    TCanvas* GetCanvas() override
    {
        if (!FCanvas) {
            FCanvas = std::make_unique<TCanvas>();
            FCanvas->SetTextBackend(Backend);
        }
        return FCanvas.get();
    }

    std::shared_ptr<TFixedTextBackend> Backend = std::make_shared<TFixedTextBackend>();

private:
    std::unique_ptr<TCanvas> FCanvas;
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

    TDVStyle Sheet;
    int ParaNo = 0;
    TTestDocument Doc{&Sheet};
};
