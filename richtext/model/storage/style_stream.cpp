// One list of properties per kind of style serves both directions: the writer writes every
// property of it, the reader's matcher takes the one property it has just read.
#include "richtext/model/storage/style_stream.h"

#include "platform/image_list.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/graphics/shared_image_list.h"
#include "richtext/model/storage/dvf_bytes.h"
#include "richtext/model/styles/font_info.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/styles/para_info.h"
#include "richtext/model/text/unicode_text.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// An item of a collection starts with ItemMark; its properties, and the collection, end with
// EndMark. A property is its name (a length byte and the name), its type and its value.
constexpr std::uint8_t EndMark = 0;
constexpr std::uint8_t ItemMark = 1;
constexpr std::uint8_t IntType = 2;    // 32-bit
constexpr std::uint8_t SetType = 3;    // 64-bit set of members
constexpr std::uint8_t StringType = 6; // UTF-16LE with a byte count, exact for any text
constexpr std::uint8_t BytesType = 7;  // a byte count and the bytes
constexpr std::uint8_t ItemsType = 8;  // a nested collection
// Styles nest collections two deep (list style, level, marker font); deeper data is damaged.
constexpr int MaxDepth = 2;
// Marker fonts: resolutions and heights beyond these are damage (and would overflow the font's
// conversions between points and pixels).
constexpr int MaxPixelsPerInch = 2400;
constexpr int MaxFontHeight = 10000;

// The bits of a set with Count members.
std::uint64_t Members(int Count)
{
    // Shifting a 64-bit value by 64 is undefined, so a count of 64 or more gets the full mask
    // directly. Members(3) is (1 << 3) - 1 = 7, the three lowest bits.
    return Count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << Count) - 1;
}

// The picture of a list level as it is stored: its class and its stream form.
struct TPictureFields
{
    // Written from ClassName() and handed to DVCreateGraphic on reading, which picks the kind of
    // graphic that then loads Data.
    QString Class;
    QByteArray Data;
};

// Instantiated once with TWriter and once with TMatcher, like the other Visit functions. The
// quoted names are what the stream holds, so renaming one turns the property into an unknown one
// in data already stored.
template <typename V> void VisitPicture(V& v, TPictureFields& p)
{
    v.Field("Class", p.Class);
    v.Field("Data", p.Data);
}

// One picture of a list level's image list as it is stored: the list's tag and the picture's
// bitmap file.
struct TListPictureFields
{
    // Every picture of one list repeats the same tag; the reader uses that of the first.
    int Tag = 0;
    QByteArray Bitmap;
};

template <typename V> void VisitListPicture(V& v, TListPictureFields& p)
{
    v.Field("Tag", p.Tag);
    v.Field("Bitmap", p.Bitmap);
}

// Properties behind accessors go through Prop, RangedProp or SetProp with a setter. The writer
// ignores the setter; the matcher calls it only for the property it has just claimed.
template <typename V> void VisitMarkerFont(V& v, TDVMarkerFont& f)
{
    v.Prop("Name", f.Name(), [&](const QString& x) { f.SetName(x); });
    // The resolution first: setting it recomputes the height.
    v.RangedProp("PixelsPerInch", f.PixelsPerInch(), 1, MaxPixelsPerInch, [&](int x) { f.SetPixelsPerInch(x); });
    v.RangedProp("Height", f.Height(), -MaxFontHeight, MaxFontHeight, [&](int x) { f.SetHeight(x); });
    // The 4 is the number of members, not the last one: the reader keeps the bits of Members(4) =
    // 15.
    v.SetProp("Style", f.Style(), 4, [&](TFontStyles x) { f.SetStyle(x); });
    v.Prop("Stretch", f.Stretch(), [&](int x) { f.SetStretch(x); });
    v.Prop("Color", f.Color(), [&](int x) { f.SetColor(x); });
    v.Prop("Charset", f.Charset(), [&](int x) { f.SetCharset(x); });
    v.Ranged("Pitch", f.Pitch, 0, 2);
}

template <typename V> void VisitTab(V& v, TDVTabInfo& t)
{
    v.Prop("Position", t.Position(), [&](int x) { t.SetPosition(x); });
    v.Field("Leader", t.Leader);
    // Enum takes the last member, here dvtaCenter, as the highest value the reader accepts. A
    // member added after it must replace it here, or stored values of the new member fail the
    // reading.
    v.Enum("Align", t.Align, dvtaCenter);
}

