// The document XML component on a viewer and an editor: root and meta elements, loading, appending and inserting as whole steps, saving the document or its selection, layout and print settings, and files.
#include "richtext/docxml/doc_view_xml.h"

#include "platform/code_page.h"
#include "platform/event_guard.h"
#include "richtext/edit/edit_fixture.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/interchange/xml/doc_xml_fixture.h"
#include "richtext/interchange/xml/xml_pictures.h"
#include "richtext/model/graphics/shared_image_list.h"
#include "richtext/model/document/dv_print_margins.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/text/ansi_numbers.h"
#include "richtext/tables/table_item.h"
#include "richtext/model/text/code_page.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "support/full_filesystem.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <random>

namespace {

// A print component's margins as the printing component keeps them.
class TFakePrintMargins : public IDVPrintMargins
{
public:
    int Values[6] = {20, 20, 20, 20, 10, 10};
    bool Mirror = false, Correction = true, Transparent = false;
    int LeftMarginMM() const override { return Values[0]; }
    void SetLeftMarginMM(int Value) override { Values[0] = Value; }
    int RightMarginMM() const override { return Values[1]; }
    void SetRightMarginMM(int Value) override { Values[1] = Value; }
    int TopMarginMM() const override { return Values[2]; }
    void SetTopMarginMM(int Value) override { Values[2] = Value; }
    int BottomMarginMM() const override { return Values[3]; }
    void SetBottomMarginMM(int Value) override { Values[3] = Value; }
    int HeaderYMM() const override { return Values[4]; }
    void SetHeaderYMM(int Value) override { Values[4] = Value; }
    int FooterYMM() const override { return Values[5]; }
    void SetFooterYMM(int Value) override { Values[5] = Value; }
    bool MirrorMargins() const override { return Mirror; }
    void SetMirrorMargins(bool Value) override { Mirror = Value; }
    bool PreviewCorrection() const override { return Correction; }
    void SetPreviewCorrection(bool Value) override { Correction = Value; }
    bool TransparentBackground() const override { return Transparent; }
    void SetTransparentBackground(bool Value) override { Transparent = Value; }
};

QByteArray Xml(const QByteArray& Body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvxml>" + Body + "</dvxml>";
}

class DocViewXml : public EditTest
{
protected:
    DocViewXml()
    {
        Component.Encoding = QStringLiteral("UTF-8");
        Component.SetDocView(Edit.get());
    }

    void Load(const QByteArray& Text)
    {
        QBuffer buffer;
        buffer.setData(Text);
        buffer.open(QIODevice::ReadOnly);
        Component.LoadFromStream(buffer);
    }
    void Append(const QByteArray& Text)
    {
        QBuffer buffer;
        buffer.setData(Text);
        buffer.open(QIODevice::ReadOnly);
        Component.AppendFromStream(buffer);
    }
    void Insert(const QByteArray& Text)
    {
        QBuffer buffer;
        buffer.setData(Text);
        buffer.open(QIODevice::ReadOnly);
        Component.InsertFromStream(buffer);
    }
    QByteArray Save(bool Selection = false)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (Selection)
            Component.SaveSelectionToStream(buffer);
        else
            Component.SaveToStream(buffer);
        return buffer.data();
    }
    QByteArray SheetText() { return StyleSheetBytes(Sheet, tmp); }
    // What a failed operation must leave alone.
    std::string State()
    {
        return (DVF() + SheetText()).toStdString() + std::to_string(Edit->Color()) + "/"
            + std::to_string(Edit->LeftMargin) + "/" + std::to_string(Edit->VSmallStep()) + "/"
            + std::to_string(Edit->Options.Bits()) + "/" + Component.Meta().Name.toStdString() + "/"
            + std::to_string(Component.Meta().Items.Count());
    }

    TTempDir tmp;
    TDocViewXML Component;
};

TEST_F(DocViewXml, TheRootElementIsFoundByNameAtTheTopLevelOnly)
{
    Load(Xml("<document><utext>a</utext></document>").replace("dvxml", "DVXML"));
    EXPECT_EQ(Dump(), "s0 p0 U \"a\"");
    const std::string before = State();
    for (const QByteArray& text : {QByteArray("<other><dvxml /></other>"), QByteArray("")}) {
        SCOPED_TRACE(text.toStdString());
        try {
            Load(text);
            ADD_FAILURE() << "loaded";
        } catch (const EDocViewXMLError& e) {
            EXPECT_STREQ(e.what(), "No root element");
        }
        EXPECT_EQ(State(), before);
    }
    // A document type declaration before the root element is passed over (it was read as an element
    // that held the root element, which was not found).
    Load("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE dvxml [\r\n<!ENTITY e \"<dvxml>\">\r\n]>\r\n"
         "<dvxml><document><utext>b</utext></document></dvxml>");
    EXPECT_EQ(Dump(), "s0 p0 U \"b\"");
    // Another root element name.
    Component.RootElement = QStringLiteral("conclusion");
    Load("<conclusion><document><utext>c</utext></document></conclusion>");
    EXPECT_EQ(Dump(), "s0 p0 U \"c\"");
}

TEST_F(DocViewXml, LoadingReplacesAndAppendingAdds)
{
    AddPara(QStringLiteral("old"));
    Format();
    Load(Xml("<document><utext>a</utext></document>"));
    Append(Xml("<document><utext br=\"0\">b</utext><utext>c</utext></document>"));
    EXPECT_EQ(Dump(), "s0 p0 U \"a\"\ns0 p0 SU \"b\"\ns0 p0 U \"c\"");
    // Loaded documents are laid out.
    EXPECT_GT(Data().DrawItems().Count(), 0);
    // A document without a "document" element adds nothing and lays out nothing.
    Append(Xml("<style><font /><para /></style>"));
    EXPECT_EQ(Sheet.TextStyles().Count(), 1);
}

