/*
 * Loads, appends, inserts and saves a document view's content as XML. The public reading methods
 * only choose a kind and narrow down from file to stream to tag, ending in ReadXML; the saving
 * ones pass a selection flag down to SaveXML in the same way. Reading has two phases: Read turns
 * the tags into a separate result, and only then does ReadXML change the control. The meta tag
 * last read is kept in FMeta and written out again on saving. File methods also set BaseFilePath,
 * which the trees made for reading and writing take over.
 */
#include "richtext/docxml/doc_view_xml.h"

#include "platform/event_guard.h"
#include "richtext/docxml/xml_layout.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/fragments/edit_fragments.h"
#include "richtext/interchange/xml/xml_document.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/model/document/dv_print_margins.h"
#include "richtext/model/document/inner_items.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "platform/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Target becomes a copy of Source: name, value, its encoding and type, attributes and children.
void CopyInto(const TXMLTag& Source, TXMLTag& Target)
{
    // Nothing is cleared first, so callers hand in a newly made tag.
    Target.Name = Source.Name;
    Target.Value = Source.Value;
    Target.ValueType = Source.ValueType;
    Target.UnicodeMode = Source.UnicodeMode;
    Target.TagCodePage = Source.TagCodePage;
    Target.ValueCodePage = Source.ValueCodePage;
    for (int i = 0; i < Source.Attr.Count(); ++i)
        Target.Attr.AddAttr(Source.Attr[i]->Name, Source.Attr[i]->Value)->FTempValue = Source.Attr[i]->FTempValue;
    // The child is added without a name; the recursive call fills that in with the rest. Parent
    // and root are Target's own, so the copy does not point back into Source's tree.
    for (int i = 0; i < Source.Items.Count(); ++i)
        CopyInto(*Source.Items[i], *Target.Items.AddTag("", &Target, Target.Root));
}

std::unique_ptr<TXMLTag> CopyTag(const TXMLTag& Source)
{
    auto copy = std::make_unique<TXMLTag>("", nullptr, nullptr);
    CopyInto(Source, *copy);
    return copy;
}

std::unique_ptr<TXMLTag> EmptyMeta()
{
    return std::make_unique<TXMLTag>("meta", nullptr, nullptr);
}

const TXMLTag& FindRoot(const TXMLTree& Tree, const QString& RootElement)
{
    // SaveStream converts the name to Latin-1 in the same way, so what is saved under RootElement
    // is found again here.
    const TXMLTag* root = Tree.Items.FindTagOfName(RootElement.toLatin1());
    if (!root)
        throw EDocViewXMLError(DVXMLErrNoRootElement);
    return *root;
}

