// The document XML component: loads, appends, inserts and saves the document of a viewer or editor as XML, with the format's settings and the document's "meta" element.
#pragma once

#include "richtext/interchange/xml/doc_xml_types.h"
#include "richtext/model/document/dv_print_margins.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;
class QWidget;
class TCustomDocView;
class TCustomDVData;
class TCustomDVItemInfo;
class TDVXMLReadResult;
class TXMLTag;
class TXMLTree;

class TDocViewXML
{
public:
    TDocViewXML();
    ~TDocViewXML();
    TDocViewXML(const TDocViewXML&) = delete;
    TDocViewXML& operator=(const TDocViewXML&) = delete;

    // The folder of picture files (ends with "/", or empty); the file operations set it.
    QString BaseFilePath;
    // The defaults of items without values of their own (DefaultStyleNo, DefaultParaNo,
    // DefaultVAlign, DefaultBreakColor, DefaultBreakWidth).
    TDocViewXMLStyle DefaultStyle;
    // The encoding named in the declaration; "UTF-8" (any case) writes UTF-8, any other 8-bit text.
    QString Encoding = QStringLiteral("windows-1250");
    QString RootElement = QStringLiteral("dvxml");
    // Loading and appending.
    TStyleLoadingMode StyleLoadingMode = slmReplace;
    bool LoadBackground = true;
    bool LoadPrint = false;
    bool LoadTagMode = true;
    // Inserting.
    TStyleLoadingMode InsStyleLoadingMode = slmMerge;
    bool InsLoadBackground = false;
    bool InsLoadPrint = false;
    // Saving the whole document, and the selection.
    bool SaveBackground = true;
    bool SaveImgToFiles = false;
    bool SavePrint = false;
    bool SaveStyles = true;
    bool SaveSelectionBackground = true;
    bool SaveSelectionImgToFiles = false;
    bool SaveSelectionPrint = false;
    bool SaveSelectionStyles = true;
    bool SaveStyleNames = true;
    bool SaveLineBreaks = false;
    // Items refer to styles by name rather than by number.
    bool UseStyleNames = false;
    // The written XML is indented with tabs.
    bool WantTabs = false;

    // The linked viewer or editor (none: nothing is loaded, inserted or saved); forgotten when it
    // is destroyed.
    TCustomDocView* DocView() const;
    void SetDocView(TCustomDocView* Value);
    // The print component whose margins the "print" section holds (none: no section); forgotten
    // when it is destroyed.
    TFreeLink<IDVPrintMargins> DVPrint;

    // The "meta" element of the last document read (an empty one when it had none).
    const TXMLTag& Meta() const { return *FMeta; }
    // What the last load, append or insert read but did not take as it stands, a message each: a
    // picture that cannot be decoded (damaged, of no known kind or beyond the size limits) shows
    // as the invalid picture, and its message names the element with its line and column, and why.
    // Empty after a read that failed.
    QStringList Messages;

    std::function<void(TDocViewXML* Sender, const QString& ClassName, const QString& ObjectData,
        std::unique_ptr<QWidget>& Control)>
        OnLoadControl;
    std::function<void(TDocViewXML* Sender, QWidget* Control, QString& S)> OnSaveControl;
    std::function<void(TDocViewXML* Sender, TCustomDVData* DVData, int ItemNo, TCustomDVItemInfo* Item, TXMLTag* Node)>
        OnUnknownItem;
    std::function<void(TDocViewXML* Sender, TXMLTag* Node, TCustomDVData* DVData, int ItemNo)> OnUnknownTag;

    // Loading replaces the document, appending adds to its end, inserting puts the document at the
    // editor's caret as one undoable step. The whole document is read before the control changes:
    // when reading fails (the error propagates), document, style sheet and settings stay as they
    // were. A document without the root element raises EDocViewXMLError "No root element", one
    // that ends inside its root element (cut off) "The document is damaged: ..."; inserting into a
    // viewer that is not an editor "Insertion is allowed only in DocViewEdit".
    void LoadFromStream(QIODevice& Stream);
    void AppendFromStream(QIODevice& Stream);
    void InsertFromStream(QIODevice& Stream);
    // The file forms read the file (EStreamError when it cannot be opened) and set BaseFilePath
    // to its folder.
    void LoadFromFile(const QString& FileName);
    void AppendFromFile(const QString& FileName);
    void InsertFromFile(const QString& FileName);
    // With a root element parsed already.
    void LoadFromXML(const TXMLTag& Node);
    void AppendFromXML(const TXMLTag& Node);
    void InsertFromXML(const TXMLTag& Node);

    // Writes the declaration and the root element with the meta element and the document (or
    // its selection); EStreamError when writing fails.
    void SaveToStream(QIODevice& Stream);
    void SaveSelectionToStream(QIODevice& Stream);
    // The file forms replace the file only once it was written completely.
    void SaveToFile(const QString& FileName);
    void SaveSelectionToFile(const QString& FileName);
    // Fill an existing root element.
    void SaveToXML(TXMLTag& Node);
    void SaveSelectionToXML(TXMLTag& Node);

private:
    enum TReadKind { rkLoad, rkAppend, rkInsert };
    void ReadStream(QIODevice& Stream, TReadKind Kind);
    void ReadFile(const QString& FileName, TReadKind Kind);
    void ReadXML(const TXMLTag& Root, TReadKind Kind);
    void SaveStream(QIODevice& Stream, bool Selection);
    void SaveFile(const QString& FileName, bool Selection);
    void SaveXML(TXMLTag& Root, bool Selection);
    // Reads Root for Control (its style sheet and tag kind); the layout read starts from
    // LayoutControl's and ApplyLayout puts it there.
    std::unique_ptr<TDVXMLReadResult> Read(const TXMLTag& Root, TCustomDocView& Control, TCustomDocView& LayoutControl,
        TReadKind Kind, std::function<void()>& ApplyLayout);
    void TakeMeta(const TXMLTag& Root);

    QPointer<TCustomDocView> FDocView;
    std::unique_ptr<TXMLTag> FMeta;
};