template <typename V> void VisitLevel(V& v, TDVListLevel& l)
{
    v.Enum("ListType", l.ListType, dvlstUnicodeBullet);
    // Must come before ImageListPictures: when the pictures are read, the level already has the
    // program's own list if there is one, and the stored pictures are then not used.
    v.ImageList("ImageList", l.ImageList);
    v.ImageListPictures("ImageListPictures", l);
    v.Field("ImageIndex", l.ImageIndex);
    v.Field("FormatString", l.FormatString);
    v.Field("FormatStringW", l.FormatStringW);
    v.Field("LeftIndent", l.LeftIndent);
    v.Field("FirstIndent", l.FirstIndent);
    v.Field("MarkerIndent", l.MarkerIndent);
    v.Enum("MarkerAlignment", l.MarkerAlignment, dvmaCenter);
    v.Set("Options", l.Options, 3);
    v.Field("StartFrom", l.StartFrom);
    // The last two properties are nested collections that are left out when the level has no
    // picture or no assigned font.
    v.Picture("Picture", l);
    v.MarkerFont("Font", l);
}

// Shared by every kind of style and visited first. The numbers are stored as they are; a base
// style may come later in the collection, so nothing here checks that it exists.
template <typename V> void VisitCommon(V& v, TCustomDVInfo& s)
{
    v.Prop("StyleName", s.StyleName(), [&](const QString& x) { s.SetStyleName(x); });
    v.Prop("BaseStyleNo", s.BaseStyleNo(), [&](int x) { s.SetBaseStyleNo(x); });
    v.Prop("Standard", s.Standard(), [&](bool x) { s.SetStandard(x); });
    v.Prop("StyleTemplateId", s.StyleTemplateId(), [&](int x) { s.SetStyleTemplateId(x); });
}

// The order of the calls fixes only the order of writing. The reader offers each stored property
// to all of them, so it accepts any order and leaves a field alone when its property is absent.
template <typename V> void VisitTextStyle(V& v, TFontInfo& s)
{
    VisitCommon(v, s);
    v.Enum("BiDiMode", s.BiDiMode, dvbdRightToLeft);
    v.Field("Jump", s.Jump);
    v.Field("JumpCursor", s.JumpCursor);
    v.Field("FontName", s.FontName);
    v.Ranged("Size", s.Size, -DVMaxFontSize, DVMaxFontSize);
    v.Field("Color", s.Color);
    v.Field("BackColor", s.BackColor);
    v.Field("HoverColor", s.HoverColor);
    v.Field("HoverBackColor", s.HoverBackColor);
    v.Field("UnderlineColor", s.UnderlineColor);
    v.Field("HoverUnderlineColor", s.HoverUnderlineColor);
    v.Enum("UnderlineType", s.UnderlineType, dvutThickDashDotDotted);
    v.Set("HoverEffects", s.HoverEffects, 1);
    v.Set("Style", s.Style, 4);
    v.Set("StyleEx", s.StyleEx, 2);
    v.Field("VShift", s.VShift);
    v.Ranged("Charset", s.Charset, 0, 255);
    // Counts written as last member + 1 grow only when that last member is changed here. A member
    // added behind it would be written, but its bit would be masked out on reading.
    v.Set("Protection", s.Protection, dvprStickToBottom + 1);
    v.Set("Options", s.Options, 2);
    v.Field("CharScale", s.CharScale);
    v.Field("CharSpacing", s.CharSpacing);
    v.Enum("SubSuperScriptType", s.SubSuperScriptType, dvsssSuperScript);
    v.Field("Unicode", s.Unicode);
    v.Field("NextStyleNo", s.NextStyleNo);
    v.Set("ModifiedProperties", s.ModifiedProperties, dvfiCustom + 1);
}

