// The table's published properties and its cell setters: stored outside an editor, recorded by name inside one.
#include "platform/event_guard.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/tables/grid/table_steps.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/table_editing.h"
#include "richtext/tables/table_item_impl.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The by-name integer properties of a table: a field, or a getter and setter pair.
struct TIntProperty
{
    // Matched in FindIntProperty against the asked name with its exact spelling, case included.
    const char* Name;
    int (*Get)(const TDVTableItemInfo&);
    // Null where the setter takes an enumeration or a bool rather than an int. SetIntProperty then
    // needs a branch of its own for that name, or writing it by name returns false although
    // reading it works.
    void (TDVTableItemInfo::*Write)(int);
};

// Turns a getter of any type that converts to int into a plain function of one signature, so that
// lengths, colours, enumerations and bools fit the same Get column; a bool reads as 0 or 1.
template <auto Getter> int GetInt(const TDVTableItemInfo& T)
{
    return int((T.*Getter)());
}

const TIntProperty* FindIntProperty(const QString& Name);

// Runs Write with dvtsInserted removed, restoring it afterwards.
template <typename F> void WithoutInserted(TDVTableItemInfo& Table, F Write)
{
    // The former state is kept rather than assumed to be set: in a nested call the flag is already
    // gone, and the inner call must put back "not inserted" so that the outer one still runs to
    // its end without the flag.
    const bool inserted = Table.State().Contains(dvtsInserted);
    // With the flag gone, the property setters take their storing branch. Otherwise a setter
    // called by name from ChangeIntPropertyEd would call ChangeIntPropertyEd again, without end.
    Table.SetStateFlag(dvtsInserted, false);
    // Bound to the scope and not written after the call, because Write may throw (an unknown
    // property raises EDocViewError) and the table must not stay marked as outside its document.
    const auto restore = OnScopeExit([&] { Table.SetStateFlag(dvtsInserted, inserted); });
    Write();
}

// The cell of its own at (Row, Col); a position outside the grid or covered by a merged cell
// raises EDocViewError.
TDVTableCellData* OwnCell(const TDVTableItemInfo& Table, int Row, int Col)
{
    // The bounds are tested before Cells is asked, so Cells only sees positions of the grid. A
    // null from either source ends in the same exception, and the cell setters below can use the
    // result without a check of their own.
    TDVTableCellData* cell = Row >= 0 && Row < Table.RowCount() && Col >= 0 && Col < Table.ColCount()
        ? Table.Cells(Row, Col)
        : nullptr;
    if (!cell)
        throw EDocViewError("Invalid row or column index");
    return cell;
}

} // namespace

TDVTableOptions TDVTableItemInfo::Options() const
{
    return F->Options;
}

// Stored as given in every state: unlike the properties written by name, the options make no undo
// step here and do not call Changed.
void TDVTableItemInfo::SetOptions(TDVTableOptions Value)
{
    F->Options = Value;
}

TDVTablePrintOptions TDVTableItemInfo::PrintOptions() const
{
    return F->PrintOptions;
}

void TDVTableItemInfo::SetPrintOptions(TDVTablePrintOptions Value)
{
    F->PrintOptions = Value;
}

