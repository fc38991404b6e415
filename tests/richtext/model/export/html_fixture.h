// Shared set-up of the HTML export tests: a style sheet with plain, bold, hyperlink and Cyrillic styles, a root document over it, the three page variants, and a check of every page by the system's HTML parser.
#pragma once

#include "richtext/model/document/root_data.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/styles/style_sheet.h"
#include "tests/support/temp_dir.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <gtest/gtest.h>

// The page with font tags, with CSS classes, or with CSS inline.
enum class THTMLVariant { Plain, Classes, Inline };

// What one save writes and its picture counter afterwards.
struct THTMLSaved
{
    bool Result = false;
    QByteArray Bytes;
    int ImgSaveNo = 0;
};

// What the system's HTML parser reads from a page: the body's text as a reader sees it (line breaks
// and blocks as blanks, white space collapsed), the title, and the attributes that hold text
// ("a@name=...", "span@title=...", "img@alt=...", "a@href=...", "img@src=...").
struct THTMLParsed
{
    QString BodyText;
    QString Title;
    QStringList Attributes;
};
// Nothing when the parser is not installed. Records a failure when the parser reports an error.
std::optional<THTMLParsed> DVParseHTML(const QByteArray& Page);
// The same white-space collapsing for the text of a document (control characters left out).
QString DVCollapsedText(const QString& Text);
// Records a failure when the system's XML parser finds an XHTML page not well-formed; nothing when
// the parser is not installed.
void DVCheckXML(const QByteArray& Page);

class HTMLExportTest : public ::testing::Test
{
protected:
    HTMLExportTest();

    // Text styles: 0 Arial 10 (Unicode, Cyrillic charset), 1 its bold copy, 2 a hyperlink style
    // (blue, underlined), 3 Times New Roman 12 italic red. Paragraph styles: 0 left, 1 centred,
    // 2 right-aligned right to left, 3 justified.
    TDVStyle Sheet;
    TDVRootData Doc{&Sheet};
    // Where pictures go unless a test names another folder.
    TTempDir Folder;

    // Saves the document to memory (pictures to Path, by default Folder). Whole pages go through the
    // HTML parser as well, whose text must be the document's text.
    THTMLSaved Save(THTMLVariant Variant, TDVSaveOptions Options = {}, const QString& Title = QStringLiteral("T"),
        TColor Color = clNone, const TDVBackground* Background = nullptr, const QString& Path = {});
    // The document's text: paragraphs and lines on their own lines, tabs as blanks, labels with their
    // text, the documents of notes after the rest; with dvsoMarkersAsText the text of list markers as
    // well.
    QString DocumentText(TDVSaveOptions Options = {});
};
