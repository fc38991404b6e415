// The history an editor keeps while a script edits: a model of the undo and redo lists (the document before each undo group, after each redo group) checked after every step, macro, Undo and Redo; and the editor's commands a script runs beside its primitives (commands that change nothing among them, custom groups in group mode, right-to-left paragraphs with pictures and their resizes, changes made outside any group). Shared by the editing property test and the fuzz target.
#pragma once

#include "fuzz/fuzz_input.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/styles/style_sheet.h"
#include "tests/richtext/edit/layout_dump.h"
#include "tests/richtext/edit/primitives/edit_script.h"

#include <QBuffer>
#include <QImage>

#include <exception>
#include <functional>
#include <string>
#include <vector>

// What a step is: whether it lays out what it changed (a command does, a primitive leaves that to
// its caller) and whether it reports its change to the editor (Change: the modified mark).
struct TEditStepKind
{
    std::string What;
    bool LaysOut = false;
    bool Reports = false;
};

class TEditHistory
{
public:
    using TFail = std::function<void(const std::string& Message)>;
    // Fail hears every property that does not hold; Invariants answers what breaks the document's
    // structure, or an empty string.
    TEditHistory(TCustomDocViewEdit& Edit, TFail Fail, std::function<std::string()> Invariants)
        : Edit(Edit), D(*Edit.EditDVData()), FFail(std::move(Fail)), FInvariants(std::move(Invariants))
    { }

    // The document without style records (styles a step appends stay when it is undone).
    QByteArray Snapshot() const
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        D.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
        return buffer.data();
    }
    std::string Layout() const { return EditLayoutDump(D); }

    // Starts over from the document as it is: both lists emptied.
    void Reset()
    {
        Edit.ClearUndo();
        FUndo.clear();
        FRedo.clear();
    }
    const std::string& Log() const { return FLog; }
    int Steps() const { return FSteps; }

    // One step: the document, the lists and the modified mark change exactly when a primitive
    // changed the document, and a step that lays out leaves a full layout's layout.
    void Step(const std::function<TEditStepKind()>& Run)
    {
        const QByteArray before = Snapshot();
        const int undos = D.UndoList->Count();
        const int redos = D.RedoList->Count();
        const unsigned edits = D.EditCount();
        if (!FInMacro)
            Edit.SetModified(false);
        const TEditStepKind kind = Guard(Run);
        const bool changed = D.EditCount() != edits;
        Note(kind.What + (changed ? "" : " (nothing)"));
        CheckStructure();
        if (FInMacro) {
            FMacroReports = FMacroReports || (changed && kind.Reports);
            if (kind.LaysOut)
                CheckLayout("the step in the macro");
            else
                Edit.Format();
            return;
        }
        Expect(D.UndoDest == udNone, "the step's group is closed");
        if (!changed)
            ExpectUnchanged(before, undos, redos);
        else
            Recorded(before, undos, kind.Reports);
        if (kind.LaysOut)
            CheckLayout("the step");
        else
            Edit.Format();
    }

    // A custom group in group mode around the steps that follow until EndMacro.
    void BeginMacro(const QString& Name)
    {
        FMacroName = Name;
        FMacroBefore = Snapshot();
        FMacroUndos = D.UndoList->Count();
        FMacroRedos = D.RedoList->Count();
        FMacroEdits = D.EditCount();
        FMacroReports = false;
        Edit.SetModified(false);
        Note("macro {");
        Edit.BeginUndoCustomGroup(Name);
        Edit.SetUndoGroupMode(true);
        FInMacro = true;
    }
    void EndMacro()
    {
        FInMacro = false;
        Guard([&] {
            Edit.SetUndoGroupMode(false);
            return TEditStepKind{};
        });
        const bool changed = D.EditCount() != FMacroEdits;
        Note(changed ? "}" : "} (nothing)");
        Expect(D.UndoDest == udNone, "the macro's group is closed");
        if (!changed) {
            ExpectUnchanged(FMacroBefore, FMacroUndos, FMacroRedos);
        } else {
            Recorded(FMacroBefore, FMacroUndos, FMacroReports);
            if (D.UndoList->Limit() != 0) {
                Expect(D.UndoList->CurrentUndoType() == dvutCustom, "the macro is one custom group");
                Expect(D.UndoList->CurrentUndoCaption() == FMacroName, "the macro's group has its caption");
            }
        }
        CheckLayout("the macro");
    }

    // A change made outside any group after a closed one: the closed group takes no record of it.
    // The history no longer describes the document afterwards, so it starts over.
    void Ungrouped(const std::function<TEditStepKind()>& Run)
    {
        const int undos = D.UndoList->Count();
        const int records = undos > 0 ? D.UndoList->Items(undos - 1)->Count() : 0;
        const unsigned edits = D.EditCount();
        Edit.SetModified(false);
        const TEditStepKind kind = Guard(Run);
        const bool changed = D.EditCount() != edits;
        Note(kind.What + " outside any group" + (changed ? "" : " (nothing)"));
        CheckStructure();
        Expect(D.UndoList->Count() == undos, "a change outside any group opens no group");
        if (undos > 0)
            Expect(D.UndoList->Items(undos - 1)->Count() == records, "a closed group takes no more records");
        Expect(Edit.Modified() == (changed && kind.Reports), "the modified mark follows the change");
        CheckLayout("the change outside any group");
        if (changed)
            Reset();
    }

    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    // Undo gives back the document before the group, Redo the one after it, each laid out as a full
    // layout would.
    void Undo() { Perform(false); }
    void Redo() { Perform(true); }

