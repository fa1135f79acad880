// The pre-invoice window offscreen on the demo family: the jobs it offers, the list and its
// computed cells, the read-only rule, the rights, and its opening from the menu band.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/services.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/sqlquote.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/prefactures.h"
#include "reference/codetables.h"
#include "reference/regles.h"
#include "ventes.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using preinvoice::FPREFACT;

namespace {

class Prefact : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        // The code tables, as the start-up loads them.
        reference::init_tables();
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
    }

    FPREFACT &open()
    {
        w = new FPREFACT;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        return *w;
    }

    // A job of the program's database; units: their document numbers (empty: free).
    void job(const QString &num, const QVariant &etat, int qte, const QStringList &unites = {})
    {
        fam->run(2,
                 QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_QTE, TAFF_DatCrea, TAFF_CodCli) "
                                "VALUES (?, ?, ?, ?, 'CARRO01')"),
                 {num, etat, qte, QDate(2030, 1, 1)});
        for (int i = 0; i < unites.size(); ++i)
            fam->run(2,
                     QStringLiteral("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, "
                                    "TAFF_DETAIL_NumFact) VALUES (?, ?, ?)"),
                     {num, i + 1, unites.at(i).isEmpty() ? QVariant() : QVariant(unites.at(i))});
    }

    // A pre-invoice whose job was deleted: PF-A0204, of 750.00 and 150.00 of VAT.
    void prefactureSansAffaire()
    {
        fam->run(2,
                 QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_NumAff, TFAC_CodCli, TFAC_MtHT, "
                                "TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_REGLE) "
                                "VALUES ('PF-A0204', ?, 'A0204', 'VOLTRANS', 750, 150, 0, 0, 0)"),
                 {QDate(2024, 8, 26)});
    }

    // The row of the list whose number is given (0 when none).
    int ligne(const QString &numFact) const
    {
        w->DBG_Liste->fetchAll();
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            if (w->DBG_Liste->cellText(row, 1) == numFact)
                return row;
        return 0;
    }

    // Shows the record of a pre-invoice of the list.
    void fiche(const QString &numFact)
    {
        const int row = ligne(numFact);
        ASSERT_GT(row, 0) << numFact.toStdString();
        w->SST_Onglet->setTab(0);
        w->DBD_FAC->moveTo(row - 1);
        w->SST_Onglet->setTab(1);
        QApplication::processEvents();
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    FPREFACT *w = nullptr;
};

TEST_P(Prefact, TheEligibleJobs)
{
    struct Cas {
        const char *num;
        QVariant etat;
        int qte;
        QStringList unites;
        bool offerte;
    };
    const Cas cas[] = {
        {"Z0001", "P", 1, {}, false},
        {"Z0002", "S", 1, {}, false},
        {"Z0003", "V", 1, {}, false},
        {"Z0004", "F", 1, {}, true},
        {"Z0005", " ", 1, {}, true},
        {"Z0006", QVariant(), 1, {}, false}, // a missing state is not listed
        {"Z0007", " ", 0, {}, false},
        {"Z0008", "P", 3, {"PF-Z0008", "", ""}, true}, // listed once
        {"Z0009", "P", 3, {"PF-Z0009", "F30001", "F30002"}, false},
        {"Z0010", "P", 3, {}, true}, // no unit rows
        {"Z0011", " ", 1, {""}, true}, // one unit, its row free
    };
    for (const Cas &c : cas)
        job(QString::fromLatin1(c.num), c.etat, c.qte, c.unites);
    QStringList attendu;
    for (const Cas &c : cas)
        if (c.offerte)
            attendu.append(QString::fromLatin1(c.num));
    QStringList vu;
    for (const QString &n : preinvoice::affairesEligibles(*ctx().Db_Appli))
        if (n.startsWith(QLatin1Char('Z')))
            vu.append(n);
    vu.sort();
    EXPECT_EQ(vu, attendu);
    // The window's job combo holds the same jobs, once each, read when it is first needed.
    open();
    EXPECT_EQ(w->DBC_FAC_NumAff->rowCount(), 0);
    w->DBC_FAC_NumAff_GotFocus();
    QStringList combo;
    for (int row = 0; row < w->DBC_FAC_NumAff->rowCount(); ++row)
        if (const QString n = w->DBC_FAC_NumAff->columnText(row, 0); n.startsWith(QLatin1Char('Z')))
            combo.append(n);
    combo.sort();
    EXPECT_EQ(combo, attendu);
}

