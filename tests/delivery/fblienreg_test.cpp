// The save of a delivery note apart from its window: the return rules, the sharing of a short
// stock, the job line's reservation after a change, and, on both engines, the number, the stock
// movements with the job lines, the note and its lines in one transaction, a failure or a lock
// leaving nothing, and eight workstations numbering at once.
#include "ventes.h"

#include "core/context.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "delivery/enregistrementbl.h"
#include "forms/messages.h"
#include "stock/ouvrestock.h"

#include <QProcess>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace delivery;

namespace {

const QString kRetourHorsBL =
    "Les retours de marchandises doivent être saisis dans le BL correspondant à leur livraison.";
const QString kFacture = "Ce BL est facturé, vous devez créer un nouveau BL.";

// The return rules as a table over a grid of three lines: VIS 5 and VIS 3 delivered, TOLE 2.
TEST(ControleRetour, TheRulesOfAQuantityTyped)
{
    struct Cas {
        const char *nom;
        bool creation;
        QString numFact;
        bool codeVerrouille;
        int row;
        QString code;
        double qte;
        RefusRetour refus;
        QString codeApres;
        double qteApres;
        bool cachee = false; // row 2 hidden
    };
    const Cas cas[] = {
        {"a delivery on a new note", true, "", false, 4, "VIS", 7, RefusRetour::Aucun, "VIS", 7},
        {"a return on a new note", true, "", false, 4, "VIS", -1, RefusRetour::RetourEnCreation, "VIS", 0},
        {"a delivery on an existing note", false, "", true, 1, "VIS", 9, RefusRetour::Aucun, "VIS", 9},
        {"a new positive line on an invoiced note", false, "F0012", false, 4, "VIS", 2, RefusRetour::Facture,
         "", 0},
        {"a stored line raised on an invoiced note", false, "F0012", true, 1, "VIS", 6, RefusRetour::Facture,
         "VIS", 0},
        {"a return within the other lines' delivery", false, "", false, 4, "VIS", -8, RefusRetour::Aucun,
         "VIS", -8},
        {"a return beyond it", false, "", false, 4, "VIS", -8.5, RefusRetour::Depassement, "VIS", 0},
        {"a return beyond once a line is hidden", false, "", false, 4, "VIS", -6, RefusRetour::Depassement,
         "VIS", 0, true},
        {"the row's own quantity does not count", false, "", true, 3, "TOLE", -1, RefusRetour::SansLivraison,
         "TOLE", 0},
        {"a return without a delivering line", false, "", false, 4, "JOINT", -1, RefusRetour::SansLivraison,
         "", 0},
        {"a return of an article typed in lower case", false, "", false, 4, "vis", -2, RefusRetour::Aucun,
         "vis", -2},
        {"a return without article", false, "", false, 4, "", -2, RefusRetour::Aucun, "", -2},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        ContexteRetour ctx;
        ctx.creation = c.creation;
        ctx.numFact = c.numFact;
        ctx.codeVerrouille = c.codeVerrouille;
        ctx.lignes = {{"VIS", 5}, {"VIS", 3, c.cachee}, {"TOLE", 2}, {}};
        ctx.lignes[c.row - 1].codArt = c.code;
        ctx.lignes[c.row - 1].qte = c.qte;
        QString code = c.code;
        double qte = c.qte;
        EXPECT_EQ(int(controleRetour(ctx, c.row, code, qte)), int(c.refus));
        EXPECT_EQ(code, c.codeApres);
        EXPECT_EQ(qte, c.qteApres);
    }
    EXPECT_EQ(texteRefusRetour(RefusRetour::RetourEnCreation, "VIS"), kRetourHorsBL);
    EXPECT_EQ(texteRefusRetour(RefusRetour::SansLivraison, "VIS"), kRetourHorsBL);
    EXPECT_EQ(texteRefusRetour(RefusRetour::Facture, "VIS"), kFacture);
    EXPECT_EQ(texteRefusRetour(RefusRetour::Depassement, "VIS"),
              "Article <VIS> : La quantité retournée dépasse la quantité livrée.");
}

// The physical stock shared over an article's lines in grid order.
TEST(PartagerStock, TheLinesCutDownInGridOrder)
{
    using R = QList<std::optional<double>>;
    struct Cas {
        const char *nom;
        QList<double> quantites;
        double physique;
        R attendu;
    };
    const Cas cas[] = {
        {"two lines, the second cut", {4, 5}, 7, R{4.0, 3.0}},
        {"three lines, the third removed", {4, 5, 2}, 7, R{4.0, 3.0, std::nullopt}},
        {"three lines, the second exactly what is left", {4, 3, 2}, 7, R{4.0, 3.0, std::nullopt}},
        {"a later smaller line still served", {8, 2}, 9, R{8.0, 1.0}},
        {"no stock: every line removed", {4, 5}, 0, R{std::nullopt, std::nullopt}},
        {"a negative stock shares nothing", {4}, -3, R{std::nullopt}},
        {"enough for all", {1, 2}, 3, R{1.0, 2.0}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(partagerStock(c.quantites, c.physique), c.attendu);
    }
    EXPECT_EQ(
        texteStockInsuffisant("VIS-M8", 7.5),
        "Stock physique insuffisant pour l'article VIS-M8 (Qté phys.= 7.5)\n\rSi vous poursuivez la mise "
        "à jour, \n\r les quantités vont être ajustées automatiquement\n\rSi certaines lignes tombent à 0, "
        "\n\r elles seront retirées du BL et resteront en reliquat\n\r OK POUR CONTINUER LA MISE A JOUR ? ");
    EXPECT_EQ(texteStockPhysique(-2), "-2");
    EXPECT_EQ(texteStockPhysique(0), " 0");
}

// The job line after a line's change: ordered, reserved, delivered before, the change; then the
// reservation change asked of the stock, the new reservation and delivered quantity.
TEST(ChangementLigneAffaire, TheReservationFollowsTheDeliveries)
{
    struct Cas {
        const char *nom;
        double d, qte, res, livr;
        double r, reserve, livre;
    };
    const Cas cas[] = {
        {"a delivery above the reservation", 5, 10, 3, 0, -3, 0, 5},
        {"a delivery within it", 3, 10, 4, 6, -3, 1, 9},
        {"a reservation above the ordered quantity", 5, 4, 9, 0, -4, 0, 5},
        {"a return within what remains", -3, 10, 1, 9, 3, 4, 6},
        {"a return beyond what remains to deliver", -3, 5, 0, 7, 1, 1, 4},
        {"a return of an over-delivered line", -1, 5, 0, 7, 0, 0, 6},
        {"nothing changed", 0, 10, 4, 6, 0, 4, 6},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const ChangementLigneAffaire ch = changementLigneAffaire(c.d, c.qte, c.res, c.livr);
        EXPECT_DOUBLE_EQ(ch.r, c.r);
        EXPECT_DOUBLE_EQ(ch.reserve, c.reserve);
        EXPECT_DOUBLE_EQ(ch.livre, c.livre);
    }
    EXPECT_EQ(Numero_BL("K", 42), "BLK000042");
    EXPECT_EQ(Numero_BL("K", 999999), "BLK999999");
}

// --- On both engines

const QDate Jour{2026, 6, 15};
const QString Job = "S2690";

class SaveBL : public ::testing::TestWithParam<db::Engine>
{
public:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        core::Context &c = core::ctx();
        c.Profil_Courant = "*";
        forms::testing::reset();
        ASSERT_TRUE(stock::ouvre_stock());
        c.MultiSites = false;
        c.Stock_MultiEmpl = false;
        c.Db_Stock->setLockTimeout(400);
        reinit();
    }
    // The case's rows, made again: no note, the job without lines, the counter at K 42, two articles.
    void reinit()
    {
        forms::testing::reset();
        fam->run(2, "DELETE FROM TBLI_DETAIL");
        fam->run(2, "DELETE FROM TBLI");
        fam->run(2, "DELETE FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ?", {Job});
        fam->run(2, "DELETE FROM TAFS WHERE TAFS_NUMAFF = ?", {Job});
        fam->run(2, "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_Site) VALUES (?, 'CARRO01', 'ATL')",
                 {Job});
        sequence("K", 42);
        article("BL-A", 20, 0);
        article("BL-B", 50, 0);
    }
    void TearDown() override
    {
        fam.reset();
        forms::testing::reset();
    }
    void sequence(const QVariant &lettre, const QVariant &compteur)
    {
        fam->run(2, "DELETE FROM TSEQ WHERE TSEQ_Annee = '2026'");
        fam->run(2, "INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourBL) VALUES ('2026', ?, ?)",
                 {lettre, compteur});
    }
    void article(const QString &code, double disp, double res)
    {
        fam->run(1, "DELETE FROM TARTI WHERE TARTI_CODART = ?", {code});
        fam->run(1, "DELETE FROM TMVTS WHERE TMVTS_CODART = ?", {code});
        fam->run(1,
                 "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, TARTI_QTERES, "
                 "TARTI_PMP, TARTI_COEFFRG, TARTI_stkneg, TARTI_STKTAMP, TARTI_GESTLOTS, TARTI_UNST_LIB) "
                 "VALUES (?, ?, 'M', ?, ?, 6, 0, ?, 0, ?, 'U')",
                 {code, QString("Article " + code), disp, res, false, false});
    }
    qint64 ligneAffaire(const QString &code, double qte, double res)
    {
        fam->run(2,
                 "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_QTE, "
                 "TAFS_DETAIL_QTERES, TAFS_DETAIL_QTELIVR) VALUES (?, ?, ?, ?, 0)",
                 {Job, code, qte, res});
        return core::ctx().Db_Appli->scalar("SELECT MAX(TAFS_DETAIL_NUMLIG) FROM TAFS_DETAIL").toLongLong();
    }
    static LigneBL ligne(int row, const QString &code, double qte, qint64 numLigAfs = 0)
    {
        LigneBL l;
        l.row = row;
        l.codArt = code;
        l.qte = qte;
        l.punit = 12.5;
        l.numLigAfs = numLigAfs;
        l.champs = {{"TBLI_DETAIL_LibArt", QString("Article " + code)}, {"TBLI_DETAIL_Unite", "U"}};
        return l;
    }
    static NoteBL nouvelle(const QList<LigneBL> &lignes)
    {
        NoteBL n;
        n.creation = true;
        n.numAff = Job;
        n.site = "ATL";
        n.entete = {{"TBLI_NomClient", "Carrosserie"}, {"TBLI_Site", "ATL"}, {"TBLI_NbrColis", 2}};
        n.lignes = lignes;
        return n;
    }
    // The stored note as the window would hold it again: its lines with their numbers.
    NoteBL stockee(const QString &numero)
    {
        NoteBL n;
        n.numero = numero;
        n.numAff = Job;
        n.site = "ATL";
        auto rs = core::ctx().Db_Appli->openRecordset(
            "SELECT * FROM TBLI_DETAIL WHERE TBLI_DETAIL_NumBL = ? ORDER BY TBLI_DETAIL_NumLig", {numero});
        int row = 1;
        for (; !rs->eof(); rs->moveNext()) {
            LigneBL l = ligne(row++, rs->text("TBLI_DETAIL_CodArt"), rs->toDouble("TBLI_DETAIL_Qte"),
                              rs->value("TBLI_DETAIL_NumLigAFS").toLongLong());
            l.numLig = rs->value("TBLI_DETAIL_NumLig").toLongLong();
            n.lignes.append(l);
        }
        return n;
    }
    QString stock(const QString &code) const
    {
        auto d = fam->autreConnexion(1);
        const db::ResultRows r =
            d->readRows("SELECT TARTI_QTEDISP, TARTI_QTERES FROM TARTI WHERE TARTI_CODART = ?", {code});
        return r.isEmpty() ? "none"
                           : QString("%1|%2").arg(r.value(0, 0).toDouble()).arg(r.value(0, 1).toDouble());
    }
    // The movements of the case's articles: article|quantity|imputation 1|imputation 2.
    QStringList mouvements() const
    {
        auto d = fam->autreConnexion(1);
        auto rs = d->openRecordset("SELECT TMVTS_CODART, TMVTS_QTE, TMVTS_IMP1, TMVTS_IMP2 FROM TMVTS WHERE "
                                   "TMVTS_CODART LIKE 'BL-%' ORDER BY TMVTS_NUM");
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            out << QString("%1|%2|%3|%4")
                       .arg(rs->text("TMVTS_CODART"))
                       .arg(rs->toDouble("TMVTS_QTE"))
                       .arg(rs->text("TMVTS_IMP1"), rs->text("TMVTS_IMP2"));
        return out;
    }
    // The job line: reserved|delivered|reference.
    QString ligneAff(qint64 numLig) const
    {
        auto d = fam->autreConnexion(2);
        const db::ResultRows r =
            d->readRows("SELECT TAFS_DETAIL_QTERES, TAFS_DETAIL_QTELIVR, TAFS_DETAIL_NumBL "
                        "FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMLIG = ?",
                        {numLig});
        return r.isEmpty() ? "none"
                           : QString("%1|%2|%3")
                                 .arg(r.value(0, 0).toDouble())
                                 .arg(r.value(0, 1).toDouble())
                                 .arg(r.value(0, 2).toString());
    }
    // The note's lines as stored: article|quantity|job line.
    QStringList lignesBL(const QString &numero) const
    {
        auto d = fam->autreConnexion(2);
        auto rs = d->openRecordset("SELECT TBLI_DETAIL_CodArt, TBLI_DETAIL_Qte, TBLI_DETAIL_NumLigAFS FROM "
                                   "TBLI_DETAIL WHERE TBLI_DETAIL_NumBL = ? ORDER BY TBLI_DETAIL_NumLig",
                                   {numero});
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            out << QString("%1|%2|%3")
                       .arg(rs->text("TBLI_DETAIL_CodArt"))
                       .arg(rs->toDouble("TBLI_DETAIL_Qte"))
                       .arg(rs->value("TBLI_DETAIL_NumLigAFS").toLongLong());
        return out;
    }
    QVariant compteur() const
    {
        return fam->autreConnexion(2)->scalar("SELECT TSEQ_NumCourBL FROM TSEQ WHERE TSEQ_Annee = '2026'");
    }
    QStringList tout() const
    {
        return fam->etat(2, {"TBLI", "TBLI_DETAIL", "TAFS_DETAIL", "TSEQ"}) +
               fam->etat(1, {"TARTI", "TMVTS"});
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    ResultatBL enregistrer(const NoteBL &n, const OptionsBL &o = {})
    {
        OptionsBL options = o;
        options.jour = Jour;
        return enregistrerBL(n, options);
    }

    std::unique_ptr<VentesFamily> fam;
    // What another workstation does between the lot questions and the transaction.
    std::function<void()> avantTransaction;
};

// The stock movements of a save as one table: each case makes its note (a first save when it
// changes a stored one), saves it, and checks the movements, the stock, the job line, the note's
// lines and the messages.
TEST_P(SaveBL, TheStockMovementsOfASave)
{
    struct Cas {
        const char *nom;
        // Makes the case's rows and returns the note to save; `numLig` is the job line checked.
        std::function<NoteBL(SaveBL &, qint64 &numLig)> preparer;
        IssueBL issue;
        QStringList mouvements; // after the first save's, when there is one
        QString stockA;
        QString ligneAff;
        QStringList lignes; // of the note saved
        QStringList messages;
        int ligneRefusee = 0;
    };
    const QString n42 = "BLK000042";
    const Cas cas[] = {
        {"a new note, the job line's reservation below the quantity",
         [](SaveBL &t, qint64 &n) {
             t.article("BL-A", 20, 3);
             n = t.ligneAffaire("BL-A", 10, 3);
             return nouvelle({ligne(1, "BL-A", 5, n)});
         },
         IssueBL::Enregistree,
         {"BL-A|5|BLK000042|CARRO01"},
         "18|0",
         "0|5|BLK000042",
         {"BL-A|5|%1"},
         {}},
        {"a new note, the reservation above the quantity",
         [](SaveBL &t, qint64 &n) {
             t.article("BL-A", 20, 8);
             n = t.ligneAffaire("BL-A", 10, 8);
             return nouvelle({ligne(1, "BL-A", 5, n)});
         },
         IssueBL::Enregistree,
         {"BL-A|5|BLK000042|CARRO01"},
         "20|3",
         "3|5|BLK000042",
         {"BL-A|5|%1"},
         {}},
        {"an existing note raised",
         [](SaveBL &t, qint64 &n) {
             t.article("BL-A", 20, 6);
             n = t.ligneAffaire("BL-A", 10, 6);
             EXPECT_EQ(int(t.enregistrer(nouvelle({ligne(1, "BL-A", 2, n)})).issue),
                       int(IssueBL::Enregistree));
             NoteBL s = t.stockee("BLK000042");
             s.lignes[0].qte = 5;
             return s;
         },
         IssueBL::Enregistree,
         {"BL-A|2|BLK000042|CARRO01", "BL-A|3|BLK000042|CARRO01"},
         "20|1",
         "1|5|*",
         {"BL-A|5|%1"},
         {}},
        {"an existing note lowered: a return, reserved again",
         [](SaveBL &t, qint64 &n) {
             t.article("BL-A", 20, 6);
             n = t.ligneAffaire("BL-A", 10, 6);
             EXPECT_EQ(int(t.enregistrer(nouvelle({ligne(1, "BL-A", 5, n)})).issue),
                       int(IssueBL::Enregistree));
             NoteBL s = t.stockee("BLK000042");
             s.lignes[0].qte = 2;
             return s;
         },
         IssueBL::Enregistree,
         {"BL-A|5|BLK000042|CARRO01", "BL-A|-3|BLK000042|CARRO01"},
         "20|4",
         "4|2|*",
         {"BL-A|2|%1"},
         {}},
        {"an existing note raised while another workstation's save lowered it: nothing written",
         [](SaveBL &t, qint64 &n) {
             t.article("BL-A", 20, 6);
             n = t.ligneAffaire("BL-A", 10, 6);
             EXPECT_EQ(int(t.enregistrer(nouvelle({ligne(1, "BL-A", 2, n)})).issue),
                       int(IssueBL::Enregistree));
             NoteBL s = t.stockee("BLK000042");
             s.lignes[0].qte = 5;
             t.avantTransaction = [&t] {
                 t.fam->autreConnexion(2)->execute("UPDATE TBLI_DETAIL SET TBLI_DETAIL_Qte = 1");
             };
             return s;
         },
         IssueBL::Echec,
         {"BL-A|2|BLK000042|CARRO01"},
         "20|4",
         "4|2|BLK000042",
         {},
         {"Proc. FBLI/enregistrer : Erreur de synchronisation : Enregistrement impossible (5)"}},
        {"an existing note unchanged",
         [](SaveBL &t, qint64 &n) {
             t.article("BL-A", 20, 6);
             n = t.ligneAffaire("BL-A", 10, 6);
             EXPECT_EQ(int(t.enregistrer(nouvelle({ligne(1, "BL-A", 5, n)})).issue),
                       int(IssueBL::Enregistree));
             return t.stockee("BLK000042");
         },
         IssueBL::Enregistree,
         {"BL-A|5|BLK000042|CARRO01"},
         "20|1",
         "1|5|BLK000042",
         {"BL-A|5|%1"},
         {}},
        {"a return beyond what remains to deliver",
         [](SaveBL &t, qint64 &n) {
             t.article("BL-A", 20, 5);
             n = t.ligneAffaire("BL-A", 5, 5);
             EXPECT_EQ(int(t.enregistrer(nouvelle({ligne(1, "BL-A", 7, n)})).issue),
                       int(IssueBL::Enregistree));
             NoteBL s = t.stockee("BLK000042");
             s.lignes[0].qte = 4;
             return s;
         },
         IssueBL::Enregistree,
         {"BL-A|7|BLK000042|CARRO01", "BL-A|-3|BLK000042|CARRO01"},
         "20|1",
         "1|4|*",
         {"BL-A|4|%1"},
         {}},
        {"a line without job line",
         [](SaveBL &t, qint64 &n) {
             n = t.ligneAffaire("BL-A", 10, 0);
             return nouvelle({ligne(1, "BL-A", 4)});
         },
         IssueBL::Enregistree,
         {"BL-A|4|BLK000042|CARRO01"},
         "16|0",
         "0|0|",
         {"BL-A|4|0"},
         {}},
        {"a job line gone: the movement alone",
         [](SaveBL &t, qint64 &n) {
             n = t.ligneAffaire("BL-A", 10, 0);
             t.fam->run(2, "DELETE FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMLIG = ?", {n});
             return nouvelle({ligne(1, "BL-A", 4, n)});
         },
         IssueBL::Enregistree,
         {"BL-A|4|BLK000042|CARRO01"},
         "16|0",
         "none",
         {"BL-A|4|%1"},
         {}},
        {"an article gone: warned about and passed over",
         [](SaveBL &t, qint64 &n) {
             n = t.ligneAffaire("BL-A", 10, 0);
             return nouvelle({ligne(1, "BL-GONE", 3), ligne(2, "BL-A", 4)});
         },
         IssueBL::Enregistree,
         {"BL-A|4|BLK000042|CARRO01"},
         "16|0",
         "0|0|",
         {"BL-GONE|3|0", "BL-A|4|0"},
         {"AVERTISSEMENT: L'article <BL-GONE> n'existe plus !!!"}},
        {"two lines of an article beyond its stock: the second refused before any lock",
         [](SaveBL &t, qint64 &n) {
             t.article("BL-A", 10, 0);
             n = t.ligneAffaire("BL-A", 10, 0);
             return nouvelle({ligne(1, "BL-A", 8, n), ligne(2, "BL-A", 5), ligne(3, "BL-B", 2)});
         },
         IssueBL::Refusee,
         {},
         "10|0",
         "0|0|",
         {},
         {"Stock physique negatif non autorisé pour l'article BL-A"},
         2},
        {"the stock engine refusing a line in the middle, its stock taken meanwhile",
         [](SaveBL &t, qint64 &n) {
             t.article("BL-A", 10, 0);
             n = t.ligneAffaire("BL-A", 10, 0);
             t.avantTransaction = [&t] {
                 t.fam->autreConnexion(1)->execute(
                     "UPDATE TARTI SET TARTI_QTEDISP = 3 WHERE TARTI_CODART = 'BL-A'");
             };
             return nouvelle({ligne(1, "BL-B", 2), ligne(2, "BL-A", 8, n), ligne(3, "BL-B", 1)});
         },
         IssueBL::Refusee,
         {},
         "3|0",
         "0|0|",
         {},
         {"Stock physique negatif non autorisé pour l'article BL-A"},
         2},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        reinit();
        qint64 numLig = 0;
        avantTransaction = {};
        const NoteBL note = c.preparer(*this, numLig);
        messages();
        QStringList avant = c.issue == IssueBL::Enregistree ? QStringList() : tout();
        OptionsBL options;
        options.avantTransaction = [this, &avant] {
            if (avantTransaction) {
                avantTransaction();
                avant = tout();
            }
        };
        const int compteurAvant = compteur().toInt();
        const ResultatBL r = enregistrer(note, options);
        EXPECT_EQ(int(r.issue), int(c.issue));
        EXPECT_EQ(r.ligneRefusee, c.ligneRefusee);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(mouvements(), c.mouvements);
        EXPECT_EQ(stock("BL-A"), c.stockA);
        EXPECT_EQ(ligneAff(numLig), c.ligneAff);
        QStringList lignes;
        for (const QString &l : c.lignes)
            lignes.append(l.contains("%1") ? l.arg(numLig) : l);
        if (c.issue == IssueBL::Enregistree) {
            EXPECT_EQ(r.numero, n42);
            EXPECT_EQ(lignesBL(n42), lignes);
            EXPECT_EQ(fam->autreConnexion(2)->scalar("SELECT COUNT(*) FROM TBLI").toInt(), 1);
        } else {
            // Nothing of the save stays, the counter as it was.
            EXPECT_EQ(tout(), avant);
            EXPECT_EQ(compteur().toInt(), compteurAvant);
        }
    }
}

// The number as a table: the year's letter and counter, a number held already passed over, no
// row for the year, the last six-digit number and the refusal after it, a number of the note's
// own that leaves the counter alone.
TEST_P(SaveBL, TheNumberOfANewNote)
{
    struct Cas {
        const char *nom;
        QVariant lettre, compteur; // no letter: no row for the year
        QString tenu;              // a note holding a number already
        QString numero;            // empty: refused
        QVariant compteurApres;
        QStringList messages;
        QString propre = {}; // the note's own number, given to the save
    };
    const Cas cas[] = {
        {"a number of its own", "K", 42, "BLK000042", "BL0142", 42, {}, "BL0142"},
        {"a letter and a counter", "K", 42, "", "BLK000042", 43, {}},
        {"a number held already", "K", 42, "BLK000042", "BLK000043", 44, {}},
        {"the last six-digit number", "C", 999999, "", "BLC999999", 1000000, {}},
        {"past the last number",
         "C",
         1000000,
         "",
         "",
         1000000,
         {"Numérotation impossible (dépassement de tranche)"}},
        {"no row for the year",
         QVariant(),
         QVariant(),
         "",
         "",
         QVariant(),
         {"Le compteur des n° de BL n'a pas été initialisé pour l'année 2026."}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        fam->run(2, "DELETE FROM TBLI_DETAIL");
        fam->run(2, "DELETE FROM TBLI");
        fam->run(2, "DELETE FROM TSEQ WHERE TSEQ_Annee = '2026'");
        if (!c.lettre.isNull())
            sequence(c.lettre, c.compteur);
        if (!c.tenu.isEmpty())
            fam->run(2, "INSERT INTO TBLI (TBLI_NumBL, TBLI_NumAff) VALUES (?, ?)", {c.tenu, Job});
        messages();
        const QStringList avant = tout();
        OptionsBL options;
        options.numero = c.propre;
        const ResultatBL r = enregistrer(nouvelle({ligne(1, "BL-B", 1)}), options);
        EXPECT_EQ(r.numero, c.numero);
        EXPECT_EQ(messages(), c.messages);
        if (c.numero.isEmpty()) {
            EXPECT_EQ(int(r.issue), int(IssueBL::Refusee));
            EXPECT_EQ(tout(), avant);
        } else {
            EXPECT_EQ(int(r.issue), int(IssueBL::Enregistree));
            EXPECT_EQ(lignesBL(c.numero), QStringList{"BL-B|1|0"});
            const db::ResultRows note =
                fam->autreConnexion(2)->readRows("SELECT TBLI_DatBL, TBLI_NumAff, TBLI_NomClient, "
                                                 "TBLI_NbrColis FROM TBLI WHERE TBLI_NumBL = ?",
                                                 {c.numero});
            ASSERT_EQ(note.size(), 1);
            EXPECT_EQ(note.value(0, 0).toDate(), Jour);
            EXPECT_EQ(note.value(0, 1).toString(), Job);
            EXPECT_EQ(note.value(0, 2).toString(), "Carrosserie");
            EXPECT_EQ(note.value(0, 3).toInt(), 2);
        }
        EXPECT_EQ(compteur(), c.compteurApres);
    }
}

// The header's texts are written as a record control writes them, whatever the engine: every
// control character dropped but tab, CR and LF, on a new note and on a stored one changed.
TEST_P(SaveBL, HeaderTextsKeepNoControlCharacter)
{
    struct Cas {
        QString tape, garde;
    };
    const Cas cas[] = {
        {QStringLiteral("Carro") + QChar(0) + QStringLiteral("sserie"), QStringLiteral("Carrosserie")},
        {QString::fromUtf8("a\x01\x08\x0b\x0c\x1b\x1f\x7f"
                           "b"),
         QStringLiteral("ab")},
        {QStringLiteral("a") + QChar(0x85) + QChar(0x9f) + QStringLiteral("é"), QString::fromUtf8("aé")},
        {QStringLiteral("Quai 3\tporte B\r\nsonner"), QStringLiteral("Quai 3\tporte B\r\nsonner")},
        {QString(QChar(0)), QString()},
    };
    const auto lu = [this](const QString &numero) {
        return fam->autreConnexion(2)->readRows(
            "SELECT TBLI_NomClient, TBLI_Notes FROM TBLI WHERE TBLI_NumBL = ?", {numero});
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.garde.toStdString());
        reinit();
        NoteBL n = nouvelle({ligne(1, "BL-B", 1)});
        n.entete.insert("TBLI_NomClient", c.tape);
        n.entete.insert("TBLI_Notes", c.tape);
        const ResultatBL r = enregistrer(n);
        ASSERT_EQ(int(r.issue), int(IssueBL::Enregistree)) << messages().join('|').toStdString();
        db::ResultRows note = lu(r.numero);
        ASSERT_EQ(note.size(), 1);
        EXPECT_EQ(note.value(0, 0).toString(), c.garde);
        EXPECT_EQ(note.value(0, 1).toString(), c.garde);

        NoteBL changee = stockee(r.numero);
        changee.entete = {{"TBLI_Notes", QString(QStringLiteral("Vu ") + c.tape)}};
        ASSERT_EQ(int(enregistrer(changee).issue), int(IssueBL::Enregistree))
            << messages().join('|').toStdString();
        note = lu(r.numero);
        EXPECT_EQ(note.value(0, 1).toString(), QString(QStringLiteral("Vu ") + c.garde));
    }
}

// A failure after the note's row is written leaves the stock, the job line, the note, its lines
// and the counter as they were; so does a counter another workstation holds, until it lets go.
TEST_P(SaveBL, AFailureOrALockLeavesNothing)
{
    article("BL-A", 20, 3);
    const qint64 n = ligneAffaire("BL-A", 10, 3);
    const NoteBL note = nouvelle({ligne(1, "BL-A", 5, n), ligne(2, "BL-B", 1)});
    const QStringList avant = tout();
    OptionsBL echec;
    echec.apresEntete = [] { throw db::DbError(3022, "Panne injectée"); };
    ResultatBL r = enregistrer(note, echec);
    EXPECT_EQ(int(r.issue), int(IssueBL::Echec));
    EXPECT_EQ(messages(), QStringList{"Proc. FBLI/enregistrer : Panne injectée (3022)"});
    EXPECT_EQ(tout(), avant);
    EXPECT_EQ(core::ctx().Db_Stock->transactionDepth(), 0);

    auto autre = fam->autreConnexion(2);
    autre->setLockTimeout(400);
    autre->beginTrans();
    autre->execute("UPDATE TSEQ SET TSEQ_NumCourBL = 50 WHERE TSEQ_Annee = '2026'");
    r = enregistrer(note);
    EXPECT_EQ(int(r.issue), int(IssueBL::Echec));
    EXPECT_EQ(r.erreur, db::ErrLocked);
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).startsWith("Proc. FBLI/enregistrer : ")) << shown.at(0).toStdString();
    autre->rollback();
    EXPECT_EQ(tout(), avant);
    // Update again, once the other workstation has let go.
    r = enregistrer(note);
    ASSERT_EQ(int(r.issue), int(IssueBL::Enregistree));
    EXPECT_EQ(r.numero, "BLK000042");
    EXPECT_EQ(compteur(), 43);
    EXPECT_EQ(ligneAff(n), "0|5|BLK000042");
}

