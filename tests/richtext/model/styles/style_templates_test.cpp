// Style templates: default names, the Normal template, parent chains, applying, excluding, circular parents.
#include "style_fixture.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/styles/style_sheet.h"

using TemplateTest = StyleTest;

TEST_F(TemplateTest, DefaultNamesAndTheNormalTemplate)
{
    TDVStyle sheet;
    TDVStyleTemplateCollection& templates = sheet.StyleTemplates();
    TDVStyleTemplate& first = templates.Add();
    TDVStyleTemplate& second = templates.Add();
    EXPECT_EQ(first.Name(), "Style 1");
    EXPECT_EQ(second.Name(), "Style 2");
    // The renamed template takes the name that a count of three would give next, so the following
    // Add has to skip it and arrives at "Style 4". Default names therefore depend on the names in
    // use and not just on the number of templates.
    second.SetName("Style 3");
    EXPECT_EQ(templates.Add().Name(), "Style 4");
    EXPECT_EQ(templates.FindByName("Style 3"), 1);
    // The search is case sensitive, and a miss gives -1. A hit gives the index in the collection,
    // as FindById does below: id 1001 is found at index 1.
    EXPECT_EQ(templates.FindByName("style 3"), -1);

    // The Normal template is looked up by its current name, so renaming a template is enough to
    // make it Normal or to end that role. Without one the result is null.
    EXPECT_EQ(templates.NormalStyleTemplate(), nullptr);
    first.SetName("Normal");
    EXPECT_EQ(templates.NormalStyleTemplate(), &first);
    first.SetName("Body");
    EXPECT_EQ(templates.NormalStyleTemplate(), nullptr);

    // Ids are drawn once, unique and positive.
    EXPECT_EQ(first.Id(), 1000);
    EXPECT_EQ(second.Id(), 1001);
    EXPECT_EQ(templates.FindById(1001), 1);
    templates.Sort();
    EXPECT_EQ(templates.AssignToStrings(), QStringList({"Body", "Style 3", "Style 4"}));

    // Parts refuse the general style fields.
    EXPECT_THROW(first.TextStyle().SetStyleName("x"), EDocViewError);
    // The message matters here as well as the type, so the exception is caught by hand. FAIL()
    // covers the case where nothing is thrown.
    try {
        first.ParaStyle().SetBaseStyleNo(1);
        FAIL();
    } catch (const EDocViewError& e) {
        EXPECT_STREQ(e.what(), "This property is not valid here");
    }
}

TEST_F(TemplateTest, CircularParentsAreRefused)
{
    TDVStyle sheet;
    TDVStyleTemplate& a = sheet.StyleTemplates().Add();
    TDVStyleTemplate& b = sheet.StyleTemplates().Add();
    TDVStyleTemplate& c = sheet.StyleTemplates().Add();
    // Links are made by id and Parent() turns them into objects. After these two calls the chain
    // is c under a under b.
    a.SetParentId(b.Id());
    c.SetParentId(a.Id());
    EXPECT_EQ(a.Parent(), &b);
    EXPECT_EQ(b.Children(), std::vector<TDVStyleTemplate*>({&a}));
    // Ancestry reaches past the direct parent: b is only the parent of a, yet it counts as an
    // ancestor of c.
    EXPECT_TRUE(b.IsAncestorFor(&c));
    EXPECT_FALSE(c.IsAncestorFor(&b));
    try {
        // Putting b under c would close the ring b, c, a, b. The check has to follow the whole
        // chain, because c is not a direct child of b.
        b.SetParentId(c.Id());
        FAIL();
    } catch (const EDocViewError& e) {
        EXPECT_STREQ(e.what(), "Circular references are not allowed");
    }
    EXPECT_EQ(b.ParentId(), -1);
    EXPECT_EQ(b.Parent(), nullptr);
    // A template can't be its own parent either. Before this call a had b as its parent, and
    // afterwards it has none: a refused id clears the link and does not bring back the old one.
    EXPECT_THROW(a.SetParentId(a.Id()), EDocViewError);
    EXPECT_EQ(a.Parent(), nullptr);

    // Deleting a parent leaves its children without one.
    c.SetParentId(b.Id());
    // c was moved directly under b, so this deletion is what resets its parent id to -1. The
    // reference b must not be used from here on.
    sheet.StyleTemplates().Delete(sheet.StyleTemplates().IndexOf(&b));
    EXPECT_EQ(c.ParentId(), -1);
    EXPECT_EQ(c.Parent(), nullptr);
}

