#include "../written.h"
#include "dvf_record.h"

#include "richtext/model/document/root_data.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/control_streaming.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Reads a DVF record (its header tail and lines) into a new control item of Doc.
std::unique_ptr<TDVControlItemInfo> ReadControlRecord(TDVRootData& doc, const QByteArray& written, bool& result)
{
    const TDVFRecord record = DVFRecordOf(written);
    auto item = std::make_unique<TDVControlItemInfo>(&doc);
    const char* p = record.HeaderTail();
    bool assStyleNameUsed = false;
    result = item->ReadDVFHeaderTail(p, &doc, false, assStyleNameUsed);
    TDVRawByteString name;
    TDVFReadMode mode = rmText;
    TDVFReadState state = rstHeader;
    const int count = int(record.Lines.size());
    for (int i = 0; i < count; ++i)
        result = item->ReadDVFLine(record.Lines[i], &doc, record.ReadType(), i, count, name, mode, state, false,
                     assStyleNameUsed)
            && result;
    return item;
}

} // namespace

// Only allowed classes are made from stored names; what a stream names is checked against the
// list and against the control it is read into.
TEST(Controls, ControlsAreMadeOnlyFromAllowedClasses)
{
    const auto button = DVCreateControl("TButton");
    ASSERT_NE(qobject_cast<QPushButton*>(button.get()), nullptr);
    EXPECT_EQ(DVControlClassName(*button), "TButton");
    EXPECT_EQ(DVCreateControl("QProcess"), nullptr);
    EXPECT_EQ(DVCreateControl("TFileDialog"), nullptr);

    QLineEdit edit;
    edit.setText("текст");
    const QByteArray stream = DVControlToStream(edit);
    EXPECT_EQ(stream.at(0), char(14));
    std::unique_ptr<QWidget> made;
    ASSERT_TRUE(DVControlFromStream(stream, made));
    EXPECT_EQ(qobject_cast<QLineEdit*>(made.get())->text(), "текст");

    std::unique_ptr<QWidget> wrongClass = std::make_unique<QCheckBox>();
    QWidget* kept = wrongClass.get();
    EXPECT_FALSE(DVControlFromStream(stream, wrongClass));
    EXPECT_EQ(wrongClass.get(), kept);

    QByteArray renamed = stream;
    renamed.replace("TEdit", "TXxxx");
    std::unique_ptr<QWidget> none;
    EXPECT_FALSE(DVControlFromStream(renamed, none));
    EXPECT_EQ(none, nullptr);
    // A stored geometry whose far edge lies beyond an int is refused.
    const auto geometry = [](qint32 x, qint32 w) {
        QByteArray s(1, char(14));
        const auto put = [&s](qint32 v) {
            char b[4];
            qToLittleEndian(v, b);
            s.append(b, 4);
        };
        put(7);
        s += "TButton";
        put(1);
        put(8);
        s += "geometry";
        s += 'r';
        for (const qint32 v : {x, 0, w, 20})
            put(v);
        return s;
    };
    std::unique_ptr<QWidget> placed;
    ASSERT_TRUE(DVControlFromStream(geometry(5, 100), placed));
    EXPECT_EQ(placed->geometry(), QRect(5, 0, 100, 20));
    for (const qint32 x : {2000000000, -2000000000}) {
        std::unique_ptr<QWidget> refused;
        EXPECT_FALSE(DVControlFromStream(geometry(x, 1200000000), refused)) << x;
    }
    // Hex text of the stream: whole it reads, with a bad digit it gives no control.
    std::unique_ptr<QWidget> fromHex;
    EXPECT_TRUE(DVFLoadControl(DVFSaveControl(edit), fromHex, QString(), nullptr));
    EXPECT_NE(qobject_cast<QLineEdit*>(fromHex.get()), nullptr);
    QByteArray badHex = DVFSaveControl(edit) + "0G";
    EXPECT_FALSE(DVFLoadControl(badHex, fromHex, QString(), nullptr));
    EXPECT_EQ(fromHex, nullptr);
    for (int cut : {1, 3, int(stream.size()) - 1}) {
        std::unique_ptr<QWidget> shortOne;
        EXPECT_FALSE(DVControlFromStream(stream.left(cut), shortOne)) << cut;
    }
}

// A control item written with its body (as hex text) comes back with its class and state, under the parent
// window of the reading document; a class that is not allowed gives no control and a warning;
// without its body the document's event supplies the control.
TEST(Controls, ControlItemsRoundTripThroughDVFRecords)
{
    QWidget window;
    TDVRootData source;
    source.DVFOptions += dvfoSaveControlsBody;
    source.DVFOptions -= dvfoSaveBinary;
    auto box = std::make_unique<QCheckBox>("согласен");
    box->setChecked(true);
    box->resize(120, 24);
    TDVControlItemInfo item(&source, std::move(box), dvvaMiddle);
    item.StyleNo = -5;
    item.SetMinHeightOnPage(7);
    const QByteArray record = Written([&](QIODevice& s) { item.SaveDVF(s, &source, 0, 0, "box", nullptr, false); });

    TDVRootData target;
    target.ParentControl = &window;
    bool ok = false;
    const auto back = ReadControlRecord(target, record, ok);
    EXPECT_TRUE(ok);
    auto* checkBox = qobject_cast<QCheckBox*>(back->Control());
    ASSERT_NE(checkBox, nullptr);
    EXPECT_EQ(checkBox->text(), "согласен");
    EXPECT_TRUE(checkBox->isChecked());
    EXPECT_EQ(checkBox->size(), QSize(120, 24));
    EXPECT_EQ(checkBox->parentWidget(), &window);
    EXPECT_EQ(back->VAlign, dvvaMiddle);
    EXPECT_EQ(back->MinHeightOnPage(), 7);
    EXPECT_TRUE(target.GetDVFWarnings().Empty());

    QByteArray unknown = record;
    unknown.replace("TCheckBox", "TDialogX");
    TDVRootData strict;
    const auto refused = ReadControlRecord(strict, unknown, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(refused->Control(), nullptr);
    EXPECT_EQ(strict.GetDVFWarnings(), TDVFWarnings{dvfwUnknownCtrls});

    source.DVFOptions -= dvfoSaveControlsBody;
    const QByteArray bare = Written([&](QIODevice& s) { item.SaveDVF(s, &source, 0, 0, "box", nullptr, false); });
    TDVRootData supplied;
    QString asked;
    supplied.OnDVFControlNeeded = [&](const QString& name, const TDVTag&) {
        asked = name;
        return std::make_unique<QPushButton>("из события");
    };
    const auto fromEvent = ReadControlRecord(supplied, bare, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(asked, "box");
    ASSERT_NE(qobject_cast<QPushButton*>(fromEvent->Control()), nullptr);
}

// A control never given a size is measured at the size it takes when first shown (its preferred
// one), so that the layout made before it is shown still holds after; a size given is kept.
TEST(Controls, AControlIsMeasuredAtTheSizeItIsShownAt)
{
    for (const bool sized : {false, true}) {
        QWidget window;
        TDVRootData doc;
        auto button = std::make_unique<QPushButton>("OK");
        if (sized)
            button->resize(150, 40);
        const QSize expected = sized ? QSize(150, 40) : button->sizeHint();
        TDVControlItemInfo item(&doc, std::move(button), dvvaBaseline);
        EXPECT_EQ(item.Control()->size(), expected) << sized;
        item.Control()->setParent(&window);
        window.show();
        item.Control()->show();
        EXPECT_EQ(item.Control()->size(), expected) << sized;
    }
}
