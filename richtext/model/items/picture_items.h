// Pictures and hyperlink pictures: sizing, painting, printing in slices, and their DVF, RTF and HTML forms.
#pragma once

#include "richtext/model/document/document_types.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/item_animator.h"
#include "richtext/model/items/rect_item_info.h"

class TDVGraphicItemInfo : public TDVRectItemInfo
{
public:
    explicit TDVGraphicItemInfo(TCustomDVData* DVData);
    // Takes ownership of the picture.
    TDVGraphicItemInfo(TCustomDVData* DVData, std::unique_ptr<TDVGraphic> AImage, TDVVAlign AVAlign);
    ~TDVGraphicItemInfo() override;
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TDVGraphicItemInfo>(DVData);
    }

    bool FResizable = true;
    std::unique_ptr<TDVGraphic> Image;
    // A copy prepared for palette displays (never needed on true-colour displays).
    std::unique_ptr<TDVGraphic> ImageCopy;
    // The displayed size; 0 or less: the graphic's own.
    int ImageWidth = 0;
    int ImageHeight = 0;
    // Each frame of an animated picture shows Interval x 10 milliseconds.
    int Interval = 0;
    bool NoHTMLImageSize = false;
    QString Alt;
    QString ImageFileName;
    int MinHeightOnPage() const { return FMinHeightOnPage; }
    void SetMinHeightOnPage(int Value) { FMinHeightOnPage = Value; }

    void Assign(const TCustomDVItemInfo& Source) override;
    int GetImageWidth(const TDVStyle* DVStyle) const override;
    int GetImageHeight(const TDVStyle* DVStyle) const override;
    int ReadWidth() const override { return BoxLength(GetImageWidth(nullptr)); }
    int ReadHeight() const override { return BoxLength(GetImageHeight(nullptr)); }
    int GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData) const override;
    // The draw item gets the picture's size on the device; a printed picture wider than the room
    // of its lines gets the size scaled down to that room, in proportion.
    void OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas, TCustomDVData* DVData,
        const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool NoCaching, bool Reformatting) override;
    bool PrintedSmaller(const TDVDrawLineInfo& dli, const TDVScreenAndDevice& sad) const override;
    const TDVGraphic* AsImage() const override { return Image.get(); }
    void MovingToUndoList(int ItemNo, TCustomDVData* DVData, TDVUndoInfo* AContainerUndoItem) override;
    // The animator playing the frames of the picture, made in a document that plays pictures; a
    // replacing item takes over the one of the item it replaces.
    IDVAnimator* Animator() const { return FAnimator.get(); }
    void UpdateAnimator(TCustomDVData* DVData) override;
    void TransferProperties(TCustomDVItemInfo& Source, TCustomDVData* DVData) override;
    // Frees the animator (its picture stops playing).
    void ReleaseAnimator() { FAnimator.reset(); }
    void UpdatePaletteInfo(TDVPaletteAction PaletteAction, bool ForceRecreateCopy, const void* Palette,
        const void* LogPalette) override;
    bool GetBoolValue(TDVItemBoolProperty Prop) const override;
    bool GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const override;
    void Paint(int x, int y, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style, TDVDrawLineInfo* dli) override;
    // Every picture but a metafile: one with more pixels than it is shown with goes to the printer
    // itself, a slice of its rows at a time, the others through a bitmap.
    bool PrintsInSlices() const override;
    std::unique_ptr<TDVDrawLineInfo> CreatePrintingDrawItem(TCustomDVData* DVData, const TDVScreenAndDevice& sad) override;
    bool PrintToBitmap(QImage& Bkgnd, bool Preview, const TDVPrintComponentEvent* OnPrintComponent,
        TDVDrawLineInfo* dli, int Part, TDVColorMode ColorMode) override;
    void Print(TCanvas& Canvas, int x, int y, int x2, bool Preview, bool Correction, const TDVScreenAndDevice& sad,
        TDVDrawLineInfo* dli, int Part, TDVColorMode ColorMode, TCustomDVData* DVData) override;
    bool SetExtraIntProperty(TDVExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TDVExtraItemProperty Prop, int& Value) const override;
    bool SetExtraStrProperty(TDVExtraItemStrProperty Prop, const QString& Value) override;
    bool GetExtraStrProperty(TDVExtraItemStrProperty Prop, QString& Value) const override;
    int GetDVFExtraPropertyCount() const override;
    void SaveDVFExtraProperties(QIODevice& Stream) const override;
    void SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, int ParaNo, const TDVRawByteString& Name,
        TDVMultiDrawItemPart* Part, bool ForceSameAsPrev) override;
    bool ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int ReadType, int LineNo, int LineCount,
        TDVRawByteString& Name, TDVFReadMode& ReadMode, TDVFReadState& ReadState, bool UTF8Strings,
        bool& AssStyleNameUsed) override;
    void SaveRTF(QIODevice& Stream, const QString& Path, TCustomDVData* DVData, int ItemNo, double TwipsPerPixel,
        int Level, TDVColorList& ColorList, TDVIntegerList* StyleToFont, TDVIntegerList* ListOverrideOffsetsList1,
        TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable) override;
    void SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, const TDVRawByteString& Text,
        const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor,
        TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList* Bullets) override;

    // The picture drawn stretched into (x, y, w, h); a graphic with nothing to show (a metafile)
    // draws the style sheet's invalid picture. Errors while drawing are swallowed.
    static void DrawImage(TCanvas& Canvas, const TDVGraphic& Graphic, const QRect& Rect, const TDVStyle* Style);

private:
    // Rows ImgTop .. ImgTop + ImgHeight - 1 of the picture as shown, stretched into Rect with all
    // the graphic's own rows under them (a slice of a picture printed over pages).
    void DrawImageRows(TCanvas& Canvas, const TDVGraphic& Graphic, const QRect& Rect, int ImgTop, int ImgHeight,
        const TDVStyle* Style) const;
    // The style sheet's invalid picture in place of the image, with the warning.
    void UseInvalidPicture(TCustomDVData* DVData);
    std::unique_ptr<IDVAnimator> FAnimator;
};

class TDVHotGraphicItemInfo : public TDVGraphicItemInfo
{
public:
    explicit TDVHotGraphicItemInfo(TCustomDVData* DVData);
    TDVHotGraphicItemInfo(TCustomDVData* DVData, std::unique_ptr<TDVGraphic> AImage, TDVVAlign AVAlign);
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TDVHotGraphicItemInfo>(DVData);
    }
    bool GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const override;
    void Execute(TCustomDVData* DVData) override;
};

// Writes a picture as an RTF picture group ("{\pict" ... "}"); nothing for a null graphic. An
// animated picture is written as the bitmap its animator draws for export.
void DVSaveImageToRTF(QIODevice& Stream, double TwipsPerPixel, const TDVGraphic* Graphic, int ImageWidth,
    int ImageHeight, TDVRTFOptions Options, IDVAnimator* Animator = nullptr);
// The picture data of an RTF picture: hex text, or "{\bin%d " with the raw bytes under
// dvrtfSavePicturesBinary.
void DVWriteRTFPictureData(QIODevice& Stream, const QByteArray& Data, bool Binary);
// The invalid-picture mark as a bitmap graphic: the style sheet's picture, or the default mark.
std::unique_ptr<TDVGraphic> DVInvalidPictureGraphic(const TDVStyle* Style);