private:
    void Perform(bool IsRedo)
    {
        std::vector<QByteArray>& from = IsRedo ? FRedo : FUndo;
        std::vector<QByteArray>& to = IsRedo ? FUndo : FRedo;
        if (from.empty())
            return;
        const QByteArray now = Snapshot();
        Edit.SetModified(false);
        Guard([&] {
            if (IsRedo)
                Edit.Redo();
            else
                Edit.Undo();
            return TEditStepKind{};
        });
        Note(IsRedo ? "redo" : "undo");
        Expect(Snapshot() == from.back(), IsRedo ? "a redo gives back the document after its group"
                                                 : "an undo gives back the document before its group");
        from.pop_back();
        to.push_back(now);
        KeepLimit();
        CheckStructure();
        Expect(D.UndoDest == udNone, "nothing records after an undo or redo");
        Expect(Edit.Modified(), "an undo or redo marks the document modified");
        CheckCounts();
        CheckLayout(IsRedo ? "the redo" : "the undo");
    }

    // The step changed the document: one group more (at the limit the oldest went), no redo, and
    // the modified mark when the step reports its changes.
    void Recorded(const QByteArray& Before, int Undos, bool Reports)
    {
        if (D.UndoList->Limit() != 0)
            FUndo.push_back(Before);
        FRedo.clear();
        KeepLimit();
        Expect(Edit.Modified() == Reports, "the modified mark follows the change");
        CheckCounts();
    }
    void ExpectUnchanged(const QByteArray& Before, int Undos, int Redos)
    {
        Expect(Snapshot() == Before, "a step that changed nothing leaves the document as it was");
        Expect(D.UndoList->Count() == Undos, "a step that changed nothing adds no group and frees none");
        Expect(D.RedoList->Count() == Redos, "a step that changed nothing keeps the redo list");
        Expect(!Edit.Modified(), "a step that changed nothing leaves the modified mark");
    }
    void KeepLimit()
    {
        const int limit = D.UndoList->Limit();
        if (limit >= 0)
            while (int(FUndo.size()) > limit)
                FUndo.erase(FUndo.begin());
    }
    void CheckCounts()
    {
        Expect(D.UndoList->Count() == int(FUndo.size()), "the undo list holds one group per step that changed");
        Expect(D.RedoList->Count() == int(FRedo.size()), "the redo list holds one group per undone step");
    }
    void CheckStructure()
    {
        const std::string fault = FInvariants ? FInvariants() : std::string();
        Expect(fault.empty(), fault.c_str());
    }
    void CheckLayout(const char* After)
    {
        const std::string left = Layout();
        Guard([&] {
            Edit.Format();
            return TEditStepKind{};
        });
        if (left != Layout())
            Fail(std::string("the layout after ") + After + " is not a full layout's:\n  left: " + left
                + "\n  full: " + Layout());
    }
    TEditStepKind Guard(const std::function<TEditStepKind()>& Run)
    {
        try {
            return Run();
        } catch (const std::exception& e) {
            Fail(std::string("a step raised: ") + e.what());
        } catch (...) {
            Fail("a step raised");
        }
        return {};
    }
    void Note(const std::string& What)
    {
        ++FSteps;
        FLog += What + "; ";
    }
    void Expect(bool Holds, const char* What)
    {
        if (!Holds)
            Fail(What);
    }
    void Fail(const std::string& What) { FFail(What + "\n  after: " + FLog); }

    TCustomDocViewEdit& Edit;
    TDVEditDVData& D;
    TFail FFail;
    std::function<std::string()> FInvariants;
    // The document before each group of the undo list and after each group of the redo list.
    std::vector<QByteArray> FUndo;
    std::vector<QByteArray> FRedo;
    std::string FLog;
    int FSteps = 0;
    bool FInMacro = false;
    QString FMacroName;
    QByteArray FMacroBefore;
    int FMacroUndos = 0;
    int FMacroRedos = 0;
    unsigned FMacroEdits = 0;
    bool FMacroReports = false;
};

