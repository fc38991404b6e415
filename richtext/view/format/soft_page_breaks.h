// Where printed pages begin in a document shown on screen, and what a print layout tells about its pages.
#pragma once

#include "richtext/model/support/dv_list.h"

class TCustomDVFormattedData;

// A page that begins at an item offset of a document (ExtraData -1, or what the item understands,
// such as the table row the page starts with).
class TDVSoftPageBreakInfo
{
public:
    int ItemNo = -1;
    int Offset = 0;
    int ExtraData = -1;
};

class TDVSoftPageBreakList : public TDVList<TDVSoftPageBreakInfo>
{
};

// A formatted print job of a document, as far as the screen's page breaks need it.
class IDVPrintLayout
{
public:
    virtual ~IDVPrintLayout() = default;
    virtual int PageCount() const = 0;
    // Whether page PageNo begins inside an item split across pages, which then keeps the break.
    virtual bool IsComplexSoftPageBreak(int PageNo) const = 0;
    virtual void AssignComplexSoftPageBreakToItem(int PageNo, TCustomDVFormattedData& DVData) = 0;
    // The item, offset and extra data where page PageNo begins.
    virtual void GetFirstItemOnPageEx(int PageNo, int& ItemNo, int& OffsetInItem, int& ExtraData) const = 0;
};
