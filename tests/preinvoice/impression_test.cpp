// The pre-invoice print: its work tables and formula values as rules, on both engines, then the
// window's request read back from the PDF of the project's layout.
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/impression.h"
#include "reference/codetables.h"
#include "ui/formdata.h"
#include "ventes.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using namespace preinvoice;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

class Impression : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        forms::testing::reset();
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
        office::requete().vider();
    }
    // Lines "type:article:quantity".
    void prefacture(const QString &numAff, const QStringList &lignes, int qte = 3,
                    const QVariant &arrete = QDate(2030, 3, 31))
    {
        fam->run(
            2,
            "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_QTE, TAFF_DatCrea, TAFF_CodCli, TAFF_TypFact, "
            "TAFF_NomClient, TAFF_Site, TAFF_LibOpe, TAFF_Immatr, TAFF_DATEARRETE) VALUES (?, 'P', ?, ?, "
            "'TRANS02', 'N', 'Client', 'ATL', 'Caisse frigorifique', 'AB-123-CD', ?)",
            {numAff, qte, QDate(2030, 1, 1), arrete});
        fam->run(
            2,
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, "
            "TFAC_FRAISTRANSP, TFAC_CodTVAport, TFAC_MtTVA, TFAC_CodTVA, TFAC_ModRegl, TFAC_condpaie) VALUES "
            "(?, ?, 'TRANS02', ?, 1000, 150, '1', 200, '1', 'CHQ', 'CPT')",
            {QVariant("PF-" + numAff), numAff, QDate(2030, 6, 30)});
        for (int i = 0; i < lignes.size(); ++i) {
            const QStringList l = lignes.at(i).split(':');
            fam->run(
                2,
                "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_TypLig, "
                "TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, TFAC_DETAIL_PrixVenUnitHT) VALUES "
                "(?, ?, ?, ?, ?, ?, 50)",
                {QVariant("PF-" + numAff), i + 1, l.at(0), l.at(1), QVariant("Ligne " + l.at(1)),
                 l.at(2).toDouble()});
        }
    }
    // Hours "imputation:section:operation:yyyy-mm-dd:hours".
    void heures(const QStringList &h)
    {
        for (const QString &s : h) {
            const QStringList p = s.split(':');
            fam->run(
                3,
                "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) VALUES "
                "(?, ?, ?, ?, ?)",
                {QDate::fromString(p.at(3), Qt::ISODate), p.at(2), p.at(0), p.at(1), p.at(4).toDouble()});
        }
    }
    // TMP_FAC_DETAIL as "line:article:quantity:QteInitMDO".
    QStringList lignes()
    {
        QStringList r;
        auto rs = ctx().Db_Loc->openRecordset(
            "SELECT TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_Codart, TFAC_DETAIL_Qte, QteInitMDO "
            "FROM TMP_FAC_DETAIL ORDER BY TFAC_DETAIL_NumLig",
            {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList v;
            for (int i = 0; i < rs->fieldCount(); ++i)
                v.append(rs->value(i).isNull() ? QString("~") : rs->value(i).toString());
            r.append(v.join(':'));
        }
        return r;
    }
    // The lines' work table and the hours of the period, as the print fills them.
    QStringList remplir(const QString &numAff, int qte, const QDate &arrete)
    {
        Remplir_Lignes_Impression(*ctx().Db_Loc, *ctx().Db_Appli, "PF-" + numAff);
        Appliquer_Heures(*ctx().Db_Loc,
                         Heures_Sections(*ctx().Db_Planning, numAff, qte, arrete, QDate(2030, 6, 30)));
        return lignes();
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    preinvoice::FPREFACT *w = nullptr;
};

} // namespace

