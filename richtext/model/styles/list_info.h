// List styles: levels with marker kind, picture or image, font, indents and counting; marker fonts; HTML list tags.
#pragma once

#include "platform/font.h"
#include "platform/image_list.h"
#include "richtext/model/styles/custom_info.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/support/owned_items.h"

#include <QIODevice>

#include <memory>
#include <vector>

class TDVListInfo;
class TDVListLevelCollection;

// The font of a list marker: Arial, 8 points, from creation.
class TDVMarkerFont : public TFont
{
public:
    TDVMarkerFont();
    // Pitch ordinal kept for storage (0 default, 1 variable, 2 fixed).
    int Pitch = 0;
    bool IsDefault() const;
    bool IsEqual(const TFont& Font) const;
    // "name,height,style letters,pitch,colour,charset" and back (fields read in order, missing ones kept).
    QString ToIniText() const;
    void FromIniText(const QString& Text);
};

// A colour as its name (clRed) or "$00BBGGRR", and back (false when the text is neither).
QString DVColorToString(TColor Color);
bool DVStringToColor(const QString& Text, TColor& Color);
// A character set as its identifier (RUSSIAN_CHARSET), or in decimal when it has none; and back
// (an identifier in any case, or a number 0..255; false for anything else).
QString DVCharsetToString(int Charset);
bool DVStringToCharset(const QString& Text, int& Charset);

class TDVListLevel
{
public:
    explicit TDVListLevel(TDVListLevelCollection* Collection = nullptr);
    ~TDVListLevel();

    TDVListType ListType = dvlstBullet;
    // Not owned; forgotten when the list is destroyed.
    TFreeLink<TImageList> ImageList;
    int ImageIndex = 0;
    QString FormatString = QString(QChar(0x00B7));
    QString FormatStringW;
    int LeftIndent = 0;
    int FirstIndent = 10;
    int MarkerIndent = 0;
    TDVMarkerAlignment MarkerAlignment = dvmaLeft;
    TDVListLevelOptions Options{dvloContinuous, dvloLevelReset};
    int StartFrom = 1;

    // The marker picture (null when none); setting copies a graphic (made transparent), an empty
    // one or null removes it.
    TDVGraphic* Picture() const { return FPicture.get(); }
    void SetPicture(const TDVGraphic* Graphic);
    // The marker font, created on first use; setting copies it, null removes it.
    TDVMarkerFont& Font();
    const TDVMarkerFont* FontIfAssigned() const { return FFont.get(); }
    void SetFont(const TFont* Value);

    void Assign(const TDVListLevel& Source);
    bool IsSimpleEqual(const TDVListLevel& Value) const;
    int SimilarityValue(const TDVListLevel& Value) const;
    int Index() const;
    QString GetDisplayName() const;

    bool HasPicture() const { return FPicture && !FPicture->Empty(); }
    bool UsesFont() const;
    bool HasNumbering() const { return ListType >= dvlstDecimal && ListType <= dvlstImageListCounter; }
    bool HasVariableWidth() const { return ListType >= dvlstDecimal && ListType <= dvlstUpperRoman; }

    QByteArray GetHTMLOpenTagForCSS() const;
    void HTMLOpenTag(QIODevice& Stream, bool UseCSS) const;
    void HTMLCloseTag(QIODevice& Stream, bool UseCSS) const;
    QByteArray GetIndentCSSForTextVersion() const;

    void SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const;
    void LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern);

private:
    friend class TDVListLevelCollection;
    TDVListLevelCollection* FCollection;
    std::unique_ptr<TDVGraphic> FPicture;
    std::unique_ptr<TDVMarkerFont> FFont;
};

class TDVListLevelCollection
{
public:
    explicit TDVListLevelCollection(TDVListInfo* Owner = nullptr) : FOwner(Owner) { }

    TDVListInfo* Owner() const { return FOwner; }
    int Count() const { return FItems.Count(); }
    TDVListLevel& Items(int Index) const { return FItems.At(Index); }
    TDVListLevel& operator[](int Index) const { return Items(Index); }
    TDVListLevel& Add();
    TDVListLevel& Insert(int Index);
    void Delete(int Index) { FItems.Delete(Index); }
    void Clear() { FItems.Clear(); }
    int IndexOf(const TDVListLevel* Level) const { return FItems.IndexOf(Level); }
    void Assign(const TDVListLevelCollection& Source);
    bool IsSimpleEqual(const TDVListLevelCollection& Value) const;

private:
    TDVListInfo* FOwner;
    TDVOwnedItems<TDVListLevel> FItems;
};

class TDVListInfo : public TCustomDVInfo
{
public:
    explicit TDVListInfo(TCustomDVInfos* Collection = nullptr);

    TDVListLevelCollection Levels{this};
    bool OneLevelPreview = false;
    // The list's identity, drawn at random (never 0) on first read.
    int ListID() const;
    void SetListID(int Value) { FListID = Value; }

    void Assign(const TCustomDVInfo& Source) override;
    bool IsSimpleEqual(const TCustomDVInfo& Value, bool IgnoreReferences, bool IgnoreID) const override;
    bool IsSimpleEqualEx(const TCustomDVInfo& Value, const TDVIntegerList& Mapping) override;
    int SimilarityValue(const TCustomDVInfo& Value) const override;
    bool HasNumbering() const;
    bool AllNumbered() const;
    bool HasVariableWidth() const;

    void SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const override;
    void LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern) override;

private:
    mutable int FListID = 0;
};

class TDVListInfos : public TCustomDVInfos
{
public:
    explicit TDVListInfos(TDVStyle* Owner = nullptr, TItemFactory Factory = {});

    // Assigning a list style into this collection also copies its ListID.
    bool DocViewAllowAssignListID = false;

    TDVListInfo& Add();
    TDVListInfo& Insert(int Index);
    TDVListInfo& operator[](int Index) const;
    int FindSuchStyle(const TDVListInfo& Style, bool AddIfNotFound);
    int FindStyleWithLevels(const TDVListLevelCollection& Levels, const QString& StyleNameForAdding, bool AddIfNotFound);

protected:
    void AfterAppendFrom(TCustomDVInfo& Added, const TCustomDVInfo& Incoming) override;
    bool TakesTargetOnce(const TCustomDVInfo& Incoming) const override;
};