TEST_P(Prefact, TheDemosPreInvoicesAndEligibleJobs)
{
    // One unit in " " or invoiced, three units with one invoiced, two without unit rows; not a job
    // pre-invoiced, verified, or whose units are all invoiced.
    const QStringList eligibles = preinvoice::affairesEligibles(*ctx().Db_Appli);
    for (const char *n : {"A0104", "A0113", "A0117", "A0118"})
        EXPECT_TRUE(eligibles.contains(QString::fromLatin1(n))) << n;
    for (const char *n : {"A0101", "A0105", "A0112", "A0114", "A0115", "A0116"})
        EXPECT_FALSE(eligibles.contains(QString::fromLatin1(n))) << n;
    prefactureSansAffaire();
    open();
    const std::pair<const char *, const char *> etats[] = {
        {"PF-A0114", "P"}, {"PF-A0115", "V"}, {"PF-A0116", "P"}, {"PF-A0204", ""}};
    for (const auto &[numFact, etat] : etats) {
        const int row = ligne(QString::fromLatin1(numFact));
        ASSERT_GT(row, 0) << numFact;
        EXPECT_EQ(w->DBG_Liste->cellText(row, 13), QString::fromLatin1(etat)) << numFact;
    }
    // The foreign customer's pre-invoice carries no VAT.
    const int belge = ligne(QStringLiteral("PF-A0116"));
    EXPECT_DOUBLE_EQ(w->DBG_Liste->cellValue(belge, 7).toDouble(), 15250.0);
    EXPECT_DOUBLE_EQ(w->DBG_Liste->cellValue(belge, 8).toDouble(), 0.0);
    // The verified job's pre-invoice opens read-only.
    fiche(QStringLiteral("PF-A0115"));
    EXPECT_TRUE(w->CTX_FAC_DatFact->isReadOnly());
    EXPECT_FALSE(w->BXC_CondPaie->isEnabled());
    fiche(QStringLiteral("PF-A0114"));
    EXPECT_FALSE(w->CTX_FAC_DatFact->isReadOnly());
    EXPECT_TRUE(w->BXC_CondPaie->isEnabled());
}

TEST_P(Prefact, TheListsTotalFollowsItsSelection)
{
    open();
    // The total the list shows, and its "Total H.T." column summed over every row read.
    const auto totaux = [&] {
        w->calcul_total_liste();
        w->DBG_Liste->fetchAll();
        double lignes = 0;
        for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
            lignes += w->DBG_Liste->cellValue(row, 7).toDouble();
        return std::pair{core::Val_Decimal(w->ZCTX_TotalPrefact->text()), lignes};
    };
    const auto [tout, lignesTout] = totaux();
    EXPECT_GT(tout, 0.0);
    EXPECT_DOUBLE_EQ(tout, lignesTout);
    // A selection of the list tools: the customer's pre-invoices only.
    const db::Engine moteur = ctx().Db_Appli->engine();
    QString selection = preinvoice::requetePrefactures(moteur);
    selection.replace(QStringLiteral("WHERE "), QStringLiteral("WHERE TFAC.TFAC_CodCli = 'CARRO01' AND "));
    w->DBD_FAC->setRecordSource(selection + QStringLiteral(";"), preinvoice::parametresPrefixe(moteur));
    w->DBD_FAC->refresh();
    const auto [client, lignesClient] = totaux();
    EXPECT_DOUBLE_EQ(client, lignesClient);
    EXPECT_GT(client, 0.0);
    EXPECT_LT(client, tout);
}