template <typename V> void VisitParaStyle(V& v, TParaInfo& s)
{
    VisitCommon(v, s);
    v.Field("FirstIndent", s.FirstIndent);
    v.Field("LeftIndent", s.LeftIndent);
    v.Field("RightIndent", s.RightIndent);
    v.Field("SpaceBefore", s.SpaceBefore);
    v.Field("SpaceAfter", s.SpaceAfter);
    v.Field("LineSpacing", s.LineSpacing);
    v.Enum("LineSpacingType", s.LineSpacingType, dvlsLineHeightExact);
    v.Enum("Alignment", s.Alignment, dvaJustify);
    // Border and background are flattened into properties of their own with prefixed names, which
    // keeps them from using up a level of nesting.
    v.Field("BorderColor", s.Border.Color);
    v.Enum("BorderStyle", s.Border.Style, dvbThickOutside);
    v.Field("BorderWidth", s.Border.Width);
    v.Field("BorderInternalWidth", s.Border.InternalWidth);
    v.Field("BorderVisibleLeft", s.Border.VisibleBorders.Left);
    v.Field("BorderVisibleTop", s.Border.VisibleBorders.Top);
    v.Field("BorderVisibleRight", s.Border.VisibleBorders.Right);
    v.Field("BorderVisibleBottom", s.Border.VisibleBorders.Bottom);
    v.Field("BorderOffsetLeft", s.Border.BorderOffsets.Left);
    v.Field("BorderOffsetTop", s.Border.BorderOffsets.Top);
    v.Field("BorderOffsetRight", s.Border.BorderOffsets.Right);
    v.Field("BorderOffsetBottom", s.Border.BorderOffsets.Bottom);
    v.Field("BackgroundColor", s.Background.Color);
    v.Field("BackgroundOffsetLeft", s.Background.BorderOffsets.Left);
    v.Field("BackgroundOffsetTop", s.Background.BorderOffsets.Top);
    v.Field("BackgroundOffsetRight", s.Background.BorderOffsets.Right);
    v.Field("BackgroundOffsetBottom", s.Background.BorderOffsets.Bottom);
    v.Set("Options", s.Options, dvpaoWidowOrphanControl + 1);
    v.Enum("BiDiMode", s.BiDiMode, dvbdRightToLeft);
    v.Tabs("Tabs", s.Tabs);
    v.Field("NextParaNo", s.NextParaNo);
    v.Field("DefStyleNo", s.DefStyleNo);
    // The masks of all known properties, one for each of the two stored words. Bits outside them
    // are dropped on reading.
    const auto props1 = std::int64_t(DVParaProperties1Of(DVAllParaInfoProperties));
    const auto props2 = std::int64_t(DVParaProperties2Of(DVAllParaInfoProperties));
    // The cast to std::uint32_t keeps a stored value with its top bit set from being
    // sign-extended: -1 becomes 0xFFFFFFFF before the 64-bit mask is applied, not 64 set bits.
    v.Prop("ModifiedProperties1", int(s.ModifiedProperties1),
        [&](int x) { s.ModifiedProperties1 = TDVParaInfoProperties1(std::uint32_t(x) & props1); });
    v.Prop("ModifiedProperties2", int(s.ModifiedProperties2),
        [&](int x) { s.ModifiedProperties2 = TDVParaInfoProperties2(std::uint32_t(x) & props2); });
}

template <typename V> void VisitListStyle(V& v, TDVListInfo& s)
{
    VisitCommon(v, s);
    v.Field("OneLevelPreview", s.OneLevelPreview);
    v.Prop("ListID", s.ListID(), [&](int x) { s.SetListID(x); });
    // Levels are the first nested collection below a style (depth 1); their pictures and marker
    // fonts form the second (depth 2), which is the limit set by MaxDepth.
    v.Levels("Levels", s.Levels);
}

// Chooses the list of properties by the run-time class of the style. A style of none of the three
// classes is stored with the common properties alone.
template <typename V> void VisitStyle(V& v, TCustomDVInfo& s)
{
    if (auto* text = dynamic_cast<TFontInfo*>(&s))
        VisitTextStyle(v, *text);
    else if (auto* para = dynamic_cast<TParaInfo*>(&s))
        VisitParaStyle(v, *para);
    else if (auto* list = dynamic_cast<TDVListInfo*>(&s))
        VisitListStyle(v, *list);
    else
        VisitCommon(v, s);
}

// A function template cannot be passed as an argument by its bare name. These generic lambdas can,
// and each picks the instantiation for the writer or the matcher it is called with.
const auto AnyStyle = [](auto& v, TCustomDVInfo& s) { VisitStyle(v, s); };
const auto AnyTab = [](auto& v, TDVTabInfo& t) { VisitTab(v, t); };
const auto AnyLevel = [](auto& v, TDVListLevel& l) { VisitLevel(v, l); };
const auto AnyMarkerFont = [](auto& v, TDVMarkerFont& f) { VisitMarkerFont(v, f); };
const auto AnyPicture = [](auto& v, TPictureFields& p) { VisitPicture(v, p); };
const auto AnyListPicture = [](auto& v, TListPictureFields& p) { VisitListPicture(v, p); };