// Nothing is half loaded: a document that fails anywhere leaves the control as it was.
TEST_F(DocViewXml, AFailedLoadAppendOrInsertLeavesTheControlAsItWas)
{
    AddPara(QStringLiteral("kept"));
    Format();
    Load(Xml("<meta><author>me</author></meta><document><utext>kept</utext></document>"));
    DVPlaceCaretAtItem(Data(), 0, 2);
    // Each fails after the style section, the meta element and the layout attributes were read.
    const QByteArray head = "<meta /><style><font size=\"30\" /><font /><para /></style><bullets />"
                            "<document backcolor=\"clRed\" leftmargin=\"40\" vsmallstep=\"3\" stringtags=\"1\">"
                            "<utext>new</utext><utext>more</utext>";
    const struct
    {
        QByteArray Tail;
        const char* Part; // of the message
        bool AfterRoot = false; // the tail follows the whole document
    } cases[] = {
        {"<utext textstyleno=\"9\">bad</utext>", "no style 9 (attribute \"textstyleno\" of element \"utext\")"},
        {"<bullet img=\"0\" />", "no bullet picture 0 (attribute \"img\" of element \"bullet\")"},
        {"<break color=\"rose\" />", "rose"},
        {"<bullet img=\"x\" />", "\"img\""},
        {"<image imgsource=\"/dev/zero\" />", "/dev/zero"},
        {"<table rows=\"100000\" cols=\"100000\"><row /></table>", "100000 cells"},
        {"<table rows=\"-1\" cols=\"1\" />", "\"rows\""},
        {"<table rows=\"1\" cols=\"1\" borderwidth=\"2000000000\" />", "\"borderwidth\""},
        {"<table rows=\"2\" cols=\"2\"><row><cell /><cell rowspan=\"2\" /></row><row><cell colspan=\"2\" /></row></table>",
            "cuts a merged cell"},
        {QByteArray("<x>").repeated(1100), "nested deeper"},
        // A stray end tag ended the document where it stood, with nothing said; text and elements
        // after the root element, and an element from a value without quotes on, were dropped.
        {"</utext><utext>ZZ99</utext>", "End tag \"</utext>\" does not close the open element \"document\" at line "},
        {"</document></dvxml>AA77<dvxml><document>", "Text \"AA77\" stands outside the root element at line "},
        {"</document></dvxml><dvxml><document><utext>AA77</utext>",
            "A second root element \"dvxml\" follows the root element at line "},
        {"<utext textstyleno=0>AA77</utext>", "The value of attribute \"textstyleno\" is not in double quotes at line "},
        // What follows the root element, where a construct never ends, was dropped without a word.
        {"<utext AA77", "Tag \"<utext\" is not closed by \">\" at line 2, column 206", true},
        {"\r\n<![CDATA[AA77", "CDATA section \"<![CDATA[\" is not closed by \"]]>\" at line 3, column 1", true},
        {"<!-- AA77", "Comment \"<!--\" is not closed by \"-->\" at line 2, column 206", true},
        {"<?AA77", "Processing instruction \"<?AA77\" is not closed by \"?>\" at line 2, column 206", true},
        {"<!DOCTYPE dvxml>", "Document type declaration \"<!DOCTYPE\" stands after the start of the root element at line 2, column 206",
            true},
    };
    const std::string before = State();
    const int undoable = int(Edit->UndoAction());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Tail.left(80).toStdString());
        const QByteArray bad = c.AfterRoot ? Xml(head + "</document>") + c.Tail : Xml(head + c.Tail + "</document>");
        const std::vector<std::function<void()>> operations
            = {[&] { Load(bad); }, [&] { Append(bad); }, [&] { Insert(bad); }};
        for (const auto& operation : operations) {
            try {
                operation();
                ADD_FAILURE() << "read";
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find(c.Part), std::string::npos) << e.what();
            }
            EXPECT_EQ(State(), before);
            EXPECT_EQ(int(Edit->UndoAction()), undoable);
        }
    }
    // A caret in a read-only paragraph refuses an insertion that was read: nothing of it is taken.
    Sheet.ParaStyles()[0].Options.Include(dvpaoReadOnly);
    const std::string locked = State();
    const int beeps = Beeps;
    Insert(Xml("<meta><author>me</author></meta><style><font size=\"30\" /><para /></style>"
               "<document><utext>x</utext></document>"));
    EXPECT_GT(Beeps, beeps);
    EXPECT_EQ(State(), locked);
}

