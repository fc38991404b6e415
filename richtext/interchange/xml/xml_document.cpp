/*
 * Reads document XML into a detached document and a copied style sheet, applies that result to a
 * target, and writes a range of items back as XML. XMLToDocView drives the reading:
 * XMLReadDocument builds the whole result first, then the tag kind, styles, items and print
 * margins are handed over in that order. An error while parsing sections therefore leaves the
 * target untouched. DocViewToXML goes the other way, collecting bullets before the items that
 * refer to them by number.
 */
#include "richtext/interchange/xml/xml_document.h"

#include "richtext/model/document/dv_print_margins.h"
#include "richtext/interchange/xml/xml_bullets.h"
#include "richtext/interchange/xml/xml_item_reader.h"
#include "richtext/interchange/xml/xml_pictures.h"
#include "richtext/interchange/xml/xml_styles.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/interchange/xml/xml_values.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/storage/reading_cell_count.h"
#include "richtext/model/styles/style_sheet.h"

namespace {

// Copies a list collection with the identities of its lists.
void AssignLists(TDVListInfos& Target, const TDVListInfos& Source)
{
    // The flag is raised just for the Assign, so that list identities come across, and then put
    // back to the target's own setting.
    const bool allowIds = Target.DocViewAllowAssignListID;
    Target.DocViewAllowAssignListID = true;
    Target.Assign(Source);
    Target.DocViewAllowAssignListID = allowIds;
}

// The parts of a sheet that reading uses or changes.
std::unique_ptr<TDVStyle> CopySheet(const TDVStyle& Sheet)
{
    // Made with the same style classes as Sheet. Reading changes this copy, while Sheet stays as
    // it was until XMLTakeStyles.
    auto copy = std::make_unique<TDVStyle>(Sheet.Classes());
    copy->SetTextStyles(Sheet.TextStyles());
    copy->SetParaStyles(Sheet.ParaStyles());
    AssignLists(copy->ListStyles(), Sheet.ListStyles());
    copy->InactiveSelColor = Sheet.InactiveSelColor;
    copy->InactiveSelTextColor = Sheet.InactiveSelTextColor;
    copy->DefCodePage = Sheet.DefCodePage;
    copy->DefUnicodeStyle = Sheet.DefUnicodeStyle;
    return copy;
}

// Appends the styles of Source beyond the first Count of Target.
void AppendTail(TCustomDVInfos& Target, const TCustomDVInfos& Source)
{
    // Copied styles land at the index they have in Source: with 5 styles in Target and 7 in
    // Source, 5 and 6 are added. Nothing happens when Source is no longer than Target.
    for (int i = Target.Count(); i < Source.Count(); ++i)
        Target.AddItem().Assign(Source.Item(i));
}

} // namespace

// Defined here because the header only declares TDVStyle and TDVRootData, and the unique_ptr
// members need the complete types to destroy them.
TDVXMLReadResult::TDVXMLReadResult() = default;
TDVXMLReadResult::~TDVXMLReadResult() = default;

