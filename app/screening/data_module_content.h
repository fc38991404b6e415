// The result content read through the data module: statements, main-run sentences, templates, interpretations.
#pragma once

#include "app/screening/result_content.h"

#include <QList>
#include <QString>

class TMain_DataModule;

class TDataModuleContent : public TResultContent
{
public:
    explicit TDataModuleContent(TMain_DataModule& dataModule);

    // Statements_IBQuery, opened when closed and walked from its first row; closed afterwards.
    QList<int> StatementCategories() override;
    // Sentences_IBQuery reopened with IsTraining 0 and walked; closed afterwards.
    QList<int> MainSentenceMarks() override;
    QString GetXMLTemplates(const QString& Key) override;
    QString GetCategoryIntepretation(int ID_Category) override;

private:
    TMain_DataModule& FDataModule;
};
