// A laid-out document that is its own root and has no window: settings, area size and margins are fields; scrolling and the control's events do nothing.
#pragma once

#include "platform/canvas.h"
#include "richtext/model/numbering/own_lists.h"
#include "richtext/view/format/formatted_data.h"

class TDVWindowlessData : public TCustomDVFormattedData
{
public:
    // The style sheet is shared, not owned.
    explicit TDVWindowlessData(TDVStyle* AStyle) : Style(AStyle) { }
    // The items leave the marker and sequence lists while the lists are still there.
    ~TDVWindowlessData() override { Clear(); }

    TDVStyle* Style;
    TDVFlags Flags{dvflTrim};
    TDVOptions Options = DVDefaultOptions;
    bool WordWrap = true;
    int MaxLength = 0;
    int Margin = 5;
    int AreaWidth = 110;
    int AreaHeight = 1000;
    int MinTextWidth = 0;
    int MaxTextWidth = 0;
    // The measuring canvas (give it a text backend to measure with another one).
    TCanvas Canvas;

    TDVStyle* GetDVStyle() const override { return Style; }
    TDVFlags GetFlags() const override { return Flags; }
    void SetFlags(TDVFlags Value) override { Flags = Value; }
    TDVOptions GetOptions() const override { return Options; }
    void SetOptions(TDVOptions Value) override { Options = Value; }
    bool GetWordWrap() const override { return WordWrap; }
    int GetMaxLength() const override { return MaxLength; }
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
    void SetDocumentAreaSize(int, int, bool) override { }
    void AdjustVScrollUnits() override { }
    void ScrollTo(int, bool) override { }
    void HScrollTo(int) override { }
    int GetVSmallStep() const override { return 10; }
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
    TCanvas* GetCanvas() override { return &Canvas; }
    // A root keeps the marker and sequence lists, so that list markers and notes are numbered.
    TDVMarkerList* GetMarkers(bool AllowCreate) override { return FLists.Markers(AllowCreate, GetPrevMarkers()); }
    TDVSeqList* GetSeqList(bool AllowCreate) override { return FLists.SeqList(AllowCreate); }
    void DestroyMarkers() override { FLists.DestroyMarkers(); }
    void DestroySeqList() override { FLists.DestroySeqList(); }

private:
    TDVOwnLists FLists;
};
