/*
 * Carries a viewer's or editor's settings to and from the attributes of a document element. For
 * loading, TDVXMLLayout::From copies the control's current settings, XMLReadLayout overwrites
 * those that have an attribute, and ApplyTo puts the record back, so a setting without an
 * attribute keeps the control's value. Saving goes from the control straight to the attributes.
 * Both directions share the word and flag tables below, which keeps the names read and written the
 * same.
 */
#include "richtext/docxml/xml_layout.h"

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/interchange/xml/xml_pictures.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/interchange/xml/xml_values.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/view/control/custom_doc_view.h"

#include <array>

namespace {

// The words are part of the file format: changing one makes documents already saved with it
// unreadable for that setting. Note that "tile" is the scrolling kind and "fixedtile" is bsTiled.
const TDVXMLWords BackStyleWords{{"color", bsNoBitmap}, {"stretch", bsStretched}, {"tile", bsTiledAndScrolled},
    {"fixedtile", bsTiled}, {"center", bsCentered}};
const TDVXMLWords CheckEventWords{{"none", cpeNone}, {"sectionstart", cpeAsSectionStart}, {"visible", cpeWhenVisible}};
const TDVXMLWords TabNavigationWords{{"none", dvtnNone}, {"tab", dvtnTab}, {"ctrltab", dvtnCtrlTab}};

// An added entry needs a larger array size too, since surplus initialisers do not compile.
// dvoAllowSelection is missing here because only viewers read and write it.
constexpr std::array<TDVXMLFlag<TDVOption>, 13> OptionAttrs{{{"scrolltoend", dvoScrollToEnd},
    {"singleclick", dvoSingleClick}, {"clienttextwidth", dvoClientTextWidth}, {"showcheckpoints", dvoShowCheckpoints},
    {"showpagebreaks", dvoShowPageBreaks}, {"autocopytext", dvoAutoCopyText},
    {"autocopyunitext", dvoAutoCopyUnicodeText}, {"autocopyrtf", dvoAutoCopyRTF}, {"autocopyrvf", dvoAutoCopyDVF},
    {"autocopyimage", dvoAutoCopyImage}, {"formatinvalidate", dvoFormatInvalidate},
    {"dblclickselectword", dvoDblClickSelectsWord}, {"rightclickdeselect", dvoRClickDeselects}}};
// dvrtfSaveJpegAsJpeg and the two picture defaults are handled apart from this table, the first
// because its attribute is negated, the others because one word sets both.
constexpr std::array<TDVXMLFlag<TDVRTFOption>, 3> RTFOptionAttrs{{{"rtfsavestylesheet", dvrtfSaveStyleSheet},
    {"rtfunicodetoansi", dvrtfDuplicateUnicode}, {"rtfemftowmf", dvrtfSaveEMFAsWMF}}};
constexpr std::array<TDVXMLFlag<TDVFOption>, 8> DVFOptionAttrs{{{"dvfautosaveimages", dvfoSavePicturesBody},
    {"dvfautosavecontrols", dvfoSaveControlsBody}, {"dvfusestylenames", dvfoUseStyleNames},
    {"dvfsavebinary", dvfoSaveBinary}, {"dvfsavetextstyles", dvfoSaveTextStyles},
    {"dvfsaveparastyles", dvfoSaveParaStyles}, {"dvfsavebackground", dvfoSaveBack}, {"dvfsavelayout", dvfoSaveLayout}}};
// dvoWantTabs is left out because "ignoretab" means its opposite.
constexpr std::array<TDVXMLFlag<TDVEditorOption>, 4> EditorOptionAttrs{{{"cleartagbystylechange", dvoClearTagOnStyleApp},
    {"ctrljump", dvoCtrlJumps}, {"ignoreenter", dvoDoNotWantReturns}, {"langautoswitch", dvoAutoSwitchLang}}};

// Pairs each attribute with a member of the record, so one loop reads them and one writes them. A
// new row also needs its field copied in From and ApplyTo, or the value never reaches the control.
const struct
{
    const char* Name;
    int TDVXMLLayout::*Field;
} IntAttrs[] = {{"vsmallstep", &TDVXMLLayout::VSmallStep}, {"maxtextwidth", &TDVXMLLayout::MaxTextWidth},
    {"mintextwidth", &TDVXMLLayout::MinTextWidth}, {"leftmargin", &TDVXMLLayout::LeftMargin},
    {"rightmargin", &TDVXMLLayout::RightMargin}, {"topmargin", &TDVXMLLayout::TopMargin},
    {"bottommargin", &TDVXMLLayout::BottomMargin}};

// The RTF picture default: "bmp" bitmaps, "emf" metafiles, "wmf" neither.
const TDVXMLWords ImageFormatWords{{"bmp", 1}, {"emf", 2}, {"wmf", 0}};

} // namespace

