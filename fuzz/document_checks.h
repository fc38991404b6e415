// What the fuzz targets of document readers check: a document described item by item, its consistency, the sizes of the text styles read, and where two descriptions part.
#pragma once

#include "fuzz/fuzz_input.h"

#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/styles/style_sheet.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

// The items of a document, and of the documents of its notes in brackets after each note.
inline void DescribeItems(const TCustomDVData& Doc, QStringList& out)
{
    for (int i = 0; i < Doc.ItemCount(); ++i) {
        const TCustomDVItemInfo* item = Doc.GetItem(i);
        QString s = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                        .arg(item->StyleNo)
                        .arg(item->ParaNo)
                        .arg(item->ItemOptions.Bits())
                        .arg(QString::fromLatin1(item->ItemText.toHex()))
                        .arg(item->Tag.IntValue())
                        .arg(item->Tag.StringValue())
                        .arg(item->Hint)
                        .arg(item->AssociatedTextStyleNo());
        if (const TDVCPInfo* cp = item->Checkpoint.get())
            s += QStringLiteral(" cp %1 %2 %3 %4 %5")
                     .arg(cp->Name)
                     .arg(cp->Tag.IntValue())
                     .arg(cp->Tag.StringValue())
                     .arg(cp->RaiseEvent)
                     .arg(cp->Persistent);
        if (const auto* marker = dynamic_cast<const TDVMarkerItemInfo*>(item))
            s += QStringLiteral(" marker %1 %2 %3 %4").arg(marker->ListNo).arg(marker->Level).arg(marker->StartFrom).arg(marker->Reset);
        if (const TDVGraphic* image = item->AsImage())
            s += QStringLiteral(" image %1 %2").arg(image->ClassName()).arg(QString::fromLatin1(DVGraphicStreamForm(*image).toHex()));
        out << s;
        if (const auto* note = dynamic_cast<const TCustomDVNoteItemInfo*>(item)) {
            out << QStringLiteral("note %1 %2 %3 [").arg(note->Reset).arg(note->StartFrom).arg(note->Text);
            DescribeItems(*note->Document(), out);
            if (note->Document()->NotAddedCP)
                out << QStringLiteral("pending %1").arg(note->Document()->NotAddedCP->Name);
            out << QStringLiteral("]");
        }
    }
}

// Every checkpoint is counted once and linked in document order; every item names a style the
// sheet has; every marker a list of the sheet or none; UTF-16 text has whole code units; the first
// item starts a paragraph; the same holds in the documents of notes, which belong to the document's
// root.
inline void CheckConsistent(const TCustomDVData& Doc, const TDVStyle& Sheet)
{
    int withCheckpoint = 0;
    const TDVCPInfo* expected = Doc.FirstCP;
    for (int i = 0; i < Doc.ItemCount(); ++i) {
        const TCustomDVItemInfo* item = Doc.GetItem(i);
        if (const TDVCPInfo* cp = item->Checkpoint.get()) {
            ++withCheckpoint;
            FuzzCheck(cp->ItemInfo == item && cp == expected, "checkpoints are linked in document order");
            expected = cp->Next;
        }
        if (item->StyleNo >= 0) {
            FuzzCheck(item->StyleNo == dvsDefStyle || item->StyleNo < Sheet.TextStyles().Count(),
                "text items are in styles of the sheet");
            FuzzCheck(!item->ItemOptions.Contains(dvioUnicode) || item->ItemText.size() % 2 == 0,
                "UTF-16 text has whole code units");
        }
        FuzzCheck(item->ParaNo >= 0 && item->ParaNo < Sheet.ParaStyles().Count(), "items are in paragraph styles of the sheet");
        if (const auto* marker = dynamic_cast<const TDVMarkerItemInfo*>(item))
            FuzzCheck(marker->ListNo < Sheet.ListStyles().Count(), "markers are in list styles of the sheet");
        if (const auto* note = dynamic_cast<const TCustomDVNoteItemInfo*>(item)) {
            FuzzCheck(note->Document()->MainDVData == const_cast<TCustomDVData&>(Doc).GetAbsoluteRootData(),
                "a note's document follows the note");
            CheckConsistent(*note->Document(), Sheet);
        } else {
            // The documents inside other items (a table's cells) hold to the same rules.
            auto* owner = const_cast<TCustomDVItemInfo*>(item);
            std::unique_ptr<TDVStoreSubDVData> state;
            for (TCustomDVData* sub = owner->GetSubDVData(state, dvdFirst); sub; sub = owner->GetSubDVData(state, dvdNext))
                CheckConsistent(*sub, Sheet);
        }
    }
    FuzzCheck(expected == nullptr, "the checkpoint chain holds only items' checkpoints");
    FuzzCheck(Doc.CPCount == withCheckpoint + (Doc.NotAddedCP ? 1 : 0), "every checkpoint is counted once");
    FuzzCheck(Doc.ItemCount() == 0 || !Doc.GetItem(0)->SameAsPrev(), "the first item starts a paragraph");
}

// Every text style of a sheet read has a size a line can be laid out with.
inline void CheckTextSizes(const TDVStyle& Sheet)
{
    for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
        FuzzCheck(std::abs(Sheet.TextStyles()[i].Size) <= DVMaxFontSize, "text styles have sizes a line holds");
}

// Says where two descriptions part, for whoever reproduces a failure.
inline void ReportDifference(const QStringList& Expected, const QStringList& Actual)
{
    for (qsizetype i = 0; i < std::max(Expected.size(), Actual.size()); ++i)
        if (Expected.value(i) != Actual.value(i)) {
            std::fprintf(stderr, "line %lld:\n  read:     %s\n  read back: %s\n", static_cast<long long>(i),
                qPrintable(Expected.value(i)), qPrintable(Actual.value(i)));
            return;
        }
}
