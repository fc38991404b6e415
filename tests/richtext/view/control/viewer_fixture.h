// Shared set-up of the viewer tests: a shown offscreen viewer measuring with fixed 10-pixel character boxes, an 8-point style sheet and hand-driven timers, alone or between two edit boxes of a form.
#pragma once

#include "platform/system_metrics.h"
#include "platform/text/fixed_text_backend.h"
#include "platform/timer_service.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "richtext/view/control/doc_view_messages.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

class ViewerTest : public ::testing::Test
{
protected:
    ViewerTest()
    {
        DVSetPixelsPerInchOverride(96);
        SetSystemMetrics(TSystemMetrics::Fixed());
        for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
            Sheet.TextStyles()[i].Size = 8;
        Sheet.Color = clWhite;
        View = std::make_unique<TDocView>();
        View->SetTextBackend(std::make_shared<TFixedTextBackend>());
        View->SetTimerService(&Timers);
        View->SetStyle(&Sheet);
        View->setFrameStyle(QFrame::NoFrame);
        View->resize(200, 100);
        View->show();
        QApplication::processEvents();
    }
    ~ViewerTest() override
    {
        View.reset();
        SetSystemMetrics(TSystemMetrics::Fixed());
        DVSetPixelsPerInchOverride(0);
    }

    // Lines "line 0" .. "line Count-1", each a paragraph.
    void AddLines(int Count)
    {
        for (int i = 0; i < Count; ++i)
            View->AddNL(QStringLiteral("line %1").arg(i), 0, 0);
    }
    // What the viewer shows, as painted into an image of its viewport.
    QImage Grab() const { return View->viewport()->grab().toImage(); }

    TDVStyle Sheet;
    TFakeTimerService Timers;
    std::unique_ptr<TDocView> View;
};

// A form with an edit box, a viewer (in place of View) and a second edit box; ShowForm shows it
// active once the viewer holds its document.
class ViewerFormTest : public ViewerTest
{
protected:
    ViewerFormTest()
    {
        View.reset();
        auto* layout = new QVBoxLayout(&Form);
        Before = new QLineEdit(&Form);
        Viewer = new TDocView(&Form);
        After = new QLineEdit(&Form);
        layout->addWidget(Before);
        layout->addWidget(Viewer);
        layout->addWidget(After);
        Viewer->SetTextBackend(std::make_shared<TFixedTextBackend>());
        Viewer->SetTimerService(&Timers);
        Viewer->SetStyle(&Sheet);
    }
    void ShowForm(int Width, int Height)
    {
        Form.resize(Width, Height);
        Form.show();
        Form.activateWindow();
        QApplication::setActiveWindow(&Form);
        Viewer->Format();
        QApplication::processEvents();
    }

    QWidget Form;
    QLineEdit* Before = nullptr;
    TDocView* Viewer = nullptr;
    QLineEdit* After = nullptr;
};