// A picture that cannot be decoded, of every kind a document holds (an item's picture given as data
// or as a file, a hotspot's, a bullet's, a list level's picture and picture list, a table's, a
// cell's and the document's background), shows as the invalid picture, and the rest of the
// document is read; the component's message names the element with its line and column, and why.
TEST_F(DocViewXml, APictureThatCannotBeDecodedShowsAsInvalidWithItsPlaceAndTheRestIsRead)
{
    // A bitmap cut short: its header promises more than its data holds.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QByteArray cut = DVWriteBMP(image).left(40);
    const QByteArray hex = DVFBytesToHex(cut);
    QFile file(tmp.FilePath(QStringLiteral("cut.bmp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cut);
    file.close();
    Component.BaseFilePath = tmp.Path() + '/';
    const QImage invalid = DVInvalidPictureGraphic(&Sheet)->ToImage();
    const auto same = [](const QImage& A, const QImage& B) {
        return A.convertToFormat(QImage::Format_ARGB32) == B.convertToFormat(QImage::Format_ARGB32);
    };
    const auto item = [&](int i) { return Data().GetItem(i); };
    const auto picture = [&](int i) { return same(dynamic_cast<TDVGraphicItemInfo&>(*item(i)).Image->ToImage(), invalid); };
    const auto list = [&](int i) { return dynamic_cast<TDVBulletItemInfo&>(*item(i)).ImageList; };
    const auto level = [&]() -> const TDVListLevel& { return Sheet.ListStyles()[0].Levels[0]; };
    const auto table = [&]() -> TDVTableItemInfo& { return dynamic_cast<TDVTableItemInfo&>(*item(1)); };
    const auto background = [&] { return same(Edit->Background().Bitmap()->ToImage(), invalid); };
    const struct
    {
        const char* Element;
        QByteArray Sections, Document, Items;
        std::function<bool()> ShowsInvalid;
    } cases[] = {
        {"image", "", "", "<image class=\"TBitmap\" img=\"" + hex + "\" />", [&] { return picture(1); }},
        {"hotimage", "", "", "<hotimage imgsource=\"cut.bmp\" />", [&] { return picture(1); }},
        {"hotspot", "", "", "<hotspot img=\"" + hex + "\" />", [&] { return same(list(1)->Image(0), invalid); }},
        // The hot picture takes the size of the normal one.
        {"hotspot", "", "", "<hotspot img=\"" + DVFBytesToHex(DVWriteBMP(image)) + "\" hotimgsource=\"cut.bmp\" />",
            [&] { return same(list(1)->Image(1), invalid.copy(0, 0, 4, 3)); }},
        // Bullets take their pictures with the corner's colour transparent.
        {"img", "<bullets><img>" + hex + "</img></bullets>", "", "<bullet img=\"0\" />",
            [&] { return list(1) == DVSharedImageList({invalid}, true); }},
        {"imgsource", "<bullets><imgsource>cut.bmp</imgsource></bullets>", "", "<bullet img=\"0\" />",
            [&] { return list(1) == DVSharedImageList({invalid}, true); }},
        {"marker", "<style><font /><para /><list><marker type=\"picture\" class=\"TBitmap\" img=\"" + hex
                + "\" /></list></style>", "", "<marker styleno=\"0\" />",
            [&] { return same(dynamic_cast<const TDVBitmapGraphic&>(*level().Picture()).Image(), invalid); }},
        {"img", "<style><font /><para /><list><marker type=\"imglist\"><img source=\"cut.bmp\" /></marker></list></style>",
            "", "<marker styleno=\"0\" />", [&] { return same(level().ImageList->Image(0), invalid); }},
        {"table", "", "", "<table rows=\"1\" cols=\"1\" backimgclass=\"TBitmap\" backimg=\"" + hex
                + "\"><row><cell><utext>cell</utext></cell></row></table>",
            [&] { return same(table().BackgroundImage()->ToImage(), invalid); }},
        {"cell", "", "", "<table rows=\"1\" cols=\"1\"><row><cell backimgsource=\"cut.bmp\"><utext>cell</utext></cell></row></table>",
            [&] { return same(table().Cells(0, 0)->BackgroundImage()->ToImage(), invalid); }},
        {"document", "", "backimg=\"" + hex + "\"", "<utext>more</utext>", background},
        {"document", "", "backimgsource=\"cut.bmp\"", "<utext>more</utext>", background},
    };
    for (const auto& c : cases) {
        const QByteArray text = Xml(c.Sections + "\r\n  <document " + c.Document + ">\r\n    <utext>before</utext>\r\n    "
            + c.Items + "<utext>after</utext></document>");
        SCOPED_TRACE(text.toStdString());
        // Where the element begins: all of the text is ASCII.
        const qsizetype at = text.indexOf("<" + QByteArray(c.Element));
        const std::string place = "element \"" + std::string(c.Element) + "\" at line "
            + std::to_string(text.left(at).count('\n') + 1) + ", column " + std::to_string(at - text.lastIndexOf('\n', at));
        ASSERT_NO_THROW(Load(text));
        ASSERT_EQ(Component.Messages.size(), 1);
        const std::string message = Component.Messages[0].toStdString();
        EXPECT_NE(message.find(place), std::string::npos) << message;
        EXPECT_NE(message.find("Bitmap image is not valid: its data ends before what its header describes"), std::string::npos)
            << message;
        EXPECT_TRUE(c.ShowsInvalid());
        EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("before"));
        EXPECT_EQ(Data().GetItemTextW(Data().ItemCount() - 1), QStringLiteral("after"));
        // A document read whole says nothing.
        Load(Xml("<document><utext>x</utext></document>"));
        EXPECT_TRUE(Component.Messages.isEmpty());
    }
}

// A document cut off anywhere inside its root element is damaged: loading, appending and inserting
// it take nothing of it and say why (cut inside a tag, comment, CDATA section or instruction, where
// that construct starts).
TEST_F(DocViewXml, ADocumentCutOffIsDamagedAndTakesNothing)
{
    AddPara(QStringLiteral("kept"));
    Format();
    DVPlaceCaretAtItem(Data(), 0, 2);
    const std::string before = State();
    const std::vector<std::function<void(const QByteArray&)>> operations
        = {[&](const QByteArray& Text) { Load(Text); }, [&](const QByteArray& Text) { Append(Text); },
            [&](const QByteArray& Text) { Insert(Text); }};
    const auto refused = [&](const QByteArray& Text) {
        std::string message;
        for (const auto& operation : operations) {
            try {
                operation(Text);
                ADD_FAILURE() << "read";
            } catch (const EDocViewXMLError& e) {
                message = e.what();
            }
            EXPECT_EQ(State(), before);
        }
        return message;
    };
    // The smallest: cut off in the middle of an element.
    EXPECT_EQ(refused(Xml("<document><utext>a</utext><utext>b").chopped(8)),
        "The document is damaged: it ends inside element \"utext\"");
    const QByteArray whole = Xml("<meta><author>me</author></meta><style><font size=\"12\" /><para /></style>"
                                 "<document backcolor=\"clRed\"><utext>a</utext><table rows=\"1\" cols=\"1\"><row>"
                                 "<cell><utext>c</utext></cell></row></table><!-- x --><utext>b</utext></document>");
    // Cut anywhere inside the root element (loaded only: the three share their reading).
    const qsizetype inside = whole.indexOf("<dvxml>") + 7;
    const QByteArray dvf = DVF();
    for (qsizetype cut = inside; cut < whole.size(); ++cut) {
        SCOPED_TRACE(whole.left(cut).mid(inside).toStdString());
        try {
            Load(whole.left(cut));
            ADD_FAILURE() << "loaded";
        } catch (const EDocViewXMLError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("The document is damaged: it ends inside element ", 0), 0u) << e.what();
        } catch (const EXMLParseError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(" is not closed by "), std::string::npos) << message;
            EXPECT_NE(message.find(" at line 2, column "), std::string::npos) << message;
        }
        EXPECT_EQ(DVF(), dvf);
    }
    EXPECT_EQ(State(), before);
    Load(whole);
    EXPECT_EQ(Dump(), "s0 p0 U \"a\"\ns-60 p0 - \"\"\ns0 p0 U \"b\"");
}

