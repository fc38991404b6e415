// Shared set-up of the document tests: a style sheet with an ANSI Cyrillic style and a Unicode style, a standalone root document over it, and a compact picture of the items.
#pragma once

#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class DocumentTest : public ::testing::Test
{
protected:
    DocumentTest()
    {
        // Style 0 stores 8-bit text in code page 1251, style 1 UTF-16.
        Sheet.TextStyles()[0].Unicode = false;
        Sheet.TextStyles()[0].Charset = 204;
        while (Sheet.TextStyles().Count() < 2)
            Sheet.TextStyles().Add();
        Sheet.TextStyles()[1].Unicode = true;
        Sheet.SpacesInTab = 0;
        while (Sheet.ParaStyles().Count() < 3)
            Sheet.ParaStyles().Add();
    }

    // Each item as "text/para" with a marker for how it stands in its paragraph: "¶" starts a
    // paragraph, "↵" is a line break, "+" continues the line; "⇥" for a tab item, "⎘" before
    // an item with a page break.
    QStringList Items(TCustomDVData& doc) const
    {
        QStringList out;
        for (int i = 0; i < doc.ItemCount(); ++i) {
            const TCustomDVItemInfo* item = doc.GetItem(i);
            QString s = item->PageBreakBefore() ? QStringLiteral("⎘") : QString();
            s += item->SameAsPrev() ? QStringLiteral("+") : item->BR() ? QStringLiteral("↵") : QStringLiteral("¶");
            s += item->StyleNo == -12 ? QStringLiteral("⇥") : doc.GetItemTextW(i);
            s += QStringLiteral("/") + QString::number(item->ParaNo);
            out << s;
        }
        return out;
    }

    TDVStyle Sheet;
    TDVRootData Doc{&Sheet};
};