// The editor's commands, as a script chooses them from its input: a selection deleted, a paragraph
// style, a text style, a list applied, removed or re-levelled, a picture put at the caret, a
// picture resized; the same commands where they change nothing; right-to-left paragraphs of text and
// pictures; and a paragraph style given outside any group.
class TEditCommands
{
public:
    TEditCommands(TCustomDocViewEdit& Edit, TFuzzInput& In) : Edit(Edit), D(*Edit.EditDVData()), In(In)
    {
        // A text style command gives the style its argument names.
        D.FCurStyleConversion = [](TCustomDocViewEdit*, int, int, int UserData, bool, int& NewStyleNo, bool) {
            NewStyleNo = UserData;
        };
    }

    // A right-to-left paragraph style and a list style, added to the sheet when it has none.
    static void PrepareStyles(TDVStyle& Sheet)
    {
        if (RightToLeftParaNo(Sheet) < 0) {
            TParaInfo& para = Sheet.ParaStyles().Add();
            para.BiDiMode = dvbdRightToLeft;
            para.Alignment = dvaRight;
        }
        if (Sheet.ListStyles().Count() == 0)
            Sheet.ListStyles().Add().Levels.Add();
    }
    static int RightToLeftParaNo(const TDVStyle& Sheet)
    {
        for (int i = 0; i < Sheet.ParaStyles().Count(); ++i)
            if (Sheet.ParaStyles()[i].BiDiMode == dvbdRightToLeft)
                return i;
        return -1;
    }

    // Appends a right-to-left paragraph: Arabic words and pictures sharing their lines.
    void AddRightToLeftParagraph()
    {
        static const char16_t* const words[] = {u"مرحبا", u" بالعالم", u" كلمة", u" abc"};
        const int paraNo = RightToLeftParaNo(*D.GetDVStyle());
        const int style = UnicodeStyle();
        const int runs = 1 + In.Byte() % 4;
        for (int r = 0; r < runs; ++r) {
            D.AddNLWTag(QString::fromUtf16(words[In.Byte() % 4]), style, r == 0 ? paraNo : -1, TDVTag());
            if (In.Bool())
                D.AddPictureEx("picture", Picture(), -1, TDVVAlign(In.Byte() % 3));
        }
    }