// The absolute folder of a file, with a "/" at its end.
QString FolderOf(const QString& FileName)
{
    const QString folder = QFileInfo(FileName).absolutePath();
    // The root folder already ends in a slash: "/docs/a.xml" gives "/docs/", and "/a.xml" gives
    // "/" rather than "//".
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

TDVStyle& SheetOf(const TCustomDocView& Control)
{
    if (!Control.Style())
        throw EDocViewXMLError("The control has no style sheet");
    return *Control.Style();
}

// The pieces of an item in the control's layout.
TDVXMLDrawPieces DrawPiecesOf(const TCustomDVFormattedData& Data)
{
    // Data is held by reference, so the function must not be used after the document is gone;
    // SaveXML uses it only within its own call.
    return [&Data](int ItemNo) {
        std::vector<TDVXMLDrawPiece> pieces;
        const TDVDrawLines& lines = Data.DrawItems();
        // A document not laid out yet has no draw items, and the list of pieces stays empty.
        if (lines.Count() == 0)
            return pieces;
        int d = -1;
        Data.Item2FirstDrawItem(ItemNo, d);
        // The pieces of an item stand next to each other, so the walk ends at the first one of
        // another item. If no first piece is found, d stays negative and nothing is listed.
        for (; d >= 0 && d < lines.Count() && lines.Items(d)->ItemNo == ItemNo; ++d)
            pieces.push_back({lines.Items(d)->Offs, lines.Items(d)->FromNewLine});
        return pieces;
    };
}

// Moves the items read into Data at Index as a reader places them, recording nothing: each leaves
// the marker and sequence lists of the document read, hears that it goes in and joins Data's lists
// (so do the items in its cells); a checkpoint travels as an unlinked copy for the insertion record
// to link. The document read is left empty.
void MoveItemsInto(TDVRootData& Read, TCustomDVData& Data, int Index)
{
    // Kept now, because Read is empty by the time the second loop needs the number.
    const int count = Read.ItemCount();
    // Taken from the last to the first, then put in with one shift of the tail.
    TDVItemList list;
    for (int i = count - 1; i >= 0; --i) {
        TCustomDVItemInfo* item = Read.GetItem(i);
        std::unique_ptr<TDVCPInfo> checkpoint;
        if (const TDVCPInfo* cp = item->Checkpoint.get()) {
            // Copied before RemoveCheckpoint takes the original out of Read's records; the copy is
            // given to the item once it has been taken out.
            checkpoint = cp->CreateCopy(Read.TagsArePChars());
            Read.RemoveCheckpoint(i);
        }
        // Done while the item still belongs to Read, whose lists would otherwise keep pointing at
        // an item that has moved away.
        Read.DeleteSeqFromList(item, false);
        Read.DeleteMarkerFromList(item, false);
        ForEachInnerItem(*item, [](TCustomDVData& Sub, int ItemNo) {
            Sub.DeleteSeqFromList(Sub.GetItem(ItemNo), false);
            Sub.DeleteMarkerFromList(Sub.GetItem(ItemNo), false);
        });
        TDVRawByteString text = Read.GetItemTextR(i);
        // A null is left in the slot, so the items below keep their numbers for the rest of the
        // loop.
        std::unique_ptr<TCustomDVItemInfo> taken = Read.Items().PutObject(i, nullptr);
        taken->Checkpoint = std::move(checkpoint);
        taken->Inserting(&Data, text, false);
        list.AddObject(text, std::move(taken));
    }
    // The slots hold only nulls by now; they are dropped first, so that Clear finds no items to go
    // through.
    Read.Items().Clear();
    Read.Clear();
    // The list was gathered backwards: A, B, C lie in it as C, B, A and come out in their old
    // order from Index on.
    Data.Items().InsertReversedFrom(Index, list);
    // A second pass, so that each item hears its final number with all its new neighbours in
    // place.
    for (int i = Index; i < Index + count; ++i) {
        TCustomDVItemInfo& item = *Data.GetItem(i);
        item.Inserted(&Data, i);
        Data.AddSeqInList(i);
        Data.AddMarkerInList(i);
        ForEachInnerItem(item, [](TCustomDVData& Sub, int ItemNo) {
            Sub.AddSeqInList(ItemNo);
            Sub.AddMarkerInList(ItemNo);
        });
    }
}

// Puts what was read at the caret of Editor as one undo group: the text item there is split, the
// items go in between its halves and are joined with the text around them where they can be one
// item. The styles and the layout read come with the items; both lay the editor out anew.
void InsertAtCaret(TCustomDocViewEdit& Editor, TDVXMLReadResult& Result, const std::function<void()>& ApplyLayout)
{
    if (!Editor.BeforeInserting())
        return;
    // Set up only after BeforeInserting agreed, so the two calls stay paired, also when the
    // insertion throws.
    const auto close = OnScopeExit([&] { Editor.AfterInserting(); });
    TDVEditDVData& data = *Editor.EditDVData();
    // An editor never laid out has no caret yet: it stands at the start.
    if (data.CaretDrawItemNo < 0)
        Editor.Format();
    TDVEditFragments(data).InsertFragment_([&](int Index) {
        TDVEditFragments::TRead read;
        read.Ok = true;
        // Styles taken over or a new layout can change text outside the inserted items, so laying
        // out just these would not do.
        read.FullReformat = (Result.StylesRead && Result.StyleLoadingMode != slmIgnore) || ApplyLayout;
        XMLTakeStyles(Result, SheetOf(Editor));
        if (ApplyLayout)
            ApplyLayout();
        // Data takes the items over and the document in Result ends up empty, so a result can be
        // inserted only once.
        MoveItemsInto(*Result.Document, data, Index);
        return read;
    });
}

} // namespace

