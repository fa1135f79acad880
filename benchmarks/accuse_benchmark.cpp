// The order acknowledgements on the shipped templates: a custom job of 50 units composed against
// its 50 unit rows typed through GWORD alone, and a standard job of 200 lines, each with its
// article's description row, against its 400 rows typed through GWORD alone. The compositions
// add the body's, totals' and both headers' bookmarks, each looked up in the grown document
// (about three times the rows alone for the units, twice for the lines, on the development
// machine).
//
//   accuse_benchmark [--benchmark_filter=...]
#include "docxbuilder.h"
#include "wordtemplates.h"

#include "core/context.h"
#include "core/reglages.h"
#include "db/database.h"
#include "db/recordset.h"
#include "delivery/accuse.h"
#include "delivery/accusestd.h"
#include "office/appelword.h"
#include "office/gword.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace wt = wordtest;

namespace {

constexpr int kUnites = 50, kLignes = 200;

QString &dossier()
{
    static QTemporaryDir dir;
    static QString path = dir.path() + QLatin1Char('/');
    return path;
}

void preparer()
{
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return;
    const QString folder = dossier();
    c.Db_Appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
    c.Db_Stock = db::Database::create(folder, QStringLiteral("LURIMBAS.db"));
    schema::createMissingTables(*c.Db_Appli, schema::Base::Appli);
    schema::createMissingTables(*c.Db_Stock, schema::Base::Stock);
    c.Stock_NBRDEC = 2;
    core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QStringLiteral("true"));
    core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    db::Database &d = *c.Db_Appli;
    d.execute(QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('CLI1', 'Carrosserie')"));
    d.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_QTE, TAFF_MONTANT) "
                             "VALUES ('A0001', 'CLI1', ?, 125000)"),
              {kUnites});
    d.execute(QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli) VALUES ('S0001', 'CLI1')"));
    {
        db::Transaction t(d);
        for (int i = 1; i <= kUnites; ++i)
            d.execute(QStringLiteral("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, "
                                     "TAFF_DETAIL_Ident, TAFF_DETAIL_ComplIdent, TAFF_DETAIL_DateDepot, "
                                     "TAFF_DETAIL_DatLivrPrev) VALUES ('A0001', ?, ?, ?, ?, ?)"),
                      {i, QStringLiteral("AB-%1-CD").arg(i), QStringLiteral("VF%1").arg(i), QDate(2026, 3, 1),
                       QDate(2026, 6, 1)});
        for (int i = 1; i <= kLignes; ++i)
            d.execute(QStringLiteral("INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, "
                                     "TAFS_DETAIL_LibArt, TAFS_DETAIL_QTE, TAFS_DETAIL_PUNIT) "
                                     "VALUES ('S0001', ?, ?, ?, 12.5)"),
                      {QStringLiteral("ART%1").arg(i % 50), QStringLiteral("Article %1").arg(i), i % 7 + 1});
        t.commit();
    }
    db::Transaction t(*c.Db_Stock);
    for (int i = 0; i < 50; ++i)
        c.Db_Stock->execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_DESCR) VALUES (?, ?)"),
            {QStringLiteral("ART%1").arg(i), QStringLiteral("Description de l'article %1").arg(i)});
    t.commit();
    wt::sansReperes(wt::modeleAcrgen()).write(folder + QStringLiteral("ACRGEN.dotx"));
    wt::sansReperes(wt::modeleAcrstd()).write(folder + QStringLiteral("ACRSTD.dotx"));
}

std::unique_ptr<db::Recordset> client()
{
    auto cli = core::ctx().Db_Appli->openTable(QStringLiteral("TCLI"), db::OpenMode::ReadOnly);
    cli->setIndex(QStringLiteral("PrimaryKey"));
    cli->seek(QStringLiteral("="), {QStringLiteral("CLI1")});
    return cli;
}

void BM_AccuseUnites(benchmark::State &state)
{
    preparer();
    auto cli = client();
    for (auto _ : state) {
        auto aff = core::ctx().Db_Appli->openRecordset(
            QStringLiteral("SELECT * FROM TAFF WHERE TAFF_Numaff = 'A0001'"), {}, db::OpenMode::ReadOnly);
        office::WordObject w;
        office::appel_word(w, dossier() + QStringLiteral("ACRGEN"));
        delivery::Composer_Accuse(w, *aff, *cli, {});
    }
}
BENCHMARK(BM_AccuseUnites)->Unit(benchmark::kMillisecond);

// The unit rows typed through GWORD from the template's row, without reading anything.
void BM_UnitesGwordSeul(benchmark::State &state)
{
    preparer();
    office::GWORD &g = office::Obj_Word();
    for (auto _ : state) {
        office::WordObject w;
        office::appel_word(w, dossier() + QStringLiteral("ACRGEN"));
        g.W_Existe_Signet(w, QStringLiteral("DIMMAT1"));
        for (int i = 1; i <= kUnites; ++i)
            for (const QString &n : delivery::Signets_Unites_Accuse()) {
                g.W_FormatCaracteres(w, 10, 0, QStringLiteral("Times New Roman"), 0);
                g.W_Insertion(w, QString(n + QString::number(i)));
                g.W_CelluleSuiv(w);
            }
    }
}
BENCHMARK(BM_UnitesGwordSeul)->Unit(benchmark::kMillisecond);

void BM_AccuseStdLignes(benchmark::State &state)
{
    preparer();
    auto cli = client();
    for (auto _ : state) {
        auto aff = core::ctx().Db_Appli->openRecordset(
            QStringLiteral("SELECT * FROM TAFS WHERE TAFS_NUMAFF = 'S0001'"), {}, db::OpenMode::ReadOnly);
        const QList<delivery::LigneAccuseStd> lignes =
            delivery::Lire_Lignes_AccuseStd(*core::ctx().Db_Appli, QStringLiteral("S0001"), true);
        office::WordObject w;
        office::appel_word(w, dossier() + QStringLiteral("ACRSTD"));
        benchmark::DoNotOptimize(delivery::Composer_AccuseStd(w, *aff, *cli, lignes));
    }
}
BENCHMARK(BM_AccuseStdLignes)->Unit(benchmark::kMillisecond);

// The same line and description rows typed through GWORD alone (nine columns).
void BM_LignesGwordSeul(benchmark::State &state)
{
    preparer();
    office::GWORD &g = office::Obj_Word();
    const int colonnes = 9;
    for (auto _ : state) {
        office::WordObject w;
        office::appel_word(w, dossier() + QStringLiteral("ACRSTD"));
        g.W_Existe_Signet(w, QStringLiteral("CODART"));
        for (int i = 1; i <= 2 * kLignes; ++i)
            for (int k = 0; k < colonnes; ++k) {
                g.W_Insertion(w, QStringLiteral("C%1").arg(i));
                g.W_CelluleSuiv(w);
            }
        g.W_TableauSelectionnerLigne(w);
        g.W_TableauSupprimerCellules(w);
    }
}
BENCHMARK(BM_LignesGwordSeul)->Unit(benchmark::kMillisecond);

} // namespace