    // A page break before some of the paragraphs (list paragraphs included: their marker starts them).
    void BreakPagesBeforeSomeParagraphs()
    {
        for (int i = 1; i < D.ItemCount(); ++i)
            if (D.GetItem(i)->ParaStart(false) && In.Byte() % 4 == 0)
                D.GetItem(i)->SetPageBreakBefore(true);
    }

    // One command chosen by the input; some of its choices change nothing.
    void Command(TEditHistory& History)
    {
        switch (In.Byte() % 7) {
        case 0:
            History.Step([&] {
                const std::string where = Select();
                D.DeleteSelection();
                return TEditStepKind{"delete the selection " + where, true, true};
            });
            break;
        case 1: {
            const int paraNo = In.Byte() % D.GetDVStyle()->ParaStyles().Count();
            History.Step([&] {
                const std::string where = Select();
                ParaStyleCommand(paraNo);
                return TEditStepKind{"paragraph style " + std::to_string(paraNo) + " on " + where, true, true};
            });
            break;
        }
        case 2: {
            const int styleNo = In.Byte() % D.GetDVStyle()->TextStyles().Count();
            History.Step([&] {
                const std::string where = Select();
                D.ApplyStyleConversion_(styleNo, dvscTextStyle, false);
                return TEditStepKind{"text style " + std::to_string(styleNo) + " on " + where, true, true};
            });
            break;
        }
        case 3: {
            const int kind = In.Byte() % 3;
            const int level = kind == 2 ? (In.Bool() ? 1 : -1) : In.Byte() % 2;
            History.Step([&] {
                const std::string where = Select();
                D.ApplyListStyle(0, level, 1, false, false,
                    kind == 0 ? TDVEditDVData::dvplopChange : kind == 1 ? TDVEditDVData::dvplopRemove
                                                                        : TDVEditDVData::dvplopLevel);
                return TEditStepKind{"list operation " + std::to_string(kind) + " on " + where, true, true};
            });
            break;
        }
        case 4:
            History.Step([&] {
                int itemNo = 0, offs = 0;
                Position(itemNo, offs);
                DVPlaceCaretAtItem(D, itemNo, offs);
                D.BeginUndoSequence(dvutInsert, true);
                TDVRawByteString text("picture");
                QString error;
                D.InsertSomething(std::make_unique<TDVGraphicItemInfo>(&D, Picture(), dvvaBaseline), text, true,
                    In.Bool(), true, error);
                D.EndUndoSequence();
                return TEditStepKind{"picture at the caret " + Where(itemNo, offs), true, false};
            });
            break;
        case 5:
            Resize(History, false);
            break;
        default:
            NoOpCommand(History);
            break;
        }
    }

    // A command where it changes nothing: a selection of nothing deleted, a paragraph's own style,
    // a list removed where there is none, a picture resized to its size.
    void NoOpCommand(TEditHistory& History)
    {
        switch (In.Byte() % 4) {
        case 0:
            History.Step([&] {
                // From the end of an item to the start of the next one of its paragraph.
                const int count = D.ItemCount();
                const int start = Pick(count);
                for (int k = 0; k < count; ++k) {
                    const int i = (start + k) % count;
                    if (i + 1 < count && D.GetItem(i + 1)->SameAsPrev()) {
                        D.SetSelectionBounds(i, D.GetOffsAfterItem(i), i + 1, D.GetOffsBeforeItem(i + 1));
                        D.DeleteSelection();
                        return TEditStepKind{"delete the nothing between " + std::to_string(i) + " and the next", true,
                            true};
                    }
                }
                return TEditStepKind{"nothing to delete", true, true};
            });
            break;
        case 1:
            History.Step([&] {
                int itemNo = 0, offs = 0;
                Position(itemNo, offs);
                DVPlaceCaretAtItem(D, itemNo, offs);
                ParaStyleCommand(D.GetItem(itemNo)->ParaNo);
                return TEditStepKind{"the paragraph's own style at " + Where(itemNo, offs), true, true};
            });
            break;
        case 2:
            History.Step([&] {
                int first = 0, last = 0;
                const int itemNo = Pick(D.ItemCount());
                D.ExpandToPara(itemNo, itemNo, first, last);
                if (D.GetItem(first)->StyleNo == dvsListMarker)
                    return TEditStepKind{"no paragraph without a list", true, true};
                DVPlaceCaretAtItem(D, first, D.GetOffsBeforeItem(first));
                D.ApplyListStyle(-1, -1, -1, false, false, TDVEditDVData::dvplopRemove);
                return TEditStepKind{"no list removed from " + std::to_string(first), true, true};
            });
            break;
        default:
            Resize(History, true);
            break;
        }
    }