TDVXMLLayout::TDVXMLLayout() = default;
// Declaring the move constructor rules out copying, which suits the single owner of
// BackgroundBitmap, and lets From return the record by value.
TDVXMLLayout::TDVXMLLayout(TDVXMLLayout&&) noexcept = default;
TDVXMLLayout::~TDVXMLLayout() = default;

// BackgroundBitmap stays null here; it is filled only when a picture is read, and null tells
// ApplyTo to leave the control's picture alone.
TDVXMLLayout TDVXMLLayout::From(const TCustomDocView& Control)
{
    TDVXMLLayout l;
    l.BackgroundStyle = Control.Background().Style;
    l.Color = Control.Color();
    l.HScrollVisible = Control.HScrollVisible();
    l.VScrollVisible = Control.VScrollVisible();
    l.VSmallStep = Control.VSmallStep();
    l.MaxTextWidth = Control.MaxTextWidth;
    l.MinTextWidth = Control.MinTextWidth;
    l.LeftMargin = Control.LeftMargin;
    l.RightMargin = Control.RightMargin;
    l.TopMargin = Control.TopMargin;
    l.BottomMargin = Control.BottomMargin;
    l.Options = Control.Options;
    l.CPEventKind = Control.CPEventKind;
    l.BiDiMode = Control.BiDiMode();
    l.RTFOptions = Control.RTFOptions;
    l.DVFOptions = Control.DVFOptions;
    l.TabNavigation = Control.TabNavigation();
    // IsEditor decides later which of the two attribute groups XMLReadLayout accepts.
    if (const auto* editor = dynamic_cast<const TCustomDocViewEdit*>(&Control)) {
        l.IsEditor = true;
        l.EditorOptions = editor->EditorOptions;
    }
    return l;
}

// The branch below goes by the type of Control, not by IsEditor, so the record must come from a
// control of the same kind: one taken from a viewer would give an editor default EditorOptions.
void TDVXMLLayout::ApplyTo(TCustomDocView& Control) const
{
    Control.SetColor(Color);
    Control.SetHScrollVisible(HScrollVisible);
    Control.SetVScrollVisible(VScrollVisible);
    Control.SetVSmallStep(VSmallStep);
    Control.MaxTextWidth = MaxTextWidth;
    Control.MinTextWidth = MinTextWidth;
    Control.LeftMargin = LeftMargin;
    Control.RightMargin = RightMargin;
    Control.TopMargin = TopMargin;
    Control.BottomMargin = BottomMargin;
    Control.Options = Options;
    Control.CPEventKind = CPEventKind;
    Control.SetBiDiMode(BiDiMode);
    Control.RTFOptions = RTFOptions;
    Control.DVFOptions = DVFOptions;
    if (auto* editor = dynamic_cast<TCustomDocViewEdit*>(&Control))
        editor->EditorOptions = EditorOptions;
    else
        Control.SetTabNavigation(TabNavigation);
    // The clone leaves the record its own picture, so this const method can be applied more than
    // once.
    if (BackgroundBitmap)
        Control.Background().AssignImage(BackgroundBitmap->Clone());
    Control.SetBackgroundStyle(BackgroundStyle);
}

void XMLReadLayout(const TXMLTag& Document, TDVXMLLayout& Layout, TDVXMLInvalidPictures& Pictures)
{
    XMLReadEnum(Document, "backstyle", BackStyleWords, false, Layout.BackgroundStyle);
    XMLReadColor(Document, "backcolor", Layout.Color);
    // Embedded data wins: "backimgsource" is looked at only when "backimg" is absent. The loading
    // is passed as a function so that Pictures can run it and put the invalid picture in place of
    // one that cannot be decoded.
    QString value;
    if (XMLReadString(Document, "backimg", value))
        Layout.BackgroundBitmap = Pictures.Graphic(
            Document, "backimg", [&] { return std::make_unique<TDVBitmapGraphic>(XMLLoadBitmapHex(value.toLatin1())); });
    else if (XMLReadString(Document, "backimgsource", value))
        Layout.BackgroundBitmap
            = Pictures.Graphic(Document, "backimgsource", [&] { return XMLLoadPictureFile(XMLFilePath(Document, value)); });
    XMLReadBool(Document, "hscrollbarvisible", Layout.HScrollVisible);
    XMLReadBool(Document, "vscrollbarvisible", Layout.VScrollVisible);
    for (const auto& attr : IntAttrs)
        XMLReadLength(Document, attr.Name, Layout.*attr.Field);
    XMLReadFlags(Document, Layout.Options, OptionAttrs);
    XMLReadEnum(Document, "checkevent", CheckEventWords, false, Layout.CPEventKind);
    XMLReadEnum(Document, "bidimode", DVXMLBiDiWords, true, Layout.BiDiMode);
    XMLReadFlags(Document, Layout.RTFOptions, RTFOptionAttrs);
    // The last argument turns the meaning round: a true "rtftransformjpeg" removes
    // dvrtfSaveJpegAsJpeg, matching the negation in XMLWriteLayout.
    XMLReadFlag(Document, "rtftransformjpeg", Layout.RTFOptions, dvrtfSaveJpegAsJpeg, true);
    int imageFormat = 0;
    // One word sets two flags: "emf" gives 2, which clears the bitmap default and sets the
    // metafile one, while "wmf" gives 0 and clears both. Without the attribute neither flag is
    // touched.
    if (XMLReadWord(Document, "rtfdefaultimgformat", ImageFormatWords, true, imageFormat)) {
        Layout.RTFOptions.Set(dvrtfSaveBitmapDefault, imageFormat == 1);
        Layout.RTFOptions.Set(dvrtfSaveEMFDefault, imageFormat == 2);
    }
    XMLReadFlags(Document, Layout.DVFOptions, DVFOptionAttrs);
    if (Layout.IsEditor) {
        XMLReadFlags(Document, Layout.EditorOptions, EditorOptionAttrs);
        // Negated as well: a true "ignoretab" takes dvoWantTabs out.
        XMLReadFlag(Document, "ignoretab", Layout.EditorOptions, dvoWantTabs, true);
    } else {
        XMLReadEnum(Document, "tabnavigation", TabNavigationWords, false, Layout.TabNavigation);
        XMLReadFlag(Document, "allowselection", Layout.Options, dvoAllowSelection);
    }
}

