// Paragraph styles: indents, spacing, alignment, line spacing, border, background, tabs and options.
#pragma once

#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/custom_info.h"
#include "richtext/model/styles/para_parts.h"
#include "richtext/model/styles/tab_infos.h"

#include <QIODevice>

#include <algorithm>
#include <memory>

class TCustomDVParaInfo : public TCustomDVInfo
{
public:
    explicit TCustomDVParaInfo(TCustomDVInfos* Collection = nullptr);

    int FirstIndent = 0;
    int LeftIndent = 0;
    int RightIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    int LineSpacing = 100;
    TDVLineSpacingType LineSpacingType = dvlsPercent;
    TDVAlignment Alignment = dvaLeft;
    TDVBorder Border;
    TDVBackgroundRect Background;
    TDVParaOptions Options;
    TDVBiDiMode BiDiMode = dvbdUnspecified;
    TDVTabInfos Tabs;

    void Assign(const TCustomDVInfo& Source) override;
    void AssignSelectedProperties(const TCustomDVParaInfo& Source, TDVParaInfoProperties Props);
    virtual bool IsEqual(const TCustomDVParaInfo& Value, TDVParaInfoProperties IgnoreList) const;
    bool IsSimpleEqual(const TCustomDVInfo& Value, bool IgnoreReferences, bool IgnoreID) const override;
    int SimilarityValue(const TCustomDVInfo& Value) const override;
    // Line spacing beyond single: a percentage other than 100, or a positive value of another type.
    bool ExtraLineSpacing() const;
    // The space laid out above and below the paragraph: as written but never less than none (a
    // negative space would lay its lines over the lines before them, or above the page).
    int LaidSpaceBefore() const { return std::max(SpaceBefore, 0); }
    int LaidSpaceAfter() const { return std::max(SpaceAfter, 0); }
    // The same on the device of sad: on paper no taller than the page's text area, where a gap
    // taller than the page ends at the page break.
    int LaidSpaceBefore(const TDVScreenAndDevice& sad) const { return DeviceSpace(LaidSpaceBefore(), sad); }
    int LaidSpaceAfter(const TDVScreenAndDevice& sad) const { return DeviceSpace(LaidSpaceAfter(), sad); }

    void SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const override;
    void LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern) override;
    // CSS properties compared with BaseStyle when given; IgnoreLeftAlignment leaves out left alignment
    // without a base, IgnoreLeftIndents writes no text indent and no left margin (list paragraphs).
    void SaveCSSToStream(QIODevice& Stream, const TCustomDVParaInfo* BaseStyle, bool Multiline,
        bool IgnoreLeftAlignment, bool IgnoreLeftIndents) const;

private:
    static int DeviceSpace(int Space, const TDVScreenAndDevice& sad)
    {
        return DVWithinPageHeight(DVClampLength(DVYToDevice(DVClampLength(Space), sad)), sad);
    }
};

class TParaInfo : public TCustomDVParaInfo
{
public:
    explicit TParaInfo(TCustomDVInfos* Collection = nullptr) : TCustomDVParaInfo(Collection) { }

    int NextParaNo = -1;
    int DefStyleNo = -1;
    TDVParaInfoProperties1 ModifiedProperties1 = 0;
    TDVParaInfoProperties2 ModifiedProperties2 = 0;
    TDVParaInfoProperties ModifiedProperties() const
    {
        return DVJoinParaProperties(ModifiedProperties1, ModifiedProperties2);
    }
    void SetModifiedProperties(TDVParaInfoProperties Props);

    void Assign(const TCustomDVInfo& Source) override;
    bool IsEqual(const TCustomDVParaInfo& Value, TDVParaInfoProperties IgnoreList) const override;
    bool IsSimpleEqual(const TCustomDVInfo& Value, bool IgnoreReferences, bool IgnoreID) const override;
    bool IsSimpleEqualEx(const TCustomDVInfo& Value, const TDVIntegerList& Mapping) override;
    void SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const override;
    void LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern) override;
};

class TParaInfos : public TCustomDVInfos
{
public:
    explicit TParaInfos(TDVStyle* Owner = nullptr, TItemFactory Factory = {});
    ~TParaInfos() override;

    TParaInfo& Add();
    // The style at Index, or the invalid style (framed in red) outside 0 .. Count - 1.
    TParaInfo& operator[](int Index) const;
    TParaInfo& InvalidItem() const;
    void SetInvalidItem(const TParaInfo& Value);

    int FindSuchStyle(int BaseStyle, const TParaInfo& Style, TDVParaInfoProperties Mask) const;
    int FindStyleWithAlignment(int BaseStyle, TDVAlignment Alignment) const;

protected:
    void RemapReferences(TCustomDVInfo& Added, const TDVIntegerList& Mapping,
        const TDVIntegerList* TextStyleMapping) const override;

private:
    mutable std::unique_ptr<TParaInfo> FInvalidItem;
};
