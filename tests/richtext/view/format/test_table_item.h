// A stand-in for a table in layout tests: a full-line item holding one cell document.
#pragma once

#include "richtext/model/document/sub_data.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/view/format/item_formatted_data.h"

// The row of a one-cell table: its cell answers the document that holds the table.
class TTestRow : public TDVDataList
{
public:
    explicit TTestRow(TCustomDVData* AParent) : TDVDataList(AParent), Parent(AParent) { }
    TCustomDVData* GetParentDVData() const override { return Parent; }
    TCustomDVData* Parent;
};

// Stands in for a table: a full-line item of one cell laid out at the width it is given, 40 pixels
// narrower than the line; its cell's hyperlinks and focus belong to the document around it.
class TTestTableItem : public TDVFullLineItemInfo
{
public:
    explicit TTestTableItem(TCustomDVData* DVData)
        : TDVFullLineItemInfo(DVData)
        , Row(DVData)
    {
        StyleNo = -60;
        Row.Add(std::make_unique<TDVItemFormattedData>(&Row));
    }
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return std::make_unique<TTestTableItem>(DVData);
    }
    TDVItemFormattedData& Cell() const { return static_cast<TDVItemFormattedData&>(*Row[0]); }

    bool GetBoolValue(TDVItemBoolProperty Prop) const override
    {
        return Prop == dvbpFullWidth || TDVFullLineItemInfo::GetBoolValue(Prop);
    }
    int ReadWidth() const override { return FWidth; }
    int ReadHeight() const override { return Cell().DocumentHeight(); }
    void OnDocWidthChange(int DocWidth, TDVDrawLineInfo*, bool, TCanvas& Canvas, TCustomDVData*,
        const TDVScreenAndDevice*, int& HShift, int& Desc, bool, bool) override
    {
        FWidth = DocWidth - 40;
        Cell().SetAreaSize(FWidth, 0);
        Cell().Format_(false, true, false, 0, &Canvas, false, false, false);
        HShift = 0;
        Desc = 0;
    }
    void BuildJumps(int, int, int& StartJumpNo, TDVJumpList& jumps) override
    {
        Cell().BuildJumpsCoords(StartJumpNo, &jumps);
    }
    // The cell is the only document inside, and the chosen one once it was chosen (counted).
    TCustomDVData* GetSubDVData(std::unique_ptr<TDVStoreSubDVData>&, TDVSubDVDataPos Position) override
    {
        const bool chosen = Chosen > 0 && (Position == dvdChosenDown || Position == dvdChosenUp);
        return Position == dvdFirst || Position == dvdLast || chosen ? &Cell() : nullptr;
    }
    void ChooseSubDVData(TDVStoreSubDVData*) override { ++Chosen; }
    int Chosen = 0;
    bool MoveFocus(bool, TCustomDVData*& TopLevelDVData, int& TopLevelItemNo) override
    {
        TopLevelDVData = &Cell();
        TopLevelItemNo = 0;
        return true;
    }

    TTestRow Row;

private:
    int FWidth = 0;
};
