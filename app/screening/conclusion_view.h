// How the results window shows a conclusion: its document XML loaded into a viewer or editor.
#pragma once

#include <QString>
#include <QStringList>

class TCustomDocView;

// Loads Conclusion (document XML text) into Viewer as the results window does: UTF-8 with the
// root element "dvxml", the conclusion's styles replacing the viewer's, its tag kind and layout
// taken, no print section, picture paths as the conclusion gives them; then lays it out. What
// the document reader raises propagates, and the viewer then stays as it was. Answers the reader's
// messages: a picture that cannot be decoded shows as the invalid picture, and its message says
// which and why.
QStringList LoadConclusion(TCustomDocView& Viewer, const QString& Conclusion);
