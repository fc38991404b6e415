// The cell editor's document: an editor document that stands, for the rest of the engine, in the place of the cell it edits.
#pragma once

#include "richtext/edit/edit_dv_data.h"

class TDVMessageData;
class TDVTableCellData;
class TDVTableInplaceEdit;

class TDVTableInplaceDVData : public TDVEditDVData
{
public:
    explicit TDVTableInplaceDVData(TDVTableInplaceEdit* Editor);

    TDVTableInplaceEdit* InplaceEditor() const { return FInplaceEditor; }
    // Set when the document area changed size during a layout.
    bool resized = false;

    // The cell's place: parents, root, position in the table, origin (the editor's document starts
    // at the cell's outer corner, its margins holding the padding).
    TCustomDVData* GetSourceDVData() override;
    TCustomDVData* GetAbsoluteParentData() override;
    TCustomDVData* GetAbsoluteRootData() override;
    int GetParentInfo(std::unique_ptr<TDVStoreSubDVData>& Location) override;
    void GetOriginEx(int& ALeft, int& ATop) const override;
    bool CanLoadLayout() const override { return false; }
    // The cell editor has no RTF reading options or page parameters of its own: the host's answer.
    TDVRTFReadProperties* GetRTFReadProperties() override;
    TDVDocParameters* GetDocParameters(bool AllowCreate) override;
    TDVBackground* GetBackground() const override;
    void GetItemBackground(int ItemNo, QRect& r, bool MakeImageRect, TColor& Color, std::unique_ptr<QImage>& bmp,
        bool& UseBitmap) override;
    QString GetItemHint(TCustomDVData* DVData, int ItemNo, const QString& UpperDVDataHint) override;
    // The cell's background over the whole cell; a cell without a colour shows what lies under it
    // (the table's background, and the host's where neither the table nor its paragraph has a colour).
    void DrawBackground(TCanvas& Canvas, const QRect& r) override;
    // Unless the editor scrolls itself, the host scrolls the rectangle into view.
    void ShowRectangle(int Left, int Top, int Width, int Height) override;
    void SetDocumentAreaSize(int Width, int Height, bool UpdateH) override;
    // The page breaks a print layout placed in the cell: they stay shown while the cell is edited.
    TDVSoftPageBreakList* GetSoftPageBreaks() override;
    // Raises the editor's OnFormat.
    void DoAfterFormat(int FirstItemNo, int LastItemNo, bool Partial) override;
    // Double clicks and jumps happen in the root control, after the handler that raised them.
    // Posts Data to the control of the absolute root, which raises the event as its own once the
    // handler that raised it here has returned.
    void PostToRoot(std::unique_ptr<TDVMessageData> Data);
    void DoDVDblClick(const TDVRawByteString& ClickedWord, int StyleNo) override;
    void DoJump(int JumpNo) override;
    // The editor's hyperlinks are numbered with the host's: the host's document builds them (the
    // table has the editor build its own on the way, ReallyBuildJumpsCoords, answering how many
    // numbers it gave out).
    using TDVEditDVData::BuildJumpsCoords;
    void BuildJumpsCoords(bool IgnoreReadOnly);
    int ReallyBuildJumpsCoords();

private:
    TDVTableCellData* Cell() const;
    // The background object (the cell's, or the editor's own) laid over the cell, in Color.
    void DrawCellBackground(TCanvas& Canvas, const QRect& r, TColor Color);
    TDVTableInplaceEdit* FInplaceEditor;
};
