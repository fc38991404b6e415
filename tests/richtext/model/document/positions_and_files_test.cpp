#include "document_fixture.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/document/sub_data.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/text_items.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <climits>

// Offsets are 1-based; a surrogate pair and a letter with a combining mark are one step each,
// while 8-bit items step by one byte.
TEST_F(DocumentTest, CaretPositionsStepOverSurrogatePairsAndMarks)
{
    // a, U+1F600 (two units), e + combining acute, b
    Doc.AddNL(u"a\U0001F600e\u0301b"_qs, 1, 0);
    Doc.AddNL(u"абв"_qs, 0, 0);
    const TDVRawByteString& s = Doc.GetItemTextR(0);
    const int forward[][2] = {{1, 2}, {2, 4}, {4, 6}, {6, 7}};
    for (const auto& step : forward) {
        EXPECT_EQ(Doc.GetNextCharPos(s, 0, step[0]), step[1]) << step[0];
        EXPECT_EQ(Doc.GetPrevCharPos(s, 0, step[1]), step[0]) << step[1];
    }
    EXPECT_EQ(Doc.GetNextCharPos(s, 0, 7), 8);
    EXPECT_EQ(Doc.GetPrevCharPos(s, 0, 1), 0);
    EXPECT_EQ(Doc.GetNextCharPos(Doc.GetItemTextR(1), 1, 2), 3);
    EXPECT_EQ(Doc.GetPrevCharPos(Doc.GetItemTextR(1), 1, 2), 1);
    EXPECT_EQ(Doc.GetOffsAfterItem(0), 7);
    EXPECT_EQ(Doc.ItemLength(0), 6);
}

// Numbers count up past existing files; with OverrideFiles a writable file is taken again, a
// read-only one is passed over; a number that would overflow fails clearly.
TEST_F(DocumentTest, NextFileNameSkipsExistingFiles)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/";
    const auto touch = [&](const QString& name) {
        QFile f(path + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    int no = 0;
    EXPECT_EQ(Doc.GetNextFileName("img", path, ".jpg", no, false), path + "img1.jpg");
    EXPECT_EQ(no, 1);
    touch("img1.jpg");
    touch("img2.jpg");
    no = 0;
    EXPECT_EQ(Doc.GetNextFileName("img", path, ".jpg", no, false), path + "img3.jpg");
    EXPECT_EQ(no, 3);
    no = 0;
    EXPECT_EQ(Doc.GetNextFileName("img", path, ".jpg", no, true), path + "img1.jpg");
    QFile::setPermissions(path + "img1.jpg", QFile::ReadOwner);
    if (!QFileInfo(path + "img1.jpg").isWritable()) {
        no = 0;
        EXPECT_EQ(Doc.GetNextFileName("img", path, ".jpg", no, true), path + "img2.jpg");
    }
    // An absolute prefix ignores the path.
    no = 5;
    EXPECT_EQ(Doc.GetNextFileName(path + "pic", "/elsewhere/", ".bmp", no, false), path + "pic6.bmp");

    touch(QStringLiteral("img%1.jpg").arg(INT_MAX));
    no = INT_MAX - 1;
    EXPECT_THROW(Doc.GetNextFileName("img", path, ".jpg", no, false), EDocViewError);
}

// HTML pictures become JPEG files, others BMP files, named relative to the exported document.
TEST_F(DocumentTest, SavePictureWritesFilesBesideTheDocument)
{
    QTemporaryDir dir;
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    const TDVBitmapGraphic bitmap(image);
    int no = 0;
    EXPECT_EQ(Doc.SavePicture(dvsfHTML, "img", dir.path() + "/", no, false, clNone, bitmap), "img1.jpg");
    EXPECT_EQ(Doc.SavePicture(dvsfRTF, "img", dir.path() + "/", no, false, clNone, bitmap), "img2.bmp");
    EXPECT_EQ(QImage(dir.path() + "/img1.jpg").size(), QSize(5, 3));
    const QImage bmp(dir.path() + "/img2.bmp");
    EXPECT_EQ(bmp.size(), QSize(5, 3));
    EXPECT_EQ(bmp.pixel(2, 1), qRgb(255, 0, 0));
}

// A document inside an item answers the main document's absolute root; without one (an item
// not placed in a document, a list without a parent) it answers none instead of failing.
TEST_F(DocumentTest, SubDocumentsAnswerTheMainRootOrNone)
{
    TDVTextItemInfo owner(&Doc);
    TDVSubData sub(&owner, &Doc);
    EXPECT_EQ(sub.GetRootData(), &Doc);
    EXPECT_EQ(sub.GetAbsoluteRootData(), &Doc);
    EXPECT_EQ(sub.GetDVStyle(), &Sheet);
    EXPECT_EQ(sub.GetFlags(), TDVSubData::SubDocumentFlags);
    // Settings and warnings are the root's.
    Doc.Options += dvoTagsArePChars;
    EXPECT_TRUE(sub.TagsArePChars());
    sub.SetDVFWarnings(TDVFWarnings{dvfwInvalidPicture});
    EXPECT_EQ(Doc.DVFWarnings, TDVFWarnings{dvfwInvalidPicture});
    TDVDocParameters* parameters = sub.GetDocParameters(true);
    EXPECT_NE(parameters, nullptr);
    EXPECT_EQ(parameters, Doc.GetDocParameters(false));

    TDVSubData orphan(&owner, nullptr);
    EXPECT_EQ(orphan.GetRootData(), nullptr);
    EXPECT_EQ(orphan.GetAbsoluteRootData(), nullptr);
    EXPECT_EQ(orphan.GetDVStyle(), nullptr);
    orphan.AddNL("text", 0, 0);
    EXPECT_EQ(orphan.GetItemTextW(0), "text");

    TDVDataList rows(nullptr);
    EXPECT_EQ(rows.GetRootData(), nullptr);
    EXPECT_EQ(rows.GetAbsoluteRootData(), nullptr);
}
