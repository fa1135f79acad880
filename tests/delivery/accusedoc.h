#pragma once

// What the acknowledgement tests read back from a saved document and the engines' fixture they
// share: a program's and a stock database made by the test, the code arrays, and a template
// written, opened and composed.

#include "docxbuilder.h"
#include "testsupport.h"

#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "office/gword.h"
#include "schema/catalogue.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace accusetest {

// The rows of the document's table whose heading row holds `entete`, each as its cells' texts
// joined by "|" (blanks kept).
QStringList rangs(const QString &docx, const QString &entete);
// A bookmark's text in the body or a header ("<none>" when absent).
QString signet(const QString &docx, const QString &name);
// The texts of the parts whose names begin with `prefix`, joined.
QString textes(const QString &docx, const char *prefix);

class Documents : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<db::Database> base(schema::Base kind, const char *file, const char *prefix);
    db::Database &appli() { return *core::ctx().Db_Appli; }
    db::Database &stock() { return *core::ctx().Db_Stock; }
    db::Recordset &client(const QString &code = QStringLiteral("CLI1"));
    // The template written, Word on it, `etape` run, the document saved: its path.
    QString composer(const wordtest::DocxBuilder &modele,
                     const std::function<void(office::WordObject &)> &etape);

    testsupport::TempDir dir;
    QStringList schemas;
    std::unique_ptr<db::Recordset> cli;
    int n = 0;
};

} // namespace accusetest
