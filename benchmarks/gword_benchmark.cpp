// Composes invoices the way the invoice form does, through GWORD on the project's FACGEN
// template: body bookmarks by the filling protocol, a detail table written cell by cell past its
// last row, free fields, the page headers and the save.
//
// Goals: an invoice of 30 lines under 50 ms; a table of 1,000 lines under 1 s, growing linearly
// with the lines. The page count comes from the document's breaks here (Word/MiseEnPage off):
// the LibreOffice layout, when asked, adds one LibreOffice run per document.

#include "core/context.h"
#include "core/reglages.h"
#include "db/database.h"
#include "db/recordset.h"
#include "demo/demo.h"
#include "office/appelword.h"
#include "office/gword.h"
#include "office/remplirsignets.h"
#include "reference/entetefac.h"
#include "invoicing/compofac.h"
#include "reference/codetables.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using office::Obj_Word;
using office::WordObject;

namespace {

// One text for each of FACGEN's 13 detail columns: a table row for each line.
const QStringList columns = {QStringLiteral("CODART"), QStringLiteral("LIBART"), QStringLiteral("QTE"),
                             QStringLiteral("UNITE"),  QStringLiteral("PUBRUT"), QStringLiteral("PCREM"),
                             QStringLiteral("PUNET"),  QStringLiteral("MTNET"),  QStringLiteral("MTBRUT"),
                             QStringLiteral("MTREM"),  QStringLiteral("CODTVA"), QStringLiteral("TXTVA"),
                             QStringLiteral("IMPUT")};

struct Famille {
    QTemporaryDir dir;
    QWidget form;
    Famille()
    {
        const QString root = dir.path() + QStringLiteral("/fam");
        QString error;
        demo::creerFamilleDemo(root, &error);
        auto c = std::make_unique<core::Context>();
        c->Rep_Courant = root + QStringLiteral("/VOLSKAR/");
        c->Db_Appli = db::Database::open(root + QStringLiteral("/data/"), QStringLiteral("VOLSKAR.db"));
        c->Db_Appli->execute(QStringLiteral("UPDATE TCLI SET TCLI_RSFact = 'Carrosserie Martin SARL', "
                                            "TCLI_ADRFACT1 = '12 rue des Forges', TCLI_CODPFACT = '69001', "
                                            "TCLI_VILLEFACT = 'LYON', TCLI_TEL = '04 78 00 00 00'"));
        c->Rs_TCLI = c->Db_Appli->openTable(QStringLiteral("TCLI"));
        core::setContext(std::move(c));
        core::resetReglages();
        core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
        core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QString());
        for (const auto &[name, text] : {std::pair{"CTX_FAC_NumFact", "FA0000042"},
                                         {"CTX_FAC_DatFact", "18/12/2026"},
                                         {"CTX_FAC_CAL", "JD"}}) {
            auto *box = new QLineEdit(QString::fromLatin1(text), &form);
            box->setObjectName(QString::fromLatin1(name));
        }
    }
};

Famille &famille()
{
    static Famille f;
    return f;
}

void composer(int lines, bool header, const QString &out)
{
    office::GWORD &g = Obj_Word();
    WordObject w;
    office::appel_word(w, QStringLiteral(VOLSKAR_SOURCE_DIR "/templates/word/FACGEN"));
    for (const char *name :
         {"TYPVEH", "IMMAT", "NUMDEV", "RESUME", "SHTNET", "SMTTVA", "STTC", "DATREGL", "SCOND"})
        g.Remplir_Signet(w, QString::fromLatin1(name), QStringLiteral("valeur de ") + QLatin1String(name));
    g.W_Existe_Signet(w, QStringLiteral("CODART"));
    for (int row = 1; row <= lines; ++row)
        for (const QString &c : columns) {
            g.W_Insertion(w, QStringLiteral("%1 %2").arg(c).arg(row));
            g.W_CelluleSuiv(w);
        }
    g.W_TableauSelectionnerLigne(w);
    g.W_TableauSupprimerCellules(w);
    if (header) {
        auto &tcli = *core::ctx().Rs_TCLI;
        tcli.seek(QStringLiteral("="), {QStringLiteral("CARRO01")});
        office::compo_user_cli(w, tcli);
        office::compo_notes_cli(w, tcli);
        reference::Trait_entete_fac(w, tcli, QString(), QStringLiteral("Paul Morel"), &famille().form);
    }
    g.W_FichierEnregistrerSous(w, out);
}

void BM_Facture30Lignes(benchmark::State &state)
{
    Famille &f = famille();
    const QString out = f.dir.path() + QStringLiteral("/0000042.FAC");
    for (auto _ : state)
        composer(30, true, out);
}
BENCHMARK(BM_Facture30Lignes)->Unit(benchmark::kMillisecond);

void BM_TableauLignes(benchmark::State &state)
{
    Famille &f = famille();
    const QString out = f.dir.path() + QStringLiteral("/table.FAC");
    for (auto _ : state)
        composer(int(state.range(0)), false, out);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TableauLignes)->Arg(250)->Arg(500)->Arg(1000)->Complexity()->Unit(benchmark::kMillisecond);

