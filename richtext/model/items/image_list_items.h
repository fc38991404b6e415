// Bullets and hotspots: images of an image list inside a text line, and the exports they share with list markers.
#pragma once

#include "richtext/model/document/document_types.h"
#include "richtext/model/items/rect_item_info.h"

#include <QImage>

#include <map>
#include <vector>

class TImageList;
class TDVGraphic;

class TDVBulletItemInfo : public TDVRectItemInfo
{
public:
    explicit TDVBulletItemInfo(TCustomDVData* DVData);
    TDVBulletItemInfo(TCustomDVData* DVData, int AImageIndex, TImageList* AImageList, TDVVAlign AVAlign);
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TDVBulletItemInfo>(DVData);
    }
    // Not owned.
    TImageList* ImageList = nullptr;
    int ImageIndex = 0;
    bool NoHTMLImageSize = false;
    QString Alt;

    virtual int GetImageIndex(bool Hot) const { return ImageIndex; }
    void Assign(const TCustomDVItemInfo& Source) override;
    int GetImageWidth(const TDVStyle* DVStyle) const override;
    int GetImageHeight(const TDVStyle* DVStyle) const override;
    int ReadWidth() const override { return BoxLength(GetImageWidth(nullptr)); }
    int ReadHeight() const override { return BoxLength(GetImageHeight(nullptr)); }
    int GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData) const override;
    bool GetBoolValue(TDVItemBoolProperty Prop) const override;
    bool GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const override;
    bool SetExtraIntProperty(TDVExtraItemProperty Prop, int Value) override;
    bool GetExtraIntProperty(TDVExtraItemProperty Prop, int& Value) const override;
    bool SetExtraStrProperty(TDVExtraItemStrProperty Prop, const QString& Value) override;
    bool GetExtraStrProperty(TDVExtraItemStrProperty Prop, QString& Value) const override;
    bool PrintToBitmap(QImage& Bkgnd, bool Preview, const TDVPrintComponentEvent* OnPrintComponent,
        TDVDrawLineInfo* dli, int Part, TDVColorMode ColorMode) override;
    void Paint(int x, int y, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style, TDVDrawLineInfo* dli) override;
    QByteArray SaveDVFHeaderTail(TCustomDVData* DVData) const override;
    bool ReadDVFHeaderTail(const char*& P, TCustomDVData* DVData, bool UTF8Strings, bool& AssStyleNameUsed) override;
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

protected:
    // An index read from DVF beyond the list: the warning, then 0 or failure by the DVF options.
    bool CheckImageIndex(int& Index, TCustomDVData* DVData) const;
    // The indexes of the pictures the item shows, and their check after a DVF read.
    virtual std::vector<int> ShownImageIndexes() const { return {ImageIndex}; }
    virtual bool CheckImageIndexes(TCustomDVData* DVData) { return CheckImageIndex(ImageIndex, DVData); }

private:
    // DVF stores the pictures the item shows beside the tag of its image list: a reader whose
    // program gives no list for the tag makes one of them. What a read has taken so far.
    std::vector<int> StoredImageIndexes() const;
    void ReadStoredPicture(const QByteArray& Line, TCustomDVData* DVData);
    bool FinishStoredPictures(TCustomDVData* DVData);
    int FReadListTag = 0;
    std::map<int, QImage> FReadPictures;
};

class TDVHotspotItemInfo : public TDVBulletItemInfo
{
public:
    explicit TDVHotspotItemInfo(TCustomDVData* DVData);
    TDVHotspotItemInfo(TCustomDVData* DVData, int AImageIndex, int AHotImageIndex, TImageList* AImageList, TDVVAlign AVAlign);
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TDVHotspotItemInfo>(DVData);
    }
    int HotImageIndex = 0;
    int GetImageIndex(bool Hot) const override { return Hot ? HotImageIndex : ImageIndex; }
    void Assign(const TCustomDVItemInfo& Source) override;
    bool GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const override;
    void Execute(TCustomDVData* DVData) override;
    QByteArray SaveDVFHeaderTail(TCustomDVData* DVData) const override;
    bool ReadDVFHeaderTail(const char*& P, TCustomDVData* DVData, bool UTF8Strings, bool& AssStyleNameUsed) override;

protected:
    std::vector<int> ShownImageIndexes() const override;
    bool CheckImageIndexes(TCustomDVData* DVData) override;
};

// One image file already written by an HTML export.
class TDVHTMLBulletInfo
{
public:
    QString FileName;
    const TImageList* ImageList = nullptr;
    int ImageIndex = 0;
    TColor BackColor = clNone;
    const TDVGraphic* Graphic = nullptr;
};

// An image of a list as an RTF picture (DIB under dvrtfSaveBitmapDefault, else also a DIB: there is
// no metafile canvas); nothing for an index outside the list.
void DVSaveImageListImageToRTF(QIODevice& Stream, const TImageList* ImageList, int ImageIndex, TDVRTFOptions Options);
// Saves an image-list image or a graphic on BackColor once per export and answers its location.
QString DVSaveBulletImageForHTML(const TImageList* ImageList, int ImageIndex, const TDVGraphic* Graphic,
    TDVHTMLBulletList& Bullets, TDVSaveOptions SaveOptions, TColor BackColor, int& imgSaveNo,
    const QString& imgSavePrefix, const QString& Path, TCustomDVData* DVData);
// " border=0 " (or " ") and "width=%d height=%d " under dvsoImageSizes unless NoSize.
QByteArray DVGetImageSizeHTMLAttrs(TDVSaveOptions SaveOptions, int Width, int Height, bool NoSize);
