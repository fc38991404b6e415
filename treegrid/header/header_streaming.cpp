// The header's stream: its fields and columns written as a version-6 record and read back from any version.
#include "platform/event_guard.h"
#include "treegrid/base_lazy_tree.h"
#include "treegrid/header/lt_header.h"
#include "treegrid/stream/header_record.h"

#include <QIODevice>

namespace {
// The caption alignment is a parameter because SaveToStream takes it straight from the column's
// FCaptionAlignment field.
TColumnRecord ColumnRecord(const TLazyTreeColumn& column, TAlignment captionAlignment)
{
    TColumnRecord r;
    r.Text = column.Text();
    r.Hint = column.Hint();
    r.Width = column.Width();
    r.MinWidth = column.MinWidth();
    r.MaxWidth = column.MaxWidth();
    r.Style = column.Style();
    r.ImageIndex = column.ImageIndex();
    r.Layout = column.Layout();
    r.Margin = column.Margin();
    r.Spacing = column.Spacing();
    r.BiDiMode = column.BiDiMode();
    r.Options = static_cast<std::uint32_t>(column.Options().Bits());
    r.Tag = column.Tag();
    r.Alignment = column.Alignment();
    r.Color = column.Color();
    r.CaptionAlignment = captionAlignment;
    return r;
}

void ApplyColumnRecord(TLazyTreeColumn& column, const TColumnRecord& r)
{
    column.SetText(r.Text);
    column.SetHint(r.Hint);
    // The record's own limits first, so its width is kept as it was saved.
    column.SetMinWidth(0);
    column.SetMaxWidth(r.MaxWidth);
    column.SetMinWidth(r.MinWidth);
    column.SetWidth(r.Width);
    column.SetStyle(static_cast<TLazyTreeColumnStyle>(r.Style));
    column.SetImageIndex(r.ImageIndex);
    column.SetLayout(static_cast<TLTHeaderColumnLayout>(r.Layout));
    column.SetMargin(r.Margin);
    column.SetSpacing(r.Spacing);
    column.SetBiDiMode(static_cast<TBiDiMode>(r.BiDiMode));
    // The colour before the options: setting a colour drops coParentColor, which the options then restore.
    if (r.HasColor)
        column.SetColor(r.Color);
    column.SetOptions(TLTColumnOptions::FromBits(r.Options));
    // One flag covers both the tag and the alignment; when it is unset, the freshly added column
    // keeps its own values for both.
    if (r.HasTag) {
        column.SetTag(r.Tag);
        column.SetAlignment(static_cast<TAlignment>(r.Alignment));
    }
    if (r.HasCaptionAlignment)
        column.SetCaptionAlignment(static_cast<TAlignment>(r.CaptionAlignment));
}
} // namespace

// Collects the whole header into one record and writes it with a single call. Columns go in by
// index, so an entry's place in r.Columns is its column index, and the display order is saved
// separately as a map from position to index.
void TLTHeader::SaveToStream(QIODevice& stream)
{
    THeaderRecord r;
    for (int i = 0; i < Columns().Count(); ++i) {
        const TLazyTreeColumn* column = Columns().Items(i);
        r.Columns.push_back(ColumnRecord(*column, column->FCaptionAlignment));
    }
    // The position array must match the current columns before it is copied into the record.
    Columns().SyncPositionArray();
    r.PositionToIndex.assign(Columns().PositionToIndex().begin(), Columns().PositionToIndex().end());
    r.DefaultWidth = Columns().DefaultWidth();
    r.AutoSizeIndex = FAutoSizeIndex;
    r.Background = FBackground;
    r.Height = FHeight;
    r.Options = static_cast<std::uint32_t>(FOptions.Bits());
    r.Style = FStyle;
    r.FontColor = FFont.Color();
    r.FontHeight = FFont.Height();
    r.FontName = FFont.Name();
    r.FontStyle = static_cast<std::uint32_t>(FFont.Style().Bits());
    r.MainColumn = FMainColumn;
    r.SortColumn = FSortColumn;
    r.SortDirection = FSortDirection;
    r.ParentFont = FParentFont ? 1 : 0;
    r.MaxHeight = FMaxHeight;
    r.MinHeight = FMinHeight;
    r.DefaultHeight = FDefaultHeight;
    r.MaxHeightPercent = FFixedAreaConstraints->MaxHeightPercent();
    r.MaxWidthPercent = FFixedAreaConstraints->MaxWidthPercent();
    r.MinHeightPercent = FFixedAreaConstraints->MinHeightPercent();
    r.MinWidthPercent = FFixedAreaConstraints->MinWidthPercent();
    stream.write(FormatHeaderRecord(r));
}