// A document read from document XML with string tags and saved as DVF holds tags that are text: a
// control whose tags are numbers refuses that DVF, keeps what it had and says which tag needs which
// option (also for a tag inside a table's cell); one whose tags are strings reads it, tags and all.
TEST_F(DocViewXml, DVFOfStringTagsRefusedByAControlOfNumberTagsSaysWhy)
{
    const QString file = QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/document_xml/writer_string_tags.xml");
    const QByteArray inCell = Xml("<document stringtags=\"1\"><utext>a</utext><table rows=\"1\" cols=\"1\"><row><cell>"
                                  "<utext tag=\"в ячейке\">c</utext></cell></row></table></document>");
    const std::pair<QByteArray, const char*> cases[] = {{QByteArray(), "тег 0"}, {inCell, "в ячейке"}};
    for (const auto& [xml, tag] : cases) {
        SCOPED_TRACE(tag);
        if (xml.isEmpty())
            Component.LoadFromFile(file);
        else
            Load(xml);
        ASSERT_TRUE(Edit->Options.Contains(dvoTagsArePChars));
        QBuffer saved;
        saved.open(QIODevice::ReadWrite);
        ASSERT_TRUE(Edit->SaveDVFToStream(saved, false));

        TDVStyle sheet;
        TDocView numbers;
        numbers.SetStyle(&sheet);
        numbers.AddNL(QStringLiteral("kept"), 0, 0);
        ASSERT_FALSE(numbers.Options.Contains(dvoTagsArePChars));
        saved.seek(0);
        EXPECT_FALSE(numbers.LoadDVFFromStream(saved));
        ASSERT_EQ(numbers.ItemCount(), 1);
        EXPECT_EQ(numbers.GetItemText(0), QStringLiteral("kept"));
        EXPECT_EQ(numbers.DVFError.toStdString(), "DVF tag \"" + std::string(tag)
                + "\" is text, not a number: it reads only into a control whose tags are strings (option dvoTagsArePChars)");

        TDocView strings;
        strings.SetStyle(&Sheet);
        strings.Options.Include(dvoTagsArePChars);
        strings.DVFError = QStringLiteral("an earlier failure");
        saved.seek(0);
        EXPECT_TRUE(strings.LoadDVFFromStream(saved)) << strings.DVFError.toStdString();
        EXPECT_TRUE(strings.DVFError.isEmpty());
        // Its tags come with it (the bullets and hot spots of the file need image lists it has not).
        ASSERT_GT(strings.ItemCount(), 1);
        TCustomDVData* holder = strings.DVData();
        if (auto* table = dynamic_cast<TDVTableItemInfo*>(holder->GetItem(1)))
            holder = table->Cells(0, 0);
        int tagged = 0;
        for (int i = 0; i < holder->ItemCount(); ++i)
            tagged += holder->GetItem(i)->Tag.StringValue() == QString::fromUtf8(tag);
        EXPECT_EQ(tagged, 1);
    }
}

TEST_F(DocViewXml, TheMetaElementIsKeptFromTheLastDocumentAndWrittenWithEverySave)
{
    EXPECT_EQ(Component.Meta().Name, "meta");
    EXPECT_EQ(Component.Meta().Items.Count(), 0);
    Load(Xml("<META version=\"2\"><author>Иванов</author></META><document />"));
    ASSERT_EQ(Component.Meta().Items.Count(), 1);
    EXPECT_EQ(Component.Meta().Items[0]->GetValueString(), QStringLiteral("Иванов"));
    for (int i = 0; i < 2; ++i) {
        const QByteArray saved = Save();
        EXPECT_NE(saved.indexOf("<dvxml>\r\n<META version=\"2\">\r\n<author>Иванов</author>\r\n</META>\r\n<style "), -1)
            << saved.toStdString();
    }
    Load(Xml("<document />"));
    EXPECT_EQ(Component.Meta().Items.Count(), 0);
    EXPECT_EQ(Save().indexOf("meta"), -1);
}

TEST_F(DocViewXml, InsertionIsForEditorsAndOneUndoTakesItBack)
{
    TDocView viewer;
    viewer.SetStyle(&Sheet);
    TDocViewXML onViewer;
    onViewer.SetDocView(&viewer);
    QBuffer buffer;
    buffer.setData(Xml("<document><utext>x</utext></document>"));
    buffer.open(QIODevice::ReadOnly);
    try {
        onViewer.InsertFromStream(buffer);
        ADD_FAILURE() << "inserted";
    } catch (const EDocViewXMLError& e) {
        EXPECT_STREQ(e.what(), "Insertion is allowed only in DocViewEdit");
    }
    EXPECT_EQ(viewer.ItemCount(), 0);

    AddPara(QStringLiteral("Hello world"));
    AddPara(QStringLiteral("second"));
    Format();
    const QByteArray before = DVF();
    const int undoable = int(Edit->UndoAction());
    const struct
    {
        int CaretItemNo, CaretOffs;
        QByteArray Items;
        std::string Expected;
        // Where the caret ends: after what was inserted, joined or not.
        int AfterItemNo, AfterOffs;
    } cases[] = {
        // Text of the caret's style joins the text on both sides of the caret.
        {0, 7, "<utext>big </utext>", "s0 p0 U \"Hello big world\"\ns0 p0 U \"second\"", 0, 11},
        // The first item continues the caret's paragraph and joins what is before the caret; the
        // last joins what follows; the paragraphs between keep their own starts.
        {0, 7, "<utext>big </utext><utext textstyleno=\"1\">new</utext><utext br=\"0\"> old </utext>",
            "s0 p0 U \"Hello big \"\ns1 p0 U \"new\"\ns0 p0 SU \" old world\"\ns0 p0 U \"second\"", 2, 6},
        // Another style stays apart on both sides.
        {0, 7, "<utext textstyleno=\"1\">X</utext>",
            "s0 p0 U \"Hello \"\ns1 p0 SU \"X\"\ns0 p0 SU \"world\"\ns0 p0 U \"second\"", 1, 2},
        // An item with a checkpoint is not joined to the one before it; the one after it joins it.
        {0, 7, "<utext>big </utext><check>cp</check>",
            "s0 p0 U \"Hello \"\ns0 p0 SU \"big world\" cp\ns0 p0 U \"second\"", 1, 5},
        // After a line-wide item the rest of the paragraph starts a paragraph of its own.
        {0, 7, "<utext>a</utext><break />",
            "s0 p0 U \"Hello a\"\ns-1 p0 - \"\"\ns0 p0 U \"world\"\ns0 p0 U \"second\"", 1, 1},
        {0, 7, "<table rows=\"1\" cols=\"1\"><row><cell><utext>c</utext></cell></row></table>",
            "s0 p0 U \"Hello \"\ns-60 p0 - \"\"\ns0 p0 U \"world\"\ns0 p0 U \"second\"", 1, 1},
        // At a paragraph's start the first item takes over the start, and the paragraph goes on after it.
        {1, 1, "<utext textstyleno=\"1\">2nd </utext>",
            "s0 p0 U \"Hello world\"\ns1 p0 U \"2nd \"\ns0 p0 SU \"second\"", 1, 5},
        // At a paragraph's end the text joins it.
        {0, 12, "<utext>!</utext><utext>next</utext>",
            "s0 p0 U \"Hello world!\"\ns0 p0 U \"next\"\ns0 p0 U \"second\"", 1, 5},
        // Runs of pieces join whole, an empty piece among them too, and another style parts them.
        {0, 7,
            "<utext>a</utext><utext br=\"0\">b</utext><utext br=\"0\"></utext><utext br=\"0\">c</utext>"
            "<utext br=\"0\" textstyleno=\"1\">X</utext><utext br=\"0\">d</utext><utext br=\"0\">e</utext>",
            "s0 p0 U \"Hello abc\"\ns1 p0 SU \"X\"\ns0 p0 SU \"deworld\"\ns0 p0 U \"second\"", 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Items.toStdString());
        DVPlaceCaretAtItem(Data(), c.CaretItemNo, c.CaretOffs);
        Insert(Xml("<document>" + c.Items + "</document>"));
        EXPECT_EQ(Dump(), c.Expected);
        EXPECT_EQ(Data().GetCurItemNo(), c.AfterItemNo);
        EXPECT_EQ(Data().GetOffsetInCurItem(), c.AfterOffs);
        EXPECT_TRUE(LaidOutAsAFullLayoutWould());
        const QByteArray after = DVF();
        // One undo step takes all of it back, its redo puts it in again.
        EXPECT_EQ(Edit->UndoAction(), dvutInsert);
        Edit->Undo();
        EXPECT_EQ(DVF(), before);
        EXPECT_EQ(int(Edit->UndoAction()), undoable);
        Edit->Redo();
        EXPECT_EQ(DVF(), after);
        Edit->Undo();
        EXPECT_EQ(DVF(), before);
    }
    // A read-only editor refuses with a beep.
    Edit->SetReadOnly(true);
    const int beeps = Beeps;
    Insert(Xml("<document><utext>x</utext></document>"));
    EXPECT_EQ(DVF(), before);
    EXPECT_GT(Beeps, beeps);
}

