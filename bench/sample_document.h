// The benchmark document: 20,000 Russian paragraphs of about 600 characters with two bold runs each, built with the document container and with QTextDocument.
#pragma once

#include <QString>

#include <vector>

class QTextDocument;
class TCustomDVData;
class TDVStyle;

inline constexpr int SampleParagraphCount = 20000;
inline constexpr int SampleParagraphLength = 600;

// One paragraph: plain, bold, plain, bold, plain.
struct TSampleParagraph
{
    QString Runs[5];
};

// Russian words drawn by a fixed generator, cut into the five runs of each paragraph.
std::vector<TSampleParagraph> SampleParagraphs();
long long SampleCharacterCount(const std::vector<TSampleParagraph>& Paragraphs);
// Text style 0 Unicode, text style 1 its bold copy.
void SetUpSampleStyles(TDVStyle& Sheet);
// Appends the paragraphs to a document over a sheet set up by SetUpSampleStyles.
void BuildSampleDocument(TCustomDVData& Doc, const std::vector<TSampleParagraph>& Paragraphs);
// The same content through QTextCursor.
void BuildSampleQTextDocument(QTextDocument& Doc, const std::vector<TSampleParagraph>& Paragraphs);