void XMLWriteLayout(TXMLTag& Document, const TCustomDocView& Control, bool SaveImgToFiles)
{
    const TDVBackground& back = Control.Background();
    XMLWriteWord(Document, "backstyle", BackStyleWords, back.Style);
    const TDVGraphic* picture = back.Bitmap();
    const bool hasPicture = picture && !picture->Empty();
    // A centred picture leaves the area around it to the colour, so the colour is written with it,
    // as it is when there is no picture. In the other cases the attribute is missing, and a later
    // read keeps the colour the receiving control has.
    if (!hasPicture || back.Style == bsCentered)
        XMLWriteColor(Document, "backcolor", Control.Color());
    if (hasPicture) {
        const QImage image = picture->ToImage();
        if (SaveImgToFiles) {
            // BaseFilePath ends with "/" or is empty, so plain joining works; when empty, the file
            // goes to the current directory. The attribute holds the bare file name, so document
            // and picture can be moved together.
            const QString folder = Document.Root ? Document.Root->BaseFilePath : QString();
            XMLWriteBitmapFile(image, folder + QStringLiteral("backimg.bmp"));
            XMLWriteString(Document, "backimgsource", QStringLiteral("backimg.bmp"));
        } else {
            XMLWriteString(Document, "backimg", QString::fromLatin1(XMLBitmapToHex(image)));
        }
    }
    XMLWriteBool(Document, "hscrollbarvisible", Control.HScrollVisible());
    XMLWriteBool(Document, "vscrollbarvisible", Control.VScrollVisible());
    // The rows of IntAttrs point to members of TDVXMLLayout, not of the control, hence this copy.
    const TDVXMLLayout values = TDVXMLLayout::From(Control);
    for (const auto& attr : IntAttrs)
        XMLWriteLength(Document, attr.Name, values.*attr.Field);
    XMLWriteFlags(Document, Control.Options, OptionAttrs);
    XMLWriteWord(Document, "checkevent", CheckEventWords, Control.CPEventKind);
    XMLWriteWord(Document, "bidimode", DVXMLBiDiWords, Control.BiDiMode());
    XMLWriteFlags(Document, Control.RTFOptions, RTFOptionAttrs);
    XMLWriteBool(Document, "rtftransformjpeg", !Control.RTFOptions.Contains(dvrtfSaveJpegAsJpeg));
    // The bitmap flag is tested first: with both flags set the result is 1, "bmp", and reading
    // that back clears the metafile flag.
    const int imageFormat = Control.RTFOptions.Contains(dvrtfSaveBitmapDefault) ? 1
        : Control.RTFOptions.Contains(dvrtfSaveEMFDefault)                      ? 2
                                                                                : 0;
    XMLWriteWord(Document, "rtfdefaultimgformat", ImageFormatWords, imageFormat);
    XMLWriteFlags(Document, Control.DVFOptions, DVFOptionAttrs);
    // The same split as in XMLReadLayout; an attribute written in the wrong branch would be
    // ignored on reading.
    if (const auto* editor = dynamic_cast<const TCustomDocViewEdit*>(&Control)) {
        XMLWriteFlags(Document, editor->EditorOptions, EditorOptionAttrs);
        XMLWriteBool(Document, "ignoretab", !editor->EditorOptions.Contains(dvoWantTabs));
    } else {
        XMLWriteWord(Document, "tabnavigation", TabNavigationWords, Control.TabNavigation());
        XMLWriteBool(Document, "allowselection", Control.Options.Contains(dvoAllowSelection));
    }
}