std::unique_ptr<TDVXMLReadResult> XMLReadDocument(const TXMLTag& Root, const TDVStyle& Sheet, bool TagsArePChars,
    QWidget* ParentControl, const TDVXMLReadParams& Params)
{
    // A document cut off is damaged: what it still holds is not loaded.
    if (const TXMLTree* tree = Root.Root; tree && tree->EndsInside(Root))
        throw EDocViewXMLError("The document is damaged: it ends inside element \""
            + tree->UnclosedElement()->Name.toStdString() + "\"");
    auto result = std::make_unique<TDVXMLReadResult>();
    result->Sheet = CopySheet(Sheet);
    // The document is built on the copied sheet. Sheet is declared before Document in the result,
    // so the document is destroyed first, while its sheet still exists.
    result->Document = std::make_unique<TDVRootData>(result->Sheet.get());
    result->Document->ParentControl = ParentControl;
    result->Document->Options.Set(dvoTagsArePChars, TagsArePChars);
    result->StyleLoadingMode = Params.StyleLoadingMode;

    // Pictures that cannot be decoded show the invalid picture of the sheet the document is for.
    TDVXMLInvalidPictures pictures(&Sheet);
    TDVXMLStyleMaps maps;
    const TXMLTag* style = Root.Items.FindTagOfName("style");
    // Runs before the items are read, because the item reader receives both maps and the changed
    // sheet. The call is made even when there is no style element and style is null.
    XMLReadStyles(style, *result->Sheet, Params.StyleLoadingMode, maps, pictures);
    result->StylesRead = style && Params.StyleLoadingMode != slmIgnore;

    TImgListList imageLists;
    if (const TXMLTag* bullets = Root.Items.FindTagOfName("bullets"))
        imageLists.LoadFromXML(*bullets, pictures);

    if (Params.LoadPrint && Params.Print)
        if (const TXMLTag* print = Root.Items.FindTagOfName("print")) {
            // Starts from the current margins and reads into this copy, so Params.Print itself
            // does not change.
            TDVXMLPrintMargins margins = TDVXMLPrintMargins::From(*Params.Print);
            XMLReadPrint(*print, margins);
            result->Print = margins;
        }

    const TXMLTag* document = Root.Items.FindTagOfName("document");
    if (!document) {
        // Styles and print margins read so far stay in the result and can still be applied;
        // ReadLayout is not called and the document stays empty.
        result->Messages = pictures.Messages();
        return result;
    }
    result->HasDocument = true;
    if (Params.LoadTagMode) {
        bool strings = TagsArePChars;
        // TagsArePChars of the result is set just when the attribute could be read; otherwise it
        // stays empty and the target's tag kind remains in force.
        if (XMLReadBool(*document, "stringtags", strings)) {
            result->TagsArePChars = strings;
            result->Document->Options.Set(dvoTagsArePChars, strings);
        }
    }
    if (Params.ReadLayout)
        Params.ReadLayout(*document, pictures);

    TDVXMLReadContext ctx;
    ctx.Data = result->Document.get();
    ctx.Sheet = result->Sheet.get();
    ctx.Maps = &maps;
    ctx.ImageLists = &imageLists;
    ctx.Pictures = &pictures;
    // Taken from the document after stringtags may have changed its option, not from the
    // parameter.
    ctx.TagsArePChars = result->Document->TagsArePChars();
    ctx.OnLoadControl = Params.OnLoadControl;
    ctx.OnUnknownTag = Params.OnUnknownTag;
    // The tables of the whole document, nested ones too, count their cells together.
    const TDVReadingCellCount cells(Params.Into);
    XMLReadItems(*document, ctx, true);
    result->FirstContinuesParagraph = ctx.FirstContinuesParagraph;
    // Fetched after the items, since the item reader reports to the same pictures object.
    result->Messages = pictures.Messages();
    return result;
}

// Sheet must not have gained or lost styles since the read, as the appended tail is found by
// counts. If the copy grew from 5 to 7 styles and Sheet meanwhile grew to 6, just style 6 would be
// appended, and items using 5 would show the wrong one.
void XMLTakeStyles(TDVXMLReadResult& Result, TDVStyle& Sheet)
{
    if (!Result.StylesRead)
        return;
    const TDVStyle& read = *Result.Sheet;
    // The copy started with Sheet's own colours, so this changes nothing unless reading the styles
    // changed them.
    Sheet.InactiveSelColor = read.InactiveSelColor;
    Sheet.InactiveSelTextColor = read.InactiveSelTextColor;
    if (Result.StyleLoadingMode == slmReplace) {
        Sheet.SetTextStyles(read.TextStyles());
        Sheet.SetParaStyles(read.ParaStyles());
        AssignLists(Sheet.ListStyles(), read.ListStyles());
        return;
    }
    // Merging and mapping only append styles.
    AppendTail(Sheet.TextStyles(), read.TextStyles());
    AppendTail(Sheet.ParaStyles(), read.ParaStyles());
    // Same flag as in AssignLists, needed here because the list styles are appended one by one.
    const bool allowIds = Sheet.ListStyles().DocViewAllowAssignListID;
    Sheet.ListStyles().DocViewAllowAssignListID = true;
    AppendTail(Sheet.ListStyles(), read.ListStyles());
    Sheet.ListStyles().DocViewAllowAssignListID = allowIds;
}

