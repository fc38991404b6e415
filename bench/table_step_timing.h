// The tables benchmarks' timing of grid steps: each step run on a table item in an editor and on a QTextTable, then undone and redone, the best time of every round kept.
#pragma once

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/tables/table_item.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <vector>

// One grid operation, on our table and on Qt's.
struct TTableStep
{
    const char* Name;
    std::function<void(TDVTableItemInfo&)> Ours;
    std::function<void(QTextTable&)> Qt;
};

// Operation, undo and redo of each step: the best seconds over the rounds.
using TTableStepTimes = std::vector<std::array<double, 3>>;

inline double SecondsOf(const std::function<void()>& Run)
{
    const auto start = std::chrono::steady_clock::now();
    Run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each step run on the editor's table, undone and redone (each timed with the layout it leaves
// brought up to date), then undone untimed, so that the next step starts from the same table.
inline void TimeEditorSteps(TDocViewEdit& Editor, TDVTableItemInfo& Table, const std::vector<TTableStep>& Steps,
                            TTableStepTimes& Best)
{
    const auto keep = [&](size_t Step, size_t Kind, double Value) { Best[Step][Kind] = std::min(Best[Step][Kind], Value); };
    for (size_t i = 0; i < Steps.size(); ++i) {
        keep(i, 0, SecondsOf([&] {
            Steps[i].Ours(Table);
            Editor.Format();
        }));
        // A deletion leaves the cell editor open: the host's undo and redo run from the event loop.
        keep(i, 1, SecondsOf([&] {
            Editor.Undo();
            QApplication::processEvents();
        }));
        keep(i, 2, SecondsOf([&] {
            Editor.Redo();
            QApplication::processEvents();
        }));
        Editor.Undo();
        QApplication::processEvents();
    }
}

// The same on Qt's table in its document.
inline void TimeQtSteps(QTextDocument& Doc, QTextTable& Table, const std::vector<TTableStep>& Steps, TTableStepTimes& Best)
{
    const auto keep = [&](size_t Step, size_t Kind, double Value) { Best[Step][Kind] = std::min(Best[Step][Kind], Value); };
    for (size_t i = 0; i < Steps.size(); ++i) {
        keep(i, 0, SecondsOf([&] {
            Steps[i].Qt(Table);
            Doc.documentLayout()->documentSize();
        }));
        keep(i, 1, SecondsOf([&] {
            Doc.undo();
            Doc.documentLayout()->documentSize();
        }));
        keep(i, 2, SecondsOf([&] {
            Doc.redo();
            Doc.documentLayout()->documentSize();
        }));
        Doc.undo();
    }
}