TDocViewXML::TDocViewXML() : FMeta(EmptyMeta()) { }

TDocViewXML::~TDocViewXML() = default;

TCustomDocView* TDocViewXML::DocView() const
{
    return FDocView.data();
}

void TDocViewXML::SetDocView(TCustomDocView* Value)
{
    FDocView = Value;
}

void TDocViewXML::LoadFromStream(QIODevice& Stream)
{
    ReadStream(Stream, rkLoad);
}

void TDocViewXML::AppendFromStream(QIODevice& Stream)
{
    ReadStream(Stream, rkAppend);
}

void TDocViewXML::InsertFromStream(QIODevice& Stream)
{
    ReadStream(Stream, rkInsert);
}

void TDocViewXML::LoadFromFile(const QString& FileName)
{
    ReadFile(FileName, rkLoad);
}

void TDocViewXML::AppendFromFile(const QString& FileName)
{
    ReadFile(FileName, rkAppend);
}

void TDocViewXML::InsertFromFile(const QString& FileName)
{
    ReadFile(FileName, rkInsert);
}

void TDocViewXML::LoadFromXML(const TXMLTag& Node)
{
    ReadXML(Node, rkLoad);
}

void TDocViewXML::AppendFromXML(const TXMLTag& Node)
{
    ReadXML(Node, rkAppend);
}

void TDocViewXML::InsertFromXML(const TXMLTag& Node)
{
    ReadXML(Node, rkInsert);
}

void TDocViewXML::SaveToStream(QIODevice& Stream)
{
    SaveStream(Stream, false);
}

void TDocViewXML::SaveSelectionToStream(QIODevice& Stream)
{
    SaveStream(Stream, true);
}

void TDocViewXML::SaveToFile(const QString& FileName)
{
    SaveFile(FileName, false);
}

void TDocViewXML::SaveSelectionToFile(const QString& FileName)
{
    SaveFile(FileName, true);
}

void TDocViewXML::SaveToXML(TXMLTag& Node)
{
    SaveXML(Node, false);
}

void TDocViewXML::SaveSelectionToXML(TXMLTag& Node)
{
    SaveXML(Node, true);
}

void TDocViewXML::ReadStream(QIODevice& Stream, TReadKind Kind)
{
    // ReadXML clears them too, but parsing or finding the root may throw before that, and old
    // messages would then remain.
    Messages.clear();
    TXMLTree tree(Encoding);
    tree.BaseFilePath = BaseFilePath;
    tree.LoadFromStream(Stream);
    // The root belongs to the local tree, so whatever must outlast this call has to be copied out
    // of it, as TakeMeta does.
    ReadXML(FindRoot(tree, RootElement), Kind);
}

void TDocViewXML::ReadFile(const QString& FileName, TReadKind Kind)
{
    QFile file(FileName);
    DVOpenToRead(file);
    // Set only once the file is open, and kept afterwards, so later stream calls go on from this
    // folder.
    BaseFilePath = FolderOf(FileName);
    ReadStream(file, Kind);
}

