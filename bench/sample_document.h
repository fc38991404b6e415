// The benchmark document: 20,000 Russian paragraphs of about 600 characters with two bold runs each, built with the document container and with QTextDocument.
#pragma once

#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/style_sheet.h"

#include <QFont>
#include <QString>
#include <QTextDocument>

#include <functional>
#include <span>
#include <vector>

inline constexpr int SampleParagraphCount = 20000;
inline constexpr int SampleParagraphLength = 600;

// One paragraph: plain, bold, plain, bold, plain.
struct TSampleParagraph
{
    QString Runs[5];
};

// Russian words drawn by a fixed generator, cut into the five runs of each paragraph.
std::vector<TSampleParagraph> SampleParagraphs();
// The same from other words, Count paragraphs.
std::vector<TSampleParagraph> SampleParagraphs(std::span<const QString> Words, int Count);
long long SampleCharacterCount(const std::vector<TSampleParagraph>& Paragraphs);
// Text style 0 Unicode, text style 1 its bold copy.
void SetUpSampleStyles(TDVStyle& Sheet);
// The Qt font of text style 0, for the Qt peers.
QFont SampleQtFont(const TDVStyle& Sheet);
// Appends the paragraphs to a document over a sheet set up by SetUpSampleStyles.
void BuildSampleDocument(TCustomDVData& Doc, const std::vector<TSampleParagraph>& Paragraphs);
// The same content through QTextCursor.
void BuildSampleQTextDocument(QTextDocument& Doc, const std::vector<TSampleParagraph>& Paragraphs);

// The paragraphs built both ways once: with the document container over a sheet set up by
// SetUpSampleStyles, and with QTextDocument.
struct TSampleDocuments
{
    TSampleDocuments();
    std::vector<TSampleParagraph> Paragraphs;
    TDVStyle Sheet;
    TDVRootData Doc{&Sheet};
    QTextDocument QtDoc;
};

// The best of five runs of Run, which answers the size of what it wrote (0 when nothing).
struct TSampleTiming
{
    double Seconds = 1e9;
    long long Bytes = 0;
    double MBPerSecond() const { return Bytes / 1e6 / Seconds; }
};
TSampleTiming BestOfFive(const std::function<long long()>& Run);

// Bytes the heap holds for the program, small blocks and mapped ones.
long long SampleHeapInUse();

// Time and heap growth of a job, best of three runs each: with the heap handed back to the system
// before the run, so that every page is touched for the first time (page faults are dear on virtual
// machines), and with the heap of an earlier run kept for reuse, as in a program that has been running.
struct TSampleFigures
{
    double ColdSeconds = 1e9;
    double WarmSeconds = 1e9;
    long long Bytes = 0;
};