// The list's total read by the range of the numbers is the plain sum of the rows whose number
// begins with the prefix as written: numbers about the range's ends, in other cases, or that
// begin like it are not pre-invoices.
TEST_P(Prefact, TheListsTotalIsThePlainSumOfItsRows)
{
    const QString ins = QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_CodCli, TFAC_MtHT, "
                                       "TFAC_FRAISTRANSP) VALUES (?, 'A0101', 'CARRO01', ?, ?)");
    const struct {
        const char *numero;
        double ht, port;
    } lignes[] = {{"PF-", 1.0, 0.5},         {"PF-~", 2.0, 0.0},        {"PF-Z9999", 4.0, 8.0},
                  {"PF-é01", 16.0, 0.0},     {"pf-Z0098", 32.0, 0.0},   {"Pf-Z0097", 64.0, 0.0},
                  {"PF", 128.0, 0.0},        {"PF.", 256.0, 0.0},       {"PF,Z", 512.0, 0.0},
                  {"PF_Z", 1024.0, 0.0},     {"PG-Z0096", 2048.0, 0.0}, {"PE-Z0095", 4096.0, 0.0},
                  {" PF-Z0094", 8192.0, 0.0}};
    for (const auto &l : lignes)
        fam->run(2, ins, {QString::fromUtf8(l.numero), l.ht, l.port});
    open();
    w->calcul_total_liste();
    double attendu = 0;
    auto rs = ctx().Db_Appli->openRecordset(
        QStringLiteral("SELECT TFAC_NumFact, TFAC_MtHT, TFAC_FRAISTRANSP FROM TFAC"), {},
        db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        if (rs->text(QStringLiteral("TFAC_NumFact")).startsWith(QStringLiteral("PF-")))
            attendu +=
                rs->toDouble(QStringLiteral("TFAC_MtHT")) + rs->toDouble(QStringLiteral("TFAC_FRAISTRANSP"));
    EXPECT_GT(attendu, 23.5);
    EXPECT_DOUBLE_EQ(core::Val_Decimal(w->ZCTX_TotalPrefact->text()), attendu);
    // The list holds those rows and no other.
    w->DBG_Liste->fetchAll();
    double liste = 0;
    for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row) {
        EXPECT_TRUE(w->DBG_Liste->cellText(row, 1).startsWith(QStringLiteral("PF-"))) << row;
        liste += w->DBG_Liste->cellValue(row, 7).toDouble();
    }
    EXPECT_DOUBLE_EQ(liste, attendu);

    // The total reads the range of an index of the numbers, not every document.
    db::Database &base = *ctx().Db_Appli;
    const bool serveur = base.engine() == db::Engine::PostgreSQL;
    // The server explains no statement with parameters: its values written in.
    QString somme = QStringLiteral("SELECT SUM(TFAC_MtHT) FROM TFAC WHERE ") +
                    preinvoice::conditionPrefixe(base.engine(), QStringLiteral("TFAC_NumFact"));
    for (const QVariant &v : preinvoice::parametresPrefixe(base.engine()))
        somme.replace(somme.indexOf(QLatin1Char('?')), 1, db::sqlQuote(v.toString()));
    if (serveur)
        base.execute(QStringLiteral("SET enable_seqscan = off"));
    QString plan;
    auto explique = base.openRecordset(
        (serveur ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + somme, {},
        db::OpenMode::ReadOnly);
    for (; !explique->eof(); explique->moveNext())
        plan += explique->value(explique->fieldCount() - 1).toString() + QLatin1Char('\n');
    if (serveur)
        EXPECT_TRUE(plan.contains(QLatin1String("tfac_numfact_octets"), Qt::CaseInsensitive))
            << plan.toStdString();
    else
        EXPECT_TRUE(plan.contains(QLatin1String("SEARCH")) && plan.contains(QLatin1String("TFAC_NumFact>")))
            << plan.toStdString();
}

