// Shared set-up of the key tests: real key and input-method events sent to the editor, the caret as an item position, and undo through the keys.
#pragma once

#include "tests/richtext/edit/edit_fixture.h"

#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/styles/list_info.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <utility>

class KeyTest : public EditTest
{
protected:
    // A key pressed (and released) as the window system sends it: text only for keys that type.
    void Key(int Code, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, const QString& Text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, Code, Modifiers, Text);
        QCoreApplication::sendEvent(Edit.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, Code, Modifiers, Text);
        QCoreApplication::sendEvent(Edit.get(), &release);
        // Undo and redo arrive as posted requests.
        QCoreApplication::processEvents();
    }
    // Types Text a character at a time (a surrogate pair as one key).
    void Type(const QString& Text)
    {
        for (int i = 0; i < Text.size(); ++i) {
            const int n = Text[i].isHighSurrogate() && i + 1 < Text.size() ? 2 : 1;
            // The window system's key code of a letter is its capital's code point.
            Key(n == 1 ? int(Text[i].toUpper().unicode()) : Qt::Key_unknown, Qt::NoModifier, Text.mid(i, n));
            i += n - 1;
        }
    }
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a")); }
    void Redo() { Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x1a")); }

    // The caret as (item, offset in the item); placing it there.
    std::pair<int, int> Caret() const { return {Data().GetCurItemNo(), Data().GetOffsetInCurItem()}; }
    void PlaceCaret(int ItemNo, int ItemOffs) { DVPlaceCaretAtItem(Data(), ItemNo, ItemOffs); }

    // A one-level numbered list style ("1." ...).
    int AddNumberedList()
    {
        TDVListInfo& list = Sheet.ListStyles().Add();
        TDVListLevel& level = list.Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s.");
        level.FirstIndent = 0;
        return Sheet.ListStyles().Count() - 1;
    }
    // Paragraphs Texts, put into a new numbered list.
    void BuildList(const QStringList& Texts)
    {
        const int list = AddNumberedList();
        Build([&] {
            for (const QString& text : Texts)
                AddPara(text);
        });
        Data().SetSelectionBounds(0, 1, Data().ItemCount() - 1, Data().GetOffsAfterItem(Data().ItemCount() - 1));
        Data().ApplyListStyle(list, 0, 1, false, false, TDVEditDVData::dvplopChange);
        Edit->ClearUndo();
    }
    // How many groups the undo list holds.
    int UndoGroups() const { return Data().UndoList->Count(); }
};
