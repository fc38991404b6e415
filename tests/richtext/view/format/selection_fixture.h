// A laid-out test document that records the control's events and answers the drag questions, with helpers that click at character positions.
#pragma once

#include "format_fixture.h"

#include "richtext/model/document/root_data.h"

#include <cstdlib>

class TSelectionDocument : public TTestDocument
{
public:
    using TTestDocument::TTestDocument;

    std::vector<int> Fired;
    std::vector<int> MouseMoveIds;
    int Selects = 0;
    int DragRequests = 0;
    int Cursor = 0;
    bool DragAllowed = true;
    bool DblClickAssigned = false;
    std::vector<QString> DblClickWords;
    QPoint Click;

    QString GetDelimiters() const override { return DVDefaultDelimiters(); }
    bool IsAssignedJump() const override { return true; }
    void DoJump(int JumpNo) override { Fired.push_back(JumpNo); }
    void DoDVMouseMove(int id) override { MouseMoveIds.push_back(id); }
    void DoSelect() override { ++Selects; }
    void SetCursor(int Value) override { Cursor = Value; }
    bool CanStartDragging() override { return DragAllowed; }
    void SetClickCoords(int X, int Y) override { Click = QPoint(X, Y); }
    // Half of a drag distance of 10.
    bool CanStartDragBecauseMouseMoved(int X, int Y) override
    {
        return std::abs(X - Click.x()) >= 5 || std::abs(Y - Click.y()) >= 5;
    }
    void PostStartDrag() override { ++DragRequests; }
    bool IsAssignedDVDblClick() const override { return DblClickAssigned; }
    // The test's text styles are Unicode: words come as UTF-16.
    void DoDVDblClick(const TDVRawByteString& Word, int) override
    {
        DblClickWords.push_back(
            QString::fromUtf16(reinterpret_cast<const char16_t*>(Word.constData()), Word.size() / 2));
    }
};

class SelectionTest : public FormatTest
{
protected:
    // The client x of offset Offs (from 1) of the first line's first draw item, 10 pixels a character.
    static int X(int Offs) { return 5 + 10 * (Offs - 1); }
    // The middle of screen line Line (from 1).
    static int Y(int Line) { return 10 * Line; }
    void Press(int AX, int AY, TShiftState Shift = {})
    {
        Shift.Include(ssLeft);
        D.MouseDown(Qt::LeftButton, Shift, AX, AY);
    }
    void Move(int AX, int AY, TShiftState Shift = {ssLeft}) { D.MouseMove(AX, AY, Shift); }
    void Release(int AX, int AY, TShiftState Shift = {}) { D.MouseUp(Qt::LeftButton, Shift, AX, AY); }
    void Drag(int X1, int Y1, int X2, int Y2)
    {
        Press(X1, Y1);
        Move(X2, Y2);
        Release(X2, Y2);
    }
    void Lay(TSelectionDocument& Doc)
    {
        Doc.Format(false);
        int jumpNo = 0;
        Doc.ClearJumps();
        Doc.BuildJumpsCoords(jumpNo, nullptr);
    }
    // The normalized selection as "item:offs-item:offs", or "none".
    std::string Sel()
    {
        int sNo, sOffs, eNo, eOffs;
        D.GetSelectionBounds(sNo, sOffs, eNo, eOffs, true);
        if (sNo < 0)
            return "none";
        return std::to_string(sNo) + ":" + std::to_string(sOffs) + "-" + std::to_string(eNo) + ":"
            + std::to_string(eOffs);
    }

    TSelectionDocument D{&Sheet};
};