// Generates a getter and a Write setter for one field. Taken is evaluated first, so the recorded
// and the stored value are both the limited one: a BorderWidth of 500 becomes 160 and one of -5
// becomes 0, while a BorderHSpacing of -200 becomes -160. An inserted table then passes the value
// on by name, and the setter is reached again with dvtsInserted removed to fill the field. Name
// must therefore also be an entry of IntProperties, spelled alike.
#define DV_TABLE_INT_PROPERTY_OF(Type, Name, AffectWidth, AffectSize, Taken)                                   \
    Type TDVTableItemInfo::Name() const { return F->Name; }                                                  \
    void TDVTableItemInfo::Write##Name(Type Value)                                                           \
    {                                                                                                        \
        Value = Taken;                                                                                       \
        if (F->State.Contains(dvtsInserted))                                                                 \
            ChangeIntPropertyEd(QStringLiteral(#Name), int(Value), AffectWidth, AffectSize);                  \
        else                                                                                                 \
            F->Name = Value;                                                                                 \
    }
#define DV_TABLE_INT_PROPERTY(Type, Name, AffectWidth, AffectSize) \
    DV_TABLE_INT_PROPERTY_OF(Type, Name, AffectWidth, AffectSize, Value)
// A border or rule has no negative width: such a width, from a file or from code, is taken as
// none, and one wider than a table shows as the widest it shows.
#define DV_TABLE_WIDTH_PROPERTY(Name, AffectWidth, AffectSize) \
    DV_TABLE_INT_PROPERTY_OF(int, Name, AffectWidth, AffectSize, std::clamp(Value, 0, DVMaxTableSpacing))
// A spacing may be negative (neighbours share their borders), as far as the widest one either way.
#define DV_TABLE_SPACING_PROPERTY(Name, AffectWidth, AffectSize) \
    DV_TABLE_INT_PROPERTY_OF(int, Name, AffectWidth, AffectSize, std::clamp(Value, -DVMaxTableSpacing, DVMaxTableSpacing))

// The table's width is kept within what its stream holds, whoever sets it.
DV_TABLE_INT_PROPERTY_OF(TDVHTMLLength, BestWidth, true, true, std::clamp(Value, -DVMaxTableLength, DVMaxTableLength))
DV_TABLE_INT_PROPERTY(TColor, BorderColor, false, false)
DV_TABLE_SPACING_PROPERTY(BorderHSpacing, true, true)
DV_TABLE_INT_PROPERTY(TColor, BorderLightColor, false, false)
DV_TABLE_INT_PROPERTY(TDVTableBorderStyle, BorderStyle, false, false)
DV_TABLE_SPACING_PROPERTY(BorderVSpacing, false, true)
DV_TABLE_WIDTH_PROPERTY(BorderWidth, true, true)
DV_TABLE_INT_PROPERTY(TColor, CellBorderColor, false, false)
DV_TABLE_INT_PROPERTY(TColor, CellBorderLightColor, false, false)
DV_TABLE_WIDTH_PROPERTY(CellBorderWidth, true, true)
DV_TABLE_SPACING_PROPERTY(CellHSpacing, true, true)
DV_TABLE_SPACING_PROPERTY(CellVSpacing, false, true)
DV_TABLE_INT_PROPERTY(int, HeadingRowCount, false, false)
DV_TABLE_INT_PROPERTY(bool, HOutermostRule, false, false)
DV_TABLE_INT_PROPERTY(TColor, HRuleColor, false, false)
DV_TABLE_WIDTH_PROPERTY(HRuleWidth, false, false)
DV_TABLE_INT_PROPERTY(bool, VOutermostRule, false, false)
DV_TABLE_INT_PROPERTY(TColor, VRuleColor, false, false)
DV_TABLE_WIDTH_PROPERTY(VRuleWidth, false, false)
DV_TABLE_INT_PROPERTY(TDVTableBorderStyle, CellBorderStyle, false, false)

#undef DV_TABLE_SPACING_PROPERTY
#undef DV_TABLE_WIDTH_PROPERTY
#undef DV_TABLE_INT_PROPERTY
#undef DV_TABLE_INT_PROPERTY_OF

namespace {

// Whether an editor records the table's changes: its document is an editor's, or a cell of tables
// in one (the cells' editors closed).
bool RecordedByEditor(const TDVTableItemInfo& Table)
{
    IDVTableEditing* link = DVTableEditing();
    TCustomDVData* document = Table.Rows().MainDVData;
    int itemNo = Table.GetMyItemNo();
    // A table without a document, or a program without an editing link, records nothing; both are
    // tested before the document is dereferenced.
    return link && document && link->RecordingDocument(*document, itemNo);
}

// An open cell editor takes the paddings as its margins and is laid out again with its next place.
void PaddingsToEditor(TDVTableItemInfo& Table)
{
    TDVTableInplaceEdit* editor = Table.InplaceEditor();
    if (!editor)
        return;
    // The horizontal padding serves both side margins and the vertical one both top and bottom,
    // each converted by the table's own length functions for its direction.
    editor->LeftMargin = editor->RightMargin = Table.XLen(Table.CellHPadding());
    editor->TopMargin = editor->BottomMargin = Table.YLen(Table.CellVPadding());
    // The new margins change the room for the text, so the flag asks for a new layout of the cell
    // editor instead of doing it at once.
    Table.SetStateFlag(dvtsFormatInplace, true);
}

// A cell has no negative padding: such a padding, from a file or from code, is taken as none, and
// one wider than a table shows as the widest it shows.
int TakenPadding(int Value)
{
    // For example -3 gives 0, 12 stays 12 and 400 gives 160 (DVMaxTableSpacing).
    return std::clamp(Value, 0, DVMaxTableSpacing);
}

// A padding is recorded by its name inside an editor, else stored (and given to the cell editor).
void WritePadding(TDVTableItemInfo& Table, int& Field, const QString& Name, int Value)
{
    // Limited before the branch, so that the undo step and the field get the same number.
    Value = TakenPadding(Value);
    // Field is left alone here. ChangeIntPropertyEd removes dvtsInserted and sets the property by
    // its name, so Name has to belong to the same property as Field.
    if (Table.State().Contains(dvtsInserted)) {
        Table.ChangeIntPropertyEd(Name, Value, true, true);
        return;
    }
    Field = Value;
    // Comes after the store, since the margins are computed from the table's current paddings.
    PaddingsToEditor(Table);
}

} // namespace

int TDVTableItemInfo::CellHPadding() const { return F->CellHPadding; }

void TDVTableItemInfo::WriteCellHPadding(int Value)
{
    WritePadding(*this, F->CellHPadding, QStringLiteral("CellHPadding"), Value);
}

int TDVTableItemInfo::CellVPadding() const { return F->CellVPadding; }

void TDVTableItemInfo::WriteCellVPadding(int Value)
{
    WritePadding(*this, F->CellVPadding, QStringLiteral("CellVPadding"), Value);
}

TColor TDVTableItemInfo::Color() const { return F->Color; }

// Works in two passes for an inserted table: the first hands the colour to ChangeIntPropertyEd,
// the second, with dvtsInserted removed, stores it and refreshes what shows it.
void TDVTableItemInfo::WriteColor(TColor Value)
{
    if (F->State.Contains(dvtsInserted)) {
        ChangeIntPropertyEd(QStringLiteral("Color"), Value, false, false);
        return;
    }
    F->Color = Value;
    // An open cell editor shows the cell's new effective colour.
    if (TDVTableInplaceEdit* editor = F->InplaceEditor) {
        // Asked from the cell and not taken from Value, as the cell may have a colour of its own
        // that hides the table's. The field must already hold the new colour at this point.
        editor->SetColor(GetCellBackColor(*editor->Cell()));
        editor->Transparent = IsCellTransparent(*editor->Cell());
        editor->viewport()->update();
    }
    // The document may be null or of a kind that does not format; the cast gives null in both
    // cases and there is no animation background to reset.
    if (auto* doc = dynamic_cast<TCustomDVFormattedData*>(F->Rows.MainDVData))
        doc->ResetAniBackground();
}

// One number for two paddings: their mean, rounded to the nearest integer. Paddings 3 and 4 give
// 3.5 and so 4, while 2 and 3 give 2.5 and so 2. Writing the result back with WriteCellPadding
// would make both paddings equal.
int TDVTableItemInfo::CellPadding() const
{
    // Halves go to the even neighbour.
    return int(std::nearbyint((F->CellHPadding + F->CellVPadding) / 2.0));
}

void TDVTableItemInfo::WriteCellPadding(int Value)
{
    // Both paddings get this one limited value, in the recorded branch as in the stored one.
    Value = TakenPadding(Value);
    if (F->State.Contains(dvtsInserted)) {
        // Both paddings change in one undo group.
        IDVTableEditing* link = DVTableEditing();
        // A group is opened only on an editor's own document. For an inserted table elsewhere the
        // pointer stays null, and the two changes below are made without a group.
        TCustomDVData* document = IsInEditor() ? F->Rows.MainDVData : nullptr;
        if (link && document)
            link->BeginGroup(*document);
        // Closes the group even when one of the changes throws, so that later steps do not end up
        // inside it. The condition is the same as for BeginGroup, which keeps the two calls
        // paired.
        const auto close = OnScopeExit([&] {
            if (link && document)
                link->EndGroup(*document);
        });
        ChangeIntPropertyEd(QStringLiteral("CellHPadding"), Value, true, true);
        ChangeIntPropertyEd(QStringLiteral("CellVPadding"), Value, true, true);
        return;
    }
    F->CellHPadding = Value;
    F->CellVPadding = Value;
    // Called once after both fields are set, so the cell editor gets its four margins from the
    // final pair.
    PaddingsToEditor(*this);
}

const QString& TDVTableItemInfo::BackgroundImageFileName() const
{
    return F->BackgroundImageFileName;
}

void TDVTableItemInfo::SetBackgroundImageFileName(const QString& Value)
{
    F->BackgroundImageFileName = Value;
}

const QString& TDVTableItemInfo::TextRowSeparator() const
{
    return F->TextRowSeparator;
}

void TDVTableItemInfo::SetTextRowSeparator(const QString& Value)
{
    F->TextRowSeparator = Value;
}

const QString& TDVTableItemInfo::TextColSeparator() const
{
    return F->TextColSeparator;
}

void TDVTableItemInfo::SetTextColSeparator(const QString& Value)
{
    F->TextColSeparator = Value;
}

const TDVBooleanRect& TDVTableItemInfo::VisibleBorders() const
{
    return F->VisibleBorders;
}

// Copies the four sides without an undo step, whatever the table's state; SetTableVisibleBorders
// is the way that records them.
void TDVTableItemInfo::WriteVisibleBorders(const TDVBooleanRect& Value)
{
    F->VisibleBorders.Assign(Value);
}

// The pointer belongs to the table's background and lasts only until the image is replaced or
// released. Null means no background record or one without an image.
TDVGraphic* TDVTableItemInfo::BackgroundImage() const
{
    return F->Background ? F->Background->Bitmap() : nullptr;
}

void TDVTableItemInfo::AssignBackgroundImage(const TDVGraphic* Graphic)
{
    // Also covers null given to a table without an image. Handing the table its own image must
    // stop here, as there is nothing to replace.
    if (Graphic == BackgroundImage())
        return;
    // The table keeps a clone, so the caller's graphic stays the caller's and may be freed
    // afterwards.
    TakeBackgroundImage(Graphic ? Graphic->Clone() : nullptr);
}

// Takes ownership of the graphic. The background record exists only while it has something to
// hold: it is made for the first image that is not empty and dropped again when nothing is left in
// it, so null removes the image.
void TDVTableItemInfo::TakeBackgroundImage(std::unique_ptr<TDVGraphic> Graphic)
{
    if (!F->Background && Graphic && !Graphic->Empty())
        F->Background = std::make_unique<TDVBackground>(false);
    if (F->Background) {
        F->Background->AssignImage(std::move(Graphic));
        // Asked of the record and not of the graphic, because a record may still have something to
        // keep after its image is gone. Once it is reset, BackgroundStyle reads as dvbsColor.
        if (F->Background->Empty())
            F->Background.reset();
    }
    BackgroundChanged();
}

// Hands the image to the caller and leaves the table without one. It does not call
// BackgroundChanged, so the caller has to go on to set the new image or repaint.
std::unique_ptr<TDVGraphic> TDVTableItemInfo::ReleaseBackgroundImage()
{
    if (!F->Background || !F->Background->Bitmap())
        return nullptr;
    // Cloned before the record is cleared: Bitmap only lends its pointer, which must not be used
    // after AssignImage(nullptr).
    std::unique_ptr<TDVGraphic> image = F->Background->Bitmap()->Clone();
    F->Background->AssignImage(nullptr);
    if (F->Background->Empty())
        F->Background.reset();
    return image;
}

// Records the old image as an undo step when the table is in an editor's document, then assigns
// the new one. Unlike the integer properties it goes through a step type of its own, since an
// image cannot travel as a named number.
void TDVTableItemInfo::WriteBackgroundImage(const TDVGraphic* Value)
{
    if (Value == BackgroundImage())
        return;
    IDVTableEditing* link = DVTableEditing();
    if (F->State.Contains(dvtsInserted) && IsInEditor() && link) {
        MergeInplaceUndo(false);
        auto step = std::make_unique<TDVTableBackgroundImageStep>();
        step->AffectWidth = false;
        step->AffectSize = false;
        // Ownership of the step moves away in AddStep, so a plain pointer is kept to fill in the
        // old image afterwards.
        TDVTableBackgroundImageStep* raw = step.get();
        // The old image is taken out of the table only when the step was accepted. If it was
        // refused, the pointer is not touched and the image stays in place until the assignment
        // below replaces it.
        if (link->AddStep(*F->Rows.MainDVData, GetMyItemNo(), std::move(step)))
            raw->OldImage = ReleaseBackgroundImage();
    }
    AssignBackgroundImage(Value);
}

TDVItemBackgroundStyle TDVTableItemInfo::BackgroundStyle() const
{
    return F->Background ? F->Background->ItemBackStyle() : dvbsColor;
}

void TDVTableItemInfo::WriteBackgroundStyle(TDVItemBackgroundStyle Value)
{
    // The style in force is compared first, so asking for dvbsColor on a table without a
    // background makes neither a record nor an undo step.
    if (Value == BackgroundStyle())
        return;
    if (F->State.Contains(dvtsInserted)) {
        ChangeIntPropertyEd(QStringLiteral("BackgroundStyle"), Value, false, false);
        return;
    }
    // The plain colour style is what a missing record already means, so only another style is
    // worth creating one for.
    if (!F->Background && Value != dvbsColor)
        F->Background = std::make_unique<TDVBackground>(false);
    if (F->Background) {
        F->Background->SetItemBackStyle(Value);
        // Setting the style back can leave the record with nothing to keep; dropping it returns
        // the table to the state without a background.
        if (F->Background->Empty())
            F->Background.reset();
    }
    BackgroundChanged();
}

void TDVTableItemInfo::BackgroundChanged()
{
    // The cell editor shows what lies under a transparent cell; animations play on the new background.
    if (TDVTableInplaceEdit* editor = F->InplaceEditor)
        editor->viewport()->update();
    // Needs a document that formats; a table not yet placed in one has nothing to repaint.
    if (auto* doc = dynamic_cast<TCustomDVFormattedData*>(F->Rows.MainDVData)) {
        doc->ResetAniBackground();
        doc->Invalidate();
    }
}

// True only when the table's direct document is an editor's. A table inside a cell of another
// table has that cell as its document, which is why the cell setters ask RecordedByEditor instead.
bool TDVTableItemInfo::IsInEditor() const
{
    IDVTableEditing* link = DVTableEditing();
    return link && F->Rows.MainDVData && link->IsEditorDocument(*F->Rows.MainDVData);
}


// Looks at the root document rather than the direct one, so a table nested in cells follows the
// undo setting of the editor that holds the outermost document.
bool TDVTableItemInfo::UndoEnabled() const
{
    IDVTableEditing* link = DVTableEditing();
    TCustomDVData* root = F->Rows.MainDVData ? F->Rows.MainDVData->GetRootData() : nullptr;
    return link && F->State.Contains(dvtsInserted) && root && link->IsEditorDocument(*root)
        && link->UndoEnabled(*root);
}

// Gives -1 when no undo is to be written. The order of the tests matters little for the result,
// but all three must hold: inserted, recorded by an editor, and undo switched on at the root.
int TDVTableItemInfo::GetUndoItemNo() const
{
    return F->State.Contains(dvtsInserted) && RecordedByEditor(*this) && UndoEnabled() ? GetMyItemNo() : -1;
}

// The common path of the table's integer properties. In an editor's document the link makes the
// change and gets the affect flags with it; elsewhere the property is set directly by name and the
// flags are not used. Both run with dvtsInserted removed, and Changed is called only if nothing
// was thrown.
void TDVTableItemInfo::ChangeIntPropertyEd(const QString& PropName, int Value, bool AffectWidth, bool AffectSize)
{
    IDVTableEditing* link = DVTableEditing();
    if (F->State.Contains(dvtsInserted) && IsInEditor() && link) {
        // What was typed in the cell editor goes first, so that the steps keep their order.
        MergeInplaceUndo(false);
        WithoutInserted(*this, [&] {
            link->ChangeIntProperties(
                *F->Rows.MainDVData, GetMyItemNo(), *this, -1, -1, {{PropName, Value}}, AffectWidth, AffectSize);
        });
        if (auto* doc = dynamic_cast<TCustomDVFormattedData*>(F->Rows.MainDVData))
            doc->Invalidate();
    } else {
        // Reached as well by an inserted table whose document is not an editor's. The flag must be
        // off here too, or the setter found by name would come straight back to this method.
        WithoutInserted(*this, [&] {
            if (!SetIntProperty(PropName, Value))
                throw EDocViewError(DVErrUndefinedProperty);
        });
    }
    Changed();
}

// The cell counterpart of ChangeIntPropertyEd, and the shared path of the numeric cell setters
// below. A negative ItemNo means "look the table's own number up"; a caller that already knows it
// can pass it. Recording also covers tables nested in the cells of an edited document.
void TDVTableItemInfo::ChangeCellIntPropertyEd(
    int ItemNo, int Row, int Col, const QString& PropName, int Value, bool AffectWidth, bool AffectSize)
{
    // Resolved before anything else, so a wrong position throws with nothing recorded and nothing
    // changed.
    TDVTableCellData* cell = OwnCell(*this, Row, Col);
    IDVTableEditing* link = DVTableEditing();
    if (F->State.Contains(dvtsInserted) && RecordedByEditor(*this) && link) {
        WithoutInserted(*this, [&] {
            link->ChangeIntProperties(*F->Rows.MainDVData, ItemNo < 0 ? GetMyItemNo() : ItemNo, *cell, Row, Col,
                {{PropName, Value}}, AffectWidth, AffectSize);
        });
    } else {
        WithoutInserted(*this, [&] {
            if (!cell->SetIntProperty(PropName, Value))
                throw EDocViewError(DVErrUndefinedProperty);
        });
    }
    Changed();
}

// Same path as for integers, with a string and without affect flags, as neither the hint nor the
// image file name carries a size.
void TDVTableItemInfo::ChangeCellStrPropertyEd(int ItemNo, int Row, int Col, const QString& PropName, const QString& Value)
{
    TDVTableCellData* cell = OwnCell(*this, Row, Col);
    IDVTableEditing* link = DVTableEditing();
    if (F->State.Contains(dvtsInserted) && RecordedByEditor(*this) && link) {
        WithoutInserted(*this, [&] {
            link->ChangeStrProperty(
                *F->Rows.MainDVData, ItemNo < 0 ? GetMyItemNo() : ItemNo, *cell, Row, Col, PropName, Value);
        });
    } else {
        WithoutInserted(*this, [&] {
            if (!cell->SetStrProperty(PropName, Value))
                throw EDocViewError(DVErrUndefinedProperty);
        });
    }
    Changed();
}

// The setters without Ed pass -1 as the item number, which the shared path replaces by
// GetMyItemNo.
void TDVTableItemInfo::SetCellBestWidth(TDVHTMLLength Value, int Row, int Col)
{
    SetCellBestWidthEd(-1, Value, Row, Col);
}

void TDVTableItemInfo::SetCellBestWidthEd(int ItemNo, TDVHTMLLength Value, int Row, int Col)
{
    // A new cell width can change the table's width and its height, so both affect flags are set.
    // The value keeps the sign rule of TDVHTMLLength: 120 is pixels, -50 is 50 percent.
    ChangeCellIntPropertyEd(ItemNo, Row, Col, QStringLiteral("BestWidth"), Value, true, true);
}

void TDVTableItemInfo::SetCellBestHeight(int Value, int Row, int Col)
{
    SetCellBestHeightEd(-1, Value, Row, Col);
}

void TDVTableItemInfo::SetCellBestHeightEd(int ItemNo, int Value, int Row, int Col)
{
    // Only the size flag is set: a cell's height does not alter the column widths.
    ChangeCellIntPropertyEd(ItemNo, Row, Col, QStringLiteral("BestHeight"), Value, false, true);
}

void TDVTableItemInfo::SetCellColor(TColor Value, int Row, int Col)
{
    SetCellColorEd(-1, Value, Row, Col);
}

void TDVTableItemInfo::SetCellColorEd(int ItemNo, TColor Value, int Row, int Col)
{
    // Colours leave the layout as it is, so neither flag is set.
    ChangeCellIntPropertyEd(ItemNo, Row, Col, QStringLiteral("Color"), Value, false, false);
}

void TDVTableItemInfo::SetCellBackgroundStyle(TDVItemBackgroundStyle Value, int Row, int Col)
{
    SetCellBackgroundStyleEd(-1, Value, Row, Col);
}

void TDVTableItemInfo::SetCellBackgroundStyleEd(int ItemNo, TDVItemBackgroundStyle Value, int Row, int Col)
{
    ChangeCellIntPropertyEd(ItemNo, Row, Col, QStringLiteral("BackgroundStyle"), Value, false, false);
}

void TDVTableItemInfo::SetCellBorderColor(TColor Value, int Row, int Col)
{
    SetCellBorderColorEd(-1, Value, Row, Col);
}

void TDVTableItemInfo::SetCellBorderColorEd(int ItemNo, TColor Value, int Row, int Col)
{
    ChangeCellIntPropertyEd(ItemNo, Row, Col, QStringLiteral("BorderColor"), Value, false, false);
}

void TDVTableItemInfo::SetCellBorderLightColor(TColor Value, int Row, int Col)
{
    SetCellBorderLightColorEd(-1, Value, Row, Col);
}

void TDVTableItemInfo::SetCellBorderLightColorEd(int ItemNo, TColor Value, int Row, int Col)
{
    ChangeCellIntPropertyEd(ItemNo, Row, Col, QStringLiteral("BorderLightColor"), Value, false, false);
}

void TDVTableItemInfo::SetCellVAlign(TDVCellVAlign Value, int Row, int Col)
{
    SetCellVAlignEd(-1, Value, Row, Col);
}

void TDVTableItemInfo::SetCellVAlignEd(int ItemNo, TDVCellVAlign Value, int Row, int Col)
{
    // Counted as affecting the size though not the width.
    ChangeCellIntPropertyEd(ItemNo, Row, Col, QStringLiteral("VAlign"), Value, false, true);
}

void TDVTableItemInfo::SetCellHint(const QString& Value, int Row, int Col)
{
    SetCellHintEd(-1, Value, Row, Col);
}

void TDVTableItemInfo::SetCellHintEd(int ItemNo, const QString& Value, int Row, int Col)
{
    ChangeCellStrPropertyEd(ItemNo, Row, Col, QStringLiteral("Hint"), Value);
}

void TDVTableItemInfo::SetCellBackgroundImageFileName(const QString& Value, int Row, int Col)
{
    SetCellBackgroundImageFileNameEd(-1, Value, Row, Col);
}

void TDVTableItemInfo::SetCellBackgroundImageFileNameEd(int ItemNo, const QString& Value, int Row, int Col)
{
    ChangeCellStrPropertyEd(ItemNo, Row, Col, QStringLiteral("BackgroundImageFileName"), Value);
}

void TDVTableItemInfo::SetCellVisibleBorders(bool Left, bool Top, bool Right, bool Bottom, int Row, int Col)
{
    SetCellVisibleBordersEd(-1, Left, Top, Right, Bottom, Row, Col);
}

void TDVTableItemInfo::SetCellVisibleBordersEd(int ItemNo, bool Left, bool Top, bool Right, bool Bottom, int Row, int Col)
{
    TDVTableCellData* cell = OwnCell(*this, Row, Col);
    // Equal sides end here, so that no empty undo step is added and Changed is not called.
    if (cell->VisibleBorders().IsEqual2(Left, Top, Right, Bottom))
        return;
    IDVTableEditing* link = DVTableEditing();
    if (F->State.Contains(dvtsInserted) && RecordedByEditor(*this) && link) {
        auto step = std::make_unique<TDVTableVisibleBordersStep>();
        step->Row = Row;
        step->Col = Col;
        // The step holds the sides as they are before the change; it has to be filled before
        // SetVisibleBorders below overwrites them.
        step->Left = cell->VisibleBorders().Left;
        step->Top = cell->VisibleBorders().Top;
        step->Right = cell->VisibleBorders().Right;
        step->Bottom = cell->VisibleBorders().Bottom;
        step->AffectWidth = false;
        step->AffectSize = false;
        link->AddStep(*F->Rows.MainDVData, ItemNo < 0 ? GetMyItemNo() : ItemNo, std::move(step));
    }
    TDVBooleanRect sides;
    sides.SetValues(Left, Top, Right, Bottom);
    cell->SetVisibleBorders(sides);
    Changed();
}

// Same scheme as for a cell, but the step's Row and Col are left at their defaults, and only an
// editor's own document records it.
void TDVTableItemInfo::SetTableVisibleBorders(bool Left, bool Top, bool Right, bool Bottom)
{
    if (F->VisibleBorders.IsEqual2(Left, Top, Right, Bottom))
        return;
    IDVTableEditing* link = DVTableEditing();
    if (F->State.Contains(dvtsInserted) && IsInEditor() && link) {
        auto step = std::make_unique<TDVTableVisibleBordersStep>();
        step->Left = F->VisibleBorders.Left;
        step->Top = F->VisibleBorders.Top;
        step->Right = F->VisibleBorders.Right;
        step->Bottom = F->VisibleBorders.Bottom;
        step->AffectWidth = false;
        step->AffectSize = false;
        link->AddStep(*F->Rows.MainDVData, GetMyItemNo(), std::move(step));
    }
    F->VisibleBorders.SetValues(Left, Top, Right, Bottom);
    Changed();
}

// Same sequence as WriteBackgroundImage, on a cell: add the step, move the old image into it if it
// was accepted, then assign the new one. Row and Col tell the step which cell it belongs to.
void TDVTableItemInfo::SetCellBackgroundImage(const TDVGraphic* Value, int Row, int Col)
{
    TDVTableCellData* cell = OwnCell(*this, Row, Col);
    // A cell given its own image must stop here: releasing it below would destroy the graphic that
    // Value points to before it is assigned.
    if (Value == cell->BackgroundImage())
        return;
    IDVTableEditing* link = DVTableEditing();
    if (F->State.Contains(dvtsInserted) && RecordedByEditor(*this) && link) {
        MergeInplaceUndo(false);
        auto step = std::make_unique<TDVTableBackgroundImageStep>();
        step->Row = Row;
        step->Col = Col;
        step->AffectWidth = false;
        step->AffectSize = false;
        TDVTableBackgroundImageStep* raw = step.get();
        if (link->AddStep(*F->Rows.MainDVData, GetMyItemNo(), std::move(step)))
            raw->OldImage = cell->ReleaseBackgroundImage();
    }
    cell->AssignBackgroundImage(Value);
}

void TDVTableItemInfo::SetRowVAlign(TDVCellVAlign Value, int Row)
{
    SetRowVAlignEd(-1, Value, Row);
}

void TDVTableItemInfo::SetRowVAlignEd(int ItemNo, TDVCellVAlign Value, int Row)
{
    // Checked here because OwnCell needs a column too; a row has to exist before F->Rows.Row is
    // asked for it.
    if (Row < 0 || Row >= RowCount())
        throw EDocViewError("Invalid row or column index");
    TDVTableRow* row = F->Rows.Row(Row);
    // The same alignment again leaves no step behind.
    if (row->VAlign == Value)
        return;
    IDVTableEditing* link = DVTableEditing();
    if (F->State.Contains(dvtsInserted) && IsInEditor() && link) {
        MergeInplaceUndo(false);
        auto step = std::make_unique<TDVTableRowVAlignStep>();
        step->Row = Row;
        // Saved before the assignment at the end, which overwrites the only copy.
        step->OldVAlign = row->VAlign;
        step->AffectWidth = false;
        link->AddStep(*F->Rows.MainDVData, ItemNo < 0 ? GetMyItemNo() : ItemNo, std::move(step));
    }
    row->VAlign = Value;
}

// Copies the look of Source to a cell, through the recording setters in an editor and in one call
// otherwise. The divisors share out a size among the parts of a divided cell and must not be 0
// when IncludeSize is set.
void TDVTableItemInfo::AssignCellAttributesEd(
    int ItemNo, int Row, int Col, const TDVTableCellData& Source, bool IncludeSize, int DivColSpan, int DivRowSpan)
{
    TDVTableCellData* cell = OwnCell(*this, Row, Col);
    IDVTableEditing* link = DVTableEditing();
    if (F->State.Contains(dvtsInserted) && RecordedByEditor(*this) && link) {
        // Looked up once, as the number is passed on to several calls below.
        if (ItemNo < 0)
            ItemNo = GetMyItemNo();
        const TDVBooleanRect& sides = Source.VisibleBorders();
        SetCellVisibleBordersEd(ItemNo, sides.Left, sides.Top, sides.Right, sides.Bottom, Row, Col);
        SetCellBackgroundImage(Source.BackgroundImage(), Row, Col);
        ChangeCellStrPropertyEd(ItemNo, Row, Col, QStringLiteral("BackgroundImageFileName"), Source.BackgroundImageFileName());
        ChangeCellStrPropertyEd(ItemNo, Row, Col, QStringLiteral("Hint"), Source.Hint());
        // The numbers go to the link as one list, so they make one call instead of one for each
        // property.
        std::vector<TDVNamedIntValue> values{{QStringLiteral("Color"), Source.Color()},
            {QStringLiteral("BorderColor"), Source.BorderColor()},
            {QStringLiteral("BorderLightColor"), Source.BorderLightColor()}, {QStringLiteral("VAlign"), Source.VAlign()},
            {QStringLiteral("BackgroundStyle"), Source.BackgroundStyle()}};
        if (IncludeSize) {
            // Integer division, dropping the remainder: a width of 101 over 2 columns gives 50. A
            // percentage is divided in the same way, so -50 (50 percent) gives -25 for each half,
            // and 0 stays automatic.
            values.emplace_back(QStringLiteral("BestWidth"), Source.BestWidth() / DivColSpan);
            values.emplace_back(QStringLiteral("BestHeight"), Source.BestHeight() / DivRowSpan);
        }
        WithoutInserted(*this, [&] {
            // Without sizes the list holds only colours, alignment and style, and IncludeSize
            // serves as both affect flags.
            link->ChangeIntProperties(*F->Rows.MainDVData, ItemNo, *cell, Row, Col, values, IncludeSize, IncludeSize);
        });
    } else {
        cell->AssignAttributesFrom(Source, IncludeSize, DivColSpan, DivRowSpan);
    }
    Changed();
}

// Takes over another table's properties. The Write calls apply the usual limits, and where this
// table is in an editor they also record; the fields assigned directly are only stored.
void TDVTableItemInfo::AssignProperties(const TDVTableItemInfo& Source)
{
    F->Options = Source.F->Options;
    F->PrintOptions = Source.F->PrintOptions;
    WriteBestWidth(Source.BestWidth());
    WriteColor(Source.Color());
    // Source's image is cloned on the way, so the two tables do not share a graphic.
    WriteBackgroundImage(Source.BackgroundImage());
    WriteBackgroundStyle(Source.BackgroundStyle());
    F->BackgroundImageFileName = Source.F->BackgroundImageFileName;
    WriteHeadingRowCount(Source.HeadingRowCount());
    F->TextRowSeparator = Source.F->TextRowSeparator;
    F->TextColSeparator = Source.F->TextColSeparator;
    WriteBorderWidth(Source.BorderWidth());
    WriteBorderColor(Source.BorderColor());
    WriteBorderLightColor(Source.BorderLightColor());
    WriteBorderStyle(Source.BorderStyle());
    WriteBorderVSpacing(Source.BorderVSpacing());
    WriteBorderHSpacing(Source.BorderHSpacing());
    WriteCellBorderWidth(Source.CellBorderWidth());
    WriteCellBorderColor(Source.CellBorderColor());
    WriteCellBorderLightColor(Source.CellBorderLightColor());
    WriteCellHPadding(Source.CellHPadding());
    WriteCellVPadding(Source.CellVPadding());
    WriteCellBorderStyle(Source.CellBorderStyle());
    WriteVRuleWidth(Source.VRuleWidth());
    WriteVRuleColor(Source.VRuleColor());
    WriteHRuleWidth(Source.HRuleWidth());
    WriteHRuleColor(Source.HRuleColor());
    WriteCellVSpacing(Source.CellVSpacing());
    WriteCellHSpacing(Source.CellHSpacing());
    WriteVOutermostRule(Source.VOutermostRule());
    WriteHOutermostRule(Source.HOutermostRule());
}

namespace {

// Enumerations written by name take only their members.
bool InRange(int Value, int Count)
{
    // Count is one past the last member: with the five border styles, 0 to 4 pass and 5 or -1 is
    // refused before any cast to the enumeration.
    return Value >= 0 && Value < Count;
}

const std::array<TIntProperty, 24>& IntProperties()
{
    using T = TDVTableItemInfo;
    // Built on the first call and shared afterwards. The size must equal the number of entries: a
    // larger one would leave entries at the end with null pointers. An entry with nullptr as its
    // setter needs a matching branch in SetIntProperty.
    static const std::array<TIntProperty, 24> table{{
        {"BestWidth", &GetInt<&T::BestWidth>, &T::WriteBestWidth},
        {"BorderColor", &GetInt<&T::BorderColor>, &T::WriteBorderColor},
        {"BorderHSpacing", &GetInt<&T::BorderHSpacing>, &T::WriteBorderHSpacing},
        {"BorderLightColor", &GetInt<&T::BorderLightColor>, &T::WriteBorderLightColor},
        {"BorderStyle", &GetInt<&T::BorderStyle>, nullptr},
        {"BorderVSpacing", &GetInt<&T::BorderVSpacing>, &T::WriteBorderVSpacing},
        {"BorderWidth", &GetInt<&T::BorderWidth>, &T::WriteBorderWidth},
        {"CellBorderColor", &GetInt<&T::CellBorderColor>, &T::WriteCellBorderColor},
        {"CellBorderLightColor", &GetInt<&T::CellBorderLightColor>, &T::WriteCellBorderLightColor},
        {"CellBorderWidth", &GetInt<&T::CellBorderWidth>, &T::WriteCellBorderWidth},
        {"CellHSpacing", &GetInt<&T::CellHSpacing>, &T::WriteCellHSpacing},
        {"CellHPadding", &GetInt<&T::CellHPadding>, &T::WriteCellHPadding},
        {"CellVPadding", &GetInt<&T::CellVPadding>, &T::WriteCellVPadding},
        {"CellVSpacing", &GetInt<&T::CellVSpacing>, &T::WriteCellVSpacing},
        {"Color", &GetInt<&T::Color>, &T::WriteColor},
        {"HeadingRowCount", &GetInt<&T::HeadingRowCount>, &T::WriteHeadingRowCount},
        {"HOutermostRule", &GetInt<&T::HOutermostRule>, nullptr},
        {"HRuleColor", &GetInt<&T::HRuleColor>, &T::WriteHRuleColor},
        {"HRuleWidth", &GetInt<&T::HRuleWidth>, &T::WriteHRuleWidth},
        {"VOutermostRule", &GetInt<&T::VOutermostRule>, nullptr},
        {"VRuleColor", &GetInt<&T::VRuleColor>, &T::WriteVRuleColor},
        {"VRuleWidth", &GetInt<&T::VRuleWidth>, &T::WriteVRuleWidth},
        {"CellBorderStyle", &GetInt<&T::CellBorderStyle>, nullptr},
        {"BackgroundStyle", &GetInt<&T::BackgroundStyle>, nullptr},
    }};
    return table;
}

// A plain search from the first entry; null for an unknown name. The pointer stays valid, as it
// leads into the static table.
const TIntProperty* FindIntProperty(const QString& Name)
{
    for (const TIntProperty& p : IntProperties())
        if (Name == QLatin1String(p.Name))
            return &p;
    return nullptr;
}

} // namespace

bool TDVTableItemInfo::GetIntProperty(const QString& Name, int& Value) const
{
    const TIntProperty* p = FindIntProperty(Name);
    // An unknown name leaves Value untouched, so the caller has to look at the result.
    if (!p)
        return false;
    Value = p->Get(*this);
    return true;
}

// Calls the ordinary setter of the named property, so limits and recording apply as usual. False
// means an unknown name or a value outside its enumeration, which ChangeIntPropertyEd turns into
// an exception.
bool TDVTableItemInfo::SetIntProperty(const QString& Name, int Value)
{
    const TIntProperty* p = FindIntProperty(Name);
    if (!p)
        return false;
    if (p->Write) {
        (this->*(p->Write))(Value);
        // True says that the name was found, not that the value was kept as given: a CellHPadding
        // of 400 is stored as 160.
        return true;
    }
    // The properties whose type is not int.
    if (Name == QLatin1String("BorderStyle") && InRange(Value, DVTableBorderStyleCount))
        WriteBorderStyle(TDVTableBorderStyle(Value));
    else if (Name == QLatin1String("CellBorderStyle") && InRange(Value, DVTableBorderStyleCount))
        WriteCellBorderStyle(TDVTableBorderStyle(Value));
    else if (Name == QLatin1String("BackgroundStyle") && InRange(Value, dvbsCentered + 1))
        WriteBackgroundStyle(TDVItemBackgroundStyle(Value));
    else if (Name == QLatin1String("HOutermostRule"))
        WriteHOutermostRule(Value != 0);
    else if (Name == QLatin1String("VOutermostRule"))
        WriteVOutermostRule(Value != 0);
    else
        return false;
    return true;
}

bool TDVTableItemInfo::GetStrProperty(const QString& Name, QString& Value) const
{
    if (Name != QLatin1String("BackgroundImageFileName"))
        return false;
    Value = F->BackgroundImageFileName;
    return true;
}

bool TDVTableItemInfo::SetStrProperty(const QString& Name, const QString& Value)
{
    // The one string property that a table offers by name; other names return false and change
    // nothing.
    if (Name != QLatin1String("BackgroundImageFileName"))
        return false;
    F->BackgroundImageFileName = Value;
    return true;
}