// Fixed boxes, counting the characters measured.
class TCountingTextBackend : public TFixedTextBackend
{
public:
    mutable long long Measured = 0;
    void Advances(const TFont& font, QStringView text, QVector<int>& out) const override
    {
        Measured += text.size();
        TFixedTextBackend::Advances(font, text, out);
    }
};

// Many pieces of text that join into one item, inserted as document XML or DVF, are measured in
// proportion to what they hold, and so is the undo that takes them back: the minimum width of the
// paragraph is not worked out again at every join. Twice the pieces cost twice the measuring.
TEST_F(DocViewXml, PiecesThatJoinAreMeasuredInProportionToThem)
{
    auto backend = std::make_shared<TCountingTextBackend>();
    Edit->SetTextBackend(backend);
    // The characters measured to insert Pieces pieces in one form, and to take them back.
    const auto measured = [&](int Pieces, bool Dvf) {
        QByteArray xml;
        TDVRootData fragment(&Sheet);
        QString joined;
        for (int i = 0; i < Pieces; ++i) {
            const QString piece = QStringLiteral("слово%1 ").arg(i % 100);
            xml += (i == 0 ? "<utext>" : "<utext br=\"0\">") + piece.toUtf8() + "</utext>";
            fragment.AddNL(piece, 0, i == 0 ? 0 : -1);
            joined += piece;
        }
        Edit->Clear();
        AddPara(QStringLiteral("ab"));
        Format();
        const QByteArray before = DVF();
        DVPlaceCaretAtItem(Data(), 0, 2);
        backend->Measured = 0;
        if (Dvf) {
            QBuffer buffer;
            buffer.open(QIODevice::ReadWrite);
            fragment.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
            buffer.seek(0);
            EXPECT_TRUE(Edit->InsertDVFFromStreamEd(buffer));
        } else {
            Insert(Xml("<document>" + xml + "</document>"));
        }
        EXPECT_EQ(Dump(), "s0 p0 U \"a" + joined.toStdString() + "b\"");
        EXPECT_TRUE(LaidOutAsAFullLayoutWould());
        const long long inserting = backend->Measured;
        backend->Measured = 0;
        Edit->Undo();
        EXPECT_EQ(DVF(), before);
        return std::pair{inserting, backend->Measured};
    };
    for (bool dvf : {false, true}) {
        SCOPED_TRACE(dvf ? "DVF" : "document XML");
        const auto [insert200, undo200] = measured(200, dvf);
        const auto [insert400, undo400] = measured(400, dvf);
        EXPECT_LT(insert400, insert200 * 5 / 2);
        EXPECT_LT(undo400, undo200 * 5 / 2);
    }
}

// The cell of a table that the insertion puts in is the editor's own: its items join the editor's
// lists, and undo and redo take the whole table.
TEST_F(DocViewXml, InsertedTablesAndTheirCellsBelongToTheEditor)
{
    AddPara(QStringLiteral("ab"));
    Format();
    const QByteArray before = DVF();
    DVPlaceCaretAtItem(Data(), 0, 2);
    Insert(Xml("<document><table rows=\"1\" cols=\"2\"><row><cell><utext>c1</utext></cell>"
               "<cell><utext>c2</utext><utext br=\"0\" textstyleno=\"1\">x</utext></cell></row></table></document>"));
    ASSERT_EQ(Data().ItemCount(), 3);
    auto* table = dynamic_cast<TDVTableItemInfo*>(Data().GetItem(1));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Cells(0, 1)->ItemCount(), 2);
    EXPECT_EQ(table->Cells(0, 1)->GetItemTextW(0), QStringLiteral("c2"));
    EXPECT_EQ(table->Cells(0, 0)->GetRootData(), &Data());
    const QByteArray after = DVF();
    Edit->Undo();
    EXPECT_EQ(DVF(), before);
    Edit->Redo();
    EXPECT_EQ(DVF(), after);
    EXPECT_TRUE(LaidOutAsAFullLayoutWould());
}

TEST_F(DocViewXml, InsertingIntoAnEmptyEditorLeavesNoEmptyParagraph)
{
    Format();
    Insert(Xml("<document><utext>a</utext><utext parastyleno=\"1\">b</utext></document>"));
    EXPECT_EQ(Dump(), "s0 p0 U \"a\"\ns0 p1 U \"b\"");
    Edit->Undo();
    EXPECT_EQ(Dump(), "s0 p0 U \"\"");
}