// Offers the same set of methods as TMatcher, because the Visit functions call both through one
// template parameter. A new kind of property needs a method in each class with matching
// parameters.
class TWriter
{
public:
    QByteArray Out;

    // The overloads choose the stored type from the type of the field. The references are
    // non-const only to match the reader's signatures; nothing is changed through them.
    void Field(const char* Name, int& Value) { Int(Name, Value); }
    // There is no type of its own for bool: it is stored as the 32-bit integer 1 or 0.
    void Field(const char* Name, bool& Value) { Int(Name, Value ? 1 : 0); }
    void Field(const char* Name, QString& Value) { Bytes(Name, StringType, DVUWideToRaw(Value)); }
    void Field(const char* Name, QByteArray& Value) { Bytes(Name, BytesType, Value); }
    // What the reader takes: a value beyond the range is written as its nearer end.
    void Ranged(const char* Name, int& Value, int Low, int High) { Int(Name, std::clamp(Value, Low, High)); }
    template <typename F> void RangedProp(const char* Name, int Value, int Low, int High, F) { Ranged(Name, Value, Low, High); }
    template <typename E> void Enum(const char* Name, E& Value, E) { Int(Name, int(Value)); }
    // Writes all bits without using the count; limiting them to known members is left to the
    // reader.
    template <typename E> void Set(const char* Name, TFlagSet<E>& Value, int)
    {
        Head(Name, SetType);
        DVFAppendInt64(Out, std::int64_t(Value.Bits()));
    }
    // Value is taken by value so that the result of a getter becomes a variable that Field's
    // non-const reference can bind to.
    template <typename T, typename F> void Prop(const char* Name, T Value, F) { Field(Name, Value); }
    template <typename E, typename F> void SetProp(const char* Name, TFlagSet<E> Value, int Count, F)
    {
        Set(Name, Value, Count);
    }
    void ImageList(const char* Name, TFreeLink<TImageList>& List)
    {
        // Without a list no property is written, and the reader then leaves the level's list
        // alone.
        if (List)
            Int(Name, List->Tag);
    }
    // The pictures of the image list too, for a reader whose program gives no list for the tag.
    void ImageListPictures(const char* Name, TDVListLevel& Level)
    {
        if (!Level.ImageList)
            return;
        // A list without images still gives a collection, only an empty one; the reader makes no
        // image list from it.
        BeginItems(Name);
        for (int i = 0; i < Level.ImageList->Count(); ++i) {
            TListPictureFields picture{Level.ImageList->Tag, DVWriteBMP(Level.ImageList->Image(i))};
            Item(AnyListPicture, picture);
        }
        EndItems();
    }
    void Tabs(const char* Name, TDVTabInfos& Tabs)
    {
        // Written even when there are no tabs, as the two bytes DVStyleCollectionMark and EndMark,
        // which makes the reader clear the tabs of its paragraph style.
        BeginItems(Name);
        for (int i = 0; i < Tabs.Count(); ++i)
            Item(AnyTab, Tabs[i]);
        EndItems();
    }
    void Levels(const char* Name, TDVListLevelCollection& Levels)
    {
        BeginItems(Name);
        for (int i = 0; i < Levels.Count(); ++i)
            Item(AnyLevel, Levels[i]);
        EndItems();
    }
    void Picture(const char* Name, TDVListLevel& Level)
    {
        if (!Level.HasPicture())
            return;
        // The picture is stored as a collection of exactly one item, so that its class and data
        // are read by the same code as any other nested properties.
        TPictureFields picture{Level.Picture()->ClassName(), DVGraphicStreamForm(*Level.Picture())};
        BeginItems(Name);
        Item(AnyPicture, picture);
        EndItems();
    }
    void MarkerFont(const char* Name, TDVListLevel& Level)
    {
        if (!Level.FontIfAssigned())
            return;
        BeginItems(Name);
        Item(AnyMarkerFont, Level.Font());
        EndItems();
    }

