/*
 * Checks how items are made from style numbers, and how they guard their paragraph bits, extra
 * properties and DVF header tails. The registry is shared by the whole test program: a class
 * registered for a number in one test stays registered for the tests that run after it. For that
 * reason the test's own class uses -1060, while -999 has to stay unregistered, because the
 * creation test expects no item from it. The option and header tests build their items directly
 * and do not depend on the registry.
 */
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/model/numbering/seq_item.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

class TRegistryTableItem : public TDVRectItemInfo
{
public:
    using TDVRectItemInfo::TDVRectItemInfo;
    // TOtherItem inherits this without overriding it, so a copy made through CreateSame is a
    // TRegistryTableItem even when the source is a TOtherItem.
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TRegistryTableItem>(DVData);
    }
};

// Adds nothing to its base, so only its type can tell the registry that another class is asking
// for the same number.
class TOtherItem : public TRegistryTableItem
{
public:
    using TRegistryTableItem::TRegistryTableItem;
};

// Tries to register one of the two classes and returns the error text, or an empty string when the
// registration is accepted. Only EDocViewError is caught; another exception escapes and fails the
// test.
std::string RegistrationError(int styleNo, bool other)
{
    try {
        if (other)
            DVRegisterItemType<TOtherItem>(styleNo);
        else
            DVRegisterItemType<TRegistryTableItem>(styleNo);
    } catch (const EDocViewError& e) {
        return e.what();
    }
    return {};
}

} // namespace

// Built-in numbers make their classes (list markers, labels and sequence fields included), the
// rest of -1..-12 and unregistered numbers nothing;
// every item comes with its StyleNo and its constructor's defaults.
TEST(ItemRegistry, CreatesItemsByStyleNumber)
{
    // A null Class means that no item may come back. 0 and 2147483647 are the two ends of the
    // non-negative numbers, and both have to give text items.
    const struct
    {
        int StyleNo;
        const std::type_info* Class;
    } cases[] = {
        {0, &typeid(TDVTextItemInfo)},
        {2147483647, &typeid(TDVTextItemInfo)},
        {-1, &typeid(TDVBreakItemInfo)},
        {-3, &typeid(TDVGraphicItemInfo)},
        {-4, &typeid(TDVHotspotItemInfo)},
        {-5, &typeid(TDVControlItemInfo)},
        {-6, &typeid(TDVBulletItemInfo)},
        {-10, &typeid(TDVHotGraphicItemInfo)},
        {-12, &typeid(TDVTabItemInfo)},
        {-11, &typeid(TDVMarkerItemInfo)},
        {-200, &typeid(TDVLabelItemInfo)},
        {-202, &typeid(TDVSeqItemInfo)},
        {-203, &typeid(TDVFootnoteItemInfo)},
        {-204, &typeid(TDVEndnoteItemInfo)},
        {-205, &typeid(TDVNoteReferenceItemInfo)},
        {-2, nullptr},
        {-7, nullptr},
        {-8, nullptr},
        {-9, nullptr},
        {-999, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.StyleNo);
        const std::unique_ptr<TCustomDVItemInfo> item = DVCreateItemByStyleNo(nullptr, c.StyleNo);
        if (!c.Class) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        // typeid on a reference to a polymorphic object gives its dynamic type, so the class must
        // match exactly; a class derived from the expected one would not pass.
        const TCustomDVItemInfo& made = *item;
        EXPECT_EQ(typeid(made), *c.Class);
        EXPECT_EQ(item->StyleNo, c.StyleNo);
    }
    // The casts below are unchecked and rely on -12 and -1 making the classes that the table
    // names.
    const auto tab = DVCreateItemByStyleNo(nullptr, -12);
    EXPECT_EQ(static_cast<TDVTabItemInfo&>(*tab).Spacing, 1);
    const auto line = DVCreateItemByStyleNo(nullptr, -1);
    EXPECT_EQ(static_cast<TDVBreakItemInfo&>(*line).Style, dvbsLine);
    EXPECT_EQ(static_cast<TDVBreakItemInfo&>(*line).LineWidth, 0);
}