// Eight workstations saving 25 new notes each at once get 200 distinct, consecutive numbers.
TEST_P(SaveBL, EightWorkstationsAtOnce)
{
    constexpr int Postes = 8, Chacun = 25;
    sequence("K", 0);
    article("BL-W", 1000, 0);
    std::vector<std::unique_ptr<QProcess>> postes;
    for (int i = 0; i < Postes; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(FBLIENREG_WORKER));
        p->setArguments({fam->dossier(1), fam->fichier(1), fam->dossier(2), fam->fichier(2), Job,
                         QString::number(Chacun)});
        p->start();
        postes.push_back(std::move(p));
    }
    for (auto &p : postes) {
        ASSERT_TRUE(p->waitForFinished(480000)) << "worker did not finish";
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    auto d = fam->autreConnexion(2);
    auto rs = d->openRecordset("SELECT TBLI_NumBL FROM TBLI ORDER BY TBLI_NumBL", {}, db::OpenMode::ReadOnly);
    QStringList numeros;
    for (; !rs->eof(); rs->moveNext())
        numeros.append(rs->text("TBLI_NumBL"));
    QStringList attendus;
    for (int i = 0; i < Postes * Chacun; ++i)
        attendus.append(Numero_BL("K", i));
    EXPECT_EQ(numeros, attendus);
    EXPECT_EQ(compteur(), Postes * Chacun);
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM TBLI_DETAIL").toInt(), Postes * Chacun);
    EXPECT_EQ(stock("BL-W"), QString("%1|0").arg(1000 - Postes * Chacun));
}

INSTANTIATE_TEST_SUITE_P(Engines, SaveBL, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         nomMoteur);

} // namespace