// Text lines left out, an empty pre-invoice's one row, and the hours of each labour section:
// its operations summed, the units' hours left out, the period for a job of several units.
TEST_P(Impression, TheLinesWorkTable)
{
    prefacture("W0001", {"X::0", "T:MO*TOL:12", "M:TOLE:4", "T:MO*PEI:2", "T:MO*TOL:1"});
    prefacture("W0002", {"X::0", "X::0"});
    heures({"W0001:TOL:O1:2030-03-31:5", "W0001:TOL:O1:2030-04-01:6", "W0001:TOL:O2:2030-06-30:9",
            "W0001:TOL:O2:2030-07-01:20", "W0001-01:PEI:O1:2030-05-01:7", "W0001-01:TOL:O1:2030-05-01:30",
            "W0003:TOL:O1:2030-05-01:50"});
    const auto attendu = [](const QString &tol) {
        return QStringList{"PF-W0001:2:MO*TOL:12:" + tol, "PF-W0001:3:TOLE:4:4", "PF-W0001:4:MO*PEI:2:2",
                           "PF-W0001:5:MO*TOL:1:1"};
    };
    const struct {
        const char *nom;
        int qte;
        QDate arrete;
        QString tol;
    } cas[] = {
        {"three units, from the cut-off to the pre-invoice date", 3, QDate(2030, 3, 31), "15"},
        {"three units, no cut-off", 3, QDate(1900, 1, 1), "20"},
        {"one unit, any date", 1, QDate(2030, 3, 31), "40"},
    };
    for (const auto &k : cas) {
        SCOPED_TRACE(k.nom);
        EXPECT_EQ(remplir("W0001", k.qte, k.arrete), attendu(k.tol));
    }
    // Without the planning module the quantities stay.
    Remplir_Lignes_Impression(*ctx().Db_Loc, *ctx().Db_Appli, "PF-W0001");
    EXPECT_EQ(lignes(), attendu("12"));
    // The demo's job of three units: its own hours of the period (two operations), neither
    // those before the cut-off or after the pre-invoice date nor its unit's.
    Remplir_Lignes_Impression(*ctx().Db_Loc, *ctx().Db_Appli, "PF-A0127");
    Appliquer_Heures(*ctx().Db_Loc,
                     Heures_Sections(*ctx().Db_Planning, "A0127", 3, QDate(2024, 3, 31), QDate(2024, 6, 30)));
    EXPECT_EQ(lignes(), QStringList{"PF-A0127:2:MO*TOL:8:10.5"});
    // Only text lines: one row holding the number.
    EXPECT_EQ(remplir("W0002", 3, QDate(2030, 3, 31)), QStringList{"PF-W0002:~:~:~:~"});
}

TEST(ImpressionFormules, TheFormulaValues)
{
    ChampsImpression base;
    base.mtHT = "1 000,50";
    base.mtTVA = "200,10";
    base.mtTTC = "1380,60";
    base.codTvaDef = "1";
    base.numAff = "W0001";
    base.titreSoc = "Carrosserie \"Démo\"";
    base.libSite = "L'atelier";
    base.arreteAu = "Situation arrêtée au 30/06/2030";
    const auto valeurs = [](const ChampsImpression &c) {
        QStringList v;
        for (const FormuleImpression &f : Formules_Impression(c))
            v.append(QString("%1%2=%3").arg(f.position).arg(f.nom, f.valeur));
        return v;
    };
    const QStringList communs = {"4{@MTHT}=1000.5",
                                 "7{@MTTVA}=200.1",
                                 "8{@MTTTC}= 1380.6",
                                 "15{@MTDEVIS}=0",
                                 "16{@TAUXTVA}=1",
                                 "17{@NUMAFF}=\"W0001\"",
                                 "19{@TITRESOC}=\"Carrosserie \"\"Démo\"\"\"",
                                 "20{@TXESC}=0"};
    const QStringList fin = {"25{@ARRETEAU}=\"Situation arrêtée au 30/06/2030\"",
                             "26{@LIBSITE}=\"L'atelier\""};
    const struct {
        const char *nom;
        QString frais, code, taux;
        double tva;
        QStringList port;
    } cas[] = {
        {"carriage with its code",
         "150",
         "1",
         "20",
         30,
         {"22{@TXTVAPORT}=20", "23{@MTTVAPORT}= 30", "24{@MTHTPORT}= 150"}},
        {"no carriage", "", "1", "20", 30, {"22{@TXTVAPORT}=", "23{@MTTVAPORT}=", "24{@MTHTPORT}="}},
        {"carriage without code",
         "150",
         "",
         "",
         0,
         {"22{@TXTVAPORT}=0", "23{@MTTVAPORT}=0", "24{@MTHTPORT}= 150"}},
    };
    for (const auto &k : cas) {
        SCOPED_TRACE(k.nom);
        ChampsImpression c = base;
        c.fraisTransp = k.frais;
        c.codTvaPort = k.code;
        c.tauxPortAffiche = k.taux;
        c.mtTvaPort = k.tva;
        EXPECT_EQ(valeurs(c), communs + k.port + fin);
    }
    // The quote and the discount as numbers; no stop-date caption; a code that is no number
    // stays a text.
    ChampsImpression c = base;
    c.mtDevis = "1500";
    c.txEsc = "2,5";
    c.arreteAu.clear();
    c.codTvaDef = "1)+{@X}";
    const QStringList v = valeurs(c);
    EXPECT_TRUE(v.contains("15{@MTDEVIS}= 1500"));
    EXPECT_TRUE(v.contains("20{@TXESC}= 2.5"));
    EXPECT_TRUE(v.contains("25{@ARRETEAU}=\"\""));
    EXPECT_TRUE(v.contains("16{@TAUXTVA}=\"1)+{@X}\""));
    c.mtHT = "abc";
    EXPECT_THROW(Formules_Impression(c), std::exception);
}