// Random documents inserted at random carets of random documents: the text reads as the old text
// with the new put in at the caret, the layout is the one a full layout gives, the caret stands
// after the insertion, and one undo and its redo give back the bytes before and after.
TEST_F(DocViewXml, RandomInsertionsSpliceTheTextAndUndoToTheBytes)
{
    std::mt19937 random(51);
    const auto pick = [&](int Count) { return int(random() % unsigned(Count)); };
    const QStringList words = {QStringLiteral("один "), QStringLiteral("два"), QStringLiteral(" три "), QStringLiteral("x")};
    const auto text = [this] {
        QString all;
        for (int i = 0; i < Data().ItemCount(); ++i)
            if (Data().GetItem(i)->StyleNo >= 0)
                all += Data().GetItemTextW(i);
        return all;
    };
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        Edit->Clear();
        for (int p = 0, paras = 1 + pick(3); p < paras; ++p) {
            AddPara(words[pick(words.size())], pick(2), pick(2));
            for (int t = pick(3); t > 0; --t)
                AddText(words[pick(words.size())], pick(2));
        }
        Format();
        Edit->ClearUndo();
        const QByteArray before = DVF();
        const QString beforeText = text();
        // A caret anywhere; the text before it.
        const int caretNo = pick(Data().ItemCount());
        const int offs = 1 + pick(Data().ItemLength(caretNo) + 1);
        DVPlaceCaretAtItem(Data(), caretNo, offs);
        int position = offs - 1;
        for (int i = 0; i < caretNo; ++i)
            position += Data().ItemLength(i);
        QByteArray items;
        QString inserted;
        for (int n = 1 + pick(4); n > 0; --n) {
            if (pick(5) == 0) {
                items += pick(2) ? "<break />" : "<table rows=\"1\" cols=\"2\"><row><cell><utext>c</utext></cell></row></table>";
                continue;
            }
            const QString word = words[pick(words.size())];
            inserted += word;
            items += "<utext textstyleno=\"" + QByteArray::number(pick(2)) + "\"" + (pick(2) ? " br=\"0\"" : "")
                + (pick(3) == 0 ? " parastyleno=\"1\"" : "") + ">" + word.toUtf8() + "</utext>";
        }
        SCOPED_TRACE(items.toStdString());
        Insert(Xml("<document>" + items + "</document>"));
        EXPECT_EQ(text(), beforeText.left(position) + inserted + beforeText.mid(position));
        // The caret: after the inserted text.
        int caret = Data().GetItem(Data().GetCurItemNo())->StyleNo >= 0 ? Data().GetOffsetInCurItem() - 1 : 0;
        for (int i = 0; i < Data().GetCurItemNo(); ++i)
            if (Data().GetItem(i)->StyleNo >= 0)
                caret += Data().ItemLength(i);
        EXPECT_EQ(caret, position + inserted.size());
        EXPECT_TRUE(LaidOutAsAFullLayoutWould());
        const QByteArray after = DVF();
        Edit->Undo();
        ASSERT_EQ(DVF(), before);
        Edit->Redo();
        ASSERT_EQ(DVF(), after);
    }
}

// An insertion merges its styles into the sheet (the editor's items keep theirs) and takes the
// document's layout only when asked to.
TEST_F(DocViewXml, InsertionMergesStylesAndTakesTheLayoutWhenAsked)
{
    AddPara(QStringLiteral("ab"));
    Format();
    const int fonts = Sheet.TextStyles().Count();
    const QByteArray text = Xml("<style><font size=\"8\" /><font size=\"30\" /><para /></style>"
                                "<document backcolor=\"clRed\" leftmargin=\"40\">"
                                "<utext textstyleno=\"1\">big</utext><utext br=\"0\">c</utext></document>");
    for (const bool layout : {false, true}) {
        SCOPED_TRACE(layout);
        Component.InsLoadBackground = layout;
        DVPlaceCaretAtItem(Data(), 0, 2);
        Insert(text);
        // The font of size 8 is the sheet's first style; the one of size 30 is new.
        ASSERT_EQ(Sheet.TextStyles().Count(), fonts + 1);
        EXPECT_EQ(Sheet.TextStyles()[fonts].Size, 30);
        EXPECT_EQ(Dump(), "s0 p0 U \"a\"\ns" + std::to_string(fonts) + " p0 SU \"big\"\ns0 p0 SU \"cb\"");
        EXPECT_EQ(Edit->Color(), layout ? clRed : clNone);
        EXPECT_EQ(Edit->LeftMargin, layout ? 40 : 5);
        EXPECT_TRUE(LaidOutAsAFullLayoutWould());
        Edit->Undo();
        EXPECT_EQ(Dump(), "s0 p0 U \"ab\"");
    }
}

// An editor filled but never laid out has its caret at the start once it is.
TEST_F(DocViewXml, InsertingIntoAnEditorNotLaidOutPutsTheItemsAtItsStart)
{
    AddPara(QStringLiteral("text"));
    Insert(Xml("<document><utext textstyleno=\"1\">a</utext></document>"));
    EXPECT_EQ(Dump(), "s1 p0 U \"a\"\ns0 p0 SU \"text\"");
    EXPECT_TRUE(LaidOutAsAFullLayoutWould());
}

TEST_F(DocViewXml, TheEncodingDecidesTheBytesWritten)
{
    AddPara(QStringLiteral("Ёж & <ёлка> \"€\""));
    Format();
    Component.SaveStyles = false;
    const QByteArray utf8 = Save();
    EXPECT_TRUE(utf8.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_NE(utf8.indexOf(QStringLiteral("<utext>Ёж &amp; &lt;ёлка&gt; \"€\"</utext>").toUtf8()), -1);
    Component.Encoding = QStringLiteral("windows-1250");
    const QByteArray ansi = Save();
    EXPECT_TRUE(ansi.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"));
    // 8-bit text of the system code page.
    EXPECT_NE(ansi.indexOf("<utext>" + *DVWideToCodePage(1251, QStringLiteral("Ёж &amp; &lt;ёлка&gt; \"€\"")) + "</utext>"),
        -1);
    // Both read back to the same text.
    for (const QByteArray& text : {utf8, ansi}) {
        Load(text);
        EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("Ёж & <ёлка> \"€\""));
    }
}

// Cyrillic attribute values of an 8-bit document (a style name, a checkpoint name) read back equal
// whatever the system code page and the sheet's code page: they are written in the code page
// 8-bit documents are read in, the system one, with references for what it lacks.
TEST_F(DocViewXml, CyrillicAttributesOfAnEightBitDocumentReadBackEqual)
{
    const int saved = SystemCodePage();
    const auto restore = OnScopeExit([saved] { SetSystemCodePage(saved); });
    const QString name = QStringLiteral("Заголовок «один»");
    const QString point = QStringLiteral("точка");
    struct Case
    {
        int System;
        unsigned Sheet;
    };
    for (const Case c : {Case{1251, 0}, Case{1251, 1252}, Case{1252, 1251}, Case{1252, 0}}) {
        SCOPED_TRACE(std::to_string(c.System) + " " + std::to_string(c.Sheet));
        SetSystemCodePage(c.System);
        Edit->Clear();
        Sheet.DefCodePage = c.Sheet;
        Sheet.TextStyles()[1].SetStyleName(name);
        Edit->AddNamedCheckpointEx(point, false);
        AddPara(QStringLiteral("текст"), 1);
        Format();
        Component.Encoding = QStringLiteral("windows-1251");
        const QByteArray text = Save();
        Sheet.TextStyles()[1].SetStyleName(QStringLiteral("x"));
        Load(text);
        EXPECT_EQ(Sheet.TextStyles()[1].StyleName(), name);
        ASSERT_NE(Data().GetFirstCheckpoint(), nullptr);
        EXPECT_EQ(Data().GetFirstCheckpoint()->Name, point);
        EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("текст"));
        EXPECT_EQ(Save(), text);
    }
}

