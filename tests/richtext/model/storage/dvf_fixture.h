// Shared set-up of the DVF tests: saving and loading through memory in both forms, a second document to load into, and a description of items that shows what a round trip must keep.
#pragma once

#include "richtext/model/document/document_fixture.h"

#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/items/item_list.h"

#include <QBuffer>

// A 32-bit little-endian number as it stands before binary blocks.
inline QByteArray LE32(int Value)
{
    const char bytes[4] = {char(Value & 0xFF), char((Value >> 8) & 0xFF), char((Value >> 16) & 0xFF),
        char((Value >> 24) & 0xFF)};
    return QByteArray(bytes, 4);
}

// A literal with its zero bytes.
template <size_t N> QByteArray Bytes(const char (&s)[N])
{
    return QByteArray(s, N - 1);
}

inline constexpr TDVFOptions DVFTextForm{};
inline constexpr TDVFOptions DVFBinaryForm{dvfoSaveBinary};

// The DVF of a whole document (or, with SelectionOnly, its selection).
inline QByteArray SavedDVF(TCustomDVData& Doc, bool SelectionOnly = false, TColor Color = clNone,
    TDVBackground* Background = nullptr, TDVLayoutInfo* Layout = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(Doc.SaveDVFToStream(buffer, SelectionOnly, Color, Background, Layout));
    return bytes;
}

inline bool LoadedDVF(TCustomDVData& Doc, QByteArray Bytes, TDVBackground* Background = nullptr,
    TDVLayoutInfo* Layout = nullptr, TColor* Color = nullptr)
{
    QBuffer buffer(&Bytes);
    buffer.open(QIODevice::ReadOnly);
    TColor color = clNone;
    return Doc.LoadDVFFromStream(buffer, Color ? *Color : color, Background, Layout);
}

inline bool InsertedDVF(TCustomDVData& Doc, QByteArray Bytes, int Index)
{
    QBuffer buffer(&Bytes);
    buffer.open(QIODevice::ReadOnly);
    TColor color = clNone;
    return Doc.InsertDVFFromStream(buffer, Index, color, nullptr, nullptr, false);
}

inline bool AppendedDVF(TCustomDVData& Doc, QByteArray Bytes, int ParaNo)
{
    QBuffer buffer(&Bytes);
    buffer.open(QIODevice::ReadOnly);
    TColor color = clNone;
    return Doc.AppendDVFFromStream(buffer, ParaNo, color, nullptr);
}

// Each item as "style/para/options text tag hint [checkpoint]", text as hex, for comparing
// documents after a round trip.
inline QStringList DescribedItems(const TCustomDVData& Doc)
{
    QStringList out;
    for (int i = 0; i < Doc.ItemCount(); ++i) {
        const TCustomDVItemInfo* item = Doc.GetItem(i);
        QString s = QStringLiteral("%1/%2/%3 %4 tag=%5:%6 hint=%7")
                        .arg(item->StyleNo)
                        .arg(item->ParaNo)
                        .arg(item->ItemOptions.Bits())
                        .arg(QString::fromLatin1(item->ItemText.toHex()))
                        .arg(item->Tag.IntValue())
                        .arg(item->Tag.HasString() ? item->Tag.StringValue() : QStringLiteral("-"))
                        .arg(item->Hint);
        if (item->AssociatedTextStyleNo() >= 0)
            s += QStringLiteral(" ass=%1").arg(item->AssociatedTextStyleNo());
        if (const TDVCPInfo* cp = item->Checkpoint.get())
            s += QStringLiteral(" cp=%1:%2:%3:%4:%5")
                     .arg(cp->Name)
                     .arg(cp->Tag.IntValue())
                     .arg(cp->Tag.StringValue())
                     .arg(cp->RaiseEvent)
                     .arg(cp->Persistent);
        out << s;
    }
    if (Doc.NotAddedCP)
        out << QStringLiteral("pending cp=%1").arg(Doc.NotAddedCP->Name);
    return out;
}

class DVFTest : public DocumentTest
{
protected:
    DVFTest() { Doc.DVFOptions = {}; }

    // A document to load into, over a sheet of its own.
    TDVStyle OtherSheet;
    TDVRootData Other{&OtherSheet};
};