TEST_P(Prefact, TheListsComputedCellsAndAGoneJob)
{
    job(QStringLiteral("Z0004"), QStringLiteral("F"), 1);
    const QString ins = QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_CodCli, TFAC_MtHT, "
                                       "TFAC_FRAISTRANSP, TFAC_MtTVA, TFAC_CodTVAPort) VALUES (?, ?, 'CARRO01', ?, ?, ?, ?)");
    fam->run(2, ins, {QStringLiteral("PF-Z0004"), QStringLiteral("Z0004"), 100.0, 50.0, 20.0, QStringLiteral("1")});
    fam->run(2, ins, {QStringLiteral("PF-Z0099"), QStringLiteral("Z0099"), 10.0, 5.0, QVariant(), QStringLiteral("ZZ")});
    // Lower case and other documents are not pre-invoices, whatever the collation.
    fam->run(2, ins, {QStringLiteral("pf-Z0098"), QStringLiteral("Z0004"), 1.0, 0.0, 0.0, QString()});
    fam->run(2, ins, {QStringLiteral("PG-Z0097"), QStringLiteral("Z0004"), 1.0, 0.0, 0.0, QString()});
    prefactureSansAffaire();
    open();
    // Both pre-invoices of a job gone.
    const QStringList supprimees{"L'affaire <Z0099> a été supprimée !", "L'affaire <A0204> a été supprimée !"};
    EXPECT_EQ(forms::testing::shownMessages(), supprimees);
    EXPECT_EQ(ligne(QStringLiteral("pf-Z0098")), 0);
    EXPECT_EQ(ligne(QStringLiteral("PG-Z0097")), 0);
    EXPECT_GT(ligne(QStringLiteral("PF-A0101")), 0);
    // Highest number first.
    EXPECT_EQ(w->DBG_Liste->cellText(1, 1), QStringLiteral("PF-Z0099"));

    const double tvaPort = reference::Montant_TVA(50.0, QStringLiteral("1"));
    ASSERT_GT(tvaPort, 0.0);
    const int a = ligne(QStringLiteral("PF-Z0004")), b = ligne(QStringLiteral("PF-Z0099"));
    const auto valeur = [&](int row, int col) { return w->DBG_Liste->cellValue(row, col).toDouble(); };
    EXPECT_DOUBLE_EQ(valeur(a, 7), 150.0);
    EXPECT_DOUBLE_EQ(valeur(a, 10), 20.0 + tvaPort);
    EXPECT_DOUBLE_EQ(valeur(a, 11), 170.0 + tvaPort);
    EXPECT_EQ(w->DBG_Liste->cellText(a, 13), QStringLiteral("F"));
    // A blank VAT counts as 0, an unknown carriage code gives no carriage VAT; the job is gone.
    EXPECT_DOUBLE_EQ(valeur(b, 7), 15.0);
    EXPECT_DOUBLE_EQ(valeur(b, 10), 0.0);
    EXPECT_DOUBLE_EQ(valeur(b, 11), 15.0);
    EXPECT_EQ(w->DBG_Liste->cellText(b, 13), QString());

    // Painting and totalling again read no row again: no second message; a new list load warns once.
    forms::testing::reset();
    w->repaint();
    w->calcul_total_liste();
    QApplication::processEvents();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    double total = 0;
    for (int row = 1; row <= w->DBG_Liste->maxRows(); ++row)
        total += valeur(row, 7);
    EXPECT_DOUBLE_EQ(core::Val_Decimal(w->ZCTX_TotalPrefact->text()), total);
    w->DBD_FAC->refresh();
    w->DBG_Liste->fetchAll();
    QApplication::processEvents();
    EXPECT_EQ(forms::testing::shownMessages(), supprimees);
}