TEST_F(DocViewXml, LayoutAndTagKindTravelWithTheDocument)
{
    AddPara(QStringLiteral("a"));
    Edit->SetColor(clYellow);
    Edit->LeftMargin = 11;
    Edit->BottomMargin = 13;
    Edit->MaxTextWidth = 500;
    Edit->SetVSmallStep(7);
    Edit->Options.Include(dvoShowPageBreaks).Include(dvoTagsArePChars);
    Edit->RTFOptions.Include(dvrtfSaveJpegAsJpeg);
    Edit->DVFOptions.Include(dvfoSaveBinary);
    Edit->EditorOptions.Exclude(dvoWantTabs).Include(dvoDoNotWantReturns);
    Edit->CPEventKind = cpeWhenVisible;
    QImage back(4, 4, QImage::Format_RGB32);
    back.fill(Qt::green);
    Edit->Background().AssignImage(std::make_unique<TDVBitmapGraphic>(back));
    Edit->SetBackgroundStyle(bsCentered);
    Format();
    const QByteArray saved = Save();
    EXPECT_NE(saved.indexOf("stringtags=\"1\" backstyle=\"center\" backcolor=\"clYellow\" backimg=\""), -1) << saved.toStdString();
    EXPECT_NE(saved.indexOf("ignoretab=\"1\""), -1);

    TDocViewEdit other;
    other.SetStyle(&Sheet);
    TDocViewXML reader;
    reader.SetDocView(&other);
    QBuffer buffer;
    buffer.setData(saved);
    buffer.open(QIODevice::ReadOnly);
    reader.LoadFromStream(buffer);
    EXPECT_EQ(other.Color(), clYellow);
    EXPECT_EQ(other.LeftMargin, 11);
    EXPECT_EQ(other.BottomMargin, 13);
    EXPECT_EQ(other.MaxTextWidth, 500);
    EXPECT_EQ(other.VSmallStep(), 7);
    EXPECT_EQ(other.Options, Edit->Options);
    EXPECT_EQ(other.RTFOptions, Edit->RTFOptions);
    EXPECT_EQ(other.DVFOptions, Edit->DVFOptions);
    EXPECT_EQ(other.EditorOptions, Edit->EditorOptions);
    EXPECT_EQ(other.CPEventKind, cpeWhenVisible);
    EXPECT_EQ(other.Background().Style, bsCentered);
    ASSERT_TRUE(other.Background().Bitmap());
    EXPECT_EQ(other.Background().Bitmap()->ToImage().pixel(1, 1), back.pixel(1, 1));

    // Without LoadBackground the control keeps its own; without LoadTagMode its tag kind.
    TDocViewEdit third;
    third.SetStyle(&Sheet);
    TDocViewXML plain;
    plain.SetDocView(&third);
    plain.LoadBackground = false;
    plain.LoadTagMode = false;
    buffer.seek(0);
    plain.LoadFromStream(buffer);
    EXPECT_EQ(third.Color(), clNone);
    EXPECT_FALSE(third.Options.Contains(dvoTagsArePChars));
    EXPECT_EQ(third.ItemCount(), 1);
}

TEST_F(DocViewXml, ThePrintSectionGoesToThePrintComponent)
{
    TFakePrintMargins print;
    Component.DVPrint = &print;
    AddPara(QStringLiteral("a"));
    Component.SavePrint = true;
    EXPECT_NE(Save().indexOf("<print leftmargin=\"20\" rightmargin=\"20\" topmargin=\"20\" bottommargin=\"20\" "
                             "headermarginy=\"10\" footermarginy=\"10\" mirrormargins=\"0\" previewcorrect=\"1\" "
                             "printback=\"1\" />"),
        -1);
    const QByteArray text
        = Xml("<print leftmargin=\"5\" footermarginy=\"7\" mirrormargins=\"1\" printback=\"0\" /><document />");
    Load(text);
    EXPECT_EQ(print.Values[0], 20);
    Component.LoadPrint = true;
    Load(text);
    EXPECT_EQ(print.Values[0], 5);
    EXPECT_EQ(print.Values[1], 20);
    EXPECT_EQ(print.Values[5], 7);
    EXPECT_TRUE(print.Mirror);
    EXPECT_TRUE(print.Transparent);
    // A document that fails leaves the margins too.
    EXPECT_THROW(Load(Xml("<print leftmargin=\"9\" /><document><break color=\"?\" /></document>")), EConvertError);
    EXPECT_EQ(print.Values[0], 5);
}

// A print component its owner destroys is forgotten: saving writes no print section and loading
// one sets nothing, as without a component.
TEST_F(DocViewXml, APrintComponentItsOwnerDestroysIsForgotten)
{
    auto print = std::make_unique<TFakePrintMargins>();
    Component.DVPrint = print.get();
    Component.SavePrint = true;
    Component.LoadPrint = true;
    AddPara(QStringLiteral("a"));
    ASSERT_NE(Save().indexOf("<print "), -1);
    print.reset();
    EXPECT_EQ(static_cast<IDVPrintMargins*>(Component.DVPrint), nullptr);
    EXPECT_EQ(Save().indexOf("<print "), -1);
    Load(Xml("<print leftmargin=\"5\" /><document><utext>b</utext></document>"));
    EXPECT_EQ(Edit->ItemCount(), 1);
    EXPECT_EQ(Edit->GetItemText(0), "b");
}