// The invoice composer's stages on the demo's invoice 202400002: body, units, customer and job
// fields, totals, payments, insurance and terms, both headers and the save, with 30 lines
// written into the detail table as the detail stage does. Goal: within twice BM_Facture30Lignes.
void BM_CompositionFacture30Lignes(benchmark::State &state)
{
    Famille &f = famille();
    core::Context &c = core::ctx();
    reference::init_tables();
    auto fac = c.Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TFAC WHERE TFAC_NumFact = '202400002'"), {},
                                         db::OpenMode::ReadOnly);
    auto aff = c.Db_Appli->openTable(QStringLiteral("TAFF"), db::OpenMode::ReadOnly);
    aff->setIndex(QStringLiteral("PrimaryKey"));
    aff->seek(QStringLiteral("="), {QStringLiteral("A0108")});
    c.Rs_TCLI->seek(QStringLiteral("="), {fac->value(QStringLiteral("TFAC_CodCli"))});
    invoicing::SourceComposition src;
    src.form = &f.form;
    src.formulaire = QStringLiteral("FFACGEN");
    src.procedure = QStringLiteral("cmd_editer_click");
    src.facture = fac.get();
    src.affaire = aff.get();
    src.numFact = QStringLiteral("202400002");
    src.codCli = fac->text(QStringLiteral("TFAC_CodCli"));
    src.numAff = QStringLiteral("A0108");
    src.qteAff = QStringLiteral("1");
    src.datFact = QDate(2024, 1, 15);
    src.port = QStringLiteral("50");
    src.tauxPort = QStringLiteral("19.6");
    src.frais = QStringLiteral("0");
    src.produitsHT = QStringLiteral("2400");
    src.produitsTVA = QStringLiteral("480");
    office::GWORD &g = Obj_Word();
    const QString out = f.dir.path() + QStringLiteral("/2400002.FAC");
    for (auto _ : state) {
        WordObject w;
        office::appel_word(w, QStringLiteral(VOLSKAR_SOURCE_DIR "/templates/word/FACGEN"));
        invoicing::CompositionFacture co(w);
        co.chemin = out;
        invoicing::Compo_Corps(co, src);
        g.W_Existe_Signet(w, QStringLiteral("CODART"));
        for (int row = 1; row <= 30; ++row)
            for (const QString &col : columns) {
                g.W_Insertion(w, QStringLiteral("%1 %2").arg(col).arg(row));
                g.W_CelluleSuiv(w);
            }
        g.W_TableauSelectionnerLigne(w);
        g.W_TableauSupprimerCellules(w);
        invoicing::Compo_Client_Affaire(co, src);
        invoicing::Compo_Totaux(co, src);
        invoicing::Compo_Entete(co, src);
        invoicing::Compo_Cloture(co, src);
    }
}
BENCHMARK(BM_CompositionFacture30Lignes)->Unit(benchmark::kMillisecond);

// The invoice composer's detail stage on FACGEN's 13 columns: `n` lines (parts and labour with a
// discount, a subtotal every ten lines) walked, priced and written into the detail table, then
// the save. Goal: 1,000 lines within twice BM_TableauLignes of 1,000, growing linearly.
void BM_DetailFacture(benchmark::State &state)
{
    Famille &f = famille();
    core::Context &c = core::ctx();
    const int n = int(state.range(0));
    const QString numero = QStringLiteral("FB%1").arg(n);
    if (!c.Rs_TTVA) {
        c.Rs_TTVA = c.Db_Appli->openTable(QStringLiteral("TTVA"), db::OpenMode::ReadOnly);
        c.Rs_TTVA->setIndex(QStringLiteral("PrimaryKey"));
    }
    c.Db_Appli->execute(QStringLiteral("DELETE FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?"), {numero});
    db::Transaction lot(*c.Db_Appli);
    for (int i = 1; i <= n; ++i) {
        const bool sousTotal = i % 10 == 0;
        c.Db_Appli->execute(
            QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_TypLig, "
                           "TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, TFAC_DETAIL_PrixVenUnitHT, "
                           "TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA, TFAC_DETAIL_Unite) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1', 'U')"),
            {numero, i, sousTotal ? QStringLiteral("X") : i % 3 ? QStringLiteral("M") : QStringLiteral("T"),
             sousTotal ? QStringLiteral("=") : QStringLiteral("ART%1").arg(i), QStringLiteral("Ligne %1").arg(i),
             1.5, 12.34, 5.0});
    }
    lot.commit();
    c.Db_Appli->execute(
        QStringLiteral("UPDATE TFAC SET TFAC_OptCompo2 = 1, TFAC_OptCompo3 = 1 WHERE TFAC_NumFact = '202400002'"));
    auto fac = c.Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TFAC WHERE TFAC_NumFact = '202400002'"), {},
                                         db::OpenMode::ReadOnly);
    invoicing::SourceComposition src;
    src.facture = fac.get();
    src.numFact = numero;
    const QString out = f.dir.path() + QStringLiteral("/detail.FAC");
    for (auto _ : state) {
        WordObject w;
        office::appel_word(w, QStringLiteral(VOLSKAR_SOURCE_DIR "/templates/word/FACGEN"));
        invoicing::CompositionFacture co(w);
        co.tvaCode = {QStringLiteral("1"), QStringLiteral("2")};
        co.tvaTaux = {20, 5.5};
        co.tvaBase = co.tvaMontant = {0, 0};
        co.colonnes = columns;
        invoicing::Compo_Detail(co, src);
        Obj_Word().W_FichierEnregistrerSous(w, out);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_DetailFacture)->Arg(250)->Arg(500)->Arg(1000)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VOLSKAR_HEADLESS", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