    void BeginCollection() { Out.append(DVStyleCollectionMark); }
    // The EndMark after the properties stands where the length byte of another name would be. A
    // property name must therefore not be empty, or its length 0 would end the item early.
    template <typename T, typename F> void Item(F Visit, T& Object)
    {
        Out.append(char(ItemMark));
        Visit(*this, Object);
        Out.append(char(EndMark));
    }
    void EndItems() { Out.append(char(EndMark)); }

private:
    void Head(const char* Name, std::uint8_t Type)
    {
        // The length has to fit in one byte, so names are limited to 255 characters. "Tag" as an
        // integer becomes 3, 'T', 'a', 'g', 2, followed by the four bytes of the value.
        const size_t length = std::strlen(Name);
        Out.append(char(length)).append(Name, qsizetype(length)).append(char(Type));
    }
    void Int(const char* Name, int Value)
    {
        Head(Name, IntType);
        DVFAppendInt32(Out, Value);
    }
    void Bytes(const char* Name, std::uint8_t Type, const QByteArray& Value)
    {
        Head(Name, Type);
        // The count is in bytes, not characters: a string of 3 UTF-16 units has the count 6.
        DVFAppendInt32(Out, std::int32_t(Value.size()));
        Out.append(Value);
    }
    void BeginItems(const char* Name)
    {
        Head(Name, ItemsType);
        BeginCollection();
    }
};

// Declared ahead because the reading is mutually recursive: ReadItems calls ReadProperties, which
// makes a TMatcher, whose nested properties call ReadItems again.
class TMatcher;
void ReadProperties(TDVFByteReader& R, const TDVStyleStreamContext& C, int Depth,
    const std::function<void(TMatcher&)>& Visit);
void SkipCollection(TDVFByteReader& R, int Depth);

// A nested collection: Add gives the object for the next item, Visit reads its properties.
template <typename TAdd, typename TVisit>
void ReadItems(TDVFByteReader& R, const TDVStyleStreamContext& C, int Depth, TAdd Add, TVisit Visit)
{
    // Depth is 0 for the styles, 1 for tabs and levels, and 2 for pictures and marker fonts.
    // Checking it before anything is read bounds the recursion, whatever the data holds.
    if (Depth > MaxDepth || R.Byte() != std::uint8_t(DVStyleCollectionMark))
        DVFInvalidFormat();
    for (std::uint8_t mark = R.Byte(); mark != EndMark; mark = R.Byte()) {
        if (mark != ItemMark)
            DVFInvalidFormat();
        // The reference has to stay valid only until the item's EndMark, since Add is not called
        // again before that. This is why a vector that may move its elements can supply the
        // objects.
        auto& object = Add();
        ReadProperties(R, C, Depth, [&](TMatcher& m) { Visit(m, object); });
    }
}

// One property just read: its scalar value is taken at once, a nested collection is left for the
// property that claims it.
class TMatcher
{
public:
    TMatcher(TDVFByteReader& R, const TDVStyleStreamContext& C, int Depth, QByteArray Name, std::uint8_t Type)
        : FReader(R), FContext(C), FDepth(Depth), FName(std::move(Name)), FType(Type)
    {
        // Scalar values are consumed here even if nobody claims them, so the reader already stands
        // at the next property. A value of an unknown type has no known length and cannot be
        // passed over, so it fails the reading.
        switch (Type) {
        case IntType: FInt = R.Int32(); break;
        case SetType: FBits = std::uint64_t(R.Int64()); break;
        case StringType:
        case BytesType:
            FBytes = R.Bytes(R.Int32());
            // UTF-16 takes two bytes a unit, so an odd count cannot be text.
            if (Type == StringType && FBytes.size() % 2 != 0)
                DVFInvalidFormat();
            break;
        case ItemsType: break;
        default: DVFInvalidFormat();
        }
    }

    bool Matched() const { return FMatched; }
    // Passes over a value no property claimed.
    void Skip()
    {
        // Only a nested collection is still unread at this point. Left there, its first byte would
        // be taken for the length of the next name.
        if (FType == ItemsType)
            SkipCollection(FReader, FDepth + 1);
    }