// The window's request: the lines and the header row written, the job and the customer looked
// up, the layout printed to PDF for each output.
TEST_P(Impression, TheWindowsRequestToPdf)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) missing";
    prefacture("W0005", {"X:Titre:0", "T:MO*TOL:12", "M:TOLE:4"});
    prefacture("W0006", {"M:TOLE:1"});
    prefacture("W0007", {"M:TOLE:1"});
    heures({"W0005:TOL:O1:2030-04-01:15", "W0005:TOL:O1:2030-03-01:4"});
    fam->run(2, "DELETE FROM TAFF WHERE TAFF_Numaff = 'W0006'");
    fam->run(2, "UPDATE TFAC SET TFAC_CodCli = 'NOBODY' WHERE TFAC_NumFact = 'PF-W0007'");
    ctx().ParamG_TITRESOC = "Carrosserie Démo";
    reference::init_tables();
    band = std::make_unique<core::MENUVSKR>();
    w = new preinvoice::FPREFACT;
    w->Form_Load();
    w->show();
    QApplication::processEvents();
    auto positionner = [&](const QString &numFact) {
        if (ui::Saisie_En_Cours(w))
            w->Cmd_Annul_Click();
        w->SST_Onglet->setTab(0);
        w->DBG_Liste->fetchAll();
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, 1) == numFact) {
                w->DBD_FAC->moveTo(row - 1);
                w->SST_Onglet->setTab(1);
                QApplication::processEvents();
                return true;
            }
        return false;
    };
    ASSERT_TRUE(positionner("PF-W0005"));
    w->CTX_LibSite->setText("L'atelier \"nord\"");
    for (int sortie = 0; sortie < 3; ++sortie) {
        SCOPED_TRACE(sortie);
        forms::testing::reset();
        ASSERT_TRUE(w->requete_impression(sortie)) << forms::testing::shownMessages().join('|').toStdString();
        office::RequeteRpt &r = office::requete();
        EXPECT_EQ(r.Rpt_Sortie, sortie);
        EXPECT_EQ(r.Rpt_Table(1), "TMP_FAC_DETAIL");
        EXPECT_EQ(r.Rpt_Table(2), "TAFF");
        EXPECT_EQ(r.Rpt_Valeur(17), "\"W0005\"");
        report::Report rapport = office::preparerRapport(r);
        const QString pdf = fam->root() + QString("IMPRPREF%1.pdf").arg(sortie);
        rapport.exportPdf(pdf);
        r.vider();
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString texte = QString::fromUtf8(p.readAllStandardOutput()).replace(',', '.');
        for (const char *attendu :
             {"Carrosserie Démo", "PF-W0005", "W0005", "Situation arrêtée au 30/06/2030",
              "L'atelier \"nord\"", "Caisse frigorifique", "Ligne MO*TOL", "15.00", "12.00", "Ligne TOLE",
              "150.00", "1000.00", "200.00", "30.00", "20 %"})
            EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu << "\n" << texte.toStdString();
        EXPECT_FALSE(texte.contains("Titre")) << texte.toStdString();
    }
    // The header row: one row, rewritten.
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT COUNT(*) FROM TMP_FAC_ENTETEAFF").toInt(), 1);
    EXPECT_EQ(ctx().Db_Loc->scalar("SELECT TMP_IMMATR FROM TMP_FAC_ENTETEAFF").toString(), "AB-123-CD");
    EXPECT_DOUBLE_EQ(ctx().Db_Loc->scalar("SELECT TMP_TXTVADEF FROM TMP_FAC_ENTETEAFF").toDouble(), 20);

    // The job gone, then the customer gone: their messages, no request.
    const struct {
        const char *numFact, *message;
    } refus[] = {{"PF-W0006", "L'affaire <W0006> a été supprimée !!"},
                 {"PF-W0007", "Le client <NOBODY> a été supprimé !!"}};
    for (const auto &k : refus) {
        SCOPED_TRACE(k.numFact);
        ASSERT_TRUE(positionner(k.numFact));
        forms::testing::reset();
        EXPECT_FALSE(w->requete_impression(0));
        EXPECT_EQ(forms::testing::shownMessages(), QStringList{k.message});
        EXPECT_TRUE(office::requete().Rpt_Fichier.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Impression, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         nomMoteur);
