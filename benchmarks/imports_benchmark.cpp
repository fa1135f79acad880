// The three imports of a pre-invoice (stock issues, supplier-order lines, hours) into the line
// grid of a job with 2,000 issued articles, 2,000 order lines and hours in 200 sections, beside
// their three selection queries and the appending of the same rows without totals, the floor
// they cannot go below. SQLite.
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/imports.h"
#include "preinvoice/lignes.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLignes = 2000;
constexpr int kSections = 200;
const QString kAffaire = QStringLiteral("B0001");
const QString kDate = QStringLiteral("31/03/2026");

struct Fixture {
    Fixture()
    {
        const QString folder = dir.path() + QLatin1Char('/');
        const QDate jour(2026, 2, 1);
        {
            auto appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
            schema::createMissingTables(*appli, schema::Base::Appli);
        }
        {
            auto stock = db::Database::create(folder, QStringLiteral("LURIMBAS.db"));
            schema::createMissingTables(*stock, schema::Base::Stock);
            db::Transaction t(*stock);
            for (int i = 0; i < kLignes; ++i) {
                const QString code = QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
                stock->execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_PVU1, "
                                              "TARTI_PMP, TARTI_COEFFRG, TARTI_UNST_LIB, TARTI_CLREM) "
                                              "VALUES (?, ?, ?, ?, 10, 'U', 'C1')"),
                               {code, QString(QStringLiteral("Article ") + code), 5.0 + i % 7, 2.0 + i % 3});
                stock->execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, "
                                              "TMVTS_QTE, TMVTS_PU, TMVTS_IMP1) VALUES (?, 'S', ?, ?, ?, ?)"),
                               {code, jour, 1.0 + i % 4, double(i % 2), kAffaire});
            }
            t.commit();
        }
        {
            auto achats = db::Database::create(folder, QStringLiteral("ACHATS.db"));
            schema::createMissingTables(*achats, schema::Base::Achats);
            db::Transaction t(*achats);
            achats->execute(
                QStringLiteral("INSERT INTO TCMD (TCMD_NumCmde, TCMD_NumAff) VALUES ('C0001', ?)"),
                {kAffaire});
            for (int i = 0; i < kLignes; ++i)
                achats->execute(
                    QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, "
                                   "TCMD_DETAIL_RefFourn, TCMD_DETAIL_LIBART, TCMD_DETAIL_Qte, "
                                   "TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PCRemise, TCMD_DETAIL_PrixVen) "
                                   "VALUES ('C0001', ?, ?, 'Fourniture', ?, ?, 10, ?)"),
                    {i + 1, QStringLiteral("R-%1").arg(i), 1.0 + i % 5, 10.0 + i % 9, 15.0 + i % 9});
            t.commit();
        }
        {
            auto planning = db::Database::create(folder, QStringLiteral("OSKEVARD.db"));
            schema::createMissingTables(*planning, schema::Base::Planning);
            db::Transaction t(*planning);
            for (int s = 0; s < kSections; ++s)
                planning->execute(
                    QStringLiteral("INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient, "
                                   "TSEC_CoutHVente, TSEC_Imput) VALUES (?, ?, 30, 45, '706200')"),
                    {QStringLiteral("S%1").arg(s, 3, 10, QLatin1Char('0')), QStringLiteral("Section")});
            planning->execute(QStringLiteral(
                "INSERT INTO TOPE (TOPE_CodOpe, TOPE_CoutHRevient, TOPE_CoutHVente) VALUES ('O1', 0, 0)"));
            for (int i = 0; i < kLignes; ++i)
                planning->execute(
                    QStringLiteral("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, "
                                   "THEU_NbrHRea) VALUES (?, 'O1', ?, ?, 1.5)"),
                    {jour.addDays(i / kSections), kAffaire,
                     QStringLiteral("S%1").arg(i % kSections, 3, 10, QLatin1Char('0'))});
            t.commit();
        }
        auto c = std::make_unique<core::Context>();
        c->Rep_Appli = folder;
        c->Nom_Appli = QStringLiteral("VOLSKAR.db");
        c->Db_Appli = db::Database::open(folder, c->Nom_Appli);
        c->Rep_Stock = folder;
        c->Db_Stock = db::Database::open(folder, QStringLiteral("LURIMBAS.db"));
        c->Rep_Achats = folder;
        c->Db_Achats = db::Database::open(folder, QStringLiteral("ACHATS.db"));
        c->Rep_Planning = folder;
        c->Db_Planning = db::Database::open(folder, QStringLiteral("OSKEVARD.db"));
        c->Rs_TARTI = c->Db_Stock->openTable(QStringLiteral("TARTI"), db::OpenMode::ReadOnly);
        c->Profil_Courant = QStringLiteral("*");
        c->ParamG_IMPUTDEFMO = QStringLiteral("706100");
        c->Stock_NBRDEC = 2;
        core::setContext(std::move(c));
        band = std::make_unique<core::MENUVSKR>();
    }
    ~Fixture()
    {
        band.reset();
        core::setContext(nullptr);
    }
    QTemporaryDir dir;
    std::unique_ptr<core::MENUVSKR> band;
};

