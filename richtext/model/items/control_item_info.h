// Embedded controls: a live widget placed in a text line, its width following the document, printed through a picture of it.
#pragma once

#include "richtext/model/document/document_types.h"
#include "richtext/model/items/rect_item_info.h"

#include <QPointer>
#include <QWidget>

// Owns one widget and answers the document's questions about its size, focus, visibility and
// storage. FControl holds the widget and FGuard watches it; SetControl sets both, and ReadDVFLine
// takes them apart only while it loads the body. The size is read from the widget whenever it is
// needed, so there is no second copy to keep in step. An item may have no control: its image size
// is then 0, dvbpValid is false, and the methods that use the widget do without it.
class TDVControlItemInfo : public TDVRectItemInfo
{
public:
    explicit TDVControlItemInfo(TCustomDVData* DVData);
    // Takes ownership of the control.
    TDVControlItemInfo(TCustomDVData* DVData, std::unique_ptr<QWidget> AControl, TDVVAlign AVAlign);
    // Deletes the widget unless its parent has already done so.
    ~TDVControlItemInfo() override;
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TDVControlItemInfo>(DVData);
    }

    // Takes effect only while PercentWidth is 0; see GetBoolValue.
    bool FResizable = false;
    // Kept apart from the widget's own state, because the widget is hidden for a while during
    // insertion and reading. AdjustInserted applies it. Setting the field directly does not touch
    // the widget; SetExtraIntProperty does when the widget has a parent.
    bool FVisible = true;
    // When 1 to 100 the control's width follows the document width (percent).
    int PercentWidth = 0;
    // The item remains the owner. The pointer can be null and must not be kept across SetControl,
    // which frees the old widget.
    QWidget* Control() const { return FControl.get(); }
    // Frees the old control, takes the new one.
    void SetControl(std::unique_ptr<QWidget> AControl);
    // Above 0, the printed picture can be drawn part by part; see PrintToBitmap.
    int MinHeightOnPage() const { return FMinHeightOnPage; }
    void SetMinHeightOnPage(int Value) { FMinHeightOnPage = Value; }

    void Assign(const TCustomDVItemInfo& Source) override;
    void AdjustInserted(int x, int y, bool adjusty) override;
    int ReadWidth() const override { return BoxLength(GetImageWidth(nullptr)); }
    int ReadHeight() const override { return BoxLength(GetImageHeight(nullptr)); }
    // Width of the widget itself, without spacing; the style plays no role.
    int GetImageWidth(const TDVStyle* DVStyle) const override { return FControl ? FControl->width() : 0; }
    int GetImageHeight(const TDVStyle* DVStyle) const override { return FControl ? FControl->height() : 0; }
    int GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData) const override;
    void OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas, TCustomDVData* DVData,
        const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool NoCaching, bool Reformatting) override;
    // A null argument gives false even when the item has no control, where the two pointers would
    // compare equal.
    bool OwnsControl(const QWidget* AControl) const override { return AControl && AControl == FControl.get(); }
    bool GetBoolValue(TDVItemBoolProperty Prop) const override;
    bool GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const override;
    void Focusing() override;
    void Inserting(TCustomDVData* DVData, TDVRawByteString& Text, bool Safe) override;
    void MovingToUndoList(int ItemNo, TCustomDVData* DVData, TDVUndoInfo* AContainerUndoItem) override;
    void MovingFromUndoList(int ItemNo, TCustomDVData* DVData) override;
    bool SetExtraIntProperty(TDVExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TDVExtraItemProperty Prop, int& Value) const override;
    TDVRawByteString AsText(int LineWidth, TCustomDVData* DVData, const TDVRawByteString& Text, const QString& Path,
        bool TextOnly, bool Unicode) const override;
    void SaveRTF(QIODevice& Stream, const QString& Path, TCustomDVData* DVData, int ItemNo, double TwipsPerPixel,
        int Level, TDVColorList& ColorList, TDVIntegerList* StyleToFont, TDVIntegerList* ListOverrideOffsetsList1,
        TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable) override;
    void SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, const TDVRawByteString& Text,
        const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor,
        TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList* Bullets) override;
    void Paint(int x, int y, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style, TDVDrawLineInfo* dli) override;
    std::unique_ptr<TDVDrawLineInfo> CreatePrintingDrawItem(TCustomDVData* DVData, const TDVScreenAndDevice& sad) override;
    bool PrintToBitmap(QImage& Bkgnd, bool Preview, const TDVPrintComponentEvent* OnPrintComponent,
        TDVDrawLineInfo* dli, int Part, TDVColorMode ColorMode) override;
    int GetDVFExtraPropertyCount() const override;
    void SaveDVFExtraProperties(QIODevice& Stream) const override;
    void SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, int ParaNo, const TDVRawByteString& Name,
        TDVMultiDrawItemPart* Part, bool ForceSameAsPrev) override;
    // Expects the lines in order, with LineNo counted from 0, since the body is loaded into the
    // control that the class line created.
    bool ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int ReadType, int LineNo, int LineCount,
        TDVRawByteString& Name, TDVFReadMode& ReadMode, TDVFReadState& ReadState, bool UTF8Strings,
        bool& AssStyleNameUsed) override;

private:
    // Owned here although the widget usually has a Qt parent too, which deletes its children when
    // it is destroyed.
    std::unique_ptr<QWidget> FControl;
    // Tells whether a parent window has already destroyed the control.
    QPointer<QWidget> FGuard;
};

// A picture of a control's look (the widget renders itself), of its size; a null image for a size
// beyond the picture limits.
QImage DVControlToBitmap(QWidget& Control);
