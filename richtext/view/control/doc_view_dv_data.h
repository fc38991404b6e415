// The document a viewer control owns: the root that answers settings, area, scrolling and events from its control.
#pragma once

#include "richtext/model/document/style_mappings.h"
#include "richtext/model/numbering/own_lists.h"
#include "richtext/view/control/control_data.h"

#include <functional>
#include <memory>

class QMimeData;
class TDVAnimatorList;
class TCustomDocView;

class TDocViewDVData : public TDVControlData
{
public:
    explicit TDocViewDVData(TCustomDocView* DocView);
    ~TDocViewDVData() override;

    TCustomDocView* DocView() const { return FDocView; }
    bool IsRoot() const;

    // Replaces the built-in hint display; root only.
    std::function<void(const QString& Hint)> OnSetHint;
    // Replaces the query of the mouse position in a control's client coordinates; root only.
    std::function<void(QWidget* Control, int& X, int& Y)> OnGetMouseClientCoords;
    // Custom drawing of hyperlinks; root only.
    std::function<void(TCustomDVData* DVData, int ItemNo, const QRect& R)> OnDrawHyperlink;

    // Settings, answered from the control.
    bool GetWordWrap() const override;
    TDVOptions GetOptions() const override;
    void SetOptions(TDVOptions Value) override;
    TDVFOptions GetDVFOptions() const override;
    void SetDVFOptions(TDVFOptions Value) override;
    TDVRTFOptions GetRTFOptions() const override;
    void SetRTFOptions(TDVRTFOptions Value) override;
    TDVFWarnings GetDVFWarnings() const override;
    void SetDVFWarnings(TDVFWarnings Value) override;
    QString GetDVFError() const override;
    void SetDVFError(const QString& Value) override;
    TDVFReaderStyleMode GetDVFTextStylesReadMode() const override;
    TDVFReaderStyleMode GetDVFParaStylesReadMode() const override;
    TDVFlags GetFlags() const override;
    void SetFlags(TDVFlags Value) override;
    int GetMaxLength() const override;
    TDVStyle* GetDVStyle() const override;
    TDVBiDiMode GetBiDiMode() const override;
    TColor GetColor() const override;
    QString GetDelimiters() const override;
    TDVDocParameters* GetDocParameters(bool AllowCreate) override;
    QStringList* GetDocProperties() override;
    QWidget* GetParentControl() const override;
    bool CanLoadLayout() const override { return true; }
    QString GetNoteText() override;
    TDVRTFReadProperties* GetRTFReadProperties() override;
    TCPEventKind GetCPEventKind() const override;
    int GetNormalCursor() const override;
    QWidget* GetControl() const override;

    // The area: the control's client size and scroll positions.
    int GetVAlignShift() const override;
    void GetOrigin(int& ALeft, int& ATop) const override;
    void GetOriginEx(int& ALeft, int& ATop) const override { GetOrigin(ALeft, ATop); }
    int GetAreaWidth() const override;
    int GetAreaHeight() const override;
    int GetLeftMargin() const override;
    int GetRightMargin() const override;
    int GetTopMargin() const override;
    int GetBottomMargin() const override;
    int GetMinTextWidth() const override;
    int GetMaxTextWidth() const override;
    int GetWidth() const override;
    int GetHeight() const override;
    void SetDocumentAreaSize(int Width, int Height, bool UpdateH) override;
    void AdjustVScrollUnits() override;
    int GetHOffs() const override;
    int GetVOffs() const override;
    void ScrollTo(int Y, bool Redraw) override;
    void HScrollTo(int X) override;
    int GetVSmallStep() const override;
    TDVBackground* GetBackground() const override;
    TCanvas* GetCanvas() override;
    TCanvas* GetFormatCanvasEx(TCanvas* DefCanvas) override;
    void SetCursor(int Cursor) override;
    // The pointer's position in Control's client coordinates.
    void GetMouseClientCoords(QWidget* Control, int& X, int& Y) const;
    // A double click where GetMouseClientCoords places the mouse in the control's viewport.
    void DblClick() override;