TEST_P(Prefact, TheReadOnlyRuleByState)
{
    struct Cas {
        const char *etat;
        const char *numDev;
        bool verrou;
        bool texteDevis;
    };
    const Cas cas[] = {
        {"P", "D0001", false, true},
        {" ", "", false, false},
        {"V", "D0001", true, false},
        {"F", "D0001", true, true},
        {"F", "", true, false},
    };
    open();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.etat);
        fam->run(2, QStringLiteral("UPDATE TAFF SET TAFF_ETAT = ?, TAFF_NUMDEV = ? WHERE TAFF_Numaff = 'A0101'"),
                 {QString::fromLatin1(c.etat), QString::fromLatin1(c.numDev)});
        w->DBD_FAC->refresh();
        w->DBG_Liste->fetchAll();
        QApplication::processEvents();
        forms::testing::reset(); // the demo's pre-invoice of a job gone
        fiche(QStringLiteral("PF-A0101"));
        EXPECT_EQ(w->Etat_Affaire, QString::fromLatin1(c.etat));
        EXPECT_EQ(w->CTX_FAC_DatFact->isReadOnly(), c.verrou);
        EXPECT_EQ(w->CTX_FAC_FraisTransp->isReadOnly(), c.verrou);
        EXPECT_EQ(w->CTX_TotHT->isReadOnly(), c.verrou);
        for (QWidget *x : std::initializer_list<QWidget *>{w->BXC_CondPaie, w->BXC_ModPaie, w->BXC_TYPTRAIT,
                                                            w->BXC_CODTVADef, w->BXC_Imputdef, w->BXC_ImputPort,
                                                            w->BXC_CodTVAPort, w->CTX_MtDevis, w->CTX_FAC_MtHT,
                                                            w->CHK_FAC_OptCompo1, w->CHK_FAC_OptCompo2,
                                                            w->CHK_FAC_OptCompo3, w->CTX_FAC_TxESC})
            EXPECT_EQ(x->isEnabled(), !c.verrou) << x->objectName().toStdString();
        EXPECT_EQ(w->CHK_FAC_OptTextDevis->isEnabled(), c.texteDevis);
        // Save, delete and verify follow the rule.
        EXPECT_EQ(w->Cmd_Update->isEnabled(), !c.verrou);
        EXPECT_EQ(w->Cmd_Delete->isEnabled(), !c.verrou);
        EXPECT_EQ(w->Cmd_Verif->isEnabled(), !c.verrou);
    }
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty()) << forms::testing::shownMessages().join('|').toStdString();
}

TEST_P(Prefact, TheRecordFromItsJobAndCustomer)
{
    fam->run(2, QStringLiteral("UPDATE TFAC SET TFAC_OptCompo3 = ? WHERE TFAC_NumFact = 'PF-A0101'"), {true});
    fam->run(2, QStringLiteral("UPDATE TAFF SET TAFF_MONTANT = ?, TAFF_DATEARRETE = ? WHERE TAFF_Numaff = 'A0101'"),
             {QVariant(), QVariant()});
    open();
    forms::testing::reset(); // the demo's pre-invoice of a job gone
    fiche(QStringLiteral("PF-A0101"));
    EXPECT_EQ(w->CTX_FAC_CodCli->text(), QStringLiteral("CARRO01"));
    EXPECT_EQ(w->CTX_Etat->text(), QStringLiteral("P"));
    EXPECT_EQ(w->CTX_MtDevis->text(), QString());
    EXPECT_EQ(w->CTX_DateArrete->text(), QString());
    EXPECT_TRUE(w->CHK_FAC_OptCompo3->isChecked());
    EXPECT_TRUE(w->CTX_DETAIL->isVisibleTo(w) && !w->CTX_DetailComm->isVisibleTo(w));
    w->OPT_Detail_Click(1);
    EXPECT_TRUE(!w->CTX_DETAIL->isVisibleTo(w) && w->CTX_DetailComm->isVisibleTo(w));
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty()) << forms::testing::shownMessages().join('|').toStdString();

    // The customer gone: said once, the payment fields emptied.
    fam->run(2, QStringLiteral("UPDATE TAFF SET TAFF_CODCLI = 'NOBODY' WHERE TAFF_Numaff = 'A0101'"));
    w->refresh_infos();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"ERREUR : Le client <NOBODY> n'existe plus !!!"});
    EXPECT_EQ(w->CTX_FAC_ModPaie->text(), QString());
    EXPECT_EQ(w->Categ_Client, QString());
    // The job gone.
    forms::testing::reset();
    fam->run(2, QStringLiteral("DELETE FROM TAFF WHERE TAFF_Numaff = 'A0101'"));
    w->refresh_infos();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"N° d'affaire inconnu."});
}

