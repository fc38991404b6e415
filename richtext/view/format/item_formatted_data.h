// A laid-out document owned by an item through a list (a table cell's base): settings, style sheet and events come from the main document.
#pragma once

#include "richtext/view/format/formatted_data.h"

class TDVDataList;

class TDVItemFormattedData : public TCustomDVFormattedData
{
public:
    explicit TDVItemFormattedData(TDVDataList* AList);

    TCustomDVData* GetParentData() override;
    TCustomDVData* GetAbsoluteParentData() override;
    TCustomDVData* GetRootData() override;
    TCustomDVData* GetAbsoluteRootData() override;
    TDVFlags GetFlags() const override;
    // Refused: the flags of such a document change only through its list.
    void SetFlags(TDVFlags Value) override;
    void ShowRectangle(int Left, int Top, int Width, int Height) override;
    int GetNormalCursor() const override;
    QString GetURL(int id) override;

    int GetLeftMargin() const override { return 0; }
    int GetRightMargin() const override { return 0; }
    int GetTopMargin() const override { return 0; }
    int GetBottomMargin() const override { return 0; }
    int GetAreaWidth() const override { return 0; }
    int GetAreaHeight() const override { return 0; }
    int GetMinTextWidth() const override { return 0; }
    int GetMaxTextWidth() const override { return 0; }
    int GetVSmallStep() const override { return 0; }
    int GetFirstItemVisible() const override { return 0; }
    int GetLastItemVisible() const override { return ItemCount() - 1; }
    TDVBackground* GetBackground() const override { return nullptr; }
    bool IsAssignedDVMouseDown() const override { return false; }
    bool IsAssignedDVMouseUp() const override { return false; }
    bool IsAssignedJump() const override { return false; }
    bool IsAssignedCheckpointVisible() const override { return false; }
    void ScrollTo(int, bool) override { }
    void HScrollTo(int) override { }
    void SetDocumentAreaSize(int, int, bool) override { }
    void AdjustVScrollUnits() override { }
    void DoJump(int) override { }
    void DoDVMouseMove(int) override { }
    void DoDVMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int, int) override { }
    void DoDVMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int, int) override { }
    void DoCheckpointVisible(TCheckpointData) override { }
    void ControlAction2(TCustomDVData*, TDVControlAction, int, QWidget*) override { }

    // The size the document is laid out in: its owner (a table) sets it before formatting.
    int GetWidth() const override { return FWidth; }
    int GetHeight() const override { return FHeight; }
    void SetAreaSize(int Width, int Height)
    {
        FWidth = Width;
        FHeight = Height;
    }

    TDVDataList* List() const { return FList; }

protected:
    // An owner that moves the document to another list (a table cell to another row) says so here.
    void SetList(TDVDataList* AList) { FList = AList; }

private:
    TDVDataList* FList;
    int FWidth = 0;
    int FHeight = 0;
};