    // Lists, style mappings and export hooks of the root.
    TDVMarkerList* GetMarkers(bool AllowCreate) override;
    TDVSeqList* GetSeqList(bool AllowCreate) override;
    void DestroyMarkers() override;
    void DestroySeqList() override;
    void InitStyleMappings(PDVIntegerList& PTextStylesMapping, PDVIntegerList& PParaStylesMapping,
        PDVIntegerList& PListStylesMapping) override;
    void DoneStyleMappings(PDVIntegerList PTextStylesMapping, PDVIntegerList PParaStylesMapping,
        PDVIntegerList PListStylesMapping, bool AsSubDoc) override;
    void AfterAddStyle(TCustomDVInfo& StyleInfo) override;
    void ItemAction(TDVItemAction Action, TCustomDVItemInfo* Item, TDVRawByteString& Text, TCustomDVData* DVData) override;
    void ControlAction2(TCustomDVData* DVData, TDVControlAction Action, int ItemNo, QWidget* Control) override;
    QString SaveComponentToFile(const QString& Path, QWidget* SaveMe, TDVSaveFormat SaveFormat) override;
    bool SaveItemToFile(const QString& Path, TCustomDVData* DVData, int ItemNo, TDVSaveFormat SaveFormat, bool Unicode,
        TDVRawByteString& Text) override;
    bool IsAssignedOnProgress() override;
    void DoProgress(TDVLongOperation Operation, TDVProgressStage Stage, int PercentDone) override;
    QString GetItemHint(TCustomDVData* DVData, int ItemNo, const QString& UpperDVDataHint) override;
    void SetControlHint(const QString& Hint) override;
    std::unique_ptr<TDVGraphic> DVFPictureNeeded(const QString& ItemName, const TDVTag& ItemTag) override;
    std::unique_ptr<QWidget> DVFControlNeeded(const QString& ItemName, const TDVTag& ItemTag) override;
    TImageList* DVFImageListNeeded(int ImageListTag) override;
    QString GetURL(int id) override;
    void ReadHyperlink(const QString& Target, const QString& Extras, TDVLoadFormat DocFormat, int& StyleNo,
        TDVTag& ItemTag, TDVRawByteString& ItemName) override;
    std::unique_ptr<TDVGraphic> ImportPicture(const QString& Location, int Width, int Height, bool& Invalid) override;
    void WriteHyperlink(int id, TCustomDVData* DVData, int ItemNo, TDVSaveFormat SaveFormat, QString& Target,
        QString& Extras) override;
    void HTMLSaveImage(TCustomDVData* DVData, int ItemNo, const QString& Path, TColor BackgroundColor, QString& Location,
        bool& DoDefault) override;
    void SaveImage2(const TDVGraphic& Graphic, TDVSaveFormat SaveFormat, const QString& Path, const QString& ImagePrefix,
        int& ImageSaveNo, QString& Location, bool& DoDefault) override;
    QString GetExtraHTMLCode(TDVHTMLSaveArea Area, bool CSSVersion) override;
    QString GetParaHTMLCode(TCustomDVData* DVData, int ItemNo, bool ParaStart, bool CSSVersion) override;
    QByteArray GetExtraRTFCode(TDVRTFSaveArea Area, const void* Obj, int Index1, int Index2, bool InStyleSheet) override;

    // The chosen sub-document lives in the control.
    TCustomDVData* GetChosenDVData() override;
    TCustomDVItemInfo* GetChosenItem() override;
    void AssignChosenDVData(TCustomDVData* DVData, TCustomDVItemInfo* Item) override;
    void SilentReplaceChosenDVData(TCustomDVData* DVData) override;
    void UnassignChosenDVData(TCustomDVData* DVData) override;
    QWidget* GetInplaceEditor() const override;
    void DestroyInplaceEditor() override;

    // The control's events.
    bool IsAssignedCopy() const override;
    void DoCopy(QMimeData& Data) override;
    bool IsAssignedDVMouseUp() const override;
    bool IsAssignedDVMouseDown() const override;
    bool IsAssignedJump() const override;
    bool IsAssignedCheckpointVisible() const override;
    bool IsAssignedDVRightClick() const override;
    bool IsAssignedDVDblClick() const override;
    void DoDVMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ItemNo, int X, int Y) override;
    void DoDVMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ItemNo, int X, int Y) override;
    void DoDVMouseMove(int id) override;
    void DoCheckpointVisible(TCheckpointData CheckpointData) override;
    void DoJump(int JumpNo) override;
    void DoDVRightClick(const TDVRawByteString& ClickedWord, int StyleNo, int X, int Y) override;
    void DoDVDblClick(const TDVRawByteString& ClickedWord, int StyleNo) override;
    // The root control starts dragging the selection later, from its event loop.
    void PostStartDrag() override;
    void DoSelect() override;
    void DoDrawHyperlink(TCustomDVData* DVData, int ItemNo, const QRect& R) override;
    // Animated pictures of the control's documents: the root keeps their list (created by the
    // first animator) and starts the control's timer for them when the control plays animations.
    bool AllowAnimation() const override;
    bool InsertAnimator(TDVAnimator* Animator) override;
    void ResetAniBackground() override;
    TDVAnimatorList* AnimatorList() const { return FAnimatorList.get(); }
    // Stops animation and frees every animator and the list (their pictures stop playing).
    void ReleaseAnimators();

    // Dragging the content out (root only).
    std::unique_ptr<QDrag> GetDVDropSourceClass() override;
    bool CanStartDragging() override;
    bool InitDragging(Qt::DropActions& Effects) override;
    void DoneDragging(bool FDeleteSelection) override;
    bool IsDragging() override;
    void SetClickCoords(int X, int Y) override;
    bool CanStartDragBecauseMouseMoved(int X, int Y) override;

    // The root's control keeps the live spelling of all its documents.
    IDVLiveSpelling* GetLiveSpelling() override;
    // The root's control moves its smart popup button with the items of DVData.
    void AdjustSpecialControlsCoords(TCustomDVFormattedData* DVData) override;
    // Also ends live spelling and frees the smart popup button (root), and stops animation under
    // dvaniOnFormat.
    void Clear() override;

private:
    // Declared first so that it outlives the items, whose animators leave it as they go.
    std::unique_ptr<TDVAnimatorList> FAnimatorList;
    TCustomDocView* FDocView;
    int FClickX = 0;
    int FClickY = 0;
    bool FDragging = false;
    TDVOwnLists FLists;
    TDVStyleMappings FStyleMappings;
};
