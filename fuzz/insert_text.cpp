// Fuzzes text inserted at the caret of the editor: raw UTF-16 (odd lengths, byte-order marks, lone
// surrogates, NUL, separators and tabs) and 8-bit text, at a caret in a document of plain text, a list
// paragraph and protected text. Odd UTF-16 is refused before anything changes; any insertion is one
// undo group that Undo reverses to the byte, and the paragraphs keep their rules (a marker starts its
// paragraph and the next item continues it).
// Byte 0 chooses the caret item, byte 1 its offset, byte 2 the form (UTF-16 or 8-bit), SpacesInTab and
// whether the text comes from a file (UTF-16, 8-bit of the OEM code page, or 8-bit text that is UTF-8
// when it decodes as such) through the editor's commands, where a file that is refused changes
// nothing either; the rest is the text.
#include "fuzz/editor_fuzz.h"
#include "fuzz/fuzz_input.h"

#include "platform/system_metrics.h"
#include "platform/text/fixed_text_backend.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/keys/edit_keys.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/styles/style_sheet.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartEditorFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    TDVStyle sheet;
    sheet.TextStyles().Add().Unicode = false;
    sheet.TextStyles()[1].Protection.Include(dvprModifyProtect);
    sheet.ListStyles().Add().Levels.Add();
    TDocViewEdit editor;
    editor.SetTextBackend(std::make_shared<TFixedTextBackend>());
    editor.SetStyle(&sheet);
    editor.resize(300, 200);
    TDVEditDVData& doc = *editor.EditDVData();
    doc.AddNL(QStringLiteral("ab"), 0, 0);
    doc.AddNL(QStringLiteral("prot"), 1, -1);
    doc.AddNL(QStringLiteral("list"), 0, 0);
    doc.SetListMarkerInfo(doc.ItemCount() - 1, 0, 0, 1, 0, false);
    doc.AddNL(QStringLiteral("cd"), 2, 0);
    editor.Format();
    const int itemNo = input.Byte() % doc.ItemCount();
    const int offset = doc.GetItem(itemNo)->StyleNo < 0 ? input.Byte() % 2 : 1 + input.Byte() % (doc.ItemLength(itemNo) + 1);
    const std::uint8_t form = input.Byte();
    sheet.SpacesInTab = (form >> 1) % 3;
    DVPlaceCaretAtItem(doc, itemNo, offset);
    const QByteArray before = EditorFuzzDVF(doc);
    const QByteArray text = input.Bytes(255);
    if (form & 8) {
        // Through a file and the editor's command, which opens its own undo group.
        static QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("text"));
        QFile file(path);
        FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size(), "the file is written");
        file.close();
        const bool wide = !(form & 1) && !(form & 16);
        const bool read = form & 16 ? editor.InsertTextFromFile(path)
            : form & 1              ? editor.InsertOEMTextFromFile(path)
                                    : editor.InsertTextFromFileW(path);
        if (!read) {
            FuzzCheck(wide && text.size() % 2 != 0, "only odd UTF-16 files are refused");
            FuzzCheck(EditorFuzzDVF(doc) == before, "a refused file changes nothing");
        }
    } else {
    doc.BeginUndoSequence(dvutInsert, true);
    try {
        if (form & 1)
            TDVEditKeys(doc).InsertTextA_(text, false, false);
        else
            TDVEditKeys(doc).InsertTextW_(text, false, false);
    } catch (const EDocViewError&) {
        FuzzCheck(text.size() % 2 != 0, "only odd UTF-16 is refused");
        FuzzCheck(EditorFuzzDVF(doc) == before, "refused text changes nothing");
    }
    doc.EndUndoSequence();
    }
    editor.Format();
    for (int i = 0; i < doc.ItemCount(); ++i)
        if (doc.GetItem(i)->StyleNo == dvsListMarker)
            FuzzCheck(i + 1 < doc.ItemCount() && doc.GetItem(i + 1)->SameAsPrev(), "a marker's paragraph goes on after it");
    if (doc.UndoList->Count() > 0) {
        FuzzCheck(doc.UndoList->Count() == 1, "an insertion is one undo group");
        doc.UndoList->Undo(doc);
        editor.Format();
    }
    FuzzCheck(EditorFuzzDVF(doc) == before, "Undo gives back the document as it was");
    return 0;
}