void XMLTakeItems(TDVXMLReadResult& Result, TCustomDVData& Target)
{
    TDVRootData& read = *Result.Document;
    if (read.ItemCount() == 0)
        return;
    // The first item continues the target's last paragraph when it asked to.
    if (Result.FirstContinuesParagraph && Target.ItemCount() > 0 && !read.GetItem(0)->GetBoolValue(dvbpFullWidth)
        && !read.GetItem(0)->PageBreakBefore())
        read.GetItem(0)->SetSameAsPrev(true);
    // The items go in as they were read: a list marker that ends its paragraph stays so, as it
    // was written.
    Target.DrainReadFrom(&read);
}

QStringList XMLToDocView(TCustomDVData& Data, TDVStyle& Sheet, const TXMLTag& Root, const TDVXMLReadParams& Params,
    IDVPrintMargins* Print)
{
    // The Print argument and Data override whatever Params holds in Print and Into; LoadPrint must
    // still be set for margins to be read.
    TDVXMLReadParams params = Params;
    params.Print = Print;
    params.Into = &Data;
    const std::unique_ptr<TDVXMLReadResult> result
        = XMLReadDocument(Root, Sheet, Data.TagsArePChars(), Data.GetParentControl(), params);
    // Done before the items move, because Data must already keep tags of the kind they were read
    // with.
    if (result->TagsArePChars) {
        TDVOptions options = Data.GetOptions();
        options.Set(dvoTagsArePChars, *result->TagsArePChars);
        Data.SetOptions(options);
    }
    // Styles go first: the incoming items carry style numbers that may exist in Sheet only after
    // this call.
    XMLTakeStyles(*result, Sheet);
    XMLTakeItems(*result, Data);
    if (result->Print && Print)
        result->Print->ApplyTo(*Print);
    return result->Messages;
}

void DocViewToXML(TCustomDVData& Data, const TDVStyle& Sheet, TXMLTag& Root, const TDVXMLWriteParams& Params,
    int FirstItemNo, int FirstOffs, int LastItemNo, int LastOffs)
{
    const unsigned codePage = Sheet.DefCodePage;
    if (Params.SaveStyles)
        XMLWriteStyles(*XMLAddChild(Root, "style", codePage), Sheet, Params.SaveStyleNames, Params.SaveImgToFiles);
    TBulletList bullets;
    // Works on whole items and ignores FirstOffs and LastOffs. It has to come before
    // XMLWriteItems, which gets these bullets through the context to look up their numbers.
    bullets.Collect(Data, FirstItemNo, LastItemNo);
    if (bullets.Count() > 0)
        bullets.SaveToXML(*XMLAddChild(Root, "bullets", codePage), Params.SaveImgToFiles);
    if (Params.SavePrint && Params.Print)
        XMLWritePrint(*XMLAddChild(Root, "print", codePage), *Params.Print);
    TXMLTag& document = *XMLAddChild(Root, "document", codePage);
    // Written whatever the value, so a reader with LoadTagMode can restore the tag kind.
    XMLWriteBool(document, "stringtags", Data.TagsArePChars());
    if (Params.WriteLayout)
        Params.WriteLayout(document);
    TDVXMLWriteContext ctx;
    ctx.Data = &Data;
    ctx.Sheet = &Sheet;
    ctx.Defaults = Params.Defaults;
    ctx.TagsArePChars = Data.TagsArePChars();
    ctx.UseStyleNames = Params.UseStyleNames;
    ctx.SaveImgToFiles = Params.SaveImgToFiles;
    ctx.SaveLineBreaks = Params.SaveLineBreaks;
    ctx.DrawPieces = Params.DrawPieces;
    ctx.OnSaveControl = Params.OnSaveControl;
    ctx.OnUnknownItem = Params.OnUnknownItem;
    ctx.Bullets = &bullets;
    XMLWriteItems(document, ctx, FirstItemNo, FirstOffs, LastItemNo, LastOffs, true);
}