TEST(ItemRegistry, RegistrationOfAnotherClassOrABuiltInNumberIsRefused)
{
    const std::string message = "Can't register DocView item type - this StyleNo is already registered";
    // The order matters: the first call claims -1060, the second repeats it with the same class
    // and is accepted, and the third is refused only because the number already belongs to
    // TRegistryTableItem.
    EXPECT_EQ(RegistrationError(-1060, false), "");
    EXPECT_EQ(RegistrationError(-1060, false), "");
    EXPECT_EQ(RegistrationError(-1060, true), message);
    EXPECT_EQ(RegistrationError(-5, false), message);
    // -9 makes no item, yet it cannot be claimed either; the same goes for the non-negative 3.
    EXPECT_EQ(RegistrationError(-9, false), message);
    EXPECT_EQ(RegistrationError(3, false), message);
    // The standard classes are registered under their own keys: registering them again is allowed,
    // another class for their numbers is not.
    EXPECT_NO_THROW(DVRegisterItemType<TDVSeqItemInfo>(-202));
    EXPECT_NO_THROW(DVRegisterItemType<TDVEndnoteItemInfo>(-204));
    EXPECT_EQ(RegistrationError(-200, false), message);
    EXPECT_EQ(RegistrationError(-203, false), message);

    // The refused attempt with TOtherItem must not have replaced the first registration.
    const auto item = DVCreateItemByStyleNo(nullptr, -1060);
    ASSERT_NE(item, nullptr);
    const TCustomDVItemInfo& made = *item;
    EXPECT_EQ(typeid(made), typeid(TRegistryTableItem));
    EXPECT_EQ(item->StyleNo, -1060);
}

// The three paragraph bits stay consistent; a full-width item refuses the line break.
TEST(ItemOptions, ParagraphBitsStayConsistent)
{
    TDVTextItemInfo text(nullptr);
    text.SetPageBreakBefore(true);
    // Setting one of the three bits clears the other two: the page break goes here, the
    // same-as-previous bit at SetBR, and the line break at the second SetPageBreakBefore.
    text.SetSameAsPrev(true);
    EXPECT_EQ(text.ItemOptions, TDVItemOptions{dvioSameAsPrev});
    text.SetBR(true);
    EXPECT_EQ(text.ItemOptions, TDVItemOptions{dvioBR});
    // An item after a line break starts a paragraph only when the argument is true, so the
    // argument decides whether line breaks count.
    EXPECT_FALSE(text.ParaStart(false));
    EXPECT_TRUE(text.ParaStart(true));
    text.SetPageBreakBefore(true);
    EXPECT_EQ(text.ItemOptions, TDVItemOptions{dvioPageBreakBefore});
    EXPECT_TRUE(text.CanBeBorderStart());
    // dvioUnicode is not a paragraph bit. Clearing a bit that is not set must leave both it and
    // the page break alone.
    text.ItemOptions += dvioUnicode;
    text.SetSameAsPrev(false);
    EXPECT_EQ(text.ItemOptions, (TDVItemOptions{dvioPageBreakBefore, dvioUnicode}));

    TDVBreakItemInfo line(nullptr);
    line.SetBR(true);
    EXPECT_FALSE(line.BR());
}