    void Field(const char* Name, int& Value)
    {
        if (Take(Name, IntType))
            Value = FInt;
    }
    void Field(const char* Name, bool& Value)
    {
        // Any value other than 0 counts as true.
        if (Take(Name, IntType))
            Value = FInt != 0;
    }
    void Field(const char* Name, QString& Value)
    {
        if (Take(Name, StringType))
            Value = DVURawToWide(FBytes);
    }
    void Field(const char* Name, QByteArray& Value)
    {
        if (Take(Name, BytesType))
            Value = FBytes;
    }
    void Ranged(const char* Name, int& Value, int Low, int High)
    {
        if (!Take(Name, IntType))
            return;
        // The reader refuses what the writer would have clamped: with the range 0 to 255, a stored
        // 300 is damage, not 255.
        if (FInt < Low || FInt > High)
            DVFInvalidFormat();
        Value = FInt;
    }
    template <typename E> void Enum(const char* Name, E& Value, E Last)
    {
        // When the name is not this one's, v keeps the current value and is converted back
        // unchanged; the range applies only to a value that was taken.
        int v = int(Value);
        Ranged(Name, v, 0, int(Last));
        Value = E(v);
    }
    template <typename E> void Set(const char* Name, TFlagSet<E>& Value, int Count)
    {
        // Unknown members are dropped instead of failing the reading: with Count 2, stored bits
        // 101 become 001.
        if (Take(Name, SetType))
            Value = TFlagSet<E>::FromBits(FBits & Members(Count));
    }
    template <typename T, typename F> void Prop(const char* Name, T Value, F Setter)
    {
        // Visit goes on through the remaining properties after a match, with FMatched already
        // true. Comparing before and after makes sure that only the call that claimed the property
        // runs its setter; the later ones would otherwise set their current values again.
        const bool before = FMatched;
        Field(Name, Value);
        if (!before && FMatched)
            Setter(Value);
    }
    template <typename F> void RangedProp(const char* Name, int Value, int Low, int High, F Setter)
    {
        const bool before = FMatched;
        Ranged(Name, Value, Low, High);
        if (!before && FMatched)
            Setter(Value);
    }
    template <typename E, typename F> void SetProp(const char* Name, TFlagSet<E> Value, int Count, F Setter)
    {
        const bool before = FMatched;
        Set(Name, Value, Count);
        if (!before && FMatched)
            Setter(Value);
    }
    void ImageList(const char* Name, TFreeLink<TImageList>& List)
    {
        // The level's list is replaced even when the program gives none for the tag, or no
        // callback is set: it then becomes null, which lets ImageListPictures fill it.
        if (Take(Name, IntType))
            List = FContext.ImageListNeeded ? FContext.ImageListNeeded(FInt) : nullptr;
    }
    // A level whose program gave no image list for its tag gets one of the pictures stored.
    void ImageListPictures(const char* Name, TDVListLevel& Level)
    {
        if (!Take(Name, ItemsType))
            return;
        // The pictures are read even if the level already has a list. The property is claimed by
        // now, so Skip will not run, and its bytes have to be consumed here.
        std::vector<TListPictureFields> pictures;
        ReadItems(FReader, FContext, FDepth + 1, [&]() -> TListPictureFields& { return pictures.emplace_back(); },
            AnyListPicture);
        if (Level.ImageList || pictures.empty())
            return;
        QList<QImage> images;
        for (const TListPictureFields& picture : pictures) {
            try {
                images.append(DVReadBMP(picture.Bitmap));
            } catch (const EInvalidGraphic&) {
                if (!FContext.InvalidPicture)
                    throw;
                images.append(FContext.InvalidPicture()->ToImage());
            }
        }
        Level.ImageList = DVSharedImageList(images, false, pictures.front().Tag);
    }
    void Tabs(const char* Name, TDVTabInfos& Tabs)
    {
        if (!Take(Name, ItemsType))
            return;
        // The stored tabs replace those the style already had. The same goes for levels below.
        Tabs.Clear();
        ReadItems(FReader, FContext, FDepth + 1, [&]() -> TDVTabInfo& { return Tabs.Add(); }, AnyTab);
    }
    void Levels(const char* Name, TDVListLevelCollection& Levels)
    {
        if (!Take(Name, ItemsType))
            return;
        Levels.Clear();
        ReadItems(FReader, FContext, FDepth + 1, [&]() -> TDVListLevel& { return Levels.Add(); }, AnyLevel);
    }
    void Picture(const char* Name, TDVListLevel& Level)
    {
        if (!Take(Name, ItemsType))
            return;
        TPictureFields picture;
        // One object serves every item, so if there were several, later values would overwrite
        // earlier ones.
        ReadItems(FReader, FContext, FDepth + 1, [&]() -> TPictureFields& { return picture; }, AnyPicture);
        std::unique_ptr<TDVGraphic> graphic = DVCreateGraphic(picture.Class);
        if (!graphic) {
            // A class that cannot be created is reported like an unknown property, and the level's
            // picture is left as it was. The data has been read already, so reading can go on.
            if (FContext.UnknownProperty)
                FContext.UnknownProperty();
            return;
        }
        try {
            DVLoadGraphicFromBytes(*graphic, picture.Data);
        } catch (const EInvalidGraphic&) {
            if (!FContext.InvalidPicture)
                throw;
            graphic = FContext.InvalidPicture();
        }
        // Ownership stays with graphic, which destroys the object when the method returns.
        Level.SetPicture(graphic.get());
    }
    void MarkerFont(const char* Name, TDVListLevel& Level)
    {
        if (!Take(Name, ItemsType))
            return;
        // Drops the font the level had, so that properties absent from the stream do not keep
        // their former values.
        Level.SetFont(nullptr);
        ReadItems(FReader, FContext, FDepth + 1, [&]() -> TDVMarkerFont& { return Level.Font(); }, AnyMarkerFont);
    }

private:
    // Claims the property when the name is this one's; the same name with another type is damage.
    bool Take(const char* Name, std::uint8_t Type)
    {
        // Once claimed, a property is closed to all later calls of the same visit, which return at
        // once.
        if (FMatched || FName != Name)
            return false;
        if (FType != Type)
            DVFInvalidFormat();
        FMatched = true;
        return true;
    }