TEST_F(TemplateTest, ApplyingWalksTheParentChainAndKeepsModifiedProperties)
{
    TDVStyle sheet;
    TDVStyleTemplateCollection& templates = sheet.StyleTemplates();
    TDVStyleTemplate& base = templates.Add();
    base.TextStyle().FontName = "Georgia";
    base.TextStyle().Size = 14;
    base.TextStyle().Color = clNavy;
    // Only the properties in this set count as defined by the template. A value assigned without
    // its flag would not take part in applying.
    base.ValidTextProperties = {dvfiFontName, dvfiSize, dvfiColor};
    TDVStyleTemplate& heading = templates.Add();
    heading.TextStyle().Size = 20;
    heading.TextStyle().Style = TFontStyle::fsBold;
    heading.ValidTextProperties = {dvfiSize, dvfiBold};
    heading.SetParentId(base.Id());

    TFontInfo& target = sheet.TextStyles()[1];
    target.Color = clRed;
    // The flag, not the red colour itself, tells ApplyToTextStyle that the user changed this
    // property. With false as the last argument flagged properties are left alone.
    target.ModifiedProperties = dvfiColor;
    heading.ApplyToTextStyle(target, nullptr, false);
    EXPECT_EQ(target.Size, 20);          // the template's own value wins over the parent's
    EXPECT_EQ(target.FontName, "Georgia"); // inherited
    EXPECT_TRUE(target.Style.Contains(TFontStyle::fsBold));
    EXPECT_EQ(target.Color, clRed); // changed by the user: kept
    // Applying with false also leaves the style unlinked. Only the call with true below overwrites
    // the colour, empties the modified set and records the template's id.
    EXPECT_EQ(target.StyleTemplateId(), -1);

    heading.ApplyToTextStyle(target, nullptr, true);
    EXPECT_EQ(target.Color, clNavy);
    EXPECT_TRUE(target.ModifiedProperties.Empty());
    EXPECT_EQ(target.StyleTemplateId(), heading.Id());

    // Properties equal to the template's are no longer counted as modified.
    target.ModifiedProperties = {dvfiSize, dvfiColor, dvfiItalic};
    // Size is still 20, equal to the heading's own value, so its flag goes. Green differs from the
    // inherited navy and stays flagged. Italic stays too, since neither template in the chain
    // defines it.
    target.Color = clGreen;
    heading.ExcludeUnmodifiedTextStyleProperties(target, DVAllFontInfoProperties);
    EXPECT_EQ(target.ModifiedProperties, TDVFontInfoProperties({dvfiColor, dvfiItalic}));

    // Paragraph templates, with the rest taken from paragraph style 0.
    sheet.ParaStyles()[0].SpaceAfter = 7;
    TDVStyleTemplate& quote = templates.Add();
    quote.ParaStyle().LeftIndent = 30;
    // The indent is the one property this template defines, so SpaceAfter and Alignment in the
    // result must come from elsewhere.
    quote.ValidParaProperties1 = DVParaProperties1Of(dvpiLeftIndent);
    TParaInfo& para = sheet.ParaStyles()[1];
    quote.ApplyToParaStyle(para, true);
    EXPECT_EQ(para.LeftIndent, 30);
    EXPECT_EQ(para.SpaceAfter, 7);
    EXPECT_EQ(para.Alignment, dvaLeft); // from style 0 too
    EXPECT_EQ(para.StyleTemplateId(), quote.Id());
}

TEST_F(TemplateTest, ClearingFormats)
{
    TDVStyle sheet;
    TFontInfo style;
    style.Size = 30;
    style.ModifiedProperties = dvfiSize;
    // The collection is empty, so 5 belongs to no template. Clearing must still reset it to -1.
    style.SetStyleTemplateId(5);
    sheet.StyleTemplates().ClearTextFormat(style, nullptr);
    EXPECT_EQ(style.Size, 10);
    EXPECT_TRUE(style.ModifiedProperties.Empty());
    EXPECT_EQ(style.StyleTemplateId(), -1);

    TDVStyleTemplate& normal = sheet.StyleTemplates().Add();
    normal.SetName("Normal");
    normal.TextStyle().Size = 11;
    normal.ValidTextProperties = dvfiSize;
    // The same style is cleared again, now with a Normal template present: its size 11 replaces
    // the 10 of the first clearing, and the style becomes linked to it.
    sheet.StyleTemplates().ClearTextFormat(style, nullptr);
    EXPECT_EQ(style.Size, 11);
    EXPECT_EQ(style.StyleTemplateId(), normal.Id());
}

TEST_F(TemplateTest, CopiedCollectionsKeepTheirParentLinks)
{
    TDVStyle source, target;
    TDVStyleTemplate& parent = source.StyleTemplates().Add();
    TDVStyleTemplate& child = source.StyleTemplates().Add();
    child.SetParentId(parent.Id());
    // With true the copies keep the source's ids. The parent found must be the target's own copy,
    // never the object in the source.
    target.StyleTemplates().AssignStyleTemplates(source.StyleTemplates(), true);
    EXPECT_EQ(target.StyleTemplates()[0].Id(), parent.Id());
    EXPECT_EQ(target.StyleTemplates()[1].Parent(), &target.StyleTemplates()[0]);
    TDVStyle fresh;
    // Assign gives the copies new ids, so the child's parent id has to be translated to the new id
    // of the copied parent. Names are carried over unchanged.
    fresh.StyleTemplates().Assign(source.StyleTemplates());
    EXPECT_NE(fresh.StyleTemplates()[0].Id(), parent.Id());
    EXPECT_EQ(fresh.StyleTemplates()[1].Parent(), &fresh.StyleTemplates()[0]);
    EXPECT_EQ(fresh.StyleTemplates()[1].Name(), "Style 2");
}
