// One print job to a PDF file, written whole or not at all: its own PDF writer into a file beside its place, put in place when the job ends whole.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QPdfWriter>
#include <QString>

class QPainter;
class QPrinter;

// A job's pages are written by a PDF writer of its own straight into the file beside its place
// (its name with ".part"), forced to the disk and put in place of the file named when the job ends
// whole. The first write the system refuses fails the job (Error() says why); a job that does not
// end whole leaves neither a part of a file nor less of the file it was to replace, and the QPrinter
// it takes its settings from is never printed through.
class TPdfFileJob
{
public:
    explicit TPdfFileJob(const QString& FileName);
    // Removes the file of a job that did not end whole.
    ~TPdfFileJob();
    TPdfFileJob(const TPdfFileJob&) = delete;
    TPdfFileJob& operator=(const TPdfFileJob&) = delete;

    // The file the job is to become.
    const QString& FileName() const { return FFileName; }
    // The system's error code (errno) of what the file did not take; 0 when it took everything.
    int Error() const;

    // Creates the file beside its place, sets the writer up as Printer would print (resolution,
    // page layout, PDF version, creator) with the document's Title, and begins Painter on it. False
    // when the system refused the file (Error() says why) or the painter did not begin; Painter is
    // not active then.
    bool Begin(QPainter& Painter, const QPrinter& Printer, const QString& Title);
    // Writes out the page before and starts the next; false when the file did not take it.
    bool NewPage();
    // Ends Painter, writes what is left, forces the file to the disk and puts it in place. False
    // when the painter or the file failed (Error() says why for the file); nothing is put in place.
    bool End(QPainter& Painter);

private:
    // The bytes of the job written into its file in blocks. The first write the system refuses ends
    // the writing and keeps its error code; the file is forced to the disk when the job ends.
    class TFileSink : public QIODevice
    {
    public:
        ~TFileSink() override;
        // Creates (or empties) the file; false with Error() set when the system refuses it.
        bool Create(const QString& FileName);
        // The error code of the first write refused (0: none).
        int Error() const { return FError; }
        // Writes what is held, forces the file to the disk and closes it; answers Error().
        int Finish();
        bool isSequential() const override { return true; }

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* Data, qint64 Size) override;

    private:
        void WriteHeld();

        int FHandle = -1;
        int FError = 0;
        QByteArray FHeld;
    };

    QString FFileName;
    // A failure the file itself did not give (a page the writer refused, the file not put in place).
    int FError = 0;
    // The file beside its place was made, and it was put in place.
    bool FCreated = false;
    bool FPlaced = false;
    // The writer writes into the sink: it is made after it and goes before it.
    TFileSink FSink;
    QPdfWriter FWriter;
};