// Works in two stages: the record is parsed into a local first, so a parse that throws leaves the
// header's columns and fields untouched, and then it is applied. Fields missing from older
// versions keep the values the header already has.
void TLTHeader::LoadFromStream(QIODevice& stream)
{
    const qint64 start = stream.pos();
    const QByteArray data = stream.readAll();
    THeaderRecord r;
    {
        auto reportResize = OnScopeFail([&] {
            Guarded("Reporting the header's columns", [&] { FOwner->DoColumnResize(NoColumn); });
        });
        const qint64 used = ParseHeaderRecord(data, r);
        // readAll has consumed everything up to the end, so the position is put back just behind
        // the record for whatever follows it. A record of 240 bytes starting at 100 leaves the
        // stream at 340.
        if (!stream.isSequential())
            stream.seek(start + used);
    }
    {
        // Declared first in this block, so it runs last, after the options have been restored on a
        // failure. It clears hsLoading before reporting the resize, and does so whether or not
        // loading succeeds.
        auto reportResize = OnScopeExit([&] {
            FStates -= THeaderStates(hsLoading);
            Guarded("Reporting the header's columns", [&] { FOwner->DoColumnResize(NoColumn); });
        });
        FStates += THeaderStates(hsLoading);
        // No option side effect fires while the columns are read.
        const TLTHeaderOptions oldOptions = FOptions;
        FOptions = {};
        auto restoreOptions = OnScopeFail([&] { FOptions = oldOptions; });
        Columns().Clear();
        if (!r.Columns.empty()) {
            Columns().BeginUpdate();
            // Pairs with BeginUpdate even when adding or filling a column throws.
            auto endUpdate = OnScopeExit([&] { Guarded("Closing the columns' update", [&] { Columns().EndUpdate(); }); });
            std::vector<TColumnPosition> positions(r.Columns.size());
            // Inverts the saved map, since SetPositions takes a position for each column index. A
            // saved order of 2, 0, 1 becomes positions 1, 2, 0: column 0 is shown second, column 1
            // third and column 2 first.
            for (std::size_t position = 0; position < r.PositionToIndex.size(); ++position)
                positions[static_cast<std::size_t>(r.PositionToIndex[position])] = static_cast<TColumnPosition>(position);
            for (const TColumnRecord& record : r.Columns)
                ApplyColumnRecord(*Columns().Add(), record);
            // Positions are set once all the columns exist, because the list covers every index.
            Columns().SetPositions(positions);
        }
        if (r.Version > 4)
            Columns().SetDefaultWidth(r.DefaultWidth);
        SetAutoSizeIndex(r.AutoSizeIndex);
        SetBackground(r.Background);
        SetHeight(r.Height);
        // The old options go back directly first, so that SetOptions moves from the real previous
        // set to the loaded one and not from the temporary empty set.
        FOptions = oldOptions;
        SetOptions(TLTHeaderOptions::FromBits(r.Options));
        SetStyle(static_cast<TLTHeaderStyle>(r.Style));
        FFont.SetColor(r.FontColor);
        FFont.SetHeight(r.FontHeight);
        FFont.SetName(r.FontName);
        FFont.SetStyle(TFontStyles::FromBits(r.FontStyle));
        // These name columns by index, so they are applied after the columns have been read. A
        // version 0 record leaves them alone.
        if (r.Version > 0) {
            SetMainColumn(r.MainColumn);
            SetSortColumn(r.SortColumn);
            SetSortDirection(static_cast<TSortDirection>(r.SortDirection));
        }
        if (r.Version > 4) {
            SetParentFont(r.ParentFont != 0);
            // The three height values go straight into their fields, without passing through
            // setters.
            FMaxHeight = r.MaxHeight;
            FMinHeight = r.MinHeight;
            FDefaultHeight = r.DefaultHeight;
            TLTFixedAreaConstraints& fc = *FFixedAreaConstraints;
            // Minimums drop to zero first so that a new maximum never meets an old, larger
            // minimum. With an old minimum of 60 and a record of 10 to 40, the pair goes through 0
            // and 40 to 10 and 40.
            fc.SetMinHeightPercent(0);
            fc.SetMinWidthPercent(0);
            fc.SetMaxHeightPercent(r.MaxHeightPercent);
            fc.SetMaxWidthPercent(r.MaxWidthPercent);
            fc.SetMinHeightPercent(r.MinHeightPercent);
            fc.SetMinWidthPercent(r.MinWidthPercent);
        }
    }
}
