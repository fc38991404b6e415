/*
 * Runs one document holding a text, a break, a picture and a control, at indexes 0 to 3, through
 * the item property calls. Getters and setters made for one kind of item raise an error when the
 * index names another kind. Setters for pictures and controls return whether the layout is
 * affected, so a new name or tag alone gives false. The steps build on each other, since later
 * expectations read what earlier setters stored.
 */
#include "document_fixture.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/picture_items.h"

#include <QLineEdit>

#include <functional>

namespace {

// Returns the message of the document error the call raises, or an empty string if it raises none.
// Exceptions of other types pass through and fail the test.
std::string ErrorMessageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EDocViewError& e) {
        return e.what();
    }
    return {};
}

// Only the size matters to these tests, as it decides whether a picture change is reported.
std::unique_ptr<TDVGraphic> Bitmap(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return std::make_unique<TDVBitmapGraphic>(image);
}

} // namespace

// Typed item information through the document: each kind answers its own, other kinds are
// refused; a picture change reports whether the size or alignment changed.
TEST_F(DocumentTest, ItemPropertiesAreReadAndWrittenByKind)
{
    QWidget window;
    // Set before the control is added, because the control is expected to become a child of this
    // window.
    Doc.ParentControl = &window;
    Doc.AddNL("text", 0, 0);
    Doc.AddBreakEx(3, dvbsDashed, 0x112233);
    Doc.AddPictureEx("pic", Bitmap(10, 20), 0, dvvaBaseline);
    auto edit = std::make_unique<QLineEdit>();
    // The plain pointer is taken before ownership moves into the document, so that the control can
    // still be looked up.
    QLineEdit* control = edit.get();
    Doc.AddControlEx("ctl", std::move(edit), -1, dvvaMiddle);
    EXPECT_EQ(control->parentWidget(), &window);
    EXPECT_EQ(Doc.FindControlItemNo(control), 3);

    unsigned char width = 0;
    TDVBreakStyle style = dvbsLine;
    TColor color = 0;
    TDVTag tag;
    Doc.GetBreakInfo(1, width, style, color, tag);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(style, dvbsDashed);
    EXPECT_EQ(color, TColor(0x112233));
    const std::string refused = "Can't get or set this kind of information for this item";
    EXPECT_EQ(ErrorMessageOf([&] { Doc.GetBreakInfo(0, width, style, color, tag); }), refused);
    EXPECT_EQ(ErrorMessageOf([&] { Doc.SetControlInfo(2, "x", dvvaBaseline, 0); }), refused);

    // Name and tag change here but 10 x 20 and the alignment don't, so the result is false; one
    // more pixel of height makes it true.
    EXPECT_FALSE(Doc.SetPictureInfo(2, "same size", Bitmap(10, 20), dvvaBaseline, 5));
    EXPECT_TRUE(Doc.SetPictureInfo(2, "taller", Bitmap(10, 21), dvvaBaseline, 5));
    // A null graphic keeps the current picture, which is why the height read below is still 21.
    EXPECT_TRUE(Doc.SetPictureInfo(2, "aligned", nullptr, dvvaAbsTop, 5));
    QByteArray name;
    TDVGraphic* graphic = nullptr;
    TDVVAlign align = dvvaBaseline;
    Doc.GetPictureInfo(2, name, graphic, align, tag);
    EXPECT_EQ(name, "aligned");
    EXPECT_EQ(graphic->Height(), 21);
    EXPECT_EQ(align, dvvaAbsTop);
    EXPECT_EQ(tag, TDVTag(5));

    EXPECT_FALSE(Doc.SetControlInfo(3, "ctl2", dvvaMiddle, 0));
    EXPECT_TRUE(Doc.SetControlInfo(3, "ctl2", dvvaBaseline, 0));

    QString text;
    Doc.SetItemTag(0, 77);
    Doc.GetTextInfo(0, text, tag);
    EXPECT_EQ(text, "text");
    EXPECT_EQ(tag, TDVTag(77));

    EXPECT_TRUE(Doc.SetItemExtraIntProperty(2, dvepSpacing, 3));
    // Spacing is refused for a text item, and the result says so instead of an exception.
    EXPECT_FALSE(Doc.SetItemExtraIntProperty(0, dvepSpacing, 3));
    int value = 0;
    EXPECT_TRUE(Doc.GetItemExtraIntProperty(2, dvepSpacing, value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(Doc.SetItemExtraStrProperty(0, dvespHint, "подсказка"));
    EXPECT_EQ(Doc.GetItem(0)->Hint, "подсказка");

    // The control was added with -1 and so continued the picture's line; a page break before it
    // also makes it start a paragraph.
    Doc.SetPageBreakBeforeItem(3, true);
    EXPECT_TRUE(Doc.IsPageBreakBeforeItem(3));
    EXPECT_TRUE(Doc.IsParaStart(3));
    // Four items make 4 the first index past the end.
    EXPECT_EQ(ErrorMessageOf([&] { Doc.IsPageBreakBeforeItem(4); }), "Item index is out of bounds");
    EXPECT_EQ(ErrorMessageOf([&] { Doc.SetPageBreakBeforeItem(-1, true); }), "Item index is out of bounds");
}