// Gathers the settings for one reading and runs it. Control gives the style sheet, options and
// document; LayoutControl gives the layout, and the two differ when an insertion goes into a table
// cell. ApplyLayout is an output: it stays empty when the background is not to be loaded, and
// ReadXML takes that as no layout to apply.
std::unique_ptr<TDVXMLReadResult> TDocViewXML::Read(const TXMLTag& Root, TCustomDocView& Control,
    TCustomDocView& LayoutControl, TReadKind Kind, std::function<void()>& ApplyLayout)
{
    const bool insert = Kind == rkInsert;
    TDVXMLReadParams params;
    params.StyleLoadingMode = insert ? InsStyleLoadingMode : StyleLoadingMode;
    params.LoadTagMode = !insert && LoadTagMode;
    // Only appending and inserting have a document that the new items join; loading replaces the
    // content.
    if (Kind != rkLoad)
        params.Into = Control.DVData();
    params.LoadPrint = insert ? InsLoadPrint : LoadPrint;
    params.Print = DVPrint;
    // Passed on only when a handler is set, so the reader can tell that there is none. The same
    // goes for OnUnknownTag.
    if (OnLoadControl)
        params.OnLoadControl = [this](const QString& ClassName, const QString& Data, std::unique_ptr<QWidget>& Control) {
            OnLoadControl(this, ClassName, Data, Control);
        };
    if (OnUnknownTag)
        params.OnUnknownTag = [this](TXMLTag* Node, TCustomDVData* DVData, int ItemNo) {
            OnUnknownTag(this, Node, DVData, ItemNo);
        };
    // Shared by the two functions below: one fills it while reading, the other applies it after
    // this method has returned. It starts out as the control's present layout.
    auto layout = std::make_shared<TDVXMLLayout>(TDVXMLLayout::From(LayoutControl));
    if (insert ? InsLoadBackground : LoadBackground) {
        params.ReadLayout = [layout](const TXMLTag& Document, TDVXMLInvalidPictures& Pictures) {
            XMLReadLayout(Document, *layout, Pictures);
        };
        ApplyLayout = [layout, &LayoutControl] { layout->ApplyTo(LayoutControl); };
    }
    return XMLReadDocument(Root, SheetOf(Control), Control.Options.Contains(dvoTagsArePChars),
        Control.DVData()->GetParentControl(), params);
}

void TDocViewXML::ReadXML(const TXMLTag& Root, TReadKind Kind)
{
    Messages.clear();
    TCustomDocView* control = DocView();
    if (!control)
        return;
    // The control that takes the items: inside a table the cell being edited takes an insertion.
    // The document's layout stays the component's control's, whose margins and colour the cell
    // editor does not keep.
    TCustomDocView* target = control;
    if (Kind == rkInsert) {
        auto* editor = dynamic_cast<TCustomDocViewEdit*>(control);
        // An insertion needs a caret, which a plain viewer lacks; this is refused before anything
        // is read.
        if (!editor)
            throw EDocViewXMLError(DVXMLErrInsertionInViewer);
        target = editor->TopLevelEditor();
    }
    std::function<void()> applyLayout;
    // May throw, and the control then still shows its old document.
    const std::unique_ptr<TDVXMLReadResult> result = Read(Root, *target, *control, Kind, applyLayout);
    // Everything was read: from here on the control changes.
    Messages = result->Messages;
    // Done for each kind, so an insertion replaces the kept meta tag too.
    TakeMeta(Root);
    if (result->Print && DVPrint)
        result->Print->ApplyTo(*DVPrint);
    if (Kind == rkInsert) {
        // A layout counts only if the XML held a document; otherwise the untouched copy of the
        // present one would be applied.
        const bool newLayout = result->HasDocument && applyLayout;
        InsertAtCaret(static_cast<TCustomDocViewEdit&>(*target), *result, newLayout ? applyLayout : nullptr);
        // The cell editor laid out its own content; the host lays itself out in its new layout.
        if (newLayout && target != control)
            control->Format();
        // An insertion leaves the dvoTagsArePChars option as it is; the steps below serve loading
        // and appending.
        return;
    }
    // Cleared this late so that XML that cannot be read does not cost the user the old document.
    if (Kind == rkLoad)
        control->Clear();
    if (applyLayout && result->HasDocument)
        applyLayout();
    // Set only when the document says which it is; otherwise the control keeps its own option.
    if (result->TagsArePChars)
        control->Options.Set(dvoTagsArePChars, *result->TagsArePChars);
    XMLTakeStyles(*result, SheetOf(*control));
    XMLTakeItems(*result, *control->DVData());
    if (result->HasDocument)
        control->Format();
}