TEST_P(Prefact, KeysTabsAndTheReturnFromTheJobWindow)
{
    open();
    EXPECT_EQ(w->SST_Onglet->tab(), 0);
    int key = forms::KeyF10;
    w->Form_KeyDown(&key); // on the list: nothing
    EXPECT_EQ(key, forms::KeyF10);
    fiche(QStringLiteral("PF-A0101"));
    EXPECT_TRUE(w->Pic_boutons_2->isVisibleTo(w));
    key = forms::KeyF10;
    w->Form_KeyDown(&key);
    EXPECT_EQ(key, 0);
    key = forms::KeyF8;
    w->Form_KeyDown(&key);
    EXPECT_EQ(w->SST_Onglet->tab(), 0);
    EXPECT_FALSE(w->Pic_boutons_2->isVisibleTo(w));

    fiche(QStringLiteral("PF-A0101"));
    forms::testing::reset();
    w->Retour_Affaire = true;
    w->Form_Activate();
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    fam->run(2, QStringLiteral("UPDATE TAFF SET TAFF_ETAT = 'V' WHERE TAFF_Numaff = 'A0101'"));
    w->Retour_Affaire = true;
    w->Form_Activate();
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList{"Attention, cette affaire est passée à l'état 'Vérifié'\r  Vous ne devez plus modifier la préfacture"});
    EXPECT_FALSE(w->Retour_Affaire);
}

TEST_P(Prefact, AnEmptyTableShowsTheRecordPage)
{
    fam->run(2, QStringLiteral("DELETE FROM TFAC"));
    open();
    EXPECT_EQ(w->SST_Onglet->tab(), 1);
    EXPECT_FALSE(w->DBC_FAC_NumAff->isVisibleTo(w));
    w->Focus_Onglet(1);
    EXPECT_TRUE(w->Pic_boutons_2->isVisibleTo(w));
}

TEST_P(Prefact, ModulesPresentAndAbsent)
{
    for (bool present : {true, false}) {
        SCOPED_TRACE(present);
        if (!present) {
            ctx().Rep_Stock.clear();
            ctx().Rep_Planning.clear();
            ctx().Rep_Achats.clear();
        }
        forms::testing::reset();
        delete w;
        w = nullptr;
        open();
        EXPECT_GT(w->DBG_Liste->maxRows(), 0);
        EXPECT_FALSE(w->Cmd_Mag->isEnabled());
        EXPECT_FALSE(w->Cmd_MDO->isEnabled());
        EXPECT_FALSE(w->Cmd_Fou->isEnabled());
        EXPECT_EQ(w->DBG_Liste->colHidden(14), !ctx().MultiSites);
    }
}

TEST_P(Prefact, AReadOnlyProfileWritesNothing)
{
    band->menuItem("M_PREFACGEN")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = QStringLiteral("ADMIN");
    open();
    EXPECT_EQ(w->Niveau_Droits, 1);
    fiche(QStringLiteral("PF-A0101"));
    for (QWidget *x : w->controlesVerrouilles()) {
        const auto *edit = qobject_cast<QLineEdit *>(x);
        EXPECT_TRUE(!x->isEnabled() || (edit && edit->isReadOnly())) << x->objectName().toStdString();
    }
    forms::testing::reset();
    EXPECT_FALSE(w->enregistrer());
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Accès en lecture seule : modification refusée."});
}

