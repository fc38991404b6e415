// The table runner of the primitive tests: a row builds a document, runs primitive calls in one undo group, and the group undone and redone must give the DVF bytes before and after.
#pragma once

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_list.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

struct TPrimitiveRow
{
    std::string Name;
    // Fills the empty document (laid out afterwards by the runner).
    std::function<void(TDVEditDVData&)> Build;
    // The primitive calls, run inside one undo group (the runner lays the document out afterwards,
    // as the editing operations do).
    std::function<void(TDVEditDVData&)> Call;
    // False for a call that must change nothing and record nothing.
    bool Changes = true;
};

// The document as DVF bytes.
inline QByteArray PrimitiveDVF(TDVEditDVData& D)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    D.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
    return buffer.data();
}

// Runs one row on D (emptied first); Format lays the document out as its control does.
inline void CheckPrimitiveRow(TDVEditDVData& D, const std::function<void()>& Format, const TPrimitiveRow& Row)
{
    SCOPED_TRACE(Row.Name);
    D.Clear();
    Row.Build(D);
    Format();
    const QByteArray before = PrimitiveDVF(D);
    D.BeginUndoSequence(dvutCustom, true);
    Row.Call(D);
    D.EndUndoSequence();
    Format();
    const QByteArray after = PrimitiveDVF(D);
    if (!Row.Changes) {
        EXPECT_EQ(D.UndoList->Count(), 0);
        EXPECT_EQ(after, before);
        return;
    }
    ASSERT_EQ(D.UndoList->Count(), 1);
    EXPECT_NE(after, before);
    D.UndoList->Undo(D);
    EXPECT_EQ(PrimitiveDVF(D).toStdString(), before.toStdString());
    ASSERT_EQ(D.RedoList->Count(), 1);
    D.RedoList->Redo(D);
    EXPECT_EQ(PrimitiveDVF(D).toStdString(), after.toStdString());
    D.UndoList->Undo(D);
    EXPECT_EQ(PrimitiveDVF(D).toStdString(), before.toStdString());
}
