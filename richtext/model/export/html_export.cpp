// The document's HTML entry points: the owner's hooks, the file wrappers and the background picture.
#include "richtext/model/document/custom_dv_data.h"

#include "richtext/model/export/html_text.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/text_routines.h"
#include "platform/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <functional>

namespace {

// Writes the file; false when it cannot be written. A file of that name is replaced only by a
// complete one: a failed save leaves it as it was.
bool SaveToFile(const QString& FileName, const std::function<bool(QIODevice&, const QString& Path)>& Save)
{
    // The data goes to a temporary file beside the target, and leaving this function without a
    // commit discards it.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Save gets the absolute folder with a closing slash, so a picture's name can be added to it
    // directly: for "out/page.html" that is ".../out/". A root folder already ends with one.
    QString path = QFileInfo(FileName).absolutePath();
    if (!path.endsWith(u'/'))
        path += u'/';
    bool saved = false;
    try {
        saved = Save(file, path);
    } catch (...) {
        // The unfinished file is dropped before the exception goes on; SaveHTML and SaveHTMLEx
        // turn a std::exception into false.
        file.cancelWriting();
        throw;
    }
    if (!saved) {
        file.cancelWriting();
        return false;
    }
    return CommitWhole(file);
}

} // namespace

QString TCustomDVData::GetExtraHTMLCode(TDVHTMLSaveArea Area, bool CSSVersion)
{
    // The question goes to the other root document when there is one; without it the answer is an
    // empty string, which means no extra code.
    TCustomDVData* root = OtherAbsoluteRoot();
    return root ? root->GetExtraHTMLCode(Area, CSSVersion) : QString();
}

QString TCustomDVData::GetParaHTMLCode(TCustomDVData* DVData, int ItemNo, bool ParaStart, bool CSSVersion)
{
    TCustomDVData* root = OtherAbsoluteRoot();
    return root ? root->GetParaHTMLCode(DVData, ItemNo, ParaStart, CSSVersion) : QString();
}

// The paragraph code in the page's bytes. It is encoded but not escaped, so tags in it stay tags.
// Without a style, code page 0 is passed on to be resolved.
QByteArray TCustomDVData::GetParaHTMLCode2(TCustomDVData* DVData, int ItemNo, bool ParaStart, bool CSSVersion,
    TDVSaveOptions Options, const TDVStyle* DVStyle)
{
    return DVWideToHTMLStr(
        GetParaHTMLCode(DVData, ItemNo, ParaStart, CSSVersion), Options, DVStyle ? int(DVStyle->DefCodePage) : 0);
}

bool TCustomDVData::SaveHTML(const QString& FileName, const QString& Title, const QString& ImagesPrefix,
    TDVSaveOptions Options, TColor Color, int& imgSaveNo, int LeftMargin, int TopMargin, int RightMargin,
    int BottomMargin, const TDVBackground* Background)
{
    // imgSaveNo is captured by reference, so the caller's counter moves on with the pictures
    // saved, even when the page itself then fails.
    try {
        return SaveToFile(FileName, [&](QIODevice& Stream, const QString& Path) {
            return SaveHTMLToStream(Stream, Path, Title, ImagesPrefix, Options, Color, imgSaveNo, LeftMargin,
                TopMargin, RightMargin, BottomMargin, Background, nullptr);
        });
    } catch (const std::exception&) {
        return false;
    }
}

bool TCustomDVData::SaveHTMLEx(const QString& FileName, const QString& Title, const QString& ImagesPrefix,
    const QString& ExtraStyles, const QString& ExternalCSS, const QString& CPPrefix, TDVSaveOptions Options,
    TColor Color, TColor& CurrentFileColor, int& imgSaveNo, int LeftMargin, int TopMargin, int RightMargin,
    int BottomMargin, const TDVBackground* Background)
{
    // CurrentFileColor and imgSaveNo are handed on by reference: whatever the writer stores there
    // reaches the caller, after a failure too.
    try {
        return SaveToFile(FileName, [&](QIODevice& Stream, const QString& Path) {
            return SaveHTMLToStreamEx(Stream, Path, Title, ImagesPrefix, ExtraStyles, ExternalCSS, CPPrefix, Options,
                Color, CurrentFileColor, imgSaveNo, LeftMargin, TopMargin, RightMargin, BottomMargin, Background,
                nullptr);
        });
    } catch (const std::exception&) {
        return false;
    }
}

QString TCustomDVData::SaveBackgroundToHTML(const TDVGraphic& bmp, TColor Color, const QString& Path,
    const QString& ImagesPrefix, int& imgSaveNo, TDVSaveOptions SaveOptions)
{
    QString location;
    bool doDefault = true;
    // Item number -1 stands for the background, which belongs to no item. A handler that clears
    // doDefault has dealt with the picture itself, and its location is returned unchanged, even if
    // empty.
    HTMLSaveImage(this, -1, Path, Color, location, doDefault);
    if (!doDefault)
        return location;
    return DVGetHTMLPath(
        DoSavePicture(dvsfHTML, ImagesPrefix, Path, imgSaveNo, SaveOptions.Contains(dvsoOverrideImages), Color, bmp));
}