Fixture *fixture()
{
    static Fixture *f = new Fixture;
    return f;
}

// A creation of a pre-invoice of the single-unit job, ready to import into.
void preparer(preinvoice::FPREFACT &w)
{
    w.Form_Load();
    w.Mode_Creation = true;
    w.Niveau_Droits = 2;
    w.Qte_Affaire = 1;
    w.Qte_Fab = 1;
    w.CTX_FAC_Numaff->setText(kAffaire);
    w.CTX_FAC_DatFact->setText(kDate);
    w.CTX_FAC_CODTVADef->setText(QStringLiteral("1"));
    w.CTX_FAC_IMPUTDef->setText(QStringLiteral("706000"));
}

constexpr int kAttendues = kLignes + kLignes + kSections;

void Imports(benchmark::State &state)
{
    fixture();
    preinvoice::FPREFACT w;
    preparer(w);
    forms::BoundGrid *g = w.DBG_Detail;
    for (auto _ : state) {
        state.PauseTiming();
        g->setMaxRows(0);
        state.ResumeTiming();
        w.Cmd_Mag_Click();
        w.Cmd_Fou_Click();
        w.Cmd_MDO_Click();
    }
    int typees = 0;
    for (int r = 1; r <= g->maxRows(); ++r)
        typees += g->cellText(r, preinvoice::COL_TYPE).isEmpty() ? 0 : 1;
    if (typees != kAttendues)
        state.SkipWithError("the imports did not bring every cost line");
}

// The three selections, and their rows appended to the same grid cell by cell, no totals.
void SelectionsEtAjouts(benchmark::State &state)
{
    fixture();
    core::Context &c = core::ctx();
    preinvoice::FPREFACT w;
    preparer(w);
    forms::BoundGrid *g = w.DBG_Detail;
    using namespace preinvoice;
    const PeriodeImport periode{QDate(1900, 1, 1), QDate(2026, 3, 31)};
    const auto ligne = [g](const QString &type, const QString &code, const QString &libelle, double qte,
                           double revient, double vente) {
        g->insertNewRow(g->maxRows() + 1);
        const int r = g->maxRows();
        g->setCellText(r, COL_TYPE, type);
        g->setCellText(r, COL_CODE, code);
        g->setCellText(r, COL_LIBELLE, libelle);
        g->setCellValue(r, COL_QTE, qte);
        g->setCellValue(r, COL_STK, false);
        g->setCellValue(r, COL_PRIXREV, revient);
        g->setCellValue(r, COL_COEFF, 0.0);
        g->setCellValue(r, COL_PRIXVEN, vente);
        g->setCellValue(r, COL_PVU1, vente);
        g->setCellValue(r, COL_REMISE, 0.0);
        g->setCellText(r, COL_TVA, QStringLiteral("1"));
        g->setCellText(r, COL_IMPUT, QStringLiteral("706000"));
        for (int col = COL_TYPE; col <= NB_COL_DETAIL; ++col)
            g->markCellChanged(r, col);
    };
    for (auto _ : state) {
        state.PauseTiming();
        g->setMaxRows(0);
        state.ResumeTiming();
        for (const SortieStock &s : Selection_Stock(*c.Db_Stock, kAffaire, {}, periode))
            ligne(QStringLiteral("M"), s.codArt, s.libArt, s.qte, s.coutUnitaire(), s.pvu1);
        for (const LigneCommande &l : Selection_Fournitures(*c.Db_Achats, kAffaire))
            ligne(QStringLiteral("F"), l.refFourn, l.libelle, l.qte, l.prixUnit, l.prixVen);
        for (const HeuresSection &h : Selection_Heures(*c.Db_Planning, kAffaire, {}, periode))
            ligne(QStringLiteral("T"), QStringLiteral("MO*") + h.codSec, h.libSec, h.heures, h.coutRevient,
                  h.coutVente);
    }
    if (g->maxRows() != kAttendues)
        state.SkipWithError("the selections did not read every cost line");
}

BENCHMARK(SelectionsEtAjouts)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Imports)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