TEST_P(Prefact, TheMenuItemOpensOneWindow)
{
    preinvoice::installPreinvoiceServices();
    ASSERT_TRUE(core::services().menuActions.contains(QStringLiteral("M_PREFACGEN")));
    core::services().menuActions.value(QStringLiteral("M_PREFACGEN"))();
    core::services().menuActions.value(QStringLiteral("M_PREFACGEN"))();
    int n = 0;
    for (QWidget *x : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<FPREFACT *>(x); f && f->isVisible()) {
            ++n;
            w = f;
        }
    EXPECT_EQ(n, 1);
    ASSERT_TRUE(w);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("VOLSKAR: Pré-facturation")));
}

// The VAT combos list the rates as the workstation writes numbers, single-precision rates
// included.
TEST_P(Prefact, TheVatCombosListTheRatesInTheFrenchForm)
{
    fam->run(2, "INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_Compte) VALUES ('8', 19.6, '445713')");
    reference::init_tables();
    open();
    // The combos are on the record page, filled when first shown.
    fiche(QStringLiteral("PF-A0114"));
    const QStringList &codes = ctx().Tab_TTVA_Code;
    const std::pair<const char *, const char *> cas[] = {{"1", "20"}, {"2", "5,5"}, {"8", "19,6"}};
    for (const auto &[code, texte] : cas)
        for (QComboBox *box : {w->BXC_CODTVADef, w->BXC_CodTVAPort}) {
            const int i = int(codes.indexOf(QString::fromLatin1(code)));
            ASSERT_GE(i, 0) << code;
            EXPECT_EQ(box->itemText(i), QString::fromUtf8(texte)) << box->objectName().toStdString();
        }
}

// Every command of an editable pre-invoice is there to be clicked once the window is open, and
// the units button once a multi-unit job is chosen: none stays greyed for good.
TEST_P(Prefact, NoCommandStaysGreyed)
{
    open();
    for (QPushButton *b : {w->Cmd_ADD, w->CMD_REFRESH, w->Cmd_Total, w->Cmd_Quitter, w->Cmd_RestaureSQL})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    ASSERT_TRUE(w->TLB_MACRO);
    EXPECT_TRUE(w->TLB_MACRO->isEnabled());
    fiche(QStringLiteral("PF-A0114"));
    for (QPushButton *b : {w->Cmd_Annul, w->Cmd_Update, w->Cmd_Delete, w->Cmd_Verif, w->cmd_calmt, w->Cmd_Mag,
                           w->Cmd_Fou, w->Cmd_MDO, w->CMD_AFFAIRE, w->Cmd_Imprimer(0), w->Cmd_Imprimer(1),
                           w->Cmd_Imprimer(2)})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    job("Z0050", " ", 3, {"", "", ""});
    forms::testing::reset();
    w->SST_Onglet->setTab(0);
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    ASSERT_TRUE(w->Mode_Creation);
    w->DBC_FAC_NumAff_GotFocus();
    for (int r = 0; r < w->DBC_FAC_NumAff->rowCount(); ++r)
        if (w->DBC_FAC_NumAff->columnText(r, 0) == u"Z0050")
            w->DBC_FAC_NumAff->setCurrentIndex(r);
    w->DBC_FAC_NumAff_LostFocus();
    EXPECT_TRUE(w->CMD_SelQteFab->isVisible());
    EXPECT_TRUE(w->CMD_SelQteFab->isEnabled());
}

// The number of vehicles made is asked in a creation only: its caption shows and goes with its
// field, and takes no room in the header of a stored pre-invoice.
TEST_P(Prefact, TheMadeQuantityShowsWithItsCaption)
{
    open();
    QWidget *libelle = nullptr;
    for (QFormLayout *f : w->findChildren<QFormLayout *>())
        if (QWidget *l = f->labelForField(w->CTX_QTEFAB))
            libelle = l;
    ASSERT_TRUE(libelle);
    fiche(QStringLiteral("PF-A0114"));
    EXPECT_FALSE(w->CTX_QTEFAB->isVisible());
    EXPECT_FALSE(libelle->isVisible());
    w->SST_Onglet->setTab(0);
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    ASSERT_TRUE(w->Mode_Creation);
    QApplication::processEvents();
    EXPECT_TRUE(w->CTX_QTEFAB->isVisible());
    EXPECT_TRUE(libelle->isVisible());
}