TEST_F(DocViewXml, SavingTheSelectionAndTheLineBreaksOfTheLayout)
{
    AddPara(QStringLiteral("one two three four five six seven"));
    AddPara(QStringLiteral("next"));
    Format();
    Component.SaveSelectionStyles = false;
    Component.SaveSelectionBackground = false;
    Data().SetSelectionBounds(0, 5, 0, 8);
    EXPECT_TRUE(Save(true).endsWith("<document stringtags=\"0\">\r\n<utext>two</utext>\r\n</document>\r\n</dvxml>"))
        << Save(true).toStdString();
    // The 200-pixel editor breaks the first paragraph into several lines.
    Component.SaveLineBreaks = true;
    Component.SaveBackground = false;
    Component.SaveStyles = false;
    const QByteArray saved = Save();
    std::vector<int> positions;
    for (qsizetype at = saved.indexOf("<linebreak position=\""); at >= 0;
         at = saved.indexOf("<linebreak position=\"", at + 1))
        positions.push_back(saved.mid(at + 21, saved.indexOf('"', at + 21) - at - 21).toInt());
    std::vector<int> expected;
    const TDVDrawLines& lines = Data().DrawItems();
    for (int d = 0; d < lines.Count(); ++d)
        if (lines.Items(d)->ItemNo == 0 && lines.Items(d)->Offs > 1)
            expected.push_back(lines.Items(d)->Offs);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(positions, expected);
    // They come before the item's element, and reading skips them.
    EXPECT_LT(saved.indexOf("<linebreak"), saved.indexOf("<utext>one"));
    const QByteArray dvf = DVF();
    Load(saved);
    EXPECT_EQ(DVF(), dvf);
}

TEST_F(DocViewXml, FilesSetTheFolderOfPicturesAndAFailedSaveKeepsTheOldFile)
{
    Edit->AddPictureExTag("chart", std::make_unique<TDVBitmapGraphic>(QImage(3, 3, QImage::Format_RGB32)), 0,
        dvvaBaseline, 0);
    Format();
    Component.SaveImgToFiles = true;
    const QString file = tmp.FilePath(QStringLiteral("doc.xml"));
    Component.SaveToFile(file);
    EXPECT_EQ(Component.BaseFilePath, tmp.Path() + '/');
    EXPECT_TRUE(QFile::exists(tmp.FilePath(QStringLiteral("chart1.bmp"))));
    Component.BaseFilePath.clear();
    Edit->Clear();
    Component.LoadFromFile(file);
    ASSERT_EQ(Edit->ItemCount(), 1);
    EXPECT_EQ(static_cast<TDVGraphicItemInfo*>(Data().GetItem(0))->Image->Width(), 3);
    EXPECT_THROW(Component.LoadFromFile(tmp.FilePath(QStringLiteral("missing.xml"))), EStreamError);
    // An unknown item kind whose handler throws: the file on disk stays whole.
    QFile before(file);
    before.open(QIODevice::ReadOnly);
    const QByteArray old = before.readAll();
    before.close();
    Component.OnSaveControl = nullptr;
    Data().GetItem(0)->StyleNo = -150;
    Component.OnUnknownItem = [](TDocViewXML*, TCustomDVData*, int, TCustomDVItemInfo*, TXMLTag*) {
        throw EStreamError("no");
    };
    EXPECT_THROW(Component.SaveToFile(file), EStreamError);
    Data().GetItem(0)->StyleNo = dvsPicture;
    QFile after(file);
    after.open(QIODevice::ReadOnly);
    EXPECT_EQ(after.readAll(), old);
}

// A save on a full disk (which refuses what was held back until the file closes) is reported,
// and the former file stays as it was.
TEST_F(DocViewXml, ASaveOnAFullDiskIsReportedAndTheFormerFileStays)
{
    TFullFilesystem full;
    if (!full.Problem().isEmpty())
        GTEST_SKIP() << full.Problem().toStdString();
    const QString file = full.KeepFile(QStringLiteral("doc.xml"), "previous");
    Edit->AddNL(QStringLiteral("Заключение"), 0, 0);
    Format();
    EXPECT_THROW(Component.SaveToFile(file), EStreamError);
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), "previous");
    EXPECT_EQ(full.Files(), QStringList{"doc.xml"});
}

// What the writer produces in UTF-8 is well-formed XML to a reader of the standard.
TEST_F(DocViewXml, WrittenDocumentsAreWellFormed)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    AddPara(QStringLiteral("Текст & <разметка> \"кавычки\" 'апостроф'\tтаб"));
    Edit->AddPictureExTag("a<b>&\"c\"", std::make_unique<TDVBitmapGraphic>(QImage(2, 2, QImage::Format_RGB32)), 0,
        dvvaBaseline, 0);
    Edit->AddNamedCheckpointEx(QStringLiteral("\"точка\" & <метка>"), true);
    // A table with merged cells, a cell hint, separators of control characters and a nested table.
    auto table = std::make_unique<TDVTableItemInfo>(2, 2, &Data());
    table->MergeCells(0, 0, 2, 1, true, false);
    table->Cells(0, 0)->Clear();
    table->Cells(0, 0)->AddNL(QStringLiteral("ячейка & <b>"), 0, 0);
    table->Cells(1, 0)->SetHint(QStringLiteral("\"подсказка\" & <x>"));
    table->SetTextColSeparator(QStringLiteral("\t"));
    TDVTableCellData& host = *table->Cells(1, 1);
    host.Clear();
    host.AddItem(QString(), std::make_unique<TDVTableItemInfo>(1, 1, &host));
    Data().AddItem(QStringLiteral("<таблица>"), std::move(table));
    AddPara(QStringLiteral("после"));
    AddParagraphsWithEndnotes(1);
    Sheet.TextStyles()[0].SetStyleName(QStringLiteral("name \"with\" <quotes> & amp"));
    Format();
    Component.WantTabs = true;
    Component.SaveLineBreaks = true;
    const QByteArray saved = Save();
    EXPECT_EQ(saved.count("<table "), 2);
    EXPECT_EQ(saved.count("<endnote "), 1);
    const QString file = tmp.WriteFile(QStringLiteral("doc.xml"), saved);
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), file});
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

} // namespace
