// Shared set-up of the RTF import tests: a root document with a style sheet at 96 dpi, reading RTF into it and describing what it holds.
#pragma once

#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"

#include <QBuffer>

#include <gtest/gtest.h>

class RtfImportTest : public ::testing::Test
{
protected:
    RtfImportTest()
    {
        DVSetPixelsPerInchOverride(96);
        auto props = std::make_unique<TDVRTFReaderProperties>();
        Props = props.get();
        Doc.RTFReadProperties = std::move(props);
    }
    ~RtfImportTest() override { DVSetPixelsPerInchOverride(0); }

    // Appends Rtf to Doc through the document's own loading.
    TDVRTFErrorCode Load(const QByteArray& Rtf, TCustomDVData* Target = nullptr)
    {
        QBuffer buffer;
        buffer.setData(Rtf);
        buffer.open(QIODevice::ReadOnly);
        return (Target ? Target : &Doc)->LoadRTFFromStream(buffer);
    }

    // The document's items in one line: "|" before each paragraph, "/" before each line break,
    // text items as their text, other items as "<style number>".
    static QString Describe(const TCustomDVData& D)
    {
        QString s;
        for (int i = 0; i < D.ItemCount(); ++i) {
            const TCustomDVItemInfo* item = D.GetItem(i);
            if (!item->SameAsPrev())
                s += item->BR() ? QStringLiteral("/") : QStringLiteral("|");
            s += item->StyleNo >= 0 ? D.GetItemTextW(i) : QStringLiteral("<%1>").arg(item->StyleNo);
        }
        return s;
    }
    QString Describe() const { return Describe(Doc); }

    // The document as DVF with its styles.
    static QByteArray DVF(TCustomDVData& D)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        D.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
        return buffer.data();
    }

    TDVStyle Sheet;
    TDVRootData Doc{&Sheet};
    TDVRTFReaderProperties* Props = nullptr;
};