    // Shared by all matchers and loops of one reading: whatever a nested collection consumes moves
    // the position for its callers too.
    TDVFByteReader& FReader;
    const TDVStyleStreamContext& FContext;
    // The depth of the collection whose item this property belongs to; a collection inside it is
    // read at FDepth + 1.
    int FDepth;
    QByteArray FName;
    std::uint8_t FType;
    bool FMatched = false;
    // Of FInt, FBits and FBytes only the one that fits FType is filled; for a nested collection
    // none is.
    int FInt = 0;
    std::uint64_t FBits = 0;
    QByteArray FBytes;
};

void ReadProperties(TDVFByteReader& R, const TDVStyleStreamContext& C, int Depth,
    const std::function<void(TMatcher&)>& Visit)
{
    for (std::uint8_t length = R.Byte(); length != EndMark; length = R.Byte()) {
        // The name is read in a statement of its own because the order in which function arguments
        // are evaluated is not fixed: the type byte must be read after it.
        QByteArray name = R.Bytes(length);
        TMatcher matcher(R, C, Depth, std::move(name), R.Byte());
        Visit(matcher);
        if (!matcher.Matched()) {
            matcher.Skip();
            if (C.UnknownProperty)
                C.UnknownProperty();
        }
    }
}

void SkipCollection(TDVFByteReader& R, int Depth)
{
    // With an empty context, nothing inside the skipped collection is reported; the caller reports
    // the outer property once. The visitor claims nothing, so deeper collections are skipped
    // through TMatcher::Skip, still under the depth limit.
    const TDVStyleStreamContext none;
    struct TNothing { };
    TNothing nothing;
    ReadItems(R, none, Depth, [&]() -> TNothing& { return nothing; }, [](TMatcher&, TNothing&) { });
}

} // namespace

// An empty collection gives two bytes, DVStyleCollectionMark and EndMark. Item returns a non-const
// reference even from a const collection, which lets the shared Visit functions take the styles.
QByteArray DVStyleCollectionToBytes(const TCustomDVInfos& Styles)
{
    TWriter writer;
    writer.BeginCollection();
    for (int i = 0; i < Styles.Count(); ++i)
        writer.Item(AnyStyle, Styles.Item(i));
    writer.EndItems();
    return writer.Out;
}

void DVStyleCollectionFromBytes(const QByteArray& Bytes, TCustomDVInfos& Styles, const TDVStyleStreamContext& Context)
{
    TDVFByteReader reader(Bytes);
    // The old styles are gone before the first byte is checked, so they do not survive a failed
    // reading.
    Styles.Clear();
    ReadItems(reader, Context, 0, [&]() -> TCustomDVInfo& { return Styles.AddItem(); }, AnyStyle);
    // Bytes after the final EndMark count as damage too.
    if (!reader.AtEnd())
        DVFInvalidFormat();
}