void TDocViewXML::TakeMeta(const TXMLTag& Root)
{
    const TXMLTag* meta = Root.Items.FindTagOfName("meta");
    // A deep copy, since the tree read from a stream is gone when the call returns. A root without
    // a meta tag resets FMeta, so an earlier document's data is not saved with this one.
    FMeta = meta ? CopyTag(*meta) : EmptyMeta();
}

void TDocViewXML::SaveStream(QIODevice& Stream, bool Selection)
{
    TXMLTree tree(Encoding);
    tree.BaseFilePath = BaseFilePath;
    TXMLTag* root = tree.Items.AddTag(RootElement.toLatin1(), &tree, &tree);
    // The tree is built in full before the first byte is written, so an error while building
    // leaves the stream untouched.
    SaveXML(*root, Selection);
    tree.SaveToStream(Stream, WantTabs);
}

void TDocViewXML::SaveFile(const QString& FileName, bool Selection)
{
    BaseFilePath = FolderOf(FileName);
    // Writes go to a temporary file beside the target. If SaveStream throws, the save file is
    // destroyed without a commit and the existing file stays.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EStreamError("Cannot create file \"" + QDir::toNativeSeparators(FileName).toStdString() + "\". "
            + file.errorString().toStdString());
    SaveStream(file, Selection);
    // Also fails when buffered bytes cannot be written at the end, which a disk running full may
    // show only here.
    if (!CommitWhole(file))
        throw EStreamError("Cannot write file \"" + QDir::toNativeSeparators(FileName).toStdString() + "\". "
            + file.errorString().toStdString());
}

void TDocViewXML::SaveXML(TXMLTag& Root, bool Selection)
{
    TCustomDocView* control = DocView();
    if (!control)
        return;
    // Written only if it has a value or children, so a document without meta data gets no empty
    // tag. CopyInto supplies the name.
    if (!FMeta->Value.isEmpty() || FMeta->Items.Count() > 0)
        CopyInto(*FMeta, *Root.Items.AddTag("", &Root, Root.Root));
    TDocViewDVData& data = *control->DVData();
    TDVXMLWriteParams params;
    // Styles, images, print settings and background have separate switches for a selection; the
    // remaining settings serve both ways of saving.
    params.SaveStyles = Selection ? SaveSelectionStyles : SaveStyles;
    params.SaveStyleNames = SaveStyleNames;
    params.UseStyleNames = UseStyleNames;
    params.SaveImgToFiles = Selection ? SaveSelectionImgToFiles : SaveImgToFiles;
    params.SaveLineBreaks = SaveLineBreaks;
    params.SavePrint = Selection ? SaveSelectionPrint : SavePrint;
    params.Print = DVPrint;
    params.Defaults = DefaultStyle;
    params.DrawPieces = DrawPiecesOf(data);
    if (OnSaveControl)
        params.OnSaveControl = [this](QWidget* Control, QString& S) { OnSaveControl(this, Control, S); };
    if (OnUnknownItem)
        params.OnUnknownItem = [this](TCustomDVData* DVData, int ItemNo, TCustomDVItemInfo* Item, TXMLTag* Node) {
            OnUnknownItem(this, DVData, ItemNo, Item, Node);
        };
    if (Selection ? SaveSelectionBackground : SaveBackground)
        params.WriteLayout = [control, &params](TXMLTag& Document) {
            XMLWriteLayout(Document, *control, params.SaveImgToFiles);
        };
    // The whole document by default: items 0 to the last, with both offsets at -1. Without items
    // the range is 0 to -1, which is empty.
    int firstItemNo = 0, firstOffs = -1, lastItemNo = data.ItemCount() - 1, lastOffs = -1;
    if (Selection)
        data.GetSelectionBoundsEx(firstItemNo, firstOffs, lastItemNo, lastOffs, true);
    // A negative first item means there are no bounds to save, so the last one is made negative
    // with it.
    if (firstItemNo < 0)
        lastItemNo = -1;
    DocViewToXML(data, SheetOf(*control), Root, params, firstItemNo, firstOffs, lastItemNo, lastOffs);
}