// Every pre-invoice of the demo as the office finds it in the window: its record opens without a
// message, with a default VAT code of the table; its amount and VAT are those the window computes
// from its lines; and saved by F10 after its order number is changed, it is stored without a
// question or refusal, its amounts as they were. A verified job's pre-invoice is locked: its job
// is taken back to "pre-invoiced" first, so that the save runs.
TEST_P(Prefact, EachDemoPreInvoiceSavesByF10WithoutAMessage)
{
    QStringList numeros;
    auto rs = ctx().Db_Appli->openRecordset(
        QStringLiteral("SELECT TFAC_NumFact FROM TFAC ORDER BY TFAC_NumFact"), {}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        if (const QString n = rs->text(QStringLiteral("TFAC_NumFact"));
            n.startsWith(preinvoice::prefixePrefacture()))
            numeros.append(n);
    rs.reset();
    ASSERT_GE(numeros.size(), 8);
    fam->run(2, QStringLiteral("UPDATE TAFF SET TAFF_ETAT = 'P' WHERE TAFF_ETAT = 'V'"));
    open();
    const auto montant = [](const QString &texte) {
        return forms::parseNumber(QString(texte).remove(' ')).value_or(-1);
    };
    const auto stocke = [](const QString &numFact) {
        return ctx().Db_Appli->readRows(QStringLiteral("SELECT TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, "
                                                       "TFAC_NumCmdCli FROM TFAC WHERE TFAC_NumFact = ?"),
                                        {numFact});
    };
    for (const QString &numFact : numeros) {
        SCOPED_TRACE(numFact.toStdString());
        forms::testing::reset();
        fiche(numFact);
        ASSERT_EQ(w->CTX_FAC_NumFact->text(), numFact);
        EXPECT_TRUE(forms::testing::shownMessages().isEmpty())
            << forms::testing::shownMessages().join('|').toStdString();
        EXPECT_TRUE(ctx().Tab_TTVA_Code.contains(w->CTX_FAC_CODTVADef->text()))
            << "default VAT code '" << w->CTX_FAC_CODTVADef->text().toStdString() << "'";
        EXPECT_GT(w->DBG_Detail->maxRows(), 0);
        EXPECT_DOUBLE_EQ(montant(w->CTX_FAC_MtHT->text()), montant(w->CTX_TotVen->text()));
        EXPECT_DOUBLE_EQ(montant(w->CTX_FAC_MtTVA->text()), montant(w->CTX_MTTVACalcul->text()));
        const db::ResultRows avant = stocke(numFact);
        ASSERT_TRUE(w->Cmd_Update->isEnabled());
        w->CTX_FAC_NumCmdCli->setFocus();
        w->CTX_FAC_NumCmdCli->setText(QStringLiteral("CDE-") + numFact);
        w->CTX_FAC_NumCmdCli->setDataChanged(true);
        forms::testing::reset();
        QTest::keyClick(w->CTX_FAC_NumCmdCli, Qt::Key_F10);
        const QStringList refus = forms::testing::shownMessages();
        EXPECT_TRUE(refus.isEmpty()) << refus.join('|').toStdString();
        if (!refus.isEmpty()) // the next pre-invoice from a record left as stored
            w->Cmd_Annul_Click();
        const db::ResultRows apres = stocke(numFact);
        ASSERT_EQ(apres.size(), 1);
        EXPECT_EQ(apres.value(0, 3).toString().toStdString(), "CDE-" + numFact.toStdString());
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(apres.value(0, c).toDouble(), avant.value(0, c).toDouble()) << c;
        // The list read again from its first row, for the next one.
        QApplication::processEvents();
        w->DBD_FAC->refresh();
    }
}

INSTANTIER_MOTEURS(Prefact);

} // namespace