    // A paragraph style given to the selection's paragraphs outside any group.
    void Ungrouped(TEditHistory& History)
    {
        const int paraNo = In.Byte() % D.GetDVStyle()->ParaStyles().Count();
        History.Ungrouped([&] {
            const std::string where = Select();
            D.ApplyParaStyle(paraNo, dvscParaStyle);
            return TEditStepKind{"paragraph style " + std::to_string(paraNo) + " on " + where, true, true};
        });
    }

private:
    // The paragraph style command: a group of its own around the document's operation.
    void ParaStyleCommand(int ParaNo)
    {
        Edit.BeginUndoGroup(dvutPara);
        D.ApplyParaStyle(ParaNo, dvscParaStyle);
        D.EndUndoSequence();
    }
    // A picture resized with the handles: to another size, or to the one it has.
    void Resize(TEditHistory& History, bool ToItsSize)
    {
        const int width = 1 + In.Byte() % 60;
        const int height = 1 + In.Byte() % 40;
        History.Step([&] {
            const int i = FindPicture();
            if (i < 0)
                return TEditStepKind{"no picture to resize", true, true};
            auto* picture = static_cast<TDVGraphicItemInfo*>(D.GetItem(i));
            int w = width, h = height;
            if (ToItsSize) {
                D.GetItem(i)->GetExtraIntProperty(dvepImageWidth, w);
                D.GetItem(i)->GetExtraIntProperty(dvepImageHeight, h);
                if (w <= 0 || h <= 0)
                    return TEditStepKind{"no picture of a set size", true, true};
            }
            D.ResizeItem(i, w + 2 * picture->Spacing, h + 2 * picture->Spacing);
            return TEditStepKind{"resize " + std::to_string(i) + " to " + std::to_string(w) + "x" + std::to_string(h),
                true, true};
        });
    }
    int FindPicture()
    {
        const int count = D.ItemCount();
        const int start = Pick(count);
        for (int k = 0; k < count; ++k)
            if (D.GetItem((start + k) % count)->StyleNo == dvsPicture)
                return (start + k) % count;
        return -1;
    }
    int UnicodeStyle() const
    {
        const TDVStyle& sheet = *D.GetDVStyle();
        for (int i = 0; i < sheet.TextStyles().Count(); ++i)
            if (sheet.TextStyles()[i].Unicode)
                return i;
        return 0;
    }
    int Pick(int n) { return n <= 0 ? 0 : In.Byte() % n; }
    void Position(int& ItemNo, int& Offs) { ScriptPosition(D, In, ItemNo, Offs); }
    static std::string Where(int ItemNo, int Offs) { return ScriptWhere(ItemNo, Offs); }
    std::string Select() { return ScriptSelect(D, In); }
    std::unique_ptr<TDVGraphic> Picture()
    {
        QImage image(4 + In.Byte() % 30, 4 + In.Byte() % 20, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        return std::make_unique<TDVBitmapGraphic>(image);
    }

    TCustomDocViewEdit& Edit;
    TDVEditDVData& D;
    TFuzzInput& In;
};
