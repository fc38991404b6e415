// What the editor's fuzz targets share: a headless application with fixed screen metrics, and a document's DVF bytes.
#pragma once

#include "platform/system_metrics.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/drawing/screen_and_device.h"

#include <QApplication>
#include <QBuffer>

// Starts the offscreen application the editor needs, with fixed pixels per inch and system metrics,
// so that every run lays out alike.
inline void StartEditorFuzzApplication(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    DVSetPixelsPerInchOverride(96);
    SetSystemMetrics(TSystemMetrics::Fixed());
}

// The document's DVF bytes.
inline QByteArray EditorFuzzDVF(TDVEditDVData& Data)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Data.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
    return buffer.data();
}
