// Shared set-up of the document commands' tests: the printing fixture with an editor on a window, fake dialogs that answer as the test says and record what they were asked, and a recorder of message boxes and beeps.
#pragma once

#include "richtext/interchange/print/print_fixture.h"

#include "platform/beep.h"
#include "platform/message_box.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/interchange/actions/dialog_service.h"
#include "richtext/interchange/actions/dv_actions.h"
#include "richtext/interchange/actions/dva_localization.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <functional>
#include <vector>

class TFakeDialogs : public TDVADialogService
{
public:
    TFakeDialogs() : FPrevious(SetDVADialogs(this)) { }
    ~TFakeDialogs() override { SetDVADialogs(FPrevious); }

    std::function<bool(TDVAPrintDialogData&)> OnPrint;
    std::function<bool(TDVASaveDialogData&)> OnSave;
    std::function<bool(TFont&)> OnFont;
    std::function<int(QDialog&)> OnWindow;
    std::vector<TDVAPrintDialogData> PrintRequests;
    std::vector<TDVASaveDialogData> SaveRequests;
    int Windows = 0;

    bool ExecutePrintDialog(TDVAPrintDialogData& Data) override
    {
        PrintRequests.push_back(Data);
        return OnPrint && OnPrint(Data);
    }
    bool ExecuteSaveDialog(TDVASaveDialogData& Data) override
    {
        SaveRequests.push_back(Data);
        return OnSave && OnSave(Data);
    }
    bool ExecuteFontDialog(TFont& Font) override { return OnFont && OnFont(Font); }
    int ExecuteWindow(QDialog& Window) override
    {
        ++Windows;
        return OnWindow ? OnWindow(Window) : QDialog::Rejected;
    }

private:
    TDVADialogService* FPrevious;
};

class ActionsTest : public PrintTest
{
protected:
    ActionsTest()
    {
        Form.resize(400, 300);
        Editor = new TDocViewEdit(&Form);
        Editor->SetTextBackend(Backend);
        Editor->SetStyle(&Sheet);
        Editor->LeftMargin = Editor->RightMargin = Editor->TopMargin = Editor->BottomMargin = 0;
        Editor->resize(300, 200);
        FormerBeep = SetBeepSink([this] { ++Beeps; });
    }
    ~ActionsTest() override
    {
        SetBeepSink(FormerBeep);
        DVASetLanguage(QStringLiteral("English (US)"));
        DVAFreeSettings();
    }

    // A print component on the editor's window with the fixture's margins (40 lines a page), for
    // the commands to find.
    TDVPrint* PrintOnForm()
    {
        auto* print = new TDVPrint(&Form);
        for (auto set : {&TDVPrint::SetLeftMarginMM, &TDVPrint::SetRightMarginMM, &TDVPrint::SetTopMarginMM,
                 &TDVPrint::SetBottomMarginMM})
            (print->*set)(10);
        return print;
    }
    void AddEditorLines(int Count)
    {
        for (int i = 0; i < Count; ++i)
            Editor->AddNL(QStringLiteral("line %1").arg(i), 0, 0);
        Editor->Format();
    }

    QWidget Form;
    TDocViewEdit* Editor = nullptr;
    TFakeDialogs Dialogs;
    TMessageBoxRecorder Boxes;
    int Beeps = 0;
    std::function<void()> FormerBeep;
};
