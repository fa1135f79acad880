// A delivery note of 300 lines against writing the same 300 rows of cells through GWORD alone:
// the note's articles are read a hundred to a statement, its exits in one query, and the rows
// typed cell by cell as the table grows. The detail table alone stays close to the rows written
// through GWORD; the whole note adds the footer's, totals' and both headers' bookmarks, each
// looked up in the grown document (two to three times the rows alone on the development machine).
//
//   deliverydocument_benchmark [--benchmark_filter=...]
#include "docxbuilder.h"

#include "core/context.h"
#include "core/reglages.h"
#include "db/database.h"
#include "db/recordset.h"
#include "delivery/fbliedition.h"
#include "office/appelword.h"
#include "office/gword.h"
#include "schema/catalogue.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace wt = wordtest;

namespace {

constexpr int kLignes = 300;
const QStringList kColonnes = {"CODART", "LIBART", "QTE", "UNITE", "PUNET", "MTNET"};

QString &dossier()
{
    static QTemporaryDir dir;
    static QString path = dir.path() + QLatin1Char('/');
    return path;
}

// The note, its articles, customer and job; the template of a six-column detail row.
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
    c.Stock_NBRDEC = 3;
    c.Stock_GestLots = true;
    core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QStringLiteral("true"));
    core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    db::Database &d = *c.Db_Appli;
    d.execute(QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('CLI1', 'Carrosserie')"));
    d.execute(QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli) VALUES ('S0001', 'CLI1')"));
    {
        db::Transaction t(d);
        for (int i = 1; i <= kLignes; ++i)
            d.execute(QStringLiteral("INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_CodArt, "
                                     "TBLI_DETAIL_LibArt, TBLI_DETAIL_Qte, TBLI_DETAIL_PUnit, TBLI_DETAIL_PCRemise) "
                                     "VALUES ('BLA000001', ?, ?, ?, ?, 0)"),
                      {QStringLiteral("ART%1").arg(i % 50), QStringLiteral("Article %1").arg(i), i % 7 + 1,
                       12.5});
        t.commit();
    }
    db::Transaction t(*c.Db_Stock);
    for (int i = 0; i < 50; ++i)
        c.Db_Stock->execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_TYPE, TARTI_UNST_LIB) VALUES "
                                           "(?, 'A', 'U')"),
                            {QStringLiteral("ART%1").arg(i)});
    t.commit();
    QStringList heads, cells;
    for (const QString &n : kColonnes) {
        heads << wt::tc(wt::r(n));
        cells << wt::tc(wt::p(wt::bm(n, wt::r(QStringLiteral(" ")))));
    }
    wt::DocxBuilder b;
    b.kind = wt::DocxBuilder::Dotx;
    b.body = wt::tbl({wt::tr(heads), wt::tr(cells)}, int(kColonnes.size())) + wt::p(wt::r("Fin"));
    b.write(folder + QStringLiteral("BLT.dotx"));
}

void BM_NoteComposee(benchmark::State &state)
{
    preparer();
    delivery::DonneesBL note;
    note.numBL = QStringLiteral("BLA000001");
    note.numAff = QStringLiteral("S0001");
    note.valorise = true;
    auto cli = core::ctx().Db_Appli->openTable(QStringLiteral("TCLI"), db::OpenMode::ReadOnly);
    cli->setIndex(QStringLiteral("PrimaryKey"));
    cli->seek(QStringLiteral("="), {QStringLiteral("CLI1")});
    for (auto _ : state) {
        office::WordObject w;
        office::appel_word(w, dossier() + QStringLiteral("BLT"));
        benchmark::DoNotOptimize(delivery::Composer_BL(w, note, *cli));
    }
}
BENCHMARK(BM_NoteComposee)->Unit(benchmark::kMillisecond);

// The detail table alone: the row located, the lines read and written, the spare row deleted.
void BM_TableauDetail(benchmark::State &state)
{
    preparer();
    for (auto _ : state) {
        office::WordObject w;
        office::appel_word(w, dossier() + QStringLiteral("BLT"));
        delivery::CarteDetailBL carte;
        delivery::Localiser_Detail_BL(w, carte);
        const QList<delivery::LigneEditionBL> lignes =
            delivery::Lire_Lignes_BL(*core::ctx().Db_Appli, QStringLiteral("BLA000001"));
        benchmark::DoNotOptimize(delivery::Remplir_Detail_BL(w, carte, true, QStringLiteral("BLA000001"),
                                                             QStringLiteral("S0001"), lignes));
    }
}
BENCHMARK(BM_TableauDetail)->Unit(benchmark::kMillisecond);

// The same rows typed through GWORD from the template's row, without reading anything.
void BM_RangsGwordSeul(benchmark::State &state)
{
    preparer();
    office::GWORD &g = office::Obj_Word();
    for (auto _ : state) {
        office::WordObject w;
        office::appel_word(w, dossier() + QStringLiteral("BLT"));
        g.W_Existe_Signet(w, kColonnes.first());
        for (int i = 1; i <= kLignes; ++i)
            for (const QString &n : kColonnes) {
                g.W_Insertion(w, QString(n + QString::number(i)));
                g.W_CelluleSuiv(w);
            }
        g.W_TableauSelectionnerLigne(w);
        g.W_TableauSupprimerCellules(w);
    }
}
BENCHMARK(BM_RangsGwordSeul)->Unit(benchmark::kMillisecond);

} // namespace