// Extra properties by enumeration and by DVF line: each class answers its own, anything else is
// refused; a value that is not a number counts as 0.
TEST(ItemOptions, ExtraPropertiesAreAnsweredByTheClassesThatKnowThem)
{
    TDVGraphicItemInfo picture(nullptr);
    const struct
    {
        TDVExtraItemProperty Prop;
        int Value;
    } ints[] = {{dvepVShift, -20}, {dvepVShiftAbs, 1}, {dvepImageWidth, 64}, {dvepImageHeight, 48},
        {dvepMinHeightOnPage, 30}, {dvepSpacing, 4}, {dvepResizable, 0}, {dvepDeleteProtect, 1},
        {dvepNoHTMLImageSize, 1}};
    for (const auto& p : ints) {
        SCOPED_TRACE(int(p.Prop));
        EXPECT_TRUE(picture.SetExtraIntProperty(p.Prop, p.Value));
        // A value that is not in the table, so a getter that returns true without writing its
        // result is caught.
        int value = -12345;
        EXPECT_TRUE(picture.GetExtraIntProperty(p.Prop, value));
        EXPECT_EQ(value, p.Value);
    }
    // The properties and the public fields are two ways to the same value; the integer 1 reads as
    // true in DeleteProtect.
    EXPECT_EQ(picture.Spacing, 4);
    EXPECT_TRUE(picture.DeleteProtect);
    EXPECT_TRUE(picture.SetExtraStrProperty(dvespAlt, "Описание"));
    EXPECT_TRUE(picture.SetExtraStrProperty(dvespHint, "hint"));
    QString alt;
    EXPECT_TRUE(picture.GetExtraStrProperty(dvespAlt, alt));
    EXPECT_EQ(alt, "Описание");

    TDVTextItemInfo text(nullptr);
    int value = 0;
    EXPECT_FALSE(text.SetExtraIntProperty(dvepImageWidth, 5));
    EXPECT_FALSE(text.GetExtraIntProperty(dvepSpacing, value));
    EXPECT_FALSE(text.SetExtraStrProperty(dvespAlt, "x"));
    EXPECT_TRUE(text.SetExtraStrProperty(dvespHint, "only the hint"));
    EXPECT_EQ(text.Hint, "only the hint");
    // Only the hint is counted for saving; the refused properties have left nothing behind.
    EXPECT_EQ(text.GetDVFExtraPropertyCount(), 1);

    TDVGraphicItemInfo read(nullptr);
    read.ReadDVFExtraProperty("vshift=abc", true);
    read.ReadDVFExtraProperty("width=120", true);
    // The escape ends at the t, which is not a hex digit; a text starting with a digit or a to f
    // would be taken into it. The byte 1 stands for a line break inside the value and comes back
    // as a carriage return.
    read.ReadDVFExtraProperty("hint=line\x01two", true);
    // A line without an equals sign sets nothing: Spacing stays 1 instead of becoming 0.
    read.ReadDVFExtraProperty("spacing", true);
    EXPECT_EQ(read.VShift, 0);
    EXPECT_EQ(read.ImageWidth, 120);
    EXPECT_EQ(read.Hint, "line\rtwo");
    EXPECT_EQ(read.Spacing, 1);
}

// Header tails of DVF records: alignments and line styles outside their enumerations are refused
// and leave the item as it was; an empty tail gives the defaults.
TEST(ItemOptions, HeaderTailsRefuseEnumerationsOutOfRange)
{
    const struct
    {
        const char* Tail;
        bool Valid;
    } rectTails[] = {{"0", true}, {"4", true}, {"5", false}, {"-1", false}, {"x", false}, {"", true}};
    for (const auto& t : rectTails) {
        SCOPED_TRACE(t.Tail);
        TDVGraphicItemInfo picture(nullptr);
        // Set beforehand so that a refused tail which still wrote an alignment would show.
        picture.VAlign = dvvaAbsMiddle;
        const char* p = t.Tail;
        bool assStyleNameUsed = false;
        EXPECT_EQ(picture.ReadDVFHeaderTail(p, nullptr, false, assStyleNameUsed), t.Valid);
        if (!t.Valid) {
            EXPECT_EQ(picture.VAlign, dvvaAbsMiddle);
        }
    }

    // The second number is the line style, where 4 passes and 5 and -1 do not. As the third number
    // 3 passes and 256 is refused. A tail that stops after two numbers is refused too.
    const struct
    {
        const char* Tail;
        bool Valid;
    } breakTails[] = {{"255 4 3", true}, {"255 5 3", false}, {"255 -1 3", false}, {"255 1 256", false}, {"255 1", false}};
    for (const auto& t : breakTails) {
        SCOPED_TRACE(t.Tail);
        TDVBreakItemInfo line(nullptr, 2, dvbsDotted, 0x00FF00);
        const char* p = t.Tail;
        bool assStyleNameUsed = false;
        EXPECT_EQ(line.ReadDVFHeaderTail(p, nullptr, false, assStyleNameUsed), t.Valid);
        // In "255 1 256" the style is valid by itself and only the last number is wrong, so
        // nothing may be stored in the item until the whole tail has been checked.
        if (!t.Valid) {
            EXPECT_EQ(line.Style, dvbsDotted);
            EXPECT_EQ(line.LineWidth, 2);
        }
    }
    // The line starts with another colour and width than the tail holds, so the saved text can
    // match only if the values were really read.
    TDVBreakItemInfo line(nullptr, 2, dvbsDotted, 0x00FF00);
    const char* p = "255 4 3";
    bool assStyleNameUsed = false;
    line.ReadDVFHeaderTail(p, nullptr, false, assStyleNameUsed);
    EXPECT_EQ(line.SaveDVFHeaderTail(nullptr), "255 4 3");
}
