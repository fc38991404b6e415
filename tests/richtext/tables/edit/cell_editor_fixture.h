// Shared set-up of the cell editor tests: the table editing fixture with clicks at cell points carrying event times, mouse events sent to the open editor, typed keys, and the open cell editor.
#pragma once

#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/table_cell.h"
#include "tests/richtext/tables/edit/table_edit_fixture.h"

#include <QMouseEvent>

// A mouse event at a client point of the host, as the open cell editor receives it (the editor lies
// over the host's viewport, so its points are the host's less its position).
inline void EditorMouse(TDVTableInplaceEdit* Editor, QEvent::Type Type, QPoint HostPoint, Qt::MouseButton Button,
    Qt::MouseButtons Buttons)
{
    const QPointF local(HostPoint - Editor->pos());
    QMouseEvent event(Type, local, Editor->viewport()->mapToGlobal(local), Button, Buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(Editor->viewport(), &event);
}

class CellEditorTest : public TableEditTest
{
protected:
    TDVTableInplaceEdit* CellEditor() const { return Table().InplaceEditor(); }

    // Replaces the document by a conclusion: a heading, a borderless 4 × 3 table of scales, their
    // scores and norms, and a closing line.
    TDVTableItemInfo& BuildConclusion()
    {
        Edit->Clear();
        AddPara(QString::fromUtf8("Заключение по опроснику"));
        auto table = std::make_unique<TDVTableItemInfo>(4, 3, &Data());
        const char* texts[4][3] = {{"Шкала", "Балл", "Норма"}, {"Ответственность за семью", "4,2", "4,5"},
            {"Страх смерти", "2,7", "3,0"}, {"Моральные запреты", "3,9", "3,4"}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) {
                table->Cells(r, c)->Clear();
                table->Cells(r, c)->AddNL(QString::fromUtf8(texts[r][c]), 0, 0);
            }
        TDVTableItemInfo& result = *table;
        Edit->AddItem(QString(), std::move(table));
        AddPara(QString::fromUtf8("Риск не выявлен."));
        Format();
        return result;
    }

    int TableItemNo() const { return Table().GetMyItemNo(); }

    // The client point of the host at the middle of cell (Row, Col).
    QPoint CellPoint(int Row, int Col) const
    {
        int left = 0, top = 0;
        Data().GetItemClientCoords(TableItemNo(), left, top);
        const TDVTableCellData* cell = Table().Cells(Row, Col);
        return {left + cell->Left() + cell->Width() / 2, top + cell->Top() + cell->Height() / 2};
    }

    // A left press and release at a client point of Target (the host's viewport by default), at
    // event time Time.
    void Click(QPoint Point, quint64 Time, QWidget* Target = nullptr)
    {
        QWidget* target = Target ? Target : Edit->viewport();
        const QPointF local(Point), global(target->mapToGlobal(Point));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        press.setTimestamp(Time);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        release.setTimestamp(Time + 1);
        QApplication::sendEvent(target, &release);
    }

    // A key pressed in the open cell editor (the posted requests it makes are run).
    void Key(int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, const QString& Text = QString())
    {
        QWidget* target = CellEditor() ? static_cast<QWidget*>(CellEditor()) : Edit.get();
        QKeyEvent press(QEvent::KeyPress, KeyCode, Modifiers, Text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, KeyCode, Modifiers, Text);
        QApplication::sendEvent(target, &release);
        QApplication::processEvents();
    }

    void Type(const QString& Text)
    {
        for (const QChar ch : Text)
            Key(ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - 'A') : Qt::Key_Space, Qt::NoModifier, ch);
    }

    // The text of a cell, read through the document that stands for it.
    QString CellText(int Row, int Col) const
    {
        TCustomDVData* data = Table().Cells(Row, Col)->GetDVData();
        QString text;
        for (int i = 0; i < data->ItemCount(); ++i)
            text += data->GetItemTextW(i);
        return text;
    }
};
