// Writing CSS declarations of styles: one per line, or one after another for inline style text.
#pragma once

#include <QByteArray>
#include <QIODevice>

class TDVCSSLines
{
public:
    TDVCSSLines(QIODevice& stream, bool multiline) : FStream(stream), FMultiline(multiline) { }
    // Writes " <declaration>", then CR LF when multiline.
    void Add(const QByteArray& declaration)
    {
        FStream.write(" " + declaration);
        if (FMultiline)
            FStream.write("\r\n");
    }
    bool Multiline() const { return FMultiline; }

private:
    QIODevice& FStream;
    bool FMultiline;
};
