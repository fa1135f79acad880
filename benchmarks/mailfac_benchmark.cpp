// The multiple mail of 200 edited invoices (documents checked, PDFs made, one message written)
// within about twice the time LibreOffice takes to convert the same 200 documents in one batch.
//
//   mailfac_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "core/reglages.h"
#include "db/database.h"
#include "invoicing/mailfac.h"
#include "office/gword.h"
#include "office/pdfmail.h"
#include "schema/catalogue.h"
#include "word/application.h"
#include "word/document.h"
#include "word/libreoffice.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 200;

QStringList g_numeros;

// 200 invoices of one customer, each with its edited document beside the database.
void invoicesFolder()
{
    static QTemporaryDir dir;
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return;
    const QString folder = dir.path() + QLatin1Char('/');
    c.Db_Appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
    c.Rep_Appli = folder;
    c.Nom_Appli = QStringLiteral("VOLSKAR.db");
    db::Database &d = *c.Db_Appli;
    schema::createMissingTables(d, schema::Base::Appli);
    d.execute(QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_EMAIL) VALUES ('CLI', 'Client', "
                             "'compta@client.example')"));
    for (int i = 0; i < kInvoices; ++i) {
        const QString numero = QStringLiteral("F24%1").arg(i, 4, 10, QLatin1Char('0'));
        d.execute(QStringLiteral(
                      "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, TFAC_MtTVA, "
                      "TFAC_NumAff, TFAC_TypAff) VALUES (?, 'CLI', ?, ?, ?, 'A0001', 'SPE')"),
                  {numero, QDate(2024, 1, 1).addDays(i), 100.0 + i, 20.0 + i / 5.0});
        word::Application app;
        word::Document *doc = app.add();
        doc->selection().typeText(QStringLiteral("FACTURE %1\rTotal HT %2").arg(numero).arg(100 + i));
        doc->saveAs(folder + numero.right(7) + QStringLiteral(".FAC"));
        g_numeros << numero;
    }
    core::setReglage(QString::fromLatin1(office::cleClientMail), QStringLiteral("true"));
    core::setReglage(QString::fromLatin1(office::cleBrouillonsMail),
                     QString(folder + QStringLiteral("brouillons/")));
}

// LibreOffice's own batch: the 200 documents to PDF in one run.
void LibreOfficeBatch(benchmark::State &state)
{
    invoicesFolder();
    QList<word::LibreOffice::Job> jobs;
    for (const QString &numero : g_numeros) {
        const QString document = invoicing::Document_Facture(numero);
        jobs.append({document, document + QStringLiteral(".batch.pdf")});
    }
    for (auto _ : state) {
        QString error;
        if (!word::LibreOffice(office::wordSettings()).exportPdfs(jobs, &error))
            state.SkipWithError(error.toStdString().c_str());
    }
}
BENCHMARK(LibreOfficeBatch)->Unit(benchmark::kSecond)->Iterations(2);

// The multiple mail of the same 200 invoices.
void MultipleMail(benchmark::State &state)
{
    invoicesFolder();
    for (auto _ : state)
        invoicing::Envoyer_Factures(*core::ctx().Db_Appli, g_numeros);
}
BENCHMARK(MultipleMail)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
