// Fuzzes DVF fragments pasted into the editor: the input is the clipboard's block (a 4-byte length
// that is not trusted, then the bytes), pasted at a caret among plain text, a list paragraph,
// protected text and a line. Whatever the block holds, the paste is one undo group and one Undo
// gives back the document to the byte, and a block its reader refuses (damaged, or past a limit)
// places nothing and leaves no undo group; the paragraphs keep their rules (a marker starts its
// paragraph and the next item continues it).
// Byte 0 chooses the caret item, byte 1 its offset; the rest is the block.
#include "fuzz/editor_fuzz.h"
#include "fuzz/fuzz_input.h"

#include "platform/system_metrics.h"
#include "platform/text/fixed_text_backend.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/clipboard_formats.h"

#include <QApplication>
#include <QBuffer>
#include <QMimeData>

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
    doc.AddBreak();
    doc.AddNL(QStringLiteral("list"), 0, 0);
    doc.SetListMarkerInfo(doc.ItemCount() - 1, 0, 0, 1, 0, false);
    doc.AddNL(QStringLiteral("cd"), 2, 0);
    editor.Format();
    const int itemNo = input.Byte() % doc.ItemCount();
    const int offset = doc.GetItem(itemNo)->StyleNo < 0 ? input.Byte() % 2 : 1 + input.Byte() % (doc.ItemLength(itemNo) + 1);
    DVPlaceCaretAtItem(doc, itemNo, offset);
    const QByteArray before = EditorFuzzDVF(doc);
    const int styles = sheet.TextStyles().Count() + sheet.ParaStyles().Count() + sheet.ListStyles().Count();
    QMimeData mime;
    mime.setData(DVClipboardMimeType(dvcfDVF), QByteArray(reinterpret_cast<const char*>(data) + 2, qsizetype(size > 2 ? size - 2 : 0)));
    const bool pasted = editor.PasteDVF(mime);
    editor.Format();
    if (!pasted)
        FuzzCheck(doc.UndoList->Count() == 0 && EditorFuzzDVF(doc) == before, "a refused paste places nothing");
    for (int i = 0; i < doc.ItemCount(); ++i)
        if (doc.GetItem(i)->StyleNo == dvsListMarker)
            FuzzCheck(i + 1 < doc.ItemCount() && doc.GetItem(i + 1)->SameAsPrev(), "a marker's paragraph goes on after it");
    FuzzCheck(doc.UndoList->Count() <= 1, "a paste is one undo group");
    if (doc.UndoList->Count() == 1) {
        doc.UndoList->Undo(doc);
        editor.Format();
    }
    // Styles the fragment brought stay in the sheet; the document is as it was.
    FuzzCheck(sheet.TextStyles().Count() + sheet.ParaStyles().Count() + sheet.ListStyles().Count() >= styles,
        "no style goes");
    FuzzCheck(EditorFuzzDVF(doc) == before, "Undo gives back the document as it was");
    return 0;
}
