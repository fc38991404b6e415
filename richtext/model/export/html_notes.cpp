// The footnote and endnote sections that end the body of a page: a separator line, then each note's anchor and document.
#include "richtext/model/export/html_writer.h"

#include "richtext/model/drawing/dv_color.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/numbering/note_search.h"

void TDVHTMLWriter::WriteNoteSections(bool UseCSS, const TDVNoteBodyWriter& WriteNote)
{
    // Only the outermost document has the notes' texts written after it; a note's own document, or
    // any other document inside an item, has not.
    if (FDoc.GetAbsoluteRootData() != &FDoc)
        return;
    TDVSaveOptions options = FParams.Options;
    options.Include(dvsoMiddleOnly);
    options.Exclude(dvsoFirstOnly);
    options.Exclude(dvsoLastOnly);
    const QByteArray noshade = Has(dvsoXHTML) ? "noshade=\"noshade\"" : "noshade";
    const QByteArray silver = DVGetHTMLRGBStr(clSilver, false);
    const QByteArray color = UseCSS || Has(dvsoForceNonTextCSS) ? "style= \"color : " + silver + "\""
                                                                 : "color=\"" + silver + "\"";
    const auto writeSection = [&](const auto& First, const auto& Next) {
        auto* note = First(&FDoc);
        if (!note)
            return;
        WriteLn("<hr " + noshade + " " + color + " width=\"30%\" align=\"left\" size=\"2\" " + EmptyTagEnd() + ">");
        for (; note; note = Next(&FDoc, note)) {
            const QByteArray anchor = note->HTMLAnchorOf(&FDoc);
            Write("<a name=\"" + anchor + "\"></a>");
            bool written = true;
            WriteThrough([&](QIODevice& Stream) { written = WriteNote(*note->Document(), Stream, options); });
            if (!written)
                throw EStreamError("The document of a note could not be written");
        }
    };
    writeSection(DVGetFirstFootnote, DVGetNextFootnote);
    writeSection(DVGetFirstEndnote, DVGetNextEndnote);
}
